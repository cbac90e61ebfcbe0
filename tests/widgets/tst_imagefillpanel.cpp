/*
 * Drives the image fill panel without real dialogs: the file dialog is replaced by a recording
 * provider and the resource picker by a lambda. Both are installed through static setters and so
 * are shared by the panels that follow, which is why cleanup() takes them out after each test. The
 * panel starts to act only once a fill type has been set. From then on it reports choices through
 * its signals and leaves it to listeners to change the document. The last test follows the preview
 * from the resource file into QPixmapCache.
 */
#include "testregistry.h"
#include "core/hostseams.h"
#include "model/document/mudocument.h"
#include "model/document/mulocationmanager.h"
#include "model/resources/muresourcemanager.h"
#include "widgets/muimagefillpanel.h"
#include "widgettestutil.h"

#include <QPixmapCache>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Records each open-file question and answers with a set path.
class RecordingDialogs : public IFileDialogProvider
{
public:
    QString strAnswer;
    QStringList lsCaptions, lsDirs, lsFilters;
    QString getOpenFileName(QWidget*, const QString& strCaption, const QString& strDir,
                            const QString& strFilter) override
    {
        lsCaptions << strCaption;
        lsDirs << strDir;
        lsFilters << strFilter;
        return strAnswer;
    }
    // The panel tests need just the single-file question, so the remaining ones answer as if
    // cancelled.
    QStringList getOpenFileNames(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString getSaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString getExistingDirectory(QWidget*, const QString&, const QString&) override { return {}; }
};
} // namespace

class TestImageFillPanel : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void nothingActsBeforeTheFirstFillType();
    void fillTypeShownSilentlyChosenOnce();
    void fromFileAsksInTheStoredFolder();
    void fromResources_data();
    void fromResources();
    void oneResourceIsLoadedOnce();
};

// Qt Test calls this after each test function and each data row, even after a failure. The
// installed provider and the picker's captures are locals of the test, so neither may stay
// registered for the next one.
void TestImageFillPanel::cleanup()
{
    IFileDialogProvider::setInstance(nullptr);
    MUImageFillPanel::setResourcePicker({});
}

void TestImageFillPanel::nothingActsBeforeTheFirstFillType()
{
    RecordingDialogs dialogs;
    IFileDialogProvider::setInstance(&dialogs);
    MUImageFillPanel panel;
    QSignalSpy typeSpy(&panel, &MUImageFillPanel::imageFillTypeChanged);
    // No fill type has been set, so the button must not open the dialog and the combo box must not
    // report a type.
    panel.findChild<QPushButton*>("m_pBtFromFile")->click();
    QComboBox* pCombo = panel.findChild<QComboBox*>("m_pTypeComboBox");
    // QComboBox emits activated() only for a choice made by the user, not for setCurrentIndex(),
    // so the tests emit it themselves.
    emit pCombo->activated(2);
    QCOMPARE(dialogs.lsCaptions.size(), 0);
    QCOMPARE(typeSpy.count(), 0);
}

void TestImageFillPanel::fillTypeShownSilentlyChosenOnce()
{
    MUImageFillPanel panel;
    QComboBox* pCombo = panel.findChild<QComboBox*>("m_pTypeComboBox");
    QCOMPARE(pCombo->count(), 5);
    QCOMPARE(pCombo->itemText(4), QString("Fill"));
    // QSignalSpy can store the enum argument only if its type is known to the meta-type system.
    qRegisterMetaType<MUBackground::ImageFillType>();
    QSignalSpy spy(&panel, &MUImageFillPanel::imageFillTypeChanged);
    // Setting the type from code updates the combo box but must not signal, or showing a value
    // would look like a user's choice.
    panel.setImageFillType(MUBackground::ImageTile);
    QCOMPARE(pCombo->currentText(), QString("Tile"));
    QCOMPARE(spy.count(), 0);
    // With Tile already shown, activating index 3 reports nothing, while index 2 next reports
    // ImageFit exactly once.
    emit pCombo->activated(3);
    QCOMPARE(spy.count(), 0);
    emit pCombo->activated(2);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<MUBackground::ImageFillType>(), MUBackground::ImageFit);
    // A value outside the known types leaves the combo box without a selected entry.
    panel.setImageFillType(MUBackground::ImageFillType(-1));
    QCOMPARE(pCombo->currentIndex(), -1);
    WidgetTest::saveShot(&panel, "imagefillpanel");
}

