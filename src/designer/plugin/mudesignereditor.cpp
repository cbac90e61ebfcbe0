#include "plugin/mudesignereditor.h"

#include "canvas/mucanvas.h"
#include "canvas/muhtmlexposingcanvas.h"
#include "commands/mutextcommandvalidator.h"
#include "extensionsystem/pluginmanager.h"

#include "core/actionmanager.h"
#include "core/contextmanager.h"
#include "core/coreconstants.h"
#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "core/hostseams.h"
#include "core/icore.h"
#include "core/idocument.h"
#include "core/mainwindow.h"
#include "core/webchannelserver.h"
#include "export/muhttpserver.h"
#include "model/document/mudocument.h"
#include "model/document/mupreloader.h"
#include "model/resources/munetworkaccessmanager.h"
#include "model/services/mupromptservice.h"
#include "ui/mudesignerconstants.h"
#include "plugin/mueditingsymbolstackbar.h"
#include "plugin/mumdisubwindow.h"
#include "plugin/muresponsivetoolbar.h"
#include "ui/mueditorpage.h"
#include "ui/mupagerequest.h"
#include "ui/mupagetheme.h"
#include "widgets/mufieldedits.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QUndoGroup>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QSettings>

#include <algorithm>
#include <memory>

using namespace Designer::Constants;

namespace {

// Sees where the author puts the keyboard (a click, Tab, a shortcut) and
// tells the active editor; the focus the window, the docks and the
// document area move on their own is not the author's.
class AuthorFocusWatch : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::FocusOut && pWatched->isWidgetType()) {
            auto *pEditor = qobject_cast<MUDesignerEditor *>(EditorManager::getInstance()->activeEditor());
            return pEditor && pEditor->leaveFieldUnasked(static_cast<QWidget *>(pWatched), pEvent);
        }
        if (pEvent->type() != QEvent::FocusIn || !pWatched->isWidgetType())
            return false;
        const Qt::FocusReason eReason = static_cast<QFocusEvent *>(pEvent)->reason();
        if (eReason != Qt::MouseFocusReason && eReason != Qt::TabFocusReason && eReason != Qt::BacktabFocusReason
            && eReason != Qt::ShortcutFocusReason)
            return false;
        if (auto *pEditor = qobject_cast<MUDesignerEditor *>(EditorManager::getInstance()->activeEditor()))
            pEditor->noteAuthorFocus(static_cast<QWidget *>(pWatched));
        return false;
    }
};

// Has the owner of pField take what the author typed in it; false, once
// the author has been told when bAsk, when the field holds a value it does
// not take. The field keeps it, marked, and pRefused (when given) keeps it
// for the author to find again. Nothing waits and no posted call runs.
bool commitField(QPointer<QWidget> pField, MUFieldEditOwner *pOwner, bool bAsk,
                 MUFieldEditOwner::RefusedEdit *pRefused = nullptr)
{
    const QString strText = MUFieldEditOwner::shownText(pField);
    const QString strRefused = pOwner->commitPendingEdit(pField);
    if (strRefused.isEmpty())
        return true;
    if (pField)
        MUFieldEditOwner::markRefused(pField, strRefused);
    if (pRefused)
        *pRefused = MUFieldEditOwner::refusedEdit(pField, pOwner, strText, strRefused);
    // The switch or the question, not the author, takes the keyboard from
    // the field: its leaving confirms nothing, or its panel would ask too.
    QWidget *pFocus = QApplication::focusWidget();
    if (pField && pFocus && MUFieldEditOwner::fieldOf(pFocus) == pField) {
        const QSignalBlocker focusBlocker(pFocus);
        const QSignalBlocker fieldBlocker(pField.data());
        pFocus->clearFocus();
    }
    if (!bAsk)
        return false;
    MUPromptService::warning(MUDesignerEditor::tr("Unfinished Edit"), strRefused);
    // The question let every event run: the field may have gone.
    if (pField)
        pField->setFocus();
    return false;
}

// The same for the field the author is typing in, if any.
bool commitFieldInProgress(bool bAsk, MUFieldEditOwner::RefusedEdit *pRefused = nullptr)
{
    MUFieldEditOwner *pOwner = nullptr;
    QWidget *pField = MUFieldEditOwner::fieldInProgress(pOwner);
    return !pField || commitField(pField, pOwner, bAsk, pRefused);
}

} // namespace

