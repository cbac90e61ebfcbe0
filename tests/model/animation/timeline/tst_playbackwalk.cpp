/*
 * Replays short series of playback actions and checks when playback ends and at which media
 * position the last action left it. The table feeds MUPlaybackWalk directly, one step for each
 * action, with state carried from step to step. The last test sends one of these series through
 * MUPlaybackAnimation and expects the same numbers in the model.
 */
#include "testregistry.h"

#include "model/animation/muplayback.h"
#include "model/animation/muplaybackwalk.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/elements/mumedia.h"
#include "model/elements/muelementfactory.h"

#include <QtTest>

#include <memory>

namespace {

// "code@time:speed" or "code@time:speed/given", e.g. "1@0:200".
struct Action {
    // Speed is in percent, negative for backward; nGiven is -1 when the text names no position.
    int nCode, nTime, nSpeed, nGiven;
};

// "3@1000:100/7000" becomes {3, 1000, 100, 7000}. Each action needs both '@' and ':', because
// at(1) requires a second part.
QList<Action> parse(const QString &str)
{
    QList<Action> ls;
    for (const QString &strAction : str.split(' ', Qt::SkipEmptyParts)) {
        const QStringList lsAt = strAction.split('@');
        const QStringList lsTime = lsAt.at(1).split(':');
        const QStringList lsSpeed = lsTime.at(1).split('/');
        ls << Action{lsAt.at(0).toInt(), lsTime.at(0).toInt(), lsSpeed.at(0).toInt(),
                     lsSpeed.size() > 1 ? lsSpeed.at(1).toInt() : -1};
    }
    return ls;
}

} // namespace

class TestPlaybackWalk : public QObject
{
    Q_OBJECT

private slots:
    void walkEnds_data()
    {
        QTest::addColumn<QString>("strActions");
        QTest::addColumn<int>("nEnd");
        // In the first row the pause at 2000 keeps position 2000; playing on at 3000 leaves 3000
        // of 5000, so the end is 6000.
        QTest::addColumn<int>("nPosition");
        // Codes: 1 Start, 2 Play, 3 Play From, 4 Pause, 5 Pause At; length 5000.
        QTest::newRow("start, pause, play") << "1@0:100 4@2000:0 2@3000:100" << 6000 << 2000;
        QTest::newRow("start at 200 %") << "1@0:200" << 2500 << 0;
        // 1000 at 200 % covers 2000 of the media, which leaves 3000 from time 2000 on: end 5000.
        QTest::newRow("pause scales by the previous speed") << "1@0:200 4@1000:0 2@2000:100" << 5000 << 2000;
        // The play ended at 5000, so the pause at 6000 finds the position back at 0.
        QTest::newRow("pause after the play ran out") << "1@0:100 4@6000:0" << 6000 << 0;
        QTest::newRow("play from past the end") << "3@1000:100/7000" << 1000 << 0;
        QTest::newRow("speed 0 ends at once") << "1@500:0" << 500 << 0;
        // Backward play starts from the far end, hence position 5000.
        QTest::newRow("backward start") << "1@0:-100" << 5000 << 5000;
        QTest::newRow("pause at") << "5@1000:0/1200" << 1000 << 1200;
    }
    void walkEnds()
    {
        QFETCH(QString, strActions);
        QFETCH(int, nEnd);
        QFETCH(int, nPosition);
        // One walk takes the whole row, since a step needs the time, speed and position left by
        // the one before.
        MUPlaybackWalk walk;
        for (const Action &a : parse(strActions))
            QVERIFY(walk.step(a.nCode, a.nTime, a.nSpeed, a.nGiven, 5000));
        QCOMPARE(walk.nEnd, nEnd);
        QCOMPARE(walk.nPosition, nPosition);
    }

    void otherActionLeavesState()
    {
        MUPlaybackWalk walk;
        QVERIFY(walk.step(1, 0, 100, -1, 5000));
        // Code 0 is no playback action. Had its time or speed been stored, the next pause would
        // scale from the wrong values.
        QVERIFY(!walk.step(0, 1000, 300, -1, 5000));
        QCOMPARE(walk.nEnd, 5000);
        QCOMPARE(walk.nPrevTime, 0);
        QCOMPARE(walk.nPrevSpeed, 100);
    }

    // The model's stored durations come from the same walk.
    void modelDurationsFollowWalk()
    {
        std::unique_ptr<MUElement> pVideo(MUElementFactory::createElement(MU::ElementVideo));
        static_cast<MUMedia *>(pVideo.get())->setDuration(5000);
        MUPlaybackAnimation animation(pVideo.get());
        // The same series as the row "pause scales by the previous speed": 3000 is left for the
        // last action and the whole ends at 5000.
        const QList<QPair<int, int>> lsActions = {{40, 0}, {43, 1000}, {41, 2000}};
        const QList<int> lsSpeeds = {200, 0, 100};
        for (int i = 0; i < lsActions.size(); ++i) {
            auto *pAction = new MUEventListener;
            pAction->setActionType(static_cast<MUEventListener::ActionType>(lsActions.at(i).first));
            pAction->setEventData(QJsonObject{{"action_time", lsActions.at(i).second}});
            pAction->setActionData(QJsonObject{{"speed", lsSpeeds.at(i)}});
            animation.addEventListener(pAction);
        }
        animation.updatePlayback();
        const QList<MUEventListener *> ls = animation.getPlayback()->getEventListenerList()->getEventListeners();
        QCOMPARE(ls.size(), 3);
        QCOMPARE(ls.at(2)->getActionData().value("duration").toInt(), 3000);
        QCOMPARE(animation.getPlayback()->duration(), 5000);
    }
};

MUREL_TEST(TestPlaybackWalk)
#include "tst_playbackwalk.moc"
