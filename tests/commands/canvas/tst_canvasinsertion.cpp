/*
 * Checks the commands that the canvas builds for inserting and importing elements, for deleting
 * the selection, and for ordering, aligning, distributing and resizing boxes, along with the rules
 * on which symbol may go into which. Most tests set up an InsertionProject, a document saved in a
 * temporary folder with one scene. Computed sizes and positions are set by hand there, and they
 * are what the arrangement code measures with. Commands are checked through their actions, through
 * the model after they have run, or both. Undo is checked by comparing the serialized scene or the
 * saved project before and after, leaving out id counters where these have grown.
 */
#include "testregistry.h"
#include "commandfixtures.h"
#include "layoutkeys.h"

#include "../core/commandfixture.h"

#include "commands/canvas/mucanvasarrangement.h"
#include "commands/canvas/mucanvasinsertion.h"
#include "commands/canvas/musymbolchecks.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "model/document/mucontentcopier.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistener.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muhtmlwidget.h"
#include "model/elements/muimage.h"
#include "model/elements/musymbolelement.h"
#include "model/elements/mutext.h"
#include "model/elements/mumedia.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muresourcemanager.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtWidgets/QUndoStack>

#include <memory>
#include <QtTest>

namespace {


// A saved project with one scene, 800 × 600 unless told.
struct InsertionProject {
    // Declared before the document, so it is destroyed after it. The project folder therefore
    // outlives the document that uses it.
    QTemporaryDir dir;
    MUDocument document;
    MUScene *pScene = nullptr;

    explicit InsertionProject(int nWidth = 800, int nHeight = 600)
    {
        // The folder for the project file has to exist before the document is given a file name in
        // it.
        QDir().mkpath(dir.filePath("P"));
        document.setFileName(dir.filePath("P/P.murel"));
        document.openTempDocument(nWidth, nHeight, 1, false);
        pScene = document.getSceneManager()->getCurrentScene();
        // The arrangement code takes the parent's size from these computed values, so tests change
        // them to get a parent of another width or of no width at all.
        pScene->setComputedW(nWidth);
        pScene->setComputedH(nHeight);
    }
    // A box at x with the given width, 20 px high, selected.
    MUElement *box(double dX, double dWidth, MUElement *pParent = nullptr)
    {
        MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
        pScene->addElement(pBox, -1, pParent);
        pBox->setPositionX(dX);
        pBox->setSizeW(dWidth);
        // The computed values have to agree with the position and size set above, since alignment
        // measures with them. A test that changes the unit or the anchor corner of a box sets the
        // stored position again to match.
        pBox->setComputedLeft(dX);
        pBox->setComputedW(dWidth);
        pBox->setComputedH(20);
        pBox->setComputedTotalW(dWidth);
        pBox->setComputedTotalH(20);
        // Arrangement and deletion act on the selected elements. A test that wants a box left out
        // has to deselect it.
        pBox->setSelected(true);
        return pBox;
    }
    // Covers the scene only. Changes to resources or functions don't show here; tests that care
    // about those compare savedProject() instead.
    QByteArray state() const
    {
        QJsonObject joScene;
        pScene->serialize(joScene);
        // The id counter only grows; undo keeps ids unique.
        joScene.remove(QStringLiteral("nextChildId"));
        return QJsonDocument(joScene).toJson(QJsonDocument::Compact);
    }
    // Counts the commands on the stack including undone ones, so undoing a step doesn't lower the
    // number.
    int steps() const { return document.getUndoStack()->count(); }
};

// Redo, undo, redo of the last step, comparing the scene with before and
// after.
void checkUndoRedo(InsertionProject &project, const QByteArray &baBefore)
{
    // The step to check must be the last one on the stack and must be done. A failing QCOMPARE
    // returns only from this helper: the test is marked as failed, but the caller carries on. When
    // the checks pass, the step is done again at the end.
    const QByteArray baAfter = project.state();
    project.document.getUndoStack()->undo();
    QCOMPARE(project.state(), baBefore);
    project.document.getUndoStack()->redo();
    QCOMPARE(project.state(), baAfter);
}

// The saved project without the counters that hand out element and
// function ids: they only grow, so that undo never gives an id twice.
QJsonValue withoutIdCounters(const QJsonValue &value)
{
    // Arrays and objects are rebuilt item by item, so the counters vanish at each depth that is
    // walked. Other values are returned as they are.
    if (value.isArray()) {
        QJsonArray jaOut;
        for (const QJsonValue &item : value.toArray())
            jaOut.append(withoutIdCounters(item));
        return jaOut;
    }
    if (!value.isObject())
        return value;
    QJsonObject joOut = value.toObject();
    joOut.remove(QStringLiteral("nextChildId"));
    // The loop only replaces values through the iterator. The one key to drop is removed before it
    // starts, as removing entries inside the loop could invalidate the iterator.
    for (auto it = joOut.begin(); it != joOut.end(); ++it) {
        // The function counter sits directly in this object under another name. Its other contents
        // are kept unwalked, so a nextChildId inside it would stay.
        if (it.key() == QLatin1String("scripts")) {
            // toObject() returns a copy, which is why the changed object is assigned back to the
            // entry below.
            QJsonObject joScripts = it.value().toObject();
            joScripts.remove(QStringLiteral("current_id"));
            it.value() = joScripts;
        } else {
            it.value() = withoutIdCounters(it.value());
        }
    }
    return joOut;
}

// Returns the new value that the command gives one property of an element, taken from the first
// matching geometry action. The layout isn't looked at, so with several layouts the first one in
// the list wins.
double geometryValue(MUCommand *pCommand, MUElement *pElement, MU::ElementProperty eProperty, bool *pFound)
{
    for (MUCommandAction *pAction : pCommand->getActions()) {
        auto *pGeometry = dynamic_cast<MUElementCommandAction *>(pAction);
        if (!pGeometry || pGeometry->m_nActionId != MUElementCommandAction::ChangeGeometry
            || pGeometry->param(0)->getAsElement() != pElement)
            continue;
        if (MUCmdParam *pParam = pGeometry->getChangeGeometryPropertyParam(eProperty)) {
            *pFound = true;
            // Integer parameters, such as units and corners, are widened to double. That is why
            // the tests compare them with double(MU::UnitPercent) and the like.
            return pParam->getType() == MUCmdParam::Int ? pParam->getAsInt() : pParam->getAsDouble();
        }
    }
    *pFound = false;
    // Zero is also a real result, for example a translation of 0, so a caller that expects 0 has
    // to look at *pFound to tell the two apart.
    return 0;
}

} // namespace

class TestCanvasInsertion : public QObject
{
    Q_OBJECT
private slots:
    // The size is checked only where it isn't empty, so the audio and video rows make no claim
    // about it. The type -1 means that no element may be created at all.
    void eachResourceKindIsShownByItsElement_data()
    {
        QTest::addColumn<int>("resourceType");
        QTest::addColumn<int>("elementType"); // -1: no element
        QTest::addColumn<QSizeF>("size");     // in the base layout; empty: not set
        QTest::newRow("image, as its picture") << int(MUResource::ResourceImage) << int(MU::ElementImage)
                                               << QSizeF(40, 30);
        QTest::newRow("audio") << int(MUResource::ResourceAudio) << int(MU::ElementAudio) << QSizeF();
        QTest::newRow("video") << int(MUResource::ResourceVideo) << int(MU::ElementVideo) << QSizeF();
        QTest::newRow("html, 200 square") << int(MUResource::ResourceHtml) << int(MU::ElementHTMLWidget)
                                          << QSizeF(200, 200);
        QTest::newRow("a font shows in none") << int(MUResource::ResourceFont) << -1 << QSizeF();
    }
    void eachResourceKindIsShownByItsElement()
    {
        QFETCH(int, resourceType);
        QFETCH(int, elementType);
        QFETCH(QSizeF, size);
        const auto eType = MUResource::ResourceType(resourceType);
        // Audio and video need the MediaResource subclass; the other kinds are plain resources.
        std::unique_ptr<MUResource> pResource(eType == MUResource::ResourceAudio || eType == MUResource::ResourceVideo
                                                  ? new MediaResource()
                                                  : new MUResource());
        pResource->setType(eType);
        // The picture size is passed for each kind, but only the image row expects it. The HTML
        // widget comes out 200 square regardless of the 40 × 30.
        std::unique_ptr<MUElement> pElement(MUCanvasInsertion::elementShowing(pResource.get(), QSize(40, 30)));
        if (elementType < 0) {
            QVERIFY(!pElement);
            return;
        }
        QVERIFY(pElement);
        QCOMPARE(int(pElement->getType()), elementType);
        // Naming is left to the caller: the new element has no name yet.
        QVERIFY(pElement->getName().isEmpty());
        if (!size.isEmpty())
            QCOMPARE(QSizeF(pElement->getSizeW(kBase), pElement->getSizeH(kBase)), size);
        // Each kind of element keeps its resource behind a different getter, so the cast picks the
        // one to compare. All of them must point to the very resource passed in.
        if (auto *pImage = dynamic_cast<MUImage *>(pElement.get())) {
            QCOMPARE(pImage->getBgImageW(kBase), 1.0);
            QCOMPARE(pImage->getImageResource(), pResource.get());
        } else if (auto *pMedia = dynamic_cast<MUMedia *>(pElement.get())) {
            QCOMPARE(pMedia->getMediaResource(), pResource.get());
        } else if (auto *pWidget = dynamic_cast<MUHTMLWidget *>(pElement.get())) {
            QVERIFY(pWidget->isUseResource());
            QCOMPARE(pWidget->getHTMLResource(), pResource.get());
        }
        // The element points to the resource, so it is destroyed while the resource still exists.
        pElement.reset();
    }

