#include "layoutpagefixture.h"
#include "openfileanswer.h"
#include "layoutkeys.h"

#include "filefixtures.h"
#include "heldact.h"

#include "core/hostseams.h"
#include "inspector/mumediaelementpage.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/elements/mumedia.h"
#include "model/resources/muresourcemanager.h"
#include "ui/mucopyprogressdialog.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muslider.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

} // namespace

class TestMediaPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<PageInspector> m_pInspector;
    std::unique_ptr<QTemporaryDir> m_pDir;
    MUMedia *m_pAudio = nullptr;
    MUMedia *m_pAudio2 = nullptr;
    MUMedia *m_pVideo = nullptr;

    MUMediaElementPage *page() const { return m_pInspector->page<MUMediaElementPage>(); }
    void show(const QList<MUMedia *> &lsMedia)
    {
        for (MUMedia *pMedia : {m_pAudio, m_pAudio2, m_pVideo})
            pMedia->setSelected(lsMedia.contains(pMedia));
        m_pDoc->pBox->setSelected(false);
        m_pInspector->inspector.reloadInspector();
        page()->updateCurrentValue();
    }

private slots:
    void init()
    {
        m_pSettings.reset(new SettingsFixture);
        m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/mediapage-XXXXXX")));
        m_pDoc.reset(new DocumentFixture);
        m_pDoc->document.setFileName(m_pDir->filePath(QStringLiteral("project/media.murel")));
        m_pAudio = static_cast<MUMedia *>(m_pDoc->add(MU::ElementAudio, QStringLiteral("Audio")));
        m_pAudio2 = static_cast<MUMedia *>(m_pDoc->add(MU::ElementAudio, QStringLiteral("Audio2")));
        m_pVideo = static_cast<MUMedia *>(m_pDoc->add(MU::ElementVideo, QStringLiteral("Video")));
        m_pDoc->pScene->prepareLayoutProperty({{0, 0}, {1, 0}, {2, 0}}, true, {0, 0});
        m_pInspector.reset(new PageInspector(8));
        m_pDoc->activate();
        QVERIFY(page());
    }
    void cleanup()
    {
        m_pInspector.reset();
        m_pDoc.reset();
        m_pDir.reset();
        m_pSettings.reset();
    }

    void durationText_data()
    {
        QTest::addColumn<int>("nMs");
        QTest::addColumn<QString>("strText");
        QTest::newRow("mixed") << 3723456 << "01:02:03.456";
        QTest::newRow("zero") << 0 << "00:00:00.000";
        QTest::newRow("under a minute") << 59999 << "00:00:59.999";
        QTest::newRow("an hour") << 3600000 << "01:00:00.000";
    }
    void durationText()
    {
        QFETCH(int, nMs);
        QFETCH(QString, strText);
        QCOMPARE(MUMediaElementPage::durationText(nMs), strText);
        m_pAudio->setDuration(nMs);
        show({m_pAudio});
        QCOMPARE(page()->ui.m_pDurationLabel->text(), strText);
    }

    void newMediaShowTheirDefaults_data()
    {
        QTest::addColumn<bool>("bVideo");
        QTest::newRow("audio") << false;
        QTest::newRow("video") << true;
    }
    void newMediaShowTheirDefaults()
    {
        QFETCH(bool, bVideo);
        show({bVideo ? m_pVideo : m_pAudio});
        QCOMPARE(page()->ui.m_pVolumeSpinBox->value(), 100);
        QCOMPARE(page()->ui.m_pVolumeSlider->value(), 100);
        QVERIFY(!page()->ui.m_pAutoplayCBox->isChecked());
        QVERIFY(!page()->ui.m_pLoopCBox->isChecked());
        QCOMPARE(page()->ui.m_pControlsCBox->isChecked(), !bVideo);
        QVERIFY(page()->ui.m_pPreloadCBox->isChecked());
        QCOMPARE(page()->getMediaKind(), bVideo ? int(MUResource::ResourceVideo) : int(MUResource::ResourceAudio));
        QVERIFY(page()->ui.m_pFromFileBtn->isEnabled());
    }

    void volumesShowAsWholePercent_data()
    {
        QTest::addColumn<double>("dFirst");
        QTest::addColumn<double>("dSecond");
        QTest::addColumn<int>("nSlider");
        QTest::addColumn<bool>("bEmpty");
        QTest::newRow("round to 50") << 0.501 << 0.499 << 50 << false;
        QTest::newRow("differ") << 0.5 << 0.6 << 0 << true;
    }
    void volumesShowAsWholePercent()
    {
        QFETCH(double, dFirst);
        QFETCH(double, dSecond);
        QFETCH(int, nSlider);
        QFETCH(bool, bEmpty);
        m_pAudio->setVolume(dFirst);
        m_pAudio2->setVolume(dSecond);
        show({m_pAudio, m_pAudio2});
        QCOMPARE(page()->ui.m_pVolumeSlider->value(), nSlider);
        QCOMPARE(page()->ui.m_pVolumeSpinBox->isUnSpecified(), bEmpty);
        if (!bEmpty)
            QCOMPARE(page()->ui.m_pVolumeSpinBox->value(), 50);
    }

    void aTypedVolumeSetsValuesAndKeysButMakesNoNewKeyframe()
    {
        show({m_pAudio, m_pAudio2});
        auto *pCommand = new MUCommand(&m_pDoc->document, QStringLiteral("Key"), nullptr, nullptr);
        pCommand->createActionsToRecordKeyframe(m_pDoc->pTimeline, m_pAudio, MU::PropVolume, kBase, 1.0, false);
        m_pDoc->document.submitCommand(pCommand, true);
        typeInto(page()->ui.m_pVolumeSpinBox, QStringLiteral("35"));
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Media Volume"));
        QCOMPARE(m_pAudio->getVolume(), 0.35);
        QCOMPARE(m_pAudio2->getVolume(), 0.35);
        MUKeyframe *pKeyframe = m_pDoc->pTimeline->getAnimation(m_pAudio, kBase)->getKeyframe(MU::PropVolume);
        QCOMPARE(pKeyframe->getKeyValues().first()->getValue().toDouble(), 0.35);
        MUAnimation *pOther = m_pDoc->pTimeline->getAnimation(m_pAudio2, kBase);
        QVERIFY(!pOther || !pOther->getKeyframe(MU::PropVolume));
    }

    void aSliderDragIsOneUndoStep()
    {
        show({m_pAudio});
        const int nBefore = m_pDoc->undo()->count();
        page()->ui.m_pVolumeSlider->setSliderDown(true);
        page()->ui.m_pVolumeSlider->setValue(20);
        page()->ui.m_pVolumeSlider->setValue(50);
        page()->ui.m_pVolumeSlider->setValue(80);
        page()->ui.m_pVolumeSlider->setSliderDown(false);
        QCOMPARE(m_pDoc->undo()->count(), nBefore + 1);
        QCOMPARE(m_pAudio->getVolume(), 0.8);
        page()->ui.m_pVolumeSlider->setSliderDown(true);
        page()->ui.m_pVolumeSlider->setValue(10);
        page()->ui.m_pVolumeSlider->setSliderDown(false);
        QCOMPARE(m_pDoc->undo()->count(), nBefore + 2);
    }

    void audioWithVideoHasNoSource()
    {
        show({m_pAudio, m_pVideo});
        QVERIFY(!page()->ui.m_pFromResourceBtn->isEnabled());
        QVERIFY(!page()->ui.m_pFromFileBtn->isEnabled());
        QCOMPARE(page()->getMediaKind(), -1);
        QVERIFY(page()->ui.m_pNameLineEdit->text().isEmpty());
    }

    void aMixedLoopBoxSetsLoopOnBoth()
    {
        m_pAudio->setLoop(true);
        show({m_pAudio, m_pAudio2});
        QVERIFY(!page()->ui.m_pLoopCBox->isChecked());
        page()->ui.m_pLoopCBox->click();
        QVERIFY(m_pAudio->isLoop() && m_pAudio2->isLoop());
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Media Loop"));
    }

    void aSmallFileBecomesTheVideo()
    {
        OpenFileAnswer answer;
        answer.strAnswer = m_pDir->filePath(QStringLiteral("clip.mp4"));
        MurelTest::writeFile(answer.strAnswer, QByteArray(2048, '\1'));
        show({m_pVideo});
        page()->ui.m_pFromFileBtn->click();
        QVERIFY(m_pVideo->getMediaResource());
        QCOMPARE(m_pVideo->getMediaResource()->getName(), QStringLiteral("clip"));
        QCOMPARE(int(m_pVideo->getMediaResource()->getType()), int(MUResource::ResourceVideo));
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Video"));
        QVERIFY(!page()->findChild<MUCopyProgressDialog *>());
    }

    void abortingALargeImportChangesNothing()
    {
        OpenFileAnswer answer;
        answer.strAnswer = m_pDir->filePath(QStringLiteral("large.mp4"));
        MurelTest::writeFile(answer.strAnswer, QByteArray(30 * 1024 * 1024, '\1'));
        show({m_pVideo});
        MUResourceManager *pManager = m_pDoc->document.getResourceManager();
        const int nBefore = pManager->getResourcesByType(MUResource::ResourceVideo, false).size();
        const int nUndo = m_pDoc->undo()->count();
        QString strLabel;
        QString strCancel;
        // Abort pressed while the copy is under way, held there.
        HeldAct hold([&] {
            auto *pDialog = page()->findChild<MUCopyProgressDialog *>();
            if (!pDialog)
                return false;
            strLabel = pDialog->labelText();
            for (QPushButton *pButton : pDialog->findChildren<QPushButton *>()) {
                strCancel = pButton->text();
                pButton->click();
            }
            return true;
        });
        page()->ui.m_pFromFileBtn->click();
        QVERIFY(hold.held());
        QCOMPARE(strLabel, QStringLiteral("Importing resources..."));
        QCOMPARE(strCancel, QStringLiteral("Abort"));
        QVERIFY(!m_pVideo->getMediaResource());
        QCOMPARE(pManager->getResourcesByType(MUResource::ResourceVideo, false).size(), nBefore);
        QCOMPARE(m_pDoc->undo()->count(), nUndo);
        const QDir folder(m_pDoc->document.getResourceFolderPath());
        QVERIFY(folder.entryList(QDir::Files).isEmpty());
        QVERIFY(!page()->findChild<MUCopyProgressDialog *>());
    }
};

MUREL_TEST(TestMediaPage)
#include "tst_mediapage.moc"
