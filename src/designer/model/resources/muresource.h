#pragma once

#include <QString>
#include <QUuid>

class MUResourceManager;

// One asset of a project (picture, sound, video, symbol, font, script,
// style sheet, page or other file). Its manager owns it; deleting it only
// sets the deleted flag so that undo can bring it back.
class MUResource
{
public:
    enum ResourceType : int {
        ResourceNone = -1,
        ResourceImage = 0,
        ResourceAudio = 1,
        ResourceVideo = 2,
        ResourceSymbol = 3,
        ResourceFont = 4,
        ResourceJs = 5,
        ResourceCss = 6,
        ResourceHtml = 7,
        ResourceMisc = 8
    };

    MUResource();
    virtual ~MUResource();

    virtual QString getFileName() const;

    ResourceType getType() const { return m_nType; }
    void setType(ResourceType nType) { m_nType = nType; }
    int getId() const { return m_nId; }
    void setId(int nId) { m_nId = nId; }
    QUuid getUuid() const { return m_uuid; }
    void setUuid(const QUuid &uuid) { m_uuid = uuid; }
    QString getName() const { return m_strName; }
    void setName(const QString &strName) { m_strName = strName; }

    bool isDeleted() const { return m_bDeleted; }
    void setDeleted(bool bDeleted) { m_bDeleted = bDeleted; }

    int getUsageCount() const { return m_nUsageCount; }
    void increaseUsageCount() { ++m_nUsageCount; }
    void decreaseUsageCount() { --m_nUsageCount; }

    MUResourceManager *getResourceManager() const { return m_pResourceManager; }
    void setResourceManager(MUResourceManager *pManager) { m_pResourceManager = pManager; }

protected:
    int m_nId = -1;
    QUuid m_uuid;
    ResourceType m_nType = ResourceNone;
    QString m_strName;
    QString m_strFileName;
    bool m_bDeleted = false;
    int m_nUsageCount = 0;
    MUResourceManager *m_pResourceManager = nullptr;

private:
    MUResource(const MUResource &) = delete;
    MUResource &operator=(const MUResource &) = delete;
};
