#include "layoutpagefixture.h"

#include "commands/mutextcommandvalidator.h"
#include "canvas/muaddiframedialog.h"
#include "inspector/muhtmlwidgetelementpage.h"
#include "inspector/muscenetransitionpage.h"
#include "model/elements/muhtmlwidget.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresourcemanager.h"
#include "widgets/mueasingcurvepicker.h"
#include "widgets/mumixedvaluewidgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

// The transition page over the selected scenes.
class TestTransitionPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<PageInspector> m_pInspector;

    MUSceneTransitionPage *page() const { return m_pInspector->page<MUSceneTransitionPage>(); }
    QUndoStack *undo() const { return m_pDoc->undo(); }
    MUScene *scene() const { return m_pDoc->pScene; }

private slots:
    void init()
    {
        m_pSettings.reset(new SettingsFixture);
        m_pDoc.reset(new DocumentFixture);
        m_pInspector.reset(new PageInspector(12));
        m_pDoc->activate();
        QVERIFY(page());
        QCOMPARE(page()->getSelectedScenes(), QList<MUScene *>{scene()});
    }
    void cleanup()
    {
        m_pInspector.reset();
        m_pDoc.reset();
        m_pSettings.reset();
    }

    void theTypeEnablesItsControls_data()
    {
        QTest::addColumn<int>("nType");
        QTest::addColumn<bool>("bDuration");
        QTest::addColumn<bool>("bEasing");
        QTest::addColumn<bool>("bDirection");
        QTest::newRow("none") << int(MU::TransitionNone) << false << false << false;
        QTest::newRow("fade") << int(MU::TransitionFade) << true << true << false;
        QTest::newRow("push") << int(MU::TransitionPush) << true << true << true;
    }
    void theTypeEnablesItsControls()
    {
        QFETCH(int, nType);
        QFETCH(bool, bDuration);
        QFETCH(bool, bEasing);
        QFETCH(bool, bDirection);
        scene()->setTransitionDuration(700);
        scene()->setTransitionDirection(MU::FromTop);
        page()->m_pTypeCombobox->setCurrentIndex(-1);
        const int nBefore = undo()->count();
        emit page()->m_pTypeCombobox->activated(nType);
        QCOMPARE(undo()->count(), nBefore + 1);
        QCOMPARE(lastUndoText(undo()), QStringLiteral("Change Transition Type"));
        QCOMPARE(int(scene()->getTransitionType()), nType);
        page()->updateCurrentValue();
        QCOMPARE(page()->m_pDurationSpinbox->isEnabled(), bDuration);
        QCOMPARE(page()->m_pDurationLabel->isEnabled(), bDuration);
        QCOMPARE(page()->m_pEasingCurveButton->isEnabled(), bEasing);
        QCOMPARE(page()->m_pDirectionCombobox->isEnabled(), bDirection);
        QCOMPARE(page()->m_pDurationSpinbox->cleanText(), bDuration ? QStringLiteral("700") : QString());
        QCOMPARE(page()->m_pDirectionCombobox->currentIndex(), bDirection ? int(MU::FromTop) : -1);
        // The type already set is still a command.
        emit page()->m_pTypeCombobox->activated(nType);
        QCOMPARE(undo()->count(), nBefore + 2);
    }

    void eachDurationChangeIsItsOwnStep()
    {
        scene()->setTransitionType(MU::TransitionFade);
        page()->updateCurrentValue();
        const int nBefore = undo()->count();
        for (int n : {1, 12, 123})
            page()->m_pDurationSpinbox->setValue(n);
        QCOMPARE(undo()->count(), nBefore + 3);
        QCOMPARE(scene()->getTransitionDuration(), 123);
        undo()->undo();
        QCOMPARE(scene()->getTransitionDuration(), 12);
    }

    void aTypedDurationIsOneStep_data()
    {
        QTest::addColumn<bool>("bReturn");
        QTest::newRow("Return") << true;
        QTest::newRow("leaving the box") << false;
    }
    void aTypedDurationIsOneStep()
    {
        QFETCH(bool, bReturn);
        scene()->setTransitionType(MU::TransitionFade);
        scene()->setTransitionDuration(1000);
        page()->updateCurrentValue();
        m_pInspector->inspector.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_pInspector->inspector));
        MUSpinBox *pBox = page()->m_pDurationSpinbox;
        const int nBefore = undo()->count();
        pBox->setFocus();
        QTRY_VERIFY(pBox->hasFocus());
        QTest::keyClick(pBox, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(pBox, QStringLiteral("800"));
        if (bReturn)
            QTest::keyClick(pBox, Qt::Key_Return);
        else
            page()->m_pTypeCombobox->setFocus();
        QCOMPARE(scene()->getTransitionDuration(), 800);
        QCOMPARE(undo()->count(), nBefore + 1);
        QCOMPARE(lastUndoText(undo()), QStringLiteral("Change Transition Duration"));
        undo()->undo();
        QCOMPARE(scene()->getTransitionDuration(), 1000);
    }

    void aCornerShowsNoDirection()
    {
        scene()->setTransitionType(MU::TransitionPush);
        scene()->setTransitionDirection(MU::FromBottomRight);
        page()->updateCurrentValue();
        QCOMPARE(page()->m_pDirectionCombobox->currentIndex(), -1);
        emit page()->m_pDirectionCombobox->activated(int(MU::FromLeft));
        QCOMPARE(int(scene()->getTransitionDirection()), int(MU::FromLeft));
        QCOMPARE(lastUndoText(undo()), QStringLiteral("Change Transition Direction"));
    }

    void anEasingPickIsACommand()
    {
        emit page()->m_pEasingCurveButton->emitEasingCurveChanged(int(QEasingCurve::OutBounce));
        QCOMPARE(int(scene()->getTransitionEasing()), int(QEasingCurve::OutBounce));
        QCOMPARE(lastUndoText(undo()), QStringLiteral("Change Transition Easing"));
    }

    void aRefreshMakesNoCommand()
    {
        const int nBefore = undo()->count();
        scene()->setTransitionType(MU::TransitionPush);
        page()->updateCurrentValue();
        page()->handleDocumentChanged(nullptr);
        QCOMPARE(undo()->count(), nBefore);
        QCOMPARE(MUTextCommandValidator::getInstance()->pendingCount(), 0);
    }
};