MUDesignerEditor::MUDesignerEditor()
{
    MainWindow *pWindow = ICore::getMainWindow();
    QMdiArea *pArea = pWindow ? pWindow->getMdiArea() : nullptr;
    if (!pArea) {
        qWarning() << "No document area: the editor has no window";
        return;
    }
    m_pSubWindow = new MUMdiSubWindow(this, pArea);
    m_pSubWindow->setAttribute(Qt::WA_DeleteOnClose);
    // The area shows documents as tabs, where a window's own frame and title
    // bar are never drawn; without them the window does not lay out a title
    // bar again each time its title changes (the modified mark).
    pArea->addSubWindow(m_pSubWindow, Qt::FramelessWindowHint);

    m_pContainer = new QWidget(m_pSubWindow);
    m_pContainer->setFocusPolicy(Qt::ClickFocus);
    auto *pLayout = new QVBoxLayout(m_pContainer);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);

    addEditorBars(pLayout);
    m_lsConnections << connect(this, &IEditor::documentLoaded, this, &MUDesignerEditor::initSystemMenu);

    m_pCanvas = new MUCanvas(this, m_pSubWindow, m_pContainer);
    m_pCanvas->openPage(canvasPageUrl());
    m_pCanvas->onPageLoaded();
    pLayout->addWidget(m_pCanvas);

    // Until the editor is first active the window may lay itself out once
    // per dock that comes; the canvas's view makes a new buffer at every
    // size, so the canvas takes only the size it ends with.
    pLayout->setEnabled(false);
    QTimer::singleShot(0, this, &MUDesignerEditor::releaseCanvasLayout);
    m_pSubWindow->setWidget(m_pContainer);
    ContextManager::registerContext(m_pSubWindow, QLatin1String(MU_CTX_CANVAS), QLatin1String(MU_CTX_CANVAS_NAME));
    m_pSubWindow->show();
    m_pSubWindow->setFocus(Qt::OtherFocusReason);

    m_lsConnections << connect(m_pSubWindow, &QMdiSubWindow::aboutToActivate, this, &MUDesignerEditor::selfActivate)
                    << connect(this, &IEditor::documentLoaded, this, &MUDesignerEditor::onDocumentLoaded)
                    << connect(this, &IEditor::documentDataChanged, this, &MUDesignerEditor::onDocumentDataChanged)
                    << connect(this, &IEditor::documentUnloading, this, &MUDesignerEditor::onDocumentUnloaded)
                    << connect(this, &IEditor::documentTitleChanged, this, &MUDesignerEditor::updateDocumentTabName);
    connectActivateTab();
    m_lsConnections << connect(this, &IEditor::documentModifyChanged, this, &MUDesignerEditor::onDocumentModifyChanged)
                    << connect(EditorManager::getInstance(), &EditorManager::editorActivated, this,
                               [this](IEditor *pEditor) {
                                   if (pEditor != this)
                                       return;
                                   applyToMainWindow();
                                   releaseCanvasLayout();
                                   // Once the window and the docks have
                                   // changed over; the focus they move
                                   // meanwhile is not the author's.
                                   m_bFocusPending = true;
                                   QTimer::singleShot(0, this, &MUDesignerEditor::restoreFocus);
                                   if (m_pCanvas) {
                                       // The docks have come: the canvas has its size.
                                       m_pCanvas->takeOpenedPage();
                                       m_pCanvas->updateActions();
                                   }
                               });
    connectUndoHistory();
    connectCanvasZoom();
    // A new web-font service takes effect at once: the page loads again
    // with its style-sheet address.
    m_lsConnections << connect(MUNetworkAccessManager::getInstance(), &MUNetworkAccessManager::serviceConfigChanged,
                               this, [this] {
                                   if (m_pCanvas)
                                       m_pCanvas->reopenPageAt(canvasPageUrl());
                               });
    // Where the author puts the keyboard is seen by one watcher for all
    // editors: the active one keeps it.
    static QPointer<QObject> s_pFocusWatch;
    if (!s_pFocusWatch) {
        s_pFocusWatch = new AuthorFocusWatch(qApp);
        qApp->installEventFilter(s_pFocusWatch);
    }
}

