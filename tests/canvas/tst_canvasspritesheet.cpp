#include "buildpageshost.h"
#include "pageinput.h"
#include "../dialogs/spritefixture.h"
#include "scenefixture.h"
#include "waits.h"
#include "webpagejs.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "dialogs/muspritesheetgenerator.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QUndoStack>
#include <QtTest>

namespace {

// A saved 640 × 480 project whose image "Sprite" (at 100, 100, 64 × 64)
// shows a 64 × 64 sheet of four 32 px cells.
QString makeSpriteCanvasProject(const QString &strFolder, const QString &strName)
{
    const QString strFile = QStringLiteral("%1/%2/%2.murel").arg(strFolder, strName);
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(640, 480, 1, false))
        return QString();
    auto *pResource = new MUResource;
    pResource->setType(MUResource::ResourceImage);
    pResource->setName(QStringLiteral("walk.png"));
    pResource->setFileName(QStringLiteral("walk.png"));
    if (!MurelTest::writeFile(document.getResourceFolderPath() + QStringLiteral("/walk.png"),
                              MurelTest::spriteSheetPng(QSize(64, 64), QSize(32, 32))))
        return QString();
    document.getResourceManager()->addResource(pResource);
    auto *pImage = static_cast<MUImage *>(MUElementFactory::createElement(MU::ElementImage));
    pImage->setName(QStringLiteral("Sprite"));
    pImage->setPositionX(100);
    pImage->setPositionY(100);
    pImage->setSizeW(64);
    pImage->setSizeH(64);
    pImage->setImageResource(pResource);
    MUScene *pScene = document.getSceneManager()->getScenes().first();
    pScene->addElement(pImage, -1, nullptr);
    // A box that slides for two seconds gives the timeline its length.
    auto *pBox = static_cast<MUElement *>(MUElementFactory::createElement(MU::ElementDiv));
    pBox->setName(QStringLiteral("Slide"));
    pBox->setPositionX(300);
    pBox->setPositionY(300);
    pBox->setSizeW(40);
    pBox->setSizeH(40);
    pScene->addElement(pBox, -1, nullptr);
    auto *pAnimation = new MUAnimation(pBox);
    auto *pKeyframe = new MUKeyframe(MU::PropLeft, pBox, QPair<int, int>(0, 0));
    pKeyframe->addKeyValue(new MUKeyValue(0, 300.0), QEasingCurve::Linear, true);
    pKeyframe->addKeyValue(new MUKeyValue(2000, 500.0), QEasingCurve::Linear, true);
    pAnimation->addKeyframe(pKeyframe);
    pScene->getTimelineManager()->getCurrentTimeline()->addAnimation(pAnimation, QPair<int, int>(0, 0));
    return document.save() ? strFile : QString();
}

} // namespace

// The sprite-sheet tool in the running editor: after OK, undo and redo the
// canvas shows the sprite at the playhead's time, as the model has it.
class TestSpriteSheetOnCanvas : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BuildPagesHost> m_pHost;
    MUEditor *m_pEditor = nullptr;

    MUCanvas *canvas() const { return m_pEditor->getCanvas(); }
    QWebEnginePage *page() const { return canvas()->page(); }
    MUScene *scene() const { return canvas()->getCurrentScene(); }
    MUDocument *document() const { return qobject_cast<MUDocument *>(m_pEditor->getDocument()); }
    MUTimeline *timeline() const { return scene()->getTimelineManager()->getCurrentTimeline(); }

    // Moves the playhead as the timeline's ruler does: the model, then the
    // time notice that reaches the page and the panels.
    bool seek(int nTime)
    {
        timeline()->setCurrentTime(nTime);
        MUCommand command(document(), QString(), nullptr, nullptr);
        command.setNeedPauseTimeline(false);
        auto *pAction = new MUCommandAction(MUCommandAction::CurrentTime, document(), 2, true);
        pAction->m_lsParams << new MUCmdParam(nTime) << new MUCmdParam(true);
        command.addAction(pAction);
        command.redo();
        return waitJs(page(), QStringLiteral("MurelCanvas.view.time === %1").arg(nTime));
    }

    // Where the page draws the sheet in the element, as "x y" in px, once
    // the page has every change the host sent it and has drawn it.
    QString pageSheetOffset(MUImage *pImage)
    {
        if (!PageInput::syncChannel(page()) || !PageInput::waitFrame(page()))
            return QStringLiteral("no answer");
        return evalJs(page(), QStringLiteral("(() => { const i = document.querySelector('#stage [data-id=\"%1\"]:not([data-kind=\"8\"]) [data-part=\"img\"]');"
                                             " return i ? `${parseFloat(i.style.left)} ${parseFloat(i.style.top)}` : 'none'; })()")
                                  .arg(pImage->getId()))
            .toString();
    }

