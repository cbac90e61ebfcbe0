#pragma once

#include "core/ioptionsdlg.h"

#include <QMap>

class QDialogButtonBox;
class QTabWidget;

// The preferences: General, Shortcuts and Code Editor pages in tabs. Each
// page loads when its tab is shown, stores on OK and Apply and drops its
// edits on Cancel, Escape or the close button.
class MUOptionsDlg : public IOptionsDlg
{
    Q_OBJECT
public:
    enum Page { General = 0, Shortcuts = 1, CodeEditor = 2 };
    Q_ENUM(Page)

    // Always a child of the host main window, whatever parent is given.
    explicit MUOptionsDlg(QWidget *parent = nullptr);
    ~MUOptionsDlg() override;

    QWidget *page(Page ePage) const { return m_mapPages.value(ePage); }

    QTabWidget *m_pTabWidget = nullptr;
    QDialogButtonBox *m_pDialogButtonBox = nullptr;

public slots:
    int showModal() override;
    void updateFromConfig() override;
    void onApply() override;
    void onCancel() override;
    void onOK() override;
    void onPageChanged(int nIndex) override;
    void setChanged(bool bChanged) override;
    bool isChanged() override;
    void saveOptions() override;
    void onDataChanged() override;
    void setCurrentPage(MUOptionsDlg::Page ePage);
    // For callers outside the plugin that know the page number only.
    void setCurrentPage(int nPage) { setCurrentPage(static_cast<Page>(nPage)); }
    void discardOptions();
    void onReject();

private:
    QMap<int, QWidget *> m_mapPages;
};
