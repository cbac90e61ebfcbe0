/*
 * Tests how the editor's name fields treat a name that is already taken: open the field, type the
 * clash, then leave it in one of several ways. One host keeps two projects open, m_pDocument with
 * the named things and m_pOther to switch to. Message boxes and prompts are caught by responders,
 * while names(), the undo index and the bytes of the saved file show whether anything changed.
 * init() notes the state a row starts from. cleanup() returns to it, or closes both projects so
 * that the next row opens new ones.
 */
#include "../canvas/pageinput.h"
#include "../canvas/scenefixture.h"
#include "filefixtures.h"
#include "pluginfixture.h"
#include "commandtrigger.h"
#include "waits.h"

#include "canvas/mucanvas.h"
#include "commands/mucommand.h"
#include "core/coreconstants.h"
#include "dialogs/muconverttosymboldialog.h"
#include "inspector/muabstractinspectorpage.h"
#include "inspector/muinspector.h"
#include "inspector/muinspectorpageinfo.h"
#include "inspector/mupropertiestabswidget.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/musymbol.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "model/services/mupromptservice.h"
#include "panels/functions/mufunctionpanel.h"
#include "panels/resources/muresourcepanel.h"
#include "panels/resources/muresourceofitem.h"
#include "ui/mudesignerconstants.h"
#include "timeline/muelementgraphicsitem.h"
#include "timeline/mutimelinecaptionpanel.h"
#include "timeline/mutimelinelabelpanel.h"
#include "timeline/mutimelinenameeditor.h"
#include "timeline/mutimelinescenepanel.h"
#include "timeline/mutimelineview.h"
#include "timeline/mutimelineviewgraphicsscene.h"
#include "timeline/mutimelinewindow.h"
#include "widgets/mufieldedits.h"

#include <QComboBox>
#include <QDockWidget>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QUndoStack>
#include <QtTest>

#include <memory>

using namespace SceneFixture;

namespace {

// A field the panels show at once: a wait this long means it never came.
constexpr int kOpenGuardMs = 20000;

// A saved 640 × 480 project of one scene with something of every kind that
// has a name: the elements Greeting, Div_1 and Badge; the timelines
// Timeline (current) and Intro; the labels Start and End; the images logo
// and photo; the functions go and stop.
QString makeNamesProject(const QString &strFolder, const QString &strName)
{
    // The name serves for folder and file alike: Banner1 gives Banner1/Banner1.murel under
    // strFolder. A failure on the way returns an empty string, which openProjects() checks for.
    const QString strFile = QStringLiteral("%1/%2/%2.murel").arg(strFolder, strName);
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(640, 480, 1, false))
        return QString();
    MUScene *pScene = document.getSceneManager()->getScenes().first();
    auto *pText = create<MUText>(MU::ElementText);
    place(pText, "Greeting", 40, 40, 220, 50);
    pText->setInnerHtml("Hello");
    pScene->addElement(pText, -1, nullptr);
    for (const char *pszName : {"Div_1", "Badge"}) {
        auto *pBox = create<MUElement>(MU::ElementDiv);
        // The position grows by 150 with every child already in the scene, so Div_1 and Badge do
        // not end up in the same place.
        place(pBox, pszName, pScene->getChildren().size() * 150, 200, 120, 80);
        setSolid(pBox, QColor(74, 134, 232));
        pScene->addElement(pBox, -1, nullptr);
    }
    MUTimelineManager *pTimelines = pScene->getTimelineManager();
    MUTimeline *pMain = pTimelines->getCurrentTimeline();
    pMain->addLabel(QStringLiteral("Start"), 0);
    pMain->addLabel(QStringLiteral("End"), 1000);
    auto *pIntro = new MUTimeline(pScene);
    pIntro->setName(QStringLiteral("Intro"));
    pTimelines->addTimeline(pIntro, -1);
    // Set explicitly after Intro is added. The row that renames a timeline types Intro, which
    // would be no clash if Intro itself were the current one.
    pTimelines->setCurrentTimeline(pMain);
    for (const char *pszName : {"logo", "photo"}) {
        const QString strSource = QStringLiteral("%1/%2.png").arg(strFolder, QLatin1String(pszName));
        // A real picture goes to disk first, because the resource takes its file name and size
        // from it and addResource() is given its path.
        QImage image(20, 10, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        if (!image.save(strSource))
            return QString();
        auto *pImage = new MUResource;
        pImage->setType(MUResource::ResourceImage);
        pImage->setName(QLatin1String(pszName));
        pImage->setFileName(QFileInfo(strSource).fileName());
        pImage->setDataSize(QFileInfo(strSource).size());
        if (!document.getResourceManager()->addResource(pImage, strSource))
            return QString();
    }
    MUFunctionManager *pFunctions = document.getCurrentSymbol()->getFunctionManager();
    for (const char *pszName : {"go", "stop"}) {
        MUFunction *pFunction = MUFunction::createFunction(MUFunctionData::PlainFunction);
        pFunction->setName(QLatin1String(pszName));
        pFunctions->addFunction(pFunction, -1);
    }
    return document.save() ? strFile : QString();
}

} // namespace

