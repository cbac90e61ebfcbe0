/*
 * Runs the three resource pickers as a user would and checks what they list, which filters and
 * buttons they enable, what they return and how their import actions ask for files. A test builds
 * the fixture, then Pickers, adds resources, activates the project and reaches a dialog through
 * its getInstance(). getResource() does not return until its modal dialog ends, so a test queues
 * its clicks first with whenShown(); they run inside the dialog's event loop and report back
 * through locals captured by reference. Tests that need no modal run set the filter on the
 * dialog's panel directly and read the rows with listedIn().
 */
#include "resourcepanelfixture.h"
#include "waits.h"

#include "panels/resources/mucoderesourcepanels.h"
#include "panels/resources/muresourcedialog.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// The three pickers, gone before the fixture's project; made at once, or
// later by make() (as when first asked for with a project open).
struct Pickers {
    explicit Pickers(bool bNow = true)
    {
        if (bNow)
            make();
    }
    // Called for the creation alone. The tests get the pointers again from getInstance(), so
    // nothing is stored here.
    void make()
    {
        MUResourceDialog::getInstance();
        MUEmbedResourceDialog::getInstance();
        MUCodeResourceDialog::getInstance();
    }
    // The dialogs are singletons, so without this a later test would be handed the instance of an
    // earlier one. Locals die in reverse order, which is why a test has to declare its Pickers
    // after the fixture.
    ~Pickers()
    {
        MUResourceDialog::destroyInstance();
        MUEmbedResourceDialog::destroyInstance();
        MUCodeResourceDialog::destroyInstance();
    }
};

// Returns the resources in row order, so a comparison with an expected list checks the sorting as
// well as the content. The static_cast relies on the panel filling its list with
// MUResourceListItem rows.
QList<MUResource *> listedIn(MUResourcePanel *pPanel)
{
    QList<MUResource *> ls;
    for (int i = 0; i < pPanel->m_pListViewResource->count(); ++i)
        ls << static_cast<MUResourceListItem *>(pPanel->m_pListViewResource->item(i))->getResourcePointer();
    return ls;
}

// Runs fnAnswer once the modal dialog is up; it must end the dialog.
void whenShown(QDialog *pDialog, std::function<void()> fnAnswer)
{
    // The zero timer fires once an event loop runs, which here is the loop of the modal dialog
    // opened after this call. fnAnswer is copied into the lambda, but the test's locals it refers
    // to must still exist when it runs. With pDialog as context the call is dropped if the dialog
    // is destroyed first.
    QTimer::singleShot(0, pDialog, [pDialog, fnAnswer] {
        // The loop may turn before the dialog is on screen. A single shot is spent once it fires,
        // so the function queues itself again until the dialog is visible; clicks sent earlier
        // would find no laid out rows.
        if (!pDialog->isVisible()) {
            whenShown(pDialog, fnAnswer);
            return;
        }
        fnAnswer();
    });
}

// The resource must have a row in the list and the dialog must be shown. visualItemRect() gives
// viewport coordinates, so the click goes to the viewport and not to the list widget itself.
void clickItem(MUResourcePanel *pPanel, MUResource *pResource)
{
    QListWidget *pList = pPanel->m_pListViewResource;
    const QRect rect = pList->visualItemRect(pPanel->itemOf(pResource));
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

} // namespace

// The slots share no fields: what a test needs is built on its own stack and is gone when it
// returns. A slot with a partner ending in _data runs once for each row of that partner.
class TestResourcePickers : public QObject
{
    Q_OBJECT
private slots:
    void titlesAndSizes()
    {
        ResourcePanelFixture fx;
        Pickers pickers;
        MUResourceDialog *pAny = MUResourceDialog::getInstance();
        QCOMPARE(pAny->windowTitle(), QStringLiteral("Resources"));
        QCOMPARE(pAny->height(), 400);
        // The type of this picker comes from the caller as the first argument of getResource(), so
        // the user may not change it. The other two leave the filter to the user.
        QVERIFY(!pAny->panel()->typeFilter()->isEnabled());
        QCOMPARE(MUEmbedResourceDialog::getInstance()->windowTitle(), QStringLiteral("Embed Resources"));
        QCOMPARE(MUEmbedResourceDialog::getInstance()->size(), QSize(320, 400));
        QVERIFY(MUEmbedResourceDialog::getInstance()->panel()->typeFilter()->isEnabled());
        QCOMPARE(MUCodeResourceDialog::getInstance()->windowTitle(), QStringLiteral("Code Resources"));
        QCOMPARE(MUCodeResourceDialog::getInstance()->size(), QSize(320, 400));
        // In this mode a plain click toggles a row and leaves the others selected, which
        // codePickerReturnsToggledFiles() relies on to choose three files without a modifier key.
        QCOMPARE(MUCodeResourceDialog::getInstance()->panel()->m_pListViewResource->selectionMode(),
                 QAbstractItemView::MultiSelection);
        // No project has been activated and nothing is selected yet, so there is nothing that OK
        // could return.
        QVERIFY(!pAny->okButton()->isEnabled());
        QVERIFY(!MUEmbedResourceDialog::getInstance()->okButton()->isEnabled());
        QVERIFY(!MUCodeResourceDialog::getInstance()->okButton()->isEnabled());
    }

