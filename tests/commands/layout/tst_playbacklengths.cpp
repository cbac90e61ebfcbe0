#include "testregistry.h"

#include "undocontextfixture.h"

#include <QtTest>

#include <memory>

using namespace UndoContext;

namespace {

// The saved "duration" of every playback event in the tree, lane by lane in
// file order.
void collectDurations(const QJsonValue &value, QList<QList<int>> &lsLanes)
{
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            collectDurations(item, lsLanes);
        return;
    }
    if (!value.isObject())
        return;
    const QJsonObject jo = value.toObject();
    for (auto it = jo.begin(); it != jo.end(); ++it) {
        if (it.key() == QLatin1String("playback") && it.value().isArray()) {
            QList<int> lsLane;
            for (const QJsonValue &jvEvent : it.value().toArray()) {
                const QJsonValue jvDuration = jvEvent.toObject().value("action_data").toObject().value("duration");
                lsLane << (jvDuration.isDouble() ? jvDuration.toInt() : -1);
            }
            lsLanes << lsLane;
        } else {
            collectDurations(it.value(), lsLanes);
        }
    }
}

} // namespace

// A playback's saved durations are those its symbol plays now: an edit of
// the symbol's length brings them along in its own undo step, and the export
// plays the same runs.
class TestPlaybackLengths : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<Project> m_pProject;
    MUPlaybackAnimation *m_pBasePlayback = nullptr;

    MUTimeline *symbolMain() const
    {
        return m_pProject->pSymbol->getSceneManager()->getScenes().first()->getTimelineManager()->getMainTimeline();
    }

    // The instance's lanes in every layout of the project, base layout first.
    QList<MUPlaybackAnimation *> lanes() const
    {
        QList<MUPlaybackAnimation *> ls;
        MUTimeline *pMain = m_pProject->pScene1->getTimelineManager()->getMainTimeline();
        for (const LayoutKey &key : m_pProject->document.getBreakpointManager()->getAllBreakpointIds(true))
            ls << qobject_cast<MUPlaybackAnimation *>(pMain->getAnimation(m_pProject->pInstance, key));
        return ls;
    }

    // The saved durations of the instance's lanes.
    QList<QList<int>> savedDurations()
    {
        QList<QList<int>> lsLanes;
        collectDurations(m_pProject->savedTree().value("document"), lsLanes);
        return lsLanes;
    }

    // Each lane as the durations of a symbol that plays nLength ms in every
    // layout: the base lane has the entry placed at 2 s besides the Start at 0.
    QList<QList<int>> durationsFor(int nLength) const
    {
        QList<QList<int>> lsLanes;
        for (MUPlaybackAnimation *pLane : lanes())
            lsLanes << (pLane == m_pBasePlayback ? QList<int>{qMin(nLength, 2000), nLength} : QList<int>{nLength});
        return lsLanes;
    }

    // The runs the export plays: every entry's "d", lane by lane.
    QList<QList<int>> exportedRuns() const
    {
        QList<QList<int>> lsLanes;
        for (MUPlaybackAnimation *pLane : lanes()) {
            QJsonArray jaEntries;
            pLane->appendPlaybacksData(jaEntries);
            QList<int> lsRuns;
            for (const QJsonValue &jvEntry : jaEntries)
                lsRuns << jvEntry.toObject().value("d").toInt();
            lsLanes << lsRuns;
        }
        return lsLanes;
    }

    bool submitTimelineAction(int nId, const QList<MUCmdParam *> &lsParams)
    {
        auto *pCommand = new MUCommand(&m_pProject->document, QStringLiteral("Label"), nullptr, nullptr);
        auto *pAction = new MUCommandAction(nId, &m_pProject->document, lsParams.size(), false);
        pAction->m_lsParams = lsParams;
        pCommand->addAction(pAction);
        return m_pProject->submit(pCommand);
    }