    void insertsATextInTheActiveLayoutAsOneStep()
    {
        InsertionProject project;
        // Taken before the command is built, so that a change made while building and not taken
        // back by undo would show up too.
        const QByteArray baBefore = project.state();
        MUCommand *pCommand = MUCanvasInsertion::insertText(&project.document, project.pScene);
        QVERIFY(pCommand);
        QCOMPARE(pCommand->text(), QStringLiteral("Insert Text"));
        project.document.submitCommand(pCommand, false);
        QCOMPARE(project.steps(), 1);
        QCOMPARE(project.pScene->getChildren().size(), 1);
        QCOMPARE(project.pScene->getChildren().first()->getType(), MU::ElementText);
        checkUndoRedo(project, baBefore);
    }

    // An element that would reach past the stage is moved back so that its far edge meets the
    // stage's edge, but not beyond 0. On 300 × 250 the text goes to 300 − 200 = 100 and 250 − 50 =
    // 200. The eighth image would be at 7 × 50 = 350 and goes to 300 − 60 = 240 and 250 − 40 =
    // 210.
    void insertedElementsLandInsideTheStage_data()
    {
        QTest::addColumn<int>("nWidth");
        QTest::addColumn<int>("nHeight");
        QTest::addColumn<QPointF>("ptText");
        QTest::addColumn<QPointF>("ptLastImage");
        // The text is 200 × 50 at (300, 300) by default; eight 60 × 40
        // images cascade by 50 from the corner.
        QTest::newRow("banner 300 x 250") << 300 << 250 << QPointF(100, 200) << QPointF(240, 210);
        // 150 − 200 and 40 − 50 are negative, so the text starts at 0, 0 and overhangs. The last
        // image still fits: 150 − 60 = 90 across, and 40 − 40 = 0 down.
        QTest::newRow("stage narrower than the text") << 150 << 40 << QPointF(0, 0) << QPointF(90, 0);
        // Nothing has to move: the text ends at 500 × 350 and the last image at 410 × 390, both
        // well inside.
        QTest::newRow("large stage keeps the defaults") << 1280 << 720 << QPointF(300, 300) << QPointF(350, 350);
    }
    void insertedElementsLandInsideTheStage()
    {
        QFETCH(int, nWidth);
        QFETCH(int, nHeight);
        QFETCH(QPointF, ptText);
        QFETCH(QPointF, ptLastImage);
        InsertionProject project(nWidth, nHeight);
        project.document.submitCommand(MUCanvasInsertion::insertText(&project.document, project.pScene), false);
        MUElement *pText = project.pScene->getChildren().value(0);
        QVERIFY(pText);
        QCOMPARE(QPointF(pText->getPositionX(), pText->getPositionY()), ptText);

        QTemporaryDir files;
        QStringList lsFiles;
        // Eight files take the cascade to an offset of 350, which is past the edge of both smaller
        // stages but not of the large one.
        for (int i = 0; i < 8; ++i) {
            lsFiles << files.filePath(QStringLiteral("i%1.png").arg(i));
            QVERIFY(QImage(60, 40, QImage::Format_ARGB32).save(lsFiles.last()));
        }
        // The last argument is the question whether to cancel. It may be empty, and then all files
        // are imported.
        const MUCanvasInsertion::Result result = MUCanvasInsertion::importMediaFiles(
            &project.document, project.pScene, MU::ElementImage, lsFiles, {});
        QCOMPARE(result.nInserted, 8);
        project.document.submitCommand(result.pCommand, false);
        // The text is child 0 and the images follow it as 1 to 8.
        MUElement *pLast = project.pScene->getChildren().value(8);
        QVERIFY(pLast);
        QCOMPARE(QPointF(pLast->getPositionX(), pLast->getPositionY()), ptLastImage);
    }

    void insertsAnHtmlWidgetOfTheChosenSize()
    {
        InsertionProject project;
        // With false and no resource the widget shows the URL, as the last checks confirm. It is
        // placed at the left edge, not at an offset like the text.
        MUCommand *pCommand =
            MUCanvasInsertion::insertHtmlWidget(&project.document, project.pScene, 300, 200, false, nullptr,
                                                QStringLiteral("https://"));
        QCOMPARE(pCommand->text(), QStringLiteral("Insert HTML Widget"));
        project.document.submitCommand(pCommand, false);
        auto *pWidget = dynamic_cast<MUHTMLWidget *>(project.pScene->getChildren().value(0));
        QVERIFY(pWidget);
        QCOMPARE(pWidget->getSizeW(), 300.0);
        QCOMPARE(pWidget->getSizeH(), 200.0);
        QCOMPARE(pWidget->getPositionX(), 0.0);
        QCOMPARE(pWidget->getUrl(), QStringLiteral("https://"));
        QVERIFY(!pWidget->isUseResource());
    }

