#include "xhands.h"

#include "../canvas/pageinput.h"
#include "../plugin/pluginfixture.h"
#include "webpagejs.h"

#include "canvas/mucanvas.h"
#include "core/actionmanager.h"
#include "core/coreconstants.h"
#include "core/contextaction.h"
#include "editors/mutexteditor.h"
#include "editors/mutextwidgets.h"
#include "inspector/mupropertiestabswidget.h"
#include "model/elements/mutext.h"
#include "timeline/mutimelineview.h"
#include "ui/mudesignerconstants.h"

#include <QApplication>
#include <QDockWidget>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QtTest>

#include <functional>

using namespace Designer::Constants;

namespace {

// Every key and click as the application hands it out, with the widget it
// reaches first: where the author's key lands, whatever the window system
// did with the focus.
class InputLog : public QObject
{
public:
    struct Entry {
        QEvent::Type eType = QEvent::None;
        QPointer<QWidget> pWidget;
        QString strWidget;
        int nKey = 0;
        QString strText;
    };

    bool eventFilter(QObject *pWatched, QEvent *pEvent) override
    {
        const QEvent::Type eType = pEvent->type();
        if ((eType != QEvent::KeyPress && eType != QEvent::KeyRelease && eType != QEvent::MouseButtonPress
             && eType != QEvent::MouseButtonRelease)
            || !pWatched->isWidgetType() || !pEvent->spontaneous())
            return false;
        // The same event handed on to the parents of a widget that left it.
        auto *pWidget = static_cast<QWidget *>(pWatched);
        const ulong ulStamp = static_cast<QInputEvent *>(pEvent)->timestamp();
        if (pEvent == m_pLast && eType == m_eLast && ulStamp == m_ulLast && m_pLastWidget && pWidget != m_pLastWidget
            && pWidget->isAncestorOf(m_pLastWidget))
            return false;
        m_pLast = pEvent;
        m_eLast = eType;
        m_ulLast = ulStamp;
        m_pLastWidget = pWidget;
        Entry entry;
        entry.eType = eType;
        entry.pWidget = pWidget;
        entry.strWidget = QStringLiteral("%1 \"%2\"").arg(QLatin1String(pWidget->metaObject()->className()), pWidget->objectName());
        if (eType == QEvent::KeyPress || eType == QEvent::KeyRelease) {
            entry.nKey = static_cast<QKeyEvent *>(pEvent)->key();
            entry.strText = static_cast<QKeyEvent *>(pEvent)->text();
        }
        m_lsEntries << entry;
        return false;
    }

    int count(QEvent::Type eType) const
    {
        return int(std::count_if(m_lsEntries.cbegin(), m_lsEntries.cend(), [eType](const Entry &e) { return e.eType == eType; }));
    }

    QVector<Entry> m_lsEntries;

private:
    const QEvent *m_pLast = nullptr;
    QEvent::Type m_eLast = QEvent::None;
    ulong m_ulLast = 0;
    QPointer<QWidget> m_pLastWidget;
};

// The characters beyond the keyboard's letters that the author types: two
// beyond U+FFFF in planes 1 and 2, and a combining accent.
const QString kWideCharacters = QString::fromUcs4(U"\U0001F600\U0001D400\U0002000B");
const QString kCombining = QString::fromUcs4(U"e\u0301");

} // namespace