private slots:
    void init()
    {
        m_pProject.reset(new Project);
        QVERIFY(m_pProject->build());
        m_pProject->show(Context());
        // An entry placed on the lane of the base layout: Start at 2 s.
        m_pBasePlayback = lanes().first();
        QVERIFY(m_pBasePlayback);
        auto *pPlace = new MUCommand(&m_pProject->document, QStringLiteral("Add Playback Start"), nullptr, nullptr);
        auto *pAdd = new MUCommandAction(MUCommandAction::AddPlaybackEvent, &m_pProject->document, 2, false);
        pAdd->m_lsParams << new MUCmdParam(m_pBasePlayback, false) << new MUCmdParam(Project::startAt(2000), true);
        pPlace->addAction(pAdd);
        QVERIFY(m_pProject->submit(pPlace));
    }

    void savedDurationsFollowTheSymbolsLength()
    {
        // S plays 3 s in the layout the base instance picks, 1 s in the others.
        QList<QList<int>> lsPlaced = savedDurations();
        QCOMPARE(lsPlaced.size(), lanes().size());
        QCOMPARE(lsPlaced.first(), (QList<int>{2000, 3000}));
        const QByteArray baPlaced = m_pProject->saved();

        // Lengthened inside the symbol: a label at 6 s.
        m_pProject->enterSymbol(true);
        QVERIFY(submitTimelineAction(MUCommandAction::AddLabel,
                                     {new MUCmdParam(symbolMain(), false), new MUCmdParam(QStringLiteral("End")),
                                      new MUCmdParam(6000)}));
        QCOMPARE(savedDurations(), durationsFor(6000));
        QCOMPARE(exportedRuns(), durationsFor(6000));
        const QByteArray baLonger = m_pProject->saved();

        // Shortened: the label moves back to 4 s.
        QVERIFY(submitTimelineAction(MUCommandAction::MoveLabel,
                                     {new MUCmdParam(symbolMain(), false), new MUCmdParam(QStringLiteral("End")),
                                      new MUCmdParam(4000)}));
        QCOMPARE(savedDurations(), durationsFor(4000));
        QCOMPARE(exportedRuns(), durationsFor(4000));
        const QByteArray baShorter = m_pProject->saved();

        QUndoStack *pStack = m_pProject->document.getUndoStack();
        for (int nRound = 0; nRound < 2; ++nRound) {
            pStack->undo();
            QCOMPARE(savedDurations(), durationsFor(6000));
            QCOMPARE(exportedRuns(), durationsFor(6000));
            QCOMPARE(m_pProject->saved(), baLonger);
            pStack->undo();
            QCOMPARE(savedDurations(), lsPlaced);
            QCOMPARE(exportedRuns().first(), (QList<int>{2000, 3000}));
            QCOMPARE(m_pProject->saved(), baPlaced);
            pStack->redo();
            QCOMPARE(m_pProject->saved(), baLonger);
            QCOMPARE(exportedRuns(), durationsFor(6000));
            pStack->redo();
            QCOMPARE(m_pProject->saved(), baShorter);
            QCOMPARE(exportedRuns(), durationsFor(4000));
        }
        for (MUPlaybackAnimation *pLane : lanes())
            QVERIFY(pLane->isPlaybackUpToDate());
    }

    // The length a lane's end shows on the timeline is the saved one too.
    void laneLengthFollowsTheSymbol()
    {
        m_pProject->enterSymbol(true);
        QVERIFY(submitTimelineAction(MUCommandAction::AddLabel,
                                     {new MUCmdParam(symbolMain(), false), new MUCmdParam(QStringLiteral("End")),
                                      new MUCmdParam(6000)}));
        QCOMPARE(m_pBasePlayback->getPlayback()->duration(), 8000);
        m_pProject->document.getUndoStack()->undo();
        QCOMPARE(m_pBasePlayback->getPlayback()->duration(), 5000);
        m_pProject->document.getUndoStack()->redo();
        QCOMPARE(m_pBasePlayback->getPlayback()->duration(), 8000);
    }
};

MUREL_TEST(TestPlaybackLengths)
#include "tst_playbacklengths.moc"
