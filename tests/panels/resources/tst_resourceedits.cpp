/*
 * Drives the resource panel through its user actions (remove, select unused, rename, preview,
 * click, update from original files) and checks what each leaves behind in the document, on the
 * undo stack and in the message boxes. The tests build a fixture, fill it with resources, call
 * activate(), select some of them and then trigger an action or work on a list item. Preview
 * dialogs and prompts come up while that call is still running, so a ModalCloser or a queued box
 * answer has to be in place before it. MessageLog records the document's update messages in the
 * same way, and must be created before the action it observes.
 */
#include "resourcepanelfixture.h"
#include "panels/media/mediaprobedrop.h"
#include "waits.h"

#include "commands/mucommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "model/document/editsymbolevent.h"
#include "model/document/musymbol.h"
#include "model/elements/muhtmlwidget.h"
#include "panels/resources/mueditingscriptdialog.h"
#include "panels/resources/muimageviewer.h"
#include "panels/media/mumediagrouppanel.h"
#include "panels/resources/muresourceoptionspanel.h"
#include "panels/resources/muvideoviewdialog.h"

#include <QApplication>
#include <QDialog>
#include <QPixmapCache>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <cerrno>

#include "panels/media/mumediainfogetter.h"

namespace {

// Closes the next modal dialog once it runs and tells what it was.
struct ModalCloser {
    // Stay empty until a dialog has been closed; the tests take an empty strClass to mean that
    // none came up.
    QString strClass, strTitle;
    QSize size;
    QTimer timer;
    // Polls by timer because the code that opens a modal dialog blocks until the dialog ends,
    // while timers still fire in the dialog's own event loop. The lambda captures this, but the
    // timer is a member, so the connection ends with the closer.
    ModalCloser()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto *pDialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // Nothing is open yet, so the timer keeps running and the next tick looks again.
            if (!pDialog)
                return;
            // A web view torn down before its page loaded crashes at exit.
            if (auto *pVideo = qobject_cast<MuVideoViewDialog *>(pDialog); pVideo && !pVideo->isPageLoaded())
                return;
            // Copied before reject(), since whoever opened the dialog may destroy it as soon as
            // its loop ends.
            strClass = QLatin1String(pDialog->metaObject()->className());
            strTitle = pDialog->windowTitle();
            size = pDialog->size();
            // One closer closes one dialog. A test that opens a second one needs a second closer.
            timer.stop();
            pDialog->reject();
        });
        timer.start();
    }
};

// Counts document messages by action id.
struct MessageLog {
    // In order of arrival with repeats kept, so lsCmds.count(id) tells how often a message came.
    QList<int> lsCmds;
    QMetaObject::Connection connection;
    explicit MessageLog(MUDocument *pDocument)
    {
        // The signal carries a plain QObject, and objects that are not an MUUpdateViewInfo are
        // skipped. No context object is given to connect(), so nothing but the destructor ends
        // this connection.
        connection = QObject::connect(pDocument, &IDocument::dataChanged, [this](QObject *pInfo) {
            if (auto *pUpdate = dynamic_cast<MUUpdateViewInfo *>(pInfo))
                lsCmds << pUpdate->cmd;
        });
    }
    // The document outlives the log in these tests. Without the disconnect a later message would
    // run the lambda on a destroyed log.
    ~MessageLog() { QObject::disconnect(connection); }
};

