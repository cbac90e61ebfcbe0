/*
 * Shows the source of the selected HTML widgets and starts edits to it. A refresh walks the
 * selection, merges the widgets' URLs and HTML, and fills two read-only fields, so changes enter
 * through the buttons or a double click on the URL. URL edits run a dialog and then become one
 * command with an action for each widget that really changes. HTML edits are handed to a callback
 * shared by all pages, which has to be installed before the HTML button does anything.
 */
#include "inspector/muhtmlwidgetelementpage.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "canvas/muaddiframedialog.h"
#include "inspector/mulayoutpagehelpers.h"
#include "model/document/mudocument.h"
#include "model/document/musymbol.h"
#include "model/elements/muhtmlwidget.h"
#include "model/resources/muresourcemanager.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Returns a reference so that the setter can assign through it. The local static is built on the
// first call, so it exists however early the callback is installed, and it starts out empty.
MUHTMLWidgetElementPage::SourceEditor &sourceEditor()
{
    static MUHTMLWidgetElementPage::SourceEditor fnEditor;
    return fnEditor;
}

// Keeps selection order and drops whatever is not an HTML widget, so a mixed selection is narrowed
// rather than refused. The result can be empty.
QList<MUHTMLWidget *> widgetsOf(const QList<MUElement *> &lsElements)
{
    QList<MUHTMLWidget *> lsWidgets;
    for (MUElement *pElement : lsElements) {
        if (pElement->getType() == MU::ElementHTMLWidget)
            if (auto *pWidget = qobject_cast<MUHTMLWidget *>(pElement))
                lsWidgets << pWidget;
    }
    return lsWidgets;
}

} // namespace

void Ui::EmbeddedUI::setupUi(QWidget *pForm)
{
    pForm->setObjectName(QStringLiteral("EmbeddedUI"));
    pForm->resize(276, 243);
    auto *pColumn = new QVBoxLayout(pForm);
    m_pHtmlTextEdit = new QPlainTextEdit(pForm);
    m_pHtmlTextEdit->setObjectName(QStringLiteral("m_pHtmlTextEdit"));
    m_pHtmlTextEdit->setReadOnly(true);
    m_pHtmlTextEdit->setFocusPolicy(Qt::NoFocus);
    m_pHtmlTextEdit->setMaximumHeight(150);
    pColumn->addWidget(m_pHtmlTextEdit);
    m_pEditHtmlButton = new QPushButton(pForm);
    m_pEditHtmlButton->setObjectName(QStringLiteral("m_pEditHtmlButton"));
    m_pEditHtmlButton->setFocusPolicy(Qt::NoFocus);
    auto *pButtonRow = new QHBoxLayout();
    pButtonRow->addStretch();
    pButtonRow->addWidget(m_pEditHtmlButton);
    pColumn->addLayout(pButtonRow);
    line = new QFrame(pForm);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    pColumn->addWidget(line);
    gridLayout = new QGridLayout();
    label = new QLabel(pForm);
    label->setObjectName(QStringLiteral("label"));
    m_pUrlLineEdit = new QLineEdit(pForm);
    m_pUrlLineEdit->setObjectName(QStringLiteral("m_pUrlLineEdit"));
    m_pUrlLineEdit->setReadOnly(true);
    m_pEditURLBtn = new QPushButton(pForm);
    m_pEditURLBtn->setObjectName(QStringLiteral("m_pEditURLBtn"));
    gridLayout->addWidget(label, 0, 0);
    gridLayout->addWidget(m_pUrlLineEdit, 0, 1);
    gridLayout->addWidget(m_pEditURLBtn, 0, 2);
    pColumn->addLayout(gridLayout);
    // Has to come last, since it dereferences the label and both buttons created above.
    retranslateUi(pForm);
}

void Ui::EmbeddedUI::retranslateUi(QWidget *pForm)
{
    pForm->setWindowTitle(QCoreApplication::translate("EmbeddedUI", "Form"));
    m_pEditHtmlButton->setText(QCoreApplication::translate("EmbeddedUI", "Edit HTML"));
    label->setText(QCoreApplication::translate("EmbeddedUI", "URL"));
    m_pEditURLBtn->setText(QCoreApplication::translate("EmbeddedUI", "Edit URL"));
}

MUHTMLWidgetElementPage::MUHTMLWidgetElementPage(QWidget *pParent) : MUAbstractInspectorPage(pParent)
{
    setupUi(this);
    m_pUrlLineEdit->installEventFilter(this);
}

// Replaces the callback for every page at once. Passing an empty one turns onEditHtml() into a
// no-op again.
void MUHTMLWidgetElementPage::setSourceEditor(SourceEditor fnEditor)
{
    sourceEditor() = std::move(fnEditor);
}

