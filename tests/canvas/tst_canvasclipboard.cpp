/*
 * Exercises drag, drop, copy, cut and paste on a live canvas widget and checks the results in the
 * scene, the undo stack, the system clipboard and the recorded message boxes. Input takes one of
 * three routes: synthetic drag events sent to a widget, hand-built mime data given to
 * pasteMimeData(), or the canvas's own copy, cut and paste calls. The host, document and canvas
 * are built anew for each test, which starts with an empty current scene. The clipboard is shared
 * by the whole process and is not reset in between, so tests that call onPaste() put their own
 * elements on it first.
 */
#include "canvasfixture.h"
#include "refusals.h"
#include "webpagejs.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/mutextcommandvalidator.h"
#include "model/document/muclipboard.h"
#include "model/document/mueventlistener.h"
#include "ui/mutexthelperpage.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muimage.h"
#include "model/elements/mutext.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "ui/mucopyprogressdialog.h"
#include "ui/imessagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QUndoStack>
#include <QUrl>
#include <QWebChannel>
#include <QtTest>

#include <memory>

namespace {

// Builds the payload of the element mime type, which these tests hand over as Qt's binary JSON
// rather than as text.
QByteArray binaryJson(const QJsonArray &ja)
{
    // Qt marks toBinaryData() as deprecated; the warning is silenced for this call alone.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return QJsonDocument(ja).toBinaryData();
    // The macros act on the source text, not at run time, so the pop takes effect although it
    // stands after the return.
    QT_WARNING_POP
}

// Returns one top-level entry whose divs are nested nDepth times. The innermost div counts as
// well, so nested(0) is a single div and nested(1) a div inside a div: nDepth + 1 levels in all.
QJsonArray nested(int nDepth)
{
    QJsonObject joElement{{"type", int(MU::ElementDiv)}, {"anims", QJsonArray()}, {"children", QJsonArray()}};
    for (int i = 0; i < nDepth; ++i) {
        // Built from the inside out: the right-hand side copies the previous object into the new
        // children array before the assignment replaces it.
        joElement = QJsonObject{{"type", int(MU::ElementDiv)}, {"anims", QJsonArray()},
                                {"children", QJsonArray{joElement}}};
    }
    // Position and breakpoint belong to the top-level entry only. They are inserted after the loop
    // because an earlier insert would end up on an inner div.
    joElement.insert("globalLeft", 0);
    joElement.insert("globalTop", 0);
    joElement.insert("currentBreakpoint", QJsonArray{0, 0});
    return QJsonArray{joElement};
}

} // namespace

// Qt Test runs init() and cleanup() around every test function, and around every row of a
// data-driven one, so elements, undo steps and boxes do not carry over from row to row. The
// temporary folder does: it lives as long as the test object.
class TestCanvasClipboard : public QObject
{
    Q_OBJECT
private:
    // Created before the host and released after it, so the page folder exists for the host's
    // whole life.
    std::unique_ptr<CanvasPageFolder> m_pPage;
    std::unique_ptr<PluginHost> m_pHost;
    // Records the message boxes raised during a test; being new for each test, its count() can be
    // compared with absolute numbers.
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
    // Guarded and not owned: both pointers become null when their objects are destroyed, so
    // cleanup() need not reset them.
    QPointer<MUDocument> m_pDocument;
    QPointer<MUCanvas> m_pCanvas;
    QTemporaryDir m_files;

    MUScene *scene() const { return m_pCanvas->getCurrentScene(); }
    // Gives the whole serialized scene as bytes, so that a before and after comparison catches
    // changed properties as well as added elements. QJsonObject keeps its keys sorted, so equal
    // content gives equal bytes.
    QByteArray sceneState() const
    {
        QJsonObject joScene;
        scene()->serialize(joScene);
        return QJsonDocument(joScene).toJson(QJsonDocument::Compact);
    }
    // Asks the canvas for its verdict on a drag without a real mouse. sendEvent() is synchronous,
    // so the answer can be read from the event right after it.
    bool accepts(QMimeData *pData)
    {
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, pData, Qt::LeftButton, Qt::NoModifier);
        // Starting from ignored, a true result can only come from a handler that accepted the
        // event.
        event.ignore();
        QCoreApplication::sendEvent(m_pCanvas, &event);
        return event.isAccepted();
    }
    // Creates the file and returns its path. The suffix picks the content: a real 8 × 5 PNG for
    // "png" in any case, so "A.PNG" too is a readable image, and four plain bytes for everything
    // else.
    QString file(const QString &strName)
    {
        const QString strPath = m_files.filePath(strName);
        if (strName.endsWith("png", Qt::CaseInsensitive)) {
            // The format is named explicitly, so writing does not depend on how the suffix is
            // spelled.
            QImage(8, 5, QImage::Format_ARGB32).save(strPath, "PNG");
        } else {
            // The QFile closes when this block ends, so the bytes are written out before the path
            // is returned.
            QFile out(strPath);
            out.open(QIODevice::WriteOnly);
            out.write("data");
        }
        return strPath;
    }

