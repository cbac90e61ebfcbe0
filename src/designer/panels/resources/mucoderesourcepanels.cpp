/*
 * Fills and feeds two resource panels: one lists HTML files and SVG images, the other scripts,
 * style sheets and HTML files. In both, m_nResourceType picks what is listed and what is imported,
 * with -1 standing for all the kinds of that panel. An import looks up the table row for that
 * number, asks for files in the folder remembered for the row, and passes the chosen paths to
 * importResourcesFromFiles().
 */
#include "panels/resources/mucoderesourcepanels.h"

#include "core/hostseams.h"
#include "model/document/mudocument.h"
#include "model/document/mulocationmanager.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresourcemanager.h"
#include "panels/resources/muresourceimportrow.h"
#include "panels/resources/muresourcelistwidget.h"
#include "ui/iui.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>

namespace {

using Loc = MULocationManager;

// Each row ties a type number to the folder it remembers and to a dialog title. The titles are
// only marked for translation here and are translated in askFiles() when the dialog opens, so a
// language loaded later still applies. The context named here must match the one the panel passes
// to askFiles(), or the title stays in English.
const MUResourceImportRow kEmbedRows[] = {
    {-1, Loc::ImportFileLocation, QT_TRANSLATE_NOOP("MUEmbedResourcePanel", "Import Resource")},
    {MUResource::ResourceImage, Loc::ImportImageLocation, QT_TRANSLATE_NOOP("MUEmbedResourcePanel", "Import Image")},
    {MUResource::ResourceHtml, Loc::ImportHtmlLocation, QT_TRANSLATE_NOOP("MUEmbedResourcePanel", "Import HTML")},
};

const MUResourceImportRow kCodeRows[] = {
    {-1, Loc::ImportFileLocation, QT_TRANSLATE_NOOP("MUCodeResourcePanel", "Import Resource")},
    {MUResource::ResourceJs, Loc::ImportScriptLocation, QT_TRANSLATE_NOOP("MUCodeResourcePanel", "Import JS")},
    {MUResource::ResourceCss, Loc::ImportStyleSheetLocation, QT_TRANSLATE_NOOP("MUCodeResourcePanel", "Import CSS")},
    {MUResource::ResourceHtml, Loc::ImportHtmlLocation, QT_TRANSLATE_NOOP("MUCodeResourcePanel", "Import HTML")},
};

QIcon typeIcon(const char *pszName)
{
    return IUi::getInstance()->getIcon(QLatin1String(pszName), IUi::ImageSize16, QStringLiteral(":/designer/images/"));
}

// Takes the table by reference so that its length is deduced: 3 rows for kEmbedRows, 4 for
// kCodeRows. The result points into the static table and needs no freeing. It is null when the
// table has no such type, as with ResourceJs in kEmbedRows.
template <size_t N>
const MUResourceImportRow *rowOf(const MUResourceImportRow (&rows)[N], int nType)
{
    for (const MUResourceImportRow &row : rows) {
        if (row.nType == nType)
            return &row;
    }
    return nullptr;
}

// Asks for files of the row's kind, remembering the folder they came from.
QStringList askFiles(QWidget *pParent, MUDocument *pDocument, const MUResourceImportRow *pRow, const char *pszContext,
                     const QString &strFilter)
{
    // No row means the panel cannot import this type, so no dialog opens and the caller gets an
    // empty list.
    if (!pRow)
        return {};
    MULocationManager *pLocations = MULocationManager::getInstance();
    // Where the Resources dock's import starts, so both offer one folder.
    const QString strStart = pLocations->getImportFolder(pDocument, pRow->eLocation);
    const QStringList lsFiles = IFileDialogProvider::instance()->getOpenFileNames(
        pParent, QCoreApplication::translate(pszContext, pRow->pszTitle), strStart, strFilter);
    // The list is empty when the user cancels; the remembered folder then stays as it was, and
    // first() is not called on an empty list.
    if (!lsFiles.isEmpty()) {
        const QString strFolder = QFileInfo(lsFiles.first()).absolutePath();
        // Stored only on a change: starting in /a and picking /a/x.js writes nothing, while
        // picking /b/x.js stores /b. The first file's folder stands for the whole selection.
        if (strFolder != strStart)
            pLocations->setHistoryLocation(pDocument, pRow->eLocation, strFolder);
    }
    return lsFiles;
}

} // namespace

// ---- embedded resources ----

MUEmbedResourcePanel::MUEmbedResourcePanel(QWidget *pParent) : MUResourcePanel(pParent, true)
{
    // The qualified name spells out that this class's own version runs; a virtual call made in a
    // constructor could not reach a subclass anyway.
    MUEmbedResourcePanel::updateResourceType();
    m_pCbResourceType->setEnabled(true);
}