    void typeFilterRows_data()
    {
        QTest::addColumn<bool>("bCode");
        QTest::addColumn<QStringList>("lsTexts");
        QTest::addColumn<QList<int>>("lsValues");
        // Texts and values pair up by position: "All" carries -1, "Image" 0 and "HTML" 7. The
        // later tests hand these same numbers to setCurrentResourceType().
        QTest::newRow("embed") << false << QStringList{"All", "Image", "HTML"} << QList<int>{-1, 0, 7};
        QTest::newRow("code") << true << QStringList{"All", "JavaScript", "CSS", "HTML"} << QList<int>{-1, 5, 6, 7};
    }
    void typeFilterRows()
    {
        QFETCH(bool, bCode);
        QFETCH(QStringList, lsTexts);
        QFETCH(QList<int>, lsValues);
        // The panels work without their dialogs here. The cast gives both branches of the
        // conditional the common base type; two unrelated pointer types would not compile.
        std::unique_ptr<MUResourcePanel> pPanel(bCode ? static_cast<MUResourcePanel *>(new MUCodeResourcePanel)
                                                      : new MUEmbedResourcePanel);
        QStringList lsGotTexts;
        QList<int> lsGotValues;
        for (int i = 0; i < pPanel->typeFilter()->count(); ++i) {
            lsGotTexts << pPanel->typeFilter()->itemText(i);
            lsGotValues << pPanel->typeFilter()->itemData(i, Qt::UserRole).toInt();
        }
        QCOMPARE(lsGotTexts, lsTexts);
        QCOMPARE(lsGotValues, lsValues);
    }

    // The picker has to show the same images whether it existed when the project was activated or
    // was made afterwards. The first row covers the change reaching a living dialog, the second
    // the filling of a new one.
    void imagePickerOffersImagesAndCancelKeepsCurrent_data()
    {
        QTest::addColumn<bool>("bMadeBeforeTheEditor");
        QTest::newRow("made before the editor activates") << true;
        QTest::newRow("made with the project open") << false;
    }
    void imagePickerOffersImagesAndCancelKeepsCurrent()
    {
        QFETCH(bool, bMadeBeforeTheEditor);
        ResourcePanelFixture fx;
        Pickers pickers(bMadeBeforeTheEditor);
        MUResource *pPng = fx.addImage("photo");
        MUResource *pOther = fx.addImage("other");
        // The script is there to be left out: the list compared below must hold the two images and
        // nothing else.
        fx.addCode(MUResource::ResourceJs, MUOtherResource::JsFile, "a.js");
        fx.activate();
        if (!bMadeBeforeTheEditor)
            pickers.make();
        MUResourceDialog *pDialog = MUResourceDialog::getInstance();
        QList<MUResource *> lsListed;
        bool bOkEnabled = false;
        // Reads the state while the dialog is still open and then cancels. bOkEnabled starts as
        // false, so the later check fails if this never ran.
        whenShown(pDialog, [&] {
            lsListed = listedIn(pDialog->panel());
            bOkEnabled = pDialog->okButton()->isEnabled();
            pDialog->reject();
        });
        // A cancelled picker gives back the current resource it was called with, not null. That
        // resource is also preselected, which is why OK is enabled before any click.
        QCOMPARE(MUResourceDialog::getResource(MUResource::ResourceImage, pPng), pPng);
        QCOMPARE(lsListed, (QList<MUResource *>{pPng, pOther}));
        QVERIFY(bOkEnabled);
        QCOMPARE(pDialog->panel()->selectedResources(), (QList<MUResource *>{pPng}));

        // The second round uses the same dialog again, now with a click on the other image and OK,
        // so the result must differ from the resource passed in.
        whenShown(pDialog, [&] {
            clickItem(pDialog->panel(), pOther);
            pDialog->okButton()->click();
        });
        QCOMPARE(MUResourceDialog::getResource(MUResource::ResourceImage, pPng), pOther);
    }

