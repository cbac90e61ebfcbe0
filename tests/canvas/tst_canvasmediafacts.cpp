#include "pageinput.h"
#include "buildpageshost.h"
#include "scenefixture.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"
#include "core/mainwindow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUndoStack>
#include <QtTest>

using namespace SceneFixture;

namespace {

// The project object of the element named strName, at any depth of the
// saved project.
QJsonObject savedElementNamed(const QJsonValue &jvValue, const QString &strName)
{
    if (jvValue.isObject()) {
        const QJsonObject jo = jvValue.toObject();
        if (jo.value("name").toString() == strName && jo.contains("mediaInfoLoaded"))
            return jo;
        for (const QJsonValue &jvChild : jo) {
            const QJsonObject joFound = savedElementNamed(jvChild, strName);
            if (!joFound.isEmpty())
                return joFound;
        }
    } else if (jvValue.isArray()) {
        for (const QJsonValue &jvChild : jvValue.toArray()) {
            const QJsonObject joFound = savedElementNamed(jvChild, strName);
            if (!joFound.isEmpty())
                return joFound;
        }
    }
    return QJsonObject();
}

QJsonObject savedFilmOf(const QString &strFile)
{
    QFile file(strFile);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return savedElementNamed(QJsonDocument::fromJson(file.readAll()).object(), QStringLiteral("Film"));
}

} // namespace

// The facts the canvas page measures on a project's media when it opens it
// (a video's picture size and length) are no change of the author's.
class TestCanvasMediaFacts : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BuildPagesHost> m_pHost;
    Media m_media;

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/mucanvas.js"));
        m_pHost.reset(new BuildPagesHost);
        QVERIFY(m_pHost->start());
        m_media.baVideo = recordedWebm(&m_media.dVideoMs);
        if (m_media.baVideo.isEmpty())
            QSKIP("this browser engine records no video");
    }
    void cleanupTestCase()
    {
        m_pHost.reset();
    }

    void factsMeasuredOnOpeningLeaveTheProjectUnmodifiedAndAreSavedLater()
    {
        // Saved before any page measured its video: 128 x 96, no length.
        const QString strFile = makeSceneProject(m_pHost->path("projects"), "Facts", m_media);
        QVERIFY(!strFile.isEmpty());
        QCOMPARE(savedFilmOf(strFile).value("mediaInfoLoaded").toBool(true), false);
        QVERIFY(m_pHost->window()->openDocument(strFile));
        auto *pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        QVERIFY(pDocument);
        MUEditor *pEditor = editorOfDocument(pDocument);
        QVERIFY(pEditor);
        MUScene *pScene = pEditor->getCanvas()->getCurrentScene();
        auto *pFilm = static_cast<MUMedia *>(byName(pScene, "Film"));
        QVERIFY(pFilm);
        QSignalSpy modified(pDocument, &IDocument::modifyChanged);

        // The page measures the clip and reports it.
        MU_TRY_VERIFY(pFilm->isInfoLoaded() && pFilm->getDuration() > 0);
        QVERIFY(PageInput::syncChannel(pEditor->getCanvas()->page()));
        QCOMPARE(pFilm->getComputedW(), 64.0);
        QCOMPARE(pFilm->getComputedH(), 48.0);
        QVERIFY(pDocument->getUndoStack()->isClean());
        QVERIFY(!pDocument->isModified());
        QCOMPARE(modified.count(), 0);
        QVERIFY(!m_pHost->window()->isWindowModified());

        // The author changes something else and saves: the facts go along.
        auto *pCommand = new MUCommand(pDocument, "Change Element Name", nullptr, nullptr);
        auto *pRename = new MUElementCommandAction(MUElementCommandAction::ChangeName, pDocument, 1, false);
        pRename->m_lsParams << new MUCmdParam(byName(pScene, "Box"), false) << new MUCmdParam(QString("Crate"));
        pCommand->addAction(pRename);
        pDocument->submitCommand(pCommand, false);
        MU_TRY_VERIFY(byName(pScene, "Crate"));
        QVERIFY(pDocument->isModified());
        const int nDuration = pFilm->getDuration();
        QVERIFY(pDocument->save());
        QVERIFY(!pDocument->isModified());

        const QJsonObject joFilm = savedFilmOf(strFile);
        QVERIFY(!joFilm.isEmpty());
        QCOMPARE(joFilm.value("mediaInfoLoaded").toBool(), true);
        QCOMPARE(joFilm.value("duration").toInt(), nDuration);
        QVERIFY(qAbs(nDuration - m_media.dVideoMs) <= 1);
    }
};

MUREL_TEST(TestCanvasMediaFacts)
#include "tst_canvasmediafacts.moc"
