#include "ui/mupreviewaddressbar.h"

#include "core/editormanager.h"
#include "export/muhttpserver.h"
#include "plugin/mueditor.h"
#include "ui/mupanelicons.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

MUPreviewAddressBar::MUPreviewAddressBar(QWidget *pParent) : QWidget(pParent)
{
    setObjectName(QStringLiteral("preview_address_bar"));
    auto *pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(4);
    m_pLabel = new QLabel(this);
    m_pLabel->setObjectName(QStringLiteral("preview_address"));
    m_pLabel->setTextFormat(Qt::PlainText);
    m_pLabel->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *pCopyAction = new QAction(tr("Copy Preview Address"), m_pLabel);
    connect(pCopyAction, &QAction::triggered, this, &MUPreviewAddressBar::copyAddress);
    m_pLabel->addAction(pCopyAction);
    m_pCopyButton = new QToolButton(this);
    m_pCopyButton->setObjectName(QStringLiteral("preview_address_copy"));
    m_pCopyButton->setIcon(icon16("copy"));
    m_pCopyButton->setToolTip(tr("Copy the preview's address, to open it in a browser by hand"));
    m_pCopyButton->setAutoRaise(true);
    connect(m_pCopyButton, &QToolButton::clicked, this, &MUPreviewAddressBar::copyAddress);
    pLayout->addWidget(m_pLabel);
    pLayout->addWidget(m_pCopyButton);
    hide();

    connect(EditorManager::getInstance(), &EditorManager::editorActivated, this,
            &MUPreviewAddressBar::updateEditorActivated);
    connect(EditorManager::getInstance(), &EditorManager::editorDeactivated, this,
            &MUPreviewAddressBar::updateEditorDeactivated);
}

void MUPreviewAddressBar::copyAddress()
{
    if (!m_urlShown.isEmpty())
        QGuiApplication::clipboard()->setText(m_urlShown.toString(QUrl::FullyEncoded));
}

void MUPreviewAddressBar::updateEditorActivated(IEditor *pEditor)
{
    auto *pMuEditor = qobject_cast<MUEditor *>(pEditor);
    if (pMuEditor == m_pEditor)
        return;
    disconnect(m_connEditor);
    m_pEditor = pMuEditor;
    if (pMuEditor)
        m_connEditor = connect(pMuEditor, &MUEditor::previewAddressChanged, this, &MUPreviewAddressBar::refresh);
    refresh();
}

void MUPreviewAddressBar::updateEditorDeactivated(IEditor *pEditor)
{
    if (!pEditor || pEditor != m_pEditor)
        return;
    disconnect(m_connEditor);
    m_pEditor = nullptr;
    refresh();
}

void MUPreviewAddressBar::followServer()
{
    // The server is made on first use and goes at shut-down (or when a test
    // ends); what it serves decides whether the address is still offered.
    if (m_pServer || !MUHttpServer::hasInstance())
        return;
    m_pServer = MUHttpServer::getInstance();
    connect(m_pServer, &MUHttpServer::servedChanged, this, &MUPreviewAddressBar::refresh);
    connect(m_pServer, &QObject::destroyed, this, [this] {
        m_urlShown.clear();
        hide();
    });
}

void MUPreviewAddressBar::refresh()
{
    const QUrl url = m_pEditor ? m_pEditor->previewAddress() : QUrl();
    if (!url.isEmpty())
        followServer();
    if (url.isEmpty() || !m_pServer || !m_pServer->isServedUrl(url)) {
        m_urlShown.clear();
        hide();
        return;
    }
    m_urlShown = url;
    const QString strAddress = url.toString(QUrl::FullyEncoded);
    // The secret makes the address long: the label shows where it is served
    // and which page, the copy takes it whole.
    const QString strShown = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                                 .toString(QUrl::FullyEncoded)
        + QStringLiteral("/\u2026/") + url.fileName();
    m_pLabel->setText(tr("Preview at %1").arg(strShown));
    m_pLabel->setToolTip(tr("The preview is served at %1 while the project is open. If no browser opened, copy the "
                            "address and open it in a browser.")
                             .arg(strAddress));
    show();
}
