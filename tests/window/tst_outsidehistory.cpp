/*
 * Runs single acts of an author in the real editor window and checks the project's modified flag
 * against its files. For each row of a table a fresh project is written to disk, opened,
 * optionally prepared and saved, and shown to match its files. Then the act runs through the
 * toolbar, a dock or the canvas page, and the saved form is made again in memory and compared with
 * the disk. The canvas is a page that answers through a message channel, so settle() has to run
 * before states are compared. The window is shared by all rows; the document is not.
 */
#include "../canvas/buildpageshost.h"
#include "../canvas/pageinput.h"
#include "../canvas/scenefixture.h"
#include "jsonmembers.h"

#include "canvas/mucanvas.h"
#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "core/editormanager.h"
#include "core/hostseams.h"
#include "model/io/muviewstate.h"
#include "panels/elements/muelementspanel.h"
#include "panels/elements/muelementtreewidget.h"
#include "panels/scenes/muscenethumbnailitem.h"
#include "panels/scenes/muscenethumbnailview.h"
#include "plugin/mubreakpointeditors.h"
#include "plugin/mueditingsymbolstackbar.h"
#include "plugin/muresponsivetoolbar.h"
#include "ui/mudesignerconstants.h"

#include <QAbstractSpinBox>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace SceneFixture;

