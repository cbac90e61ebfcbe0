/*
 * Routes the host's questions, file dialogs, desktop opening and long-work reports through
 * replaceable hooks. A call looks at its hook first and, while that is empty, falls back to Qt's
 * own box, dialog or service; a long-work step then does nothing. The hooks are process-wide, so
 * setting one changes the behaviour for later callers everywhere. The folder dialog needs a class
 * of its own, because it must accept a folder that does not exist yet.
 */
#include "hostseams.h"

#include "icore.h"
#include "mainwindow.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Built on first use, so a setter that runs during static initialisation still finds a constructed
// object. The returned reference serves both reading and assignment; the other accessors below
// work the same way.
MUHostPrompt::Responder &promptResponder()
{
    static MUHostPrompt::Responder fn;
    return fn;
}

MUDesktop::Opener &desktopOpener()
{
    static MUDesktop::Opener fn;
    return fn;
}

MULongWorkSteps::Hook &longWorkHook()
{
    static MULongWorkSteps::Hook fn;
    return fn;
}

MULongWorkSteps::RemovalHook &removalHookNow()
{
    static MULongWorkSteps::RemovalHook fn;
    return fn;
}

class SystemFileDialogProvider : public IFileDialogProvider
{
public:
    QString getOpenFileName(QWidget *pParent, const QString &strCaption, const QString &strDir,
                            const QString &strFilter) override
    {
        return QFileDialog::getOpenFileName(pParent, strCaption, strDir, strFilter);
    }
    QStringList getOpenFileNames(QWidget *pParent, const QString &strCaption, const QString &strDir,
                                 const QString &strFilter) override
    {
        return QFileDialog::getOpenFileNames(pParent, strCaption, strDir, strFilter);
    }
    QString getSaveFileName(QWidget *pParent, const QString &strCaption, const QString &strDir,
                            const QString &strFilter) override
    {
        return QFileDialog::getSaveFileName(pParent, strCaption, strDir, strFilter);
    }
    QString getExistingDirectory(QWidget *pParent, const QString &strCaption, const QString &strDir) override
    {
        return QFileDialog::getExistingDirectory(pParent, strCaption, strDir, QFileDialog::ShowDirsOnly);
    }
};

// Null stands for the system dialogs. An installed provider must outlive its time here, since this
// pointer does not keep it alive.
IFileDialogProvider *g_pFileDialogProvider = nullptr;

} // namespace

MUHostPrompt::Answer MUHostPrompt::ask(const QString &strText, Buttons eButtons, QWidget *pParent)
{
    // Answered before the main window is looked up, so a responder works without one. It is not
    // given pParent.
    if (promptResponder())
        return promptResponder()(strText, eButtons);
    if (!pParent)
        pParent = ICore::getMainWindow();
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton eDefault = QMessageBox::Ok;
    if (eButtons == YesNo) {
        buttons = QMessageBox::Yes | QMessageBox::No;
        eDefault = QMessageBox::Yes;
    } else if (eButtons == YesNoCancel) {
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        eDefault = QMessageBox::Yes;
    }
    const int nResult = QMessageBox::question(pParent, QStringLiteral("Murel"), strText, buttons, eDefault);
    switch (nResult) {
    case QMessageBox::Yes:
    // Ok counts as Yes, so a box with a single button still gives a positive answer.
    case QMessageBox::Ok:
        return Yes;
    case QMessageBox::No:
        return No;
    // The Cancel button ends here, and so do Escape and closing a YesNoCancel box, which Qt treats
    // as Cancel.
    default:
        return Cancel;
    }
}

void MUHostPrompt::setResponder(Responder fnResponder)
{
    promptResponder() = std::move(fnResponder);
}

