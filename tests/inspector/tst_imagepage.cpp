/*
 * Drives the inspector's image page through its widgets and checks what lands in the model and on
 * the undo stack. init() builds a document with two 300 x 200 images, an inspector holding page 7
 * and a message box responder that records texts. A typical test writes values straight into the
 * model, calls show() to select images and refresh the page, then types or clicks and reads the
 * image back. Percent values are stored as fractions, so 0.5 in the model stands for 50 in a size
 * field. The static hooks set along the way are cleared in cleanup().
 */
#include "layoutpagefixture.h"
#include "openfileanswer.h"
#include "layoutkeys.h"

#include "filefixtures.h"

#include "core/hostseams.h"
#include "dialogs/muspritesheetgenerator.h"
#include "inspector/muimageelementpage.h"
#include "inspector/muinspectorresourcepicker.h"
#include "model/animation/muanimation.h"
#include "model/elements/muimage.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "ui/imessagebox.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

class TestImagePage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<PageInspector> m_pInspector;
    std::unique_ptr<QTemporaryDir> m_pDir;
    // Both images are added to the document in init() and replaced together with it for the next
    // test or data row, so nothing may hold on to them past cleanup().
    MUImage *m_pImage = nullptr;
    MUImage *m_pOther = nullptr;
    // Message boxes raised since init(), in order, each as "title|text".
    QStringList m_lsMessages;

    MUImageElementPage *page() const { return m_pInspector->page<MUImageElementPage>(); }
    MUDoubleSpinBox *spin(const char *psz) const { return m_pInspector->find<MUDoubleSpinBox>(psz); }
    QCheckBox *box(const char *psz) const { return m_pInspector->find<QCheckBox>(psz); }
    MUImage *addImage(const QString &strName, double dW, double dH)
    {
        // The cast is unchecked: it relies on the element type passed here being the one that
        // creates an MUImage.
        auto *pImage = static_cast<MUImage *>(m_pDoc->add(MU::ElementImage, strName));
        for (const LayoutKey &key : kLayouts) {
            pImage->setSizeW(dW, key);
            pImage->setSizeH(dH, key);
        }
        return pImage;
    }
    // Writes one background value with its unit into each layout in kLayouts: index 0 is X, 1 is
    // Y, 2 is width and anything else is height. For UnitPercent dValue is a fraction, so 0.5
    // means 50 %. It goes past the page and the undo stack, so call show() afterwards to make the
    // fields follow.
    void setPlacement(MUImage *pImage, int nIndex, double dValue, MU::MeasureUnit eUnit)
    {
        for (const LayoutKey &key : kLayouts) {
            switch (nIndex) {
            case 0:
                pImage->setBgImageX(dValue, key);
                pImage->setBgImageUnitX(eUnit, key);
                break;
            case 1:
                pImage->setBgImageY(dValue, key);
                pImage->setBgImageUnitY(eUnit, key);
                break;
            case 2:
                pImage->setBgImageW(dValue, key);
                pImage->setBgImageUnitW(eUnit, key);
                break;
            default:
                pImage->setBgImageH(dValue, key);
                pImage->setBgImageUnitH(eUnit, key);
            }
        }
    }
    // A picture of the size in the project's resources.
    MUResource *addPicture(const QString &strName, const QSize &size)
    {
        auto *pResource = new MUResource;
        pResource->setType(MUResource::ResourceImage);
        pResource->setName(strName);
        pResource->setFileName(strName + QStringLiteral(".png"));
        // mkpath() succeeds when the folder already exists, so a test can add several pictures.
        // The file is on disk before the manager gets the resource that names it.
        QDir().mkpath(m_pDoc->document.getResourceFolderPath());
        MurelTest::writeFile(m_pDoc->document.getResourceFolderPath() + QLatin1Char('/') + strName
                                 + QStringLiteral(".png"),
                             MurelTest::pngBytes(size));
        m_pDoc->document.getResourceManager()->addResource(pResource);
        return pResource;
    }
    void show(const QList<MUElement *> &lsElements)
    {
        // Selecting is followed by an explicit refresh, because the tests change the model behind
        // the page's back before they call this.
        m_pDoc->select(lsElements);
        page()->updateCurrentValue();
    }