// The HTML widget page and its address dialog.
class TestHtmlWidgetPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<PageInspector> m_pInspector;
    MUHTMLWidget *m_pFirst = nullptr;
    MUHTMLWidget *m_pSecond = nullptr;
    MUOtherResource *m_pResource = nullptr;
    int m_nDialogs = 0;

    MUHTMLWidgetElementPage *page() const { return m_pInspector->page<MUHTMLWidgetElementPage>(); }
    QUndoStack *undo() const { return m_pDoc->undo(); }
    MUHTMLWidget *addWidget(const QString &strName, const QString &strUrl)
    {
        auto *pWidget = static_cast<MUHTMLWidget *>(m_pDoc->add(MU::ElementHTMLWidget, strName));
        pWidget->setUrl(strUrl);
        return pWidget;
    }
    void select(const QList<MUElement *> &lsElements)
    {
        m_pDoc->select({});
        m_pDoc->select(lsElements);
        page()->updateCurrentValue();
    }
    // The dialog's answer: an address, a resource, or a cancel.
    void answer(const QString &strUrl, MUResource *pResource, bool bAccept)
    {
        MUAddIframeDialog::setResponder([this, strUrl, pResource, bAccept](MUAddIframeDialog &dialog) {
            ++m_nDialogs;
            if (pResource)
                dialog.init(pResource);
            else
                dialog.init(strUrl);
            return bAccept;
        });
    }

