#pragma once

#include "model/resources/mediaresource.h"

#include <QJsonObject>
#include <QMap>
#include <QWidget>

class MUDocument;
class QGroupBox;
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
    QListWidgetItem *formatItem(int nFormat) const { return m_mapItems.value(nFormat); }

    // The tooltip of one format from its metadata.
    static QString tooltipText(const QString &strFileName, const QJsonObject &joMetadata, bool bVideo);

private:
    void requestProbe(MediaResource::MediaFormat nFormat);

    QGroupBox *m_pGroupBox = nullptr;
    QListWidget *m_pListView = nullptr;
    MediaResource *m_pResource = nullptr;
    MUDocument *m_pDocument = nullptr;
    QMap<int, QListWidgetItem *> m_mapItems;
};
