/*
 * Tests how pasted and deleted keys spread over three responsive layouts, both from the base
 * layout and with responsive mode on in the last one. Each test sets up the layouts, takes the
 * timeline as JSON, selects an element, runs onPaste() or onDelete() and compares the keys and the
 * inherit flag of each layout with its data row. One undo must then restore the JSON, which shows
 * that the changes to all layouts went into a single step.
 */
#include "testregistry.h"

#include "editfixture.h"

#include "model/animation/mutimelineclipdata.h"
#include "model/document/musymbol.h"
#include "model/geometry/mugeometryhelpers.h"
#include "model/util/mubinaryjson.h"

#include <QClipboard>
#include <QJsonArray>
#include <QMimeData>

using namespace TimelineEdit;

// Paste and delete where the document has responsive layouts: which
// layouts get or lose keys, which stop inheriting, and units converted per
// layout.
class TestTimelinePasteLayouts : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TimelineHost> m_p;
    MUTimelineView *view() const { return m_p->view(); }
    MUTimelineViewGraphicsScene *scene() const { return m_p->scene(); }
    QUndoStack *stack() const { return m_p->pDocument->getUndoStack(); }
    IEditor *editor() const { return EditorManager::getInstance()->activeEditor(); }
    // The per-layout lists in the data rows follow this order: entry i of a list belongs to
    // layouts().at(i).
    static QList<LayoutKey> layouts() { return {LayoutKey(0, 0), LayoutKey(1, 0), LayoutKey(2, 0)}; }

    // Three layouts; responsive mode on in (2,0), or off on the base layout.
    void setUpLayouts(bool bResponsive)
    {
        // Adding the breakpoint leaves responsive mode on with (2,0) active, as the checks below
        // confirm, so only the base case needs a further command.
        QVERIFY(addBreakpoint(m_p.get()));
        MUSymbol *pSymbol = m_p->pDocument->getCurrentSymbol();
        if (!bResponsive) {
            // Goes back to breakpoint 0 with responsive mode off. The tests read the undo count
            // after this helper, so a step made here does not disturb their comparisons.
            auto *pCommand = new MUCommand(m_p->pDocument, QString(), nullptr, nullptr);
            pCommand->createActionsToChangeCurrentBreakpoint(pSymbol, 0, 0, false, false);
            m_p->pDocument->submitCommand(pCommand, false);
        }
        QCOMPARE(pSymbol->isResponsiveMode(), bResponsive);
        QCOMPARE(m_p->timeline()->getLayoutID(), bResponsive ? LayoutKey(2, 0) : LayoutKey(0, 0));
        view()->reloadTimeline();
    }
    void select(const QString &strName)
    {
        MUCommand *pCommand = scene()->createSelectionCommand();
        scene()->createElemSelectionAct(m_p->element(strName), true, pCommand);
        MUTimelineViewGraphicsScene::runSelectionCommand(pCommand);
    }
    static void putTimelineData(const QJsonObject &jo)
    {
        // The clipboard owns this object once it is set, so it must not live on the stack or be
        // deleted here.
        auto *pMime = new QMimeData();
        pMime->setData(QString::fromLatin1(MUTimelineClipData::kMimeType), MUBinaryJson::fromObject(jo));
        QGuiApplication::clipboard()->setMimeData(pMime);
    }
    // Builds a clip of one lane from pairs of time in ms and value. The times are relative to the
    // place of the paste: {0, 0.2} and {100, 0.4} describe two keys 100 ms apart, wherever they
    // land.
    static QJsonObject lane(int nProp, const QString &strUnit, const QList<QPair<int, double>> &lsKeys)
    {
        QJsonArray jaKeys;
        QJsonArray jaSegments;
        for (const auto &key : lsKeys) {
            // As a keyframe writes them: the value's variant type (6, a
            // double) and each value wrapped in "val".
            const QJsonObject joValue{{"val", key.second}};
            jaKeys.append(QJsonObject{{"time", key.first}, {"type", 6}, {"value", joValue}, {"value_minus", joValue}});
            // A segment joins a key to the one before it, so the first key adds none and n keys
            // give n - 1 segments; a single key leaves the array empty.
            if (jaKeys.size() > 1)
                jaSegments.append(QJsonObject{{"easing_curve", 0}, {"has_transition", true}});
        }
        const QJsonObject joKeyframe{{"elementId", 1}, {"duration", 0},       {"type", nProp},
                                     {"unit", strUnit}, {"keyValues", jaKeys}, {"keyframeSegments", jaSegments}};
        return QJsonObject{{"timeline-anims", QJsonArray{QJsonObject{{"keyframes", QJsonArray{joKeyframe}}}}}};
    }
    // Null when the layout has no animation for the element, or has one without a lane for the
    // property. The paste tests show either case as "-".
    MUKeyframe *keyframe(const QString &strElement, MU::ElementProperty eProp, const LayoutKey &layout) const
    {
        MUAnimation *pAnimation = m_p->timeline()->getAnimation(m_p->element(strElement), layout);
        return pAnimation ? pAnimation->getKeyframe(eProp) : nullptr;
    }
    // A layout without an animation for the element has nothing that could override the property,
    // so it counts as inheriting. This is why a row can expect "-" and true for the same layout.
    bool inherits(const QString &strElement, MU::ElementProperty eProp, const LayoutKey &layout) const
    {
        MUAnimation *pAnimation = m_p->timeline()->getAnimation(m_p->element(strElement), layout);
        return !pAnimation || pAnimation->isPropInherit(eProp);
    }
    // Needs a lane, so callers check for null first. QString::number() keeps six significant
    // digits, so tiny rounding differences from the unit conversion do not fail a comparison of
    // texts such as "0.25 0.5".
    QString values(MUKeyframe *pKeyframe) const
    {
        QStringList ls;
        for (MUKeyValue *pValue : pKeyframe->getKeyValues())
            ls << QString::number(pValue->getValue().toDouble());
        return ls.join(' ');
    }