// Adds ways to put a resource to use, since being used decides whether the panel may remove,
// select or refresh it.
struct EditsFixture : ResourcePanelFixture {
    MUScene *scene() const { return pDocument->getCurrentSymbol()->getSceneManager()->getCurrentScene(); }
    // An image element showing the resource, so the resource is in use.
    void use(MUResource *pResource)
    {
        auto *pImage = new MUImage;
        pImage->initDefault();
        pImage->setImageResource(pResource);
        scene()->addElement(pImage, -1, nullptr);
    }
    // Puts the resource to use through a widget of its own. Two calls with the same resource give
    // two widgets, which updateRefreshesUsedOnes() needs for its message count.
    MUHTMLWidget *showHtml(MUResource *pResource)
    {
        auto *pWidget = new MUHTMLWidget;
        pWidget->initDefault();
        pWidget->setUseResource(true);
        pWidget->setHTMLResource(pResource);
        scene()->addElement(pWidget, -1, nullptr);
        return pWidget;
    }
    // A null string when no box was shown, so that a comparison fails normally instead of last()
    // being called on an empty list.
    QString lastBox() const { return boxes.requests().isEmpty() ? QString() : boxes.requests().last().m_strText; }
    // Imports a symbol file through the panel and returns the first symbol found. The result is
    // null if the file could not be made or the import brought no symbol, as value(0) of an empty
    // list is null, so callers check it before use.
    MUResource *symbolWithImages()
    {
        const QString strSymbol = makeSymbolFile(*this);
        if (strSymbol.isEmpty())
            return nullptr;
        pPanel->importResourcesFromFiles({strSymbol});
        // Drops whatever the import pushed, so that callers can count undo steps from zero.
        undo()->clear();
        return manager()->getResourcesByType(MUResource::ResourceSymbol, true).value(0);
    }
};

} // namespace