    void doubleClickAccepts()
    {
        ResourcePanelFixture fx;
        Pickers pickers;
        MUResource *pHtml = fx.addCode(MUResource::ResourceHtml, MUOtherResource::HtmlFile, "b.html");
        fx.activate();
        MUEmbedResourceDialog *pDialog = MUEmbedResourceDialog::getInstance();
        whenShown(pDialog, [&] {
            QListWidget *pList = pDialog->panel()->m_pListViewResource;
            const QRect rect = pList->visualItemRect(pDialog->panel()->itemOf(pHtml));
            QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
            QTest::mouseDClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
            // If the double click did not accept, the dialog is ended here. Otherwise the modal
            // loop would go on and the test would never reach its comparison.
            if (pDialog->isVisible())
                pDialog->reject();
        });
        QCOMPARE(MUEmbedResourceDialog::getResource(), pHtml);
    }

    void withoutEditorNothingToChoose()
    {
        ResourcePanelFixture fx;
        Pickers pickers;
        // The image is added but fx.activate() is left out on purpose: the picker must list
        // nothing although the project has something to offer.
        fx.addImage("photo");
        MUResourceDialog *pDialog = MUResourceDialog::getInstance();
        // Both start values are the opposite of what is expected, so an answer that never ran
        // cannot pass for an empty list with OK turned off.
        int nListed = -1;
        bool bOkEnabled = true;
        whenShown(pDialog, [&] {
            nListed = pDialog->panel()->m_pListViewResource->count();
            bOkEnabled = pDialog->okButton()->isEnabled();
            pDialog->reject();
        });
        QCOMPARE(MUResourceDialog::getResource(MUResource::ResourceImage, nullptr), nullptr);
        QCOMPARE(nListed, 0);
        QVERIFY(!bOkEnabled);
    }

    void codePickerReturnsToggledFiles()
    {
        ResourcePanelFixture fx;
        Pickers pickers;
        MUResource *pJs1 = fx.addCode(MUResource::ResourceJs, MUOtherResource::JsFile, "a.js");
        MUResource *pJs2 = fx.addCode(MUResource::ResourceJs, MUOtherResource::JsFile, "b.js");
        MUResource *pCss = fx.addCode(MUResource::ResourceCss, MUOtherResource::CssFile, "c.css");
        // A script that is an address and not a file. The code picker must not offer it, unlike
        // the two script files of the same ResourceJs type.
        MUResource *pUrl = fx.addCode(MUResource::ResourceJs, MUOtherResource::JsUrl, "lib.js");
        fx.addImage("photo");
        QVERIFY(pJs1 && pJs2 && pCss && pUrl);
        fx.activate();
        MUCodeResourceDialog *pDialog = MUCodeResourceDialog::getInstance();
        QList<MUResource *> lsListed;
        whenShown(pDialog, [&] {
            lsListed = listedIn(pDialog->panel());
            // The check before the click skips resources without a row, since clickItem() needs
            // one. With lib.js left out the clicks go to a.js, c.css and b.js in that order, and
            // the closing checks look at membership and not at order.
            for (MUResource *pResource : {pJs1, pCss, pUrl, pJs2})
                if (pDialog->panel()->itemOf(pResource) && lsListed.contains(pResource))
                    clickItem(pDialog->panel(), pResource);
            pDialog->okButton()->click();
        });
        QList<MUResource *> lsChosen = MUCodeResourceDialog::getResource();
        QVERIFY(!lsListed.contains(pUrl));
        // Five resources were added; the address lib.js and the image are not offered, which
        // leaves a.js, b.js and c.css.
        QCOMPARE(lsListed.size(), 3);
        QCOMPARE(lsChosen.size(), 3);
        for (MUResource *pResource : {pJs1, pJs2, pCss})
            QVERIFY(lsChosen.contains(pResource));
    }

    void embedListsHtmlThenSvg()
    {
        ResourcePanelFixture fx;
        Pickers pickers;
        fx.addImage("photo");
        // The suffix is in capitals to show that the SVG test ignores case. It is added before the
        // HTML file, so the expected order below cannot come from the order of adding.
        MUResource *pSvg =
            fx.add(new MUResource, MUResource::ResourceImage, fx.writeBytes("logo.SVG", 8, 'a'), QStringLiteral("logo"));
        MUResource *pHtml = fx.addCode(MUResource::ResourceHtml, MUOtherResource::HtmlFile, "b.html");
        QVERIFY(pSvg && pHtml);
        fx.activate();
        MUEmbedResourcePanel *pPanel = MUEmbedResourceDialog::getInstance()->panel();
        pPanel->setCurrentResourceType(-1);
        QCOMPARE(listedIn(pPanel), (QList<MUResource *>{pHtml, pSvg}));
        // Type 0 means images, but the panel keeps to what it can embed: logo.SVG stays and photo,
        // an image too, is missing from this list as from the one before.
        pPanel->setCurrentResourceType(0);
        QCOMPARE(listedIn(pPanel), (QList<MUResource *>{pSvg}));
    }

