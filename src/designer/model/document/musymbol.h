#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QPair>
#include <QString>

class MUBreakpointManager;
class MUEventListenerList;
class MUFunction;
class MUFunctionManager;
class MUResource;
class MUResourceManager;
class MUSceneManager;
class QIODevice;
namespace MUProjectFile {
class SceneTexts;
}

// The root of an animation's data: the project itself and every reusable
// symbol of a symbol resource. Holds the stage size and alignment, the
// metadata, the document events and the managers of scenes, resources,
// user functions and breakpoints.
class MUSymbol
{
public:
    MUSymbol();
    virtual ~MUSymbol();

    MUSymbol(const MUSymbol &) = delete;
    MUSymbol &operator=(const MUSymbol &) = delete;

    virtual void setAlignment(int nAlignment) { m_nAlignment = nAlignment; }
    // The project object with resources and user functions.
    virtual bool loadData(const QJsonObject &joData);
    virtual bool saveData(QJsonObject &joData);
    // Resources and functions that the scenes use, for copying content
    // between documents.
    virtual void prepareResourceMap(QMap<MUResource *, MUResource *> &mapResources);
    virtual void updateResourceMap(QMap<MUResource *, MUResource *> &mapResources);
    virtual void prepareFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions, MUFunctionManager *pManager);
    virtual void updateFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions, MUFunctionManager *pManager);

    // ---- Metadata and stage ----
    void setAuthor(const QString &strAuthor) { m_strAuthor = strAuthor; }
    QString getAuthor() const { return m_strAuthor; }
    void setCreatedDate(const QDateTime &dtCreated) { m_dtCreated = dtCreated; }
    QDateTime getCreatedDate() const { return m_dtCreated; }
    void setModifiedDate(const QDateTime &dtModified) { m_dtModified = dtModified; }
    QDateTime getModfiedDate() const { return m_dtModified; }
    void setModifiedBy(const QString &strModifiedBy) { m_strModifiedBy = strModifiedBy; }
    QString getModifiedBy() const { return m_strModifiedBy; }
    void setTitle(const QString &strTitle) { m_strTitle = strTitle; }
    QString getTitle() const { return m_strTitle; }
    void setDescription(const QString &strDescription) { m_strDescription = strDescription; }
    QString getDescription() const { return m_strDescription; }
    void setKeywords(const QString &strKeywords) { m_strKeywords = strKeywords; }
    QString getKeywords() const { return m_strKeywords; }
    // The stage size shown; while the base layout is shown it is also the
    // base layout's own size, which the export and the file keep.
    void setWidth(int nWidth);
    int getWidth() const { return m_nWidth; }
    void setHeight(int nHeight);
    int getHeight() const { return m_nHeight; }
    // The stage size the author set with the base layout shown, whatever
    // layout is shown now.
    int getBaseWidth() const { return m_nBaseWidth; }
    int getBaseHeight() const { return m_nBaseHeight; }
    void setBaseSize(int nWidth, int nHeight);
    int getAlignment() const { return m_nAlignment; }
    void setAutoFit(bool bAutoFit) { m_bAutoFit = bAutoFit; }
    bool isAutoFit() const { return m_bAutoFit; }
    MUEventListenerList *getDocEvents() const { return m_pDocEvents; }

    // ---- Managers (the setters neither free the old one nor own the new) ----
    MUSceneManager *getSceneManager() const { return m_pSceneManager; }
    void setSceneManager(MUSceneManager *pManager) { m_pSceneManager = pManager; }
    MUResourceManager *getResourceManager() const { return m_pResourceManager; }
    void setResourceManager(MUResourceManager *pManager) { m_pResourceManager = pManager; }
    MUFunctionManager *getFunctionManager() const { return m_pFunctionManager; }
    void setFunctionManager(MUFunctionManager *pManager) { m_pFunctionManager = pManager; }
    MUBreakpointManager *getBreakpointManager() const { return m_pBreakpointManager; }
    void setBreakpointManager(MUBreakpointManager *pManager) { m_pBreakpointManager = pManager; }

    // ---- Responsive layouts ----
    bool isResponsiveMode() const;
    void setResponsiveMode(bool bOn);
    bool hasResponsiveLayout() const;
    QPair<int, int> getCurrentLayoutId(bool bBaseWhenOff) const;
    void setCurrentLayoutId(int nHorizontalId, int nVerticalId);
    void setCurrentLayoutId(const QPair<int, int> &key);
    // The stage size to show for a layout key: for the base layout its own
    // size (the one exported), otherwise a size inside the layout's ranges.
    QPair<int, int> getBestSize(QPair<int, int> key) const;

    // A new symbol with clones of the scenes, sharing the resource and
    // function managers; keywords, modified by, auto-fit and the document
    // events are not carried over.
    MUSymbol *clone() const;

    // ---- JSON ----
    bool saveDataWithoutResource(QJsonObject &joData);
    // The bytes of saveData()'s object as compact JSON, built one scene at a
    // time so that a large project never holds its whole tree at once.
    bool saveDataToJson(QByteArray &baJson);
    // False when a scene cannot be read; *pstrWhy (optional) says which.
    // Shows nothing: the act that reads the file tells the author.
    bool loadDataWithoutResource(const QJsonObject &joData, QString *pstrWhy = nullptr);
    // Scenes read apart from the object that loadData() gets, taken in
    // place of its "scenes" array while it runs; null for none. Not owned:
    // set only around that call.
    void setSceneTexts(MUProjectFile::SceneTexts *pTexts) { m_pSceneTexts = pTexts; }
    // A symbol file: compact JSON of the part without resources.
    bool saveTempData(QIODevice *pDevice);
    // False, with why in *pstrWhy (optional), when the data is no symbol.
    bool loadTempData(QIODevice *pDevice, QString *pstrWhy = nullptr);

protected:
    void applyCurrentLayoutToScenes();
    bool isBaseLayoutShown() const { return getCurrentLayoutId(true) == qMakePair(0, 0); }

    QString m_strAuthor;
    QDateTime m_dtCreated;
    QDateTime m_dtModified;
    QString m_strModifiedBy;
    int m_nWidth = 800;
    int m_nHeight = 600;
    int m_nBaseWidth = 800;
    int m_nBaseHeight = 600;
    int m_nAlignment = 4;
    QString m_strTitle;
    QString m_strDescription;
    QString m_strKeywords;
    MUEventListenerList *m_pDocEvents = nullptr;
    MUSceneManager *m_pSceneManager = nullptr;
    MUResourceManager *m_pResourceManager = nullptr;
    MUFunctionManager *m_pFunctionManager = nullptr;
    MUBreakpointManager *m_pBreakpointManager = nullptr;
    bool m_bAutoFit = false;

private:
    // Set while saveDataToJson() writes the scenes itself.
    bool m_bScenesApart = false;
    MUProjectFile::SceneTexts *m_pSceneTexts = nullptr;
};
