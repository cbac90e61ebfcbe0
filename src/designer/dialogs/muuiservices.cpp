/*
 * Answers the model's requests for messages, project names and copy progress with dialogs of the
 * main window, and gives it handlers for other work on the window side. install registers one
 * lasting prompt service together with the handlers, and uninstall clears them in reverse order. A
 * message request goes either to one of IMessageBox's ready boxes or to a box built here with its
 * own image and button labels. The main window is looked up at each use, so no pointer to it is
 * kept.
 */
#include "dialogs/muuiservices.h"

#include "core/icore.h"
#include "core/mainwindow.h"
#include "dialogs/munewprojectdialog.h"
#include "export/muhttpserver.h"
#include "model/document/mudocument.h"
#include "model/services/mulongtask.h"
#include "ui/imessagebox.h"
#include "ui/iui.h"
#include "ui/mucopyprogressdialog.h"
#include "ui/mupagerequest.h"
#include "ui/mutexthelperpage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopWidget>
#include <QIcon>
#include <QPushButton>

#include <algorithm>

namespace {

// Holding the dialog as a member ties the window to the sink: it shows up when the sink is made
// and goes when the sink is deleted.
class MUCopyProgressSink : public MUProgressSink
{
public:
    MUCopyProgressSink(const QString &strLabel, const QString &strCancelText, qint64 nTotalBytes)
        : m_dialog(strLabel, strCancelText, ICore::getMainWindow(), Qt::Dialog | Qt::WindowCloseButtonHint)
    {
        m_dialog.setTotalBytes(nTotalBytes);
        m_dialog.show();
    }
    void addCopiedBytes(qint64 nBytes) override { m_dialog.onUpdateCopiedData(nBytes); }
    bool wasCanceled() const override { return m_dialog.wasCanceled(); }

private:
    MUCopyProgressDialog m_dialog;
};

// A box with its own button labels and image, centred on the screen when
// the main window is maximized.
MUPrompt::Button showCustomBox(const MUMessageBoxRequest &request)
{
    QWidget *pParent = ICore::getMainWindow();
    QMessageBox box(pParent);
    if (!request.m_strImage.isEmpty())
        box.setIconPixmap(IUi::getInstance()->getPixmap(request.m_strImage, IUi::ImageStateNormal,
                                                        IUi::ImageSize32, QStringLiteral(":/designer/images/")));
    box.setWindowTitle(request.m_strTitle);
    box.setText(request.m_strText);
    if (!request.m_strDetailedText.isEmpty())
        box.setDetailedText(request.m_strDetailedText);
    // The model's button values are cast straight to Qt's, so both enums have to keep the same
    // numbers.
    box.setStandardButtons(QMessageBox::StandardButtons(int(request.m_buttons)));
    // Has to follow setStandardButtons: Qt looks the default up among the buttons the box already
    // has.
    if (request.m_defaultButton != MUPrompt::NoButton)
        box.setDefaultButton(QMessageBox::StandardButton(request.m_defaultButton));
    // A button given a text of its own drops the standard icon, which
    // speaks of the standard text ("Open Folder" is no Apply).
    for (const auto &label : request.m_lsButtonTexts) {
        if (QAbstractButton *pButton = box.button(QMessageBox::StandardButton(label.first))) {
            pButton->setText(label.second);
            pButton->setIcon(QIcon());
        }
    }
    // Taken after the relabelling, so that the widths fit the new texts.
    for (QAbstractButton *pButton : box.buttons())
        pButton->setMinimumWidth(pButton->sizeHint().width());
    if (pParent && pParent->window()->isMaximized()) {
        const QSize available = QApplication::desktop()->availableGeometry(pParent).size();
        const QSize own = box.sizeHint();
        box.move((available.width() - own.width()) / 2, (available.height() - own.height()) / 2);
    }
    const int nResult = box.exec();
    // A result outside the requested buttons is reported as Cancel, even if the box offered no
    // Cancel, so callers have to expect it.
    return request.m_buttons & MUPrompt::Button(nResult) ? MUPrompt::Button(nResult) : MUPrompt::Cancel;
}

} // namespace