    void codeRebuildKeepsTheOrderAndSelection()
    {
        ResourcePanelFixture fx;
        Pickers pickers;
        // Added as HTML, CSS, script, the reverse of the expected listing. The rows therefore
        // follow the type, in the order of the filter box, and not the time of adding.
        MUResource *pHtml = fx.addCode(MUResource::ResourceHtml, MUOtherResource::HtmlFile, "a.html");
        MUResource *pCss = fx.addCode(MUResource::ResourceCss, MUOtherResource::CssFile, "b.css");
        MUResource *pJs = fx.addCode(MUResource::ResourceJs, MUOtherResource::JsFile, "c.js");
        fx.addCode(MUResource::ResourceJs, MUOtherResource::JsUrl, "lib.js");
        QVERIFY(pHtml && pCss && pJs);
        fx.activate();
        MUCodeResourcePanel *pPanel = MUCodeResourceDialog::getInstance()->panel();
        pPanel->setCurrentResourceType(-1);
        QCOMPARE(listedIn(pPanel), (QList<MUResource *>{pJs, pCss, pHtml}));
        pPanel->itemOf(pCss)->setSelected(true);
        // Rebuilds the rows with nothing changed in the project. The selection has to survive, and
        // the row is looked up again with itemOf() afterwards, so the check does not depend on the
        // old item still existing.
        QVERIFY(pPanel->updateResourcesList());
        QCOMPARE(listedIn(pPanel), (QList<MUResource *>{pJs, pCss, pHtml}));
        QVERIFY(pPanel->itemOf(pCss)->isSelected());
        QVERIFY(!pPanel->itemOf(pJs)->isSelected());
        pPanel->setCurrentResourceType(6);
        QCOMPARE(listedIn(pPanel), (QList<MUResource *>{pCss}));
    }

    void fromFileUsesThePickersOwnDialog_data()
    {
        QTest::addColumn<bool>("bCode");
        QTest::addColumn<QString>("strFilterStart");
        QTest::newRow("embed") << false << "All Files (*.svg *.html);;";
        QTest::newRow("code") << true << "All Files (*.js *.css *.html);;";
    }
    void fromFileUsesThePickersOwnDialog()
    {
        QFETCH(bool, bCode);
        QFETCH(QString, strFilterStart);
        ResourcePanelFixture fx;
        Pickers pickers;
        fx.addImage("photo");
        fx.activate();
        MUResourcePanel *pPanel = bCode ? static_cast<MUResourcePanel *>(MUCodeResourceDialog::getInstance()->panel())
                                        : MUEmbedResourceDialog::getInstance()->panel();
        pPanel->setCurrentResourceType(-1);
        pPanel->fromFileAction()->trigger();
        // One entry is recorded for each file dialog asked for. Within an entry the tests read
        // index 1 as the title, 2 as the start folder and 3 as the filter; value() yields an empty
        // string where an entry is too short.
        QCOMPARE(fx.dialogs.lsAsked.size(), 1);
        QCOMPARE(fx.dialogs.lsAsked.first().value(1), QStringLiteral("Import Resource"));
        QVERIFY2(fx.dialogs.lsAsked.first().value(3).startsWith(strFilterStart),
                 qPrintable(fx.dialogs.lsAsked.first().value(3)));
    }

