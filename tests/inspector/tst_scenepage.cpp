#include "layoutpagefixture.h"
#include "layoutkeys.h"

#include "inspector/muscenepage.h"
#include "ui/imessagebox.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QStyle>
#include <QStyleOptionButton>
#include <QLineEdit>

namespace {
} // namespace

class TestScenePage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<PageInspector> m_pInspector;
    MUScene *m_pSecond = nullptr;
    QStringList m_lsMessages;

    MUScenePage *page() const { return m_pInspector->page<MUScenePage>(); }
    MUScene *first() const { return m_pDoc->pScene; }
    void setSize(MUScene *pScene, double dW, double dH, MU::MeasureUnit eUnit)
    {
        for (const LayoutKey &key : kLayouts) {
            pScene->setSizeW(dW, key);
            pScene->setSizeH(dH, key);
            pScene->setUnitW(eUnit, key);
            pScene->setUnitH(eUnit, key);
        }
    }
    void selectScenes(const QList<MUScene *> &lsScenes)
    {
        for (MUScene *pScene : {first(), m_pSecond})
            pScene->setSelected(lsScenes.contains(pScene));
        m_pInspector->inspector.reloadInspector();
        page()->updateCurrentValue();
    }

private slots:
    void init()
    {
        m_pSettings.reset(new SettingsFixture);
        m_pDoc.reset(new DocumentFixture);
        m_pSecond = new MUScene();
        m_pSecond->initDefault();
        m_pSecond->setName(QStringLiteral("Scene_2"));
        m_pDoc->document.getSceneManager()->addScene(m_pSecond, -1);
        m_pSecond->prepareLayoutProperty({{0, 0}, {1, 0}, {2, 0}}, true, {0, 0});
        m_pDoc->document.setWidth(1000);
        m_pDoc->document.setHeight(800);
        setSize(first(), 1000, 800, MU::UnitPx);
        setSize(m_pSecond, 1000, 800, MU::UnitPx);
        m_pInspector.reset(new PageInspector(10));
        m_pDoc->activate();
        QVERIFY(page());
        m_lsMessages.clear();
        IMessageBox::setResponder([this](const MUMessageBoxRequest &request) {
            m_lsMessages << request.m_strTitle + QLatin1Char('|') + request.m_strText;
            return MUPrompt::Ok;
        });
    }
    void cleanup()
    {
        IMessageBox::setResponder(nullptr);
        m_pInspector.reset();
        m_pDoc.reset();
        m_pSettings.reset();
    }

    void theStageFollowsOnlyWhenEverySceneIsResized_data()
    {
        QTest::addColumn<bool>("bBoth");
        QTest::addColumn<int>("nStage");
        QTest::newRow("every scene") << true << 1024;
        QTest::newRow("one fewer") << false << 1000;
    }
    void theStageFollowsOnlyWhenEverySceneIsResized()
    {
        QFETCH(bool, bBoth);
        QFETCH(int, nStage);
        selectScenes(bBoth ? QList<MUScene *>{first(), m_pSecond} : QList<MUScene *>{first()});
        typeInto(page()->ui.m_pWidthSpinbox, QStringLiteral("1024"));
        QCOMPARE(first()->getSizeW(kBase), 1024.0);
        QCOMPARE(m_pSecond->getSizeW(kBase), bBoth ? 1024.0 : 1000.0);
        QCOMPARE(m_pDoc->document.getWidth(), nStage);
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Width"));
        m_pDoc->undo()->undo();
        QCOMPARE(m_pDoc->document.getWidth(), 1000);
    }

    void aLockedSceneKeepsItsRatio_data()
    {
        QTest::addColumn<QString>("strWidth");
        QTest::addColumn<double>("dHeight");
        QTest::newRow("1000") << "1000" << 750.0;
        QTest::newRow("1001") << "1001" << 751.0;
    }
    void aLockedSceneKeepsItsRatio()
    {
        QFETCH(QString, strWidth);
        QFETCH(double, dHeight);
        setSize(first(), 800, 600, MU::UnitPx);
        first()->setLockAspectRatio(true);
        selectScenes({first()});
        typeInto(page()->ui.m_pWidthSpinbox, strWidth);
        QCOMPARE(first()->getSizeH(kBase), dHeight);
        QCOMPARE(first()->getSizeH(LayoutKey(1, 0)), dHeight);
    }

    void aLockedSceneWithoutWidthKeepsItsHeight()
    {
        setSize(first(), 0, 600, MU::UnitPx);
        first()->setLockAspectRatio(true);
        selectScenes({first()});
        typeInto(page()->ui.m_pWidthSpinbox, QStringLiteral("300"));
        QCOMPARE(first()->getSizeW(kBase), 300.0);
        QCOMPARE(first()->getSizeH(kBase), 600.0);
    }

    void theUnitSwitchConvertsAgainstTheStage()
    {
        setSize(first(), 250, 800, MU::UnitPx);
        selectScenes({first()});
        page()->ui.m_pUnitW->click(); // px -> %
        QCOMPARE(first()->getSizeW(kBase), 0.25);
        QCOMPARE(int(first()->getUnitW(kBase)), int(MU::UnitPercent));
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Width Unit"));
        page()->updateCurrentValue();
        QCOMPARE(page()->ui.m_pWidthSpinbox->value(), 25.0);
        QCOMPARE(page()->ui.m_pWidthSpinbox->decimals(), 1);
        QCOMPARE(page()->ui.m_pWidthSpinbox->singleStep(), 0.1);
        page()->ui.m_pUnitW->click(); // % -> px (through the mixed state)
        QCOMPARE(first()->getSizeW(kBase), 250.0);
        QCOMPARE(int(first()->getUnitW(kBase)), int(MU::UnitPx));
    }

    void aUnitSwitchOnAnEmptyStageStoresZero()
    {
        m_pDoc->document.setWidth(0);
        setSize(first(), 250, 800, MU::UnitPx);
        selectScenes({first()});
        page()->ui.m_pUnitW->click();
        QCOMPARE(first()->getSizeW(kBase), 0.0);
    }

    void mixedUnitsSwitchToPx()
    {
        setSize(m_pSecond, 0.5, 0.5, MU::UnitPercent);
        selectScenes({first(), m_pSecond});
        QVERIFY(!page()->ui.m_pWidthSpinbox->isEnabled());
        QVERIFY(page()->ui.m_pWidthSpinbox->text().isEmpty());
        QCOMPARE(page()->ui.m_pUnitW->checkState(), Qt::PartiallyChecked);
        page()->ui.m_pUnitW->click();
        QCOMPARE(int(m_pSecond->getUnitW(kBase)), int(MU::UnitPx));
        QCOMPARE(m_pSecond->getSizeW(kBase), 500.0);
        QCOMPARE(first()->getSizeW(kBase), 1000.0);
    }

    void theLockLeavesNoUndoStepButModifiesTheDocument()
    {
        selectScenes({first()});
        m_pDoc->document.markSaved();
        QVERIFY(!m_pDoc->document.isModified());
        const int nBefore = m_pDoc->undo()->count();
        page()->ui.m_pConstrainCheckbox->click();
        QVERIFY(first()->isAspectRatioLocked());
        QCOMPARE(m_pDoc->undo()->count(), nBefore);
        QVERIFY(m_pDoc->document.isModified());
    }

    // The author's way: a click on the box, or on its words, of one scene
    // selected; each click is one undo step that the model, the saved
    // project and the exported page all follow, and undo brings it back.
    void autoAdvanceFollowsAClick_data()
    {
        QTest::addColumn<bool>("bOnTheWords");
        QTest::newRow("on the box") << false;
        QTest::newRow("on the words") << true;
    }
    void autoAdvanceFollowsAClick()
    {
        QFETCH(bool, bOnTheWords);
        selectScenes({m_pSecond});
        m_pInspector->pInfo->setExpanded(true);
        m_pInspector->inspector.updateInspectorPages();
        page()->updateCurrentValue();
        QCheckBox *pBox = page()->ui.m_pAutoAdvanceCheckbox;
        QVERIFY(pBox->isVisible());
        QVERIFY(pBox->isChecked());
        QVERIFY(m_pSecond->getAutoAdvance());
        QStyleOptionButton option;
        option.initFrom(pBox);
        const QRect indicator = pBox->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, pBox);
        const QRect words = pBox->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, pBox);
        const QPoint at = bOnTheWords ? QPoint(words.left() + 4, words.center().y()) : indicator.center();
        const int nBefore = m_pDoc->undo()->count();

        QTest::mouseClick(pBox, Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(m_pDoc->undo()->count(), nBefore + 1);
        QVERIFY(!m_pSecond->getAutoAdvance());
        QVERIFY(first()->getAutoAdvance());
        QVERIFY(!pBox->isChecked());
        QJsonObject joRoot;
        QVERIFY(m_pDoc->document.saveData(joRoot));
        QJsonObject joExported;
        m_pSecond->serializeToExport(joExported, false, false, false);
        QCOMPARE(joExported.value("aa"), QJsonValue(false));
        const QByteArray baSaved = QJsonDocument(joRoot).toJson(QJsonDocument::Compact);
        QCOMPARE(baSaved.count("\"autoAdvance\":false"), 1);

        QTest::mouseClick(pBox, Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(m_pDoc->undo()->count(), nBefore + 2);
        QVERIFY(m_pSecond->getAutoAdvance());
        m_pDoc->undo()->undo();
        QVERIFY(!m_pSecond->getAutoAdvance());
        QVERIFY(!pBox->isChecked());
        m_pDoc->undo()->undo();
        QVERIFY(m_pSecond->getAutoAdvance());
        QVERIFY(pBox->isChecked());
    }

    void aNameTakenIsRefused_data()
    {
        QTest::addColumn<QString>("strName");
        QTest::newRow("another scene") << "Scene_2";
        QTest::newRow("an element") << "Box";
    }
    void aNameTakenIsRefused()
    {
        QFETCH(QString, strName);
        selectScenes({first()});
        const int nBefore = m_pDoc->undo()->count();
        page()->ui.m_pSceneNameLineEdit->setText(strName);
        emit page()->ui.m_pSceneNameLineEdit->editingFinished();
        QCOMPARE(m_lsMessages, QStringList{QStringLiteral("Murel|The scene name already exists.\nPlease enter another name.")});
        QCOMPARE(first()->getName(), QStringLiteral("Scene_1"));
        QCOMPARE(page()->ui.m_pSceneNameLineEdit->text(), QStringLiteral("Scene_1"));
        QCOMPARE(m_pDoc->undo()->count(), nBefore);
    }

    void aNameIsStoredSimplified()
    {
        selectScenes({first()});
        page()->ui.m_pSceneNameLineEdit->setText(QStringLiteral("  a   b "));
        emit page()->ui.m_pSceneNameLineEdit->editingFinished();
        QCOMPARE(first()->getName(), QStringLiteral("a b"));
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Name"));
    }
};

MUREL_TEST(TestScenePage)
#include "tst_scenepage.moc"