bool MUHTMLWidgetElementPage::hasSourceEditor()
{
    return bool(sourceEditor());
}

bool MUHTMLWidgetElementPage::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pWatched == m_pUrlLineEdit && pEvent->type() == QEvent::MouseButtonDblClick) {
        onEditURL();
        // Consumes the double click, so the line edit does not also select a word.
        return true;
    }
    return MUAbstractInspectorPage::eventFilter(pWatched, pEvent);
}

// A second call without a disconnect in between would make one click run its slot twice, which is
// why updateCurrentValue() disconnects first.
void MUHTMLWidgetElementPage::connectSignals()
{
    m_lsConnections << connect(m_pEditHtmlButton, &QPushButton::clicked, this, &MUHTMLWidgetElementPage::onEditHtml)
                    << connect(m_pEditURLBtn, &QPushButton::clicked, this, &MUHTMLWidgetElementPage::onEditURL);
}

void MUHTMLWidgetElementPage::disconnectSignals()
{
    disconnectValueChangedSignals();
}

void MUHTMLWidgetElementPage::updateCurrentValue()
{
    MUAgreement<QString> url, html;
    for (MUHTMLWidget *pWidget : widgetsOf(getSelectedElements())) {
        // A widget that uses a resource contributes that resource's URL, so it can agree with a
        // widget holding the same URL directly.
        url.add(pWidget->isUseResource() ? MUResourceManager::getUrlResource(pWidget->getHTMLResource())
                                         : pWidget->getUrl());
        html.add(pWidget->getSrcHTML());
    }
    disconnectSignals();
    m_pUrlLineEdit->setText(url.agreed() ? url.value : QString());
    m_pHtmlTextEdit->setPlainText(html.agreed() ? html.value : QString());
    // Tests the text just set, so it must follow setPlainText(). The box disappears for empty HTML
    // and when the widgets do not agree.
    m_pHtmlTextEdit->setVisible(!m_pHtmlTextEdit->document()->toPlainText().isEmpty());
    connectSignals();
}

void MUHTMLWidgetElementPage::onEditURL()
{
    MUDocument *pDocument = getDocument();
    if (!pDocument)
        return;
    pDocument->pause();
    MUAddIframeDialog dialog(ICore::getMainWindow(), Qt::Dialog | Qt::WindowCloseButtonHint);
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    dialog.setResourceManager(pSymbol ? pSymbol->getResourceManager() : nullptr);
    const QList<MUElement *> lsElements = getSelectedElements();
    // The dialog is prefilled only for a single widget; with several selected there is no one
    // source to start from.
    if (lsElements.size() == 1) {
        if (auto *pWidget = qobject_cast<MUHTMLWidget *>(lsElements.first())) {
            if (pWidget->isUseResource())
                dialog.init(pWidget->getHTMLResource());
            else
                dialog.init(pWidget->getUrl());
        }
    }
    if (dialog.run() != QDialog::Accepted)
        return;
    const QString strUrl = dialog.getUrl();
    MUResource *pResource = dialog.getResource();
    const bool bResource = dialog.isResourceUrl();
    auto *pCommand = new MUCommand(pDocument, tr("Change HTML Widget URL"), this, nullptr);
    for (MUHTMLWidget *pWidget : widgetsOf(lsElements)) {
        // The parameters are positional: the widget, then the new source, then a flag that is true
        // for a resource and false for a plain URL.
        auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeHtmlWidgetSource, pDocument, 1, false);
        pAction->m_lsParams << new MUCmdParam(static_cast<MUElement *>(pWidget), false);
        if (bResource) {
            // A resource mode without a chosen resource has nothing to set.
            if (!pResource || (pWidget->isUseResource() && pWidget->getHTMLResource() == pResource)) {
                // The action has not been added to pCommand yet, so it is discarded here.
                delete pAction;
                continue;
            }
            pAction->m_lsParams << new MUCmdParam(pResource, false) << new MUCmdParam(true);
        } else {
            // Mode and value must both match to skip a widget. One that reaches "x" through a
            // resource still gets an action when plain "x" is chosen, because its mode changes.
            if (!pWidget->isUseResource() && pWidget->getUrl() == strUrl) {
                delete pAction;
                continue;
            }
            pAction->m_lsParams << new MUCmdParam(strUrl) << new MUCmdParam(false);
        }
        pCommand->addAction(pAction);
    }
    processCommand(pCommand);
}

// Changes nothing itself: the callback receives all selected HTML widgets with the document and
// does the editing. The guard keeps it from being called while unset or with an empty list.
void MUHTMLWidgetElementPage::onEditHtml()
{
    const QList<MUHTMLWidget *> lsWidgets = widgetsOf(getSelectedElements());
    if (lsWidgets.isEmpty() || !sourceEditor())
        return;
    sourceEditor()(lsWidgets, getDocument());
}