void TestImageFillPanel::fromFileAsksInTheStoredFolder()
{
    QTemporaryDir dir;
    // Both folders really exist, but photo.png is never created: the panel passes the chosen path
    // on without needing to read it.
    QDir(dir.path()).mkpath("first");
    QDir(dir.path()).mkpath("second");
    RecordingDialogs dialogs;
    IFileDialogProvider::setInstance(&dialogs);
    MUDocument doc;
    MULocationManager* pLocations = MULocationManager::getInstance();
    pLocations->setHistoryLocation(&doc, MULocationManager::ImportImageLocation, dir.filePath("first"));
    // The count is taken before the panel is used and compared at the end, to show that choosing a
    // file adds no resource to the document by itself.
    const int nResources = doc.getResourceManager() ? doc.getResourceManager()->getResourcesByType(MUResource::ResourceImage, true).size() : 0;

    MUImageFillPanel panel;
    panel.setDocument(&doc);
    panel.setImageFillType(MUBackground::ImageStretch);
    QSignalSpy spy(&panel, &MUImageFillPanel::imageAdded);
    dialogs.strAnswer = dir.filePath("second/photo.png");
    panel.findChild<QPushButton*>("m_pBtFromFile")->click();
    QCOMPARE(dialogs.lsCaptions.value(0), QString("Select Image"));
    // value() gives an empty string when no question was asked, so a missing dialog fails the
    // comparison and does not hit an assertion in the list.
    QCOMPARE(dialogs.lsDirs.value(0), dir.filePath("first"));
    QCOMPARE(dialogs.lsFilters.value(0), QString("Image Files (*.png *.jpg *.jpeg *.bmp *.gif *.svg)"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), dir.filePath("second/photo.png"));

    // A cancelled dialog reports nothing and keeps the folder.
    dialogs.strAnswer.clear();
    panel.findChild<QPushButton*>("m_pBtFromFile")->click();
    // The second dialog opens in the folder of the file chosen before, and cancelling leaves that
    // folder stored.
    QCOMPARE(dialogs.lsDirs.value(1), dir.filePath("second"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(pLocations->getHistoryLocation(&doc, MULocationManager::ImportImageLocation), dir.filePath("second"));
    if (doc.getResourceManager())
        QCOMPARE(doc.getResourceManager()->getResourcesByType(MUResource::ResourceImage, true).size(), nResources);
}

void TestImageFillPanel::fromResources_data()
{
    QTest::addColumn<QString>("answer"); // none, current, other, unset
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("emitted");
    // Each row gives what the picker answers, whether the button is enabled and how many signals
    // follow. Only a resource that is neither null nor the current one counts as a change.
    QTest::newRow("picker not installed") << "unset" << false << 0;
    QTest::newRow("cancelled, current again") << "current" << true << 0;
    QTest::newRow("nothing chosen") << "none" << true << 0;
    QTest::newRow("another resource") << "other" << true << 1;
}

void TestImageFillPanel::fromResources()
{
    QFETCH(QString, answer);
    QFETCH(bool, enabled);
    QFETCH(int, emitted);
    MUResource current;
    MUResource other;
    MUResource* pAskedCurrent = nullptr;
    if (answer != "unset") {
        // The return type is spelled out because the branches return nullptr and a pointer, from
        // which the compiler could not deduce one type. The locals are captured by reference, so
        // the row being tested decides the answer.
        MUImageFillPanel::setResourcePicker([&](MUResource::ResourceType eType, MUResource* pCurrent) -> MUResource* {
            if (eType != MUResource::ResourceImage)
                return nullptr;
            pAskedCurrent = pCurrent;
            return answer == "other" ? &other : answer == "current" ? pCurrent : nullptr;
        });
    }
    MUImageFillPanel panel;
    panel.setCurrentResource(&current);
    panel.setImageFillType(MUBackground::ImageFit);
    QPushButton* pButton = panel.findChild<QPushButton*>("m_pBtFromLibrary");
    QCOMPARE(pButton->isEnabled(), enabled);
    QList<MUResource*> lsReported;
    connect(&panel, &MUImageFillPanel::resourceChanged, this,
            [&lsReported](MUResource* pResource) { lsReported << pResource; });
    // In the row without a picker the button is disabled, and click() on a disabled button does
    // nothing.
    pButton->click();
    QCOMPARE(lsReported.size(), emitted);
    if (enabled)
        QCOMPARE(pAskedCurrent, &current);
    if (emitted)
        QCOMPARE(lsReported.value(0), &other);
}

void TestImageFillPanel::oneResourceIsLoadedOnce()
{
    QTemporaryDir dir;
    const QString strSource = dir.filePath("dot.png");
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(strSource));
    MUDocument doc;
    MUResourceManager* pManager = doc.getResourceManager();
    QVERIFY(pManager);
    auto* pResource = new MUResource();
    pResource->setType(MUResource::ResourceImage);
    pResource->setName("dot");
    pResource->setFileName("dot.png");
    QVERIFY(pManager->addResource(pResource, strSource));
    // Adding the resource makes a copy in the manager's temporary folder. The preview is read from
    // that copy, so it is the file to remove later, not dot.png in the test's folder.
    const QString strCopy = pManager->getAbsTempFilename(pResource, false);
    QVERIFY(QFileInfo::exists(strCopy));

    // Starting with an empty cache makes the first preview come from the file.
    QPixmapCache::clear();
    MUImageFillPanel panel;
    panel.setDocument(&doc);
    panel.setCurrentResource(pResource);
    QVERIFY(panel.previewWidget()->hasPreview());
    // The second time the cache answers; the file is no longer needed.
    QVERIFY(QFile::remove(strCopy));
    // Going through null drops the preview, so the one seen afterwards must have been fetched
    // again and is not just left over.
    panel.setCurrentResource(nullptr);
    QVERIFY(!panel.previewWidget()->hasPreview());
    panel.setCurrentResource(pResource);
    QVERIFY(panel.previewWidget()->hasPreview());
    panel.show();
    WidgetTest::saveShot(&panel, "imagefillpanel");
    QPixmapCache::clear();
    // With cache and file both gone, setting the same resource again looks it up anew and ends
    // without a preview; the old picture is not kept.
    panel.setCurrentResource(pResource);
    QVERIFY(!panel.previewWidget()->hasPreview());
}

MUREL_TEST(TestImageFillPanel)
#include "tst_imagefillpanel.moc"
