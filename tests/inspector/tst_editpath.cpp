/*
 * Checks what a width edit in an inspector page does to the document: which layouts take the
 * value, which then hold it as their own, how many undo steps result, and when keyframes are
 * recorded instead. The tests call editWidth() on the page of a selected box and name the spin box
 * the edit comes from. Successive edits from the same spin box merge into one undo step until
 * something ends the burst. Results are read back from the element's layout records, the timeline
 * and the undo stack.
 */
#include "inspectorfixture.h"
#include "layoutkeys.h"

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/elements/muelementproperty.h"

#include <QSpinBox>
#include <QtTest>

namespace {


// The saved record of Box in a layout.
QJsonObject savedRecord(MUElement *pElement, LayoutKey layout)
{
    // Stays empty when the element has no record for the layout; a search in its "inherit" array
    // then finds nothing, as for a layout that owns no value.
    QJsonObject jo;
    if (const MUElementProperty *pRecord = pElement->getLayoutProperty(layout))
        pRecord->serialize(jo);
    return jo;
}

// Gives the width that holds in the layout, whether its own or inherited. Only the "inherit" list
// in savedRecord() tells the two apart.
double savedWidth(MUElement *pElement, LayoutKey layout)
{
    return pElement->getSizeW(layout);
}

} // namespace

class TestInspectorEditPath : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<TestInspector> m_pInspector;
    // Serve only to tell edit sources apart; their own values are never used. The page is their
    // parent and deletes them.
    QSpinBox *m_pA = nullptr;
    QSpinBox *m_pB = nullptr;

    WidthTestPage *page() const { return m_pInspector->page(); }