namespace {

// A folder dialog that also takes the name of a folder still to be made in
// the folder it shows; the caller makes it.
class NewFolderDialog : public QFileDialog
{
public:
    // Qt calls slots in the order they were connected, so connecting here lets allowNewName() run
    // after handlers the base constructor attached to the same signals.
    NewFolderDialog(QWidget *pParent, Qt::WindowFlags flags) : QFileDialog(pParent, flags)
    {
        // The dialog's own check disables its accept button for a name that
        // is not there; a new name in a folder that is there is allowed.
        if (auto *pName = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            connect(pName, &QLineEdit::textChanged, this, &NewFolderDialog::allowNewName);
        // Entering another folder changes what a typed name refers to while its text stays the
        // same, so the button is judged again.
        connect(this, &QFileDialog::directoryEntered, this, &NewFolderDialog::allowNewName);
    }

protected:
    void showEvent(QShowEvent *pEvent) override
    {
        QFileDialog::showEvent(pEvent);
        allowNewName();
    }

    // QFileDialog::accept() refuses a folder that does not exist, so one new name in an existing
    // parent is let through here. With /work present, /work/new is taken; /work/a/new with a
    // missing goes to the base class, as does a folder already there.
    void accept() override
    {
        const QStringList lsChosen = selectedFiles();
        if (lsChosen.size() == 1 && fileMode() == QFileDialog::Directory) {
            const QFileInfo chosen(lsChosen.first());
            // exists() follows links and is false for a dangling one, although its name is taken;
            // isSymLink() catches that case.
            if (!chosen.exists() && !chosen.isSymLink() && chosen.absoluteDir().exists()) {
                // Going past QFileDialog::accept() also skips its fileSelected signals;
                // getFolder() reads selectedFiles() instead.
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    // Enables the accept button or leaves it as it is; disabling stays with the dialog's own
    // check.
    void allowNewName()
    {
        auto *pName = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *pButtons = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        // The dialog stays in its default open mode, so this is the standard Open button even when
        // strAcceptLabel changes its text.
        QPushButton *pAccept = pButtons ? pButtons->button(QDialogButtonBox::Open) : nullptr;
        if (!pName || !pAccept || fileMode() != QFileDialog::Directory)
            return;
        const QString strName = pName->text().trimmed();
        const QFileInfo chosen(directory().filePath(strName));
        // The slash test keeps the new folder directly inside the one shown: "photos" passes,
        // "photos/raw" does not.
        if (!strName.isEmpty() && !strName.contains(QLatin1Char('/')) && !chosen.exists() && !chosen.isSymLink()
            && directory().exists())
            pAccept->setEnabled(true);
    }
};

} // namespace

QString IFileDialogProvider::getFolder(QWidget *pParent, const FolderRequest &request)
{
    NewFolderDialog dialog(pParent, Qt::Dialog | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(request.strCaption);
    // Set before a name is filled in, because allowNewName() does nothing in other modes.
    dialog.setFileMode(QFileDialog::Directory);
    const QFileInfo start(request.strDir);
    // For /work/site where only /work exists, the dialog shows /work with "site" typed. If /work
    // is missing too, strDir is passed on unchanged.
    if (!request.strDir.isEmpty() && !start.exists() && start.absoluteDir().exists()) {
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    } else {
        dialog.setDirectory(request.strDir);
    }
    if (!request.strAcceptLabel.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.strAcceptLabel);
    if (!request.strFileNameLabel.isEmpty())
        dialog.setLabelText(QFileDialog::FileName, request.strFileNameLabel);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

IFileDialogProvider *IFileDialogProvider::instance()
{
    static SystemFileDialogProvider systemProvider;
    return g_pFileDialogProvider ? g_pFileDialogProvider : &systemProvider;
}

void IFileDialogProvider::setInstance(IFileDialogProvider *pProvider)
{
    g_pFileDialogProvider = pProvider;
}

bool MUDesktop::openUrl(const QUrl &url)
{
    // Checked ahead of the opener, so a replacement sees valid addresses just as the desktop
    // would.
    if (!url.isValid())
        return false;
    if (desktopOpener())
        return desktopOpener()(url);
    return QDesktopServices::openUrl(url);
}

void MUDesktop::setOpener(Opener fnOpener)
{
    desktopOpener() = std::move(fnOpener);
}

void MULongWorkSteps::setHook(Hook fnHook)
{
    longWorkHook() = std::move(fnHook);
}

bool MULongWorkSteps::hasHook()
{
    return bool(longWorkHook());
}

// The hook runs inside this call, so one that blocks holds the work at this step. fnCancelled is
// handed on, not evaluated here.
void MULongWorkSteps::step(qint64 nDone, qint64 nTotal, const std::function<bool()> &fnCancelled)
{
    if (longWorkHook())
        longWorkHook()(nDone, nTotal, fnCancelled);
}

void MULongWorkSteps::setRemovalHook(RemovalHook fnHook)
{
    removalHookNow() = std::move(fnHook);
}

// Returns a copy, so a removal that has taken its hook keeps it when another is set later.
MULongWorkSteps::RemovalHook MULongWorkSteps::removalHook()
{
    return removalHookNow();
}
