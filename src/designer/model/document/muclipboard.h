#pragma once

#include "model/util/isingleton.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class MUDocument;
class MUScene;
class MUSceneManager;
class QMimeData;

// Copy and paste of elements ("murel-element") and of event handlers
// ("event-action-data") through the system clipboard. Remembers the
// document and scene the content came from, and the offset by which
// repeated pastes into one scene are shifted.
class MUClipBoard : public QObject, public ISingleton<MUClipBoard>
{
    Q_OBJECT
    friend class ISingleton<MUClipBoard>;

public:
    static const char *const kElementMimeType;     // "murel-element"
    static const char *const kEventActionMimeType; // "event-action-data"
    static const char *const kActionDataMimeType;  // "action-data"
    // Written with every element copy: a token of this process, so that
    // element data another running program put there is told apart.
    static const char *const kProcessMimeType;      // "murel-element-process"
    // Resource ids dragged from the resources panel: a JSON array of ints.
    static const char *const kResourceMimeType;     // "murel-resource"
    static const char *const kSceneMimeType;       // "murel/scene"

    ~MUClipBoard() override;

    // Not owned; cleared when the recorded object is destroyed.
    void setClipboardSourceDocument(MUDocument *pDocument);
    MUDocument *getClipboardSourceDocument() const;
    void setClipboardSourceScene(MUScene *pScene);
    MUScene *getClipboardSourceScene() const;

    // Offset in pixels for the next paste into the scene nSceneId of
    // pManager: a scene with a kept offset gets it raised by 10 (0 again
    // past 500); a scene without one gets 0. A copy keeps 0 for the copied
    // scene, so pastes into it go 10, 20, ... and never cover the original.
    int getPasteOffset(MUSceneManager *pManager, int nSceneId);
    // The manager keeps only the offset 0 for that scene.
    void resetPasteOffset(MUSceneManager *pManager, int nSceneId);

    // Selected elements of the document's current scene to "murel-element".
    void copyElements(MUDocument *pDocument);
    // Adds "anims" (the element's animations in the scene's current
    // timeline, one per layout) and "children" to an element object,
    // recursively.
    void copyAnimations(MUDocument *pDocument, MUScene *pScene, QJsonObject &joElement) const;
    // Event handlers of the single selected element, or of the scene when
    // none is selected, to "event-action-data". False when nothing was
    // copied (no scene, or several elements selected).
    bool copyAllEventActionsOfElement(MUDocument *pDocument);

    // Readers for the paste side. Each checks what the clipboard holds
    // (format, JSON kind, counts, element kinds, numeric ranges) and gives
    // false, leaving the output untouched, when anything does not fit.
    static bool readElementData(const QMimeData *pData, QJsonArray &jaElements);
    static bool readEventActionData(const QMimeData *pData, QJsonArray &jaListeners);
    // The ids of "murel-resource", in order; values that are no whole
    // number are skipped. False when the data is no JSON array (or holds
    // more than kMaxEntries values).
    static bool readResourceIds(const QMimeData *pData, QList<int> &lsIds);
    // Whether element data on pData was copied in this very process (only
    // then is the recorded source document the data's origin).
    static bool isFromThisProcess(const QMimeData *pData);
    // Whether pData holds element data a paste can use: another running
    // program's brings all it uses; this process's needs the document it was
    // copied from.
    static bool hasPasteableElements(const QMimeData *pData);
    static QByteArray processToken();

    // Element data to paste, with where it was copied from: a document and
    // scene for data of this process, none for another program's.
    struct ElementClip {
        QJsonArray jaEntries;
        MUDocument *pSourceDocument = nullptr;
        MUScene *pSourceScene = nullptr;
    };
    // False, leaving clip untouched, when the data is ours but its source
    // document has closed (the copied resources went with it), or when
    // readElementData refuses it.
    bool readElementPaste(const QMimeData *pData, ElementClip &clip) const;

    // Actions copied in the events dialog: an array of {"actionType",
    // "actionData"} objects. The reader keeps the entries whose type is a
    // known action and whose data is an object, in order, and skips the
    // others; data that is no binary JSON array of at most
    // kMaxActionEntries entries gives false and an empty output.
    static void copyActionData(const QJsonArray &jaActions);
    static bool readActionData(const QMimeData *pData, QJsonArray &jaActions);
    static constexpr int kMaxActionEntries = 1000;

    // Scene objects, each with "currentBreakpoint" as two whole numbers.
    static bool readSceneData(const QMimeData *pData, QJsonArray &jaScenes);
    // The scene array as a new "murel/scene" clipboard item (the only format).
    static QMimeData *makeSceneData(const QJsonArray &jaScenes);

    // Upper bounds for data read back from the clipboard.
    static constexpr int kMaxEntries = 100000;
    static constexpr int kMaxDepth = 200;

private slots:
    void onSceneDestroyed(QObject *pObject);

private:
    MUClipBoard();

    struct OffsetEntry {
        int nOffset = 0;
        // Scene managers are no QObjects: an entry lives as long as the scene
        // it was kept for, and the scenes go with their manager.
        QPointer<MUScene> pScene;
        const QObject *pSceneKey = nullptr;
    };
    void keepOffset(MUSceneManager *pManager, int nSceneId, MUScene *pScene, int nOffset);

    QMap<MUSceneManager *, QMap<int, OffsetEntry>> m_mapPasteOffsets;
    QPointer<MUDocument> m_pSourceDocument;
    QPointer<MUScene> m_pSourceScene;
};