namespace {

// A saved project of two scenes with a phone layout beside the base one
// (responsive mode on), a box that slides, a symbol instance larger than the
// symbol's own 100 x 100 stage, and a second timeline.
QString makeProject(const QString &strFolder, const QString &strName)
{
    // The name serves as folder and as file: "p" and "Outside1" give p/Outside1/Outside1.murel, so
    // the projects stay apart.
    const QString strFile = QStringLiteral("%1/%2/%2.murel").arg(strFolder, strName);
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    // A failing step returns an empty string; the path is returned only after the save has
    // succeeded.
    if (!document.openTempDocument(640, 480, 2, false))
        return QString();
    MUResource *pSymbol =
        addResourceFile(document, new MUResource, MUResource::ResourceSymbol, "dot.murelsym", symbolFile());
    if (!document.getResourceManager()->loadAllSymbols())
        return QString();
    MUScene *pScene = document.getSceneManager()->getScenes().first();
    auto *pBox = create<MUElement>(MU::ElementDiv);
    place(pBox, "Box", 40, 40, 120, 80);
    setSolid(pBox, QColor(74, 134, 232));
    pScene->addElement(pBox, -1, nullptr);
    auto *pWide = create<MUSymbolElement>(MU::ElementSymbol);
    place(pWide, "Wide", 240, 160, 300, 200);
    pWide->setSymbolResource(pSymbol);
    pScene->addElement(pWide, -1, nullptr);
    auto *pSlide = new MUAnimation(pBox);
    // The first keyframe repeats the 40 the box was placed at; the second moves it to 200 at time
    // 4000.
    pSlide->addKeyframe(keyframe(pBox, MU::PropLeft, {{0, 40.0}, {4000, 200.0}}));
    pScene->getTimelineManager()->getCurrentTimeline()->addAnimation(pSlide, LayoutKey(0, 0));
    // chooseTimeline() relies on there being exactly two timelines in this scene.
    pScene->getTimelineManager()->addTimeline(new MUTimeline(pScene), -1);
    MUBreakpointManager *pBreakpoints = document.getBreakpointManager();
    pBreakpoints->addHorizontal(375, -1);
    // Read after the breakpoint is added, so the keys include the new layout, for which each scene
    // is then prepared.
    const QVector<LayoutKey> lsKeys = pBreakpoints->getAllBreakpointIds(true);
    for (MUScene *pEach : document.getSceneManager()->getScenes())
        if (!pEach->prepareLayoutProperty(lsKeys, true, LayoutKey(0, 0)))
            return QString();
    document.setResponsiveMode(true);
    // The project is saved standing on the base layout, so choosing the phone layout is a real
    // change and the row for Base Layout needs a step before it.
    document.setCurrentLayoutId(LayoutKey(0, 0));
    return document.save() ? strFile : QString();
}

// The saved text without what only the view keeps (the model's list).
// Written with the project, it is no change to save.
QByteArray comparable(const QByteArray &baJson)
{
    // Both sides are parsed and written again in compact form, and QJsonObject keeps its keys
    // sorted, so indentation and member order do not count as differences.
    const auto viewOnly = [](const QString &strKey, const QJsonObject &) { return MUViewState::isMember(strKey); };
    return QJsonDocument(withoutMembers(QJsonDocument::fromJson(baJson).object(), viewOnly).toObject())
        .toJson(QJsonDocument::Compact);
}

QByteArray fileBytes(const QString &strFile)
{
    QFile file(strFile);
    // A file that cannot be read gives no bytes, which comparable() parses as an empty object; it
    // then differs from a saved form that has members left.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first of the project's files (the project file, then its symbols')
// whose saved form now differs from the file on disk; empty when none does.
QString firstFileChanged(MUDocument *pDocument)
{
    QByteArray baProject;
    // Made in memory, so asking for the difference does not itself write the project file it is
    // compared with.
    if (!pDocument->saveDataToJson(baProject))
        return QStringLiteral("(the project's saved form could not be made)");
    if (comparable(baProject) != comparable(fileBytes(pDocument->getFileName())))
        return pDocument->getFileName();
    MUResourceManager *pManager = pDocument->getResourceManager();
    // A symbol is saved in a file of its own, so an act can change that file and leave the project
    // file as it was. Deleted resources are passed over.
    for (MUResource *pResource : pManager->getIdResourceMap()) {
        if (pResource->getType() != MUResource::ResourceSymbol || pResource->isDeleted())
            continue;
        const QString strFile = pDocument->getResourceFolderPath() + QLatin1Char('/') + pResource->getFileName();
        MUSymbol *pSymbol = pManager->getSymbolForResource(pResource);
        QByteArray baSymbol;
        QBuffer buffer(&baSymbol);
        // A failure comes back as text, so the comparison with an empty string before the act
        // fails and prints which file it was.
        if (!pSymbol || !buffer.open(QIODevice::WriteOnly) || !pSymbol->saveTempData(&buffer))
            return strFile + QStringLiteral(" (its saved form could not be made)");
        if (comparable(baSymbol) != comparable(fileBytes(strFile)))
            return strFile;
    }
    return QString();
}

} // namespace

// Every act of the author that runs a command outside the undo history, in
// the real editor window: the project is marked modified exactly when what
// a save would write differs from its files on disk.
class TestOutsideHistory : public QObject
{
    Q_OBJECT
private:
    // One row of the table. The steps are pointers to member functions, so a static table can be
    // run on the test object at hand. They return false when a widget is missing or the expected
    // effect does not show, which fails the row.
    struct Act {
        const char *pszName;
        // Done and saved before the act.
        bool (TestOutsideHistory::*pfnBefore)();
        bool (TestOutsideHistory::*pfnAct)();
        // The act changes the project's files.
        bool bChangesFiles;
    };
    static const QVector<Act> &acts()
    {
        using T = TestOutsideHistory;
        // Entering the symbol changes the files, so it appears both as an act and as a
        // preparation: saved beforehand, it lets the rows for leaving start from matching files.
        // Choosing a layout counts as a change, while choosing a scene, an element or a timeline
        // does not.
        static const QVector<Act> kActs = {
            {"nothing done", nullptr, &T::nothing, false},
            {"a symbol entered by a double-click on an instance wider than its stage", nullptr,
             &T::enterByDoubleClick, true},
            {"a symbol left by the symbol stack bar", &T::enterByDoubleClick, &T::leaveByStackBar, false},
            {"a symbol left by a double-click beside everything", &T::enterByDoubleClick,
             &T::leaveByDoubleClickBeside, false},
            {"responsive mode turned off in the toolbar", nullptr, &T::turnResponsiveMode, true},
            {"a layout chosen in the toolbar's list", nullptr, &T::chooseLayoutInToolbar, true},
            {"a layout chosen in the Breakpoints dock", nullptr, &T::chooseLayoutInDock, true},
            {"Base Layout in the Breakpoints dock", &T::chooseLayoutInDock, &T::chooseBaseLayoutInDock, true},
            {"the stage width typed in the toolbar", nullptr, &T::typeStageWidth, true},
            {"an element's aspect ratio locked", &T::selectBox, &T::lockElementAspectRatio, true},
            {"a scene's aspect ratio locked", nullptr, &T::lockSceneAspectRatio, true},
            {"an Inspector field typed again after a save", &T::typeBoxLeft, &T::typeBoxLeftAgain, true},
            {"a scene chosen in the Scenes dock", nullptr, &T::chooseScene, false},
            {"an element chosen in the Elements dock", nullptr, &T::chooseElementInDock, false},
            {"everything selected on the canvas", nullptr, &T::selectAll, false},
            {"another timeline chosen", nullptr, &T::chooseTimeline, false},
            {"played and paused", nullptr, &T::playAndPause, false},
        };
        return kActs;
    }