private slots:
    void init()
    {
        m_pSettings.reset(new SettingsFixture);
        m_pDoc.reset(new DocumentFixture);
        // The inspector exists before the document is activated and the box selected, so that both
        // reach it.
        m_pInspector.reset(new TestInspector);
        m_pDoc->activate();
        m_pDoc->select({m_pDoc->pBox});
        m_pA = new QSpinBox(page());
        m_pB = new QSpinBox(page());
        QVERIFY(page());
    }
    void cleanup()
    {
        // The inspector goes while the document it shows still exists.
        m_pInspector.reset();
        m_pDoc.reset();
        m_pSettings.reset();
    }

    void anEditReachesTheLayoutsThatInherit_data()
    {
        // Both lists run in the order base, wide, wider. The box starts at 100 in the first two,
        // and the edit sets 150.
        QTest::addColumn<bool>("bResponsive");
        QTest::addColumn<int>("nCurrentH");
        QTest::addColumn<QList<double>>("lsWidths");
        QTest::addColumn<QList<bool>>("lsOwnWidth");
        // (2,0) has its own width 300 before the edit.
        QTest::newRow("outside responsive mode") << false << 0 << QList<double>{150, 150, 300}
                                                 << QList<bool>{false, false, true};
        QTest::newRow("responsive in (2,0)") << true << 2 << QList<double>{100, 100, 150}
                                             << QList<bool>{false, false, true};
        // In responsive mode only the current layout changes: the wide one keeps 100 even though
        // it does not list the width as its own.
        QTest::newRow("responsive in the base") << true << 0 << QList<double>{150, 100, 300}
                                                << QList<bool>{false, false, true};
    }
    void anEditReachesTheLayoutsThatInherit()
    {
        QFETCH(bool, bResponsive);
        QFETCH(int, nCurrentH);
        QFETCH(QList<double>, lsWidths);
        QFETCH(QList<bool>, lsOwnWidth);
        MUElement *pBox = m_pDoc->pBox;
        pBox->setSizeW(300, kWider);
        QMap<int, bool> mapOwn;
        // False means that the layout does not inherit the width, so the edit of another layout
        // must leave its 300 alone.
        mapOwn.insert(MU::PropWidth, false);
        pBox->getLayoutProperty(kWider)->setInherits(mapOwn);
        if (bResponsive) {
            m_pDoc->document.getBreakpointManager()->setResponsiveMode(true);
            m_pDoc->document.getBreakpointManager()->setCurrentId(LayoutKey(nCurrentH, 0));
        }
        const QJsonObject joBefore = savedRecord(pBox, kBase);
        page()->editWidth(150, m_pA);
        const QList<LayoutKey> lsKeys{kBase, kWide, kWider};
        for (int i = 0; i < lsKeys.size(); ++i) {
            QCOMPARE(savedWidth(pBox, lsKeys.at(i)), lsWidths.at(i));
            // Despite its name, the saved "inherit" array lists the properties that the layout
            // does not inherit, so finding the width there means that it is the layout's own.
            const bool bOwn = savedRecord(pBox, lsKeys.at(i)).value("inherit").toArray().contains(int(MU::PropWidth));
            QCOMPARE(bOwn, lsOwnWidth.at(i));
        }
        // One step was there before the edit, and the edit adds exactly one however many layouts
        // it changes.
        QCOMPARE(m_pDoc->undo()->count(), 2);
        m_pDoc->undo()->undo();
        // The whole base record is compared, so the undo may not leave any other trace in it.
        QCOMPARE(savedRecord(pBox, kBase), joBefore);
        QCOMPARE(savedWidth(pBox, kWide), 100.0);
        QCOMPARE(savedWidth(pBox, kWider), 300.0);
    }

    void aResponsiveEditMarksTheLayoutOwn()
    {
        MUElement *pBox = m_pDoc->pBox;
        m_pDoc->document.getBreakpointManager()->setResponsiveMode(true);
        m_pDoc->document.getBreakpointManager()->setCurrentId(kWider);
        page()->editWidth(150, m_pA);
        QCOMPARE(savedWidth(pBox, kWider), 150.0);
        QVERIFY(savedRecord(pBox, kWider).value("inherit").toArray().contains(int(MU::PropWidth)));
        QVERIFY(!savedRecord(pBox, kBase).value("inherit").toArray().contains(int(MU::PropWidth)));
        // The mark of ownership belongs to the same step as the value, so one undo removes both.
        m_pDoc->undo()->undo();
        QVERIFY(!savedRecord(pBox, kWider).value("inherit").toArray().contains(int(MU::PropWidth)));
    }

    // The edits 11, 12 and 13 name the same spin box and merge. Undo therefore returns to 100 and
    // not to 12, and redo goes straight to 13.
    void stepsInOneBoxAreOneUndoStep()
    {
        const int nBefore = m_pDoc->undo()->count();
        for (int n : {11, 12, 13})
            page()->editWidth(n, m_pA);
        QCOMPARE(m_pDoc->undo()->count(), nBefore + 1);
        QCOMPARE(savedWidth(m_pDoc->pBox, kBase), 13.0);
        m_pDoc->undo()->undo();
        QCOMPARE(savedWidth(m_pDoc->pBox, kBase), 100.0);
        m_pDoc->undo()->redo();
        QCOMPARE(savedWidth(m_pDoc->pBox, kBase), 13.0);
    }

    void whatEndsABurst_data()
    {
        QTest::addColumn<QString>("strBetween");
        QTest::newRow("another widget") << "other widget";
        QTest::newRow("editing finished") << "finished";
        QTest::newRow("an undo") << "undo";
        QTest::newRow("a command from elsewhere") << "command";
        QTest::newRow("a playhead move") << "playhead";
        QTest::newRow("a selection change") << "selection";
    }
    void whatEndsABurst()
    {
        QFETCH(QString, strBetween);
        page()->editWidth(11, m_pA);
        if (strBetween == "other widget") {
            page()->editWidth(20, m_pB);
        } else if (strBetween == "finished") {
            // The page forgets which widget the last command came from, so the next edit cannot
            // join it.
            page()->onResetWidgetCmdSrc();
        } else if (strBetween == "undo") {
            m_pDoc->undo()->undo();
        } else if (strBetween == "command") {
            m_pDoc->otherCommand();
        } else if (strBetween == "playhead") {
            m_pDoc->pTimeline->setCurrentTime(500);
        } else if (strBetween == "selection") {
            // Selected without a command of its own.
            m_pDoc->add(MU::ElementDiv, QStringLiteral("Other"))->setSelected(true);
            // No command announces the new selection, so the reload alone has to end the burst.
            m_pInspector->inspector.reloadInspector();
        }
        // The index is used because the count would not move in the undo row: the new command
        // replaces the undone one, so the count stays while the index rises by one.
        const int nBetween = m_pDoc->undo()->index();
        page()->editWidth(12, m_pA);
        QCOMPARE(m_pDoc->undo()->index(), nBetween + 1);
        m_pDoc->undo()->undo();
        // Only the last step is taken back.
        const double dBefore = strBetween == "other widget" ? 20.0 : strBetween == "undo" ? 100.0 : 11.0;
        // Taking back the 12 leaves the width from before it: 20 if the other box had set it, 100
        // if the 11 was already undone, otherwise 11.
        QCOMPARE(savedWidth(m_pDoc->pBox, kBase), dBefore);
    }

    // Only the latest source counts: returning to the first spin box does not reopen its earlier
    // step.
    void abaIsThreeSteps()
    {
        const int nBefore = m_pDoc->undo()->count();
        page()->editWidth(11, m_pA);
        page()->editWidth(20, m_pB);
        page()->editWidth(12, m_pA);
        QCOMPARE(m_pDoc->undo()->count(), nBefore + 3);
    }

    void aCommandWaitingInTheQueueIsNotMergedInto()
    {
        // The first command is handed over but another one is current: the
        // burst's first command is not the document's current command.
        page()->editWidth(11, m_pA);
        const int nCount = m_pDoc->undo()->count();
        auto *pOther = new MUCommand(&m_pDoc->document, QStringLiteral("Queued"), nullptr, nullptr);
        // The command changes nothing in the element; its presence after the burst's command is
        // enough to prevent a merge.
        pOther->addAction(new MUCommandAction(MUCommandAction::CommandFinished, &m_pDoc->document, 0, false));
        m_pDoc->document.submitCommand(pOther, true);
        page()->editWidth(12, m_pA);
        // One step for the queued command and one for the second edit. A merge would have added
        // only one.
        QCOMPARE(m_pDoc->undo()->count(), nCount + 2);
    }

    void anAnimatedWidthRecordsKeysInsteadOfAValue()
    {
        m_pDoc->document.setAutoKeyframeMode(true);
        m_pDoc->pTimeline->setCurrentTime(700);
        page()->editWidth(250, m_pA);
        MUAnimation *pAnimation = m_pDoc->pTimeline->getAnimation(m_pDoc->pBox, kBase);
        QVERIFY(pAnimation);
        MUKeyframe *pKeyframe = pAnimation->getKeyframe(MU::PropWidth);
        QVERIFY(pKeyframe);
        // A single edit in this mode leaves two key values; the edited 250 is the second.
        QCOMPARE(pKeyframe->getKeyValues().size(), 2);
        QCOMPARE(pKeyframe->getKeyValues().at(1)->getValue().toDouble(), 250.0);
    }

    void theAddKeyframeButtonMakesItsOwnCommand()
    {
        m_pDoc->pTimeline->setCurrentTime(700);
        // No value is passed, so the key takes the current width, 100. Unlike an edit in auto
        // keyframe mode, this records one key, at the playhead's 700.
        page()->addKeyframe(MU::PropWidth, nullptr, QVariant());
        QCOMPARE(m_pDoc->undo()->text(m_pDoc->undo()->count() - 1), QStringLiteral("Add Keyframe: Width"));
        MUKeyframe *pKeyframe = m_pDoc->pTimeline->getAnimation(m_pDoc->pBox, kBase)->getKeyframe(MU::PropWidth);
        QCOMPARE(pKeyframe->getKeyValues().size(), 1);
        QCOMPARE(pKeyframe->getKeyValues().first()->getTime(), 700);
        QCOMPARE(pKeyframe->getKeyValues().first()->getValue().toDouble(), 100.0);
    }
};

MUREL_TEST(TestInspectorEditPath)
#include "tst_editpath.moc"