MUCanvas *MUDesignerEditor::getCanvas() const
{
    return m_pCanvas.data();
}

void MUDesignerEditor::onDocumentDataChanged(QObject *pInfo)
{
    if (m_pCanvas)
        m_pCanvas->handleDocumentChanged(pInfo);
    scheduleActionRules();
}

MUDesignerEditor::~MUDesignerEditor()
{
    disconnect(m_connActivateTab);
    for (const QMetaObject::Connection &c : qAsConst(m_lsConnections))
        disconnect(c);
    if (m_pSubWindow) {
        ContextManager::unregisterContext(m_pSubWindow, QLatin1String(MU_CTX_CANVAS));
        delete m_pSubWindow.data();
    }
}

void MUDesignerEditor::noteAuthorFocus(QWidget *pWidget)
{
    // A field is no place to come back to: the panels refill it for each
    // document.
    if (MUFieldEditOwner::fieldOf(pWidget))
        return;
    MainWindow *pWindow = ICore::getMainWindow();
    for (QWidget *p = pWidget; p; p = p->parentWidget()) {
        if (qobject_cast<QDialog *>(p) || (qobject_cast<QMdiSubWindow *>(p) && p != m_pSubWindow))
            return;
        if (p == pWindow) {
            m_pLastFocus = pWidget;
            return;
        }
    }
}

void MUDesignerEditor::restoreFocus()
{
    if (!m_bFocusPending)
        return;
    m_bFocusPending = false;
    if (EditorManager::getInstance()->activeEditor() != this || !m_pCanvas)
        return;
    QWidget *pLast = m_pLastFocus && m_pLastFocus->isVisible() && m_pLastFocus->isEnabled() ? m_pLastFocus.data()
                                                                                            : m_pCanvas.data();
    pLast->setFocus(Qt::OtherFocusReason);
    // The panels show this document again: a value a switch could not take
    // is back in its field, marked, where the author left it; a field that
    // went with the panels' showing of another document is opened again.
    if (m_refusedEdit.isPending())
        MUFieldEditOwner::showAgain(m_refusedEdit);
    m_refusedEdit = {};
}

void MUDesignerEditor::releaseCanvasLayout()
{
    QLayout *pLayout = m_pContainer ? m_pContainer->layout() : nullptr;
    if (!pLayout || pLayout->isEnabled())
        return;
    pLayout->setEnabled(true);
    pLayout->invalidate();
    pLayout->activate();
}

void MUDesignerEditor::connectActivateTab()
{
    m_connActivateTab = connect(this, &IEditor::aboutToActivate, this, &MUDesignerEditor::activateDocumentTab);
}

QUrl MUDesignerEditor::canvasPageUrl()
{
    QUrl url = MUEditorPage::addressOf(QLatin1String(MUCanvas::kPagePath));
    MainWindow *pWindow = ICore::getMainWindow();
    const QString strServer = pWindow && pWindow->getServer() ? pWindow->getServer()->serverUrl().toString() : QString();
    QSettings *pSettings = ExtensionSystem::PluginManager::settings();
    const QString strFonts = pSettings ? pSettings->value(QStringLiteral("WebFonts/styleSheetUrl")).toString() : QString();
    QUrlQuery theme;
    MUPageTheme::addTo(theme);
    url.setQuery(QStringLiteral("webChannelBaseUrl=") + QString::fromLatin1(QUrl::toPercentEncoding(strServer))
                     + QStringLiteral("&webFontBaseUrl=") + QString::fromLatin1(QUrl::toPercentEncoding(strFonts))
                     + QLatin1Char('&') + theme.toString(QUrl::FullyEncoded),
                 QUrl::TolerantMode);
    // The query holds the channel token: never logged.
    qDebug().noquote() << "Canvas WebView URL:" << url.toString(QUrl::RemoveQuery);
    return url;
}