// The author's hands on the real editor window: pointer and keys go through
// the X server to the window manager and the editor, as a person's do, so
// that activation and the keyboard focus move as they do for a person. After
// each act (a button of a tool bar, a page icon of a dock, a field, a menu, a
// dialog, a tab) the next key is typed and followed to the widget it reaches:
// it lands where the author is working, in the project shown, and no act
// but choosing a project's tab changes the active project.
class TestAuthorHands : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<XHands> m_pHands;
    std::unique_ptr<PluginHost> m_pHost;
    InputLog m_log;
    QList<QPointer<MUDocument>> m_lsProjects;
    // The dock the author floated, a window of its own that may keep the
    // keyboard.
    QPointer<QDockWidget> m_pFloated;

    // ---- the window ----

    MainWindow *window() const { return m_pHost->window(); }
    QMdiArea *area() const { return window()->getMdiArea(); }
    static MUDesignerEditor *editorOf(MUDocument *pDocument) { return PluginFixture::editorOf(pDocument); }
    static MUCanvas *canvasOf(MUDocument *pDocument) { return editorOf(pDocument) ? editorOf(pDocument)->getCanvas() : nullptr; }
    static MUDocument *activeProject()
    {
        IEditor *pEditor = EditorManager::getInstance()->activeEditor();
        return pEditor ? qobject_cast<MUDocument *>(pEditor->getDocument()) : nullptr;
    }
    // The project whose tab is shown.
    MUDocument *shownProject() const
    {
        for (MUDocument *pDocument : m_lsProjects) {
            if (editorOf(pDocument) && area()->currentSubWindow() == editorOf(pDocument)->getSubWindow())
                return pDocument;
        }
        return nullptr;
    }
    QString nameOf(const MUDocument *pDocument) const
    {
        return pDocument ? QFileInfo(pDocument->getFileName()).completeBaseName() : QStringLiteral("no project");
    }

    MUTabPropertiesWidget *propertyTabs() const
    {
        auto *pPanel = window()->findChild<MUPropertiesTabsWidget *>();
        return pPanel ? pPanel->tabWidget() : nullptr;
    }
    // A field of the Properties dock, by the tab's icon and its name.
    QWidget *propertyField(const char *pszTab, const char *pszField) const
    {
        auto *pInspector = window()->findChild<QWidget *>(QStringLiteral("inspector_%1").arg(QLatin1String(pszTab)));
        return pInspector ? pInspector->findChild<QWidget *>(QLatin1String(pszField)) : nullptr;
    }
    static QAction *command(const char *pszId)
    {
        ContextAction *pCommand = ActionManager::getAction(QLatin1String(pszId));
        return pCommand ? pCommand->getAction() : nullptr;
    }

    // ---- the projects ----

    // The sample project copied to projects/NAME, opened in the window and
    // drawn: a picture, a rectangle and the text "Hello" (Text_1).
    MUDocument *open(const QString &strName)
    {
        const QString strSample = qEnvironmentVariable("MUREL_SOURCE_DIR") + QStringLiteral("/examples/FirstProject/FirstProject");
        const QString strProject = m_pHost->path(QStringLiteral("projects/%1/%1").arg(strName));
        const QString strFile = strProject + QStringLiteral(".murel");
        if (!QDir().mkpath(strProject + QStringLiteral("_res"))
            || !QFile::copy(strSample + QStringLiteral("_res/sun.png"), strProject + QStringLiteral("_res/sun.png"))
            || !QFile::copy(strSample + QStringLiteral(".murel"), strFile)
            || !QFile::setPermissions(strFile, QFile::ReadOwner | QFile::WriteOwner))
            return nullptr;
        if (!window()->openDocument(strFile))
            return nullptr;
        auto *pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        MUCanvas *pCanvas = canvasOf(pDocument);
        if (!pCanvas || !waitUntil([pCanvas] { return pCanvas->hasDrawnScene(); }) || !PageInput::waitPageFitsView(pCanvas)
            || !PageInput::syncChannel(pCanvas->page()))
            return nullptr;
        m_lsProjects << pDocument;
        return pDocument;
    }

    void closeAll()
    {
        for (const QPointer<MUDocument> &pDocument : qAsConst(m_lsProjects)) {
            if (pDocument)
                DocumentManager::getInstance()->closeDocument(pDocument);
        }
        waitUntil([this] {
            return area()->subWindowList().isEmpty()
                   && std::all_of(m_lsProjects.cbegin(), m_lsProjects.cend(), [](const QPointer<MUDocument> &p) { return !p; });
        });
        m_lsProjects.clear();
    }

    static MUElement *element(MUDocument *pDocument, const QString &strName)
    {
        MUScene *pScene = pDocument->getCurrentSymbol()->getSceneManager()->getCurrentScene();
        QList<MUElement *> lsAll;
        MUElement::getAllChildren(pScene, lsAll);
        for (MUElement *pElement : qAsConst(lsAll)) {
            if (pElement->getName() == strName)
                return pElement;
        }
        return nullptr;
    }
    static QStringList selectedNames(MUDocument *pDocument)
    {
        QStringList ls;
        MUScene *pScene = pDocument->getCurrentSymbol()->getSceneManager()->getCurrentScene();
        for (MUElement *pElement : pScene->getSelectedElements(false))
            ls << pElement->getName();
        return ls;
    }
    // What a project's elements are: name, place and size, text.
    static QString elementsOf(MUDocument *pDocument)
    {
        QStringList ls;
        MUScene *pScene = pDocument->getCurrentSymbol()->getSceneManager()->getCurrentScene();
        QList<MUElement *> lsAll;
        MUElement::getAllChildren(pScene, lsAll);
        for (MUElement *pElement : qAsConst(lsAll)) {
            const QRectF box = pElement->getBoundaryRect();
            auto *pText = dynamic_cast<MUText *>(pElement);
            ls << QStringLiteral("%1 %2,%3 %4x%5 %6 \"%7\"")
                      .arg(pElement->getName())
                      .arg(pElement->getPositionX())
                      .arg(pElement->getPositionY())
                      .arg(box.width())
                      .arg(box.height())
                      .arg(pElement->getTitle(), pText ? pText->getInnerHtml() : QString());
        }
        return ls.join(QLatin1Char('\n'));
    }

    // ---- the author's hands ----

    // Where an element is drawn, in the screen's pixels; empty when it is not.
    QRect screenBoxOf(MUDocument *pDocument, const QString &strName)
    {
        MUElement *pElement = element(pDocument, strName);
        MUCanvas *pCanvas = canvasOf(pDocument);
        if (!pElement || !pCanvas || !PageInput::syncChannel(pCanvas->page()))
            return QRect();
        const QVariantList ls = evalJs(pCanvas->page(), QStringLiteral("(() => { MurelCanvas.layout(); const e = document.querySelector("
                                                                       "'#stage [data-id=\"%1\"]:not([data-kind=\"8\"])'); if (!e) return null; "
                                                                       "const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
                                                            .arg(pElement->getId()))
                                    .toList();
        if (ls.size() != 4)
            return QRect();
        const QRect box = QRectF(ls.at(0).toDouble(), ls.at(1).toDouble(), ls.at(2).toDouble(), ls.at(3).toDouble()).toAlignedRect();
        return QRect(pCanvas->mapToGlobal(box.topLeft()), box.size());
    }

    // A click of the left button at a point of a widget (its middle when
    // none is given), once the widget is on the screen, and the widget the
    // application handed the release to.
    QWidget *click(QWidget *pWidget, QPoint ptLocal = QPoint(-1, -1), int nClicks = 1)
    {
        if (!pWidget || !waitUntil([pWidget] { return pWidget->isVisible() && pWidget->window()->windowHandle()
                                                       && pWidget->window()->windowHandle()->isExposed(); }))
            return nullptr;
        // Where the widget is once the layouts asked for have run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (ptLocal == QPoint(-1, -1))
            ptLocal = pWidget->rect().center();
        return clickAt(pWidget->mapToGlobal(ptLocal), nClicks);
    }
    QWidget *clickAt(QPoint ptGlobal, int nClicks = 1)
    {
        const int nReleases = m_log.count(QEvent::MouseButtonRelease) + nClicks;
        m_pHands->click(ptGlobal, nClicks);
        if (!waitUntil([&] { return m_log.count(QEvent::MouseButtonRelease) >= nReleases; }))
            return nullptr;
        for (int i = m_log.m_lsEntries.size() - 1; i >= 0; --i) {
            if (m_log.m_lsEntries.at(i).eType == QEvent::MouseButtonRelease)
                return m_log.m_lsEntries.at(i).pWidget;
        }
        return nullptr;
    }

    // Types strText (or taps nKey) and follows it: the widget the
    // application handed the key press to, once it has handed out its
    // release too.
    InputLog::Entry typed(const QString &strText)
    {
        const int nFrom = m_log.m_lsEntries.size();
        m_pHands->type(strText);
        return landing(nFrom, strText.toUcs4().size());
    }
    InputLog::Entry tapped(int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const int nFrom = m_log.m_lsEntries.size();
        m_pHands->tap(nKey, modifiers);
        return landing(nFrom, 1, nKey);
    }
    // The first of nKeys key presses logged from nFrom on (nKey alone, when
    // given), once as many of their releases have come.
    InputLog::Entry landing(int nFrom, int nKeys, int nKey = 0)
    {
        const auto counted = [&](QEvent::Type eType) {
            int n = 0;
            for (int i = nFrom; i < m_log.m_lsEntries.size(); ++i) {
                const InputLog::Entry &e = m_log.m_lsEntries.at(i);
                n += e.eType == eType && (nKey ? e.nKey == nKey : e.nKey != Qt::Key_Shift);
            }
            return n;
        };
        if (!waitUntil([&] { return counted(QEvent::KeyRelease) >= nKeys && counted(QEvent::KeyPress) >= nKeys; }))
            return {};
        for (int i = nFrom; i < m_log.m_lsEntries.size(); ++i) {
            const InputLog::Entry &e = m_log.m_lsEntries.at(i);
            if (e.eType == QEvent::KeyPress && (nKey ? e.nKey == nKey : e.nKey != Qt::Key_Shift))
                return e;
        }
        return {};
    }

    // Every text value under the key, anywhere in a saved project.
    static void valuesNamed(const QJsonValue &value, const QString &strKey, QStringList &lsOut)
    {
        if (value.isArray()) {
            for (const QJsonValue &item : value.toArray())
                valuesNamed(item, strKey, lsOut);
        } else if (value.isObject()) {
            const QJsonObject jo = value.toObject();
            for (auto it = jo.begin(); it != jo.end(); ++it) {
                if (it.key() == strKey && it.value().isString())
                    lsOut << it.value().toString();
                else
                    valuesNamed(it.value(), strKey, lsOut);
            }
        }
    }

    // A text's characters by code point, for a failure message.
    static QString codePoints(const QString &strText)
    {
        QStringList ls;
        for (const uint n : strText.toUcs4())
            ls << QStringLiteral("U+%1").arg(n, 4, 16, QLatin1Char('0')).toUpper();
        return ls.join(QLatin1Char(' '));
    }

    // What a widget the keyboard reached belongs to, for a failure message.
    QString describe(const InputLog::Entry &entry) const
    {
        if (!entry.pWidget)
            return entry.strWidget.isEmpty() ? QStringLiteral("nowhere") : entry.strWidget + QStringLiteral(" (gone)");
        for (MUDocument *pDocument : m_lsProjects) {
            if (editorOf(pDocument) && editorOf(pDocument)->getSubWindow()->isAncestorOf(entry.pWidget))
                return QStringLiteral("%1 in project %2").arg(entry.strWidget, nameOf(pDocument));
        }
        return QStringLiteral("%1 in window \"%2\"").arg(entry.strWidget, entry.pWidget->window()->objectName());
    }
    // Whether the key reached the canvas of the project.
    static bool landedOnCanvas(const InputLog::Entry &entry, MUDocument *pDocument)
    {
        MUCanvas *pCanvas = canvasOf(pDocument);
        return pCanvas && entry.pWidget && (entry.pWidget == pCanvas || pCanvas->isAncestorOf(entry.pWidget));
    }

    // The text being edited on the project's canvas, as the page holds it.
    static QString editedText(MUDocument *pDocument)
    {
        return evalJs(canvasOf(pDocument)->page(), "(() => { const b = document.querySelector('[contenteditable]');"
                                                   " return b ? b.textContent : null; })()")
            .toString();
    }

    // Text_1 of the project selected by a click on it, the canvas with the
    // keyboard.
    bool selectText(MUDocument *pDocument)
    {
        const QRect box = screenBoxOf(pDocument, QStringLiteral("Text_1"));
        PageInput::newGesture();
        return !box.isEmpty() && clickAt(box.center())
               && waitUntil([pDocument] { return selectedNames(pDocument) == QStringList{QStringLiteral("Text_1")}; })
               && PageInput::syncChannel(canvasOf(pDocument)->page());
    }
    // Text_1 edited in place by a double-click on it, its caret at the end.
    bool editText(MUDocument *pDocument)
    {
        const QRect box = screenBoxOf(pDocument, QStringLiteral("Text_1"));
        MUCanvas *pCanvas = canvasOf(pDocument);
        PageInput::newGesture();
        if (box.isEmpty() || !clickAt(box.center(), 2) || !waitUntil([pCanvas] { return pCanvas->isEditingText(); })
            || !waitJs(pCanvas->page(), "!!document.querySelector('[contenteditable]')"))
            return false;
        MUTextFloatingTool *pTool = MUTextEditor::of(pCanvas)->getToolbar();
        return tapped(Qt::Key_End).pWidget && waitUntil([pTool] { return pTool->isVisible(); })
               && QTest::qWaitForWindowExposed(pTool, kHangGuardMs);
    }
    // The editing of the text ended by Escape, what it holds taken.
    bool stopEditing(MUDocument *pDocument)
    {
        MUCanvas *pCanvas = canvasOf(pDocument);
        tapped(Qt::Key_Escape);
        return waitUntil([pCanvas] { return !pCanvas->isEditingText(); }) && PageInput::syncChannel(pCanvas->page());
    }

    // A project's tab clicked.
    bool chooseTab(MUDocument *pDocument)
    {
        auto *pTabs = area()->findChild<QTabBar *>();
        const int nIndex = area()->subWindowList(QMdiArea::CreationOrder).indexOf(editorOf(pDocument)->getSubWindow());
        if (!pTabs || nIndex < 0)
            return false;
        return click(pTabs, pTabs->tabRect(nIndex).center()) && waitUntil([pDocument] { return activeProject() == pDocument; })
               && waitUntil([this] { return QApplication::activeWindow() == window(); });
    }

    // The window shows the project, and has the keyboard.
    bool settledOn(MUDocument *pDocument)
    {
        return waitUntil([this, pDocument] {
            QWidget *pActive = QApplication::activeWindow();
            return activeProject() == pDocument && shownProject() == pDocument
                   && (pActive == window() || (m_pFloated && pActive == m_pFloated));
        });
    }

    // The Properties dock's page of a tab icon shown by a click on the icon
    // (or another project made the active one by it, which the caller
    // tells).
    bool choosePropertyTab(const QString &strTab)
    {
        MUDocument *pActive = activeProject();
        MUTabPropertiesWidget *pTabs = propertyTabs();
        int nIndex = -1;
        for (int i = 0; i < pTabs->count(); ++i) {
            if (pTabs->widget(i)->objectName() == QStringLiteral("inspector_") + strTab)
                nIndex = i;
        }
        return nIndex >= 0 && click(pTabs->tabBar(), pTabs->tabBar()->tabRect(nIndex).center())
               && waitUntil([pTabs, nIndex, pActive] { return pTabs->currentIndex() == nIndex || activeProject() != pActive; });
    }

    // A click into a field, which then has the keyboard.
    bool clickInto(QWidget *pField)
    {
        return click(pField) && waitUntil([pField] { return pField->isAncestorOf(QApplication::focusWidget()); });
    }

    // All a field holds selected by the keys: End, then Shift+Home.
    bool selectAllOf(QWidget *pField)
    {
        return tapped(Qt::Key_End).pWidget == QApplication::focusWidget() && pField->isAncestorOf(QApplication::focusWidget())
               && tapped(Qt::Key_Home, Qt::ShiftModifier).pWidget == QApplication::focusWidget();
    }

    // Runs fn once a modal dialog is up with the keyboard, from inside the
    // loop that the dialog's exec() runs.
    void whenDialogShows(const std::function<void(QWidget *)> &fn)
    {
        auto *pTimer = new QTimer(this);
        pTimer->start(10);
        connect(pTimer, &QTimer::timeout, this, [pTimer, fn] {
            QWidget *pModal = QApplication::activeModalWidget();
            if (!pModal || QApplication::activeWindow() != pModal || !pModal->windowHandle() || !pModal->windowHandle()->isExposed())
                return;
            pTimer->stop();
            pTimer->deleteLater();
            fn(pModal);
        });
    }

    // A menu of the menu bar opened by a click on its title.
    QMenu *openMenu(const QString &strTitle)
    {
        QMenuBar *pBar = window()->menuBar();
        for (QAction *pAction : pBar->actions()) {
            if (pAction->text().remove(QLatin1Char('&')) != strTitle || !pAction->menu())
                continue;
            QMenu *pMenu = pAction->menu();
            if (!click(pBar, pBar->actionGeometry(pAction).center()))
                return nullptr;
            if (!waitUntil([pMenu] { return pMenu->isVisible() && pMenu->windowHandle() && pMenu->windowHandle()->isExposed(); }))
                return nullptr;
            return pMenu;
        }
        return nullptr;
    }

    // The same projects unchanged: each one's elements as they were.
    QStringList snapshot() const
    {
        QStringList ls;
        for (MUDocument *pDocument : m_lsProjects)
            ls << elementsOf(pDocument);
        return ls;
    }


    // The project whose window a key reached, if any.
    MUDocument *projectReached(const InputLog::Entry &entry) const
    {
        for (MUDocument *pDocument : m_lsProjects) {
            if (entry.pWidget && editorOf(pDocument) && editorOf(pDocument)->getSubWindow()->isAncestorOf(entry.pWidget))
                return pDocument;
        }
        return nullptr;
    }

    // After an act of the author's that chooses no project: pProject is

    // Opens nProjects projects, A first, with A's General page shown with
    // Text_1 before the others open (their widgets then follow it along the
    // window's chain), and leaves A shown with Text_1 selected.
    MUDocument *openProjects(int nProjects)
    {
        MUDocument *pA = open(QStringLiteral("A"));
        if (!pA || !selectText(pA) || !waitUntil([this] { return propertyField("general", "m_pTitleLineEdit")
                                                                 && propertyField("general", "m_pTitleLineEdit")->isVisible(); }))
            return nullptr;
        for (int i = 1; i < nProjects; ++i) {
            if (!open(QString(QLatin1Char('A' + i))))
                return nullptr;
        }
        if (!chooseTab(pA) || !settledOn(pA))
            return nullptr;
        return selectedNames(pA) == QStringList{QStringLiteral("Text_1")} || selectText(pA) ? pA : nullptr;
    }

    // ---- the table of transitions ----

    // Where the keyboard is when the author acts.
    enum class Before {
        TextSelected, // Text_1 selected on the canvas
        Caret,        // Text_1 edited, the caret after its last letter
        LastLetter,   // Text_1 edited, its last letter selected
        TitleField,   // in the Title field of the General page, Text_1 selected
    };
    // One act of the author's hands.
    enum class Step {
        None,
        TextBar,  // a button of the floating text tool bar, by its text
        ToolBar,  // a main tool bar's button, by its command
        PageIcon, // a page icon of the Properties dock, by its page
        Field,    // a click into a field of the Properties dock, by its name
        Menu,     // a menu of the menu bar opened and closed by its title
        About,    // the About dialog opened from the Help menu and closed
        Tab,      // a project's tab: "first" or "last" opened
        Float,    // the Properties dock floated by a double-click on its title
        Timeline, // a click on the timeline's rows, beside its keys
    };
    // Where the next key must land.
    enum class Lands {
        Text,    // in Text_1, replacing the selection or after the caret
        Field,   // in the field clicked, a value that moves Text_1 alone
        Window,  // in the window of the project shown
        Dock,    // in that window or a dock's, which shows that project
    };
    struct Act {
        Step eStep = Step::None;
        const char *pszWhat = nullptr;
    };
    struct Transition {
        const char *pszName;
        Before eBefore;
        Act acts[3];
        Lands eLands;
    };
    static const QVector<Transition> &transitions()
    {
        static const QVector<Transition> kTransitions = {
            {"Bold on a selection", Before::LastLetter, {{Step::TextBar, "Bold"}}, Lands::Text},
            {"Italic on a selection", Before::LastLetter, {{Step::TextBar, "Italic"}}, Lands::Text},
            {"Underline on a selection", Before::LastLetter, {{Step::TextBar, "Underline"}}, Lands::Text},
            {"Superscript on a selection", Before::LastLetter, {{Step::TextBar, "Superscript"}}, Lands::Text},
            {"Subscript on a selection", Before::LastLetter, {{Step::TextBar, "Subscript"}}, Lands::Text},
            {"Bold, nothing selected", Before::Caret, {{Step::TextBar, "Bold"}}, Lands::Text},
            {"Italic, nothing selected", Before::Caret, {{Step::TextBar, "Italic"}}, Lands::Text},
            {"Underline, nothing selected", Before::Caret, {{Step::TextBar, "Underline"}}, Lands::Text},
            {"Superscript, nothing selected", Before::Caret, {{Step::TextBar, "Superscript"}}, Lands::Text},
            {"Subscript, nothing selected", Before::Caret, {{Step::TextBar, "Subscript"}}, Lands::Text},
            {"Copy on the main tool bar, a letter selected", Before::LastLetter, {{Step::ToolBar, MU_COPY}}, Lands::Text},
            {"Align Left on the main tool bar", Before::TextSelected, {{Step::ToolBar, MU_ALIGN_LEFT}}, Lands::Window},
            {"a field of General, then the Position & Size icon", Before::TitleField,
             {{Step::PageIcon, "position_size"}}, Lands::Dock},
            {"a field of General, then Left typed", Before::TitleField,
             {{Step::PageIcon, "position_size"}, {Step::Field, "m_pXDoubleSpinBox"}}, Lands::Field},
            {"the Edit menu opened and closed", Before::LastLetter, {{Step::Menu, "Edit"}}, Lands::Text},
            {"the About dialog closed", Before::LastLetter, {{Step::About}}, Lands::Text},
            {"the last project's tab", Before::TextSelected, {{Step::Tab, "last"}}, Lands::Window},
            {"the last project's tab, then the first's", Before::TitleField, {{Step::Tab, "last"}, {Step::Tab, "first"}},
             Lands::Dock},
            {"a click on the timeline, then Center on the text tool bar", Before::Caret,
             {{Step::Timeline}, {Step::TextBar, "Center"}}, Lands::Text},
            {"the Properties dock floated, then its Position & Size icon", Before::TitleField,
             {{Step::Float}, {Step::PageIcon, "position_size"}}, Lands::Dock},
            {"the Properties dock floated, then Left typed", Before::TitleField,
             {{Step::Float}, {Step::PageIcon, "position_size"}, {Step::Field, "m_pXDoubleSpinBox"}}, Lands::Field},
        };
        return kTransitions;
    }

    static bool movesBetweenWindows(const Transition &transition)
    {
        return std::any_of(std::begin(transition.acts), std::end(transition.acts), [](const Act &act) {
            return act.eStep == Step::PageIcon || act.eStep == Step::Tab || act.eStep == Step::Float;
        });
    }

    // The keyboard put where the transition starts, in project pA.
    bool prepare(MUDocument *pA, Before eBefore)
    {
        QWebEnginePage *pPage = canvasOf(pA)->page();
        switch (eBefore) {
        case Before::TextSelected:
            return selectText(pA);
        case Before::Caret:
            return editText(pA) && waitJs(pPage, "getSelection().isCollapsed");
        case Before::LastLetter:
            return editText(pA) && tapped(Qt::Key_Left, Qt::ShiftModifier).pWidget
                   && waitJs(pPage, "getSelection().toString().length === 1");
        case Before::TitleField:
            return choosePropertyTab(QStringLiteral("general")) && clickInto(propertyField("general", "m_pTitleLineEdit"));
        }
        return false;
    }

    // One act of the author's on project pA, of the projects open.
    bool perform(MUDocument *pA, const Act &act)
    {
        const QString strWhat = QLatin1String(act.pszWhat);
        switch (act.eStep) {
        case Step::None:
            return true;
        case Step::TextBar: {
            MUTextFloatingTool *pTool = MUTextEditor::of(canvasOf(pA))->getToolbar();
            for (QToolBar *pBar : {pTool->getUpperToolbar(), pTool->getLowerToolbar()}) {
                for (QAction *pAction : pBar->actions()) {
                    if (pAction->text() == strWhat)
                        return click(pBar->widgetForAction(pAction));
                }
            }
            return false;
        }
        case Step::ToolBar:
            for (QToolBar *pBar : window()->findChildren<QToolBar *>()) {
                if (QWidget *pButton = pBar->widgetForAction(command(act.pszWhat)))
                    return click(pButton);
            }
            return false;
        case Step::PageIcon:
            return choosePropertyTab(strWhat);
        case Step::Field:
            return clickInto(propertyField("position_size", act.pszWhat)) && selectAllOf(QApplication::focusWidget());
        case Step::Menu: {
            QMenu *pMenu = openMenu(strWhat);
            if (!pMenu)
                return false;
            // Closed by a second click on its title.
            m_pHands->click(window()->menuBar()->mapToGlobal(window()->menuBar()->actionGeometry(pMenu->menuAction()).center()));
            return waitUntil([pMenu] { return !pMenu->isVisible(); })
                   && waitUntil([this] { return QApplication::activeWindow() == window(); });
        }
        case Step::About: {
            QMenu *pMenu = openMenu(QStringLiteral("Help"));
            if (!pMenu)
                return false;
            bool bShown = false;
            whenDialogShows([&](QWidget *) {
                bShown = true;
                m_pHands->tap(Qt::Key_Escape);
            });
            // The window manager gives the keyboard back to the window, as
            // the author sees it, before they type on.
            return click(pMenu, pMenu->actionGeometry(command(Core::Constants::MU_ABOUT)).center())
                   && waitUntil([&] { return bShown && !QApplication::activeModalWidget(); })
                   && waitUntil([this] { return m_pHands->focusWindow() == window()->winId(); });
        }
        case Step::Tab:
            return chooseTab(strWhat == QLatin1String("first") ? m_lsProjects.first() : m_lsProjects.last());
        case Step::Timeline: {
            MUTimelineView *pView = nullptr;
            for (MUTimelineView *pEach : window()->findChildren<MUTimelineView *>()) {
                if (pEach->isVisible())
                    pView = pEach;
            }
            // Low on the rows, where no element's keys are.
            return pView && click(pView, QPoint(pView->width() / 2, pView->height() - 10))
                   && waitUntil([pView] { return pView->isAncestorOf(QApplication::focusWidget()) || pView->hasFocus(); });
        }
        case Step::Float: {
            QDockWidget *pDock = window()->findChild<QDockWidget *>(QStringLiteral("spInspectorDockWidget"));
            if (!pDock || pDock->isFloating())
                return false;
            // The title's middle: a line of the dock's font below its top.
            // The second release goes to the dock's new window, which the
            // log may not see: the dock floating is the answer.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            m_pHands->click(pDock->mapToGlobal(QPoint(pDock->width() / 2, pDock->fontMetrics().height() / 2 + 2)), 2);
            if (!waitUntil([pDock] { return pDock->isFloating() && pDock->windowHandle() && pDock->windowHandle()->isExposed(); }))
                return false;
            m_pFloated = pDock;
            return true;
        }
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        m_pHands.reset(new XHands);
        QVERIFY2(m_pHands->isOpen(), "no X server with XTest (run through tests/hands/xsession.sh)");
        QVERIFY2(waitUntil([this] { return m_pHands->windowManagerRuns(); }), "no window manager came up");
        QVERIFY(m_pHands->prepareKeys(kWideCharacters + kCombining));
        qputenv("MUREL_RESOURCE_PATH", qgetenv("MUREL_BIN_DIR"));
        // Each project is closed unsaved.
        MUHostPrompt::setResponder([](const QString &, MUHostPrompt::Buttons eButtons) {
            return eButtons == MUHostPrompt::Ok ? MUHostPrompt::Yes : MUHostPrompt::No;
        });
        qApp->installEventFilter(&m_log);
    }
    void cleanupTestCase()
    {
        qApp->removeEventFilter(&m_log);
        MUHostPrompt::setResponder({});
        m_pHands.reset();
    }
    // A window of its own for each case: the docks' pages are made as the
    // author first shows them, between the projects opened.
    void init()
    {
        m_pHost.reset(new PluginHost);
        // The General and Position & Size pages open, as the author left them.
        QVERIFY(m_pHost->start([](QSettings &settings) {
            for (int nPage : {3, 4})
                settings.setValue(QStringLiteral("Inspector/Expand%1").arg(nPage), true);
        }));
        window()->setGeometry(QRect(0, 0, 1880, 1150));
        window()->show();
        QVERIFY(QTest::qWaitForWindowActive(window(), kHangGuardMs));
    }
    void cleanup()
    {
        m_pFloated.clear();
        closeAll();
        m_pHost.reset();
    }

    // After each act of the table, with one and two projects open: the
    // project shown is the one active (the one whose tab was chosen last,
    // A otherwise), the next key lands where the author works in it (in the
    // text, replacing its selection; in the field clicked; in its window),
    // and no other project changes.
    void nextKeyLandsWhereTheAuthorWorks_data()
    {
        QTest::addColumn<int>("nProjects");
        QTest::addColumn<int>("nTransition");
        for (int nProjects : {1, 2, 3}) {
            for (int i = 0; i < transitions().size(); ++i) {
                // A third project only where the act may choose among them.
                if (nProjects == 3 && !movesBetweenWindows(transitions().at(i)))
                    continue;
                QTest::addRow("%s, %d project%s", transitions().at(i).pszName, nProjects, nProjects > 1 ? "s" : "")
                    << nProjects << i;
            }
        }
    }
    void nextKeyLandsWhereTheAuthorWorks()
    {
        QFETCH(int, nProjects);
        QFETCH(int, nTransition);
        const Transition &transition = transitions().at(nTransition);
        MUDocument *pA = openProjects(nProjects);
        QVERIFY(pA);
        QVERIFY(prepare(pA, transition.eBefore));
        const QString strBefore = canvasOf(pA)->isEditingText() ? editedText(pA) : QString();
        const QStringList lsBefore = snapshot();
        MUDocument *pChosen = pA;
        for (const Act &act : transition.acts) {
            QVERIFY2(perform(pA, act), act.pszWhat);
            if (act.eStep == Step::Tab)
                pChosen = activeProject();
            // The button acted on the text, wherever the keyboard was.
            if (act.eStep == Step::TextBar && qstrcmp(act.pszWhat, "Center") == 0)
                QVERIFY(waitJs(canvasOf(pA)->page(), "(() => { let n = getSelection().anchorNode;"
                                                     " if (n && n.nodeType === 3) n = n.parentElement;"
                                                     " return !!n && getComputedStyle(n).textAlign === 'center'; })()"));
        }
        QVERIFY2(settledOn(pChosen),
                 qPrintable(QStringLiteral("the active project is %1, the one shown %2, not %3; the active window %4")
                                .arg(nameOf(activeProject()), nameOf(shownProject()), nameOf(pChosen),
                                     QApplication::activeWindow() ? QLatin1String(QApplication::activeWindow()->metaObject()->className())
                                                                  : QStringLiteral("none"))));

        QWidget *pField = QApplication::focusWidget();
        const QString strText = transition.eLands == Lands::Text ? QStringLiteral("Y") : QStringLiteral("123");
        const bool bTyping = transition.eLands == Lands::Text || transition.eLands == Lands::Field;
        const InputLog::Entry entry = bTyping ? typed(strText) : tapped(Qt::Key_Shift);
        const QString strWhere = QStringLiteral("the next key went to %1").arg(describe(entry));
        switch (transition.eLands) {
        case Lands::Text: {
            QVERIFY2(landedOnCanvas(entry, pChosen), qPrintable(strWhere));
            const QString strExpected = (transition.eBefore == Before::LastLetter ? strBefore.chopped(1) : strBefore) + strText;
            QVERIFY2(waitUntil([&] { return editedText(pChosen) == strExpected; }),
                     qPrintable(QStringLiteral("the text is \"%1\", not \"%2\"").arg(editedText(pChosen), strExpected)));
            break;
        }
        case Lands::Field: {
            QVERIFY2(entry.pWidget && entry.pWidget == pField, qPrintable(strWhere));
            QVERIFY(tapped(Qt::Key_Return).pWidget == pField);
            MU_TRY_COMPARE(element(pChosen, QStringLiteral("Text_1"))->getPositionX(), 123.0);
            // The field's value went to Text_1 alone.
            const QStringList lsOthers = elementsOf(pChosen).split(QLatin1Char('\n')).filter(QRegularExpression("^(sun|Div_1) "));
            QCOMPARE(lsOthers, lsBefore.at(m_lsProjects.indexOf(pChosen)).split(QLatin1Char('\n')).filter(QRegularExpression("^(sun|Div_1) ")));
            break;
        }
        case Lands::Window:
            QVERIFY2(projectReached(entry) == pChosen, qPrintable(strWhere));
            break;
        case Lands::Dock:
            QVERIFY2(entry.pWidget && (!projectReached(entry) || projectReached(entry) == pChosen), qPrintable(strWhere));
            break;
        }
        QCOMPARE(activeProject(), pChosen);
        const QStringList lsAfter = snapshot();
        for (int i = 0; i < m_lsProjects.size(); ++i) {
            if (m_lsProjects.at(i) != pChosen)
                QVERIFY2(lsAfter.at(i) == lsBefore.at(i), qPrintable(QStringLiteral("project %1 changed").arg(nameOf(m_lsProjects.at(i)))));
        }
    }


    // Characters beyond U+FFFF and a combining sequence, typed into a text
    // on the canvas and into a field, are kept and saved as typed.
    void charactersArriveAsTyped_data()
    {
        QTest::addColumn<bool>("bCanvas");
        QTest::newRow("a text on the canvas") << true;
        QTest::newRow("the Title field") << false;
    }
    void charactersArriveAsTyped()
    {
        QFETCH(bool, bCanvas);
        MUDocument *pA = openProjects(1);
        QVERIFY(pA);
        const QString strTyped = kWideCharacters + kCombining;
        MUElement *pText = element(pA, QStringLiteral("Text_1"));
        QString strExpected;
        if (bCanvas) {
            QVERIFY(editText(pA));
            const InputLog::Entry entry = typed(strTyped);
            QVERIFY2(landedOnCanvas(entry, pA), qPrintable(describe(entry)));
            strExpected = QStringLiteral("Hello") + strTyped;
            QVERIFY2(waitUntil([&] { return editedText(pA) == strExpected; }),
                     qPrintable(QStringLiteral("the text holds %1").arg(codePoints(editedText(pA)))));
            QVERIFY(stopEditing(pA));
            const auto shown = [pText] { return QTextDocumentFragment::fromHtml(static_cast<MUText *>(pText)->getInnerHtml()).toPlainText(); };
            QVERIFY2(waitUntil([&] { return shown() == strExpected; }), qPrintable(codePoints(shown())));
        } else {
            QWidget *pField = propertyField("general", "m_pTitleLineEdit");
            QVERIFY(clickInto(pField));
            const InputLog::Entry entry = typed(strTyped);
            QVERIFY2(entry.pWidget == pField, qPrintable(describe(entry)));
            QVERIFY(tapped(Qt::Key_Return).pWidget);
            strExpected = strTyped;
            QVERIFY2(waitUntil([&] { return pText->getTitle() == strExpected; }), qPrintable(codePoints(pText->getTitle())));
        }
        // Saved as typed (Ctrl+S, a shortcut: no widget hears the key).
        m_pHands->tap(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(waitUntil([pA] { return !pA->isModified(); }));
        QFile file(pA->getFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList lsSaved;
        valuesNamed(QJsonDocument::fromJson(file.readAll()).object(), bCanvas ? QStringLiteral("html") : QStringLiteral("title"), lsSaved);
        bool bSaved = false;
        for (const QString &strSaved : qAsConst(lsSaved))
            bSaved = bSaved || QTextDocumentFragment::fromHtml(strSaved).toPlainText() == strExpected;
        QVERIFY2(bSaved, qPrintable(QStringLiteral("saved: ") + lsSaved.join(QStringLiteral(", "))));
    }
};

MUREL_TEST(TestAuthorHands)
#include "tst_authorhands.moc"
