/*
 * Selects two divs, puts the playhead at 500 and edits through the inspector's page 3, then looks
 * at the value, the ownership mark and the key in each layout. Opacity serves as the example for
 * how an edit is routed, how steps merge into one undo entry and how an override is removed. The
 * remaining tests cover the fields with rules of their own, such as the name, tab index, overflow,
 * cursor and class name. Widgets show changes made behind their back only after refresh(), so
 * tests call it between changing the model and reading a control.
 */
#include "layoutpagefixture.h"
#include "layoutkeys.h"

#include "commands/mutextcommandvalidator.h"
#include "inspector/mugeneralelementpage.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/elements/mutext.h"
#include "model/services/mupromptservice.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"
#include "widgets/muslider.h"

#include <QLineEdit>
#include <QToolButton>

namespace {
// init() moves the playhead here, so keys recorded by an edit are found by keyNow() at this same
// time.
const int kNow = 500;

// The opacity key value at the playhead in a layout; -1 without one.
double keyNow(MUTimeline *pTimeline, MUElement *pElement, LayoutKey layout)
{
    // Each step may be missing: the animation, the keyframe or a value at this very time. Opacity
    // runs from 0 to 1 here, so -1 cannot be mistaken for a real value.
    MUAnimation *pAnimation = pTimeline->getAnimation(pElement, layout);
    MUKeyframe *pKeyframe = pAnimation ? pAnimation->getKeyframe(MU::PropOpacity) : nullptr;
    MUKeyValue *pKey = pKeyframe ? pKeyframe->getKeyValue(kNow) : nullptr;
    return pKey ? pKey->getValue().toDouble() : -1;
}
} // namespace

// The shared edit road of the content pages, driven through the General
// page's opacity, name, overflow and the other general fields.
class TestGeneralPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<PageInspector> m_pInspector;
    MUElement *m_pOther = nullptr;

    MUGeneralElementPage *page() const { return m_pInspector->page<MUGeneralElementPage>(); }
    QUndoStack *undo() const { return m_pDoc->undo(); }
    // Leaves the selection alone; after changing it, a test has to refresh to make the page
    // follow.
    void refresh() { page()->updateCurrentValue(); }
    // A selection that starts from none (an element selected before would
    // be deselected by the same command).
    void select(const QList<MUElement *> &lsElements)
    {
        m_pDoc->select({});
        m_pDoc->select(lsElements);
    }
    // Sets the mode, the current breakpoint and the current layout of both divs together, so that
    // page and elements agree on which layout is edited. Elements a test adds later are not
    // covered.
    void setResponsive(LayoutKey current)
    {
        m_pDoc->document.getBreakpointManager()->setResponsiveMode(true);
        m_pDoc->document.getBreakpointManager()->setCurrentId(current);
        for (MUElement *pElement : {m_pDoc->pBox, m_pOther})
            pElement->setCurrentLayoutID(current);
    }