void MUDesignerEditor::initSystemMenu()
{
    if (!m_pSubWindow)
        return;
    auto *pMenu = new QMenu(m_pSubWindow);
    // Save and Close reach the host's shared commands, which act on the
    // active editor: a tab's menu first makes its own editor the active one.
    auto addHostCommand = [this, pMenu](const QString &strText, const char *pszId) {
        QAction *pAction = pMenu->addAction(strText);
        connect(pAction, &QAction::triggered, this, [this, pszId] {
            ContextAction *pShared = ActionManager::getAction(QLatin1String(pszId));
            if (!pShared) {
                qWarning() << "Host action missing:" << pszId;
                return;
            }
            EditorManager::getInstance()->activateEditor(this);
            pShared->getAction()->trigger();
        });
    };
    addHostCommand(tr("Save"), Core::Constants::MU_SAVE);
    connect(pMenu->addAction(tr("&Open Location")), &QAction::triggered, this, &MUDesignerEditor::openProjectFolder);
    pMenu->addSeparator();
    connect(pMenu->addAction(tr("Close All")), &QAction::triggered, this, &MUDesignerEditor::closeAll);
    if (!qobject_cast<MUPreloader *>(getDocument()))
        connect(pMenu->addAction(tr("Close All But This")), &QAction::triggered, this, &MUDesignerEditor::closeAllButThis);
    addHostCommand(tr("Close"), Core::Constants::MU_CLOSE);
    m_pSubWindow->setSystemMenu(pMenu);
}

void MUDesignerEditor::selfActivate()
{
    disconnect(m_connActivateTab);
    EditorManager::getInstance()->activateEditor(this);
    if (IDocument *pDocument = getDocument()) {
        if (auto *pMuDocument = qobject_cast<MUDocument *>(pDocument))
            emit pDocument->statusChanged(pMuDocument->getStatus());
        DocumentManager::getInstance()->getUndoGroup()->setActiveStack(pDocument->getUndoStack());
    }
    connectActivateTab();
    updateActions();
    if (m_pCanvas)
        m_pCanvas->updateActions();
}

void MUDesignerEditor::activateDocumentTab()
{
    if (m_pSubWindow && m_pSubWindow->mdiArea())
        m_pSubWindow->mdiArea()->setActiveSubWindow(m_pSubWindow);
}

namespace {

// A project not saved yet, or opened from a backup, stays marked until it is
// saved under its own name.
bool showsModifiedMark(const IDocument *pDocument)
{
    return pDocument->isModified() || pDocument->isTempDocument() || pDocument->isOpenAsBackup();
}

} // namespace

void MUDesignerEditor::onDocumentModifyChanged(bool)
{
    // Saving or editing changes the mark alone: while the name and the file
    // stay, the tab's name, tool tip and the tools are left as they are.
    IDocument *pDocument = getDocument();
    if (pDocument && m_pSubWindow && !m_strTabName.isNull() && pDocument->getFileName() == m_strTabFile
        && tabNameOf(pDocument) == m_strTabName) {
        applyModifiedMark(showsModifiedMark(pDocument));
        IEditor *pActive = EditorManager::getInstance()->activeEditor();
        MainWindow *pWindow = ICore::getMainWindow();
        if (pWindow && (!pActive || pActive == this))
            pWindow->setWindowModified(m_bModifiedMark);
        return;
    }
    updateDocumentTabName();
}

QString MUDesignerEditor::tabNameOf(IDocument *pDocument) const
{
    auto *pMuDocument = qobject_cast<MUDocument *>(pDocument);
    QString strName = pMuDocument ? pMuDocument->getName() : QFileInfo(pDocument->getFileName()).completeBaseName();
    if (pMuDocument && pMuDocument->isPreloader()) {
        for (IEditor *pEditor : EditorManager::getInstance()->getEditors()) {
            auto *pMain = qobject_cast<MUDocument *>(pEditor->getDocument());
            if (pMain && pMain->getPreloaderDoc() == pMuDocument) {
                strName = tr("%1 - preloader").arg(pMain->getName());
                break;
            }
        }
    }
    if (pDocument->isOpenAsBackup())
        strName = tr("%1 - backup").arg(strName);
    return strName;
}

