#pragma once

#include "model/document/mudocument.h"

class MULoadIndicatorProps;

// The custom preloader: a small project of its own, stored in the main
// project's resource folder, that an exported page shows while it loads.
// It may show the built-in loading indicator too, with settings of its own.
class MUPreloader : public MUDocument
{
    Q_OBJECT

public:
    MUPreloader();
    ~MUPreloader() override;

    bool isPreloader() const override { return true; }
    // The document's project object plus "loadingIndicatorProps" and
    // "useLoadingIndicator" at its top level.
    bool saveData(QJsonObject &joRoot) override;
    bool loadData(const QJsonObject &joRoot) override;
    // Closing from the main project's side: offers to save unsaved changes,
    // then announces the closing. False, and still open, when the author
    // chose to save and the save failed.
    virtual bool forceClose();

    bool isUseLoadingIndicator() const { return m_bUseLoadingIndicator; }
    void setUseLoadingIndicator(bool bUse) { m_bUseLoadingIndicator = bUse; }
    MULoadIndicatorProps *getLoadingIndicatorProps() const { return m_pLoadingIndicatorProps; }

private:
    MULoadIndicatorProps *m_pLoadingIndicatorProps = nullptr;
    bool m_bUseLoadingIndicator = true;
};