// Every field that names something follows one rule. A name that is taken
// already: Return, or the author leaving the field, tells them at once with
// the field's own words and changes nothing; an act (Save) tells them once
// and writes nothing, the name still in its field; a switch to another
// project asks nothing and changes nothing, and the name waits in its field,
// marked, opened again where it went with its panel, until the author
// comes back; a quit with the project in the background tells of it once.
// A free name then goes in as one undo step.
class TestNameFields : public QObject
{
    Q_OBJECT
public:
    // The test rows are made from the enum itself, so a new value is tested at once in every way
    // of leaving. It also needs its cases in why() and openField(), which otherwise give an empty
    // text and a null field, and a fitting name in takenName().
    enum Field { InspectorElement, InspectorScene, ListedElement, ListedScene, Layer, SceneLayer, Label, NewLabel,
                 RenameTimeline, NewTimeline, Resource, Symbol, Function };
    Q_ENUM(Field)
    enum Leave { ReturnKey, LeaveField, Save, SwitchAndBack, QuitInBackground };
    Q_ENUM(Leave)

private:
    std::unique_ptr<PluginHost> m_pHost;
    // Keeps the message boxes that were asked for, so that rows can count them and compare their
    // texts.
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
    // Questions from the host are kept here, apart from the message boxes above; the rows expect
    // none.
    QStringList m_lsPrompts;
    // The value of MUREL_RESOURCE_PATH from before the test, put back at the end.
    QByteArray m_baOldPath;
    // Both pointers turn null when their documents are deleted, and init() takes that as the sign
    // to open a new pair.
    QPointer<MUDocument> m_pDocument;
    QPointer<MUDocument> m_pOther;
    // Gives each pair of projects names of its own. The first opening makes Other1 and Banner1,
    // and after a failed row the next makes Other2 and Banner2, so no leftover file is opened
    // again.
    int m_nProject = 0;
    // As a row found them.
    int m_nSteps = 0;
    QStringList m_lsNames;

    MUDesignerEditor *editor() const { return PluginFixture::editorOf(m_pDocument); }
    MUCanvas *canvas() const { return editor()->getCanvas(); }
    // The widget that takes the keyboard on behalf of the canvas. Giving it the focus is how a row
    // leaves a field.
    QWidget *view() const { return canvas()->focusProxy(); }
    MUScene *scene() const { return canvas()->getCurrentScene(); }
    MUElement *named(const QString &strName) const { return byName(scene(), strName); }
    MUTimelineView *timeline() const { return m_pHost->window()->findChild<MUTimelineView *>(); }
    MUTimelineLabelPanel *labels() const { return timeline()->getTimelineSceneGraph()->getLabelPane(); }
    MUTimelineCaptionPanel *caption() const { return timeline()->getCaptionPanel(); }
    MUTimelineScenePanel *layers() const { return timeline()->getTimelineWindow()->getTimelineScenePanel(); }
    QUndoStack *stack() const { return m_pDocument->getUndoStack(); }

    QDockWidget *shownDock(const char *pszName) const
    {
        QDockWidget *pDock = m_pHost->plugin()->dock(QLatin1String(pszName));
        if (pDock) {
            pDock->show();
            // A dock that is tabbed behind another one is shown and still cannot be seen, so it is
            // raised as well.
            pDock->raise();
        }
        return pDock;
    }
    template <typename Panel>
    Panel *dockPanel(const char *pszDock) const
    {
        QDockWidget *pDock = shownDock(pszDock);
        return pDock ? pDock->findChild<Panel *>() : nullptr;
    }

    // What each field refuses as taken, and the words it says so with.
    static QString takenName(Field eField)
    {
        switch (eField) {
        case Label:
        case NewLabel:
            return QStringLiteral("Start");
        case RenameTimeline:
        case NewTimeline:
            return QStringLiteral("Intro");
        case Resource:
        // Images and symbols share one set of names: the symbol badge is refused the name of the
        // image logo.
        case Symbol:
            return QStringLiteral("logo");
        case Function:
            return QStringLiteral("go");
        default:
            // Elements and scenes, in the Inspector, the list and the timeline, are all refused
            // the name of the text element, so a scene may not take the name of an element in it.
            return QStringLiteral("Greeting");
        }
    }
    static QString freeName(Field eField)
    {
        // Neither name is in the project at the start of a row, and cleanup() undoes the rename,
        // so the same name is free again for the next row.
        return eField == Function ? QStringLiteral("wave") : QStringLiteral("Narwhal");
    }
    static QString why(Field eField)
    {
        switch (eField) {
        case InspectorElement:
            return QStringLiteral("The element name already exists.\nPlease enter another name.");
        case InspectorScene:
            return QStringLiteral("The scene name already exists.\nPlease enter another name.");
        case ListedElement:
            // Differs from the Inspector's text by a capital letter only. The texts are compared
            // exactly, so the two cases cannot be merged.
            return QStringLiteral("The Element name already exists.\nPlease enter another name.");
        case ListedScene:
            return QStringLiteral("The Scene name already exists.\nPlease enter another name.");
        case Layer:
        case SceneLayer:
            return QStringLiteral("Duplicate name is not allowed.\nPlease enter another name.");
        case Label:
        case NewLabel:
            return QStringLiteral("The label name already exists.\nPlease enter another name.");
        case RenameTimeline:
        case NewTimeline:
            return QStringLiteral("Timeline name already exists.\nPlease enter another name.");
        case Resource:
        case Symbol:
            return QStringLiteral("The resource named \"logo\" already exists.");
        case Function:
            return QStringLiteral("Function name is duplicated!");
        }
        return QString();
    }