void MUDesignerEditor::updateDocumentTabName()
{
    IDocument *pDocument = getDocument();
    if (!pDocument)
        return;
    auto *pMuDocument = qobject_cast<MUDocument *>(pDocument);
    EditorManager *pEditors = EditorManager::getInstance();
    if (pMuDocument && !pMuDocument->isPreloader() && pMuDocument->getPreloaderDoc()) {
        // The preloader's tab carries this project's name.
        auto *pPreloaderEditor =
            qobject_cast<MUDesignerEditor *>(pEditors->getEditorOfDocument(pMuDocument->getPreloaderDoc()));
        if (pPreloaderEditor && pPreloaderEditor != this)
            pPreloaderEditor->updateDocumentTabName();
    }
    const QString strName = tabNameOf(pDocument);

    m_strTabName = strName;
    m_strTabFile = pDocument->getFileName();
    applyModifiedMark(showsModifiedMark(pDocument));
    if (!m_pSubWindow)
        return;
    m_pSubWindow->setWindowFilePath(strName);
    IEditor *pActive = pEditors->activeEditor();
    if (!pActive || pActive == this)
        applyToMainWindow();

    QMdiArea *pArea = m_pSubWindow->mdiArea();
    QTabBar *pTabBar = pArea ? pArea->findChild<QTabBar *>() : nullptr;
    if (pTabBar) {
        const int nIndex = pArea->subWindowList(QMdiArea::CreationOrder).indexOf(m_pSubWindow);
        if (nIndex >= 0 && nIndex < pTabBar->count())
            pTabBar->setTabToolTip(nIndex, pDocument->getFileName());
    }
    onRenamedForTools(pTabBar);
}

void MUDesignerEditor::applyModifiedMark(bool bMark)
{
    m_bModifiedMark = bMark;
    if (!m_pSubWindow)
        return;
    // The sub-window lays its title out again whenever the flag changes under
    // a title with the placeholder: the flag goes first when the placeholder
    // is coming and last when it is going, so a modified switch lays it out once.
    const QString strTitle = bMark ? m_strTabName + QStringLiteral("[*]") : m_strTabName;
    if (bMark) {
        m_pSubWindow->setWindowModified(true);
        m_pSubWindow->setWindowTitle(strTitle);
    } else {
        m_pSubWindow->setWindowTitle(strTitle);
        m_pSubWindow->setWindowModified(false);
    }
}

void MUDesignerEditor::applyToMainWindow()
{
    MainWindow *pWindow = ICore::getMainWindow();
    if (!pWindow || !getDocument())
        return;
    pWindow->setWindowModified(m_bModifiedMark);
    pWindow->setWindowFilePath(m_strTabName);
}

void MUDesignerEditor::onDocumentLoaded()
{
    updateDocumentTabName();
    if (m_pCanvas)
        m_pCanvas->handleDocumentLoaded();
    updateActions();
    auto *pDocument = qobject_cast<MUDocument *>(getDocument());
    if (!pDocument)
        return;
    if (m_pResponsiveToolbar)
        m_pResponsiveToolbar->setDocument(pDocument);
    const QString strFolder = pDocument->getResourceFolderPath();
    MUHttpServer::getInstance()->addAllowedDir(strFolder);
    m_strServedFolder = strFolder;
}

void MUDesignerEditor::onDocumentUnloaded()
{
    if (m_pCanvas)
        m_pCanvas->handleDocumentClosing();
    auto *pDocument = qobject_cast<MUDocument *>(getDocument());
    if (!pDocument)
        return;
    MUHttpServer *pServer = MUHttpServer::getInstance();
    pServer->removeAllowedDir(pDocument->getResourceFolderPath());
    // The project may have moved since it was loaded.
    if (!m_strServedFolder.isEmpty())
        pServer->removeAllowedDir(m_strServedFolder);
    m_strServedFolder.clear();
}

void MUDesignerEditor::openProjectFolder()
{
    if (auto *pDocument = qobject_cast<MUDocument *>(getDocument()))
        MUDesktop::openUrl(QUrl::fromLocalFile(pDocument->getLocation()));
}

void MUDesignerEditor::closeAll()
{
    closeAllEditorsBut(nullptr);
}

void MUDesignerEditor::closeAllButThis()
{
    closeAllEditorsBut(this);
}