private slots:
    void init()
    {
        m_pPage.reset(new CanvasPageFolder("<html><body>canvas</body></html>"));
        m_pBoxes.reset(new MUMessageBoxResponder);
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->start());
        const QString strFile = makeCanvasProject(m_pHost->path("projects"), "Alpha", 1);
        QVERIFY(!strFile.isEmpty());
        QVERIFY(m_pHost->window()->openDocument(strFile));
        m_pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        QVERIFY(m_pDocument);
        MUEditor *pEditor = editorOfDocument(m_pDocument);
        QVERIFY(pEditor);
        m_pCanvas = pEditor->getCanvas();
        QVERIFY(m_pCanvas && scene());
        // A fixed size keeps the (5, 5) used by the drag events inside the widget.
        m_pCanvas->resize(400, 300);
    }
    void cleanup()
    {
        // The host is torn down while the box responder and the page folder still exist, so its
        // shutdown can still use them.
        m_pHost.reset();
        m_pBoxes.reset();
        m_pPage.reset();
    }

    // The font rows belong together: a font alone is refused, but one image beside it is enough to
    // have the whole drag accepted.
    void dragsAreAcceptedForWhatCanBePasted_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("font alone") << QStringList{"f.ttf"} << QString() << false;
        QTest::newRow("font and image") << QStringList{"f.ttf", "i.png"} << QString() << true;
        QTest::newRow("upper case suffix") << QStringList{"A.PNG"} << QString() << true;
        QTest::newRow("text") << QStringList{} << QStringLiteral("hello") << true;
    }
    void dragsAreAcceptedForWhatCanBePasted()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QMimeData data;
        QList<QUrl> lsUrls;
        for (const QString &strName : files)
            lsUrls << QUrl::fromLocalFile(file(strName));
        // Empty columns set nothing, so the mime data offers just the formats of its row; the text
        // row carries no URL list at all.
        if (!lsUrls.isEmpty())
            data.setUrls(lsUrls);
        if (!text.isEmpty())
            data.setText(text);
        QCOMPARE(accepts(&data), accepted);
    }

    void dragsOverTheRenderWidgetAreTheCanvasDecision()
    {
        m_pCanvas->show();
        // The page has answered: the view has made its render widget.
        QVERIFY(evalJs(m_pCanvas->page(), "1").isValid());
        // The web view's render widget is where the desktop's drags arrive;
        // the canvas decides on them and drops them, never the page.
        QWidget *pRender = nullptr;
        // Keeps the last descendant that takes drops. Where there is none, the test is skipped
        // rather than failed.
        for (QWidget *pChild : m_pCanvas->findChildren<QWidget *>()) {
            if (pChild->acceptDrops())
                pRender = pChild;
        }
        if (!pRender)
            QSKIP("no child of the web view takes drops here");
        QMimeData font;
        font.setUrls({QUrl::fromLocalFile(file("f.ttf"))});
        QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &font, Qt::LeftButton, Qt::NoModifier);
        refused.ignore();
        QCoreApplication::sendEvent(pRender, &refused);
        QVERIFY(!refused.isAccepted());

        QMimeData text;
        text.setText(QStringLiteral("dropped"));
        QDragEnterEvent taken(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        taken.ignore();
        QCoreApplication::sendEvent(pRender, &taken);
        QVERIFY(taken.isAccepted());
        // The event's own state is not checked here; the proof is the text element that appears in
        // the scene although the drop went to the child widget.
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pRender, &drop);
        QCOMPARE(scene()->getChildren().size(), 1);
        QCOMPARE(static_cast<MUText *>(scene()->getChildren().first())->getInnerHtml(LayoutKey(0, 0)),
                 QStringLiteral("dropped"));
    }

    // A mixed import succeeds in part: the image arrives as one undo step, and the font is counted
    // in a single message box instead of stopping the import.
    void aFontAndAnImageImportTheImageAndReportTheFont()
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file("f.ttf")), QUrl::fromLocalFile(file("i.png"))});
        const int nSteps = m_pDocument->getUndoStack()->count();
        // The drop tests pass true as the third argument together with a point; the pastes without
        // a position pass false and a null QPoint.
        m_pCanvas->pasteMimeData(&data, false, true, QPoint(0, 0));
        QCOMPARE(m_pDocument->getUndoStack()->count(), nSteps + 1);
        QCOMPARE(scene()->getChildren().size(), 1);
        QCOMPARE(scene()->getChildren().first()->getType(), MU::ElementImage);
        QCOMPARE(m_pBoxes->count(), 1);
        QCOMPARE(m_pBoxes->requests().first().m_strTitle, QStringLiteral("Murel"));
        QCOMPARE(m_pBoxes->requests().first().m_strText,
                 QStringLiteral("Could not import 1 file(s).\nFile format may not be supported."));
    }

    // Checks two conversions at once: view position to scene position, and plain text to HTML.
    void droppedTextBecomesOneTextElementAtThePoint()
    {
        // The offset is subtracted from the drop point: 130 - 100 = 30 and 90 - 50 = 40.
        m_pCanvas->setSceneOffset(100, 50);
        QMimeData data;
        // The "<" has to come out escaped and the newline as <br>, since the result is read back
        // as HTML.
        data.setText(QStringLiteral("a < b\nsecond"));
        m_pCanvas->pasteMimeData(&data, false, true, QPoint(130, 90));
        QCOMPARE(scene()->getChildren().size(), 1);
        auto *pText = static_cast<MUText *>(scene()->getChildren().first());
        QCOMPARE(pText->getType(), MU::ElementText);
        QCOMPARE(pText->getInnerHtml(LayoutKey(0, 0)), QStringLiteral("a &lt; b<br>second"));
        QCOMPARE(pText->getPositionX(LayoutKey(0, 0)), 30.0);
        QCOMPARE(pText->getPositionY(LayoutKey(0, 0)), 40.0);
    }

    void resourcesDroppedOnAScrolledCanvasStartUnderTheMouse()
    {
        auto *pFirst = new MUResource();
        pFirst->setType(MUResource::ResourceImage);
        pFirst->setName("first");
        pFirst->setFileName("first.png");
        QVERIFY(m_pDocument->getResourceManager()->addResource(pFirst, file("first.png")));
        auto *pSecond = new MUResource();
        pSecond->setType(MUResource::ResourceImage);
        pSecond->setName("second");
        pSecond->setFileName("second.png");
        QVERIFY(m_pDocument->getResourceManager()->addResource(pSecond, file("second.png")));
        m_pCanvas->setSceneOffset(100, 50);
        m_pCanvas->setScrollValue(400, 300);
        QMimeData data;
        // Resource drags carry textual JSON, here an array of two numeric ids, unlike the binary
        // JSON of element data.
        data.setData(MUClipBoard::kResourceMimeType,
                     QJsonDocument(QJsonArray{pFirst->getId(), pSecond->getId()}).toJson(QJsonDocument::Compact));
        QVERIFY(accepts(&data));
        const int nSteps = m_pDocument->getUndoStack()->count();
        m_pCanvas->pasteMimeData(&data, false, true, QPoint(120, 60));
        QCOMPARE(m_pDocument->getUndoStack()->count(), nSteps + 1);
        // text() takes a zero-based index, so the old count nSteps addresses the step just added.
        // Both elements share that one step.
        QCOMPARE(m_pDocument->getUndoStack()->text(nSteps), QStringLiteral("Insert Element"));
        const QList<MUElement *> &lsChildren = scene()->getChildren();
        QCOMPARE(lsChildren.size(), 2);
        // (120 - 100 + 400, 60 - 50 + 300), then 50 px on.
        QCOMPARE(lsChildren.at(0)->getPositionX(LayoutKey(0, 0)), 420.0);
        QCOMPARE(lsChildren.at(0)->getPositionY(LayoutKey(0, 0)), 310.0);
        QCOMPARE(lsChildren.at(1)->getPositionX(LayoutKey(0, 0)), 470.0);
        QCOMPARE(lsChildren.at(1)->getPositionY(LayoutKey(0, 0)), 360.0);
    }

    // Element data outranks text in the same mime data: when its source document is gone, the
    // paste does nothing and does not fall back to inserting the text.
    void elementDataOfAClosedDocumentWithTextIsAcceptedButPastesNothing()
    {
        {
            // The inner block limits the document's life. At its closing brace the document is
            // destroyed, and the clipboard's source document must then read as null.
            QDir().mkpath(m_files.filePath("C"));
            MUDocument closed;
            closed.setFileName(m_files.filePath("C/C.murel"));
            QVERIFY(closed.openTempDocument(100, 100, 1, false));
            MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
            closed.getSceneManager()->getCurrentScene()->addElement(pBox, -1, nullptr);
            pBox->setSelected(true);
            MUClipBoard::getInstance()->copyElements(&closed);
            QVERIFY(MUClipBoard::getInstance()->getClipboardSourceDocument());
        }
        QVERIFY(!MUClipBoard::getInstance()->getClipboardSourceDocument());
        const QMimeData *pCopied = QGuiApplication::clipboard()->mimeData();
        QMimeData data;
        // The clipboard owns its mime data and hands it out as const, so the formats are copied
        // into a local object to which text can be added.
        for (const QString &strFormat : pCopied->formats())
            data.setData(strFormat, pCopied->data(strFormat));
        data.setText(QStringLiteral("text"));
        QVERIFY(accepts(&data));
        const QByteArray baBefore = sceneState();
        m_pCanvas->pasteMimeData(&data, false, false, QPoint());
        QCOMPARE(sceneState(), baBefore);
    }

    // Each row breaks one rule of the element payload: complete bytes, an integer type, limited
    // depth, limited number of entries.
    void hostileElementDataChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QByteArray baGood = binaryJson(nested(1));
        QTest::newRow("truncated binary json") << baGood.left(baGood.size() / 2);
        QTest::newRow("wrong kind") << binaryJson(QJsonArray{QJsonObject{{"type", "div"}}});
        // nested() adds the innermost div to its argument, so this payload has kMaxDepth + 2
        // levels and exceeds the limit whether or not the top one is counted.
        QTest::newRow("too deep") << binaryJson(nested(MUClipBoard::kMaxDepth + 1));
        QJsonArray jaMany;
        // Each entry is well formed by itself, which leaves the count, one above kMaxEntries, as
        // the only reason to refuse.
        const QJsonObject joEntry = nested(0).first().toObject();
        for (int i = 0; i < MUClipBoard::kMaxEntries + 1; ++i)
            jaMany.append(joEntry);
        QTest::newRow("too many entries") << binaryJson(jaMany);
    }
    // The undo count is compared as well, because a refused paste that pushed an empty step would
    // leave the scene bytes unchanged.
    void hostileElementDataChangesNothing()
    {
        QFETCH(QByteArray, data);
        QMimeData mime;
        mime.setData(MUClipBoard::kElementMimeType, data);
        const QByteArray baBefore = sceneState();
        const int nSteps = m_pDocument->getUndoStack()->count();
        m_pCanvas->pasteMimeData(&mime, false, false, QPoint());
        QCOMPARE(sceneState(), baBefore);
        QCOMPARE(m_pDocument->getUndoStack()->count(), nSteps);
    }

    // The ids must come as an array of numbers: the first row is an object, the second an array
    // holding digits as strings.
    void hostileResourceIdsChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("no array") << QByteArray("{\"1\":1}");
        QTest::newRow("strings") << QByteArray("[\"1\",\"2\"]");
    }
    void hostileResourceIdsChangeNothing()
    {
        QFETCH(QByteArray, data);
        QMimeData mime;
        mime.setData(MUClipBoard::kResourceMimeType, data);
        const QByteArray baBefore = sceneState();
        m_pCanvas->pasteMimeData(&mime, false, false, QPoint());
        QCOMPARE(sceneState(), baBefore);
    }

    // The limit is 20 × 1024 × 1024 = 20971520 bytes and is exclusive: exactly that size shows no
    // dialog, one byte more does.
    void largeResourcesShowAProgressThatCannotBeStopped_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("over 20 MiB") << 20971521 << true;
        QTest::newRow("exactly 20 MiB") << 20971520 << false;
    }
    void largeResourcesShowAProgressThatCannotBeStopped()
    {
        QFETCH(int, bytes);
        QFETCH(bool, dialog);
        // Another open document holding a large picture.
        QDir().mkpath(m_files.filePath("S"));
        // Has to outlive the onPaste() call below: element data whose source document is closed
        // pastes nothing.
        MUDocument source;
        source.setFileName(m_files.filePath("S/S.murel"));
        QVERIFY(source.openTempDocument(100, 100, 1, false));
        QFile big(m_files.filePath("big.png"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // Sets the length without writing a picture; the test depends on the byte count, not on
        // decodable content.
        QVERIFY(big.resize(bytes));
        big.close();
        auto *pResource = new MUResource();
        pResource->setType(MUResource::ResourceImage);
        pResource->setName("big");
        pResource->setFileName("big.png");
        // The resource is told the same size as the file on disk, so both agree on which side of
        // the limit the row falls.
        pResource->setDataSize(bytes);
        QVERIFY(source.getResourceManager()->addResource(pResource, big.fileName()));
        auto *pImage = static_cast<MUImage *>(MUElementFactory::createElement(MU::ElementImage));
        source.getSceneManager()->getCurrentScene()->addElement(pImage, -1, nullptr);
        pImage->setImageResource(pResource);
        pImage->setSelected(true);
        MUClipBoard::getInstance()->copyElements(&source);

        bool bSeen = false;
        bool bStoppable = false;
        // The dialog is up only while the paste runs, so it is looked for from inside the copy,
        // each time bytes are reported, and not after onPaste() has returned.
        connect(m_pDocument->getResourceManager(), &MUResourceManager::bytesWritten, this, [&] {
            for (QWidget *pWidget : QApplication::topLevelWidgets()) {
                auto *pDialog = qobject_cast<MUCopyProgressDialog *>(pWidget);
                if (!pDialog || !pDialog->isVisible())
                    continue;
                bSeen = true;
                // Once set it stays set, so a button or close hint seen at a single report is
                // enough to fail the test.
                bStoppable = bStoppable || pDialog->findChild<QPushButton *>()
                             || pDialog->windowFlags().testFlag(Qt::WindowCloseButtonHint);
            }
        });
        m_pCanvas->onPaste();
        QCOMPARE(bSeen, dialog);
        QVERIFY(!bStoppable);
        QCOMPARE(scene()->getChildren().size(), 1);
        QCOMPARE(m_pBoxes->count(), 0);
    }

    // A missing resource file does not cancel the paste: the image element still arrives, only
    // without its resource, and one box gives the number of failed copies.
    void aResourceThatCannotBeCopiedIsReportedOnce()
    {
        QDir().mkpath(m_files.filePath("S"));
        MUDocument source;
        source.setFileName(m_files.filePath("S/S.murel"));
        QVERIFY(source.openTempDocument(100, 100, 1, false));
        const QString strFile = file("pic.png");
        auto *pResource = new MUResource();
        pResource->setType(MUResource::ResourceImage);
        pResource->setName("pic");
        pResource->setFileName("pic.png");
        QVERIFY(source.getResourceManager()->addResource(pResource, strFile));
        // Its file leaves the source's folder before the paste.
        QVERIFY(QFile::remove(source.getResourceManager()->getAbsTempFilename(pResource, false)));
        auto *pImage = static_cast<MUImage *>(MUElementFactory::createElement(MU::ElementImage));
        source.getSceneManager()->getCurrentScene()->addElement(pImage, -1, nullptr);
        pImage->setImageResource(pResource);
        pImage->setSelected(true);
        MUClipBoard::getInstance()->copyElements(&source);
        m_pCanvas->onPaste();
        QCOMPARE(scene()->getChildren().size(), 1);
        QVERIFY(!static_cast<MUImage *>(scene()->getChildren().first())->getImageResource());
        QCOMPARE(m_pBoxes->count(), 1);
        QCOMPARE(m_pBoxes->requests().first().m_strText,
                 QStringLiteral("Could not copy 1 resource(s) of the pasted elements."));
    }

    // An action that points at a copied element must point at the new copy after pasting. With A
    // hiding B, the copy of A has to hide the copy of B, even when the paste is carried out later
    // from the command queue.
    void targetsFollowTheCopiesAlsoWhenThePasteWaitsInTheQueue()
    {
        MUElement *pA = MUElementFactory::createElement(MU::ElementDiv);
        MUElement *pB = MUElementFactory::createElement(MU::ElementDiv);
        scene()->addElement(pA, -1, nullptr);
        scene()->addElement(pB, -1, nullptr);
        QJsonObject joListener{{"event", int(MUEventListener::EventMouseClick)},
                               {"action", int(MUEventListener::ActionHideElement)},
                               {"action_data", QJsonObject{{"element_id", pB->getId()}}}};
        // The qualified name calls the listener list's own parse(), bypassing any override in the
        // element classes, so only listeners are read.
        pA->MUEventListenerList::parse(QJsonArray{joListener});
        pA->setSelected(true);
        pB->setSelected(true);
        m_pCanvas->onCopy();

        // A styling command ahead waits for the text page, which a quiet
        // channel never connects: the paste queues behind it.
        QWebChannel channel;
        MUTextHelperPage::getInstance()->attachChannel(&channel, QUrl());
        MUTextCommandValidator *pQueue = MUTextCommandValidator::getInstance();
        auto *pStyle = new MUCommand(m_pDocument, "style", nullptr, nullptr);
        auto *pText = new MUCommandAction(1008, nullptr, 2, true);
        pText->m_lsParams << new MUCmdParam() << new MUCmdParam(QStringLiteral("<b>x</b>"));
        pStyle->addAction(pText);
        pQueue->addPendingCommand(pStyle, 4);
        const int nSteps = m_pDocument->getUndoStack()->count();
        m_pCanvas->onPaste();
        // Unchanged counts right after onPaste() show that the paste is really waiting; without
        // this the test could pass on the direct path.
        QCOMPARE(m_pDocument->getUndoStack()->count(), nSteps);
        QCOMPARE(scene()->getChildren().size(), 2);

        // The stand-in names no text: it is refused, the paste goes on.
        MurelTest::ExpectRefusals refusals;
        pQueue->processNextAction();
        // Plays the text page's answer by hand. The ticket is read after processNextAction() has
        // started the styling command, and the answer lets the queue move on to the paste.
        pQueue->onHtmlProcessed(pQueue->currentTicket(), QStringLiteral("x"));
        QCOMPARE(refusals.count(), 1);
        // The refused styling command leaves no undo step, so the single new one is the paste.
        QCOMPARE(m_pDocument->getUndoStack()->count(), nSteps + 1);
        const QList<MUElement *> &lsChildren = scene()->getChildren();
        QCOMPARE(lsChildren.size(), 4);
        QJsonArray jaListeners;
        // Indexes 0 and 1 are the originals A and B, 2 and 3 their copies in the same order.
        lsChildren.at(2)->MUEventListenerList::serialize(jaListeners);
        QCOMPARE(jaListeners.at(0).toObject().value("action_data").toObject().value("element_id").toInt(),
                 lsChildren.at(3)->getId());
        // Rules out a false match: if the copy shared B's id, the comparison above would also hold
        // for a target that was never remapped.
        QVERIFY(lsChildren.at(3)->getId() != pB->getId());
    }

    void cutIsOneDeleteStepAndCopyOfNothingKeepsTheClipboard()
    {
        MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
        scene()->addElement(pBox, -1, nullptr);
        // Leaves nothing selected, so the onCopy() below has nothing to copy and the marker text
        // must survive it.
        pBox->setSelected(false);
        QMimeData *pMarker = new QMimeData;
        pMarker->setText(QStringLiteral("marker"));
        // The clipboard takes ownership of the marker, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(pMarker);
        m_pCanvas->onCopy();
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->text(), QStringLiteral("marker"));
        // Plain text on the clipboard is enough to enable all three paste actions.
        QVERIFY(m_pCanvas->getPasteAction()->isEnabled());
        QVERIFY(m_pCanvas->getPasteHereAction()->isEnabled());
        QVERIFY(m_pCanvas->getPasteWithAnimationAction()->isEnabled());

        pBox->setSelected(true);
        const int nSteps = m_pDocument->getUndoStack()->count();
        // Cutting fills the clipboard and removes the element, yet only the removal is undoable:
        // one step, named "Delete".
        m_pCanvas->onCut();
        QCOMPARE(m_pDocument->getUndoStack()->count(), nSteps + 1);
        QCOMPARE(m_pDocument->getUndoStack()->text(nSteps), QStringLiteral("Delete"));
        QVERIFY(scene()->getChildren().isEmpty());
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(MUClipBoard::kElementMimeType));

        // Pasting works although the original has left the scene. Its step follows "Delete" at
        // index nSteps, hence nSteps + 1.
        m_pCanvas->onPaste();
        QCOMPARE(scene()->getChildren().size(), 1);
        QCOMPARE(m_pDocument->getUndoStack()->text(nSteps + 1), QStringLiteral("Paste"));
    }
};

MUREL_TEST(TestCanvasClipboard)
#include "tst_canvasclipboard.moc"
