#include "scenefixture.h"

#include "panels/scenes/muscenethumbnailview.h"
#include "ui/imessagebox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {

using LayoutKey = QPair<int, int>;

// The object of the element of that name among the children, at any depth,
// of an export tree's element.
QJsonObject childNamed(const QJsonObject &joParent, const QString &strName)
{
    for (const QJsonValue &jvChild : joParent.value("elems").toArray()) {
        const QJsonObject joChild = jvChild.toObject();
        if (joChild.value("n").toString() == strName)
            return joChild;
        const QJsonObject joFound = childNamed(joChild, strName);
        if (!joFound.isEmpty())
            return joFound;
    }
    return {};
}

// Where a scene packet draws Logo ("r": left, top, …).
QPointF logoIn(const QByteArray &baPacket)
{
    const QJsonObject joScene = QJsonDocument::fromJson(baPacket).object().value("scene").toObject();
    const QJsonArray jaRect = childNamed(joScene, QStringLiteral("Logo")).value("r").toArray();
    return jaRect.size() < 2 ? QPointF(-1, -1) : QPointF(jaRect.at(0).toDouble(), jaRect.at(1).toDouble());
}

} // namespace

// What a freshly opened project shows is what its shown timeline gives at
// its time, whatever another timeline of the scene would give at its own.
class TestShownValuesAtOpen : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<CanvasPageFolder> m_pPage;
    std::unique_ptr<PluginHost> m_pHost;
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;

    // A 640 × 480 project with a breakpoint at 375 px, saved showing that
    // layout. Logo stands at 0,0; the main timeline (shown, at 0 s) leaves
    // it alone; the second timeline "spin", saved at 1 s, moves it to
    // 100,50 in every layout.
    QString makeProject(const QString &strName)
    {
        const QString strFile = QStringLiteral("%1/%2/%2.murel").arg(m_pHost->path("projects"), strName);
        QDir().mkpath(QFileInfo(strFile).path());
        MUDocument document;
        document.setFileName(strFile);
        if (!document.openTempDocument(640, 480, 1, false))
            return QString();
        MUScene *pScene = document.getSceneManager()->getScenes().first();
        auto *pLogo = SceneFixture::create<MUElement>(MU::ElementDiv);
        SceneFixture::place(pLogo, "Logo", 0, 0, 60, 40);
        SceneFixture::setSolid(pLogo, QColor(200, 40, 40));
        pScene->addElement(pLogo, -1, nullptr);

        MUBreakpointManager *pBreakpoints = document.getBreakpointManager();
        pBreakpoints->addHorizontal(375, 2);
        const QVector<LayoutKey> lsLayouts = pBreakpoints->getAllBreakpointIds(true);
        if (!pScene->prepareLayoutProperty(lsLayouts, true, LayoutKey(0, 0)))
            return QString();
        pLogo->setInherit(MU::PropLeft, false, LayoutKey(2, 0));
        pLogo->setInherit(MU::PropTop, false, LayoutKey(2, 0));

        MUTimelineManager *pTimelines = pScene->getTimelineManager();
        auto *pSpin = new MUTimeline(pScene);
        pSpin->setName(QStringLiteral("spin"));
        pTimelines->addTimeline(pSpin, -1);
        for (const LayoutKey &layout : lsLayouts) {
            auto *pAnimation = new MUAnimation(pLogo);
            pSpin->addAnimation(pAnimation, layout);
            for (const auto &prop : {qMakePair(MU::PropLeft, 100.0), qMakePair(MU::PropTop, 50.0)}) {
                MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(prop.first, pLogo, layout);
                pKeyframe->addKeyValue(new MUKeyValue(0, 0.0), QEasingCurve::Linear, true);
                pKeyframe->addKeyValue(new MUKeyValue(1000, prop.second), QEasingCurve::Linear, true);
                pSpin->addPropAnimation(pLogo, pKeyframe, layout);
            }
        }
        pSpin->setCurrentTime(1000);
        pTimelines->setCurrentTimeline(pTimelines->getMainTimeline());
        document.setResponsiveMode(true);
        document.setCurrentLayoutId(LayoutKey(2, 0));
        return document.save() ? strFile : QString();
    }

private slots:
    void init()
    {
        m_pPage.reset(new CanvasPageFolder("<html><body>canvas</body></html>"));
        m_pBoxes.reset(new MUMessageBoxResponder);
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->start());
    }
    void cleanup()
    {
        m_pHost.reset();
        m_pBoxes.reset();
        m_pPage.reset();
    }

    void openedProjectShowsTheMainTimelineAtZero()
    {
        const QString strFile = makeProject(QStringLiteral("Spin"));
        QVERIFY(!strFile.isEmpty());
        QVERIFY(m_pHost->window()->openDocument(strFile));
        auto *pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        QVERIFY(pDocument);
        MUEditor *pEditor = editorOfDocument(pDocument);
        QVERIFY(pEditor && pEditor->getCanvas());
        MUScene *pScene = pEditor->getCanvas()->getCurrentScene();
        QVERIFY(pScene);
        // Opened as saved: the layout at 375 px, the main timeline at 0 s,
        // "spin" kept at 1 s.
        QCOMPARE(pScene->getCurrentLayoutID(), LayoutKey(2, 0));
        MUTimelineManager *pTimelines = pScene->getTimelineManager();
        QCOMPARE(pTimelines->getCurrentTimeline(), pTimelines->getMainTimeline());
        QCOMPARE(pTimelines->getTimelines().size(), 2);
        QCOMPARE(pTimelines->getTimelines().last()->getCurrentTime(), 1000);

        QCOMPARE(logoIn(pEditor->getCanvas()->buildScenePacket()), QPointF(0, 0));
        MUSceneThumbnailView thumbnails(nullptr, nullptr);
        thumbnails.showDocument(pDocument);
        const QJsonObject joRequest = thumbnails.buildRequest(pScene, 1);
        QCOMPARE(logoIn(QJsonDocument(joRequest).toJson(QJsonDocument::Compact)), QPointF(0, 0));

        // Showing the base layout and back keeps to what the main timeline gives.
        pDocument->setCurrentLayoutId(LayoutKey(0, 0));
        QCOMPARE(logoIn(pEditor->getCanvas()->buildScenePacket()), QPointF(0, 0));
        pDocument->setCurrentLayoutId(LayoutKey(2, 0));
        QCOMPARE(logoIn(pEditor->getCanvas()->buildScenePacket()), QPointF(0, 0));

        // Shown, "spin" draws its own values at its time.
        pTimelines->setCurrentTimeline(pTimelines->getTimelines().last());
        QCOMPARE(logoIn(pEditor->getCanvas()->buildScenePacket()), QPointF(100, 50));
    }
};

MUREL_TEST(TestShownValuesAtOpen)
#include "tst_shownvaluesatopen.moc"