namespace {

// Closes the editors but pKeep one after the other, their edits finished
// already: each waits until the one before has gone.
void closeFinishedEditorsBut(IEditor *pKeep)
{
    EditorManager *pEditors = EditorManager::getInstance();
    IEditor *pNext = nullptr;
    for (IEditor *pEditor : pEditors->getEditors()) {
        if (pEditor != pKeep) {
            pNext = pEditor;
            break;
        }
    }
    IDocument *pDocument = pNext ? pNext->getDocument() : nullptr;
    if (!pDocument || !pDocument->closeFinished())
        return;
    // pKeep is only compared, never used: it may be gone by the next round.
    QObject::connect(
        pNext, &QObject::destroyed, pEditors, [pKeep] { closeFinishedEditorsBut(pKeep); }, Qt::QueuedConnection);
    pDocument->requestClosing(true);
}

} // namespace

void closeAllEditorsBut(IEditor *pKeep)
{
    // One act: every document it closes finishes its edits first, together.
    QList<IDocument *> lsDocuments;
    for (IEditor *pEditor : EditorManager::getInstance()->getEditors()) {
        if (pEditor != pKeep && pEditor->getDocument())
            lsDocuments << pEditor->getDocument();
    }
    if (!lsDocuments.isEmpty() && IDocument::finishEditingOf(lsDocuments))
        closeFinishedEditorsBut(pKeep);
}

int MUDesignerEditor::s_nFinishPageTimeoutMs = MUDesignerEditor::kDefaultFinishPageTimeoutMs;

void MUDesignerEditor::setFinishPageTimeout(int nTimeoutMs)
{
    s_nFinishPageTimeoutMs = nTimeoutMs > 0 ? nTimeoutMs : kDefaultFinishPageTimeoutMs;
}

void MUDesignerEditor::installFinishing()
{
    // Every act finishes the edits in its documents' windows together; a
    // document without a window has none. A document left for another
    // finishes without a wait or a question.
    IDocument::setGroupFinisher([](const QList<IDocument *> &lsDocuments, IDocument::Finish eHow) {
        if (eHow == IDocument::Finish::Waiting)
            return finishEditingOf(lsDocuments);
        for (IDocument *pDocument : lsDocuments) {
            if (auto *pEditor =
                    qobject_cast<MUDesignerEditor *>(EditorManager::getInstance()->getEditorOfDocument(pDocument)))
                pEditor->leaveEditing();
        }
        return true;
    });
}

void MUDesignerEditor::uninstallFinishing()
{
    IDocument::setGroupFinisher({});
}