    std::unique_ptr<BuildPagesHost> m_pHost;
    // Turns null when the document is destroyed, which editor() and cleanup() test before they use
    // it.
    QPointer<MUDocument> m_pDocument;
    // Counted up for each row, so no row opens a project that an earlier one has written.
    int m_nProjects = 0;

    MUDesignerEditor *editor() const { return m_pDocument ? PluginFixture::editorOf(m_pDocument) : nullptr; }
    MUCanvas *canvas() const { return editor() ? editor()->getCanvas() : nullptr; }
    template <typename T>
    T *widget(const char *pszName) const
    {
        return m_pHost->window()->findChild<T *>(QLatin1String(pszName));
    }
    // The document is itself the outermost symbol; while another symbol is being edited, that one
    // is the current one.
    bool atRoot() const { return m_pDocument && m_pDocument->getCurrentSymbol() == m_pDocument.data(); }

    // Every message of the project's commands is on the page, and every
    // message of the page is here.
    bool settle()
    {
        // The order matters: queued events may still send messages to the page, so they are
        // delivered before the channel is synchronised.
        QCoreApplication::sendPostedEvents();
        return canvas() && PageInput::syncChannel(canvas()->page());
    }

    // The dock holding pWidget in front.
    static void showDockOf(QWidget *pWidget)
    {
        // Goes on to the topmost parent, so a dock inside another dock is raised together with the
        // outer one.
        for (QWidget *p = pWidget; p; p = p->parentWidget()) {
            if (auto *pDock = qobject_cast<QDockWidget *>(p)) {
                pDock->show();
                pDock->raise();
            }
        }
        // Lets the layout follow the raised dock before a caller works out click positions in it.
        QCoreApplication::processEvents();
    }

    bool clickOnStage(double x, double y, bool bDouble)
    {
        // Takes stage coordinates and turns them into a point of the view. A null point, which
        // QPoint also reports for (0, 0), fails the act before a click is sent.
        const QPoint pt = PageInput::stagePoint(canvas()->page(), x, y);
        if (pt.isNull())
            return false;
        return bDouble ? PageInput::doubleClick(canvas(), pt) : PageInput::click(canvas(), pt);
    }

    // ---- the acts ----

    bool nothing() { return true; }

    // On the symbol's dot: its 100 x 100 stage stands at the top middle of
    // the instance.
    bool enterByDoubleClick()
    {
        // The instance spans x 240 to 540 from y 160. Its 100-wide stage is centred, so it starts
        // at 240 + (300 - 100) / 2 = 340 and has its middle at 390, 160 + 50 = 210.
        return clickOnStage(390, 210, true) && waitUntil([this] { return !atRoot(); });
    }

