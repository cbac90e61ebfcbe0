/*
 * Hands the host new documents, editors and dialogs, building a fresh object on each call and
 * keeping no pointer to it. Only the open prompt relies on shared state: the project folder
 * remembered by the location manager.
 */
#include "mudesignerfactory.h"

#include "core/hostseams.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "dialogs/munewprojectdialog.h"
#include "dialogs/muoptionsdlg.h"
#include "model/document/mudocument.h"
#include "model/document/mulocationmanager.h"
#include "plugin/mudesignereditor.h"

#include <QFileInfo>

MUDesignerFactory::MUDesignerFactory(QObject *parent) : IDocumentFactory(parent) {}

MUDesignerFactory::~MUDesignerFactory() = default;

IDocument *MUDesignerFactory::createDocument()
{
    return new MUDocument;
}

IEditor *MUDesignerFactory::createEditor()
{
    return new MUDesignerEditor;
}

QStringList MUDesignerFactory::getMimeTypes() const
{
    // getOpenFileName's filter spells out the same two strings as file extensions, so keep both
    // places in step.
    return {QStringLiteral("murelpack"), QStringLiteral("murel")};
}

IOptionsDlg *MUDesignerFactory::createOptionDlg()
{
    return new MUOptionsDlg(nullptr);
}

ICreateDocumentDlg *MUDesignerFactory::getNewProjectDialog()
{
    return new MUNewProjectDialog(ICore::getMainWindow());
}

QString MUDesignerFactory::getOpenFileName() const
{
    MULocationManager *pLocations = MULocationManager::getInstance();
    QString strFolder = pLocations->getHistoryLocation(MULocationManager::OpenProjectLocation);
    // An empty history fails this test just as a folder deleted since does, so both fall back to
    // the default.
    if (!QFileInfo(strFolder).isDir())
        strFolder = pLocations->getDefaultLocation(MULocationManager::OpenProjectLocation);
    // Each marker is replaced wherever it occurs, so the first entry becomes "*.murel
    // *.murelpack".
    const QString strFilter = tr("Supported Files (*.%1 *.%2);;Project Files (*.%1);;Package Files (*.%2)")
                                  .arg(QStringLiteral("murel"), QStringLiteral("murelpack"));
    const QString strFile = IFileDialogProvider::instance()->getOpenFileName(ICore::getMainWindow(), tr("Open Project"),
                                                                            strFolder, strFilter);
    // Cancelling returns before the history is touched, so the remembered folder stays.
    if (strFile.isEmpty())
        return QString();
    // Keeps the folder, not the file: "/a/b.murel" stores "/a", which passes the isDir() test next
    // time.
    pLocations->setHistoryLocation(MULocationManager::OpenProjectLocation, QFileInfo(strFile).absolutePath());
    pLocations->saveSettings();
    return strFile;
}