private slots:
    void initTestCase()
    {
        m_pHost.reset(new BuildPagesHost);
        QVERIFY(m_pHost->start());
    }
    void cleanupTestCase() { m_pHost.reset(); }

    // With the playhead at 1.5 s, OK in the tool: the playhead, the model
    // and the canvas go to the first frame together. Undo and redo then
    // show the element as it is at the playhead's time.
    void viewsShowTheSpriteAtThePlayheadsTime()
    {
        m_pEditor = m_pHost->openAtZoomOne(makeSpriteCanvasProject(m_pHost->path("projects"), "Sprite"),
                                           "!!(window.MurelCanvas && MurelCanvas.bridge && document.querySelector('#stage .murel-element'))");
        QVERIFY(m_pEditor);
        auto *pImage = qobject_cast<MUImage *>(byName(scene(), QStringLiteral("Sprite")));
        QVERIFY(pImage);
        QVERIFY(seek(1500));
        QVERIFY(PageInput::click(canvas(), PageInput::stagePoint(page(), 130, 130)));
        MU_TRY_VERIFY(pImage->isSelected());
        QCOMPARE(pageSheetOffset(pImage), QStringLiteral("0 0"));

        // The image page's button in the Properties dock opens the tool.
        auto *pButton = m_pHost->window()->findChild<QPushButton *>(QStringLiteral("m_pCreateSpriteSheetsBtn"));
        QVERIFY(pButton);
        MU_TRY_VERIFY(pButton->isEnabled());
        pButton->click();
        auto *pDialog = m_pHost->window()->findChild<MUSpriteSheetGenerator *>();
        QVERIFY(pDialog);
        MU_TRY_VERIFY(pDialog->isVisible());
        pDialog->findChild<QSpinBox *>(QStringLiteral("m_pRowSpinBox"))->setValue(2);
        pDialog->findChild<QSpinBox *>(QStringLiteral("m_pColumnSpinBox"))->setValue(2);
        const int nStart = document()->getUndoStack()->count();
        pDialog->findChild<QDialogButtonBox *>(QStringLiteral("m_pButtonBox"))->button(QDialogButtonBox::Ok)->click();
        MU_TRY_COMPARE(document()->getUndoStack()->count(), nStart + 1);

        // Cells of 32 px, row by row, at 0, 41, 83 and 125 ms: at 100 ms the
        // third one (0, 32) shows; without the sprite the sheet sits at 0 0.
        struct Step {
            const char *pszWhat;
            int nTime;
            const char *pszOffset;
        };
        const Step steps[] = {{"after OK", 0, "0 0"}, {"sought to 100 ms", 100, "0 -32"}, {"undone", 100, "0 0"},
                              {"redone", 100, "0 -32"}};
        for (const Step &step : steps) {
            const QString strWhat = QLatin1String(step.pszWhat);
            if (strWhat.startsWith(QLatin1String("sought")))
                QVERIFY(seek(step.nTime));
            else if (strWhat == QLatin1String("undone"))
                document()->getUndoStack()->undo();
            else if (strWhat == QLatin1String("redone"))
                document()->getUndoStack()->redo();
            QCOMPARE(timeline()->getCurrentTime(), step.nTime);
            const QString strOffset = QString::fromLatin1(step.pszOffset);
            const QString strModel = QStringLiteral("%1 %2").arg(pImage->getBgImageX()).arg(pImage->getBgImageY());
            QVERIFY2(strModel == strOffset, qPrintable(strWhat + QStringLiteral(": model ") + strModel));
            const QString strPage = pageSheetOffset(pImage);
            QVERIFY2(strPage == strOffset, qPrintable(strWhat + QStringLiteral(": canvas ") + strPage));
            QVERIFY2(waitJs(page(), QStringLiteral("MurelCanvas.view.time === %1").arg(step.nTime)), qPrintable(strWhat));
        }
    }
};

MUREL_TEST(TestSpriteSheetOnCanvas)
#include "tst_canvasspritesheet.moc"