bool MUDesignerEditor::finishEditingOf(const QList<IDocument *> &lsDocuments)
{
    // Finishing runs events: a document or its editor may go meanwhile.
    QList<QPointer<IDocument>> lsGuarded;
    for (IDocument *pDocument : lsDocuments) {
        if (pDocument && !lsGuarded.contains(pDocument))
            lsGuarded << pDocument;
    }
    EditorManager *pEditors = EditorManager::getInstance();
    // A value typed in a field goes in first (the docks and the timeline
    // show the active editor's document); one its field refused, now or
    // left there by a switch, stops the act, and the author is told.
    for (const QPointer<IDocument> &pDocument : qAsConst(lsGuarded)) {
        auto *pEditor = pDocument ? qobject_cast<MUDesignerEditor *>(pEditors->getEditorOfDocument(pDocument)) : nullptr;
        if (pEditor && !pEditor->finishFieldInProgress())
            return false;
    }

    // What one page was asked and how it ended.
    struct Asked {
        QPointer<MUDocument> pDocument;
        QString strProject;
        quint64 nTicket = 0;
        bool bEditingText = false;
        bool bAnswered = false;
    };
    QList<std::shared_ptr<Asked>> lsAsked;
    QList<QPointer<MUDocument>> lsOwn;
    for (const QPointer<IDocument> &pDocument : qAsConst(lsGuarded)) {
        // Another kind of document holds no edit of an editor of ours.
        auto *pMuDocument = qobject_cast<MUDocument *>(pDocument.data());
        if (!pMuDocument)
            continue;
        lsOwn << pMuDocument;
        auto *pEditor = qobject_cast<MUDesignerEditor *>(pEditors->getEditorOfDocument(pMuDocument));
        MUCanvas *pCanvas = pEditor ? pEditor->getCanvas() : nullptr;
        if (!pCanvas || !pCanvas->pageMayHoldEdits())
            continue;
        auto pAsked = std::make_shared<Asked>();
        pAsked->pDocument = pMuDocument;
        pAsked->strProject = pEditor->projectName();
        pAsked->bEditingText = pCanvas->isEditingText();
        lsAsked << pAsked;
        pAsked->nTicket = pCanvas->requestPageFinish(s_nFinishPageTimeoutMs,
                                                     [pAsked](bool bAnswered) { pAsked->bAnswered = bAnswered; });
    }

    // One wait for every page's answer and for the text commands they
    // sent, which may wait for their text pass.
    MUTextCommandValidator *pQueue = MUTextCommandValidator::getInstance();
    const auto textArrived = [pQueue](const MUDocument *pDocument) {
        return !pDocument || pQueue->pendingCountOf(pDocument) == 0;
    };
    const auto settled = [&] {
        for (const std::shared_ptr<Asked> &pAsked : qAsConst(lsAsked)) {
            if (MUPageRequest::isOpen(pAsked->nTicket))
                return false;
        }
        return std::all_of(lsOwn.cbegin(), lsOwn.cend(),
                           [&](const QPointer<MUDocument> &pDocument) { return textArrived(pDocument); });
    };
    MainWindow *pWindow = ICore::getMainWindow();
    QPointer<QStatusBar> pStatus = pWindow ? pWindow->statusBar() : nullptr;
    const bool bEditingText = std::any_of(lsAsked.cbegin(), lsAsked.cend(),
                                          [](const std::shared_ptr<Asked> &pAsked) { return pAsked->bEditingText; });
    bool bSaid = false;
    if (!settled()) {
        // An act asked for within another act's wait does not wait again:
        // the outer act tells the author what did not arrive.
        if (MUPageRequest::isWaiting()) {
            qWarning() << "An act was asked for while another one waits for the canvas pages";
            return false;
        }
        // The canvas pages answer at once unless they are busy: only a
        // wait that lasts is said.
        QTimer say;
        say.setSingleShot(true);
        QObject::connect(&say, &QTimer::timeout, [pStatus, bEditingText, &bSaid] {
            bSaid = true;
            if (pStatus)
                pStatus->showMessage(bEditingText ? tr("Waiting for the design canvas to finish the text being edited...")
                                                  : tr("Waiting for the design canvas to answer..."));
        });
        say.start(kSayWaitAfterMs);
        const QMetaObject::Connection arrived =
            QObject::connect(pQueue, &MUTextCommandValidator::commandSubmitted, [] { MUPageRequest::settle(); });
        MUPageRequest::waitUntil(settled, s_nFinishPageTimeoutMs);
        QObject::disconnect(arrived);
    }
    if (bSaid && pStatus)
        pStatus->clearMessage();
    // A wait given up takes no later answer: that one is for nobody.
    for (const std::shared_ptr<Asked> &pAsked : qAsConst(lsAsked))
        MUPageRequest::drop(pAsked->nTicket);

    // A page that hangs (a widget's endless script shares its process)
    // must not keep the author from saving everything else: they choose,
    // once for the whole act. The question names each project and what did
    // not finish in it: a quit asks of projects not shown.
    QStringList lsWhat;
    bool bEditLost = false;
    for (const QPointer<MUDocument> &pDocument : qAsConst(lsOwn)) {
        if (!pDocument)
            continue;
        auto itAsked = std::find_if(lsAsked.cbegin(), lsAsked.cend(), [&](const std::shared_ptr<Asked> &pAsked) {
            return pAsked->pDocument == pDocument;
        });
        const std::shared_ptr<Asked> pAsked = itAsked != lsAsked.cend() ? *itAsked : nullptr;
        const bool bPageFinished = !pAsked || pAsked->bAnswered;
        QString strProject;
        if (pAsked) {
            strProject = pAsked->strProject;
        } else if (auto *pEditor = qobject_cast<MUDesignerEditor *>(pEditors->getEditorOfDocument(pDocument))) {
            strProject = pEditor->projectName();
        } else {
            strProject = pDocument->getName();
        }
        if (!bPageFinished && pAsked->bEditingText)
            lsWhat << tr("The design canvas of \"%1\" did not finish the text being edited in time.").arg(strProject);
        else if (!bPageFinished)
            lsWhat << tr("The design canvas of \"%1\" is busy and did not answer in time.").arg(strProject);
        else if (!textArrived(pDocument))
            lsWhat << tr("A text edit in \"%1\" did not reach the project in time.").arg(strProject);
        else
            continue;
        bEditLost = bEditLost || bPageFinished || pAsked->bEditingText;
    }
    if (lsWhat.isEmpty())
        return true;
    QString strGoOn;
    if (lsWhat.size() == 1)
        strGoOn = bEditLost ? tr("Go on without the edit in progress? Everything else is kept.")
                            : tr("Go on without waiting for it? Everything done before is kept.");
    else
        strGoOn = bEditLost ? tr("Go on without the edits in progress? Everything else is kept.")
                            : tr("Go on without waiting for them? Everything done before is kept.");
    const MUPrompt::Button eAnswer =
        MUPromptService::warning(tr("Unfinished Edit"), lsWhat.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + strGoOn,
                                 MUPrompt::Buttons(MUPrompt::Yes | MUPrompt::No), MUPrompt::No);
    return eAnswer == MUPrompt::Yes;
}