void MUEmbedResourcePanel::updateResourceType()
{
    m_pCbResourceType->clear();
    // -1 is the number that updateResourcesList() and the import rows treat as all kinds.
    m_pCbResourceType->addItem(tr("All"), -1);
    m_pCbResourceType->addItem(typeIcon("insert_image"), tr("Image"), 0);
    m_pCbResourceType->addItem(typeIcon("html"), tr("HTML"), 7);
}

bool MUEmbedResourcePanel::updateResourcesList()
{
    // The lambda only picks the resources to show, and rebuildList() supplies the manager. With -1
    // both blocks run, so HTML files come before images.
    return rebuildList([this](MUResourceManager *pManager) {
        QList<MUResource *> lsListed;
        if (m_nResourceType == -1 || m_nResourceType == MUResource::ResourceHtml) {
            for (MUResource *pResource : pManager->getResourcesByType(MUResource::ResourceHtml, false)) {
                if (!pResource->isDeleted())
                    lsListed << pResource;
            }
        }
        if (m_nResourceType == -1 || m_nResourceType == MUResource::ResourceImage) {
            for (MUResource *pResource : pManager->getResourcesByType(MUResource::ResourceImage, false)) {
                // Of the images only SVG files are listed. The suffix is what follows the last
                // dot, in lower case, so Logo.SVG passes and logo.svg.png does not.
                if (!pResource->isDeleted()
                    && QFileInfo(pResource->getFileName()).suffix().toLower() == QLatin1String("svg"))
                    lsListed << pResource;
            }
        }
        return lsListed;
    });
}

void MUEmbedResourcePanel::onAdd()
{
    pauseDocument();
    onAddFromFile();
}

void MUEmbedResourcePanel::onAddFromFile()
{
    pauseDocument();
    const MUResourceImportRow *pRow = rowOf(kEmbedRows, m_nResourceType);
    // The filter is built only when a row was found. -1 has a row too, so the filter function is
    // also called with -1 cast to ResourceType.
    const QString strFilter =
        pRow ? MUResource::getExtensionFilterString4HtmlWidget(MUResource::ResourceType(m_nResourceType)) : QString();
    // The list passed on is empty after a cancelled dialog or a missing row, so the import has to
    // accept an empty list.
    importResourcesFromFiles(askFiles(this, document(), pRow, "MUEmbedResourcePanel", strFilter));
}

// ---- code resources ----

MUCodeResourcePanel::MUCodeResourcePanel(QWidget *pParent) : MUResourcePanel(pParent, true)
{
    MUCodeResourcePanel::updateResourceType();
    m_pCbResourceType->setEnabled(true);
    // In this mode a plain click toggles one entry and leaves the others selected, so several can
    // be marked without a modifier key.
    m_pListViewResource->setSelectionMode(QAbstractItemView::MultiSelection);
}

void MUCodeResourcePanel::updateResourceType()
{
    m_pCbResourceType->clear();
    m_pCbResourceType->addItem(tr("All"), -1);
    m_pCbResourceType->addItem(typeIcon("js"), tr("JavaScript"), 5);
    m_pCbResourceType->addItem(typeIcon("css"), tr("CSS"), 6);
    m_pCbResourceType->addItem(typeIcon("html"), tr("HTML"), 7);
}

bool MUCodeResourcePanel::updateResourcesList()
{
    return rebuildList([this](MUResourceManager *pManager) {
        QList<MUResource *> lsListed;
        // The order of this list is the order shown under -1: scripts, then style sheets, then
        // HTML files. Any other number lets at most one of the three through.
        for (MUResource::ResourceType eType :
             {MUResource::ResourceJs, MUResource::ResourceCss, MUResource::ResourceHtml}) {
            if (m_nResourceType != -1 && m_nResourceType != eType)
                continue;
            for (MUResource *pResource : pManager->getResourcesByType(eType, false)) {
                // The cast gives null for a resource that is not an MUOtherResource, and such a
                // resource stays listed. Only those whose own type is a URL kind are left out,
                // along with deleted ones.
                auto *pOther = dynamic_cast<MUOtherResource *>(pResource);
                if (!pResource->isDeleted() && !(pOther && MUOtherResource::isUrlKind(pOther->getResourceType())))
                    lsListed << pResource;
            }
        }
        return lsListed;
    });
}

void MUCodeResourcePanel::onAdd()
{
    onAddFromFile();
}

void MUCodeResourcePanel::onAddFromFile()
{
    pauseDocument();
    // The same number selects the row and the filter: ResourceCss gives the Import CSS title, the
    // style sheet folder and the filter for that type.
    const MUResourceImportRow *pRow = rowOf(kCodeRows, m_nResourceType);
    const QString strFilter =
        pRow ? MUResource::getExtensionFilterString4CodeEditor(MUResource::ResourceType(m_nResourceType)) : QString();
    importResourcesFromFiles(askFiles(this, document(), pRow, "MUCodeResourcePanel", strFilter));
}