    // Every name of the project, as the model holds them.
    QStringList names() const
    {
        QStringList ls;
        MUSymbol *pSymbol = m_pDocument->getCurrentSymbol();
        for (MUScene *pScene : pSymbol->getSceneManager()->getScenes()) {
            ls << pScene->getName();
            // Takes the direct children of a scene, without going further down into them.
            for (MUElement *pElement : pScene->getChildren())
                ls << pElement->getName();
            for (MUTimeline *pTimeline : pScene->getTimelineManager()->getTimelines()) {
                ls << pTimeline->getName();
                ls << pTimeline->getMapLabel2TS().keys();
            }
        }
        for (auto eType : {MUResource::ResourceImage, MUResource::ResourceSymbol})
            for (MUResource *pResource : m_pDocument->getResourceManager()->getResourcesByType(eType, true))
                ls << pResource->getName();
        for (MUFunction *pFunction : pSymbol->getFunctionManager()->getFunctions())
            ls << pFunction->getName();
        // Sorting makes a mere change of order count as no change. Duplicates stay in the list, so
        // a name given twice by mistake still shows up in the comparison.
        ls.sort();
        return ls;
    }

    void selectOnly(MUElement *pElement)
    {
        // Runs outside the history, so selecting adds no undo step and the index that the rows
        // compare stays where it was. With null everything is deselected, which is how openField()
        // gets at the name of the scene.
        MUCommand command(m_pDocument, QString(), nullptr, nullptr);
        command.createActionsForDeselectAll(scene()->getSelectedElements(true), pElement);
        if (pElement && !pElement->isSelected())
            command.createActionsForSelectElement(pElement, true);
        MUCommand::runOutsideHistory(command);
    }

    // Gives the first visible match, or null, so callers repeat it until the Inspector has caught
    // up with the selection. The search changes the panel: collapsed pages are opened on the way,
    // since their fields are made only then.
    template <typename T>
    T *inspectorField(const char *pszName)
    {
        auto *pPanel = dockPanel<MUPropertiesTabsWidget>("spInspectorDockWidget");
        if (!pPanel)
            return nullptr;
        for (MUInspector *pInspector : pPanel->inspectors()) {
            for (MUAbstractInspectorPageInfo *pInfo : pInspector->pageInfos()) {
                if (!pInfo->isShown())
                    continue;
                if (!pInfo->isExpanded())
                    pInspector->titleClicked(pInfo->getTitle());
                T *pField = pInfo->getContentPage() ? pInfo->getContentPage()->findChild<T *>(QLatin1String(pszName)) : nullptr;
                if (pField && pField->isVisible())
                    return pField;
            }
        }
        return nullptr;
    }

    QTreeWidgetItem *treeRow(QTreeWidget *pTree, const QString &strText) const
    {
        // Goes through nested rows too and compares the first column; the first match is returned.
        for (QTreeWidgetItemIterator it(pTree); *it; ++it)
            if ((*it)->text(0) == strText)
                return *it;
        return nullptr;
    }
    MUElementGraphicsItem *layerOf(MUElement *pElement) const
    {
        // Compares the element itself and not its name, so the scene can be passed in to find its
        // own row.
        for (MUElementGraphicsItem *pItem : timeline()->getTimelineSceneGraph()->getElementItems())
            if (pItem->getElement() == pElement)
                return pItem;
        return nullptr;
    }
    // The row of a list whose text is strText, made current; null when none.
    static QListWidgetItem *listRow(QListWidget *pList, const QString &strText)
    {
        for (int i = 0; i < pList->count(); ++i) {
            if (pList->item(i)->text() == strText && !pList->item(i)->isHidden()) {
                // Being current matters beyond the highlight: openField() asks for the open editor
                // by the current index.
                pList->setCurrentRow(i);
                return pList->item(i);
            }
        }
        return nullptr;
    }
    MUResourcePanel *resources() const
    {
        // Panels of this class also serve as pickers. Those are passed over, so that the renaming
        // takes place in the panel of the dock.
        for (MUResourcePanel *pPanel : m_pHost->window()->findChildren<MUResourcePanel *>())
            if (!pPanel->isPicker())
                return pPanel;
        return nullptr;
    }
    MUFunctionPanel *functions() const
    {
        for (MUFunctionPanel *pPanel : m_pHost->window()->findChildren<MUFunctionPanel *>())
            if (!pPanel->isDialogMode())
                return pPanel;
        return nullptr;
    }

    // The field with the keyboard, if it is one.
    static QLineEdit *focusedLine()
    {
        QWidget *pFocus = QApplication::focusWidget();
        // The timeline's fields can sit in a graphics scene. Then the view holds the keyboard, and
        // the line edit is found through the proxy item that has the focus within the scene.
        if (auto *pView = qobject_cast<QGraphicsView *>(pFocus)) {
            auto *pProxy = pView->scene() ? dynamic_cast<QGraphicsProxyWidget *>(pView->scene()->focusItem()) : nullptr;
            return pProxy ? qobject_cast<QLineEdit *>(pProxy->widget()) : nullptr;
        }
        return qobject_cast<QLineEdit *>(pFocus);
    }