private slots:
    // Both divs are selected from the start, so an edit here acts on two elements unless a test
    // narrows the selection.
    void init()
    {
        m_pSettings.reset(new SettingsFixture);
        m_pDoc.reset(new DocumentFixture);
        m_pOther = m_pDoc->add(MU::ElementDiv, QStringLiteral("Other"));
        m_pDoc->pScene->prepareLayoutProperty({{0, 0}, {1, 0}, {2, 0}}, true, {0, 0});
        m_pInspector.reset(new PageInspector(3));
        m_pDoc->activate();
        select({m_pDoc->pBox, m_pOther});
        m_pDoc->pTimeline->setCurrentTime(kNow);
        QVERIFY(page());
    }
    void cleanup()
    {
        m_pInspector.reset();
        m_pDoc.reset();
        m_pSettings.reset();
    }

    // The lists follow the order of kLayouts, and -1 in lsKeys means no key. For "on at (1,0),
    // static" the 0.4 stays in the middle layout, which then owns it and lights the marker. With a
    // key there, the same edit goes into the key and leaves neither a mark of ownership nor a lit
    // marker.
    void anEditTakesTheRouteOfEachLayout_data()
    {
        QTest::addColumn<bool>("bResponsive");
        QTest::addColumn<QString>("strRoute");
        QTest::addColumn<QList<double>>("lsValues");
        QTest::addColumn<QList<bool>>("lsOwn");
        QTest::addColumn<QList<double>>("lsKeys");
        QTest::addColumn<bool>("bMarked");
        const QList<bool> none{false, false, false};
        QTest::newRow("off, static") << false << "static" << QList<double>{0.4, 0.4, 0.4} << none
                                     << QList<double>{-1, -1, -1} << false;
        // The key exists in the base alone: that layout gets a new key value, while the others
        // take 0.4 as a plain value.
        QTest::newRow("off, keyed in the base")
            << false << "keyframe" << QList<double>{0.4, 0.4, 0.4} << none << QList<double>{0.4, -1, -1} << false;
        QTest::newRow("off, auto-keyframe")
            << false << "auto" << QList<double>{0.4, 0.4, 0.4} << none << QList<double>{0.4, 0.4, 0.4} << false;
        QTest::newRow("on at (1,0), static") << true << "static" << QList<double>{1, 0.4, 1}
                                             << QList<bool>{false, true, false} << QList<double>{-1, -1, -1} << true;
        QTest::newRow("on at (1,0), keyed there")
            << true << "keyframe" << QList<double>{1, 0.4, 1} << none << QList<double>{-1, 0.4, -1} << false;
        QTest::newRow("on at (1,0), auto-keyframe")
            << true << "auto" << QList<double>{1, 0.4, 1} << none << QList<double>{-1, 0.4, -1} << false;
    }
    void anEditTakesTheRouteOfEachLayout()
    {
        QFETCH(bool, bResponsive);
        QFETCH(QString, strRoute);
        QFETCH(QList<double>, lsValues);
        QFETCH(QList<bool>, lsOwn);
        QFETCH(QList<double>, lsKeys);
        QFETCH(bool, bMarked);
        // The layout in which the "keyframe" route needs its key: the one being edited, or the
        // base when responsive mode is off.
        const LayoutKey edited = bResponsive ? kWide : kBase;
        if (bResponsive)
            setResponsive(kWide);
        if (strRoute == "keyframe") {
            // The keys are recorded before the edit, with the present opacity of 1.0, so that they
            // change the route and not the look.
            auto *pKeys = new MUCommand(&m_pDoc->document, QStringLiteral("Keys"), nullptr, nullptr);
            for (MUElement *pElement : {m_pDoc->pBox, m_pOther})
                pKeys->createActionsToRecordKeyframe(m_pDoc->pTimeline, pElement, MU::PropOpacity, edited, 1.0, false);
            m_pDoc->document.submitCommand(pKeys, true);
            // Makes sure the key is really at the playhead; without it the row would quietly test
            // the static route.
            QCOMPARE(keyNow(m_pDoc->pTimeline, m_pDoc->pBox, edited), 1.0);
        }
        // Set only now, so the setup above runs without auto-keyframe. For the other two routes
        // the call switches it off.
        m_pDoc->document.setAutoKeyframeMode(strRoute == "auto");
        refresh();
        const int nBefore = undo()->count();
        m_pInspector->find<MUSpinBox>("m_pOpacitySpinBox")->setValue(40);
        // One command covers both elements and the layouts concerned, so a single undo is enough
        // below.
        QCOMPARE(undo()->count(), nBefore + 1);
        QCOMPARE(lastUndoText(undo()), QStringLiteral("Change Opacity"));
        for (MUElement *pElement : {m_pDoc->pBox, m_pOther}) {
            for (int i = 0; i < kLayouts.size(); ++i) {
                QCOMPARE(pElement->getOpacity(kLayouts.at(i)), lsValues.at(i));
                QCOMPARE(ownsProperty(pElement, kLayouts.at(i), MU::PropOpacity), lsOwn.at(i));
                QCOMPARE(keyNow(m_pDoc->pTimeline, pElement, kLayouts.at(i)), lsKeys.at(i));
            }
        }
        // The marker takes its state when the page is loaded, not at the moment of the edit.
        refresh();
        QCOMPARE(m_pInspector->find<MUOverrideLabel>("m_pLabelOpacity")->isEffectiveOverride(), bMarked);
        undo()->undo();
        for (const LayoutKey &key : kLayouts)
            QCOMPARE(m_pDoc->pBox->getOpacity(key), 1.0);
    }

    void removingTheOverrideRestoresTheBase()
    {
        setResponsive(kWide);
        // In responsive mode a plain edit makes the layout own the value, which gives the test an
        // override to remove.
        m_pInspector->find<MUSpinBox>("m_pOpacitySpinBox")->setValue(40);
        QVERIFY(ownsProperty(m_pDoc->pBox, kWide, MU::PropOpacity));
        auto *pLabel = m_pInspector->find<MUOverrideLabel>("m_pLabelOpacity");
        refresh();
        QVERIFY(pLabel->isEffectiveOverride());
        emit pLabel->removeOverride();
        QCOMPARE(lastUndoText(undo()), QStringLiteral("Remove Property Override"));
        // The label acts for the whole selection, so both elements lose their own value and show
        // the base's 1.0 again.
        for (MUElement *pElement : {m_pDoc->pBox, m_pOther}) {
            QCOMPARE(pElement->getOpacity(kWide), 1.0);
            QVERIFY(!ownsProperty(pElement, kWide, MU::PropOpacity));
        }
        refresh();
        QVERIFY(!pLabel->isEffectiveOverride());
        // A call that no label sent does nothing.
        const int nCount = undo()->count();
        page()->removeOverride();
        QCOMPARE(undo()->count(), nCount);
    }

    void stepsOfOneBoxAreOneUndoStep()
    {
        auto *pBox = m_pInspector->find<MUSpinBox>("m_pOpacitySpinBox");
        const int nBefore = undo()->count();
        // Three values from the same box merge into one command that ends at 0.43.
        for (int n : {41, 42, 43})
            pBox->setValue(n);
        QCOMPARE(undo()->count(), nBefore + 1);
        QCOMPARE(m_pDoc->pBox->getOpacity(kBase), 0.43);
        // Closes the run: without this signal 44 would join the step before it.
        emit pBox->editingFinished();
        pBox->setValue(44);
        QCOMPARE(undo()->count(), nBefore + 2);
        // Another control starts a step of its own.
        m_pInspector->find<MUSlider>("m_pOpacitySlider")->setValue(50);
        QCOMPARE(undo()->count(), nBefore + 3);
        // The two undos take back the slider's 0.5 and the box's 0.44, which leaves the merged
        // step at 0.43.
        undo()->undo();
        undo()->undo();
        QCOMPARE(m_pDoc->pBox->getOpacity(kBase), 0.43);
    }

    void aSliderDragIsOneStep()
    {
        auto *pSlider = m_pInspector->find<MUSlider>("m_pOpacitySlider");
        const int nBefore = undo()->count();
        // A drag sends one change after another; the release ends it. The undo must jump from 0.6
        // to 1.0 without stopping between.
        for (int n : {90, 80, 70, 60})
            pSlider->setValue(n);
        emit pSlider->sliderReleased();
        QCOMPARE(undo()->count(), nBefore + 1);
        undo()->undo();
        QCOMPARE(m_pDoc->pBox->getOpacity(kBase), 1.0);
    }

    void aJoiningEditAfterASaveMarksTheDocument()
    {
        auto *pBox = m_pInspector->find<MUSpinBox>("m_pOpacitySpinBox");
        pBox->setValue(41);
        m_pDoc->document.markSaved();
        QVERIFY(!m_pDoc->document.isModified());
        // Joins the command that was already there when the document was saved. The undo count
        // need not grow, so it cannot serve as the sign of a change; the document still has to
        // become modified because 0.42 was never saved.
        pBox->setValue(42);
        QCOMPARE(m_pDoc->pBox->getOpacity(kBase), 0.42);
        QVERIFY(m_pDoc->document.isModified());
    }

    void aRefreshMakesNoCommand()
    {
        const int nBefore = undo()->count();
        // Changes the model behind the page, so the refresh has to put new values into the
        // widgets. Their change signals must not be taken for edits by the user.
        m_pDoc->pBox->setOpacity(0.3);
        m_pDoc->pBox->setValueCursor(QStringLiteral("pointer"));
        refresh();
        page()->handleDocumentChanged(nullptr);
        QCOMPARE(undo()->count(), nBefore);
        // The text fields count as well: no text edit may be left waiting in the validator.
        QCOMPARE(MUTextCommandValidator::getInstance()->pendingCount(), 0);
    }

    void mixedOpacitiesShowUnset_data()
    {
        QTest::addColumn<double>("dOther");
        QTest::addColumn<QString>("strShown");
        // Both would read 50 as whole percent, yet the box must be empty: the stored values are
        // compared, not the shown ones.
        QTest::newRow("0.5 and 0.501") << 0.501 << "";
        QTest::newRow("0.5 and 0.5") << 0.5 << "50";
    }
    void mixedOpacitiesShowUnset()
    {
        QFETCH(double, dOther);
        QFETCH(QString, strShown);
        m_pDoc->pBox->setOpacity(0.5);
        m_pOther->setOpacity(dOther);
        refresh();
        QCOMPARE(m_pInspector->find<MUSpinBox>("m_pOpacitySpinBox")->cleanText(), strShown);
    }

    void aNameInUseIsRefusedOnce()
    {
        // A name belongs to one element, so the selection is narrowed to the box first.
        select({m_pDoc->pBox});
        refresh();
        MUMessageBoxResponder responder;
        auto *pEdit = m_pInspector->find<QLineEdit>("m_pNameLineEdit");
        const int nBefore = undo()->count();
        // Collides with the second div. setText() does not finish an edit, so editingFinished is
        // sent by hand.
        pEdit->setText(QStringLiteral("Other"));
        emit pEdit->editingFinished();
        QCOMPARE(responder.count(), 1);
        QCOMPARE(responder.requests().first().m_strText,
                 QStringLiteral("The element name already exists.\nPlease enter another name."));
        QCOMPARE(m_pDoc->pBox->getName(), QStringLiteral("Box"));
        // After the refusal the field shows the old name again, so it does not keep a text the
        // element never took.
        QCOMPARE(pEdit->text(), QStringLiteral("Box"));
        QCOMPARE(undo()->count(), nBefore);
        // An empty name goes back silently; a free one is a command.
        pEdit->setText(QStringLiteral("  "));
        emit pEdit->editingFinished();
        QCOMPARE(pEdit->text(), QStringLiteral("Box"));
        // Spaces at the ends go and a run inside shrinks to one, so " New  name " is stored as
        // "New name".
        pEdit->setText(QStringLiteral(" New  name "));
        emit pEdit->editingFinished();
        QCOMPARE(responder.count(), 1);
        QCOMPARE(m_pDoc->pBox->getName(), QStringLiteral("New name"));
        QCOMPARE(lastUndoText(undo()), QStringLiteral("Change Element Name"));
    }

    void noTabIndexShowsEmptyAndOneStepUpStoresMinusOne()
    {
        // -2 stands for no tab index, which leaves -1 free as a real one. The box shows -2 as
        // empty text.
        QCOMPARE(m_pDoc->pBox->getTabIndex(), -2);
        refresh();
        auto *pBox = m_pInspector->find<MUSpinBox>("m_pTabIndexSpinBox");
        QCOMPARE(pBox->text(), QString());
        QVERIFY(!m_pInspector->find<QToolButton>("m_pRemoveTabIndexButton")->isEnabled());
        // One step up from -2 gives -1, for both selected elements.
        pBox->stepUp();
        QCOMPARE(m_pDoc->pBox->getTabIndex(), -1);
        QCOMPARE(m_pOther->getTabIndex(), -1);
        refresh();
        QVERIFY(m_pInspector->find<QToolButton>("m_pRemoveTabIndexButton")->isEnabled());
        // Removing writes -2 again; the button is enabled only while there is an index to remove.
        m_pInspector->find<QToolButton>("m_pRemoveTabIndexButton")->click();
        QCOMPARE(m_pDoc->pBox->getTabIndex(), -2);
        QCOMPARE(lastUndoText(undo()), QStringLiteral("Remove Tab Index"));
    }

    void scrollOnAMiddleTextAlsoAlignsItTop()
    {
        auto *pText = static_cast<MUText *>(m_pDoc->add(MU::ElementText, QStringLiteral("Text")));
        // Run again because the text was added after init() had prepared the layouts.
        m_pDoc->pScene->prepareLayoutProperty({{0, 0}, {1, 0}, {2, 0}}, true, {0, 0});
        for (const LayoutKey &key : kLayouts)
            pText->setVAlignment(Qt::AlignVCenter, key);
        select({pText});
        refresh();
        const int nBefore = undo()->count();
        auto *pCombo = m_pInspector->find<MUComboBox>("m_pOverFlowCombobox");
        // Looks the entry up by the enum value stored with it, so the order of the list does not
        // matter.
        pCombo->setCurrentIndex(pCombo->findData(int(MU::OverflowScroll)));
        QCOMPARE(undo()->count(), nBefore + 1);
        QCOMPARE(lastUndoText(undo()), QStringLiteral("Change Overflow"));
        for (const LayoutKey &key : kLayouts) {
            QCOMPARE(int(pText->getOverFlowType(key)), int(MU::OverflowScroll));
            // The alignment changes in the same command as the overflow, so the undo below has to
            // bring back both.
            QCOMPARE(int(pText->getVAlignment(key)), int(Qt::AlignTop));
        }
        undo()->undo();
        for (const LayoutKey &key : kLayouts) {
            QCOMPARE(int(pText->getOverFlowType(key)), int(MU::OverflowVisible));
            QCOMPARE(int(pText->getVAlignment(key)), int(Qt::AlignVCenter));
        }
        // Hidden leaves the alignment alone.
        refresh();
        // The undo left the text visible and centred, so this is a real change of overflow that
        // must not touch the alignment.
        pCombo->setCurrentIndex(pCombo->findData(int(MU::OverflowHidden)));
        QCOMPARE(int(pText->getVAlignment(kBase)), int(Qt::AlignVCenter));
    }

    void anHtmlWidgetHidesCursorTitleAndHandlers()
    {
        MUElement *pWidget = m_pDoc->add(MU::ElementHTMLWidget, QStringLiteral("Widget"));
        // One HTML widget among the selected elements is enough to hide these fields, even though
        // the div supports them.
        select({m_pDoc->pBox, pWidget});
        refresh();
        for (const char *pszName : {"m_pLabelCursor", "m_pCursorLineEdit", "m_pCursorToolButton", "m_pLabelTitle",
                                    "m_pTitleLineEdit", "m_pOpenElemActionsTool"})
            QVERIFY2(m_pInspector->find<QWidget>(pszName)->isHidden(), pszName);
        select({m_pDoc->pBox});
        refresh();
        QVERIFY(!m_pInspector->find<QWidget>("m_pTitleLineEdit")->isHidden());
        QVERIFY(!m_pInspector->find<QWidget>("m_pOpenElemActionsTool")->isHidden());
    }

    void onlySymbolInstancesShowAutoplay()
    {
        MUElement *pInstance = m_pDoc->add(MU::ElementSymbol, QStringLiteral("Instance"));
        auto *pBox = m_pInspector->find<QWidget>("m_pAutoplayCBox");
        select({pInstance});
        refresh();
        QVERIFY(!pBox->isHidden());
        // A mixed selection hides the box: a symbol instance is no longer enough once a plain div
        // is selected with it.
        select({pInstance, m_pDoc->pBox});
        refresh();
        QVERIFY(pBox->isHidden());
    }

    void aCursorAlreadyHeldMakesNoCommand()
    {
        for (MUElement *pElement : {m_pDoc->pBox, m_pOther}) {
            for (const LayoutKey &key : kLayouts) {
                // setValueCursor() takes no layout and writes into the current one, so the loop
                // switches from layout to layout and returns to the base afterwards.
                pElement->setCurrentLayoutID(key);
                pElement->setValueCursor(QStringLiteral("pointer"));
            }
            pElement->setCurrentLayoutID(kBase);
        }
        refresh();
        auto *pEdit = m_pInspector->find<QLineEdit>("m_pCursorLineEdit");
        const int nBefore = undo()->count();
        // Finishing an edit with the text already stored must leave the undo stack alone; "help"
        // below shows that a real change does get through.
        pEdit->setText(QStringLiteral("pointer"));
        emit pEdit->editingFinished();
        QCOMPARE(undo()->count(), nBefore);
        pEdit->setText(QStringLiteral("help"));
        emit pEdit->editingFinished();
        QCOMPARE(undo()->count(), nBefore + 1);
        QCOMPARE(m_pOther->getValueCursor(kWider), QStringLiteral("help"));
    }

    void theClassNameRefusesADot()
    {
        auto *pEdit = m_pInspector->find<QLineEdit>("m_pClassNameLineEdit");
        pEdit->clear();
        pEdit->setFocus();
        // Typed key by key, because QLineEdit does not check text given to setText(). The dot is
        // dropped and the rest goes on: "a.b" becomes "ab", while space, hyphen and underscore are
        // kept.
        QTest::keyClicks(pEdit, QStringLiteral("a.b c-d_e"));
        QCOMPARE(pEdit->text(), QStringLiteral("ab c-d_e"));
        // Return finishes the edit and so submits the command; until then the element keeps its
        // old class name.
        QTest::keyClick(pEdit, Qt::Key_Return);
        QCOMPARE(m_pDoc->pBox->getClassName(), QStringLiteral("ab c-d_e"));
        QCOMPARE(lastUndoText(undo()), QStringLiteral("Change Element Class Name"));
    }
};

MUREL_TEST(TestGeneralPage)
#include "tst_generalpage.moc"
