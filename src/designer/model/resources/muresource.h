#pragma once

#include <QString>
#include <QStringList>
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
    MUResource &operator=(const MUResource &) = delete;

    // A copy of the same kind that keeps the uuid (so that the resource is
    // recognised in another document) but has no id and no users.
    virtual MUResource *clone() const;
    // The name of the resource's file in exported pages and in resource
    // addresses; always a single file name, never a path.
    virtual QString getFileName4Export() const;
    // strName made a single file name: separators and NUL become "_", and
    // "", "." and ".." get a "_" in front.
    static QString toSingleFileName(QString strName);
    virtual QString getFileName() const;
    virtual QString getHashedFileName() const;
    // Stores the file name and its hashed (legacy) name. A symbol's hashed
    // name ends in "_", so its type must be set first.
    virtual void setFileName(const QString &strFileName);
    virtual bool acceptDrag();

    // Extensions (lower case, no dot) the file dialogs and drops accept.
    static QStringList getSupportedExtensions(ResourceType nType);
    static QString getExtensionFilterString(ResourceType nType);
    static QString getExtensionFilterString4CodeEditor(ResourceType nType);
    static QString getExtensionFilterString4HtmlWidget(ResourceType nType);
    static QString getTypeName(ResourceType nType);
    // Lower-case hexadecimal MD5 of the UTF-8 bytes of the text.
    static QString md5Hex(const QString &strText);

    ResourceType getType() const { return m_nType; }
    void setType(ResourceType nType) { m_nType = nType; }
    QString getTypeName() const { return getTypeName(m_nType); }
    int getId() const { return m_nId; }
    void setId(int nId) { m_nId = nId; }
    QUuid getUuid() const { return m_uuid; }
    void setUuid(const QUuid &uuid) { m_uuid = uuid; }
    QString getName() const { return m_strName; }
    void setName(const QString &strName) { m_strName = strName; }
    qint64 getDataSize() const { return m_nDataSize; }
    void setDataSize(qint64 nSize) { m_nDataSize = nSize; }

    bool isDeleted() const { return m_bDeleted; }
    void setDeleted(bool bDeleted);

    int getUsageCount() const { return m_nUsageCount; }
    void increaseUsageCount() { ++m_nUsageCount; }
    void decreaseUsageCount() { --m_nUsageCount; }

    MUResourceManager *getResourceManager() const { return m_pResourceManager; }
    void setResourceManager(MUResourceManager *pManager) { m_pResourceManager = pManager; }

protected:
    // Only clone() copies; the copy is then given its own id and count.
    MUResource(const MUResource &other) = default;

    int m_nId = -1;
    QUuid m_uuid;
    ResourceType m_nType = ResourceNone;
    QString m_strName;
    QString m_strFileName;
    QString m_strHashedFileName;
    bool m_bDeleted = false;
    int m_nUsageCount = 0;
    qint64 m_nDataSize = 0;
    MUResourceManager *m_pResourceManager = nullptr;
};
