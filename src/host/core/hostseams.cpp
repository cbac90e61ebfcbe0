#include "hostseams.h"

#include "icore.h"
#include "mainwindow.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

namespace {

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

IFileDialogProvider *g_pFileDialogProvider = nullptr;

} // namespace

MUHostPrompt::Answer MUHostPrompt::ask(const QString &strText, Buttons eButtons, QWidget *pParent)
{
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
    case QMessageBox::Ok:
        return Yes;
    case QMessageBox::No:
        return No;
    default:
        return Cancel;
    }
}

void MUHostPrompt::setResponder(Responder fnResponder)
{
    promptResponder() = std::move(fnResponder);
}

QString IFileDialogProvider::getFolder(QWidget *pParent, const FolderRequest &request)
{
    QFileDialog dialog(pParent, Qt::Dialog | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(request.strCaption);
    dialog.setDirectory(request.strDir);
    dialog.setFileMode(QFileDialog::Directory);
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
