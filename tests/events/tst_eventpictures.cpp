/*
 * Fills an element with sample actions, shows the event action dialog for it and saves a grab of
 * the window as a PNG file. No pixels are compared: the test fails if the project does not open,
 * the window is not exposed or the file cannot be written.
 */
#include "testregistry.h"
#include "waits.h"

#include "eventsfixture.h"

#include <QDir>
#include <QtTest>

// A picture of the dialog for a person to look at: with MUREL_SHOT_DIR set,
// an element with three Mouse Click actions, the second row selected.
class TestEventPictures : public QObject
{
    Q_OBJECT
private slots:
    void elementWithThreeActions()
    {
        const QByteArray shotDir = qgetenv("MUREL_SHOT_DIR");
        if (shotDir.isEmpty())
            QSKIP("MUREL_SHOT_DIR is not set");
        EventsHost fixture;
        QVERIFY(fixture.open());
        MUElement *pBox = fixture.element("Box");
        pBox->addEventListener(
            EventsHost::listener(100, 3, {{"timeline_id", -1}, {"time", "intro"}, {"speed", 100}}), -1);
        pBox->addEventListener(EventsHost::listener(100, 102, {{"element_id", 203}, {"text", "Hello"}}), -1);
        pBox->addEventListener(EventsHost::listener(100, 100,
                                                    {{"scene_id", fixture.pScene2->getId()},
                                                     {"trans_type", 2},
                                                     {"trans_duration", 500},
                                                     {"trans_easing", 2},
                                                     {"trans_direction", 1}}),
                               -1);
        // Type 107 is not Mouse Click, so this action stays out of the table and only marks a
        // second event type as used.
        pBox->addEventListener(EventsHost::listener(107, 70, {{"element_id", 202}}), -1);
        MUEventActionDialog *pDialog = fixture.dialog();
        pDialog->showEventActions(pBox, MUEventActionDialog::EventActionDlgElement);
        pDialog->resize(800, 420);
        // Rows count from 0, so this is the action of type 102.
        pDialog->selectEventListenerRow(1, true);
        // The grab has to wait until the window system has shown the window.
        QVERIFY(QTest::qWaitForWindowExposed(pDialog, kHangGuardMs));
        QDir dir(QString::fromLocal8Bit(shotDir));
        QVERIFY(pDialog->grab().save(dir.filePath("eventactions.png")));
        pDialog->close();
    }
};

MUREL_TEST(TestEventPictures)
#include "tst_eventpictures.moc"