    bool leaveByStackBar()
    {
        MUEditingSymbolStackBar *pBar = editor()->getSymbolStackBar();
        const QList<QPushButton *> lsButtons = pBar ? pBar->getButtons() : QList<QPushButton *>();
        if (lsButtons.isEmpty())
            return false;
        // The first button stands for the project itself, so one click leads back to the root.
        QTest::mouseClick(lsButtons.first(), Qt::LeftButton);
        return waitUntil([this] { return atRoot(); });
    }

    bool leaveByDoubleClickBeside()
    {
        // Negative coordinates lie up and left of the stage, where none of the elements stands.
        return clickOnStage(-8, -8, true) && waitUntil([this] { return atRoot(); });
    }

    bool turnResponsiveMode()
    {
        QAction *pMode = editor()->getResponsiveToolbar()->getResponsiveAction();
        // trigger() does nothing on a disabled action, so that case is reported here.
        if (!pMode || !pMode->isEnabled())
            return false;
        // The action toggles. The project is saved with the mode on, so one trigger turns it off.
        pMode->trigger();
        return !m_pDocument->isResponsiveMode();
    }

    bool chooseLayoutInToolbar()
    {
        // The choice is made by emitting the selector's own signal, so its list need not be
        // opened.
        MUEditBreakpointEditor *pSelector = editor()->getResponsiveToolbar()->getHorizontalSelector();
        if (!pSelector)
            return false;
        // The list's first row: the phone layout.
        emit pSelector->menuItemSelected(0);
        return m_pDocument->getCurrentLayoutId(true) != LayoutKey(0, 0);
    }

    bool chooseLayoutInDock()
    {
        auto *pList = widget<QListWidget>("m_pHorizontalList");
        // The project has one phone layout, so one row is expected; another count means the list
        // does not show this project.
        if (!pList || pList->count() != 1)
            return false;
        showDockOf(pList);
        pList->setCurrentRow(0);
        return m_pDocument->getCurrentLayoutId(true) != LayoutKey(0, 0);
    }

    bool chooseBaseLayoutInDock()
    {
        auto *pBase = widget<QPushButton>("m_pBaseLayoutButton");
        if (!pBase)
            return false;
        showDockOf(pBase);
        pBase->click();
        // True from the start on a newly opened project, so the row for this act first chooses the
        // phone layout.
        return m_pDocument->getCurrentLayoutId(true) == LayoutKey(0, 0);
    }

    bool typeStageWidth()
    {
        auto *pWidth = widget<QSpinBox>("m_pContainerWSpinbox");
        if (!pWidth)
            return false;
        // Has to differ from the 640 the project was made with, or there would be nothing to save.
        pWidth->setValue(700);
        return m_pDocument->getWidth() == 700;
    }

    bool selectBox()
    {
        // The middle of the box: 40 + 120 / 2 = 100 and 40 + 80 / 2 = 80. The click goes through
        // the page, so the selection is waited for.
        return clickOnStage(100, 80, false)
               && waitUntil([this] { return byName(canvas()->getCurrentScene(), "Box")->isSelected(); });
    }

    bool lockElementAspectRatio()
    {
        auto *pLock = widget<QCheckBox>("m_pLinkWHCheckBox");
        if (!pLock)
            return false;
        showDockOf(pLock);
        // Works on the selected element, which is why the row has selectBox as its preparation.
        // The box starts unlocked, so one click locks it.
        pLock->click();
        return byName(canvas()->getCurrentScene(), "Box")->isAspectRatioLocked();
    }

    bool lockSceneAspectRatio()
    {
        auto *pLock = widget<QCheckBox>("m_pConstrainCheckbox");
        if (!pLock)
            return false;
        showDockOf(pLock);
        pLock->click();
        // The row for this act has no preparation: no element is selected, and the lock is looked
        // for on the scene.
        return canvas()->getCurrentScene()->isAspectRatioLocked();
    }