void MUDesignerEditor::tellTextLost()
{
    MUPromptService::warning(tr("Edit Lost"),
                             tr("The design canvas of \"%1\" stopped unexpectedly.\n\n"
                                "The text being edited there was lost; everything else is kept.")
                                 .arg(projectName()));
}

QString MUDesignerEditor::projectName() const
{
    IDocument *pDocument = getDocument();
    return pDocument ? tabNameOf(pDocument) : QString();
}

bool MUDesignerEditor::leaveFieldUnasked(QWidget *pWidget, QEvent *pFocusOut)
{
    // The author leaves a field by the mouse, Tab, a shortcut or another
    // window: the field confirms what it holds, as they expect.
    if (static_cast<QFocusEvent *>(pFocusOut)->reason() != Qt::OtherFocusReason)
        return false;
    QWidget *pField = MUFieldEditOwner::fieldOf(pWidget);
    if (!pField || !MUFieldEditOwner::typedIn(pField) || !MUFieldEditOwner::inEditorWindow(pField))
        return false;
    // Moved by the program, as the document area does before it shows
    // another document: taken while the panels still show this document,
    // with no question; the field's own leaving then confirms nothing, or
    // its panel would ask.
    QPointer<QWidget> pGuard = pWidget;
    commitField(pField, MUFieldEditOwner::takerOf(pField), false, &m_refusedEdit);
    if (!pGuard)
        return true;
    const QSignalBlocker blocker(pWidget);
    const QSignalBlocker fieldBlocker(pField);
    static_cast<QObject *>(pWidget)->event(pFocusOut);
    return true;
}

bool MUDesignerEditor::finishFieldInProgress()
{
    // The docks and the timeline show the active editor's document.
    const bool bActive = EditorManager::getInstance()->activeEditor() == this;
    if (bActive && !commitFieldInProgress(true))
        return false;
    // A refused value the field no longer shows is no longer the author's.
    if (bActive && m_refusedEdit.isPending()
        && (!m_refusedEdit.pField || !MUFieldEditOwner::isMarkedRefused(m_refusedEdit.pField)))
        m_refusedEdit = {};
    if (!m_refusedEdit.isPending())
        return true;
    if (bActive) {
        MUPromptService::warning(tr("Unfinished Edit"), m_refusedEdit.strWhy);
        if (m_refusedEdit.pField)
            m_refusedEdit.pField->setFocus();
        return false;
    }
    // A value a switch could not take waits in its field for the author's
    // return; an act on the document left behind is stopped by it.
    MUPromptService::warning(tr("Unfinished Edit"), tr("%1\n\n\"%2\" is typed in a field of \"%3\".")
                                                        .arg(m_refusedEdit.strWhy, m_refusedEdit.strText, projectName()));
    return false;
}

void MUDesignerEditor::leaveEditing()
{
    // Activation runs inside a window's showing: nothing here may run
    // events, wait or ask. A field holding a value it does not take keeps
    // it, for the author to see when they come back.
    if (EditorManager::getInstance()->activeEditor() == this) {
        if (m_refusedEdit.isPending()
            && (!m_refusedEdit.pField || !MUFieldEditOwner::isMarkedRefused(m_refusedEdit.pField)))
            m_refusedEdit = {};
        commitFieldInProgress(false, &m_refusedEdit);
    }
    if (m_pCanvas)
        m_pCanvas->askPageToFinish();
}