    void importsReadableImagesAndSkipsTheRest()
    {
        InsertionProject project;
        QTemporaryDir files;
        QImage(30, 40, QImage::Format_ARGB32).save(files.filePath("a.png"));
        QFile bad(files.filePath("b.png"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not an image");
        // Closing writes the buffered bytes out, so that the import finds a file with contents
        // that are no image, not an empty one.
        bad.close();
        QImage(12, 8, QImage::Format_ARGB32).save(files.filePath("c.png"));
        const QByteArray baBefore = project.state();
        const MUCanvasInsertion::Result result = MUCanvasInsertion::importMediaFiles(
            &project.document, project.pScene, MU::ElementImage,
            {files.filePath("a.png"), files.filePath("b.png"), files.filePath("c.png")}, {});
        QVERIFY(result.pCommand);
        // One unreadable file doesn't stop the import. The files before and after it still go into
        // the same command.
        QCOMPARE(result.nInserted, 2);
        QVERIFY(!result.bCancelled);
        // The file left out is named, with why.
        QCOMPARE(result.lsFailures.size(), 1);
        QCOMPARE(result.lsFailures.first().m_strPath, files.filePath("b.png"));
        QVERIFY(!result.lsFailures.first().m_strReason.isEmpty());
        project.document.submitCommand(result.pCommand, false);
        QCOMPARE(project.steps(), 1);
        const QList<MUElement *> &lsChildren = project.pScene->getChildren();
        QCOMPARE(lsChildren.size(), 2);
        QCOMPARE(lsChildren.at(0)->getPositionX(), 0.0);
        QCOMPARE(lsChildren.at(0)->getSizeW(), 30.0);
        QCOMPARE(lsChildren.at(0)->getSizeH(), 40.0);
        // The cascade counts inserted images, not listed files. c.png is the third file but the
        // second image, so it sits at 50 and not at 100.
        QCOMPARE(lsChildren.at(1)->getPositionX(), 50.0);
        QCOMPARE(lsChildren.at(1)->getPositionY(), 50.0);
        QCOMPARE(lsChildren.at(1)->getSizeW(), 12.0);
        MUResource *pResource = static_cast<MUImage *>(lsChildren.at(0))->getImageResource();
        QVERIFY(pResource && !pResource->isDeleted());
        // This ends with the import done again, so one more undo is needed to see what happens to
        // the resource.
        checkUndoRedo(project, baBefore);
        project.document.getUndoStack()->undo();
        // Undo marks the resource as deleted but doesn't destroy it, so the pointer stays valid
        // and a redo can bring the same resource back.
        QVERIFY(pResource->isDeleted());
    }

    void importsNothingWhenEveryFileFails()
    {
        InsertionProject project;
        const MUCanvasInsertion::Result result = MUCanvasInsertion::importMediaFiles(
            &project.document, project.pScene, MU::ElementImage, {QStringLiteral("/nonexistent/x.png")}, {});
        // With nothing to insert there is no command, so a caller has to check for null before
        // submitting.
        QVERIFY(!result.pCommand);
        QCOMPARE(result.nInserted, 0);
    }

    void stopsBeforeTheNextFileWhenCancelled()
    {
        InsertionProject project;
        QTemporaryDir files;
        QStringList lsFiles;
        for (int i = 0; i < 5; ++i) {
            lsFiles << files.filePath(QStringLiteral("v%1.mp4").arg(i));
            QFile file(lsFiles.last());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The bytes are no real video. Such a file is still imported, in contrast to an image,
            // which has to be readable.
            file.write(QByteArray(64, 'x'));
        }
        int nAsked = 0;
        // The question is asked before each file. It answers no at the first and second call and
        // yes at the third, when ++nAsked is 3, so exactly two files get in.
        const MUCanvasInsertion::Result result = MUCanvasInsertion::importMediaFiles(
            &project.document, project.pScene, MU::ElementVideo, lsFiles, [&nAsked]() { return ++nAsked > 2; });
        QVERIFY(result.bCancelled);
        QCOMPARE(result.nInserted, 2);
        // The files are copied into the resource folder while the command is built. Two are there
        // although nothing was submitted, and the three after the cancellation were not copied.
        QCOMPARE(QDir(project.document.getResourceManager()->getResourceFolderPath())
                     .entryList(QStringList() << "*.mp4", QDir::Files)
                     .size(),
                 2);
        // A cancelled import still returns a command for the files already taken. It was never
        // submitted, so the undo stack doesn't own it.
        delete result.pCommand;
    }

    void givesAVideoAPlaybackAnimationPerTimelineAndLayout()
    {
        InsertionProject project;
        // The scene comes with one timeline, so this makes two. The breakpoint added next gives a
        // second layout, LayoutKey(1, 0), besides the base.
        project.pScene->getTimelineManager()->addTimeline(new MUTimeline(), -1);
        project.document.getBreakpointManager()->addHorizontal(500, 1);
        QCOMPARE(project.pScene->getTimelineManager()->getTimelines().size(), 2);
        QTemporaryDir files;
        QFile file(files.filePath("clip.webm"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(64, 'x'));
        file.close();
        const MUCanvasInsertion::Result result = MUCanvasInsertion::importMediaFiles(
            &project.document, project.pScene, MU::ElementVideo, {file.fileName()}, {});
        QVERIFY(result.pCommand);
        // Two timelines times two layouts make four animations.
        QCOMPARE(actionIds(result.pCommand).count(MUCommandAction::AddAnimation), 4);
        // The animations stand at the end of the command, after the element they belong to has
        // been added.
        QCOMPARE(actionIds(result.pCommand).last(), int(MUCommandAction::AddAnimation));
        project.document.submitCommand(result.pCommand, false);
        MUElement *pVideo = project.pScene->getChildren().value(0);
        MUTimeline *pSecond = project.pScene->getTimelineManager()->getTimelines().at(1);
        QVERIFY(pSecond->getAnimation(pVideo, LayoutKey(1, 0)));
        project.document.getUndoStack()->undo();
        // pVideo is still used as a key after undo, so undo must keep the removed element alive
        // for a later redo.
        QVERIFY(!pSecond->getAnimation(pVideo, LayoutKey(1, 0)));
        // Empty per-layout lists stay on the timelines; the element and
        // every animation of it are gone.
        QVERIFY(project.pScene->getChildren().isEmpty());
        // Both timelines are checked in both layouts, as an animation left behind in one of them
        // would refer to an element that is no longer in the scene.
        for (MUTimeline *pTimeline : project.pScene->getTimelineManager()->getTimelines())
            for (const LayoutKey &layout : {kBase, LayoutKey(1, 0)})
                QVERIFY(!pTimeline->getAnimation(pVideo, layout));
        // Redo has to bring back the same element object, since the animation is looked up by the
        // pointer taken before undo.
        project.document.getUndoStack()->redo();
        QVERIFY(pSecond->getAnimation(pVideo, LayoutKey(1, 0)));
    }

    void deletesAWholeGroupOrOnlyTheSelectedPart()
    {
        InsertionProject project;
        MUElement *pGroup = MUElementFactory::createElement(MU::ElementGroup);
        project.pScene->addElement(pGroup, -1, nullptr);
        MUElement *pA = project.box(0, 10, pGroup);
        MUElement *pB = project.box(20, 10, pGroup);
        pGroup->setSelected(true);
        QVERIFY(!MUCanvasInsertion::removeSelected(nullptr));
        // box() selects what it creates, so the group and A remain selected. Only A may go then: a
        // group with an unselected child is kept even if it is selected itself.
        pB->setSelected(false);
        MUCommand *pPart = MUCanvasInsertion::removeSelected(&project.document);
        QVERIFY(pPart);
        project.document.submitCommand(pPart, false);
        QCOMPARE(pGroup->getChildren(), QList<MUElement *>{pB});
        project.document.getUndoStack()->undo();
        // The selection is set again in full after undo, so that the next deletion doesn't depend
        // on what undo does to it.
        pA->setSelected(true);
        pB->setSelected(true);
        project.document.submitCommand(MUCanvasInsertion::removeSelected(&project.document), false);
        // With the group and both children selected, the group itself leaves the scene.
        QVERIFY(!project.pScene->getChildren().contains(pGroup));
        project.document.getUndoStack()->undo();
        // Nothing is selected any more, so there is nothing to delete and no command, just as
        // without a document.
        for (MUElement *p : {pGroup, pA, pB})
            p->setSelected(false);
        QVERIFY(!MUCanvasInsertion::removeSelected(&project.document));
    }

    void importsTwoSymbolFilesAsOneStepAndAnInvalidOneAsNothing()
    {
        InsertionProject project;
        QTemporaryDir files;
        // The two stages differ in size, so a mix-up between the files would show in the sizes
        // checked below.
        const QList<QSize> lsStages{QSize(320, 240), QSize(100, 50)};
        QStringList lsPaths;
        for (int i = 0; i < lsStages.size(); ++i) {
            QDir().mkpath(files.filePath(QStringLiteral("src%1").arg(i)));
            // Each source document lives for one pass of the loop only. What remains of it for the
            // import is the package file.
            MUDocument source;
            source.setFileName(files.filePath(QStringLiteral("src%1/S.murel").arg(i)));
            source.openTempDocument(lsStages.at(i).width(), lsStages.at(i).height(), 1, false);
            lsPaths << files.filePath(QStringLiteral("s%1.murelsym").arg(i));
            QVERIFY(source.saveToPackage(lsPaths.last()));
        }
        const QByteArray baBefore = project.state();
        // The two empty arguments are the question whether to cancel and the report of skipped
        // bytes. Both can be left out.
        const MUCanvasInsertion::Result result =
            MUCanvasInsertion::importSymbolFiles(&project.document, project.pScene, lsPaths, {}, {});
        QVERIFY(result.pCommand);
        QCOMPARE(result.nInserted, 2);
        QCOMPARE(result.pCommand->text(), QStringLiteral("Insert Symbol"));
        project.document.submitCommand(result.pCommand, false);
        QCOMPARE(project.steps(), 1);
        const QList<MUElement *> &lsChildren = project.pScene->getChildren();
        QCOMPARE(lsChildren.size(), 2);
        for (int i = 0; i < lsChildren.size(); ++i) {
            QCOMPARE(lsChildren.at(i)->getType(), MU::ElementSymbol);
            // Symbols don't cascade like images do: both sit at 0, 0, each as large as its own
            // stage.
            QCOMPARE(lsChildren.at(i)->getPositionX(), 0.0);
            QCOMPARE(lsChildren.at(i)->getPositionY(), 0.0);
            QCOMPARE(lsChildren.at(i)->getSizeW(), double(lsStages.at(i).width()));
            QCOMPARE(lsChildren.at(i)->getSizeH(), double(lsStages.at(i).height()));
        }
        const QByteArray baAfter = project.state();
        project.document.getUndoStack()->undo();
        QCOMPARE(project.state(), baBefore);
        project.document.getUndoStack()->redo();
        QCOMPARE(project.state(), baAfter);

        // An invalid package: nothing, and no folder left beside the project;
        // a 6-character folder that was there stays as it was.
        const QString strProject = QFileInfo(project.document.getFileName()).absolutePath();
        QVERIFY(QDir().mkpath(QDir(strProject).filePath("abcdef")));
        QFile keep(QDir(strProject).filePath("abcdef/keep.txt"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("x");
        keep.close();
        // Taken after abcdef was created, so the comparison below catches both an extra folder
        // left by the import and the loss of this one.
        const QStringList lsEntries = QDir(strProject).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QFile bad(files.filePath("bad.murelsym"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a package");
        bad.close();
        qint64 nSkipped = 0;
        // The last argument is told the size of what is left out. For one bad file the total must
        // be the size of that whole file.
        const MUCanvasInsertion::Result failed = MUCanvasInsertion::importSymbolFiles(
            &project.document, project.pScene, {bad.fileName()}, {}, [&](qint64 n) { nSkipped += n; });
        QVERIFY(!failed.pCommand);
        QCOMPARE(failed.nInserted, 0);
        QCOMPARE(failed.lsFailures.size(), 1);
        QCOMPARE(failed.lsFailures.first().m_strPath, bad.fileName());
        QCOMPARE(nSkipped, bad.size());
        QCOMPARE(QDir(strProject).entryList(QDir::Dirs | QDir::NoDotAndDotDot), lsEntries);
        // The folder list alone would miss an abcdef that was emptied or replaced, so the file in
        // it is checked as well.
        QVERIFY(QFile::exists(keep.fileName()));
        QCOMPARE(MUCanvasInsertion::failureMessage(MU::ElementSymbol),
                 QStringLiteral("Could not import some symbol files."));
    }

    void importsASymbolWithTheImageItUsesInOrder()
    {
        InsertionProject project;
        QTemporaryDir files;
        QDir().mkpath(files.filePath("src"));
        {
            // The source document is gone at the end of this block, so the import can take the
            // image and the function only from the package.
            MUDocument source;
            source.setFileName(files.filePath("src/S.murel"));
            source.openTempDocument(200, 100, 1, false);
            MUResource *pImage = addResource(source, QStringLiteral("pic.png"));
            pImage->setFileName(QStringLiteral("pic.png"));
            const QString strImage = source.getResourceManager()->getAbsTempFilename(pImage, false);
            QVERIFY(!strImage.isEmpty());
            // The folder for the image may not exist yet, and QImage::save doesn't create folders.
            QDir().mkpath(QFileInfo(strImage).absolutePath());
            QVERIFY(QImage(4, 4, QImage::Format_ARGB32).save(strImage, "PNG"));
            auto *pElement = static_cast<MUImage *>(MUElementFactory::createElement(MU::ElementImage));
            pElement->setImageResource(pImage);
            // A click on the image runs a function of the symbol's own.
            auto *pFunction = new MUFunction();
            pFunction->setName(QStringLiteral("go"));
            pFunction->setUuid(QUuid::createUuid());
            // The listener refers to the function by id, so the function joins its manager before
            // that id is read below.
            source.getFunctionManager()->addFunction(pFunction, -1);
            auto *pListener = new MUEventListener();
            pListener->setEventType(MUEventListener::EventMouseClick);
            pListener->setActionType(MUEventListener::ActionRunJavaScript);
            pListener->setActionData(QJsonObject{{"function_id", pFunction->getId()}});
            pElement->addEventListener(pListener, -1);
            source.getSceneManager()->getCurrentScene()->addElement(pElement, -1, nullptr);
            QVERIFY(source.saveToPackage(files.filePath("s.murelsym")));
        }
        // The whole project is compared here and not just the scene, because the import also adds
        // resources and a function.
        const QJsonObject joBefore = savedProject(project.document);
        const MUCanvasInsertion::Result result = MUCanvasInsertion::importSymbolFiles(
            &project.document, project.pScene, {files.filePath("s.murelsym")}, {}, {});
        QVERIFY(result.pCommand);
        // The image the project lacks comes before the symbol that uses it.
        // The function comes first, then the image the project lacks, then
        // the symbol that uses them.
        QCOMPARE(actionIds(result.pCommand),
                 (QList<int>{MUCommandAction::AddFunction, MUCommandAction::RestoreResources,
                             MUCommandAction::RestoreResources, MUCommandAction::AddElement,
                             MUCommandAction::AddAnimation}));
        MUFunctionManager *pFunctions = project.document.getFunctionManager();
        // Building the command must not add the function yet. That happens only with the redo
        // below.
        QVERIFY(pFunctions->getFunctions().isEmpty());
        // Run directly and not through the undo stack, so the command stays with the test, which
        // deletes it at the end.
        result.pCommand->redo();
        const QJsonObject joAfter = savedProject(project.document);
        QVERIFY(joAfter != joBefore);
        QCOMPARE(pFunctions->getFunctions().size(), 1);
        QCOMPARE(pFunctions->getFunctions().first()->getName(), QStringLiteral("go"));
        MUResourceManager *pManager = project.document.getResourceManager();
        const QList<MUResource *> lsLive = pManager->getResourcesByType(MUResource::ResourceImage, true)
                                           + pManager->getResourcesByType(MUResource::ResourceSymbol, true);
        // The project had neither kind before, so these two are the picture and the symbol itself.
        QCOMPARE(lsLive.size(), 2);
        result.pCommand->undo();
        // The resources collected before undo are still there, only marked as deleted, so the
        // pointers can be used.
        for (MUResource *pResource : qAsConst(lsLive))
            QVERIFY(pResource->isDeleted());
        QVERIFY(pFunctions->getFunctions().isEmpty());
        // The id counters have moved on through the import and undo doesn't set them back, so they
        // are removed from both sides.
        QCOMPARE(withoutIdCounters(savedProject(project.document)), withoutIdCounters(joBefore));
        result.pCommand->redo();
        // Compared with the counters included: a second redo has to reuse the ids of the first and
        // hand out no new ones.
        QCOMPARE(savedProject(project.document), joAfter);
        QCOMPARE(pFunctions->getFunctions().size(), 1);
        delete result.pCommand;
    }

    void symbolChecksFollowNestingAtAnyDepth_data()
    {
        QTest::addColumn<QString>("strNesting"); // "XY" puts an instance of Y into X
        QTest::addColumn<QString>("strGrouped"); // nestings made inside a group
        QTest::addColumn<QChar>("cInserted");
        QTest::addColumn<QChar>("cTarget"); // 'R' is the project's root
        QTest::addColumn<bool>("bAllowed");
        // An insertion is refused if the target would end up inside itself, directly or through
        // other symbols. Putting A into A is the shortest such loop.
        QTest::newRow("into itself") << "" << "" << QChar('A') << QChar('A') << false;
        QTest::newRow("holds the target") << "AB" << "" << QChar('A') << QChar('B') << false;
        QTest::newRow("holds it in a group") << "" << "AB" << QChar('A') << QChar('B') << false;
        // A holds C and C holds B, so placing A in B would make B contain itself. Looking only at
        // what A holds directly would miss this.
        QTest::newRow("holds it through C") << "AC CB" << "" << QChar('A') << QChar('B') << false;
        // Nesting the other way round is no obstacle: B may hold several instances of A, as A
        // doesn't lead back to B.
        QTest::newRow("target holds it already") << "BA" << "" << QChar('A') << QChar('B') << true;
        QTest::newRow("into the root") << "AB" << "" << QChar('A') << QChar('R') << true;
        // A and B already form a loop, so the search has to remember where it has been or it would
        // never end. C isn't reached from A, so the insertion is allowed.
        QTest::newRow("holding each other") << "AB BA" << "" << QChar('A') << QChar('C') << true;
        QTest::newRow("unrelated") << "" << "" << QChar('A') << QChar('B') << true;
    }
    void symbolChecksFollowNestingAtAnyDepth()
    {
        QFETCH(QString, strNesting);
        QFETCH(QString, strGrouped);
        QFETCH(QChar, cInserted);
        QFETCH(QChar, cTarget);
        QFETCH(bool, bAllowed);
        InsertionProject project;
        MUResourceManager *pManager = project.document.getResourceManager();
        QMap<QChar, MUResource *> mapResources;
        for (QChar c : {QChar('A'), QChar('B'), QChar('C')}) {
            MUSymbol empty;
            auto *pResource = new MUResource();
            pResource->setType(MUResource::ResourceSymbol);
            pResource->setName(QString(c));
            pResource->setFileName(QString(c) + ".murelsym");
            QVERIFY(MUContentCopier::addSymbolResource(pManager, pResource, &empty));
            MUSymbol *pLoaded = pManager->getSymbolForResource(pResource);
            QVERIFY(pLoaded);
            // nest() takes the first scene of each symbol, so there has to be one.
            if (pLoaded->getSceneManager()->getScenes().isEmpty())
                pLoaded->getSceneManager()->addScene(new MUScene(), -1);
            mapResources.insert(c, pResource);
        }
        // In each pair the first letter is the symbol that receives the instance and the second
        // the one it shows. An empty string yields no pairs, because empty parts are skipped. With
        // bGroup each instance goes into a group of its own, so the search has to look inside
        // groups.
        const auto nest = [&](const QString &strPairs, bool bGroup) {
            for (const QString &strPair : strPairs.split(' ', Qt::SkipEmptyParts)) {
                MUScene *pScene = pManager->getSymbolForResource(mapResources.value(strPair.at(0)))
                                      ->getSceneManager()->getScenes().first();
                MUElement *pParent = nullptr;
                if (bGroup) {
                    pParent = MUElementFactory::createElement(MU::ElementGroup);
                    pScene->addElement(pParent, -1, nullptr);
                }
                auto *pInstance = new MUSymbolElement();
                pInstance->initDefault();
                pInstance->setSymbolResource(mapResources.value(strPair.at(1)));
                pScene->addElement(pInstance, -1, pParent);
            }
        };
        nest(strNesting, false);
        nest(strGrouped, true);
        // The document is a symbol itself, which makes it a valid target. The cast gives both
        // branches of the expression the same type.
        MUSymbol *pTarget = cTarget == 'R' ? static_cast<MUSymbol *>(&project.document)
                                           : pManager->getSymbolForResource(mapResources.value(cTarget));
        QCOMPARE(canInsertSymbolResourceToSymbol(mapResources.value(cInserted), pTarget, pManager), bAllowed);

        // Each resource is listed once, also where symbols hold each other.
        QList<MUResource *> lsUsed;
        // The same list goes through all calls, so a resource found from one symbol must not be
        // added again from the next.
        for (MUResource *pResource : mapResources)
            for (MUScene *pScene : pManager->getSymbolForResource(pResource)->getSceneManager()->getScenes())
                getAllSymbolResourcesUsed(pScene, lsUsed, pManager);
        // A set drops duplicates, so equal sizes mean that the list had none.
        QCOMPARE(QSet<MUResource *>(lsUsed.begin(), lsUsed.end()).size(), lsUsed.size());
    }

    void symbolChecksRefuseWhatCannotBeFollowed()
    {
        InsertionProject project;
        MUResourceManager *pManager = project.document.getResourceManager();
        // This resource was never added to the manager, so there is no symbol whose contents could
        // be checked. The answer is then no, as it is for a null resource.
        MUResource unloaded;
        unloaded.setType(MUResource::ResourceSymbol);
        QVERIFY(!canInsertSymbolResourceToSymbol(&unloaded, &project.document, pManager));
        QVERIFY(!canInsertSymbolResourceToSymbol(nullptr, &project.document, pManager));
        // An instance without a resource lists nothing, so the root still takes it.
        auto *pOrphan = new MUSymbolElement();
        pOrphan->initDefault();
        project.pScene->addElement(pOrphan, -1, nullptr);
        QList<MUResource *> lsUsed;
        getAllSymbolResourcesUsed(project.pScene, lsUsed, pManager);
        QVERIFY(lsUsed.isEmpty());
        // An instance without a resource holds nothing that could lead back to the target.
        QVERIFY(canInsertElementToSymbol(pOrphan, &project.document, pManager));
    }

    void displayOrder_data()
    {
        QTest::addColumn<int>("nOrder");
        QTest::addColumn<QString>("strExpected");
        // The boxes start as abcd with a and c selected; the end of the list is the front.
        // Bringing to the front moves a and c behind the rest and keeps their order: bdac.
        QTest::newRow("bring to front") << int(MU::BringToFront) << "bdac";
        QTest::newRow("send to back") << int(MU::SendToBack) << "acbd";
        // Each selected box passes one neighbour towards the front: a passes b and c passes d,
        // which gives badc.
        QTest::newRow("bring forward") << int(MU::BringForward) << "badc";
        // a is already at the back and stays there, and c passes b: acbd. For this selection that
        // is the same as sending to the back.
        QTest::newRow("send backward") << int(MU::SendBackward) << "acbd";
    }
    void displayOrder()
    {
        QFETCH(int, nOrder);
        QFETCH(QString, strExpected);
        InsertionProject project;
        QList<MUElement *> lsBoxes;
        for (const char *pszName : {"a", "b", "c", "d"}) {
            const QString strName = QString::fromLatin1(pszName);
            lsBoxes << project.box(0, 10);
            lsBoxes.last()->setName(strName);
            // box() selects each new box, so b and d have to be deselected here.
            lsBoxes.last()->setSelected(strName == "a" || strName == "c");
        }
        const QByteArray baBefore = project.state();
        MUCanvasArrangement::Context context;
        context.pDocument = &project.document;
        context.pScene = project.pScene;
        MUCommand *pCommand = MUCanvasArrangement(context).displayOrder(MU::ReoderActionId(nOrder));
        QCOMPARE(pCommand->text(), QStringLiteral("Change Display Order"));
        project.document.submitCommand(pCommand, false);
        QString strOrder;
        for (MUElement *pChild : project.pScene->getChildren())
            strOrder += pChild->getName();
        QCOMPARE(strOrder, strExpected);
        checkUndoRedo(project, baBefore);
    }

    // A box that is already in front still gets an action. Both numbers in it are 1, which is the
    // index the box has among the two children.
    void bringForwardAtTheFrontLeadsTheList()
    {
        InsertionProject project;
        project.box(0, 10)->setSelected(false);
        MUElement *pFront = project.box(0, 10);
        MUCanvasArrangement::Context context;
        context.pDocument = &project.document;
        context.pScene = project.pScene;
        // The command is only looked at and never submitted, so the test owns it.
        std::unique_ptr<MUCommand> pCommand(MUCanvasArrangement(context).displayOrder(MU::BringForward));
        QCOMPARE(pCommand->getActions().size(), 1);
        MUCommandAction *pAction = pCommand->getActions().first();
        QCOMPARE(pAction->m_lsParams.at(0)->getAsElement(), pFront);
        QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), 1);
        QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), 1);
    }

    void distributesAndAlignsAsTheBoxesAsk_data()
    {
        QTest::addColumn<int>("nAlign");
        QTest::addColumn<QList<double>>("lsX");
        QTest::addColumn<QList<double>>("lsW");
        // Translate X expected per box; NaN for no action on that box.
        QTest::addColumn<QList<double>>("lsTranslate");
        // NaN stands for "no action on this box". It isn't equal even to itself, so the test asks
        // qIsNaN and doesn't compare.
        const double n = qQNaN();
        // The outer boxes stay, so the left edges should be at 0, 50 and 100. The middle one is at
        // 35 and moves by 15. The ends get no action at all.
        QTest::newRow("left edges") << int(MU::DistLeftEdge) << QList<double>{0, 35, 100}
                                    << QList<double>{10, 10, 10} << QList<double>{n, 15, n};
        // The boxes span 0 to 100 and cover 40 of it, which leaves two gaps of 30. The middle box
        // belongs at 10 + 30 = 40 and moves by −10. Here the ends do get an action, with a move of
        // 0.
        QTest::newRow("equal spacing") << int(MU::DistHorzSpace) << QList<double>{0, 50, 90}
                                       << QList<double>{10, 20, 10} << QList<double>{0, -10, 0};
    }
    void distributesAndAlignsAsTheBoxesAsk()
    {
        QFETCH(int, nAlign);
        QFETCH(QList<double>, lsX);
        QFETCH(QList<double>, lsW);
        QFETCH(QList<double>, lsTranslate);
        InsertionProject project;
        QList<MUElement *> lsBoxes;
        for (int i = 0; i < lsX.size(); ++i)
            lsBoxes << project.box(lsX.at(i), lsW.at(i));
        MUCanvasArrangement::Context context;
        context.pDocument = &project.document;
        context.pScene = project.pScene;
        context.nFocusedId = lsBoxes.first()->getId();
        // The boxes are spread between the outermost ones, not over the width of the scene.
        context.bAlignToParent = false;
        std::unique_ptr<MUCommand> pCommand(MUCanvasArrangement(context).alignment(MU::Alignment(nAlign)));
        QVERIFY(pCommand);
        QCOMPARE(pCommand->text(), QStringLiteral("Set Alignment"));
        for (int i = 0; i < lsBoxes.size(); ++i) {
            bool bFound = false;
            const double d = geometryValue(pCommand.get(), lsBoxes.at(i), MU::PropTranslateX, &bFound);
            QCOMPARE(bFound, !qIsNaN(lsTranslate.at(i)));
            if (bFound)
                QCOMPARE(d, lsTranslate.at(i));
        }
    }

    void alignsToTheParentInPercentAndPixels_data()
    {
        QTest::addColumn<int>("nUnit");
        QTest::addColumn<double>("dParentWidth");
        QTest::addColumn<bool>("bAction");
        QTest::addColumn<double>("dLeft");
        QTest::newRow("pixels") << int(MU::UnitPx) << 800.0 << true << 0.0;
        // The computed left of 200 in a parent of 800 is a fraction of 0.25. Taking that from the
        // stored 0.25 gives 0.
        QTest::newRow("percent") << int(MU::UnitPercent) << 800.0 << true << 0.25 - 200.0 / 800.0;
        // A pixel distance can't be turned into a fraction of a width of 0, so no command is
        // built.
        QTest::newRow("percent in a parent of no width") << int(MU::UnitPercent) << 0.0 << false << 0.0;
    }
    void alignsToTheParentInPercentAndPixels()
    {
        QFETCH(int, nUnit);
        QFETCH(double, dParentWidth);
        QFETCH(bool, bAction);
        QFETCH(double, dLeft);
        InsertionProject project;
        project.pScene->setComputedW(dParentWidth);
        MUElement *pBox = project.box(200, 10);
        pBox->setUnitX(MU::MeasureUnit(nUnit));
        // The stored position has to be in the new unit: 0.25 of 800 is the 200 px that box() set
        // as the computed left.
        if (nUnit == MU::UnitPercent)
            pBox->setPositionX(0.25);
        MUCanvasArrangement::Context context;
        context.pDocument = &project.document;
        context.pScene = project.pScene;
        context.nFocusedId = pBox->getId();
        // bAlignToParent keeps its default here, and the box is aligned with the scene around it
        // even though it is the only one selected.
        std::unique_ptr<MUCommand> pCommand(MUCanvasArrangement(context).alignment(MU::AlignLeft));
        QCOMPARE(bool(pCommand), bAction);
        if (!pCommand)
            return;
        bool bFound = false;
        const double d = geometryValue(pCommand.get(), pBox, MU::PropLeft, &bFound);
        QVERIFY(bFound);
        // QCOMPARE compares doubles relative to their size, so a tiny rounding error would never
        // count as equal to 0. Adding 1 to both sides turns it into a comparison near 1.
        QCOMPARE(d + 1, dLeft + 1);
    }

    void flexibleCentreWritesPercentAndHalfTheWidth()
    {
        InsertionProject project;
        MUElement *pBox = project.box(200, 100);
        MUCanvasArrangement::Context context;
        context.pDocument = &project.document;
        context.pScene = project.pScene;
        context.nFocusedId = pBox->getId();
        context.bFluidLayout = true;
        std::unique_ptr<MUCommand> pCommand(MUCanvasArrangement(context).alignment(MU::AlignHCenter));
        QVERIFY(pCommand);
        bool bFound = false;
        // Centring in a flexible layout is written as left 50 % and a shift back by half the box's
        // width, −50 px for 100 px. The box then stays centred when the parent changes its width,
        // which a pixel position would not do.
        QCOMPARE(geometryValue(pCommand.get(), pBox, MU::PropUnitX, &bFound), double(MU::UnitPercent));
        QCOMPARE(geometryValue(pCommand.get(), pBox, MU::PropLeft, &bFound), 0.5);
        QCOMPARE(geometryValue(pCommand.get(), pBox, MU::PropTranslateX, &bFound), -50.0);
    }

    void oneElementOrAnUnknownFocusDoesNothing()
    {
        InsertionProject project;
        MUElement *pBox = project.box(200, 100);
        MUCanvasArrangement::Context context;
        context.pDocument = &project.document;
        context.pScene = project.pScene;
        context.nFocusedId = pBox->getId();
        context.bAlignToParent = false;
        // With a single box and no alignment to the parent there is nothing to align with.
        QVERIFY(!MUCanvasArrangement(context).alignment(MU::AlignLeft));
        context.bAlignToParent = true;
        // No element has this id. Without the focused element there is no command, even when
        // aligning to the parent.
        context.nFocusedId = 9999;
        QVERIFY(!MUCanvasArrangement(context).alignment(MU::AlignLeft));
    }

    void distributingAFarCornerElementMovesItsKeyframeToTheNearCorner()
    {
        InsertionProject project;
        MUElement *pFirst = project.box(0, 100);
        MUElement *pMiddle = project.box(300, 100);
        MUElement *pLast = project.box(700, 100);
        // Anchored bottom right: 400 px from the right, 580 from the bottom.
        pMiddle->setCoordinateType(MU::BottomRight);
        // These are the same places as before, measured from the other corner: 800 − 300 − 100 =
        // 400 from the right and 600 − 0 − 20 = 580 from the bottom.
        pMiddle->setPositionX(400);
        pMiddle->setPositionY(580);
        MUTimeline *pTimeline = project.pScene->getTimelineManager()->getCurrentTimeline();
        QVERIFY(pTimeline);
        auto *pAnimation = new MUAnimation(pMiddle);
        pTimeline->addAnimation(pAnimation, kBase);
        MUKeyframe *pRight = MUKeyframe::createKeyframe(MU::PropRight, pMiddle, kBase);
        pAnimation->addKeyframe(pRight);
        // The first value equals the current position at time 0; the second brings the box 200 px
        // closer to the right edge within a second.
        pRight->addKeyValue(new MUKeyValue(0, 400.0), QEasingCurve::Linear, true);
        pRight->addKeyValue(new MUKeyValue(1000, 200.0), QEasingCurve::Linear, true);

        MUCanvasArrangement::Context context;
        context.pDocument = &project.document;
        context.pScene = project.pScene;
        context.nFocusedId = pFirst->getId();
        // Switches to positions in percent, so the command has to change the corner, the unit and
        // the keyframe together.
        context.bFluidLayout = true;
        // Taken before the command is built, because building already changes the animation.
        const QJsonObject joBefore = savedProject(project.document);
        MUCommand *pCommand = MUCanvasArrangement(context).alignment(MU::DistLeftEdge);
        QVERIFY(pCommand);
        const QList<int> lsIds = actionIds(pCommand);
        const int nRemove = lsIds.indexOf(MUCommandAction::RemoveKeyframe);
        // Other actions come before the keyframe is exchanged, so it isn't the first in the list.
        QVERIFY(nRemove > 0);
        // The old keyframe goes first, then the new one is added with one action per key value,
        // two in this case. The change of the inherit flags closes the group.
        QCOMPARE(lsIds.mid(nRemove, 5), (QList<int>{MUCommandAction::RemoveKeyframe, MUCommandAction::AddKeyframe,
                                                 MUCommandAction::AddKeyValue, MUCommandAction::AddKeyValue,
                                                 MUCommandAction::ChangeAnimationInherits}));
        bool bFound = false;
        QCOMPARE(geometryValue(pCommand, pMiddle, MU::PropCoordinateAndUnits, &bFound), double(MU::TopLeft));
        QVERIFY(bFound);
        // Half-way over the parent less the last box's 100 px: 0.5 and -50.
        QCOMPARE(geometryValue(pCommand, pMiddle, MU::PropLeft, &bFound), 0.5);
        QCOMPARE(geometryValue(pCommand, pMiddle, MU::PropTranslateX, &bFound), -50.0);
        QCOMPARE(geometryValue(pCommand, pMiddle, MU::PropUnitX, &bFound), double(MU::UnitPercent));
        // The ends: at 0, and at 100 % less the last box's width.
        QCOMPARE(geometryValue(pCommand, pFirst, MU::PropLeft, &bFound), 0.0);
        QCOMPARE(geometryValue(pCommand, pLast, MU::PropLeft, &bFound), 1.0);
        QCOMPARE(geometryValue(pCommand, pLast, MU::PropTranslateX, &bFound), -100.0);
        // The y axis now measures from the top: 580 px from the bottom of
        // 600 with a 20 px box is 0 from the top.
        QCOMPARE(geometryValue(pCommand, pMiddle, MU::PropTop, &bFound) + 1, 1.0);
        QVERIFY(bFound);

        // The new keyframe joins its animation while the command is built;
        // undo has to give the project as it was before that.
        pCommand->redo();
        const QJsonObject joAfter = savedProject(project.document);
        pCommand->undo();
        QCOMPARE(savedProject(project.document), joBefore);
        // Undo has to put back the very same keyframe object with both values, not a copy, as the
        // pointer comparison below shows.
        QCOMPARE(pRight->getKeyValues().size(), 2);
        QCOMPARE(pAnimation->getKeyframe(MU::PropRight), pRight);
        pCommand->redo();
        QCOMPARE(savedProject(project.document), joAfter);
        // Deleted while it is done, so the checks that follow also show that the model keeps what
        // it needs once the command is gone.
        delete pCommand;
        QCOMPARE(pMiddle->getCoordinateType(), MU::TopLeft);
        QCOMPARE(pMiddle->getUnitX(), MU::UnitPercent);
        QCOMPARE(pMiddle->getPositionX(), 0.5);
        // The box has no right offset any more, so a keyframe for it must not remain next to the
        // new left one.
        QVERIFY(!pAnimation->getKeyframe(MU::PropRight));
        MUKeyframe *pLeft = pAnimation->getKeyframe(MU::PropLeft);
        QVERIFY(pLeft);
        QCOMPARE(pLeft->getUnitSign(), QStringLiteral("%"));
        // Both points in time are carried over; only their values are converted.
        QCOMPARE(pLeft->getKeyValues().size(), 2);
        // At the playhead the new position; elsewhere the right offset
        // mirrored into a left fraction of the 800 px parent, shifted onto
        // it: 200 px less from the right is 0.25 more from the left.
        QCOMPARE(pLeft->getKeyValues().at(0)->getTime(), 0);
        QCOMPARE(pLeft->getKeyValues().at(0)->getValue().toDouble(), 0.5);
        QCOMPARE(pLeft->getKeyValues().at(1)->getTime(), 1000);
        QCOMPARE(pLeft->getKeyValues().at(1)->getValue().toDouble(), 0.75);
    }

    void distributingABottomLeftElementKeepsItsLeftKeyframeInFractions()
    {
        InsertionProject project;
        MUElement *pFirst = project.box(0, 100);
        MUElement *pMiddle = project.box(300, 100);
        project.box(700, 100);
        // The horizontal axis is already measured from the left here and only the vertical one has
        // to change corners. Hence the left keyframe can stay and is converted in place.
        pMiddle->setCoordinateType(MU::BottomLeft);
        // 580 px from the bottom of 600 puts the 20 px high box at the top edge, where box() has
        // it.
        pMiddle->setPositionY(580);
        MUTimeline *pTimeline = project.pScene->getTimelineManager()->getCurrentTimeline();
        auto *pAnimation = new MUAnimation(pMiddle);
        pTimeline->addAnimation(pAnimation, kBase);
        MUKeyframe *pLeft = MUKeyframe::createKeyframe(MU::PropLeft, pMiddle, kBase);
        pAnimation->addKeyframe(pLeft);
        pLeft->addKeyValue(new MUKeyValue(0, 300.0), QEasingCurve::Linear, true);
        pLeft->addKeyValue(new MUKeyValue(1000, 500.0), QEasingCurve::Linear, true);
        MUCanvasArrangement::Context context;
        context.pDocument = &project.document;
        context.pScene = project.pScene;
        context.nFocusedId = pFirst->getId();
        context.bFluidLayout = true;
        MUCommand *pCommand = MUCanvasArrangement(context).alignment(MU::DistLeftEdge);
        QVERIFY(pCommand);
        // Nothing is exchanged: the same keyframe object is still on the animation after the
        // command, as checked below.
        QVERIFY(!actionIds(pCommand).contains(MUCommandAction::RemoveKeyframe));
        QCOMPARE(checkRedoUndoRedo(project.document, pCommand), QString());
        QCOMPARE(pMiddle->getCoordinateType(), MU::TopLeft);
        QCOMPARE(pAnimation->getKeyframe(MU::PropLeft), pLeft);
        QCOMPARE(pLeft->getUnitSign(), QStringLiteral("%"));
        // 200 px further right at 1 s is a quarter of the 800 px parent.
        QCOMPARE(pLeft->getKeyValues().at(0)->getValue().toDouble(), 0.5);
        QCOMPARE(pLeft->getKeyValues().at(1)->getValue().toDouble(), 0.75);
    }

    void flexibleAlignmentTurnsAPixelKeyframeIntoFractions()
    {
        InsertionProject project;
        MUElement *pBox = project.box(200, 100);
        MUTimeline *pTimeline = project.pScene->getTimelineManager()->getCurrentTimeline();
        auto *pAnimation = new MUAnimation(pBox);
        pTimeline->addAnimation(pAnimation, kBase);
        MUKeyframe *pLeft = MUKeyframe::createKeyframe(MU::PropLeft, pBox, kBase);
        pAnimation->addKeyframe(pLeft);
        // The value at time 0 is the current position of the box, and it is the one that alignment
        // replaces.
        pLeft->addKeyValue(new MUKeyValue(0, 200.0), QEasingCurve::Linear, true);
        pLeft->addKeyValue(new MUKeyValue(1000, 600.0), QEasingCurve::Linear, true);
        MUCanvasArrangement::Context context;
        context.pDocument = &project.document;
        context.pScene = project.pScene;
        context.nFocusedId = pBox->getId();
        context.bFluidLayout = true;
        MUCommand *pCommand = MUCanvasArrangement(context).alignment(MU::AlignLeft);
        QVERIFY(pCommand);
        // The axis stays the same and only the unit changes, so the keyframe gets a change of unit
        // and isn't replaced by a new one.
        QVERIFY(actionIds(pCommand).contains(MUCommandAction::ChangeKeyframeUnit));
        // An empty string means that redo, undo and redo matched. The command is left done, so the
        // checks below see its result.
        QCOMPARE(checkRedoUndoRedo(project.document, pCommand), QString());
        QCOMPARE(pLeft->getUnitSign(), QStringLiteral("%"));
        // 400 px further right is half the 800 px parent further.
        QCOMPARE(pLeft->getKeyValues().at(0)->getValue().toDouble(), 0.0);
        QCOMPARE(pLeft->getKeyValues().at(1)->getValue().toDouble(), 0.5);
    }

    void alignsATransformedOrFarCornerElementToTheFocusedOne_data()
    {
        QTest::addColumn<double>("dRotation");
        QTest::addColumn<int>("nCorner");
        QTest::newRow("rotated: the translation takes the move") << 45.0 << int(MU::TopLeft);
        QTest::newRow("right-anchored: the position takes it mirrored") << 0.0 << int(MU::TopRight);
    }
    void alignsATransformedOrFarCornerElementToTheFocusedOne()
    {
        QFETCH(double, dRotation);
        QFETCH(int, nCorner);
        InsertionProject project;
        MUElement *pFocused = project.box(0, 100);
        MUElement *pOther = project.box(200, 100);
        // A rotated box has a bounding rectangle other than its own frame, so the move is measured
        // from that rectangle and not from the stored position.
        pOther->setRotationZ(dRotation);
        pOther->setCoordinateType(MU::CoordinateType(nCorner));
        if (nCorner == MU::TopRight)
            pOther->setPositionX(500);
        // The focused box starts at 0, so the other one has to move left by the x of its bounding
        // rectangle.
        const double dMove = -pOther->getBoundaryRect().x();
        QVERIFY(dMove < 0);
        MUCanvasArrangement::Context context;
        context.pDocument = &project.document;
        context.pScene = project.pScene;
        context.nFocusedId = pFocused->getId();
        context.bAlignToParent = false;
        MUCommand *pCommand = MUCanvasArrangement(context).alignment(MU::AlignLeft);
        QVERIFY(pCommand);
        bool bFound = false;
        // The focused box is what the others align to, so it must not get a new position itself.
        geometryValue(pCommand, pFocused, MU::PropLeft, &bFound);
        QVERIFY(!bFound);
        bool bLeft = false;
        bool bTranslate = false;
        const double dLeft = geometryValue(pCommand, pOther, MU::PropLeft, &bLeft);
        const double dTranslate = geometryValue(pCommand, pOther, MU::PropTranslateX, &bTranslate);
        // For a rotated box the move goes entirely into the translation. Its position stays
        // without an action, so the move isn't applied twice.
        if (dRotation != 0) {
            QVERIFY(!bLeft);
            QVERIFY(bTranslate);
            QCOMPARE(dTranslate, dMove);
        } else {
            QVERIFY(!bTranslate);
            QVERIFY(bLeft);
            // Measured from the right, a move to the left makes the offset larger, hence the
            // minus. A move of −200 turns 500 into 700.
            QCOMPARE(dLeft, 500 - dMove);
        }
        QCOMPARE(checkRedoUndoRedo(project.document, pCommand), QString());
    }

    void originalSizeOfAVideoWithAutoWidthIsItsAspectRatio()
    {
        InsertionProject project;
        MUElement *pVideo = MUElementFactory::createElement(MU::ElementVideo);
        project.pScene->addElement(pVideo, -1, nullptr);
        auto *pResource = new MediaResource();
        pResource->setType(MUResource::ResourceVideo);
        pResource->setName(QStringLiteral("clip.mp4"));
        // The original size is read from the resource, so it has to be set on it along with the
        // type.
        pResource->setSize(QSize(640, 480));
        project.document.getResourceManager()->addResource(pResource);
        static_cast<MUMedia *>(pVideo)->setMediaResource(pResource);
        pVideo->setUnitW(MU::UnitAuto);
        // With an automatic width the stored number is a ratio of width to height and not a
        // length, which is why 1 is a sensible value next to a height of 100.
        pVideo->setSizeW(1);
        pVideo->setSizeH(100);
        pVideo->setSelected(true);
        // Audio has no picture and an image without resource no size: they
        // add nothing.
        MUElement *pAudio = MUElementFactory::createElement(MU::ElementAudio);
        project.pScene->addElement(pAudio, -1, nullptr);
        pAudio->setSelected(true);
        MUElement *pImage = MUElementFactory::createElement(MU::ElementImage);
        project.pScene->addElement(pImage, -1, nullptr);
        pImage->setSelected(true);
        MUCanvasArrangement::Context context;
        context.pDocument = &project.document;
        context.pScene = project.pScene;
        MUCommand *pCommand = MUCanvasArrangement(context).originalSize();
        QVERIFY(pCommand);
        QCOMPARE(pCommand->text(), QStringLiteral("Restore Original Size"));
        bool bFound = false;
        // The width becomes 640 / 480, about 1.33, and the height 480 px. Writing 640 as the width
        // would be read as a ratio of 640.
        QCOMPARE(geometryValue(pCommand, pVideo, MU::PropWidth, &bFound), 640.0 / 480.0);
        QCOMPARE(geometryValue(pCommand, pVideo, MU::PropHeight, &bFound), 480.0);
        // Audio and an image without a resource are selected too. They are passed over without
        // stopping the command for the video.
        geometryValue(pCommand, pAudio, MU::PropWidth, &bFound);
        QVERIFY(!bFound);
        geometryValue(pCommand, pImage, MU::PropWidth, &bFound);
        QVERIFY(!bFound);
        QCOMPARE(checkRedoUndoRedo(project.document, pCommand), QString());
        QCOMPARE(pVideo->getSizeW(), 640.0 / 480.0);

        // Only the audio and the empty image are still selected. Neither has an original size, so
        // there is no command at all.
        pVideo->setSelected(false);
        QVERIFY(!MUCanvasArrangement(context).originalSize());
    }

    void aBaseLayoutEditLeavesALayoutWithItsOwnLeftAlone()
    {
        InsertionProject project;
        MUElement *pFocused = project.box(0, 100);
        MUElement *pInheriting = project.box(200, 100);
        MUElement *pOverriding = project.box(300, 100);
        // Adds a second layout, LayoutKey(1, 0). An edit in the base layout also moves boxes there
        // as long as they inherit their position.
        project.document.getBreakpointManager()->addHorizontal(500, 1);
        const LayoutKey narrow(1, 0);
        for (MUElement *pBox : {pFocused, pInheriting, pOverriding}) {
            // Sets the boxes up for the new layout before values are stored for it. The computed
            // sizes below then repeat the base layout, so the same alignment is due in both.
            pBox->prepareLayoutProperty(project.document.getBreakpointManager()->getAllBreakpointIds(false), false,
                                        kBase);
            pBox->setComputedLeft(pBox->getComputedLeft(), narrow);
            pBox->setComputedW(100, narrow);
            pBox->setComputedH(20, narrow);
            pBox->setComputedTotalW(100, narrow);
            pBox->setComputedTotalH(20, narrow);
        }
        // From here on this box has its own left in the narrow layout, and a change in the base
        // must not overwrite it.
        pOverriding->setInherit(MU::PropLeft, false, narrow);
        MUCanvasArrangement::Context context;
        context.pDocument = &project.document;
        context.pScene = project.pScene;
        context.nFocusedId = pFocused->getId();
        context.bAlignToParent = false;
        std::unique_ptr<MUCommand> pCommand(MUCanvasArrangement(context).alignment(MU::AlignLeft));
        QVERIFY(pCommand);
        // Which boxes get a new Left, per layout.
        QMap<LayoutKey, QList<MUElement *>> mapMoved;
        for (MUCommandAction *pAction : pCommand->getActions()) {
            auto *pGeometry = dynamic_cast<MUElementCommandAction *>(pAction);
            if (!pGeometry || pGeometry->m_nActionId != MUElementCommandAction::ChangeGeometry
                || !pGeometry->getChangeGeometryPropertyParam(MU::PropLeft))
                continue;
            // Parameters 1 and 2 of a geometry action are the two halves of the layout key, and
            // parameter 0 is the element.
            mapMoved[LayoutKey(pGeometry->param(1)->getAsInt(), pGeometry->param(2)->getAsInt())]
                << pGeometry->param(0)->getAsElement();
        }
        // The focused box appears in neither layout. In the base both others move; in the narrow
        // one only the box that still inherits its left does.
        QCOMPARE(mapMoved.value(kBase), (QList<MUElement *>{pInheriting, pOverriding}));
        QCOMPARE(mapMoved.value(narrow), (QList<MUElement *>{pInheriting}));
    }

    void flexibleDistributionInAParentOfNoWidthWritesNothing()
    {
        InsertionProject project;
        // In a flexible layout the new positions are fractions of the parent's width, which can't
        // be formed with 0. No command is built then, although the middle box is off its place.
        project.pScene->setComputedW(0);
        MUElement *pFirst = project.box(0, 10);
        project.box(35, 10);
        project.box(100, 10);
        MUCanvasArrangement::Context context;
        context.pDocument = &project.document;
        context.pScene = project.pScene;
        context.nFocusedId = pFirst->getId();
        context.bFluidLayout = true;
        QVERIFY(!MUCanvasArrangement(context).alignment(MU::DistLeftEdge));
    }

    void sameWidthAddsTheDifferenceInPercentOfTheParent()
    {
        InsertionProject project;
        MUElement *pFocused = project.box(0, 200);
        MUElement *pOther = project.box(0, 100);
        // Box widths are 200 and 100 px, so 100 px are missing. In a parent of 400 that is 0.25,
        // which added to the stored 0.25 gives 0.5.
        project.pScene->setComputedW(400);
        pOther->setUnitW(MU::UnitPercent);
        pOther->setSizeW(0.25);
        MUCanvasArrangement::Context context;
        context.pDocument = &project.document;
        context.pScene = project.pScene;
        context.nFocusedId = pFocused->getId();
        const QByteArray baBefore = project.state();
        MUCommand *pCommand = MUCanvasArrangement(context).sameSize(MU::SameWidth);
        QVERIFY(pCommand);
        project.document.submitCommand(pCommand, false);
        QCOMPARE(pOther->getSizeW(), 0.5);
        checkUndoRedo(project, baBefore);
        // Matching sizes still give a step, without actions.
        pOther->setComputedW(200);
        std::unique_ptr<MUCommand> pSame(MUCanvasArrangement(context).sameSize(MU::SameWidth));
        // Unlike alignment, which returns null when there is nothing to do, this returns a command
        // with an empty action list. A caller can't take a non-null result as a sign that
        // something changes.
        QVERIFY(pSame);
        QVERIFY(pSame->getActions().isEmpty());
    }
};

MUREL_TEST(TestCanvasInsertion)
#include "tst_canvasinsertion.moc"
