#pragma once

#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QString>

class MUDocument;
class MUResource;

// The resources of one project document, live and deleted, under unique
// ids. Owns its resources.
class MUResourceManager : public QObject
{
    Q_OBJECT

public:
    explicit MUResourceManager(MUDocument *pDocument);
    ~MUResourceManager() override;

    const QMap<int, MUResource *> &getIdResourceMap() const { return m_mapIdResource; }
    MUDocument *getDocument() const { return m_pDocument; }

    // Registers a resource: a resource without id (below 1) takes the next
    // one; the manager owns it from then on.
    void addResource(MUResource *pResource);
    // The resource with that id, deleted or not; null when there is none.
    MUResource *findResourceById(int nId) const;

    // The resource folder followed by "/"; empty while the folder is unknown.
    QString getTempPath() const;
    // The absolute path of the resource's file in the resource folder.
    QString getAbsTempFilename(MUResource *pResource, bool bSaveSymbol);
    // The picture of an image resource; a null pixmap when it cannot be read.
    QPixmap loadResouceAsPixmap(MUResource *pResource);

private:
    QMap<int, MUResource *> m_mapIdResource;
    int m_nNextId = 1;
    MUDocument *m_pDocument = nullptr;
};