private slots:
    void init()
    {
        m_pSettings.reset(new SettingsFixture);
        m_pDoc.reset(new DocumentFixture);
        m_pResource = new MUOtherResource;
        m_pResource->setType(MUResource::ResourceHtml);
        m_pResource->setResourceType(MUOtherResource::HtmlFile);
        m_pResource->setName(QStringLiteral("panel"));
        m_pResource->setFileName(QStringLiteral("panel.html"));
        m_pDoc->document.getResourceManager()->addResource(m_pResource);
        m_pFirst = addWidget(QStringLiteral("First"), QStringLiteral("https://a.example/"));
        m_pSecond = addWidget(QStringLiteral("Second"), QStringLiteral("https://b.example/"));
        m_pInspector.reset(new PageInspector(14));
        m_pDoc->activate();
        m_nDialogs = 0;
        QVERIFY(page());
    }
    void cleanup()
    {
        MUAddIframeDialog::setResponder({});
        m_pInspector.reset();
        m_pDoc.reset();
        m_pSettings.reset();
    }

    void aResourceShowsItsResourceAddress()
    {
        m_pFirst->setHTMLResource(m_pResource);
        m_pFirst->setUseResource(true);
        select({m_pFirst});
        QCOMPARE(page()->m_pUrlLineEdit->text(), MUResourceManager::getUrlResource(m_pResource));
        QVERIFY(page()->m_pUrlLineEdit->text().startsWith(QStringLiteral("resource://")));
        QVERIFY(page()->m_pUrlLineEdit->text().endsWith(QStringLiteral("panel.html")));
        QVERIFY(page()->m_pHtmlTextEdit->isHidden());
        m_pFirst->setSrcHTML(QStringLiteral("<p>Hi</p>"));
        page()->updateCurrentValue();
        QVERIFY(!page()->m_pHtmlTextEdit->isHidden());
    }

    void differentAddressesShowEmptyAndTheDialogSetsBoth()
    {
        select({m_pFirst, m_pSecond});
        QCOMPARE(page()->m_pUrlLineEdit->text(), QString());
        answer(QStringLiteral("https://c.example/"), nullptr, true);
        page()->m_pEditURLBtn->click();
        QCOMPARE(m_nDialogs, 1);
        QCOMPARE(m_pFirst->getUrl(), QStringLiteral("https://c.example/"));
        QCOMPARE(m_pSecond->getUrl(), QStringLiteral("https://c.example/"));
        QCOMPARE(lastUndoText(undo()), QStringLiteral("Change HTML Widget URL"));
        // A cancel changes nothing.
        const int nCount = undo()->count();
        answer(QStringLiteral("https://d.example/"), nullptr, false);
        page()->m_pEditURLBtn->click();
        QCOMPARE(undo()->count(), nCount);
    }

    void theResourceAlreadyShownMakesNoCommand()
    {
        m_pFirst->setHTMLResource(m_pResource);
        m_pFirst->setUseResource(true);
        select({m_pFirst});
        const int nBefore = undo()->count();
        answer(QString(), m_pResource, true);
        page()->onEditURL();
        QCOMPARE(m_nDialogs, 1);
        QCOMPARE(undo()->count(), nBefore);
    }

    void fromResourceToAddressInOneAction()
    {
        m_pFirst->setHTMLResource(m_pResource);
        m_pFirst->setUseResource(true);
        select({m_pFirst});
        answer(QStringLiteral("https://e.example/"), nullptr, true);
        page()->onEditURL();
        QVERIFY(!m_pFirst->isUseResource());
        QCOMPARE(m_pFirst->getUrl(), QStringLiteral("https://e.example/"));
        auto *pCommand = const_cast<MUCommand *>(dynamic_cast<const MUCommand *>(undo()->command(undo()->count() - 1)));
        QVERIFY(pCommand);
        QCOMPARE(pCommand->getActions().size(), 1);
        QCOMPARE(pCommand->getActions().first()->m_nActionId, int(MUElementCommandAction::ChangeHtmlWidgetSource));
        undo()->undo();
        QVERIFY(m_pFirst->isUseResource());
        QCOMPARE(m_pFirst->getHTMLResource(), static_cast<MUResource *>(m_pResource));
    }

    void aDoubleClickOnTheFieldOpensTheDialog()
    {
        select({m_pFirst});
        answer(QStringLiteral("https://f.example/"), nullptr, true);
        QTest::mouseDClick(page()->m_pUrlLineEdit, Qt::LeftButton);
        QCOMPARE(m_nDialogs, 1);
        QCOMPARE(m_pFirst->getUrl(), QStringLiteral("https://f.example/"));
    }

    void editHtmlGoesToTheInstalledEditor()
    {
        select({m_pFirst, m_pSecond});
        page()->m_pEditHtmlButton->click();
        QList<MUHTMLWidget *> lsEdited;
        MUHTMLWidgetElementPage::setSourceEditor(
            [&](const QList<MUHTMLWidget *> &lsWidgets, MUDocument *) { lsEdited = lsWidgets; });
        page()->m_pEditHtmlButton->click();
        MUHTMLWidgetElementPage::setSourceEditor({});
        QCOMPARE(lsEdited, (QList<MUHTMLWidget *>{m_pFirst, m_pSecond}));
    }

    void aRefreshMakesNoCommand()
    {
        const int nBefore = undo()->count();
        select({m_pFirst});
        const int nAfterSelect = undo()->count();
        page()->updateCurrentValue();
        page()->handleDocumentChanged(nullptr);
        QCOMPARE(undo()->count(), nAfterSelect);
        QVERIFY(nAfterSelect >= nBefore);
        QCOMPARE(m_nDialogs, 0);
    }
};

MUREL_TEST(TestTransitionPage)
MUREL_TEST(TestHtmlWidgetPage)
#include "tst_scenewidgetpages.moc"
