/*
 * Exercises pasting onto the canvas from end to end: elements, plain text, resource ids and files
 * are turned into undoable commands, and the resulting scene is compared. Most element tests build
 * a project in a temporary folder, select elements, send them through the real system clipboard,
 * paste the entries they read back and then inspect or submit the command. The clipboard object is
 * a process-wide singleton that also remembers the source document and scene, so a copy has to
 * come before the paste that relies on it. Undo and redo are checked by comparing serialized
 * scenes, selections and resource flags.
 */
#include "testregistry.h"
#include "commandfixtures.h"
#include "layoutkeys.h"

#include "commands/canvas/mucanvaspaste.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/muclipboard.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistener.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muimage.h"
#include "model/elements/mumedia.h"
#include "model/elements/musymbolelement.h"
#include "model/elements/mutext.h"
#include "model/document/mucontentcopier.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>
#include <QtWidgets/QUndoStack>

namespace {


// A saved project of 800 × 600 with nScenes scenes.
struct Project {
    // Declared before the document because members are destroyed in reverse order: the document
    // goes first, while the folder with its files still exists.
    QTemporaryDir dir;
    MUDocument document;

    // The name becomes both the folder and the file, so "Q" gives Q/Q.murel inside the temporary
    // folder. Tests with two documents use different names only for clarity, as each project has
    // its own temporary folder.
    explicit Project(const char *pszName = "P", int nScenes = 1)
    {
        const QString strName = QString::fromLatin1(pszName);
        QDir().mkpath(dir.filePath(strName));
        document.setFileName(dir.filePath(strName + "/" + strName + ".murel"));
        document.openTempDocument(800, 600, nScenes, false);
        // The computed size is set by hand on each scene, to the same 800 × 600 the document was
        // opened with.
        for (MUScene *pScene : document.getSceneManager()->getScenes()) {
            pScene->setComputedW(800);
            pScene->setComputedH(600);
        }
    }
    // Looked up on each call, so after a test selects another scene the helpers below work on that
    // one.
    MUScene *scene() const { return document.getSceneManager()->getCurrentScene(); }
    // Adds a 40 × 20 element to the current scene, at the top level when no parent is given.
    // Position and size are set after initDefault() and after the element has joined the scene, so
    // the test's values are the ones that last.
    MUElement *add(MU::ElementType eType, double dX, double dY, MUElement *pParent = nullptr)
    {
        MUElement *pElement = MUElementFactory::createElement(eType);
        pElement->initDefault();
        scene()->addElement(pElement, -1, pParent);
        pElement->setPositionX(dX);
        pElement->setPositionY(dY);
        pElement->setSizeW(40);
        pElement->setSizeH(20);
        return pElement;
    }
    // Sets the flag on elements of all levels, so whatever is not listed gets deselected,
    // including children inside groups. This is what decides what the next copyOf() takes.
    void selectOnly(const QList<MUElement *> &lsElements)
    {
        QList<MUElement *> lsAll;
        MUElement::getAllChildren(scene(), lsAll);
        for (MUElement *pElement : lsAll)
            pElement->setSelected(lsElements.contains(pElement));
    }
    // Writes a real 6 × 4 PNG and registers it. The manager takes over the resource when
    // addResource() succeeds; on failure it is deleted here and null is returned, which callers
    // can check.
    MUResource *imageResource(const QString &strName)
    {
        auto *pResource = new MUResource();
        pResource->setType(MUResource::ResourceImage);
        pResource->setName(strName);
        pResource->setFileName(strName + ".png");
        const QString strFile = dir.filePath(strName + ".png");
        QImage(6, 4, QImage::Format_ARGB32).save(strFile, "PNG");
        // The size is read from disk, so the picture has to be saved before this step.
        pResource->setDataSize(QFileInfo(strFile).size());
        if (!document.getResourceManager()->addResource(pResource, strFile)) {
            delete pResource;
            return nullptr;
        }
        return pResource;
    }
    // Compact JSON of a scene, the current one by default, used to compare states around undo and
    // redo.
    QByteArray saved(MUScene *pScene = nullptr) const
    {
        QJsonObject joScene;
        (pScene ? pScene : scene())->serialize(joScene);
        // The id counter is left out, so two states that differ in nothing but the next id to hand
        // out still compare equal.
        joScene.remove(QStringLiteral("nextChildId"));
        return QJsonDocument(joScene).toJson(QJsonDocument::Compact);
    }
};

// A viewport larger than the 800 × 600 scene, with scroll, scene offset, zoom and cursor mode left
// at their defaults. Tests that are not about placement use it so that the copied position plus
// the cascade offset decides where a copy lands.
MUCanvasPaste::Placement wideView()
{
    MUCanvasPaste::Placement placement;
    placement.viewport.nWidth = 1000;
    placement.viewport.nHeight = 800;
    return placement;
}

// Takes the current selection of the document through the system clipboard and returns the entries
// read back. As a side effect the clipboard singleton now names this document and its scene as the
// source, and the next paste counts as the first of a new cascade.
QJsonArray copyOf(MUDocument &document)
{
    MUClipBoard::getInstance()->copyElements(&document);
    QJsonArray jaEntries;
    MUClipBoard::readElementData(QGuiApplication::clipboard()->mimeData(), jaEntries);
    return jaEntries;
}

// Builds the paste without running it. The source document and scene come from the clipboard
// singleton at the time of the call, not from the entries, so the entries should stem from the
// latest copyOf(). The caller either submits the returned command or deletes it.
MUCanvasPaste::ElementPaste paste(Project &target, const QJsonArray &jaEntries, bool bWithAnimation = false,
                                  const MUCanvasPaste::Placement &placement = wideView())
{
    MUClipBoard *pClip = MUClipBoard::getInstance();
    return MUCanvasPaste::pasteElements(&target.document, jaEntries, pClip->getClipboardSourceDocument(),
                                        pClip->getClipboardSourceScene(), bWithAnimation, placement);
}

// Pastes, runs the command and returns the pasted elements.
QList<MUElement *> pasteAndRun(Project &target, const QJsonArray &jaEntries, bool bWithAnimation = false,
                               const MUCanvasPaste::Placement &placement = wideView())
{
    MUCanvasPaste::ElementPaste result = paste(target, jaEntries, bWithAnimation, placement);
    if (!result.pCommand)
        return {};
    // Counted before the command runs, since the copies join the scene only through its actions.
    // The helper reports trouble with an empty list because QVERIFY and QCOMPARE return without a
    // value and cannot be used in a function that returns one.
    const int nBefore = target.scene()->getChildren().size();
    MUCanvasPaste::submit(&target.document, result);
    // The copies are in the scene under fresh ids.
    if (target.scene()->getChildren().size() != nBefore + result.lsElements.size())
        return {};
    // An element that was never given an id, or that ended up inside another element, fails here,
    // so callers know that the copies are direct children of the scene.
    for (MUElement *pElement : result.lsElements) {
        if (pElement->getId() < 0 || pElement->getParent() != target.scene())
            return {};
    }
    return result.lsElements;
}

// The command's actions but the deselection of what the paste found
// selected.
QList<int> pasteActionIds(MUCommand *pCommand)
{
    // removeAll() keeps the order of what remains, so the result can be compared with an expected
    // sequence of actions.
    QList<int> ls = actionIds(pCommand);
    ls.removeAll(MUCommandAction::SelectElement);
    return ls;
}

// Reads the base layout only; tests about other layouts ask the element for each layout key
// themselves.
QPointF positionOf(MUElement *pElement)
{
    return QPointF(pElement->getPositionX(kBase), pElement->getPositionY(kBase));
}

MUTimeline *currentTimeline(Project &project)
{
    return project.scene()->getTimelineManager()->getCurrentTimeline();
}

// Gives the element one click listener by parsing the JSON form. The call is qualified with the
// list class to reach its parse() and not one the element class may declare under the same name.
void addListener(MUElement *pElement, int nAction, const QJsonObject &joData)
{
    QJsonArray jaListeners;
    QJsonObject joListener;
    joListener.insert("event", int(MUEventListener::EventMouseClick));
    joListener.insert("action", nAction);
    joListener.insert("action_data", joData);
    jaListeners.append(joListener);
    pElement->MUEventListenerList::parse(jaListeners);
}

// Returns the data of the first listener. Without a listener the result is an empty object, where
// a missing id reads as 0, so such a loss cannot pass for the -1 that tests expect of a dropped
// target.
QJsonObject actionDataOf(MUElement *pElement)
{
    QJsonArray jaListeners;
    pElement->MUEventListenerList::serialize(jaListeners);
    return jaListeners.at(0).toObject().value("action_data").toObject();
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data", if there is one. Tests that need a document create their own, so the state they
// have in common is the clipboard, which is why each element test begins with its own copy.
class TestCanvasPaste : public QObject
{
    Q_OBJECT

private slots:
    // The nth paste of one copy lands 10 × n from the original on both axes: 100 becomes 110, 120
    // and 130. Copying again restarts the count, so the next paste is back at 110.
    void repeatedPastesCascadeByTenAndANewCopyStartsAgain()
    {
        Project project;
        MUElement *pBox = project.add(MU::ElementDiv, 100, 100);
        project.selectOnly({pBox});
        QJsonArray jaEntries = copyOf(project.document);
        QCOMPARE(jaEntries.size(), 1);
        for (int nPaste : {110, 120, 130}) {
            const QList<MUElement *> lsPasted = pasteAndRun(project, jaEntries);
            QCOMPARE(lsPasted.size(), 1);
            QCOMPARE(positionOf(lsPasted.first()), QPointF(nPaste, nPaste));
        }
        // The original has to be selected again, because the pastes left the latest copy selected.
        // Copying that one, at 130, would put the next paste at 140.
        project.selectOnly({pBox});
        jaEntries = copyOf(project.document);
        QCOMPARE(positionOf(pasteAndRun(project, jaEntries).first()), QPointF(110, 110));
    }

    // Whatever was selected before, the paste leaves the copies selected
    // and nothing else, in its own step: undo gives the selection back.
    void pasteSelectsOnlyTheCopies_data()
    {
        QTest::addColumn<bool>("bGroup");
        QTest::addColumn<bool>("bCopySelected");
        QTest::newRow("the element copied stays selected") << false << true;
        QTest::newRow("another element selected") << false << false;
        QTest::newRow("a group's child selected") << true << false;
    }
    void pasteSelectsOnlyTheCopies()
    {
        QFETCH(bool, bGroup);
        QFETCH(bool, bCopySelected);
        Project project;
        MUElement *pBox = project.add(MU::ElementDiv, 100, 100);
        MUElement *pOther = project.add(bGroup ? MU::ElementGroup : MU::ElementDiv, 300, 300);
        // The child's position is relative to its group, and in this row both are selected before
        // the paste, so the deselection has to reach below the top level.
        MUElement *pChild = bGroup ? project.add(MU::ElementDiv, 10, 10, pOther) : nullptr;
        project.selectOnly({pBox});
        const QJsonArray jaEntries = copyOf(project.document);
        // The selection is changed after the copy, so the clipboard still holds the box while
        // something else is selected at the time of the paste.
        if (!bCopySelected)
            project.selectOnly(pChild ? QList<MUElement *>{pOther, pChild} : QList<MUElement *>{pOther});
        // Collects selected elements from all levels. Sorting the pointers makes the comparison
        // independent of the order in which the tree is walked.
        const auto selected = [&project] {
            QList<MUElement *> ls;
            getSelectedElementsAllLevels(project.scene()->getChildren(), ls);
            std::sort(ls.begin(), ls.end());
            return ls;
        };
        const QList<MUElement *> lsBefore = selected();
        // With nothing selected beforehand the undo check below would pass without showing
        // anything.
        QVERIFY(!lsBefore.isEmpty());
        const QList<MUElement *> lsPasted = pasteAndRun(project, jaEntries);
        QCOMPARE(lsPasted.size(), 1);
        QCOMPARE(selected(), lsPasted);
        // A single undo has to take the copy away and bring the old selection back, so the
        // selection changes must be part of the paste command and not a step of their own.
        project.document.getUndoStack()->undo();
        QCOMPARE(selected(), lsBefore);
        project.document.getUndoStack()->redo();
        QCOMPARE(selected(), lsPasted);
    }

    // The offset grows to 50 × 10 = 500, which puts the box at 600, and then wraps: paste 51 lands
    // on the original at 100.
    void theFiftiethPasteIsOffsetFiveHundredTheNextNone()
    {
        Project project;
        MUElement *pBox = project.add(MU::ElementDiv, 100, 100);
        project.selectOnly({pBox});
        const QJsonArray jaEntries = copyOf(project.document);
        QPointF ptLast;
        for (int i = 1; i <= 51; ++i) {
            MUCanvasPaste::ElementPaste result = paste(project, jaEntries);
            QVERIFY(result.pCommand);
            ptLast = positionOf(result.lsElements.first());
            if (i == 50)
                QCOMPARE(ptLast, QPointF(600, 600));
            // The commands are never submitted, yet the offset keeps growing, so the cascade
            // advances when the paste is built and not when it runs. Deleting them here also keeps
            // the scene at one element through all 51 rounds.
            delete result.pCommand;
        }
        QCOMPARE(ptLast, QPointF(100, 100));
    }

    // The offset counts from the source scene: there the first paste is moved by 10, while the
    // first one into a different scene keeps (100, 100) and the second is moved to (110, 110).
    void anotherSceneStartsWithoutOffsetThenTen()
    {
        Project project("P", 2);
        MUElement *pBox = project.add(MU::ElementDiv, 100, 100);
        project.selectOnly({pBox});
        const QJsonArray jaEntries = copyOf(project.document);
        const QList<MUScene *> lsScenes = project.document.getSceneManager()->getScenes();
        // The current scene follows the selected flag, so the first scene gives it up before the
        // second takes it; the comparison below confirms the switch before anything is pasted.
        lsScenes.at(0)->setSelected(false);
        lsScenes.at(1)->setSelected(true);
        QCOMPARE(project.scene(), lsScenes.at(1));
        QCOMPARE(positionOf(pasteAndRun(project, jaEntries).first()), QPointF(100, 100));
        QCOMPARE(positionOf(pasteAndRun(project, jaEntries).first()), QPointF(110, 110));
    }

    void placementOfTheGroup_data()
    {
        QTest::addColumn<QPointF>("scroll");
        QTest::addColumn<bool>("atCursor");
        QTest::addColumn<QPointF>("expected");
        // Scene offset (0, 0), zoom 2, widget 400 × 300: the corner (100,
        // 100) shows at (200, 200) unscrolled.
        QTest::newRow("in view keeps the corner") << QPointF(0, 0) << false << QPointF(110, 110);
        // Scrolled by 1000: the centre (200, 150) is scene (600, 575).
        QTest::newRow("out of view goes to the centre") << QPointF(1000, 1000) << false << QPointF(610, 585);
        // The cursor (50, 30) is scene (525, 515); no paste offset.
        QTest::newRow("paste here takes the point") << QPointF(1000, 1000) << true << QPointF(525, 515);
    }
    // A widget point maps to the scene as (point - scene offset + scroll) / zoom. With scroll 1000
    // and zoom 2 the group corner (100, 100) shows at 200 - 1000 = -800, outside the widget, so
    // the centre is used: (200 + 1000) / 2 = 600, plus the first paste's 10 gives 610. That 10 is
    // in scene units and is not divided by the zoom.
    void placementOfTheGroup()
    {
        QFETCH(QPointF, scroll);
        QFETCH(bool, atCursor);
        QFETCH(QPointF, expected);
        Project project;
        MUElement *pBox = project.add(MU::ElementDiv, 100, 100);
        // The second box lies to the right of and below the first, so the corner of the group is
        // the first box's position and the expected point can be compared with that copy directly.
        MUElement *pOther = project.add(MU::ElementDiv, 150, 130);
        project.selectOnly({pBox, pOther});
        const QJsonArray jaEntries = copyOf(project.document);
        MUCanvasPaste::Placement placement;
        placement.viewport.dZoom = 2.0;
        placement.viewport.ptScroll = scroll;
        placement.viewport.nWidth = 400;
        placement.viewport.nHeight = 300;
        placement.bAtCursor = atCursor;
        // Set in all rows, but it counts only where bAtCursor is true; the first two rows show
        // that the point is otherwise ignored.
        placement.ptCursor = QPointF(50, 30);
        const QList<MUElement *> lsPasted = pasteAndRun(project, jaEntries, false, placement);
        QCOMPARE(lsPasted.size(), 2);
        QCOMPARE(positionOf(lsPasted.at(0)), expected);
        // The group moves as one.
        QCOMPARE(positionOf(lsPasted.at(1)) - positionOf(lsPasted.at(0)), QPointF(50, 30));
    }

    // One listener points at an element that is copied along, the other at one that stays behind.
    // The first has to be redirected to the copy, the second keeps its target within the same
    // scene.
    void eventTargetsFollowTheCopiesWithinTheScene()
    {
        Project project;
        MUElement *pA = project.add(MU::ElementDiv, 10, 10);
        MUElement *pB = project.add(MU::ElementDiv, 60, 10);
        MUElement *pLeft = project.add(MU::ElementDiv, 300, 10);
        addListener(pA, MUEventListener::ActionHideElement, {{"element_id", pB->getId()}});
        addListener(pB, MUEventListener::ActionHideElement, {{"element_id", pLeft->getId()}});
        project.selectOnly({pA, pB});
        const QJsonArray jaEntries = copyOf(project.document);
        const QList<MUElement *> lsPasted = pasteAndRun(project, jaEntries);
        QCOMPARE(lsPasted.size(), 2);
        // If the copy had the same id as the original, the next comparison could not tell a
        // redirected target from an untouched one.
        QVERIFY(lsPasted.at(1)->getId() != pB->getId());
        QCOMPARE(actionDataOf(lsPasted.at(0)).value("element_id").toInt(), lsPasted.at(1)->getId());
        QCOMPARE(actionDataOf(lsPasted.at(1)).value("element_id").toInt(), pLeft->getId());

        // Into another document the outside target is gone.
        Project other("Q");
        // The same entries go into a document that has no counterpart of the third box. Ids are
        // handed out per document, so the old number could belong to an unrelated element there;
        // the target becomes -1 instead.
        const QList<MUElement *> lsOther = pasteAndRun(other, jaEntries);
        QCOMPARE(lsOther.size(), 2);
        QCOMPARE(actionDataOf(lsOther.at(0)).value("element_id").toInt(), lsOther.at(1)->getId());
        QCOMPARE(actionDataOf(lsOther.at(1)).value("element_id").toInt(), -1);
    }

    // Within one document the copy shares the resource of the original and the command has nothing
    // to do but add the element. In another document the picture is copied first, because an
    // element refers to a resource of its own document's manager.
    void imagesAreCopiedOnlyIntoAnotherDocument()
    {
        Project source;
        MUResource *pPicture = source.imageResource("pic");
        QVERIFY(pPicture);
        auto *pImage = static_cast<MUImage *>(source.add(MU::ElementImage, 10, 10));
        pImage->setImageResource(pPicture);
        source.selectOnly({pImage});
        const QJsonArray jaEntries = copyOf(source.document);

        MUCanvasPaste::ElementPaste same = paste(source, jaEntries);
        QVERIFY(same.pCommand);
        QCOMPARE(pasteActionIds(same.pCommand), QList<int>{MUCommandAction::AddElement});
        QCOMPARE(static_cast<MUImage *>(same.lsElements.first())->getImageResource(), pPicture);
        // This command is not submitted, so it has to be freed here.
        delete same.pCommand;

        Project target("Q");
        // Taken before the paste is built, as building it already puts the copied picture into the
        // target's manager, before the command has run.
        const QByteArray baBefore = target.saved();
        MUCanvasPaste::ElementPaste other = paste(target, jaEntries);
        QVERIFY(other.pCommand);
        QCOMPARE(other.nFailedResources, 0);
        MUResource *pCopied = static_cast<MUImage *>(other.lsElements.first())->getImageResource();
        QVERIFY(pCopied && pCopied != pPicture);
        QCOMPARE(pCopied->getResourceManager(), target.document.getResourceManager());
        // The element comes last, after at least one action for the resource it needs, so a redo
        // finds the picture in place before the element that shows it.
        QCOMPARE(actionIds(other.pCommand).last(), int(MUCommandAction::AddElement));
        QVERIFY(actionIds(other.pCommand).size() > 1);
        target.document.submitCommand(other.pCommand, false);
        QVERIFY(!pCopied->isDeleted());
        const QByteArray baAfter = target.saved();
        target.document.getUndoStack()->undo();
        QCOMPARE(target.saved(), baBefore);
        // Undo only marks the picture as deleted. The object stays alive, which is why the pointer
        // can still be read here and why redo can bring the same resource back.
        QVERIFY(pCopied->isDeleted());
        target.document.getUndoStack()->redo();
        QCOMPARE(target.saved(), baAfter);
        QVERIFY(!pCopied->isDeleted());
    }

    // Data written by another process may carry ids that happen to exist here. The element itself
    // is pasted, but its picture and function references are dropped and not looked up in a
    // document of this process.
    void anotherProcessesDataTakesNothingFromADocumentHere()
    {
        Project source;
        MUResource *pPicture = source.imageResource("pic");
        auto *pFunction = new MUFunction();
        source.document.getFunctionManager()->addFunction(pFunction, -1);
        auto *pImage = static_cast<MUImage *>(source.add(MU::ElementImage, 40, 70));
        pImage->setImageResource(pPicture);
        addListener(pImage, MUEventListener::ActionRunJavaScript, {{"function_id", pFunction->getId()}});
        source.selectOnly({pImage});
        MUClipBoard::getInstance()->copyElements(&source.document);
        const QMimeData *pOurs = QGuiApplication::clipboard()->mimeData();
        QVERIFY(MUClipBoard::isFromThisProcess(pOurs));
        // What a second running program writes: the same data, its own token.
        QMimeData foreign;
        // Same element data, different process token: the token alone decides whether the data
        // counts as coming from this process, while the entries stay readable.
        foreign.setData(MUClipBoard::kElementMimeType, pOurs->data(MUClipBoard::kElementMimeType));
        foreign.setData(MUClipBoard::kProcessMimeType, "another-process");
        QVERIFY(!MUClipBoard::isFromThisProcess(&foreign));
        QJsonArray jaEntries;
        QVERIFY(MUClipBoard::readElementData(&foreign, jaEntries));

        // This process holds a copy of the source document; the target has
        // a picture and a function under the very same ids.
        Project target("Q");
        MUResource *pTargetPicture = target.imageResource("other");
        // The ids have to coincide, or the test would prove little: a lookup by number alone would
        // then hook the pasted image up to the target's own picture.
        QCOMPARE(pTargetPicture->getId(), pPicture->getId());
        auto *pTargetFunction = new MUFunction();
        target.document.getFunctionManager()->addFunction(pTargetFunction, -1);
        QCOMPARE(pTargetFunction->getId(), pFunction->getId());
        const int nSourceResources = source.document.getResourceManager()->getIdResourceMap().size();
        // Null for both source document and source scene says that the origin is not available
        // here, so paste() with its values from the singleton is bypassed.
        MUCanvasPaste::ElementPaste result =
            MUCanvasPaste::pasteElements(&target.document, jaEntries, nullptr, nullptr, false, wideView());
        QVERIFY(result.pCommand);
        // The full list of actions is compared, without filtering out selection, since nothing is
        // selected in the target and no resource or function may come along.
        QCOMPARE(actionIds(result.pCommand), QList<int>{MUCommandAction::AddElement});
        auto *pPasted = static_cast<MUImage *>(result.lsElements.first());
        QVERIFY(!pPasted->getImageResource());
        QCOMPARE(actionDataOf(pPasted).value("function_id").toInt(), -1);
        // The copied position is kept as it is, without a cascade offset.
        QCOMPARE(positionOf(pPasted), QPointF(40, 70));
        QVERIFY(!result.pTargetScene);
        QCOMPARE(source.document.getResourceManager()->getIdResourceMap().size(), nSourceResources);
        delete result.pCommand;
    }

    // The entry in front has an unknown type and makes no element. If its origin counted, the
    // corner would be (0, 0) and the box would land at (300 + 100, 200 + 100) = (400, 300);
    // skipped, the box's own corner goes to the cursor at (300, 200).
    void theGroupCornerStartsFromTheFirstEntryTaken()
    {
        Project project;
        MUElement *pBox = project.add(MU::ElementDiv, 100, 100);
        project.selectOnly({pBox});
        QJsonArray jaEntries = copyOf(project.document);
        // An entry of a kind nobody makes comes first, at the scene origin.
        QJsonObject joUnknown = jaEntries.first().toObject();
        // The two position keys are overwritten as well, so this entry would win both as the first
        // and as the smallest corner if it were not left out.
        joUnknown.insert("type", 999);
        joUnknown.insert("globalLeft", 0);
        joUnknown.insert("globalTop", 0);
        jaEntries.prepend(joUnknown);
        MUCanvasPaste::Placement placement = wideView();
        placement.bAtCursor = true;
        placement.ptCursor = QPointF(300, 200);
        const QList<MUElement *> lsPasted = pasteAndRun(project, jaEntries, false, placement);
        QCOMPARE(lsPasted.size(), 1);
        QCOMPARE(positionOf(lsPasted.first()), QPointF(300, 200));
    }

    // The order of actions matters: the function and the picture are restored before the element
    // that refers to both, on the first run and on redo.
    void functionsComeAlongBeforeResourcesAndElements()
    {
        Project source;
        MUResource *pPicture = source.imageResource("pic");
        auto *pFunction = new MUFunction();
        source.document.getFunctionManager()->addFunction(pFunction, -1);
        auto *pImage = static_cast<MUImage *>(source.add(MU::ElementImage, 10, 10));
        pImage->setImageResource(pPicture);
        addListener(pImage, MUEventListener::ActionRunJavaScript, {{"function_id", pFunction->getId()}});
        source.selectOnly({pImage});
        const QJsonArray jaEntries = copyOf(source.document);

        Project target("Q");
        MUFunctionManager *pFunctions = target.document.getFunctionManager();
        const int nFunctionsBefore = pFunctions->getFunctions().size();
        const QByteArray baBefore = target.saved();
        MUCanvasPaste::ElementPaste result = paste(target, jaEntries);
        QVERIFY(result.pCommand);
        const QList<int> lsIds = actionIds(result.pCommand);
        QCOMPARE(lsIds.first(), int(MUCommandAction::AddFunction));
        QVERIFY(lsIds.contains(MUCommandAction::RestoreResources));
        QCOMPARE(lsIds.last(), int(MUCommandAction::AddElement));
        // The function is in the target before the command is submitted, because its new id has to
        // be known when the pasted listener is rewritten. The command still covers it: undo brings
        // the count back down and redo raises it again.
        QCOMPARE(pFunctions->getFunctions().size(), nFunctionsBefore + 1);
        // New functions are appended, so the copy is the last one.
        MUFunction *pCopied = pFunctions->getFunctions().last();
        QCOMPARE(actionDataOf(result.lsElements.first()).value("function_id").toInt(), pCopied->getId());

        target.document.submitCommand(result.pCommand, false);
        const QByteArray baAfter = target.saved();
        target.document.getUndoStack()->undo();
        QCOMPARE(pFunctions->getFunctions().size(), nFunctionsBefore);
        QCOMPARE(target.saved(), baBefore);
        target.document.getUndoStack()->redo();
        QCOMPARE(pFunctions->getFunctions().size(), nFunctionsBefore + 1);
        QCOMPARE(target.saved(), baAfter);
    }

    void webFontsGoOnlyWhereATextNeedsThem_data()
    {
        QTest::addColumn<QString>("textFamily");
        QTest::addColumn<bool>("targetHasFamily");
        QTest::addColumn<bool>("copied");
        QTest::newRow("used, target lacks it") << "Roboto" << false << true;
        QTest::newRow("used, target has the family") << "Roboto" << true << false;
        QTest::newRow("no text uses it") << "" << false << false;
    }
    // Calls getCopiedResources() directly, without a clipboard or a paste. A font is taken along
    // only if a copied text uses its family and the target has no font of that family.
    void webFontsGoOnlyWhereATextNeedsThem()
    {
        QFETCH(QString, textFamily);
        QFETCH(bool, targetHasFamily);
        QFETCH(bool, copied);
        // Builds a web font that is described by its family and has no file, and hands it to the
        // document's manager. Called for both documents it gives two separate resources of the
        // same family, so the target's font can match only by family, not by pointer.
        const auto webFont = [](MUDocument &document) {
            auto *pFont = new MUFontResource();
            pFont->setType(MUResource::ResourceFont);
            pFont->setName("Roboto");
            pFont->m_pGoogleFontInfo = new MUGoogleFontInfo();
            pFont->m_pGoogleFontInfo->setFamily("Roboto");
            document.getResourceManager()->addResource(pFont);
            return pFont;
        };
        Project source;
        MUFontResource *pFont = webFont(source.document);
        MUElement *pElement = nullptr;
        // An empty family stands for a copy without text: the source owns the font all the same,
        // but nothing copied refers to it.
        if (textFamily.isEmpty()) {
            pElement = source.add(MU::ElementDiv, 10, 10);
        } else {
            auto *pText = static_cast<MUText *>(source.add(MU::ElementText, 10, 10));
            pText->setFontFamily(textFamily, kBase);
            pElement = pText;
        }
        Project target("Q");
        if (targetHasFamily)
            webFont(target.document);
        QMap<MUResource *, MUResource *> mapResources;
        getCopiedResources(mapResources, {pElement}, &source.document, &target.document);
        QCOMPARE(mapResources.contains(pFont), copied);
    }

    // The two documents have different breakpoints, ids 1 and 2 against 5 and 6, so per-layout
    // values cannot be carried over. The layout that was current at the copy supplies one set of
    // values, which then holds in all layouts of the target.
    void anotherDocumentTakesTheCopiedLayoutAsBaseEverywhere()
    {
        const LayoutKey kNarrow(1, 0);
        Project source;
        MUBreakpointManager *pBreakpoints = source.document.getBreakpointManager();
        pBreakpoints->addHorizontal(0, 1);
        pBreakpoints->addHorizontal(500, 2);
        source.scene()->prepareLayoutProperty(pBreakpoints->getAllBreakpointIds(false), true, kBase);
        MUElement *pBox = source.add(MU::ElementDiv, 100, 100);
        pBox->prepareLayoutProperty(pBreakpoints->getAllBreakpointIds(false), true, kBase);
        // Only the left position differs in the narrow layout, 300 against 100 in the base. The
        // expected result (300, 100) therefore shows that the values came from the narrow layout,
        // with the top it shares with the base.
        pBox->setPositionX(300, kNarrow);
        // Has to happen before the copy, since the element's current layout decides which values
        // are taken.
        pBox->setCurrentLayoutID(kNarrow);
        source.selectOnly({pBox});
        const QJsonArray jaEntries = copyOf(source.document);

        Project target("Q");
        MUBreakpointManager *pOther = target.document.getBreakpointManager();
        pOther->addHorizontal(0, 5);
        pOther->addHorizontal(700, 6);
        target.scene()->prepareLayoutProperty(pOther->getAllBreakpointIds(false), true, kBase);
        const QList<MUElement *> lsPasted = pasteAndRun(target, jaEntries);
        QCOMPARE(lsPasted.size(), 1);
        // Passing true includes the base layout, which makes three with the two breakpoints. Being
        // the first paste into a different scene, it adds no offset, so 300 is expected and not
        // 310.
        const QVector<LayoutKey> lsLayouts = pOther->getAllBreakpointIds(true);
        QCOMPARE(lsLayouts.size(), 3);
        for (const LayoutKey &layout : lsLayouts) {
            QCOMPARE(lsPasted.first()->getPositionX(layout), 300.0);
            QCOMPARE(lsPasted.first()->getPositionY(layout), 100.0);
        }
    }

    // Layouts with different animations must not be merged or filled from the base when pasting
    // within one document. The three layouts hold one, zero and two keyframes, and the copy has to
    // show the same numbers.
    void withinTheDocumentEachLayoutKeepsItsOwnAnimation()
    {
        Project project;
        MUBreakpointManager *pBreakpoints = project.document.getBreakpointManager();
        pBreakpoints->addHorizontal(0, 1);
        pBreakpoints->addHorizontal(500, 2);
        const QVector<LayoutKey> lsLayouts = pBreakpoints->getAllBreakpointIds(true);
        QCOMPARE(lsLayouts.size(), 3);
        project.scene()->prepareLayoutProperty(pBreakpoints->getAllBreakpointIds(false), true, kBase);
        MUElement *pBox = project.add(MU::ElementDiv, 100, 100);
        pBox->prepareLayoutProperty(pBreakpoints->getAllBreakpointIds(false), true, kBase);
        MUTimeline *pTimeline = currentTimeline(project);
        // One keyframe in the base layout, two in the last; none between.
        for (const LayoutKey &layout : {lsLayouts.first(), lsLayouts.last()}) {
            auto *pAnimation = new MUAnimation(pBox);
            // One animated property in the base and two in the last layout, so the number of
            // keyframes tells which layout an animation came from.
            const QList<MU::ElementProperty> lsProperties =
                layout == kBase ? QList<MU::ElementProperty>{MU::PropLeft}
                                : QList<MU::ElementProperty>{MU::PropLeft, MU::PropTop};
            for (MU::ElementProperty eProperty : lsProperties) {
                auto *pKeyframe = new MUKeyframe(eProperty, pBox, layout);
                pKeyframe->addKeyValue(new MUKeyValue(0, 1.0), QEasingCurve::Linear, false);
                pKeyframe->addKeyValue(new MUKeyValue(400, 2.0), QEasingCurve::Linear, false);
                pAnimation->addKeyframe(pKeyframe);
            }
            pTimeline->addAnimation(pAnimation, layout);
        }
        project.selectOnly({pBox});
        const QJsonArray jaEntries = copyOf(project.document);
        MUCanvasPaste::ElementPaste result = paste(project, jaEntries, true);
        QVERIFY(result.pCommand);
        MUElement *pPasted = result.lsElements.first();
        QList<int> lsKeyframes;
        for (const LayoutKey &layout : lsLayouts) {
            // Queried before the command is submitted: the new animations are attached to the
            // timeline while the paste is built. The middle layout gets an animation too, but an
            // empty one, which keeps the base layout's keyframe from showing up there.
            MUAnimation *pAnimation = pTimeline->getAnimation(pPasted, layout);
            QVERIFY(pAnimation);
            lsKeyframes << pAnimation->getKeyframes().size();
        }
        QCOMPARE(lsKeyframes, (QList<int>{1, 0, 2}));
        QCOMPARE(actionIds(result.pCommand).count(MUCommandAction::AddAnimation), 3);
        project.document.submitCommand(result.pCommand, false);
    }

    // A symbol placed inside itself would never stop nesting, so the paste refuses instances of
    // the symbol being edited, at whatever depth they sit. An entry is refused as a whole, while
    // the other entries are still pasted.
    void anElementHoldingTheEditedSymbolIsRefusedTheRestPasted()
    {
        Project project;
        MUResourceManager *pManager = project.document.getResourceManager();
        MUSymbol empty;
        auto *pResource = new MUResource();
        pResource->setType(MUResource::ResourceSymbol);
        pResource->setName("A");
        pResource->setFileName("A.murelsym");
        // The symbol object on the stack is only the content to store. The symbol to work with is
        // the one the manager returns for the resource afterwards.
        QVERIFY(MUContentCopier::addSymbolResource(pManager, pResource, &empty));
        MUSymbol *pSymbol = pManager->getSymbolForResource(pResource);
        QVERIFY(pSymbol);
        // The stored symbol may come back without a scene, and the paste needs one to go into.
        if (pSymbol->getSceneManager()->getScenes().isEmpty())
            pSymbol->getSceneManager()->addScene(new MUScene(), -1);
        MUScene *pInner = pSymbol->getSceneManager()->getScenes().first();
        // Selecting the scene makes it the symbol's current scene, which is where the paste goes
        // once the symbol is being edited.
        pInner->setSelected(true);

        auto *pInstance = static_cast<MUSymbolElement *>(project.add(MU::ElementSymbol, 10, 10));
        pInstance->setSymbolResource(pResource);
        MUElement *pGroup = project.add(MU::ElementDiv, 50, 50);
        // Hidden one level down: the div itself is harmless, but it holds an instance, so the
        // search has to go through the children.
        auto *pNested = static_cast<MUSymbolElement *>(project.add(MU::ElementSymbol, 0, 0, pGroup));
        pNested->setSymbolResource(pResource);
        MUElement *pBox = project.add(MU::ElementDiv, 100, 100);
        project.selectOnly({pInstance, pGroup, pBox});
        const QJsonArray jaEntries = copyOf(project.document);
        QCOMPARE(jaEntries.size(), 3);

        // Switched after the copy, which was made in the document's own scene. From here on the
        // paste target is the inner scene of the symbol.
        project.document.setCurrentSymbol(pSymbol);
        QCOMPARE(project.document.getCurrentSymbol()->getSceneManager()->getCurrentScene(), pInner);
        MUCanvasPaste::ElementPaste result = paste(project, jaEntries);
        // The direct instance and the div with the nested one are refused, which leaves the plain
        // box out of three entries.
        QCOMPARE(result.nRefused, 2);
        QCOMPARE(result.lsElements.size(), 1);
        QVERIFY(result.pCommand);
        project.document.submitCommand(result.pCommand, false);
        QCOMPARE(pInner->getChildren().size(), 1);
        QCOMPARE(pInner->getChildren().first()->getType(), MU::ElementDiv);
        QCOMPARE(MUCanvasPaste::refusedElementMessage(),
                 QStringLiteral("Cannot insert element that contains the current symbol."));

        // Dragged from the resources panel: refused the same way.
        const MUCanvasPaste::ResourcePaste dragged =
            MUCanvasPaste::pasteResourceIds(&project.document, {pResource->getId()}, QPointF());
        QCOMPARE(dragged.nRefusedSymbols, 1);
        QVERIFY(!dragged.pCommand);
        QCOMPARE(MUCanvasPaste::refusedSymbolMessage(),
                 QStringLiteral("Cannot insert symbol that is parent of current symbol"));
    }

    // The video and the function are used only inside the symbol, not by the instance itself, so
    // copying has to follow the instance into the symbol's scenes to find them.
    void anInstanceBringsItsSymbolWithTheVideoAndFunctionItUses()
    {
        Project source;
        MUResourceManager *pManager = source.document.getResourceManager();
        auto *pVideo = new MediaResource();
        pVideo->setType(MUResource::ResourceVideo);
        pVideo->setName("v");
        pVideo->setFileName("v.mp4");
        {
            // The inner block closes the file before the resource is added, so all 2048 bytes are
            // on disk by then.
            QFile file(source.dir.filePath("v.mp4"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(2048, 'v'));
        }
        QVERIFY(pManager->addResource(pVideo, source.dir.filePath("v.mp4")));
        auto *pFunction = new MUFunction();
        source.document.getFunctionManager()->addFunction(pFunction, -1);
        MUSymbol empty;
        auto *pSymbolResource = new MUResource();
        pSymbolResource->setType(MUResource::ResourceSymbol);
        pSymbolResource->setName("A");
        pSymbolResource->setFileName("A.murelsym");
        QVERIFY(MUContentCopier::addSymbolResource(pManager, pSymbolResource, &empty));
        MUSymbol *pSymbol = pManager->getSymbolForResource(pSymbolResource);
        if (pSymbol->getSceneManager()->getScenes().isEmpty())
            pSymbol->getSceneManager()->addScene(new MUScene(), -1);
        MUScene *pInner = pSymbol->getSceneManager()->getScenes().first();
        auto *pMedia = static_cast<MUMedia *>(MUElementFactory::createElement(MU::ElementVideo));
        pInner->addElement(pMedia, -1, nullptr);
        pMedia->setMediaResource(pVideo);
        addListener(pMedia, MUEventListener::ActionRunJavaScript, {{"function_id", pFunction->getId()}});

        auto *pInstance = static_cast<MUSymbolElement *>(source.add(MU::ElementSymbol, 10, 10));
        pInstance->setSymbolResource(pSymbolResource);
        source.selectOnly({pInstance});
        const QJsonArray jaEntries = copyOf(source.document);

        QMap<MUResource *, MUResource *> mapResources;
        Project target("Q");
        // The return value is the amount of data to copy. The symbol and other contents may add to
        // it, so the check only asks for at least the 2048 bytes of the video.
        const qint64 nBytes = getCopiedResources(mapResources, {pInstance}, &source.document, &target.document);
        QVERIFY(mapResources.contains(pVideo));
        QVERIFY(mapResources.contains(pSymbolResource));
        QVERIFY(nBytes >= 2048);

        MUCanvasPaste::ElementPaste result = paste(target, jaEntries);
        QVERIFY(result.pCommand);
        const QList<int> lsIds = actionIds(result.pCommand);
        // Expected order: the function, both resources (video and symbol), the element, then its
        // animation. The last step appears although the paste was made without animation, because
        // a symbol instance gets a playback animation anyway.
        QCOMPARE(lsIds.first(), int(MUCommandAction::AddFunction));
        QCOMPARE(lsIds.count(MUCommandAction::RestoreResources), 2);
        QCOMPARE(lsIds.at(lsIds.indexOf(MUCommandAction::AddElement) - 1), int(MUCommandAction::RestoreResources));
        QVERIFY(lsIds.indexOf(MUCommandAction::AddElement) > lsIds.lastIndexOf(MUCommandAction::RestoreResources));
        QCOMPARE(lsIds.last(), int(MUCommandAction::AddAnimation));
        MUResource *pCopied = static_cast<MUSymbolElement *>(result.lsElements.first())->getSymbolResource();
        QVERIFY(pCopied && pCopied != pSymbolResource);
        QCOMPARE(pCopied->getResourceManager(), target.document.getResourceManager());
        target.document.submitCommand(result.pCommand, false);
        target.document.getUndoStack()->undo();
        QVERIFY(pCopied->isDeleted());
    }

    // Without animation requested, elements that play over time still need an entry on the
    // timeline. A div gets none, while a video gets one even when it sits inside a pasted group.
    void plainPasteGivesPlaybackKindsTheirAnimationOnly()
    {
        Project project;
        MUElement *pBox = project.add(MU::ElementDiv, 10, 10);
        MUElement *pGroup = project.add(MU::ElementDiv, 100, 100);
        MUElement *pVideo = project.add(MU::ElementVideo, 0, 0, pGroup);
        Q_UNUSED(pVideo);
        project.selectOnly({pBox, pGroup});
        const QJsonArray jaEntries = copyOf(project.document);
        MUCanvasPaste::ElementPaste result = paste(project, jaEntries);
        QVERIFY(result.pCommand);
        // A rectangle none; the video inside the pasted group its playback.
        QCOMPARE(pasteActionIds(result.pCommand),
                 (QList<int>{MUCommandAction::AddElement, MUCommandAction::AddElement, MUCommandAction::AddAnimation}));
        MUElement *pPastedVideo = result.lsElements.at(1)->getChildren().first();
        // The playback animation is on the timeline before the command is submitted; undo then
        // takes it off and redo puts it back.
        MUAnimation *pPlayback = currentTimeline(project)->getAnimation(pPastedVideo, kBase);
        QVERIFY(pPlayback && pPlayback->isPlayback());
        const QByteArray baBefore = project.saved();
        project.document.submitCommand(result.pCommand, false);
        const QByteArray baAfter = project.saved();
        project.document.getUndoStack()->undo();
        QVERIFY(!currentTimeline(project)->getAnimation(pPastedVideo, kBase));
        QVERIFY(project.saved() != baAfter);
        project.document.getUndoStack()->redo();
        QCOMPARE(project.saved(), baAfter);
        Q_UNUSED(baBefore);
    }

    // The copied animation is moved in time so that its first key meets the playhead. Keys at 2000
    // and 2600 with the playhead at 500 shift by -1500 to 500 and 1100, and the length of 600
    // stays the same.
    void pasteWithAnimationStartsAtThePlayhead()
    {
        Project project;
        MUElement *pBox = project.add(MU::ElementDiv, 10, 10);
        MUTimeline *pTimeline = currentTimeline(project);
        auto *pAnimation = new MUAnimation(pBox);
        {
            // Keys at 2000 and 2600 ms on the left edge.
            auto *pKeyframe = new MUKeyframe(MU::PropLeft, pBox, kBase);
            pKeyframe->addKeyValue(new MUKeyValue(2000, 10.0), QEasingCurve::Linear, false);
            pKeyframe->addKeyValue(new MUKeyValue(2600, 90.0), QEasingCurve::Linear, false);
            pAnimation->addKeyframe(pKeyframe);
        }
        pTimeline->addAnimation(pAnimation, kBase);
        project.selectOnly({pBox});
        const QJsonArray jaEntries = copyOf(project.document);
        pTimeline->setCurrentTime(500);

        Project other("Q");
        // The target's playhead is set before the paste, because the start time is worked out when
        // the command is built.
        other.scene()->getTimelineManager()->getCurrentTimeline()->setCurrentTime(500);
        MUCanvasPaste::ElementPaste result = paste(other, jaEntries, true);
        QVERIFY(result.pCommand);
        MUAnimation *pPasted = currentTimeline(other)->getAnimation(result.lsElements.first(), kBase);
        QVERIFY(pPasted);
        QCOMPARE(pPasted->getStartTime(), 500);
        QCOMPARE(pPasted->getEndTime(), 1100);
        QVERIFY(pPasted->isAllPropsInherit());
        other.document.submitCommand(result.pCommand, false);
        other.document.getUndoStack()->undo();
        QVERIFY(!currentTimeline(other)->getAnimation(result.lsElements.first(), kBase));
    }

    void plainTextIsShownAsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::newRow("angle") << "a < b" << "a &lt; b";
        QTest::newRow("lines") << "a < b\nsecond" << "a &lt; b<br>second";
        QTest::newRow("crlf") << "x\r\ny" << "x<br>y";
        QTest::newRow("markup") << "<b onclick=\"x()\">hi</b>" << "&lt;b onclick=&quot;x()&quot;&gt;hi&lt;/b&gt;";
    }
    // Pasted text is shown literally: characters with a meaning in HTML are escaped and line ends
    // become <br>. A CR LF pair counts as one line end, so "x\r\ny" gives a single break, and a
    // pasted tag appears as characters and not as an element.
    void plainTextIsShownAsText()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        Project project;
        MUCommand *pCommand = MUCanvasPaste::pasteText(&project.document, text, QPointF(30, 40));
        QVERIFY(pCommand);
        QCOMPARE(pCommand->text(), QStringLiteral("Paste"));
        project.document.submitCommand(pCommand, false);
        const QList<MUElement *> &lsChildren = project.scene()->getChildren();
        QCOMPARE(lsChildren.size(), 1);
        QCOMPARE(lsChildren.first()->getType(), MU::ElementText);
        QCOMPARE(static_cast<MUText *>(lsChildren.first())->getInnerHtml(kBase), html);
        QCOMPARE(positionOf(lsChildren.first()), QPointF(30, 40));
    }

    // The point is the scene origin as long as that shows in the viewport, else the scene point at
    // the viewport's centre. The odd size 401 × 301 shows that halving rounds down, to (200, 150).
    void dropPointIsTheOriginWhenVisibleElseTheCentre()
    {
        MUCanvasPaste::Placement placement;
        placement.viewport.nWidth = 401;
        placement.viewport.nHeight = 301;
        placement.viewport.ptSceneOffset = QPointF(20, 20);
        QCOMPARE(MUCanvasPaste::dropPoint(placement), QPointF(0, 0));
        // The origin now shows at 20 - 500 = -480, left of the viewport, so the centre takes over.
        placement.viewport.ptScroll = QPointF(500, 0);
        // Centre (200, 150) → ((200 - 20 + 500), (150 - 20)).
        QCOMPARE(MUCanvasPaste::dropPoint(placement), QPointF(680, 130));
        placement.bAtCursor = true;
        // The cursor wins over both rules: (20 - 20 + 500, 20 - 20) = (500, 0).
        placement.ptCursor = QPointF(20, 20);
        QCOMPARE(MUCanvasPaste::dropPoint(placement), QPointF(500, 0));
    }

    void resourceIdsMustBeAJsonArray_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("ints") << QByteArray("[3,1]") << true << QList<int>{3, 1};
        // Fractions, strings, null and numbers beyond the range of int are skipped one by one,
        // while the array as a whole still counts as read.
        QTest::newRow("no whole numbers skipped") << QByteArray("[2.5,\"4\",7,null,1e300]") << true << QList<int>{7};
        QTest::newRow("object") << QByteArray("{\"a\":1}") << false << QList<int>{};
        QTest::newRow("number") << QByteArray("5") << false << QList<int>{};
        QTest::newRow("truncated") << QByteArray("[1,2") << false << QList<int>{};
        // The length is passed because the data starts with a zero byte, where a plain string
        // conversion would stop and leave an empty array.
        QTest::newRow("binary") << QByteArray("\x00\x01qbjs", 6) << false << QList<int>{};
    }
    void resourceIdsMustBeAJsonArray()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, read);
        QFETCH(QList<int>, ids);
        QMimeData mime;
        mime.setData(MUClipBoard::kResourceMimeType, data);
        // The list starts with a marker value. A successful read has to replace it and not append
        // to it, and a failed read has to leave it alone.
        QList<int> lsIds{99};
        QCOMPARE(MUClipBoard::readResourceIds(&mime, lsIds), read);
        QCOMPARE(lsIds, read ? ids : QList<int>{99});
    }

    // Each element made moves the next by 50 on both axes. The unknown id 4242 makes none and uses
    // no step, so the second picture is at (120, 130) and not at (170, 180).
    void resourceIdsCascadeAndSkipWhatTheyCannotShow()
    {
        Project project;
        MUResource *pFirst = project.imageResource("first");
        MUResource *pSecond = project.imageResource("second");
        MUCanvasPaste::ResourcePaste result = MUCanvasPaste::pasteResourceIds(
            &project.document, {pFirst->getId(), 4242, pSecond->getId()}, QPointF(70, 80));
        QVERIFY(result.pCommand);
        QCOMPARE(result.pCommand->text(), QStringLiteral("Insert Element"));
        project.document.submitCommand(result.pCommand, false);
        const QList<MUElement *> &lsChildren = project.scene()->getChildren();
        QCOMPARE(lsChildren.size(), 2);
        QCOMPARE(positionOf(lsChildren.at(0)), QPointF(70, 80));
        QCOMPARE(positionOf(lsChildren.at(1)), QPointF(120, 130));
        // The width comes from the picture itself, which imageResource() made 6 pixels wide.
        QCOMPARE(lsChildren.at(0)->getSizeW(kBase), 6.0);
        // When no id can be shown there is no command at all, so the undo stack gets no empty
        // step.
        QVERIFY(!MUCanvasPaste::pasteResourceIds(&project.document, {4242}, QPointF()).pCommand);
    }

    void filesCascadeInPathOrder_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QList<QPointF>>("positions");
        QTest::addColumn<int>("failed");
        QTest::newRow("b then a") << QStringList{"b.png", "a.png"}
                                  << QList<QPointF>{{10, 20}, {60, 70}} << 0;
        QTest::newRow("a text file is never imported")
            << QStringList{"a.png", "b.txt", "c.png"} << QList<QPointF>{{10, 20}, {60, 70}} << 1;
        QTest::newRow("a font alone") << QStringList{"f.ttf"} << QList<QPointF>{} << 1;
        QTest::newRow("upper case suffix") << QStringList{"A.PNG"} << QList<QPointF>{{10, 20}} << 0;
    }
    // Files of an unsupported kind are counted as failed and sorted out before placing starts, so
    // they use no step: with a text file between two pictures the second picture is at (60, 70),
    // not at (110, 120).
    void filesCascadeInPathOrder()
    {
        QFETCH(QStringList, files);
        QFETCH(QList<QPointF>, positions);
        QFETCH(int, failed);
        Project project;
        QTemporaryDir folder;
        QStringList lsPaths;
        for (const QString &strName : files) {
            const QString strPath = folder.filePath(strName);
            // Only names ending in png get real picture data; the rest get a few plain bytes,
            // including the one with a font suffix.
            if (strName.endsWith("png", Qt::CaseInsensitive))
                QVERIFY(QImage(8, 5, QImage::Format_ARGB32).save(strPath, "PNG"));
            else {
                QFile file(strPath);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("text");
            }
            lsPaths << strPath;
        }
        const MUCanvasPaste::FilePaste result =
            MUCanvasPaste::pasteFiles(&project.document, project.scene(), lsPaths, QPointF(10, 20));
        QCOMPARE(result.nFailed, failed);
        QCOMPARE(bool(result.pCommand), !positions.isEmpty());
        // Where no file could be placed there is no command to run, and the check above has
        // already confirmed that this was expected.
        if (!result.pCommand)
            return;
        QCOMPARE(result.pCommand->text(), QStringLiteral("Paste"));
        project.document.submitCommand(result.pCommand, false);
        const QList<MUElement *> &lsChildren = project.scene()->getChildren();
        QCOMPARE(lsChildren.size(), positions.size());
        for (int i = 0; i < positions.size(); ++i)
            QCOMPARE(positionOf(lsChildren.at(i)), positions.at(i));
        QCOMPARE(MUCanvasPaste::failedFilesMessage(1),
                 QStringLiteral("Could not import 1 file(s).\nFile format may not be supported."));
    }

    // Unlike a file sorted out at the start, one that fails while being copied has already taken
    // its place in the cascade. The pictures are due at 0, 50 and 100; the middle one is lost and
    // the last still lands at (100, 100).
    void anImageThatFailsToCopyStillAdvancesTheCascade()
    {
        Project project;
        QTemporaryDir folder;
        for (const char *pszName : {"a.png", "b.png", "c.png"})
            QVERIFY(QImage(8, 5, QImage::Format_ARGB32).save(folder.filePath(pszName), "PNG"));
        // b.png decodes when the files are sorted out, then cannot be copied.
        int nCalls = 0;
        // The callback runs before each file is handled, so its second call is the moment between
        // a.png and b.png. Returning false lets the paste go on.
        const MUCanvasPaste::FilePaste result = MUCanvasPaste::pasteFiles(
            &project.document, project.scene(),
            {folder.filePath("a.png"), folder.filePath("b.png"), folder.filePath("c.png")}, QPointF(0, 0),
            [&nCalls, &folder]() {
                // Before b.png is handled, it goes away.
                if (++nCalls == 2)
                    QFile::remove(folder.filePath("b.png"));
                return false;
            });
        QCOMPARE(result.nFailed, 1);
        QVERIFY(result.pCommand);
        project.document.submitCommand(result.pCommand, false);
        const QList<MUElement *> &lsChildren = project.scene()->getChildren();
        QCOMPARE(lsChildren.size(), 2);
        QCOMPARE(positionOf(lsChildren.at(1)), QPointF(100, 100));
    }

    // Importing a symbol must not leave a half-made folder in the project when the file turns out
    // to be unreadable. The list of folders beside the project file is compared before and after.
    void anInvalidSymbolFileLeavesNoFolder()
    {
        Project project;
        QTemporaryDir folder;
        QFile bad(folder.filePath("s.murelsym"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a package");
        // Closed first, so that the bytes are on disk when the paste opens the file.
        bad.close();
        const QString strProject = QFileInfo(project.document.getFileName()).absolutePath();
        const QStringList lsBefore = QDir(strProject).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const MUCanvasPaste::FilePaste result =
            MUCanvasPaste::pasteFiles(&project.document, project.scene(), {bad.fileName()}, QPointF(0, 0));
        QCOMPARE(result.nFailed, 1);
        QVERIFY(!result.pCommand);
        QCOMPARE(QDir(strProject).entryList(QDir::Dirs | QDir::NoDotAndDotDot), lsBefore);
    }
};

// Registers the class with the test program. As the Q_OBJECT class is defined in a .cpp file, its
// moc code has to be included below the definition, or the slots would have no meta-object to be
// run through.
MUREL_TEST(TestCanvasPaste)
#include "tst_canvaspaste.moc"