    // The box's left typed into the Inspector; the same field typed again
    // joins the first edit's step, which the save before made the saved one.
    bool typeLeft(const QString &strValue)
    {
        auto *pLeft = widget<QAbstractSpinBox>("m_pXDoubleSpinBox");
        if (!pLeft)
            return false;
        showDockOf(pLeft);
        // A widget gets the keyboard focus only in the active window; without this the focus
        // request below could stay without effect.
        QApplication::setActiveWindow(m_pHost->window());
        pLeft->setFocus(Qt::MouseFocusReason);
        // The typed digits replace the old number instead of being added to it.
        pLeft->selectAll();
        QTest::keyClicks(pLeft, strValue);
        // Return commits the edit. The box's computed position is then waited for, not read at
        // once.
        QTest::keyClick(pLeft, Qt::Key_Return);
        return waitUntil([this, strValue] {
            return byName(canvas()->getCurrentScene(), "Box")->getComputedX() == strValue.toDouble();
        });
    }
    bool typeBoxLeft() { return selectBox() && typeLeft(QStringLiteral("77")); }
    // Does not select the box again: it is still selected from typeBoxLeft(), and another click on
    // the canvas would come between the two edits of the field.
    bool typeBoxLeftAgain() { return typeLeft(QStringLiteral("88")); }

    bool chooseScene()
    {
        auto *pView = m_pHost->window()->findChild<MUSceneThumbnailView *>();
        // value(1) is null when there is no second scene, which ends in a null item and a failed
        // act.
        MUScene *pSecond = m_pDocument->getSceneManager()->getScenes().value(1);
        MUSceneThumbnailItem *pItem = pView && pSecond ? pView->getItemFromScene(pSecond) : nullptr;
        if (!pItem)
            return false;
        showDockOf(pView);
        // Scrolled into view first, because the click position is mapped from the item's place in
        // the viewport.
        pView->ensureVisible(pItem);
        QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pView->mapFromScene(pItem->sceneBoundingRect().center()));
        return waitUntil([this, pSecond] { return canvas()->getCurrentScene() == pSecond; });
    }

    bool chooseElementInDock()
    {
        auto *pPanel = m_pHost->window()->findChild<MUElementsPanel *>();
        MUElementTreeWidget *pTree = pPanel ? pPanel->tree() : nullptr;
        if (!pTree)
            return false;
        showDockOf(pTree);
        // MatchRecursive without another flag means an exact match at all depths, so a row that
        // merely contains "Box" is not taken.
        const QList<QTreeWidgetItem *> lsRows = pTree->findItems(QStringLiteral("Box"), Qt::MatchRecursive);
        if (lsRows.isEmpty())
            return false;
        // visualItemRect() gives a useful place only for a row that is scrolled into view and
        // whose parents are open.
        pTree->scrollToItem(lsRows.first());
        QTest::mouseClick(pTree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pTree->visualItemRect(lsRows.first()).center());
        return byName(canvas()->getCurrentScene(), "Box")->isSelected();
    }

    bool selectAll()
    {
        QAction *pAll = ActionManager::getAction(QLatin1String(Designer::Constants::MU_SELECTALL))->getAction();
        // The canvas gets the focus before the enabled state is asked, so the action is judged as
        // it stands with the canvas focused.
        canvas()->focusProxy()->setFocus(Qt::MouseFocusReason);
        if (!pAll || !pAll->isEnabled())
            return false;
        pAll->trigger();
        // One element that no earlier step selected is enough to show that the action reached the
        // scene.
        return byName(canvas()->getCurrentScene(), "Wide")->isSelected();
    }