    // Opens the field as the author does; null when it did not open.
    QLineEdit *openField(Field eField)
    {
        QMainWindow *pWindow = m_pHost->window();
        // Each case picks something whose own name differs from the one to be refused: Div_1 is to
        // become Greeting, End to become Start, photo and badge to become logo, stop to become go.
        // Typing a thing's present name would be no clash.
        switch (eField) {
        case InspectorElement:
        case InspectorScene: {
            selectOnly(eField == InspectorElement ? named("Div_1") : nullptr);
            QLineEdit *pField = nullptr;
            const char *pszName = eField == InspectorElement ? "m_pNameLineEdit" : "m_pSceneNameLineEdit";
            // The Inspector may follow the selection with a delay, so the field is asked for
            // repeatedly. When the time runs out, pField is still null and the caller's check
            // fails.
            waitUntil([&] { return (pField = inspectorField<QLineEdit>(pszName)) != nullptr; }, kOpenGuardMs);
            return pField;
        }
        case ListedElement:
        case ListedScene: {
            shownDock("spElementsWidget");
            auto *pTree = pWindow->findChild<QTreeWidget *>("m_pElementTree");
            QTreeWidgetItem *pRow = nullptr;
            // Waits for the row to appear in the list. Without the wait, a list that is filled
            // late would look like a field that did not open.
            waitUntil(
                [&] {
                    return pTree
                        && (pRow = treeRow(pTree, eField == ListedElement ? QStringLiteral("Div_1") : scene()->getName()));
                },
                kOpenGuardMs);
            if (!pRow)
                return nullptr;
            pTree->editItem(pRow, 0);
            // The line edit is there only once editItem() has started the editing, so it is looked
            // up after that call and not kept between rows.
            return pTree->findChild<QLineEdit *>("m_pNameEditor");
        }
        case Layer:
        case SceneLayer: {
            shownDock("spTimelineDockWidget");
            MUElementGraphicsItem *pRow = layerOf(eField == Layer ? named("Div_1") : scene());
            if (!pRow)
                return nullptr;
            layers()->renameElement(pRow);
            return layers()->nameLineEdit();
        }
        case Label:
        case NewLabel:
            // Renaming and inserting end in the same editor of the label panel, so isEditingName()
            // tells for both whether it opened.
            shownDock("spTimelineDockWidget");
            if (eField == Label)
                labels()->editLabelName(labels()->getLabelItem(QStringLiteral("End")));
            else
                timeline()->getTimelineSceneGraph()->insertLabel();
            return labels()->isEditingName() ? labels()->getNameEditor() : nullptr;
        case RenameTimeline:
        case NewTimeline:
            shownDock("spTimelineDockWidget");
            (eField == NewTimeline ? caption()->getAddTimelineButton() : caption()->getRenameTimelineButton())->click();
            // Adding and renaming share one editor. It exists even when closed, so its visibility
            // decides whether the click opened it.
            return caption()->getTimelineNameEditor()->isVisible() ? caption()->getTimelineNameEditor()->nameLineEdit()
                                                                   : nullptr;
        case Resource:
        case Symbol: {
            shownDock("spResourcesWidget");
            MUResourcePanel *pPanel = resources();
            QListWidgetItem *pRow =
                pPanel ? listRow(pPanel->m_pListViewResource, eField == Symbol ? QStringLiteral("badge") : QStringLiteral("photo"))
                       : nullptr;
            if (!pRow)
                return nullptr;
            pPanel->m_pListViewResource->editItem(pRow);
            // While a row is edited, its editor is the widget at its index, and listRow() has made
            // that index the current one.
            return qobject_cast<QLineEdit *>(
                pPanel->m_pListViewResource->indexWidget(pPanel->m_pListViewResource->currentIndex()));
        }
        case Function: {
            shownDock("spFunctionsWidget");
            MUFunctionPanel *pPanel = functions();
            QListWidgetItem *pRow = pPanel ? listRow(pPanel->m_pListViewFunction, QStringLiteral("stop")) : nullptr;
            if (!pRow)
                return nullptr;
            pPanel->m_pListViewFunction->editItem(pRow);
            return qobject_cast<QLineEdit *>(
                pPanel->m_pListViewFunction->indexWidget(pPanel->m_pListViewFunction->currentIndex()));
        }
        }
        return nullptr;
    }