private slots:
    void init()
    {
        m_p.reset(new TimelineHost);
        QVERIFY(m_p->openShown());
        // Each row starts from an empty clipboard, so onPaste() can find only what the test puts
        // there.
        QGuiApplication::clipboard()->clear();
    }
    void cleanup() { m_p.reset(); }

    // A paste on the base layout reaches each layout that still inherits the property, while a
    // paste in responsive mode stays in the active layout.
    void pasteLandsInLayouts_data()
    {
        // Per layout (0,0), (1,0), (2,0): the Opacity key times there ("-"
        // without a lane), and whether the layout still inherits Opacity.
        QTest::addColumn<bool>("bResponsive");
        QTest::addColumn<bool>("bOverrideMiddle");
        QTest::addColumn<QStringList>("lsTimes");
        QTest::addColumn<QList<bool>>("lsInherits");
        QTest::addColumn<int>("nInheritSwitches");
        QTest::newRow("base, every layout inherits")
            << false << false << QStringList{"400 500", "400 500", "400 500"} << QList<bool>{true, true, true} << 0;
        // The middle layout has an animation that does not inherit Opacity but has no lane for it,
        // hence "-" with false: the paste on the base leaves it alone.
        QTest::newRow("base, the middle layout overrides")
            << false << true << QStringList{"400 500", "-", "400 500"} << QList<bool>{true, false, true} << 0;
        // Only (2,0) gets the keys. As it now differs from the base it must stop inheriting, which
        // is the one switch counted.
        QTest::newRow("responsive in (2,0)")
            << true << false << QStringList{"-", "-", "400 500"} << QList<bool>{true, true, false} << 1;
    }
    void pasteLandsInLayouts()
    {
        QFETCH(bool, bResponsive);
        QFETCH(bool, bOverrideMiddle);
        QFETCH(QStringList, lsTimes);
        QFETCH(QList<bool>, lsInherits);
        QFETCH(int, nInheritSwitches);
        setUpLayouts(bResponsive);
        MUElement *pD = m_p->element("D");
        // Set up before the JSON is taken, so the override is part of the state that undo has to
        // bring back.
        if (bOverrideMiddle) {
            MUAnimation *pMiddle = MUAnimationFactory::createAnimation(pD);
            m_p->timeline()->addAnimation(pMiddle, LayoutKey(1, 0));
            pMiddle->setPropInherit(MU::PropOpacity, false);
        }
        // The clip's time 0 lands at the current time: its keys at 0 and 100 ms become 400 and
        // 500.
        view()->setCurrentTime(400);
        const QJsonObject joBefore = timelineJson(m_p.get());
        const int nCount = stack()->count();
        select("D");
        putTimelineData(lane(MU::PropOpacity, "%", {{0, 0.2}, {100, 0.4}}));
        // Created right before the paste, after the set-up and the selection, so that the counts
        // below cover the paste alone.
        MessageLog log(editor());
        view()->onPaste();
        // The paste may touch three layouts, yet it has to be one step for the user to undo.
        QCOMPARE(stack()->count(), nCount + 1);
        QCOMPARE(stack()->undoText(), QString("Paste Timeline Items"));
        for (int i = 0; i < 3; ++i) {
            const LayoutKey layout = layouts().at(i);
            MUKeyframe *pKeyframe = keyframe("D", MU::PropOpacity, layout);
            QCOMPARE(pKeyframe ? keyTimes(pKeyframe) : QString("-"), lsTimes.at(i));
            QCOMPARE(inherits("D", MU::PropOpacity, layout), lsInherits.at(i));
        }
        QCOMPARE(log.count(MUCommandAction::ChangeAnimationInherits), nInheritSwitches);
        stack()->undo();
        QCOMPARE(timelineJson(m_p.get()), joBefore);
        // Undo moves the stack's index but keeps the step for redo, so the count stays one higher.
        QCOMPARE(stack()->count(), nCount + 1);
    }

    // Each layout that loses the key takes one RemoveKeyValue: three from the base when all
    // inherit, two when the middle one overrides, and one in responsive mode, where the other
    // layouts keep all their keys.
    void deleteLeavesLayouts_data()
    {
        // C's Opacity keys at 0, 500 and 1000 ms in every layout; the
        // middle key is deleted.
        QTest::addColumn<bool>("bResponsive");
        QTest::addColumn<bool>("bOverrideMiddle");
        QTest::addColumn<QStringList>("lsTimes");
        QTest::addColumn<QList<bool>>("lsInherits");
        QTest::addColumn<int>("nRemovals");
        QTest::newRow("base, every layout inherits")
            << false << false << QStringList{"0 1000", "0 1000", "0 1000"} << QList<bool>{true, true, true} << 3;
        QTest::newRow("base, the middle layout overrides")
            << false << true << QStringList{"0 1000", "0 500 1000", "0 1000"} << QList<bool>{true, false, true} << 2;
        QTest::newRow("responsive in (2,0)")
            << true << false << QStringList{"0 500 1000", "0 500 1000", "0 1000"} << QList<bool>{true, true, false} << 1;
    }
    void deleteLeavesLayouts()
    {
        QFETCH(bool, bResponsive);
        QFETCH(bool, bOverrideMiddle);
        QFETCH(QStringList, lsTimes);
        QFETCH(QList<bool>, lsInherits);
        QFETCH(int, nRemovals);
        setUpLayouts(bResponsive);
        // Every layout must have a lane of its own from the start, because the checks at the end
        // pass each lane to keyTimes() without testing for null.
        for (const LayoutKey &layout : layouts())
            QVERIFY(keyframe("C", MU::PropOpacity, layout));
        // Only the flag changes; the lane keeps its three keys, so the middle layout is expected
        // to show "0 500 1000" afterwards.
        if (bOverrideMiddle)
            m_p->timeline()->getAnimation(m_p->element("C"), LayoutKey(1, 0))->setPropInherit(MU::PropOpacity, false);
        const QJsonObject joBefore = timelineJson(m_p.get());
        const int nCount = stack()->count();
        select("C");
        // Index 1 among the keys at 0, 500 and 1000 ms is the one at 500. With it selected,
        // onDelete() has to remove the key and leave the element C in place.
        key(m_p.get(), "C", 1)->setSelected(true);
        MessageLog log(editor());
        view()->onDelete();
        QCOMPARE(stack()->count(), nCount + 1);
        QCOMPARE(stack()->undoText(), QString("Remove Timeline Item"));
        QCOMPARE(log.count(MUCommandAction::RemoveKeyValue), nRemovals);
        // In responsive mode the active layout parts from the base and needs one switch of its
        // inherit flag; from the base no flag changes.
        QCOMPARE(log.count(MUCommandAction::ChangeAnimationInherits), bResponsive ? 1 : 0);
        for (int i = 0; i < 3; ++i) {
            const LayoutKey layout = layouts().at(i);
            QCOMPARE(keyTimes(keyframe("C", MU::PropOpacity, layout)), lsTimes.at(i));
            QCOMPARE(inherits("C", MU::PropOpacity, layout), lsInherits.at(i));
        }
        stack()->undo();
        QCOMPARE(timelineJson(m_p.get()), joBefore);
    }

    void pixelLeftOntoPercentLeft_data()
    {
        // E stands in the div P, 400 px wide in every layout, at Left 40 px
        // where its Left is in px and at 25 % where it is in %. Pasted px
        // become a fraction of P's width; two keys start from where E
        // stands, one key keeps its value. A layout whose unit differs
        // from the active layout's cannot take the lane and stops
        // inheriting Left instead.
        QTest::addColumn<bool>("bResponsive");
        // MU::MeasureUnit values kept as int, one per layout: 1 stands for % and 0 for px.
        QTest::addColumn<QList<int>>("lsUnits");
        QTest::addColumn<QList<double>>("lsPx");
        QTest::addColumn<QStringList>("lsValues");
        QTest::addColumn<QList<bool>>("lsInherits");
        // The first key takes E's 25 %, that is 0.25, and the second keeps its distance from it:
        // (200 - 100) / 400 = 0.25 more gives 0.5.
        QTest::newRow("base, % everywhere") << false << QList<int>{1, 1, 1} << QList<double>{100, 200}
                                            << QStringList{"0.25 0.5", "0.25 0.5", "0.25 0.5"}
                                            << QList<bool>{true, true, true};
        // A single key is converted but not shifted: 100 / 400 = 0.25.
        QTest::newRow("base, % everywhere, one key") << false << QList<int>{1, 1, 1} << QList<double>{100}
                                                     << QStringList{"0.25", "0.25", "0.25"}
                                                     << QList<bool>{true, true, true};
        // The active layout is in px, so nothing is converted: 300 moves to E's 40, and 350 to 40
        // + 50 = 90. The same values go to (2,0), while (1,0) is in % and is left without a lane.
        QTest::newRow("base, % in (1,0) only") << false << QList<int>{0, 1, 0} << QList<double>{300, 350}
                                               << QStringList{"40 90", "-", "40 90"}
                                               << QList<bool>{true, false, true};
        // Only the active layout takes the paste: 0.25, then 0.25 + 50 / 400 = 0.375. The px
        // layouts get nothing and go on inheriting.
        QTest::newRow("responsive, % in (2,0)") << true << QList<int>{0, 0, 1} << QList<double>{300, 350}
                                                << QStringList{"-", "-", "0.25 0.375"}
                                                << QList<bool>{true, true, false};
    }
    void pixelLeftOntoPercentLeft()
    {
        QFETCH(bool, bResponsive);
        QFETCH(QList<int>, lsUnits);
        QFETCH(QList<double>, lsPx);
        QFETCH(QStringList, lsValues);
        QFETCH(QList<bool>, lsInherits);
        // Made before the breakpoint, which gives them their layout records.
        MUScene *pScene = view()->getCurrentScene();
        MUElement *pP = TimelineFixture::addElement(pScene, MU::ElementDiv, "P", 970);
        MUElement *pE = TimelineFixture::addElement(pP, MU::ElementDiv, "E", 971);
        setUpLayouts(bResponsive);
        // Units, sizes and positions are kept per layout, so each one is set explicitly instead of
        // relying on what a layout takes from the base.
        for (int i = 0; i < 3; ++i) {
            const LayoutKey layout = layouts().at(i);
            pP->setUnitW(MU::UnitPx, layout);
            pP->setSizeW(400, layout);
            pE->setUnitX(MU::MeasureUnit(lsUnits.at(i)), layout);
            // A percent position is stored as a fraction, 0.25 for 25 %, while a px position is
            // the plain number.
            pE->setPositionX(lsUnits.at(i) == MU::UnitPercent ? 0.25 : 40, layout);
        }
        view()->reloadTimeline();
        // The expected fractions all divide by 400, so the parent's width is confirmed first, in a
        // layout other than the active ones.
        QCOMPARE(getParentWidth(pE, m_p->pDocument->getCurrentSymbol(), LayoutKey(1, 0)), 400.0);
        QList<QPair<int, double>> lsKeys;
        // The keys lie 1000 ms apart from 0 on; the comparison below looks at their values and not
        // at where they land in time.
        for (int i = 0; i < lsPx.size(); ++i)
            lsKeys << qMakePair(i * 1000, lsPx.at(i));
        const QJsonObject joBefore = timelineJson(m_p.get());
        const int nCount = stack()->count();
        select("E");
        putTimelineData(lane(MU::PropLeft, "px", lsKeys));
        view()->onPaste();
        QCOMPARE(stack()->count(), nCount + 1);
        QCOMPARE(stack()->undoText(), QString("Paste Timeline Items"));
        for (int i = 0; i < 3; ++i) {
            const LayoutKey layout = layouts().at(i);
            MUKeyframe *pKeyframe = keyframe("E", MU::PropLeft, layout);
            QCOMPARE(pKeyframe ? values(pKeyframe) : QString("-"), lsValues.at(i));
            // A lane has to carry the unit of its own layout, since 0.25 means a quarter of the
            // width in % but a quarter of a pixel in px.
            if (pKeyframe)
                QCOMPARE(pKeyframe->getUnitSign(), QString(lsUnits.at(i) == MU::UnitPercent ? "%" : "px"));
            QCOMPARE(inherits("E", MU::PropLeft, layout), lsInherits.at(i));
        }
        stack()->undo();
        QCOMPARE(timelineJson(m_p.get()), joBefore);
    }
};

MUREL_TEST(TestTimelinePasteLayouts)
#include "tst_timelinepastelayouts.moc"