    bool chooseTimeline()
    {
        auto *pList = widget<QComboBox>("m_pTimelineCombo");
        MUTimelineManager *pTimelines = canvas()->getCurrentScene()->getTimelineManager();
        MUTimeline *pWas = pTimelines->getCurrentTimeline();
        if (!pList || pList->count() != 2)
            return false;
        showDockOf(pList);
        // Down from the first entry and Up from the second both lead to the other one, whichever
        // timeline was current.
        QTest::keyClick(pList, pList->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
        return pTimelines->getCurrentTimeline() != pWas;
    }

    bool playAndPause()
    {
        QAction *pPlay = ActionManager::getAction(QLatin1String(Designer::Constants::MU_PLAY_TIMELINE))->getAction();
        MUTimeline *pTimeline = canvas()->getCurrentScene()->getTimelineManager()->getCurrentTimeline();
        if (!pPlay || !pPlay->isEnabled())
            return false;
        pPlay->trigger();
        // The same action plays and pauses, so the second trigger has to wait until the timeline
        // runs.
        if (!waitUntil([pTimeline] { return pTimeline->state() == QAbstractAnimation::Running; }))
            return false;
        pPlay->trigger();
        return pTimeline->state() != QAbstractAnimation::Running;
    }

private slots:
    void initTestCase()
    {
        // The canvas page needs this script. Checking it first gives a plain failure here in place
        // of a timeout in each row.
        QVERIFY(QFile::exists(qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/mucanvas.js"));
        m_pHost.reset(new BuildPagesHost);
        QVERIFY(m_pHost->start());
        // Closing drops what is not saved.
        MUHostPrompt::setResponder([](const QString &, MUHostPrompt::Buttons) { return MUHostPrompt::No; });
    }
    void cleanupTestCase()
    {
        // The host goes first, while the responder is still set, so a question asked during
        // closing is still answered.
        m_pHost.reset();
        MUHostPrompt::setResponder({});
    }
    void cleanup()
    {
        // Runs after a failed row as well, possibly before a document was opened.
        if (!m_pDocument)
            return;
        // A copy for the lambda, which ends the wait when either the document is gone or no editor
        // shows it.
        QPointer<MUDocument> pDocument = m_pDocument;
        EditorManager::getInstance()->closeEditorsOfDocument(pDocument);
        QVERIFY(waitUntil([pDocument] { return !pDocument || !editorOfDocument(pDocument); }));
    }

    void theProjectIsModifiedExactlyWhenItsFilesChange_data()
    {
        QTest::addColumn<int>("nAct");
        // The rows carry an index into acts(), so the member pointers need not be declared as a
        // test data type.
        for (int i = 0; i < acts().size(); ++i)
            QTest::newRow(acts().at(i).pszName) << i;
    }
    void theProjectIsModifiedExactlyWhenItsFilesChange()
    {
        QFETCH(int, nAct);
        const Act &act = acts().at(nAct);
        const QString strFile =
            makeProject(m_pHost->path(QStringLiteral("projects")), QStringLiteral("Outside%1").arg(++m_nProjects));
        // The expression is evaluated in the page: the canvas object, its bridge and at least one
        // element on the stage must exist before an act can reach them.
        QVERIFY(m_pHost->openAtZoomOne(strFile, "!!(window.MurelCanvas && MurelCanvas.bridge"
                                                " && document.querySelector('#stage .murel-element[data-id]'))"));
        m_pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        QVERIFY(m_pDocument);
        if (act.pfnBefore) {
            QVERIFY((this->*act.pfnBefore)());
            QVERIFY(settle());
            // Takes the preparation into the files, so what differs later comes from the act.
            QVERIFY(m_pDocument->save());
        }
        // Needed without a preparation too, as messages from opening the project may still be
        // under way.
        QVERIFY(settle());
        // The starting point: saved form and files agree, and the flag is clear. Without it a
        // later difference could not be put down to the act.
        QCOMPARE(firstFileChanged(m_pDocument), QString());
        QVERIFY(!m_pDocument->isModified());

        QVERIFY((this->*act.pfnAct)());
        QVERIFY(settle());
        const QString strChanged = firstFileChanged(m_pDocument);
        // Passes when "nothing changed" and "should change" are opposites: for a scene chosen,
        // empty is true and the flag false. On failure the name of the differing file is printed.
        QVERIFY2(strChanged.isEmpty() != act.bChangesFiles, qPrintable(strChanged));
        // The files were judged by their content above; the flag shown to the author must say the
        // same.
        QCOMPARE(m_pDocument->isModified(), act.bChangesFiles);
    }
};

MUREL_TEST(TestOutsideHistory)
#include "tst_outsidehistory.moc"