    // Types into a field, without Return.
    static void typeInto(QLineEdit *pField, const QString &strText)
    {
        QApplication::setActiveWindow(pField->window());
        // A field embedded in a graphics scene gets the keyboard only while its view has it, so
        // the views are focused before the field.
        if (pField->graphicsProxyWidget() && pField->graphicsProxyWidget()->scene()) {
            for (QGraphicsView *pView : pField->graphicsProxyWidget()->scene()->views())
                pView->setFocus();
        }
        pField->setFocus();
        QTest::keyClick(pField, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(pField, strText);
    }

    void switchTo(MUDocument *pDocument)
    {
        MUDesignerEditor *pEditor = PluginFixture::editorOf(pDocument);
        QVERIFY(pEditor && pEditor->getSubWindow());
        // Switches through the window area, as the author does. The checks here end this helper
        // only, so the test asks currentTestFailed() after the call.
        pEditor->getSubWindow()->mdiArea()->setActiveSubWindow(pEditor->getSubWindow());
        QCOMPARE(EditorManager::getInstance()->activeEditor(), pEditor);
    }

    // Opens the project of the row; a quit runs in the background of one
    // opened first.
    void openProjects()
    {
        const QString strOther = PluginFixture::makeProject(m_pHost->path(QStringLiteral("projects")),
                                                            QStringLiteral("Other%1").arg(m_nProject + 1));
        QVERIFY(!strOther.isEmpty());
        QVERIFY(m_pHost->window()->openDocument(strOther));
        m_pOther = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strOther));
        QVERIFY(m_pOther);
        const QString strFile = makeNamesProject(m_pHost->path(QStringLiteral("projects")),
                                                 QStringLiteral("Banner%1").arg(++m_nProject));
        QVERIFY(!strFile.isEmpty());
        QVERIFY(m_pHost->window()->openDocument(strFile));
        m_pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        QVERIFY(m_pDocument);
        editor()->getSubWindow()->showMaximized();
        QApplication::setActiveWindow(m_pHost->window());
        // Waits for the scripts of the page and then for the first drawing before a command works
        // on the canvas.
        QVERIFY(waitJs(canvas()->page(), "!!(window.MurelCanvas && MurelCanvas.bridge && MurelCanvas.mirror)"));
        MU_TRY_VERIFY(canvas()->hasDrawnScene());
        // The symbol: Badge converted, named badge.
        selectOnly(named("Badge"));
        view()->setFocus(Qt::MouseFocusReason);
        // The selection was made outside the history, so the actions are refreshed by hand before
        // the command is triggered.
        editor()->updateActions();
        MUConvertToSymbolDialog::setResponder([](MUConvertToSymbolDialog &dialog) {
            dialog.setSymbolName(QStringLiteral("badge"));
            return int(QDialog::Accepted);
        });
        const bool bConverted = trigger(Designer::Constants::MU_EDIT_CONVERT_TO_SYMBOL);
        // Removed before the result is checked. A failed check returns at once and would otherwise
        // leave the answer installed for later dialogs.
        MUConvertToSymbolDialog::setResponder({});
        QVERIFY(bConverted);
        MU_TRY_VERIFY(m_pDocument->getResourceManager()->findResourceByName(QStringLiteral("badge")));
        // Saving after the conversion gives the rows an unmodified project and a file whose bytes
        // they can compare. The selection is then cleared outside the history, which the next
        // check confirms leaves the project unmodified.
        QVERIFY(m_pDocument->save());
        selectOnly(nullptr);
        QVERIFY(!m_pDocument->isModified());
    }

