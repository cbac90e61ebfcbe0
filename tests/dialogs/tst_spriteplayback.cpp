/*
 * Takes a four-tile sheet from the generator dialog to a running page. The dialog cuts the sheet
 * and adds an animation, the project is exported, and a node script opens the page in the browser
 * and reports the picture's offsets at given times as JSON. Each stage needs the one before it, so
 * the animation is checked before the export and the page file before the browser run.
 */
#include "../export/pageset/exportfixture.h"
#include "spritefixture.h"
#include "waits.h"

#include "dialogs/muspritesheetgenerator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

// A sprite made in the tool, exported and played in headless chromium: the
// picture steps through the sheet at the key times the model holds.
class TestSpritePlayback : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function, also after a failed or skipped one, so a server
    // instance does not outlive its test.
    void cleanup() { MUHttpServer::destroyInstance(); }

    void theExportedSpriteStepsThroughTheSheet()
    {
        const QString strNode = QStandardPaths::findExecutable("node");
        const QString strPlayer = qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/player/muplayer.js";
        if (strNode.isEmpty() || QStandardPaths::findExecutable("chromium").isEmpty() || !QFile::exists(strPlayer))
            QSKIP("node, chromium or the player bundle is missing");

        MUMessageBoxResponder boxes;
        ExportFixture fx(QStringLiteral("project/sprite.murel"));
        QVERIFY(fx.m_bOpen);
        MUResource *pSheet = fx.addFile(MUResource::ResourceImage, "walk.png", "walk.png",
                                        MurelTest::spriteSheetPng(QSize(400, 100), QSize(100, 100)));
        auto *pImage = static_cast<MUImage *>(MUElementFactory::createElement(MU::ElementImage));
        pImage->setName(QStringLiteral("Sprite"));
        pImage->setPositionX(20);
        pImage->setPositionY(20);
        pImage->setSizeW(400);
        pImage->setSizeH(100);
        pImage->setImageResource(pSheet);
        fx.doc()->getSceneManager()->getScenes().first()->addElement(pImage, -1, nullptr);

        MUSpriteSheetGenerator dialog(nullptr);
        dialog.setDocument(fx.doc());
        dialog.setImage(pImage);
        dialog.show();
        dialog.m_pColumnSpinBox->setValue(4);
        QPushButton *pOk = dialog.m_pButtonBox->button(QDialogButtonBox::Ok);
        // The dialog ignores OK while a number box has the focus, and click() does not move the
        // focus, so it is set on the button first.
        pOk->setFocus();
        pOk->click();
        MUScene *pScene = fx.doc()->getSceneManager()->getScenes().first();
        QVERIFY(pScene->getTimelineManager()->getCurrentTimeline()->getAnimation(pImage, qMakePair(0, 0)));

        DialogAnswers dialogs;
        dialogs.m_strFolderAnswer = fx.path("out");
        QVERIFY(QDir().mkpath(dialogs.m_strFolderAnswer));
        boxes.answerNext(MUPrompt::Cancel);
        QVERIFY(fx.pageSet()->exportToHtml());
        const QString strPage = fx.path("out/sprite.html");
        QVERIFY(QFile::exists(strPage));

        const QString strScript = qEnvironmentVariable("MUREL_SOURCE_DIR") + "/tests/dialogs/spriteplay.mjs";
        QProcess node;
        // At 24 frames per second a tile lasts about 41.7 ms and changes come near 42, 83 and 125
        // ms, so these four times fall in tiles one to four.
        node.start(strNode, {strScript, QUrl::fromLocalFile(strPage).toString(), "0", "50", "90", "130"});
        MU_TRY_VERIFY(node.state() == QProcess::NotRunning);
        const QByteArray baOut = node.readAllStandardOutput();
        QVERIFY2(node.exitStatus() == QProcess::NormalExit && node.exitCode() == 0,
                 (baOut + node.readAllStandardError()).constData());
        // The result is the last line of the output; trimming first keeps a final newline from
        // making that last piece empty.
        const QJsonObject joResult = QJsonDocument::fromJson(baOut.trimmed().split('\n').last()).object();
        QVERIFY2(joResult.value("errors").toArray().isEmpty(), baOut.constData());
        QStringList lsLeft;
        QStringList lsTop;
        for (const QJsonValue &jv : joResult.value("samples").toArray()) {
            lsLeft << jv.toObject().value("left").toString();
            lsTop << jv.toObject().value("top").toString();
        }
        // Tile n, counted from 0, is shown by moving the sheet left by n times 100 px; with a
        // single row the top stays at 0.
        QCOMPARE(lsLeft, (QStringList{"0px", "-100px", "-200px", "-300px"}));
        QCOMPARE(lsTop, (QStringList{"0px", "0px", "0px", "0px"}));
    }
};

MUREL_TEST(TestSpritePlayback)
#include "tst_spriteplayback.moc"