// Button texts and image of the request take effect in the Custom kind alone; the other four pass
// on title, text, buttons, default and details.
MUPrompt::Button MUUiPromptService::showMessage(const MUMessageBoxRequest &request)
{
    QWidget *pParent = ICore::getMainWindow();
    const auto buttons = QMessageBox::StandardButtons(int(request.m_buttons));
    const auto defaultButton = QMessageBox::StandardButton(request.m_defaultButton);
    switch (request.m_eKind) {
    case MUMessageBoxRequest::Question:
        return MUPrompt::Button(IMessageBox::question(pParent, request.m_strTitle, request.m_strText, buttons,
                                                      defaultButton, request.m_strDetailedText));
    case MUMessageBoxRequest::Information:
        return MUPrompt::Button(IMessageBox::information(pParent, request.m_strTitle, request.m_strText, buttons,
                                                         defaultButton, request.m_strDetailedText));
    case MUMessageBoxRequest::Warning:
        return MUPrompt::Button(IMessageBox::warning(pParent, request.m_strTitle, request.m_strText, buttons,
                                                     defaultButton, request.m_strDetailedText));
    case MUMessageBoxRequest::Critical:
        return MUPrompt::Button(IMessageBox::critical(pParent, request.m_strTitle, request.m_strText, buttons,
                                                      defaultButton, request.m_strDetailedText));
    case MUMessageBoxRequest::Custom:
        break;
    }
    return showCustomBox(request);
}

QString MUUiPromptService::askProjectFile(const QString &strTitle, const QString &strName,
                                          const QString &strLocation, MUProjectPlace *pPlace)
{
    MUNewProjectDialog dialog(ICore::getMainWindow(), strTitle, strName, strLocation);
    // Has to be set before the dialog runs. m_bReplaceAtOnce is read here as input, while the
    // other fields of pPlace are filled afterwards. Without pPlace replacing is not put off.
    dialog.setReplaceLater(pPlace && !pPlace->m_bReplaceAtOnce);
    const bool bAccepted = dialog.run() == QDialog::Accepted;
    const QString strFile = bAccepted ? dialog.getDocumentFileName() : QString();
    if (pPlace) {
        // Reported after a refusal too, since the dialog can have made folders by then; the other
        // two fields are reset in that case.
        pPlace->m_lsMadeFolders = dialog.madeFolders();
        pPlace->m_bReplacesProject = bAccepted && dialog.replacesProject();
        pPlace->m_strDefaultLocation = bAccepted ? dialog.defaultLocation() : QString();
    }
    return strFile;
}

// The caller gets a new object and has to delete it, which also closes the window.
MUProgressSink *MUUiPromptService::createProgress(const QString &strLabel, const QString &strCancelText,
                                                  qint64 nTotalBytes)
{
    return new MUCopyProgressSink(strLabel, strCancelText, nTotalBytes);
}

namespace MUUiServices {

void install()
{
    // Static, because the service is handed out by address and has to outlive install().
    static MUUiPromptService s_prompts;
    MUPromptService::install(&s_prompts);
    MUTextProcessingService::install(MUTextHelperPage::getInstance());
    MUDocument::setOpenCopyHandler([](MUDocument *pCopy) {
        MainWindow *pWindow = ICore::getMainWindow();
        return pWindow && pWindow->loadOpenedDocument(pCopy, true);
    });
    // The preview serves a project's resources from where they are now.
    MUDocument::setResourcesMovedHandler([](const QString &strOld, const QString &strNew) {
        MUHttpServer *pServer = MUHttpServer::getInstance();
        pServer->removeAllowedDir(strOld);
        pServer->addAllowedDir(strNew);
    });
    // A document that has its pages stop their tasks waits for their answers.
    MUDocument::setPageAnswerWait([](const QList<quint64> &lsTickets, int nTimeoutMs) {
        MUPageRequest::waitUntil(
            [lsTickets] {
                // The list is captured by value. With no tickets none_of is true at once, so there
                // is nothing to wait for.
                return std::none_of(lsTickets.cbegin(), lsTickets.cend(), [](quint64 n) { return MUPageRequest::isOpen(n); });
            },
            nTimeoutMs);
    });
    // A long step of an opening keeps the window painted, and stops early
    // once the author has chosen to leave.
    MULongTask::setHandler([] {
        if (MainWindow *pWindow = ICore::getMainWindow()) {
            pWindow->keepOpeningAlive();
            // Asked after keepOpeningAlive, so a wish to leave that arrives during that call
            // already counts in this beat.
            MULongTask::setAbandoned(pWindow->isLeaveRequested());
        }
    });
}

void uninstall()
{
    MULongTask::setHandler({});
    MUDocument::setPageAnswerWait({});
    MUDocument::setResourcesMovedHandler({});
    MUDocument::setOpenCopyHandler({});
    // The service lets go of the page before the page is destroyed, so it is not left pointing at
    // a dead object.
    MUTextProcessingService::install(nullptr);
    MUTextHelperPage::destroyInstance();
    MUPromptService::install(nullptr);
}

} // namespace MUUiServices