private slots:
    void init()
    {
        m_pSettings.reset(new SettingsFixture);
        m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/imagepage-XXXXXX")));
        m_pDoc.reset(new DocumentFixture);
        m_pDoc->document.setFileName(m_pDir->filePath(QStringLiteral("project/image.murel")));
        m_pImage = addImage(QStringLiteral("Picture"), 300, 200);
        m_pOther = addImage(QStringLiteral("Other"), 300, 200);
        m_pDoc->pScene->prepareLayoutProperty({{0, 0}, {1, 0}, {2, 0}}, true, {0, 0});
        m_pInspector.reset(new PageInspector(7));
        m_pDoc->activate();
        QVERIFY(page());
        m_lsMessages.clear();
        // Answers each message box at once, so a test never waits for a click, and keeps its text
        // for comparison. The lambda captures this, which is one reason cleanup() has to remove
        // it.
        IMessageBox::setResponder([this](const MUMessageBoxRequest &request) {
            m_lsMessages << request.m_strTitle + QLatin1Char('|') + request.m_strText;
            return MUPrompt::Ok;
        });
    }
    void cleanup()
    {
        // Both hooks are static and would outlive this test. The picker set in one test captures
        // that function's local variables by reference, so it must not be called after the
        // function has returned.
        IMessageBox::setResponder(nullptr);
        MUInspectorResourcePicker::setPicker(nullptr);
        m_pInspector.reset();
        m_pDoc.reset();
        // Destroying the QTemporaryDir deletes the folder with the project files in it, so the
        // document is released first.
        m_pDir.reset();
        m_pSettings.reset();
    }

    void aNewImageShowsOffsetsInPxAndSizesInPercent()
    {
        show({m_pImage});
        // Offsets start in px and show whole numbers, while sizes start in percent with one
        // decimal and a step of 0.1. In the unit boxes Checked therefore stands for px and
        // Unchecked for percent.
        for (const char *psz : {"m_pXBgImgSpinBox", "m_pYBgImgSpinBox"}) {
            QCOMPARE(spin(psz)->value(), 0.0);
            QCOMPARE(spin(psz)->decimals(), 0);
        }
        for (const char *psz : {"m_pWBgImgSpinBox", "m_pHBgImgSpinBox"}) {
            QCOMPARE(spin(psz)->value(), 100.0);
            QCOMPARE(spin(psz)->decimals(), 1);
            QCOMPARE(spin(psz)->singleStep(), 0.1);
        }
        QCOMPARE(box("m_pBgImgUnitX")->checkState(), Qt::Checked);
        QCOMPARE(box("m_pBgImgUnitW")->checkState(), Qt::Unchecked);
        QVERIFY(m_pInspector->find<QLineEdit>("m_pAltLineEdit")->isHidden());
    }

    void typedValuesAreStoredInTheirUnit()
    {
        show({m_pImage});
        // The width field is in percent, so typing 50 stores 50 / 100 = 0.5. The edit is made
        // outside responsive mode and reaches the wide layout as well as the base.
        typeInto(spin("m_pWBgImgSpinBox"), QStringLiteral("50"));
        QCOMPARE(m_pImage->getBgImageW(kBase), 0.5);
        QCOMPARE(m_pImage->getBgImageW(kWide), 0.5);
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Background Image Width"));
        // X is in px, so the same typed 50 is stored as 50.0. The height checked afterwards is
        // still 1.0, because the sizes are not linked here.
        typeInto(spin("m_pXBgImgSpinBox"), QStringLiteral("50"));
        QCOMPARE(m_pImage->getBgImageX(kBase), 50.0);
        QCOMPARE(m_pImage->getBgImageH(kBase), 1.0);
    }

    void linkedSizes_data()
    {
        QTest::addColumn<double>("dW");
        QTest::addColumn<double>("dH");
        QTest::addColumn<int>("nUnit");
        QTest::addColumn<QString>("strTyped");
        QTest::addColumn<double>("dNewW");
        QTest::addColumn<double>("dNewH");
        // The height follows the width's factor: going from 0.5 to 1.0 doubles it, so 0.25 becomes
        // 0.5.
        QTest::newRow("% scales") << 0.5 << 0.25 << int(MU::UnitPercent) << "100" << 1.0 << 0.5;
        // A width of 0 gives no factor to scale by, so the height takes the typed number itself,
        // 40.
        QTest::newRow("px from 0") << 0.0 << 0.0 << int(MU::UnitPx) << "40" << 40.0 << 40.0;
        // The factor is 0 / 40 = 0, which brings the height from 20 to 0 as well.
        QTest::newRow("px to 0") << 40.0 << 20.0 << int(MU::UnitPx) << "0" << 0.0 << 0.0;
    }
    void linkedSizes()
    {
        QFETCH(double, dW);
        QFETCH(double, dH);
        QFETCH(int, nUnit);
        QFETCH(QString, strTyped);
        QFETCH(double, dNewW);
        QFETCH(double, dNewH);
        setPlacement(m_pImage, 2, dW, MU::MeasureUnit(nUnit));
        setPlacement(m_pImage, 3, dH, MU::MeasureUnit(nUnit));
        show({m_pImage});
        // The link is switched on after show(), so the stored sizes are the starting point of the
        // ratio.
        box("m_pLinkBgImgWHCheckBox")->setChecked(true);
        typeInto(spin("m_pWBgImgSpinBox"), strTyped);
        QCOMPARE(m_pImage->getBgImageW(kBase), dNewW);
        QCOMPARE(m_pImage->getBgImageH(kBase), dNewH);
        QCOMPARE(m_pImage->getBgImageH(kWide), dNewH);
        // One undo has to bring the linked height back too, so both sizes must change in a single
        // undo step.
        m_pDoc->undo()->undo();
        QCOMPARE(m_pImage->getBgImageH(kBase), dH);
    }

    void aLinkedSizeAgainstAnEmptyElementStoresZero()
    {
        // Width in px from 0, height in %: the fraction needs the element's height.
        for (const LayoutKey &key : kLayouts)
            m_pImage->setSizeH(0, key);
        setPlacement(m_pImage, 2, 0, MU::UnitPx);
        setPlacement(m_pImage, 3, 0.5, MU::UnitPercent);
        show({m_pImage});
        box("m_pLinkBgImgWHCheckBox")->setChecked(true);
        // From a width of 0 the height would take the typed 40 px, and as a fraction of the
        // element's height that is 40 / 0. The stored result has to be 0.0, neither infinity nor
        // the former 0.5.
        typeInto(spin("m_pWBgImgSpinBox"), QStringLiteral("40"));
        QCOMPARE(m_pImage->getBgImageW(kBase), 40.0);
        QCOMPARE(m_pImage->getBgImageH(kBase), 0.0);
    }

    void unitSwitches_data()
    {
        QTest::addColumn<int>("nIndex");
        QTest::addColumn<double>("dElementW");
        QTest::addColumn<double>("dPictureW");
        QTest::addColumn<double>("dValue");
        QTest::addColumn<int>("nFrom");
        QTest::addColumn<double>("dExpected");
        // X against the room left beside a 100 px picture in a 300 px element.
        QTest::newRow("X % to px") << 0 << 300.0 << 100.0 << 0.5 << int(MU::UnitPercent) << 100.0;
        QTest::newRow("X px to %") << 0 << 300.0 << 100.0 << 100.0 << int(MU::UnitPx) << 0.5;
        // The picture fills the element, so the room is 300 - 300 = 0 and 40 / 0 has no finite
        // answer. The fraction has to become 0.
        QTest::newRow("X px to %, no room") << 0 << 300.0 << 300.0 << 40.0 << int(MU::UnitPx) << 0.0;
        // A size is measured against the whole element, not the room left: 0.5 * 400 = 200 px. The
        // -1 leaves out the separate picture width, since the width is itself the value under
        // test. In the next row the element is 0 px wide, and 50 px must turn into 0.
        QTest::newRow("width % to px") << 2 << 400.0 << -1.0 << 0.5 << int(MU::UnitPercent) << 200.0;
        QTest::newRow("width px to %, empty element") << 2 << 0.0 << -1.0 << 50.0 << int(MU::UnitPx) << 0.0;
    }
    void unitSwitches()
    {
        QFETCH(int, nIndex);
        QFETCH(double, dElementW);
        QFETCH(double, dPictureW);
        QFETCH(double, dValue);
        QFETCH(int, nFrom);
        QFETCH(double, dExpected);
        for (const LayoutKey &key : kLayouts)
            m_pImage->setSizeW(dElementW, key);
        // Comes before the tested value is set, so that X has a known picture width in px to be
        // measured against.
        if (dPictureW >= 0)
            setPlacement(m_pImage, 2, dPictureW, MU::UnitPx);
        setPlacement(m_pImage, nIndex, dValue, MU::MeasureUnit(nFrom));
        show({m_pImage});
        // The click goes through the box as a user's would, so the page's own handling of the
        // three check states takes part. One click has to end in the other unit, with the number
        // converted to match.
        box(nIndex == 0 ? "m_pBgImgUnitX" : "m_pBgImgUnitW")->click();
        const double dStored = nIndex == 0 ? m_pImage->getBgImageX(kBase) : m_pImage->getBgImageW(kBase);
        const int nUnit = nIndex == 0 ? m_pImage->getBgImageUnitX(kBase) : m_pImage->getBgImageUnitW(kBase);
        QCOMPARE(dStored, dExpected);
        QCOMPARE(nUnit, nFrom == MU::UnitPx ? int(MU::UnitPercent) : int(MU::UnitPx));
        QVERIFY(std::isfinite(dStored));
    }

    void xConvertsThereAndBack()
    {
        setPlacement(m_pImage, 2, 100, MU::UnitPx);
        setPlacement(m_pImage, 0, 0.5, MU::UnitPercent);
        show({m_pImage});
        box("m_pBgImgUnitX")->click(); // % -> mixed -> px
        QCOMPARE(m_pImage->getBgImageX(kBase), 100.0);
        // Reloads the page from the model, so that the second click starts from the stored 100 px.
        // With 200 px of room, 100 / 200 gives back exactly 0.5.
        page()->updateCurrentValue();
        box("m_pBgImgUnitX")->click(); // px -> %
        QCOMPARE(m_pImage->getBgImageX(kBase), 0.5);
        QCOMPARE(int(m_pImage->getBgImageUnitX(kBase)), int(MU::UnitPercent));
    }

    void mixedUnitsConvertOnlyThePercentImage()
    {
        setPlacement(m_pImage, 2, 100, MU::UnitPx);
        setPlacement(m_pImage, 0, 0.5, MU::UnitPercent);
        setPlacement(m_pOther, 0, 30, MU::UnitPx);
        // One image has X at 50 % and the other at 30 px. No single number fits both, so the field
        // must be empty and disabled and the unit box partially checked.
        show({m_pImage, m_pOther});
        QVERIFY(!spin("m_pXBgImgSpinBox")->isEnabled());
        QVERIFY(spin("m_pXBgImgSpinBox")->text().isEmpty());
        QCOMPARE(box("m_pBgImgUnitX")->checkState(), Qt::PartiallyChecked);
        // From the mixed state a click leads to px. The percent image converts to 0.5 * (300 -
        // 100) = 100 px, while the one already in px keeps its 30.
        box("m_pBgImgUnitX")->click();
        QCOMPARE(m_pImage->getBgImageX(kBase), 100.0);
        QCOMPARE(int(m_pImage->getBgImageUnitX(kBase)), int(MU::UnitPx));
        QCOMPARE(m_pOther->getBgImageX(kBase), 30.0);
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Background Image X Unit"));
    }

    void spriteSheetButton_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("bTwo");
        QTest::addColumn<bool>("bEnabled");
        // One side of 100 is enough even though the other is just 6, while 6 x 6 is too small on
        // both. In the last row it is the second selected image that keeps the button disabled.
        QTest::newRow("6 x 100") << QSize(6, 100) << false << true;
        QTest::newRow("6 x 6") << QSize(6, 6) << false << false;
        QTest::newRow("two images") << QSize(100, 100) << true << false;
    }
    void spriteSheetButton()
    {
        QFETCH(QSize, size);
        QFETCH(bool, bTwo);
        QFETCH(bool, bEnabled);
        MUResource *pResource = addPicture(QStringLiteral("pic"), size);
        // Both images share one resource, so the name field can show "pic" for the pair as well as
        // for a single image.
        m_pImage->setImageResource(pResource);
        m_pOther->setImageResource(pResource);
        show(bTwo ? QList<MUElement *>{m_pImage, m_pOther} : QList<MUElement *>{m_pImage});
        auto *pButton = m_pInspector->find<QPushButton>("m_pCreateSpriteSheetsBtn");
        QCOMPARE(pButton->isEnabled(), bEnabled);
        QCOMPARE(m_pInspector->find<QLineEdit>("m_pImageLineEdit")->text(), QStringLiteral("pic"));
        if (!bEnabled)
            return;
        pButton->click();
        // click() has returned while the dialog is still open, so the page must keep a pointer to
        // it. With the page as its parent, the dialog cannot outlive it.
        QVERIFY(page()->getSpriteSheetDialog());
        QCOMPARE(page()->getSpriteSheetDialog()->parentWidget(), page());
        page()->getSpriteSheetDialog()->close();
    }

    void thePickerChangesThePictureOnlyWhenItGivesANewOne()
    {
        MUResource *pShown = addPicture(QStringLiteral("shown"), QSize(20, 20));
        MUResource *pNew = addPicture(QStringLiteral("new"), QSize(20, 20));
        m_pImage->setImageResource(pShown);
        show({m_pImage});
        MUResource *pAnswer = nullptr;
        MUResource *pOffered = nullptr;
        // Stands in for the library dialog. It records which picture the page offers as the
        // current one and answers with pAnswer, read at the time of the call, so the test can
        // change the answer between clicks.
        MUInspectorResourcePicker::setPicker([&](MUResource::ResourceType eType, MUResource *pCurrent) {
            pOffered = pCurrent;
            return eType == MUResource::ResourceImage ? pAnswer : nullptr;
        });
        const int nBefore = m_pDoc->undo()->count();
        // A null answer and the picture already shown must both leave the undo stack as it was.
        // The cast gives the two list entries one type, without which the loop's list could not be
        // deduced.
        for (MUResource *p : {static_cast<MUResource *>(nullptr), pShown}) {
            pAnswer = p;
            m_pInspector->find<QPushButton>("m_pFromLibaryToolBtn")->click();
            QCOMPARE(m_pDoc->undo()->count(), nBefore);
        }
        QCOMPARE(pOffered, pShown);
        pAnswer = pNew;
        m_pInspector->find<QPushButton>("m_pFromLibaryToolBtn")->click();
        QCOMPARE(m_pImage->getImageResource(), pNew);
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Image"));
    }

    void aFileThatIsNoPictureIsRefused()
    {
        OpenFileAnswer answer;
        answer.strAnswer = m_pDir->filePath(QStringLiteral("notes.txt"));
        MurelTest::writeFile(answer.strAnswer, QByteArray("just text"));
        show({m_pImage});
        MUResourceManager *pManager = m_pDoc->document.getResourceManager();
        // Counted before the click, so the import can be shown to leave no resource behind. The
        // checks below also cover the other traces: one message, no copied file and no picture on
        // the image.
        const int nResources = pManager->getResourcesByType(MUResource::ResourceImage, false).size();
        m_pInspector->find<QPushButton>("m_pFromFileToolBtn")->click();
        QCOMPARE(m_lsMessages, QStringList{QStringLiteral("Murel|Could not load the selected image.")});
        QCOMPARE(pManager->getResourcesByType(MUResource::ResourceImage, false).size(), nResources);
        QVERIFY(!QFile::exists(m_pDoc->document.getResourceFolderPath() + QStringLiteral("/notes.txt")));
        QVERIFY(!m_pImage->getImageResource());
    }

    void aPictureWithAnUnlistedSuffixBecomesAnImageResource()
    {
        OpenFileAnswer answer;
        // The bytes are a PNG while the suffix says nothing about it. The import has to go by the
        // content, and it names the resource after the file without its suffix.
        answer.strAnswer = m_pDir->filePath(QStringLiteral("photo.pic"));
        MurelTest::writeFile(answer.strAnswer, MurelTest::pngBytes(QSize(10, 10)));
        show({m_pImage});
        m_pInspector->find<QPushButton>("m_pFromFileToolBtn")->click();
        QVERIFY(m_lsMessages.isEmpty());
        MUResource *pResource = m_pImage->getImageResource();
        QVERIFY(pResource);
        QCOMPARE(pResource->getName(), QStringLiteral("photo"));
        QCOMPARE(int(pResource->getType()), int(MUResource::ResourceImage));
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Image"));
        m_pDoc->undo()->undo();
        QVERIFY(!m_pImage->getImageResource());
    }

    void overrideRemovalRestoresValueAndUnit()
    {
        setPlacement(m_pImage, 2, 120, MU::UnitPx);
        show({m_pImage});
        m_pDoc->document.getBreakpointManager()->setResponsiveMode(true);
        m_pDoc->document.getBreakpointManager()->setCurrentId(kWide);
        // The breakpoint manager and the element each keep a current layout. Both are moved to the
        // wide one before the page is refreshed, so that the page reads and edits that layout.
        m_pImage->setCurrentLayoutID(kWide);
        page()->updateCurrentValue();
        box("m_pBgImgUnitW")->click(); // px -> % in the wide layout only
        QCOMPARE(int(m_pImage->getBgImageUnitW(kWide)), int(MU::UnitPercent));
        // 120 px in an element 300 px wide is 120 / 300 = 0.4. The base keeps its px unit, and the
        // wide layout now owns the property.
        QCOMPARE(m_pImage->getBgImageW(kWide), 0.4);
        QCOMPARE(int(m_pImage->getBgImageUnitW(kBase)), int(MU::UnitPx));
        QVERIFY(ownsProperty(m_pImage, kWide, MU::PropBackgroundWidth));
        // The label learns of the new override through this refresh, and the check below relies on
        // it.
        page()->updateCurrentValue();
        auto *pLabel = m_pInspector->find<MUOverrideLabel>("m_pLabelWidth");
        QVERIFY(pLabel->isEffectiveOverride());
        // Emitted directly, in place of a user's action on the label. Value and unit must go back
        // together: a px unit with the old 0.4 would be less than half a pixel, not 120.
        emit pLabel->removeOverride();
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Remove Property Override"));
        QCOMPARE(m_pImage->getBgImageW(kWide), 120.0);
        QCOMPARE(int(m_pImage->getBgImageUnitW(kWide)), int(MU::UnitPx));
        QVERIFY(!ownsProperty(m_pImage, kWide, MU::PropBackgroundWidth));
    }
};

MUREL_TEST(TestImagePage)
#include "tst_imagepage.moc"
