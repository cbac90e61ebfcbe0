#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

class MUScene;
class MUSymbol;

// The ordered scenes of one symbol, the selected scenes (the first is the
// current scene) and the counter new scenes take their ids from. Owns its
// scenes.
class MUSceneManager
{
public:
    explicit MUSceneManager(MUSymbol *pSymbol);
    MUSceneManager(const MUSceneManager &) = delete;
    MUSceneManager &operator=(const MUSceneManager &) = delete;
    ~MUSceneManager();

    const QList<MUScene *> &getScenes() const { return m_lsScenes; }
    const QList<MUScene *> &getSelectedScenes() const { return m_lsSelectedScenes; }
    MUScene *getCurrentScene() const;
    int getCurrentSceneIndex() const;

    // Gives the scene an id (when it has none), the symbol's current layout
    // and a unique name, and inserts it at nIndex (appends when nIndex is
    // out of range). Returns the index it took; -1 for a null scene or one
    // already listed. A loader that reads the scene's name right after
    // passes bName false: naming each scene against all the others made
    // reading many scenes cubic in their number.
    int addScene(MUScene *pScene, int nIndex, bool bName = true);
    // Takes the scene out without deleting it; returns its former index or
    // -1 when it is not listed.
    int detachScene(MUScene *pScene);
    MUScene *getSceneById(int nId) const;
    int getSceneIndex(MUScene *pScene) const;
    // nTo counts the gaps of the unchanged list: 0 before the first scene,
    // the scene count after the last.
    bool moveSceneToIndex(int nFrom, int nTo);
    MUSymbol *getSymbol() const { return m_pSymbol; }
    bool isDuplicatedSceneName(QString strName, MUScene *pExcept) const;
    // Main timelines plus the transitions that are played, in ms.
    int getTotalTimelineDuration() const;
    // Time of a main-timeline label counted from the start of the first
    // scene; -1 when no main timeline has it.
    int getMainTimelineLabelTime(QString strLabel) const;
    void updateNextSceneId();
    int getNextSceneId() const { return m_nNextSceneId; }

private:
    friend class MUScene;

    bool isListed(const MUScene *pScene) const { return m_hashListedIds.contains(pScene); }
    // Notes pScene as listed under nId, or no longer listed (bListed false).
    void indexScene(const MUScene *pScene, int nId, bool bListed);

    QList<MUScene *> m_lsScenes;
    // Each listed scene with the id it is listed under, and how many listed
    // scenes hold each id, so that a scene read checks its id against the
    // others without walking them all. A listed scene's id changes only
    // through its parse, which lists it again under its new id.
    QHash<const MUScene *, int> m_hashListedIds;
    QMap<int, int> m_mapIdCounts;
    QList<MUScene *> m_lsSelectedScenes;
    int m_nNextSceneId = 1;
    MUSymbol *m_pSymbol = nullptr;
};
