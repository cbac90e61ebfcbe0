#include "pageinput.h"
#include "buildpageshost.h"
#include "scenefixture.h"

#include "commands/mugroupoperations.h"
#include "commands/muconverttosymbol.h"

#include <QUndoStack>
#include <QtTest>

using namespace SceneFixture;

namespace {

// A saved 640 × 480 project: the box "Under" in the middle and, above it,
// "CornerA" and "CornerB" in opposite corners, which a test groups and
// converts to a symbol: the instance's box then covers "Under".
QString makeInstanceHitsProject(const QString &strFolder, const QString &strName)
{
    const QString strFile = QStringLiteral("%1/%2/%2.murel").arg(strFolder, strName);
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(640, 480, 1, false))
        return QString();
    MUScene *pScene = document.getSceneManager()->getScenes().first();
    const struct {
        const char *pszName;
        QRectF rect;
        QColor color;
    } kBoxes[] = {
        {"Under", QRectF(260, 200, 100, 60), QColor(40, 160, 90)},
        {"CornerA", QRectF(20, 20, 80, 60), QColor(74, 134, 232)},
        {"CornerB", QRectF(520, 380, 80, 60), QColor(230, 120, 40)},
    };
    for (const auto &row : kBoxes) {
        auto *pBox = create<MUElement>(MU::ElementDiv);
        place(pBox, row.pszName, row.rect.x(), row.rect.y(), row.rect.width(), row.rect.height());
        setSolid(pBox, row.color);
        pScene->addElement(pBox, -1, nullptr);
    }
    return document.save() ? strFile : QString();
}

MUElement *instanceHitsElementNamed(MUScene *pScene, const QString &strName)
{
    QList<MUElement *> lsAll;
    MUElement::getAllChildren(pScene, lsAll);
    for (MUElement *pElement : lsAll)
        if (pElement->getName() == strName)
            return pElement;
    return nullptr;
}

} // namespace

// On the real canvas page a symbol instance is selected by a click on what
// it draws; a click on the rest of its box selects what lies below it.
class TestCanvasInstanceHits : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BuildPagesHost> m_pHost;
    MUEditor *m_pEditor = nullptr;

    MUCanvas *canvas() const { return m_pEditor->getCanvas(); }
    QWebEnginePage *page() const { return canvas()->page(); }
    MUScene *scene() const { return canvas()->getCurrentScene(); }
    MUDocument *document() const { return qobject_cast<MUDocument *>(m_pEditor->getDocument()); }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/mucanvas.js"));
        m_pHost.reset(new BuildPagesHost);
        QVERIFY(m_pHost->start());
    }
    void cleanupTestCase()
    {
        m_pHost.reset();
    }

    void clickSelectsWhatTheInstanceDrawsOrWhatLiesBelow()
    {
        m_pEditor = m_pHost->openAtZoomOne(makeInstanceHitsProject(m_pHost->path("projects"), "InstanceHits"),
                                           "!!(window.MurelCanvas && MurelCanvas.bridge && document.querySelector('#stage .murel-element[data-name=\"Under\"]'))");
        QVERIFY(m_pEditor);
        MUElement *pUnder = instanceHitsElementNamed(scene(), "Under");
        QVERIFY(pUnder);
        instanceHitsElementNamed(scene(), "CornerA")->setSelected(true);
        instanceHitsElementNamed(scene(), "CornerB")->setSelected(true);
        const int nStart = document()->getUndoStack()->count();
        MUGroupOperations::group(document(), nullptr);
        QVERIFY(MUConvertToSymbol::convert(document(), "corners", false, nullptr));
        MU_TRY_COMPARE(document()->getUndoStack()->count(), nStart + 2);
        MUElement *pInstance = scene()->getChildren().last();
        QCOMPARE(pInstance->getType(), int(MU::ElementSymbol));
        QVERIFY(waitJs(page(), "!!document.querySelector('#stage [data-kind=\"7\"] .murel-element[data-name=\"CornerA\"]')"));
        QVERIFY(PageInput::syncChannel(page()));
        QVERIFY(PageInput::waitFrame(page()));

        // Scene points, in order: each click starts from what the one
        // before selected.
        const struct {
            const char *pszWhere;
            QPointF pt;
            MUElement *pSelected;
        } kClicks[] = {
            {"the box under the instance's empty part", QPointF(310, 230), pUnder},
            {"a box the symbol draws", QPointF(60, 50), pInstance},
            {"the instance's empty part with nothing below", QPointF(560, 100), nullptr},
            {"the box under it again", QPointF(280, 250), pUnder},
        };
        for (const auto &row : kClicks) {
            QVERIFY2(PageInput::click(canvas(), PageInput::stagePoint(page(), row.pt.x(), row.pt.y())), row.pszWhere);
            // Every selection packet of the click has reached the document.
            QVERIFY2(PageInput::syncChannel(page()), row.pszWhere);
            QVERIFY2(pInstance->isSelected() == (row.pSelected == pInstance), row.pszWhere);
            QVERIFY2(pUnder->isSelected() == (row.pSelected == pUnder), row.pszWhere);
        }
        // The box selected through the instance, for a person to look at.
        const QString strFolder = qEnvironmentVariable("MUREL_ARTIFACTS_DIR");
        if (!strFolder.isEmpty()) {
            QVERIFY(PageInput::waitFrame(page()));
            QDir().mkpath(strFolder);
            QVERIFY(canvas()->grab().save(strFolder + QStringLiteral("/canvas-box-selected-under-instance.png")));
        }
    }
};

MUREL_TEST(TestCanvasInstanceHits)
#include "tst_canvasinstancehits.moc"
