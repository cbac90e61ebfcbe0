/*
 * Extends the document's saving, loading and closing for the preloader. Saving and loading let
 * MUDocument handle its part first and then add the loading indicator's settings to the same root
 * object. The settings object is created with the preloader and deleted with it, so the pointer
 * the getter returns must not outlive it.
 */
#include "model/document/mupreloader.h"

#include "model/services/mupromptservice.h"
#include "model/document/muloadindicatorprops.h"

#include <QFileInfo>

MUPreloader::MUPreloader() : m_pLoadingIndicatorProps(new MULoadIndicatorProps()) {}

MUPreloader::~MUPreloader()
{
    delete m_pLoadingIndicatorProps;
    m_pLoadingIndicatorProps = nullptr;
}

bool MUPreloader::saveData(QJsonObject &joRoot)
{
    MUDocument::saveData(joRoot);
    QJsonObject joProps;
    m_pLoadingIndicatorProps->serialize(joProps);
    joRoot.insert(QStringLiteral("loadingIndicatorProps"), joProps);
    joRoot.insert(QStringLiteral("useLoadingIndicator"), m_bUseLoadingIndicator);
    return true;
}

bool MUPreloader::loadData(const QJsonObject &joRoot)
{
    const bool bLoaded = MUDocument::loadData(joRoot);
    m_pLoadingIndicatorProps->parse(joRoot.value(QStringLiteral("loadingIndicatorProps")).toObject());
    // A file without the key turns the indicator off, although a newly created preloader has it
    // on.
    m_bUseLoadingIndicator = joRoot.value(QStringLiteral("useLoadingIndicator")).toBool(false);
    return bLoaded;
}

// Answering No goes on to announce the closing with the changes unsaved; save() runs only after a
// Yes.
bool MUPreloader::forceClose()
{
    if (isModified()) {
        const QString strText =
            tr("Save changes made to %1?").arg(QFileInfo(getFileName()).completeBaseName());
        if (MUPromptService::question(QStringLiteral("Murel"), strText,
                                  MUPrompt::Buttons(MUPrompt::Yes | MUPrompt::No), MUPrompt::No)
                == MUPrompt::Yes
            && !save()) {
            // The save has said why; closing now would lose the changes
            // the author asked to keep.
            return false;
        }
    }
    emit aboutToClose();
    return true;
}
