#pragma once

#include "ui_muaddgooglefontdialog.h"

#include <QDialog>
#include <QMap>
#include <QSet>
#include <QTimer>

class MUDocument;
class MUFileDownloader;
class MUGoogleFontInfo;
class MUGoogleFontParsingDataMan;
class QListWidgetItem;

// The modal dialog in which the author picks web fonts for the project:
// the service's catalogue, filtered by name, category and script, each
// family drawn in its own typeface once its font file arrived, a preview
// page for a chosen style and size, and the "Added Fonts" list that OK
// downloads through the web-font download manager.
//
// The catalogue is asked for only after the preview page loaded. Every
// entry of both lists carries a MUGoogleFontInfo* in Qt::UserRole; the
// dialog owns those records (an added entry shares its catalogue entry's)
// and frees each once no entry of either list carries it.
//
// Font files for the typefaces are registered with the application font
// database on the GUI thread as they arrive, each file once per process:
// registering changes the fontconfig configuration, which is not safe while
// the web engine in the same process reads it from its own threads.
class MUAddGoogleFontDialog : public QDialog, public Ui_VEXAddFontsDialog
{
    Q_OBJECT
public:
    MUAddGoogleFontDialog(QWidget* pParent = nullptr, Qt::WindowFlags flags = Qt::Dialog | Qt::WindowCloseButtonHint);
    ~MUAddGoogleFontDialog() override;

    // Lists the document's web fonts in "Added Fonts". Call once, before exec().
    void setDocument(MUDocument* pDocument);
    // After OK the family of the last selected added entry; otherwise empty.
    QString getSelectedFont() const { return m_strSelectedFont; }
    QListWidget* getFontList() const { return m_pListFontFamily; }
    void showTryAgainElement(bool bShow);
    void clearMapDownloader();

    // The catalogue family to the family under which the font database
    // registered its file; empty when none.
    QString registeredFamily(const QString& strFamily) const;
    // Pending font-file downloads of the dialog.
    int pendingDownloads() const { return m_mapDownloader.size(); }
    // Milliseconds until the entries in view are fetched after a scroll; -1 when no pass waits.
    int visibleItemsPassIn() const { return m_timerVisibleItems.remainingTime(); }
    // How often the catalogue list was rebuilt.
    int rebuildCount() const { return m_nRebuildCount; }

public slots:
    void onSortCurrentIndexChanged(int nIndex);
    void onChangeCategory(int nIndex);
    void onChangeScriptType(int nIndex);
    void onSearchTextChanged(const QString& strText);
    void onSearch();
    void onTryAgainButtonClicked();
    void onJsonFontDownloaded();
    void onTimer();
    void onVerticalScrollChanged(int nValue);
    void loadFinished(bool bOK);
    void onServiceConfigChanged();

    void onListFontFamilyItemChanged();
    void onListSelectedFontItemChanged();
    void onListFamilyItemDoubleClicked(QListWidgetItem* pItem);
    void onAddFontToList();
    void onRemoveFontFromList();
    void onVariantFontChanged(int nIndex);
    void onFontSizeChanged(int nValue);
    void onDownloadFontForPreviewCompleted();
    void onOkButtonClicked();
    void onCancelButtonClicked();

protected:
    void showEvent(QShowEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    // The preview page with the service's style-sheet address.
    void loadPreviewPage();
    void combineSearchCondition();
    void updateVisibleItems();
    void previewSelectedItem(QListWidgetItem* pItem);
    void updateButtonState();
    void addItemsToSelectionList(QList<QListWidgetItem*>& items);
    void addItemToSelectionList(QListWidgetItem* pItem);
    // Registers a downloaded font file unless the process already did; GUI thread only.
    void addFontToApp(const QByteArray& data, const QString& strFamily);
    void runPageScript(const QString& strName, const QString& strValue);
    void startFontDownload(const QUrl& url, QListWidgetItem* pItem);
    bool isCatalogueRow(const QListWidgetItem* pItem) const;

    static MUGoogleFontInfo* recordOf(const QListWidgetItem* pItem);
    MUGoogleFontInfo* adoptRecord(MUGoogleFontInfo* pInfo);
    // Frees the records that no entry of either list carries any more.
    void releaseUnusedRecords();

    MUGoogleFontParsingDataMan* m_pParsingDataMan = nullptr;
    MUDocument* m_pDocument = nullptr;
    QMap<MUFileDownloader*, QListWidgetItem*> m_mapDownloader;
    QString m_strSelectedFont;
    QMap<QString, QString> m_mapRegisteredFamily;
    QTimer m_timerVisibleItems;
    QAction* m_pSearchAction = nullptr;
    bool m_bPreviewLoaded = false;

    QSet<MUGoogleFontInfo*> m_setOwnedRecords;
    int m_nRebuildCount = 0;
};