class TestResourceEdits : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this after each test function and each data row, including failed ones, so no
    // media probe is carried over into the next.
    void cleanup() { dropMediaProbe(); }

    // A mixed selection is split: the free image goes in a single command, while the used one
    // stays and is reported in the box.
    void deleteRemovesOnlyUnusedInOneStep()
    {
        EditsFixture fx;
        MUResource *pUsed = fx.addImage("used");
        MUResource *pFree = fx.addImage("free");
        fx.use(pUsed);
        QVERIFY(pUsed->getUsageCount() > 0);
        fx.activate();
        fx.select({pUsed, pFree});
        fx.pPanel->m_pActRemove->trigger();
        QCOMPARE(fx.undo()->count(), 1);
        QCOMPARE(fx.undo()->text(0), QStringLiteral("Remove Resources"));
        QVERIFY(pFree->isDeleted());
        QVERIFY(!pUsed->isDeleted());
        QCOMPARE(fx.lastBox(), QStringLiteral("Cannot remove resources that are in use."));
        QVERIFY(!fx.listed().contains(pFree));
        QVERIFY(fx.listed().contains(pUsed));
        // Removal marks the resource as deleted and keeps the object, so the same pointer can be
        // checked again after undo and redo.
        fx.undo()->undo();
        QVERIFY(!pFree->isDeleted());
        QVERIFY(fx.listed().contains(pFree));
        fx.undo()->redo();
        QVERIFY(pFree->isDeleted());

        // Only used ones: the message and no command.
        fx.boxes.clear();
        fx.select({pUsed});
        fx.pPanel->m_pActRemove->trigger();
        // Still 1: that is the command of the first removal, redone above. The refused removal
        // pushed nothing.
        QCOMPARE(fx.undo()->count(), 1);
        QCOMPARE(fx.boxes.count(), 1);
        QVERIFY(!pUsed->isDeleted());
    }

    // An image that a symbol uses cannot go alone, but it can go together with that symbol when
    // nothing else uses it.
    void deleteTakesASymbolWithTheImagesOnlyItUses()
    {
        EditsFixture fx;
        fx.activate();
        MUResource *pSymbol = fx.symbolWithImages();
        QVERIFY(pSymbol);
        QList<MUResource *> lsImages = fx.manager()->getResourcesByType(MUResource::ResourceImage, false);
        // All three came in with the symbol, as this test adds no image of its own.
        QCOMPARE(lsImages.size(), 3);
        MUResource *pImage = lsImages.first();
        QVERIFY(pImage->getUsageCount() > 0);

        // The image alone is refused while the symbol uses it.
        fx.select({pImage});
        fx.pPanel->m_pActRemove->trigger();
        QCOMPARE(fx.undo()->count(), 0);
        QVERIFY(!pImage->isDeleted());
        QCOMPARE(fx.lastBox(), QStringLiteral("Cannot remove resources that are in use."));

        fx.boxes.clear();
        // With its only user in the same selection the image is no longer refused: no box appears,
        // and one command covers both.
        fx.select({pImage, pSymbol});
        fx.pPanel->m_pActRemove->trigger();
        QCOMPARE(fx.boxes.count(), 0);
        QCOMPARE(fx.undo()->count(), 1);
        QVERIFY(pSymbol->isDeleted());
        QVERIFY(pImage->isDeleted());
        fx.undo()->undo();
        QVERIFY(!pSymbol->isDeleted());
        QVERIFY(!pImage->isDeleted());
        // Undo has to restore the use as well as the deleted flags. Otherwise the image would
        // count as unused and could then be removed from under the symbol.
        QVERIFY(pImage->getUsageCount() > 0);
        fx.undo()->redo();
        QVERIFY(pSymbol->isDeleted());
        QVERIFY(pImage->isDeleted());
    }

    // Undo and redo of one removal of many resources list each row once,
    // not the whole list again for each resource.
    void undoOfARemovalListsTheRowsOnce()
    {
        EditsFixture fx;
        QList<MUResource *> lsRemoved;
        // Even numbers are collected for removal, so img0, img2 up to img10 go and the six odd
        // ones stay listed.
        for (int i = 0; i < 12; ++i) {
            MUResource *pImage = fx.addImage(QStringLiteral("img%1").arg(i));
            QVERIFY(pImage);
            if (i % 2 == 0)
                lsRemoved << pImage;
        }
        fx.activate();
        fx.select(lsRemoved);
        fx.pPanel->m_pActRemove->trigger();
        QCOMPARE(fx.undo()->count(), 1);
        QCOMPARE(fx.listed().size(), 6);

        // Created after the removal, so the spies see nothing but the undo and later the redo.
        QSignalSpy inserted(fx.list()->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(fx.list()->model(), &QAbstractItemModel::rowsRemoved);
        fx.undo()->undo();
        QCOMPARE(fx.listed().size(), 12);
        for (MUResource *pImage : qAsConst(lsRemoved))
            QVERIFY(fx.pPanel->itemOf(pImage)->isSelected());
        // One rebuild: the six rows taken off, the twelve put back.
        QVERIFY2(inserted.count() <= 12, qPrintable(QString::number(inserted.count())));
        // The spies count signals, and one signal may cover several rows, hence upper bounds here.
        // Listing everything again after each restored image would insert 7 + 8 + ... + 12 = 57
        // rows instead of 12.
        QVERIFY2(removed.count() <= 6, qPrintable(QString::number(removed.count())));

        // The redo is counted from zero, apart from the rebuild done by the undo.
        inserted.clear();
        removed.clear();
        fx.undo()->redo();
        QCOMPARE(fx.listed().size(), 6);
        for (MUResource *pImage : qAsConst(lsRemoved))
            QVERIFY(!fx.listed().contains(pImage));
        // Redo has nothing to put back, so the counts are exact: six rows leave one by one and the
        // other six are never touched.
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(removed.count(), 6);
    }

    // The action replaces the selection with unused resources, but only among those the type
    // filter lets through.
    void selectUnusedKeepsToTheFilterAndFonts()
    {
        EditsFixture fx;
        MUResource *pUsed = fx.addImage("used");
        MUResource *pFree = fx.addImage("free");
        fx.use(pUsed);
        MUResource *pJs = fx.addCode(MUResource::ResourceJs, MUOtherResource::JsFile, "a.js");
        // Ten filler bytes will do, as nothing here needs a font that loads.
        MUResource *pFont = fx.add(new MUResource, MUResource::ResourceFont, fx.writeBytes("f.ttf", 10));
        QVERIFY(pJs && pFont);
        fx.activate();
        fx.pPanel->setCurrentResourceType(MUResource::ResourceImage);
        fx.pPanel->m_pActSelectUnused->trigger();
        // The filter shows images, so neither the font nor the script may turn up, whatever their
        // usage count.
        QCOMPARE(fx.pPanel->selectedResources(), QList<MUResource *>{pFree});

        // -1 lifts the type filter, so images, scripts and fonts are all candidates now.
        fx.pPanel->setCurrentResourceType(-1);
        // Both are selected beforehand to show the difference: the font must still be selected
        // afterwards, while the used image must be dropped.
        fx.select({pFont, pUsed});
        fx.pPanel->m_pActSelectUnused->trigger();
        QList<MUResource *> lsSelected = fx.pPanel->selectedResources();
        QVERIFY(lsSelected.contains(pFont));
        QVERIFY(lsSelected.contains(pFree));
        QVERIFY(!lsSelected.contains(pUsed));
        // Whether a fresh script counts as used depends on its own settings, so the expected
        // result is taken from its usage count and not fixed here.
        QCOMPARE(lsSelected.contains(pJs), pJs->getUsageCount() < 1);
    }

    // Setting the text of a list item takes the same path as a rename in the list: the name is
    // cleaned, checked against the others and pushed as one command, or the item goes back to its
    // old text.
    void renameCleansAndChecks()
    {
        EditsFixture fx;
        MUResource *pA = fx.addImage("a");
        MUResource *pX = fx.addImage("x");
        fx.activate();
        MUResourceListItem *pItem = fx.pPanel->itemOf(pA);
        // The colon, the question mark and the line break each become one underscore, so "a:b?\nc"
        // turns into "a_b__c" with two underscores before the c.
        pItem->setText(QStringLiteral("a:b?\nc"));
        QCOMPARE(pA->getName(), QStringLiteral("a_b__c"));
        QCOMPARE(pItem->text(), QStringLiteral("a_b__c"));
        QCOMPARE(fx.undo()->count(), 1);
        QCOMPARE(fx.undo()->text(0), QStringLiteral("Change Resource Name"));

        // The name clashes with the other image: a box tells so, the item shows its old name again
        // and the undo count stays at 1.
        pItem->setText(QStringLiteral("x"));
        QCOMPARE(fx.lastBox(), QStringLiteral("The resource named \"x\" already exists."));
        QCOMPARE(pItem->text(), QStringLiteral("a_b__c"));
        QCOMPARE(fx.undo()->count(), 1);

        fx.boxes.clear();
        // An empty name is turned down silently: the old text returns, with no box and no command.
        pItem->setText(QString());
        QCOMPARE(pItem->text(), QStringLiteral("a_b__c"));
        QCOMPARE(fx.boxes.count(), 0);
        // Setting the name it already has must not push an empty undo step.
        pItem->setText(QStringLiteral("a_b__c"));
        QCOMPARE(fx.undo()->count(), 1);

        // A deleted resource's name is free.
        pX->setDeleted(true);
        pItem->setText(QStringLiteral("x"));
        QCOMPARE(pA->getName(), QStringLiteral("x"));
        QCOMPARE(fx.boxes.count(), 0);
        // Undo goes back one rename, to the cleaned name, and not as far as the first name "a".
        fx.undo()->undo();
        QCOMPARE(pA->getName(), QStringLiteral("a_b__c"));
    }

    // The first preview loads the file and fills the pixmap cache, and later ones are served from
    // there. An error box comes up only when both the cache and the file fail.
    void previewImageLoadsOnce()
    {
        EditsFixture fx;
        MUResource *pImage = fx.addImage("pic", 30, 20);
        fx.activate();
        // The cache is shared by the whole application and keyed by the resource's uuid. Without
        // this removal an entry made earlier could hide that the preview loads the file.
        QPixmapCache::remove(pImage->getUuid().toString());
        fx.select({pImage});
        {
            // Has to exist before trigger(), which does not return until the dialog is closed.
            ModalCloser closer;
            fx.pPanel->m_pActPreview->trigger();
            QCOMPARE(closer.strClass, QStringLiteral("MUImageViewDialog"));
            QCOMPARE(closer.strTitle, QStringLiteral("Image Preview"));
        }
        QPixmap cached;
        QVERIFY(QPixmapCache::find(pImage->getUuid().toString(), &cached));
        // The size of the added image, so the cache holds it unscaled.
        QCOMPARE(cached.size(), QSize(30, 20));
        // The second preview takes the cached one even with the file gone.
        QVERIFY(QFile::remove(fx.manager()->getAbsTempFilename(pImage, false)));
        {
            ModalCloser closer;
            fx.pPanel->m_pActPreview->trigger();
            QCOMPARE(closer.strTitle, QStringLiteral("Image Preview"));
        }
        QCOMPARE(fx.boxes.count(), 0);

        // Unloadable and not cached: the critical box.
        QPixmapCache::remove(pImage->getUuid().toString());
        // A guard in this case: should a dialog open after all, it is closed and strClass names
        // it, instead of the test hanging in trigger().
        ModalCloser closer;
        fx.pPanel->m_pActPreview->trigger();
        QVERIFY(closer.strClass.isEmpty());
        QCOMPARE(fx.boxes.requests().last().m_eKind, MUMessageBoxRequest::Critical);
        QCOMPARE(fx.lastBox(), QStringLiteral("Could not preview the selected resource."));
    }

    void previewMedia_data()
    {
        QTest::addColumn<int>("nType");
        QTest::addColumn<QString>("strTitle");
        QTest::newRow("audio") << int(MUResource::ResourceAudio) << "Audio Preview";
        QTest::newRow("video") << int(MUResource::ResourceVideo) << "Video Preview";
    }
    // Opens the preview by double click instead of the action. The files hold 64 filler bytes, so
    // the dialog must open without playable media.
    void previewMedia()
    {
        QFETCH(int, nType);
        QFETCH(QString, strTitle);
        EditsFixture fx;
        MUResource *pMedia = fx.add(new MediaResource, MUResource::ResourceType(nType),
                                    fx.writeBytes(nType == MUResource::ResourceAudio ? "s.mp3" : "v.mp4", 64));
        QVERIFY(pMedia);
        fx.activate();
        // Waits for the dialog's page to load before closing it, so the double click below returns
        // only after that.
        ModalCloser closer;
        fx.pPanel->onItemDoubleClicked(fx.pPanel->itemOf(pMedia));
        QCOMPARE(closer.strClass, QStringLiteral("MuVideoViewDialog"));
        QCOMPARE(closer.strTitle, strTitle);
        if (nType == MUResource::ResourceAudio)
            QCOMPARE(closer.size, QSize(400, 50));
    }

    void previewScriptOpensTheScriptDialog()
    {
        EditsFixture fx;
        MUResource *pJs = fx.addCode(MUResource::ResourceJs, MUOtherResource::JsFile, "a.js");
        fx.activate();
        ModalCloser closer;
        fx.pPanel->onItemDoubleClicked(fx.pPanel->itemOf(pJs));
        QCOMPARE(closer.strClass, QStringLiteral("MUEditingScriptDialog"));
        MUResource *pOpen = pJs;
        // The dialog was rejected, yet its instance still lists the script as open; a negative
        // index would mean that it does not.
        QVERIFY(MUEditingScriptDialog::getInstance()->isOpeningResource(pOpen) >= 0);
        // The instance is shared and outlives reject(). It has to go before the fixture does, or
        // it would keep a script whose document is gone.
        MUEditingScriptDialog::destroyInstance();
    }

    // A double click acts by type and by panel: a symbol sends an edit event to the document, a
    // font does nothing, and in a picker the click submits the choice instead of previewing it.
    void doubleClickBySymbolFontAndPicker()
    {
        EditsFixture fx;
        fx.activate();
        MUResource *pSymbol = fx.symbolWithImages();
        QVERIFY(pSymbol);
        MUResource *pFont = fx.add(new MUResource, MUResource::ResourceFont, fx.writeBytes("f.ttf", 10));
        // This test object stands in as event filter, so eventFilter() below notes the symbol ids
        // and keeps the events from the document.
        fx.pDocument.get()->installEventFilter(this);
        m_lsSymbolIds.clear();
        fx.pPanel->onItemDoubleClicked(fx.pPanel->itemOf(pSymbol));
        {
            ModalCloser closer;
            fx.pPanel->onItemDoubleClicked(fx.pPanel->itemOf(pFont));
            // Delivers events that were posted and not sent, while the filter is still installed.
            QCoreApplication::processEvents();
            QVERIFY(closer.strClass.isEmpty());
        }
        fx.pDocument.get()->removeEventFilter(this);
        // Exactly one id: the symbol's event arrived once and the font sent none.
        QCOMPARE(m_lsSymbolIds, QList<int>{pSymbol->getId()});

        ResourcePanelFixture picker(true);
        MUResource *pImage = picker.addImage("pic");
        picker.activate();
        QSignalSpy spy(picker.pPanel.get(), &MUResourcePanel::selectionSubmited);
        ModalCloser closer;
        picker.pPanel->onItemDoubleClicked(picker.pPanel->itemOf(pImage));
        QCOMPARE(spy.count(), 1);
        QVERIFY(closer.strClass.isEmpty());
    }

    void clicksShowTheSidePanels()
    {
        EditsFixture fx;
        MUResource *pVideo = fx.add(new MediaResource, MUResource::ResourceVideo, fx.writeBytes("v.mp4", 64));
        MUResource *pAudio = fx.add(new MediaResource, MUResource::ResourceAudio, fx.writeBytes("s.mp3", 64));
        MUResource *pCss = fx.addCode(MUResource::ResourceCss, MUOtherResource::CssFile, "a.css");
        MUResource *pImage = fx.addImage("pic");
        fx.activate();
        // isVisible() is false for the children of a hidden window, so the side panels can be
        // checked only with the panel shown.
        fx.pPanel->show();
        QListWidget *pList = fx.list();
        // Emitting the signal does not change the selection as a real click would, so each step
        // calls select() first.
        const auto click = [&](MUResource *pResource) {
            emit pList->itemClicked(fx.pPanel->itemOf(pResource));
        };
        fx.select({pVideo});
        click(pVideo);
        QVERIFY(fx.pPanel->mediaGroupPanel()->isVisible());
        QCOMPARE(fx.pPanel->mediaGroupPanel()->getMediaResource(), dynamic_cast<MediaResource *>(pVideo));
        // The media side panel serves a single media resource, so with two selected it hides.
        fx.select({pVideo, pAudio});
        click(pAudio);
        QVERIFY(!fx.pPanel->mediaGroupPanel()->isVisible());
        fx.select({pCss});
        click(pCss);
        QVERIFY(fx.pPanel->optionsPanel()->isVisible());
        QVERIFY(!fx.pPanel->mediaGroupPanel()->isVisible());
        // An image has no options to show, so the options panel left open by the style sheet must
        // close.
        fx.select({pImage});
        click(pImage);
        QVERIFY(!fx.pPanel->optionsPanel()->isVisible());
    }

    // Two scripts are reset to their source files, one of which is missing. The missing one is
    // reported and keeps its edited text, and the other is still updated.
    void updateFromOriginalFiles()
    {
        EditsFixture fx;
        auto *pFirst = fx.addCode(MUResource::ResourceJs, MUOtherResource::JsFile, "one.js");
        auto *pSecond = fx.addCode(MUResource::ResourceJs, MUOtherResource::JsFile, "two.js");
        QVERIFY(pFirst && pSecond);
        pFirst->setOriginalResource(fx.path("src/one.js"));
        pSecond->setOriginalResource(fx.path("src/two.js"));
        // The text must differ from the source file, or a successful update could not be told from
        // none.
        QVERIFY(pFirst->setContent("edited 1"));
        QVERIFY(pSecond->setContent("edited 2"));
        // A script that is not included counts as unused, which is why no refresh message is
        // expected further down.
        pSecond->setIncludeResource(false);
        QCOMPARE(pSecond->getUsageCount(), 0);
        fx.activate();
        fx.select({pFirst, pSecond});
        QVERIFY(fx.pPanel->m_pActUpdateOriginalFiles->isEnabled());

        // Answering No must leave the edited text alone. The answer is queued first because the
        // prompt comes up inside trigger().
        fx.boxes.answerNext(MUPrompt::No);
        fx.pPanel->m_pActUpdateOriginalFiles->trigger();
        QCOMPARE(pSecond->getContent(), QStringLiteral("edited 2"));
        QCOMPARE(fx.boxes.requests().last().m_strText, QStringLiteral("Are you sure you want to discard all changes?"));

        QVERIFY(QFile::remove(fx.path("src/one.js")));
        fx.boxes.clear();
        MessageLog log(fx.pDocument.get());
        fx.boxes.answerNext(MUPrompt::Yes);
        fx.pPanel->m_pActUpdateOriginalFiles->trigger();
        // Request 0 is the question about discarding changes and request 1 the error for the
        // missing file.
        QCOMPARE(fx.boxes.count(), 2);
        QCOMPARE(fx.boxes.requests().at(1).m_strText, QStringLiteral("Could not find the original file."));
        // The detail is the path, a line break and the system's own text for ENOENT, which is
        // computed here because it differs between systems.
        QCOMPARE(fx.boxes.requests().at(1).m_strDetailedText, fx.path("src/one.js") + "\n" + qt_error_string(ENOENT));
        QCOMPARE(pFirst->getContent(), QStringLiteral("edited 1"));
        // Ten times the letter a is what the source file holds.
        QCOMPARE(pSecond->getContent(), QStringLiteral("aaaaaaaaaa"));
        // Not used: no refresh, and nothing to undo.
        QVERIFY(!log.lsCmds.contains(MUCommandAction::ResourceFilesChanged));
        QCOMPARE(fx.undo()->count(), 0);
    }

    void updateRefreshesUsedOnes()
    {
        EditsFixture fx;
        auto *pHtml = fx.addCode(MUResource::ResourceHtml, MUOtherResource::HtmlFile, "page.html");
        auto *pCss = fx.addCode(MUResource::ResourceCss, MUOtherResource::CssFile, "s.css");
        QVERIFY(pHtml && pCss);
        pHtml->setOriginalResource(fx.path("src/page.html"));
        pCss->setOriginalResource(fx.path("src/s.css"));
        pCss->setIncludeResource(true);
        // Called twice on purpose, so that two widgets show the same page.
        fx.showHtml(pHtml);
        fx.showHtml(pHtml);
        QVERIFY(pHtml->getUsageCount() > 0);
        QVERIFY(pHtml->setContent("old"));
        QVERIFY(pCss->setContent("old"));
        fx.activate();
        fx.select({pHtml, pCss});
        // Created after the widgets were added, so their messages are not counted.
        MessageLog log(fx.pDocument.get());
        fx.boxes.answerNext(MUPrompt::Yes);
        fx.pPanel->m_pActUpdateOriginalFiles->trigger();
        // The page has two widgets and this message comes twice, while ResourceFilesChanged comes
        // once for the whole batch, although two files were updated.
        QCOMPARE(log.lsCmds.count(1034), 2);
        QCOMPARE(log.lsCmds.count(int(MUCommandAction::ResourceFilesChanged)), 1);
        QCOMPARE(pHtml->getContent(), QStringLiteral("aaaaaaaaaa"));
        QCOMPARE(fx.undo()->count(), 0);
    }

    void unreadableSourceKeepsTheText_data()
    {
        QTest::addColumn<bool>("bReadFails");
        QTest::newRow("folder") << false;
        QTest::newRow("opens, read fails") << true;
    }
    // A source that exists but cannot be read must cost the user nothing: the text in memory and
    // the resource's own file both keep the edit.
    void unreadableSourceKeepsTheText()
    {
        QFETCH(bool, bReadFails);
        EditsFixture fx;
        auto *pJs = fx.addCode(MUResource::ResourceJs, MUOtherResource::JsFile, "a.js");
        QVERIFY(pJs);
        // Included and therefore in use, so the missing refresh message at the end is due to the
        // failed update and not to an unused script.
        pJs->setIncludeResource(true);
        QString strSource = fx.path("src/gone.js");
        if (bReadFails) {
            // Opens, but every read fails.
            strSource = QStringLiteral("/proc/self/mem");
            // Tries the file first: read() must return a negative value, as 0 would mean an empty
            // file and not an error. Where the path does not exist, open() fails and the row is
            // skipped.
            QFile probe(strSource);
            char ch = 0;
            if (!probe.open(QIODevice::ReadOnly) || probe.read(&ch, 1) >= 0)
                QSKIP("no file here that opens but cannot be read");
        } else {
            // A folder where the source was: it exists but cannot be read.
            QVERIFY(QDir().mkpath(strSource));
        }
        pJs->setOriginalResource(strSource);
        QVERIFY(pJs->setContent("let edited = 42;"));
        // The path of the document's own copy, kept to check the bytes on disk apart from
        // getContent().
        const QString strOwnFile = fx.manager()->getAbsTempFilename(pJs, false);
        // First the resource alone, which reports failure by its return value; the same failure
        // then goes through the panel, which turns it into a box.
        QVERIFY(!pJs->updateOriginalResource());
        QCOMPARE(pJs->getContent(), QStringLiteral("let edited = 42;"));
        fx.activate();
        fx.select({pJs});
        QVERIFY(fx.pPanel->m_pActUpdateOriginalFiles->isEnabled());
        MessageLog log(fx.pDocument.get());
        fx.boxes.answerNext(MUPrompt::Yes);
        fx.pPanel->m_pActUpdateOriginalFiles->trigger();
        QCOMPARE(fx.lastBox(), QStringLiteral("Could not update from the original file."));
        QCOMPARE(pJs->getContent(), QStringLiteral("let edited = 42;"));
        QFile own(strOwnFile);
        QVERIFY(own.open(QIODevice::ReadOnly));
        // Proves that the file was not emptied or cut short before the read failed.
        QCOMPARE(own.readAll(), QByteArray("let edited = 42;"));
        QVERIFY(!log.lsCmds.contains(MUCommandAction::ResourceFilesChanged));
        QCOMPARE(fx.undo()->count(), 0);
    }

    void narrowPanelKeepsItsViewModeBox_data()
    {
        QTest::addColumn<bool>("bPicker");
        QTest::newRow("picker") << true;
        QTest::newRow("dock") << false;
    }
    // A tool bar hides the widgets that do not fit, so at 320 pixels the view mode box must still
    // be visible and lie wholly inside the bar.
    void narrowPanelKeepsItsViewModeBox()
    {
        QFETCH(bool, bPicker);
        ResourcePanelFixture fx(bPicker);
        fx.activate();
        fx.pPanel->resize(320, 378);
        fx.pPanel->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.pPanel.get(), kHangGuardMs));
        QToolBar *pBar = fx.pPanel->toolBar();
        // Retried, as the tool bar may still be laid out after the window is exposed.
        MU_TRY_VERIFY(fx.pPanel->viewModeBox()->isVisible());
        // right() is the last pixel inside the box, so it must be less than the width and not
        // equal to it.
        QVERIFY(fx.pPanel->viewModeBox()->geometry().right() < pBar->width());
        // Light names need the dark ground.
        QCOMPARE(fx.list()->palette().color(QPalette::Base), QColor(0x3c, 0x3c, 0x3c));
        QCOMPARE(fx.pPanel->mediaGroupPanel()->listWidget()->palette().color(QPalette::Base), QColor(0x3c, 0x3c, 0x3c));
    }

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override
    {
        // The event type is a value obtained at run time, so it is compared here; the cast below
        // relies on this check.
        if (pEvent->type() == EditSymbolEvent::getEventType()) {
            m_lsSymbolIds << static_cast<EditSymbolEvent *>(pEvent)->getResourceId();
            // Returning true stops the event, so the document never starts to edit the symbol.
            return true;
        }
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    // QtTest uses one object for all test functions, so a test clears this list before it relies
    // on it.
    QList<int> m_lsSymbolIds;
};

MUREL_TEST(TestResourceEdits)
#include "tst_resourceedits.moc"