    void importAsksByFilter_data()
    {
        QTest::addColumn<bool>("bCode");
        QTest::addColumn<int>("nFilter");
        QTest::addColumn<QString>("strTitle");
        QTest::addColumn<QString>("strFilter");
        // The expected filter of the two "all" rows is taken from MUResource itself, so the
        // comparison shows that the panel passes on the string made for its kind of picker. Their
        // literal beginning is checked separately at the end of the test.
        QTest::newRow("embed all") << false << -1 << "Import Resource"
                                   << MUResource::getExtensionFilterString4HtmlWidget(MUResource::ResourceType(-1));
        QTest::newRow("embed image") << false << 0 << "Import Image" << "Image Files (*.svg)";
        QTest::newRow("embed html") << false << 7 << "Import HTML" << "Hypertext Markup Language Files (*.html)";
        QTest::newRow("code all") << true << -1 << "Import Resource"
                                  << MUResource::getExtensionFilterString4CodeEditor(MUResource::ResourceType(-1));
        QTest::newRow("code js") << true << 5 << "Import JS" << "JavaScript Files (*.js)";
        QTest::newRow("code css") << true << 6 << "Import CSS" << "Cascade Style Sheets Files (*.css)";
        QTest::newRow("code html") << true << 7 << "Import HTML" << "Hypertext Markup Language Files (*.html)";
    }
    void importAsksByFilter()
    {
        QFETCH(bool, bCode);
        QFETCH(int, nFilter);
        QFETCH(QString, strTitle);
        QFETCH(QString, strFilter);
        ResourcePanelFixture fx;
        Pickers pickers;
        fx.addImage("photo");
        fx.activate();
        MUResourcePanel *pPanel = bCode ? static_cast<MUResourcePanel *>(MUCodeResourceDialog::getInstance()->panel())
                                        : MUEmbedResourceDialog::getInstance()->panel();
        pPanel->setCurrentResourceType(nFilter);
        pPanel->m_pActImport->trigger();
        QCOMPARE(fx.dialogs.lsAsked.size(), 1);
        QCOMPARE(fx.dialogs.lsAsked.first().value(1), strTitle);
        QCOMPARE(fx.dialogs.lsAsked.first().value(3), strFilter);
        // Ties the computed strings to known text: the combined entry comes first and names just
        // the suffixes this picker takes, for example *.svg and *.html for embedding.
        if (nFilter == -1)
            QVERIFY(strFilter.startsWith(bCode ? "All Files (*.js *.css *.html);;" : "All Files (*.svg *.html);;"));
    }

    // As the Resources dock: nothing imported for this project yet, the
    // dialog opens where the project lies.
    void importStartsInTheProjectFolder_data()
    {
        QTest::addColumn<bool>("bCode");
        QTest::addColumn<int>("nFilter");
        QTest::newRow("embed all") << false << -1;
        QTest::newRow("embed image") << false << 0;
        QTest::newRow("embed html") << false << 7;
        QTest::newRow("code all") << true << -1;
        QTest::newRow("code js") << true << 5;
        QTest::newRow("code css") << true << 6;
    }
    void importStartsInTheProjectFolder()
    {
        QFETCH(bool, bCode);
        QFETCH(int, nFilter);
        ResourcePanelFixture fx;
        Pickers pickers;
        fx.activate();
        MUResourcePanel *pPanel = bCode ? static_cast<MUResourcePanel *>(MUCodeResourceDialog::getInstance()->panel())
                                        : MUEmbedResourceDialog::getInstance()->panel();
        pPanel->setCurrentResourceType(nFilter);
        pPanel->m_pActImport->trigger();
        QCOMPARE(fx.dialogs.lsAsked.size(), 1);
        // canonicalPath() resolves symbolic links on both sides, so a temporary folder reached
        // through a link still compares equal to the same folder written differently.
        QCOMPARE(QDir(fx.dialogs.lsAsked.first().value(2)).canonicalPath(), QDir(fx.path("Show")).canonicalPath());
    }

    void htmlImportFolderIsRemembered()
    {
        ResourcePanelFixture fx;
        Pickers pickers;
        fx.addImage("photo");
        fx.activate();
        MUEmbedResourcePanel *pPanel = MUEmbedResourceDialog::getInstance()->panel();
        pPanel->setCurrentResourceType(7);
        QDir().mkpath(fx.path("pages"));
        for (const char *pszName : {"one.html", "two.html"}) {
            QFile file(fx.path(QStringLiteral("pages/") + pszName));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<p>hi</p>");
        }
        fx.dialogs.lsOpenAnswer = QStringList{fx.path("pages/one.html"), fx.path("pages/two.html")};
        pPanel->m_pActImport->trigger();
        // Polls instead of comparing once, so the import may finish after trigger() has returned.
        // The second request must wait for this, as it depends on the first import.
        MU_TRY_COMPARE(fx.manager()->getResourcesByType(MUResource::ResourceHtml, true).size(), 2);
        // With no files chosen the second request imports nothing; it is made just to see in which
        // folder the dialog would open.
        fx.dialogs.lsOpenAnswer.clear();
        pPanel->m_pActImport->trigger();
        QCOMPARE(fx.dialogs.lsAsked.size(), 2);
        QCOMPARE(QDir(fx.dialogs.lsAsked.last().value(2)).absolutePath(), QDir(fx.path("pages")).absolutePath());
    }
};

// The include below is needed because a Q_OBJECT class defined in a .cpp file has its generated
// meta-object code in a .moc file of that name.
MUREL_TEST(TestResourcePickers)
#include "tst_resourcepickers.moc"
