/*
 * Shows the active editor's served preview address and copies it on request. Editor activation and
 * deactivation choose whose page set is followed. A change of editor and the page set's own signal
 * both end in refresh(), which asks for the address again and shows or hides the bar. Copying uses
 * the stored address, never the label's text, which has words around it and may be cut.
 */
#include "ui/mupreviewaddressbar.h"

#include "core/editormanager.h"
#include "export/mupageset.h"
#include "ui/mueditor.h"
#include "ui/mupanelicons.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

// A line of text shown whole where it fits, else cut at its end: an
// address reads from its start.
class ElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;

    void setFullText(const QString &strText)
    {
        m_strFull = strText;
        // The size hint follows the full text, so the layout must ask again; the text is also cut
        // here, since a label whose size stays the same gets no resize event.
        updateGeometry();
        elide();
    }
    QString fullText() const { return m_strFull; }

    // Measured on the full text, not the shown one: a label once cut would otherwise ask only for
    // its cut width and not grow back.
    QSize sizeHint() const override
    {
        const QMargins margins = contentsMargins();
        return QSize(fontMetrics().horizontalAdvance(m_strFull) + margins.left() + margins.right() + 2,
                     QLabel::sizeHint().height());
    }
    // Lets the layout squeeze the label to a few characters, where a plain QLabel would insist on
    // the width of its text.
    QSize minimumSizeHint() const override
    {
        return QSize(fontMetrics().horizontalAdvance(QStringLiteral("http://\u2026")), QLabel::minimumSizeHint().height());
    }

protected:
    void resizeEvent(QResizeEvent *pEvent) override
    {
        QLabel::resizeEvent(pEvent);
        elide();
    }

private:
    void elide()
    {
        const QString strShown = fontMetrics().elidedText(m_strFull, Qt::ElideRight, contentsRect().width());
        // Setting a text makes the layout ask again, so an unchanged cut is left alone during
        // resizes.
        if (strShown != text())
            setText(strShown);
    }

    QString m_strFull;
};

} // namespace

MUPreviewAddressBar::MUPreviewAddressBar(QWidget *pParent) : QWidget(pParent)
{
    setObjectName(QStringLiteral("preview_address_bar"));
    auto *pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(4);
    m_pLabel = new ElidedLabel(this);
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
    // Null for an editor of another kind, which then hides the bar through refresh().
    auto *pMuEditor = qobject_cast<MUEditor *>(pEditor);
    if (pMuEditor == m_pEditor)
        return;
    // Without this the previous editor's page set would go on triggering refresh().
    disconnect(m_connEditor);
    m_pEditor = pMuEditor;
    if (pMuEditor)
        m_connEditor =
            connect(pMuEditor->pageSet(), &MUPageSet::servedPreviewChanged, this, &MUPreviewAddressBar::refresh);
    refresh();
}

void MUPreviewAddressBar::updateEditorDeactivated(IEditor *pEditor)
{
    // Only the followed editor's leaving counts: if B is activated before A's deactivation
    // arrives, A no longer matches and B's address stays.
    if (!pEditor || pEditor != m_pEditor)
        return;
    disconnect(m_connEditor);
    m_pEditor = nullptr;
    refresh();
}

void MUPreviewAddressBar::refresh()
{
    const QUrl url = m_pEditor ? m_pEditor->pageSet()->servedPreviewAddress() : QUrl();
    if (url.isEmpty()) {
        // Cleared along with hiding, so that address() is empty and copyAddress() leaves the
        // clipboard alone.
        m_urlShown.clear();
        hide();
        return;
    }
    m_urlShown = url;
    // Encoded as copyAddress() encodes it, so that the text read here matches the text copied.
    const QString strAddress = url.toString(QUrl::FullyEncoded);
    // Whole, cut at its end only where the status bar has no room for it;
    // its menu and the button copy it whole.
    static_cast<ElidedLabel *>(m_pLabel)->setFullText(tr("Preview at %1").arg(strAddress));
    m_pLabel->setToolTip(tr("The preview is served at %1 while the project is open. If no browser opened, copy the "
                            "address and open it in a browser.")
                             .arg(strAddress));
    show();
}
