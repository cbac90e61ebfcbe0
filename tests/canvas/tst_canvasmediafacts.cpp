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
// (a video's picture size and length) are in no undo step, but the project
// file keeps them: the project is marked modified until it is saved.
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

    void factsMeasuredOnOpeningAreAChangeToSave()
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

        // The page measures the clip and reports it.
        MU_TRY_VERIFY(pFilm->isInfoLoaded() && pFilm->getDuration() > 0);
        QVERIFY(PageInput::syncChannel(pEditor->getCanvas()->page()));
        QCOMPARE(pFilm->getComputedW(), 64.0);
        QCOMPARE(pFilm->getComputedH(), 48.0);
        QVERIFY(pDocument->getUndoStack()->isClean());
        QVERIFY(pDocument->isModified());
        MU_TRY_VERIFY(m_pHost->window()->isWindowModified());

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