private slots:
    void initTestCase()
    {
        // The variable is changed before the host starts, so that the host finds the new path from
        // its first moment.
        m_baOldPath = qgetenv("MUREL_RESOURCE_PATH");
        qputenv("MUREL_RESOURCE_PATH", qgetenv("MUREL_BIN_DIR"));
        m_pBoxes.reset(new MUMessageBoxResponder);
        PluginFixture::keepPrompts(m_lsPrompts);
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->startShown());
    }
    void cleanupTestCase()
    {
        // A row that failed may have left unsaved changes. Answering No to every question lets the
        // projects close without waiting for a person.
        MUHostPrompt::setResponder([](const QString &, MUHostPrompt::Buttons) { return MUHostPrompt::No; });
        if (m_pHost && m_pHost->window())
            m_pHost->window()->closeAllDocuments();
        m_pHost.reset();
        // The answer is taken away only after the host has gone, since closing it may still ask
        // something.
        MUHostPrompt::setResponder({});
        m_pBoxes.reset();
        // A variable that was unset and one that was empty both read as empty here, and both end
        // up unset.
        if (m_baOldPath.isEmpty())
            qunsetenv("MUREL_RESOURCE_PATH");
        else
            qputenv("MUREL_RESOURCE_PATH", m_baOldPath);
    }
    void init()
    {
        // The projects stay open from row to row; a row that failed leaves
        // them to be opened afresh.
        if (!m_pDocument || !m_pOther)
            openProjects();
        QVERIFY(m_pDocument && m_pOther);
        // A row that stopped after switching away leaves the other project in front, while
        // openField() works on the named one.
        if (EditorManager::getInstance()->activeEditor() != editor())
            switchTo(m_pDocument);
        // The baseline of the row, taken once its project is in front: cleanup() undoes back to
        // this index and compares the names with this list.
        m_nSteps = stack()->index();
        m_lsNames = names();
        m_pBoxes->clear();
        m_lsPrompts.clear();
    }
    void cleanup()
    {
        // Whatever a row left open goes without a change; every answer is
        // the default one.
        const bool bFailed = QTest::currentTestFailed();
        if (QLineEdit *pField = focusedLine())
            QTest::keyClick(pField, Qt::Key_Escape);
        // Escape reaches only the field with the keyboard. An editor that has lost it is still
        // open, so each timeline editor is closed by its own call.
        caption()->getTimelineNameEditor()->cancel();
        layers()->cancelRename();
        labels()->cancelEdit();
        for (MUInspector *pInspector : dockPanel<MUPropertiesTabsWidget>("spInspectorDockWidget")->inspectors()) {
            for (QLineEdit *pLine : pInspector->findChildren<QLineEdit *>()) {
                // The Inspector's fields stay when the editing ends, unlike the editors opened in
                // lists. Clearing the mark and the modified flag keeps the refused text from being
                // taken or reported when the focus moves on.
                MUFieldEditOwner::unmarkRefused(pLine);
                pLine->setModified(false);
            }
        }
        // Comes after the fields have been reset, because leaving a field that still holds a taken
        // name would tell of it once more.
        view()->setFocus(Qt::OtherFocusReason);
        // Takes back what the row put on the stack. A row that ended with a free name went one
        // step up, so one undo leads back; rows that changed nothing skip the loop.
        while (stack()->index() > m_nSteps && stack()->canUndo())
            stack()->undo();
        // The projects are reused only if the row passed and its state is fully back. Otherwise
        // both are closed, the pointers turn null and init() opens a fresh pair.
        if (bFailed || names() != m_lsNames || m_pDocument->isModified()) {
            MUHostPrompt::setResponder([](const QString &, MUHostPrompt::Buttons) { return MUHostPrompt::No; });
            m_pHost->window()->closeAllDocuments();
            // The answer set for closing replaced the responder that keeps the prompts, so that
            // one is installed again for the next row.
            PluginFixture::keepPrompts(m_lsPrompts);
            QVERIFY2(!bFailed || !m_pDocument, "a failed row left its project open");
        }
        m_pBoxes->clear();
    }

    // Every field of the editor's window that takes typing has an owner
    // that takes what it holds by a call of its own: no act or switch
    // confirms a field through its signals, and none drops what is typed.
    void everyFieldOfTheWindowHasItsOwnersTake()
    {
        // The Inspector's pages of every kind of element are made once
        // such an element is selected, in a project that has them all.
        const QString strKinds =
            makeSceneProject(m_pHost->path(QStringLiteral("projects")), QStringLiteral("Kinds"), SceneFixture::Media());
        QVERIFY(!strKinds.isEmpty());
        QVERIFY(m_pHost->window()->openDocument(strKinds));
        QPointer<MUDocument> pKinds = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strKinds));
        QVERIFY(pKinds);
        // Runs on every way out, a failed check included, so that the extra project does not stay
        // in front of the next test. The pointer turns null once the document is really gone,
        // which is what the wait looks for.
        const auto closeKinds = qScopeGuard([&] {
            if (pKinds)
                pKinds->requestClosing(true);
            MU_TRY_VERIFY(!pKinds);
        });
        MUScene *pKindsScene = pKinds->getCurrentSymbol()->getSceneManager()->getCurrentScene();
        QDockWidget *pInspector = shownDock("spInspectorDockWidget");
        QStringList lsWithout;
        // Kept across all elements: many fields turn up again with the next one, and each is to be
        // examined and reported once.
        QSet<QWidget *> setSeen;
        const auto lookAtTheFields = [&] {
            // Every page shown, open: a page makes its fields when opened.
            for (MUInspector *pPages : dockPanel<MUPropertiesTabsWidget>("spInspectorDockWidget")->inspectors()) {
                for (MUAbstractInspectorPageInfo *pInfo : pPages->pageInfos()) {
                    if (pInfo->isShown() && !pInfo->isExpanded())
                        pPages->titleClicked(pInfo->getTitle());
                }
            }
            // Collected after the pages have been opened, since opening them creates fields that
            // an earlier list would miss.
            const QList<QWidget *> lsWidgets = m_pHost->window()->findChildren<QWidget *>();
            for (QWidget *pWidget : lsWidgets) {
                QWidget *pField = MUFieldEditOwner::fieldOf(pWidget);
                if (!pField || setSeen.contains(pField) || !MUFieldEditOwner::inEditorWindow(pField))
                    continue;
                setSeen.insert(pField);
                // Fields without a take are gathered instead of failing at the first, so the final
                // message names them all by class, object name and the caption beside them.
                if (!MUFieldEditOwner::takerOf(pField)->takes(pField))
                    lsWithout << QStringLiteral("%1 %2 (%3)").arg(QLatin1String(pField->metaObject()->className()),
                                                                  pField->objectName(), MUFieldEditOwner::nameBeside(pField));
            }
        };
        for (MUElement *pElement : pKindsScene->getChildren()) {
            MUCommand command(pKinds, QString(), nullptr, nullptr);
            command.createActionsForDeselectAll(pKindsScene->getSelectedElements(true), pElement);
            command.createActionsForSelectElement(pElement, true);
            MUCommand::runOutsideHistory(command);
            // The Inspector shows the element's pages.
            const auto shown = [&] {
                QLineEdit *pName = inspectorField<QLineEdit>("m_pNameLineEdit");
                return pName && pName->text() == pElement->getName();
            };
            // Without this wait the search could still run over the pages of the element before,
            // and the fields of this one would never be looked at.
            MU_TRY_VERIFY(shown());
            lookAtTheFields();
        }
        // The picture's page was opened too.
        QVERIFY(pInspector->findChild<QLineEdit *>(QStringLiteral("m_pAltLineEdit")));
        // Finding no fields at all would leave lsWithout empty too, so a minimum number has to
        // have been seen for that list to mean anything.
        QVERIFY2(setSeen.size() > 20, qPrintable(QString::number(setSeen.size())));
        QVERIFY2(lsWithout.isEmpty(), qPrintable(lsWithout.join(QLatin1String("\n"))));
    }

    void aTakenNameWaitsInEveryNameField_data()
    {
        QTest::addColumn<Field>("eField");
        QTest::addColumn<Leave>("eLeave");
        const QMetaEnum fields = QMetaEnum::fromType<Field>();
        const QMetaEnum leaves = QMetaEnum::fromType<Leave>();
        // Pairs each field with each way of leaving: 13 fields times 5 ways make 65 rows, named
        // after the enum values.
        for (int f = 0; f < fields.keyCount(); ++f)
            for (int l = 0; l < leaves.keyCount(); ++l)
                QTest::addRow("%s, %s", fields.key(f), leaves.key(l)) << Field(fields.value(f)) << Leave(leaves.value(l));
    }
    void aTakenNameWaitsInEveryNameField()
    {
        QFETCH(Field, eField);
        QFETCH(Leave, eLeave);
        const QString strTaken = takenName(eField);
        const QString strWhy = why(eField);
        QLineEdit *pField = openField(eField);
        QVERIFY(pField && pField->isVisible());
        typeInto(pField, strTaken);
        QCOMPARE(pField->text(), strTaken);
        const QString strFile = m_pDocument->getFileName();
        // Read before the field is left, so that a save which wrote anything different would show
        // up as changed bytes.
        const QByteArray baBefore = MurelTest::readFile(strFile);
        const QStringList lsNames = m_lsNames;
        const int nSteps = m_nSteps;
        // Emptied again after the field was opened and filled, so the counts below belong to the
        // leaving alone.
        m_pBoxes->clear();
        m_lsPrompts.clear();
        // A failed comparison returns from this lambda and not from the test, but it is still
        // recorded as a failure of the row.
        const auto nothingChanged = [&] {
            QCOMPARE(stack()->index(), nSteps);
            QCOMPARE(names(), lsNames);
            QCOMPARE(MurelTest::readFile(strFile), baBefore);
        };

        switch (eLeave) {
        case ReturnKey:
        case LeaveField:
            // Told at once, in the field's own words.
            if (eLeave == ReturnKey)
                QTest::keyClick(pField, Qt::Key_Return);
            else
                view()->setFocus(Qt::MouseFocusReason);
            MU_TRY_COMPARE(m_pBoxes->count(), 1);
            QCOMPARE(m_pBoxes->requests().first().m_strText, strWhy);
            nothingChanged();
            return;
        case Save:
            // The act tells of it once and writes nothing; the name stays.
            QVERIFY(trigger(Core::Constants::MU_SAVE));
            QCOMPARE(m_pBoxes->count(), 1);
            QCOMPARE(m_pBoxes->requests().first().m_strText, strWhy);
            QVERIFY(m_lsPrompts.isEmpty());
            nothingChanged();
            // The field is looked up again by the keyboard and not through pField, because its
            // panel may have closed the first editor and opened another.
            MU_TRY_VERIFY(focusedLine() && focusedLine()->text() == strTaken);
            QVERIFY(MUFieldEditOwner::isMarkedRefused(focusedLine()));
            return;
        case SwitchAndBack:
        case QuitInBackground:
            break;
        }

        // A switch asks nothing and takes nothing.
        switchTo(m_pOther);
        // A failure inside switchTo() does not stop this function. Going on with the wrong project
        // in front would only add misleading failures.
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(m_pBoxes->count() == 0, qPrintable(m_pBoxes->count() ? m_pBoxes->requests().first().m_strText : QString()));
        QVERIFY(m_lsPrompts.isEmpty());
        // Both checks read m_pDocument, which is in the background now: the switch must not have
        // taken the name behind the author's back.
        QCOMPARE(stack()->index(), nSteps);
        QCOMPARE(names(), lsNames);
        if (eLeave == QuitInBackground) {
            // The refused name has to stop the quit, so close() answers false and both projects
            // stay open. With the project in the background, the message also quotes the name and
            // the project, for example "Greeting" and "Banner1".
            QVERIFY(!m_pHost->window()->close());
            QCOMPARE(m_pBoxes->count(), 1);
            const QString strTold = m_pBoxes->requests().first().m_strText;
            QVERIFY2(strTold.startsWith(strWhy) && strTold.contains(QStringLiteral("\"%1\"").arg(strTaken))
                         && strTold.contains(QStringLiteral("\"%1\"").arg(QFileInfo(strFile).completeBaseName())),
                     qPrintable(strTold));
            QVERIFY(m_lsPrompts.isEmpty());
            QVERIFY(m_pDocument && m_pOther);
            nothingChanged();
            // Emptied so that the count of 0 checked after the switch back speaks of that switch
            // and not of the quit.
            m_pBoxes->clear();
        }
        switchTo(m_pDocument);
        if (QTest::currentTestFailed())
            return;
        // Back where the author left it, marked, with the keyboard.
        QLineEdit *pBack = nullptr;
        MU_TRY_VERIFY((pBack = focusedLine()) && pBack->text() == strTaken);
        QVERIFY(pBack->isVisible());
        QVERIFY(MUFieldEditOwner::isMarkedRefused(pBack));
        // On the way back no box appears; the reason is given by the tool tip of the marked field
        // instead.
        QCOMPARE(pBack->toolTip(), strWhy);
        QCOMPARE(m_pBoxes->count(), 0);
        // The next act tells of it once and writes nothing.
        QVERIFY(trigger(Core::Constants::MU_SAVE));
        QCOMPARE(m_pBoxes->count(), 1);
        QCOMPARE(m_pBoxes->requests().first().m_strText, strWhy);
        nothingChanged();
        // A free name then goes in as typed, as one undo step.
        MU_TRY_VERIFY((pBack = focusedLine()) && pBack->text() == strTaken);
        m_pBoxes->clear();
        typeInto(pBack, freeName(eField));
        // Typing alone has to lift the mark, before Return asks whether the new name is free.
        QVERIFY(!MUFieldEditOwner::isMarkedRefused(pBack));
        QTest::keyClick(pBack, Qt::Key_Return);
        // Exactly one step: if the row began at index 4, a rename split into two commands would
        // end at 6 and fail here.
        MU_TRY_COMPARE(stack()->index(), nSteps + 1);
        QCOMPARE(m_pBoxes->count(), 0);
        MU_TRY_VERIFY(names().contains(freeName(eField)));
    }

    // A box on the screen takes the keyboard from the field and turns the
    // event loop until it is answered, so the field loses its focus and its
    // editor may go while the refusal is still being told.
    void aTakenNameSurvivesABoxThatTakesTheKeyboard_data()
    {
        QTest::addColumn<Field>("eField");
        QTest::addColumn<Leave>("eLeave");
        const QMetaEnum fields = QMetaEnum::fromType<Field>();
        // Only the two ways that tell at once are run here, so 13 fields make 26 rows.
        for (int f = 0; f < fields.keyCount(); ++f)
            for (Leave eLeave : {ReturnKey, LeaveField})
                QTest::addRow("%s, %s", fields.key(f), eLeave == ReturnKey ? "ReturnKey" : "LeaveField")
                    << Field(fields.value(f)) << eLeave;
    }
    void aTakenNameSurvivesABoxThatTakesTheKeyboard()
    {
        QFETCH(Field, eField);
        QFETCH(Leave, eLeave);
        QLineEdit *pField = openField(eField);
        QVERIFY(pField && pField->isVisible());
        typeInto(pField, takenName(eField));
        QStringList lsTold;
        // Turns null if the line edit is deleted, which is how the responder below notices an
        // editor that went away while its box was open.
        QPointer<QLineEdit> pWatched = pField;
        bool bLetGoUnderTheBox = false;
        QWidget box;
        box.setWindowTitle(QStringLiteral("Murel"));
        box.setFocusPolicy(Qt::StrongFocus);
        const MUPromptService::Responder previous = MUPromptService::responder();
        // Declared after the variables that the responder captures by reference, so it is
        // destroyed before them: the former responder is back before those variables go, on a
        // failed check too.
        const auto restore = qScopeGuard([&] { MUPromptService::setResponder(previous); });
        MUPromptService::setResponder([&](const MUMessageBoxRequest &request) {
            lsTold << request.m_strText;
            QWidget *pBefore = QApplication::activeWindow();
            // The box is shown and takes the keyboard inside its own loop,
            // which ends after what was let go meanwhile has gone.
            QEventLoop loop;
            // Queued, because a quit before exec() would have no effect. The first call runs
            // inside the loop, shows the box and moves the focus; the quit it queues then comes
            // after whatever the focus change has posted.
            QMetaObject::invokeMethod(
                &loop,
                [&] {
                    box.show();
                    QApplication::setActiveWindow(&box);
                    box.setFocus(Qt::ActiveWindowFocusReason);
                    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
            loop.exec();
            // The field is still being taken: letting it go now leaves the
            // caller with a dangling editor.
            bLetGoUnderTheBox = bLetGoUnderTheBox || !pWatched;
            box.hide();
            // Gives the editor's window back its active state, as a closed box would, so that the
            // field's code and cleanup() go on in the right window.
            QApplication::setActiveWindow(pBefore);
            return MUPrompt::Ok;
        });
        if (eLeave == ReturnKey)
            QTest::keyClick(pField, Qt::Key_Return);
        else
            view()->setFocus(Qt::MouseFocusReason);
        MU_TRY_COMPARE(lsTold.size(), 1);
        QCOMPARE(lsTold.first(), why(eField));
        QVERIFY(!bLetGoUnderTheBox);
        // Told once; nothing renamed, nothing on the undo stack.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Deferred deletions have just been carried out. An editor that reports its name again on
        // losing the keyboard or while being deleted would have added a second message by now.
        QCOMPARE(lsTold.size(), 1);
        QCOMPARE(stack()->index(), m_nSteps);
        QCOMPARE(names(), m_lsNames);
    }
};

MUREL_TEST(TestNameFields)
#include "tst_namefields.moc"
