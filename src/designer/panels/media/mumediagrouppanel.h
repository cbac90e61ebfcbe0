#pragma once

#include "model/resources/mediaresource.h"

#include <QJsonObject>
#include <QMap>
#include <QWidget>

class MUDocument;
class QAction;
class QGroupBox;
class QMenu;
class QToolButton;
class QListWidget;
class QListWidgetItem;

// The formats of one sound or video resource (a media group) as a list of
// icons under the resources list: one item per stored format, in format
// order, showing the extension, a tooltip of file name, duration and (for
// video) size, and the video's thumbnail, all from the media metadata
// cache. Formats without metadata are handed to the media probe. The ten
// items (one per format) live as long as the panel; reload only takes them
// out of the list and puts them back.
class MUMediaGroupPanel : public QWidget
{
    Q_OBJECT
public:
    explicit MUMediaGroupPanel(QWidget *parent = nullptr);
    ~MUMediaGroupPanel() override;

    // Neither is owned; the resources panel sets both before reload().
    void setMediaResource(MediaResource *pResource) { m_pResource = pResource; }
    MediaResource *getMediaResource() const { return m_pResource; }
    void setDocument(MUDocument *pDocument) { m_pDocument = pDocument; }
    MUDocument *getDocument() const { return m_pDocument; }

    // Refills the list with the formats the resource has; formats without
    // metadata get an empty icon and a probe request.
    void reload();
    // Text, tooltip and icon of one format's item from its metadata; a
    // video whose thumbnail left the pixmap cache is probed again.
    void updateInfo(MediaResource::MediaFormat nFormat);

    QListWidget *listWidget() const { return m_pListView; }
    QAction *addAction() const { return m_pActAdd; }
    QAction *removeAction() const { return m_pActRemove; }
    QAction *previewAction() const { return m_pActPreview; }
    QAction *exportAction() const { return m_pActExport; }
    QMenu *contextMenu() const { return m_pContextMenu; }
    QListWidgetItem *formatItem(int nFormat) const { return m_mapItems.value(nFormat); }

    // The tooltip of one format from its metadata.
    static QString tooltipText(const QString &strFileName, const QJsonObject &joMetadata, bool bVideo);

private slots:
    void onAdd();
    void onRemove();
    void updateAction();
    void previewItem(QListWidgetItem *pItem);
    void onPreviewCurrentItem();
    void onExportCurrentMedia();

protected:
    void contextMenuEvent(QContextMenuEvent *pEvent) override;

private:
    void requestProbe(MediaResource::MediaFormat nFormat);
    // One "Modify Media Group" step for the format, as action 47 holds it.
    void submitChange(int nFormat, const QString &strFile, const QString &strUuid, bool bSkipFirstRedo);

    QAction *m_pActAdd = nullptr;
    QAction *m_pActRemove = nullptr;
    QAction *m_pActPreview = nullptr;
    QAction *m_pActExport = nullptr;
    QToolButton *m_pBtAdd = nullptr;
    QToolButton *m_pBtRemove = nullptr;
    QToolButton *m_pBtExport = nullptr;
    QToolButton *m_pBtPreview = nullptr;
    QMenu *m_pContextMenu = nullptr;

    QGroupBox *m_pGroupBox = nullptr;
    QListWidget *m_pListView = nullptr;
    MediaResource *m_pResource = nullptr;
    MUDocument *m_pDocument = nullptr;
    QMap<int, QListWidgetItem *> m_mapItems;
};
