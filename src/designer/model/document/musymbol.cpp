/*
 * Holds a symbol's stage size, scenes, breakpoints and document events together and turns them
 * into JSON and back. Saving runs with the scenes' animated properties at their time 0 values; the
 * text form builds the tree without scenes and splices their text in. Loading reads scripts and
 * resources first, then the scenes, then the breakpoints, and last hands the current layout to
 * every scene. The resource and function managers are used and passed on to clones, but not
 * deleted here.
 */
#include "model/document/musymbol.h"
#include "model/document/mudocument.h"
#include "model/io/mufilefailure.h"

#include "model/services/mulongtask.h"
#include "model/services/mupromptservice.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/elements/muelement.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/mufunctionmanager.h"
#include "model/io/mujson.h"
#include "model/io/mujsonwriter.h"
#include "model/io/muprojectfile.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/resources/muresourcemanager.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>
#include <functional>

namespace {
QString productName()
{
    return QStringLiteral("Murel");
}

} // namespace

// The scene manager receives this symbol while it is still under construction, which works because
// its constructor only stores the pointer.
MUSymbol::MUSymbol()
    : m_dtCreated(QDateTime::currentDateTimeUtc()),
      m_dtModified(m_dtCreated),
      m_pDocEvents(new MUEventListenerList()),
      m_pSceneManager(new MUSceneManager(this)),
      m_pBreakpointManager(new MUBreakpointManager())
{
}

MUSymbol::~MUSymbol()
{
    // Only the objects made for this symbol are deleted. The resource and function managers stay,
    // since clones hold the same pointers.
    delete m_pDocEvents;
    delete m_pSceneManager;
    delete m_pBreakpointManager;
}

// ---- Stage ----

void MUSymbol::setWidth(int nWidth)
{
    m_nWidth = nWidth;
    // The base size follows the stage only while the base layout is shown. With a base width of
    // 800, setting 400 on another layout changes the stage and leaves the base at 800.
    if (isBaseLayoutShown())
        m_nBaseWidth = nWidth;
}

void MUSymbol::setHeight(int nHeight)
{
    m_nHeight = nHeight;
    if (isBaseLayoutShown())
        m_nBaseHeight = nHeight;
}

void MUSymbol::setBaseSize(int nWidth, int nHeight)
{
    m_nBaseWidth = nWidth;
    m_nBaseHeight = nHeight;
}

// ---- Responsive layouts ----

bool MUSymbol::isResponsiveMode() const
{
    return m_pBreakpointManager && m_pBreakpointManager->isResponsiveMode();
}

void MUSymbol::applyCurrentLayoutToScenes()
{
    if (!m_pBreakpointManager || !m_pSceneManager)
        return;
    const QPair<int, int> key = m_pBreakpointManager->getCurrentId(true);
    for (MUScene *pScene : m_pSceneManager->getScenes())
        pScene->setCurrentLayoutID(key);
}

void MUSymbol::setResponsiveMode(bool bOn)
{
    if (!m_pBreakpointManager)
        return;
    // The mode affects which layout id is current, so the scenes are given the id anew afterwards;
    // otherwise they would go on using the records of the former layout.
    m_pBreakpointManager->setResponsiveMode(bOn);
    applyCurrentLayoutToScenes();
}

bool MUSymbol::hasResponsiveLayout() const
{
    return m_pBreakpointManager
        && (!m_pBreakpointManager->getHBreakpoints().isEmpty() || !m_pBreakpointManager->getVBreakpoints().isEmpty());
}

QPair<int, int> MUSymbol::getCurrentLayoutId(bool bBaseWhenOff) const
{
    return m_pBreakpointManager ? m_pBreakpointManager->getCurrentId(bBaseWhenOff) : qMakePair(0, 0);
}

void MUSymbol::setCurrentLayoutId(int nHorizontalId, int nVerticalId)
{
    setCurrentLayoutId(qMakePair(nHorizontalId, nVerticalId));
}

void MUSymbol::setCurrentLayoutId(const QPair<int, int> &key)
{
    if (!m_pBreakpointManager)
        return;
    m_pBreakpointManager->setCurrentId(key);
    applyCurrentLayoutToScenes();
}

QPair<int, int> MUSymbol::getBestSize(QPair<int, int> key) const
{
    if (!m_pBreakpointManager)
        return qMakePair(m_nWidth, m_nHeight);
    // The base layout shows the size the export plays, never one widened
    // past the breakpoints: what lies outside it is off-stage there.
    if (key == qMakePair(0, 0))
        return qMakePair(m_nBaseWidth, m_nBaseHeight);
    // Each axis is looked up by its own half of the key. Only (0, 0) counts as the base layout, so
    // a key such as (0, 3) comes here for both axes.
    return qMakePair(m_pBreakpointManager->getBestSize(MUBreakpointManager::Horizontal, key.first, m_nWidth),
                     m_pBreakpointManager->getBestSize(MUBreakpointManager::Vertical, key.second, m_nHeight));
}

// ---- Copying ----

MUSymbol *MUSymbol::clone() const
{
    MUSymbol *pClone = new MUSymbol();
    pClone->m_dtCreated = m_dtCreated;
    pClone->m_dtModified = m_dtModified;
    pClone->m_nWidth = m_nWidth;
    pClone->m_nHeight = m_nHeight;
    pClone->m_nBaseWidth = m_nBaseWidth;
    pClone->m_nBaseHeight = m_nBaseHeight;
    pClone->m_nAlignment = m_nAlignment;
    pClone->m_strTitle = m_strTitle;
    pClone->m_strDescription = m_strDescription;
    pClone->m_strAuthor = m_strAuthor;
    // Resources and functions are shared with the source, not copied.
    pClone->m_pResourceManager = m_pResourceManager;
    pClone->m_pFunctionManager = m_pFunctionManager;
    if (m_pSceneManager) {
        // The index -1 is out of range and so appends, which keeps the scene order. Adding also
        // replaces the source's scene manager, which a copied scene still points at, with the
        // clone's.
        for (MUScene *pScene : m_pSceneManager->getScenes())
            pClone->m_pSceneManager->addScene(static_cast<MUScene *>(pScene->clone()), -1);
    }
    // The constructor has already made a breakpoint manager, which has to go before the pointer is
    // replaced by the copy.
    delete pClone->m_pBreakpointManager;
    pClone->m_pBreakpointManager = m_pBreakpointManager ? m_pBreakpointManager->clone() : nullptr;
    return pClone;
}

void MUSymbol::prepareResourceMap(QMap<MUResource *, MUResource *> &mapResources)
{
    if (m_pSceneManager)
        for (MUScene *pScene : m_pSceneManager->getScenes())
            pScene->prepareResourceMap(mapResources);
}

void MUSymbol::updateResourceMap(QMap<MUResource *, MUResource *> &mapResources)
{
    if (m_pSceneManager)
        for (MUScene *pScene : m_pSceneManager->getScenes())
            pScene->updateResourceMap(mapResources);
}

void MUSymbol::prepareFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions, MUFunctionManager *pManager)
{
    if (m_pSceneManager)
        for (MUScene *pScene : m_pSceneManager->getScenes())
            pScene->prepareFunctionMap(mapFunctions, pManager);
}

void MUSymbol::updateFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions, MUFunctionManager *pManager)
{
    if (m_pSceneManager)
        for (MUScene *pScene : m_pSceneManager->getScenes())
            pScene->updateFunctionMap(mapFunctions, pManager);
}

// ---- JSON ----

bool MUSymbol::saveData(QJsonObject &joData)
{
    joData.insert(QStringLiteral("resources"), MUJson::serialized<QJsonArray>(m_pResourceManager));
    joData.insert(QStringLiteral("scripts"), MUJson::serialized<QJsonObject>(m_pFunctionManager));
    return saveDataWithoutResource(joData);
}

bool MUSymbol::saveDataWithoutResource(QJsonObject &joData)
{
    // Lives until the function returns, so that the scenes are written with their time 0 values
    // and get the editor's values back on every way out.
    const MUStartValues startValues(m_pSceneManager ? m_pSceneManager->getScenes() : QList<MUScene *>());
    joData.insert(QStringLiteral("author"), m_strAuthor);
    joData.insert(QStringLiteral("created"), m_dtCreated.toString(Qt::ISODate));
    joData.insert(QStringLiteral("modified"), m_dtModified.toString(Qt::ISODate));
    joData.insert(QStringLiteral("modifiedBy"), m_strModifiedBy);
    joData.insert(QStringLiteral("width"), m_nWidth);
    joData.insert(QStringLiteral("height"), m_nHeight);
    // The stage follows the layout shown; the base layout's own size is
    // kept beside it when it differs (readers without it take the stage's).
    if (m_nBaseWidth != m_nWidth || m_nBaseHeight != m_nHeight) {
        // With a base of 800 x 600 and a stage of 400 x 600 both keys are written, although only
        // the width differs.
        joData.insert(QStringLiteral("baseWidth"), m_nBaseWidth);
        joData.insert(QStringLiteral("baseHeight"), m_nBaseHeight);
    }
    joData.insert(QStringLiteral("align"), m_nAlignment);
    joData.insert(QStringLiteral("title"), m_strTitle);
    joData.insert(QStringLiteral("description"), m_strDescription);
    joData.insert(QStringLiteral("keywords"), m_strKeywords);
    joData.insert(QStringLiteral("autofit"), m_bAutoFit);
    QJsonArray jaScenes;
    // When the scenes are written apart the array stays empty, but the key is still inserted: it
    // marks the place where saveDataToJson() splices the scene text in.
    if (m_pSceneManager && !m_bScenesApart)
        jaScenes = MUJson::serializedEach(m_pSceneManager->getScenes());
    joData.insert(QStringLiteral("scenes"), jaScenes);
    if (m_pDocEvents) {
        QJsonArray jaEvents;
        m_pDocEvents->serialize(jaEvents);
        joData.insert(QStringLiteral("events"), jaEvents);
    }
    joData.insert(QStringLiteral("layoutBreakpoints"), MUJson::serialized<QJsonObject>(m_pBreakpointManager));
    return true;
}

namespace {

// Each piece goes through QJsonDocument so that the bytes are those of
// toJson(Compact) on the whole tree.
void appendCompact(QByteArray &baJson, const QJsonValue &jvValue)
{
    if (jvValue.isObject()) {
        baJson += QJsonDocument(jvValue.toObject()).toJson(QJsonDocument::Compact);
    } else if (jvValue.isArray()) {
        baJson += QJsonDocument(jvValue.toArray()).toJson(QJsonDocument::Compact);
    } else {
        // A lone value is written as a one-item array without its brackets.
        const QByteArray baItem = QJsonDocument(QJsonArray{jvValue}).toJson(QJsonDocument::Compact);
        // The text "a" becomes ["a"], five bytes; skipping the first and taking three leaves the
        // quoted text alone.
        baJson.append(baItem.constData() + 1, baItem.size() - 2);
    }
}

// Writes joObject, with the value at lsPath (keys from nDepth on) written by
// fnSpliced instead. An object iterates its keys in the order toJson writes.
void appendObjectSpliced(QByteArray &baJson, const QJsonObject &joObject, const QStringList &lsPath, int nDepth,
                         const std::function<void(QByteArray &)> &fnSpliced)
{
    baJson += '{';
    for (auto it = joObject.constBegin(); it != joObject.constEnd(); ++it) {
        if (it != joObject.constBegin())
            baJson += ',';
        appendCompact(baJson, it.key());
        baJson += ':';
        // Only the key on the path is treated specially. For the path "document", "scenes" the
        // first level descends into "document", the second hands "scenes" to fnSpliced, and other
        // values are written whole. If the path is not found, fnSpliced is never called, so the
        // caller has to check it beforehand.
        if (it.key() != lsPath.at(nDepth))
            appendCompact(baJson, it.value());
        else if (nDepth + 1 == lsPath.size())
            fnSpliced(baJson);
        else
            appendObjectSpliced(baJson, it.value().toObject(), lsPath, nDepth + 1, fnSpliced);
    }
    baJson += '}';
}

} // namespace

bool MUSymbol::saveDataToJson(QByteArray &baJson)
{
    // saveData() sets up start values of its own, but these end when it returns, while the scenes
    // are written only after that. The outer object keeps the time 0 values in place until then;
    // the inner one merely gives back the values it found, which are already those of time 0.
    const MUStartValues startValues(m_pSceneManager ? m_pSceneManager->getScenes() : QList<MUScene *>());
    QJsonObject joRoot;
    m_bScenesApart = true;
    const bool bSaved = saveData(joRoot);
    // Cleared before the result is looked at, so that neither a failed save nor the whole-tree
    // save below leaves the scenes out by mistake.
    m_bScenesApart = false;
    if (!bSaved)
        return false;
    // A project keeps the symbol's object under "document".
    const QString strScenes = QStringLiteral("scenes");
    QStringList lsPath{strScenes};
    if (!joRoot.contains(strScenes))
        lsPath.prepend(QStringLiteral("document"));
    // A one-key path was found just above, so only the two-key path still needs checking.
    if (lsPath.size() > 1 && !joRoot.value(lsPath.first()).toObject().contains(strScenes)) {
        // Laid out otherwise: write the whole tree at once.
        QJsonObject joWhole;
        if (!saveData(joWhole))
            return false;
        baJson = QJsonDocument(joWhole).toJson(QJsonDocument::Compact);
        return true;
    }
    const QList<MUScene *> lsScenes = m_pSceneManager ? m_pSceneManager->getScenes() : QList<MUScene *>();
    // The pieces below are appended, so whatever the caller's array held has to go first.
    baJson.clear();
    appendObjectSpliced(baJson, joRoot, lsPath, 0, [&lsScenes](QByteArray &baOut) {
        baOut += '[';
        for (int i = 0; i < lsScenes.size(); ++i) {
            if (i > 0)
                baOut += ',';
            // Each scene is written straight into the output array, which spares a JSON tree
            // holding all scenes at once.
            MUJsonWriter writer(baOut);
            lsScenes.at(i)->writeJson(writer);
        }
        baOut += ']';
    });
    return true;
}

bool MUSymbol::loadData(const QJsonObject &joData)
{
    // Scripts and resources come before the scenes, whose parse is handed the resource manager and
    // may look resources up in it.
    if (m_pFunctionManager)
        m_pFunctionManager->parse(MUJson::readObject(joData, QStringLiteral("scripts")));
    if (m_pResourceManager) {
        // A document without a version passes -1 to the resource manager.
        const int nVersion = MUJson::readInt(joData, QStringLiteral("docVersion"), -1);
        if (!m_pResourceManager->parse(MUJson::readArray(joData, QStringLiteral("resources")), nVersion)) {
            // The author stopped the opening.
            if (m_pResourceManager->wasOpeningAborted())
                return false;
            // Resources that fail to load need not end the opening: the user may go on without
            // them. Any answer but Yes, a closed prompt included, stops it.
            const MUPrompt::Button eAnswer = MUPromptService::question(productName(),
                QCoreApplication::translate("MUSymbol", "Some resource files cannot be loaded.\nDo you want to continue?"),
                MUPrompt::Yes | MUPrompt::No, MUPrompt::NoButton);
            if (eAnswer != MUPrompt::Yes)
                return false;
        }
        MUFileFailure symbolFailure;
        // Unlike the resource files above, a symbol that fails to load always ends the opening.
        if (!m_pResourceManager->loadAllSymbols(&symbolFailure)) {
            symbolFailure
                .told(QCoreApplication::translate("MUSymbol",
                                                  "Cannot open project.\nError while loading symbol resources."))
                .report();
            return false;
        }
    }
    QString strWhy;
    if (!loadDataWithoutResource(joData, &strWhy)) {
        // The file read is the document's, where there is one.
        const MUDocument *pDocument = m_pResourceManager ? m_pResourceManager->getDocument() : nullptr;
        MUFileFailure{QCoreApplication::translate("MUSymbol", "Cannot open project.\nError while loading scene data."),
                      pDocument ? pDocument->getFileName() : QString(), strWhy}
            .report();
        return false;
    }
    return true;
}

// Fills the symbol as it reads and undoes nothing on failure: after false, the values and scenes
// read so far, the failing scene included, are still in place.
bool MUSymbol::loadDataWithoutResource(const QJsonObject &joData, QString *pstrWhy)
{
    m_strAuthor = MUJson::readString(joData, QStringLiteral("author"));
    m_strModifiedBy = MUJson::readString(joData, QStringLiteral("modifiedBy"));
    m_strTitle = MUJson::readString(joData, QStringLiteral("title"));
    m_strDescription = MUJson::readString(joData, QStringLiteral("description"));
    m_strKeywords = MUJson::readString(joData, QStringLiteral("keywords"));
    m_dtCreated = QDateTime::fromString(MUJson::readString(joData, QStringLiteral("created")), Qt::ISODate);
    m_dtModified = QDateTime::fromString(MUJson::readString(joData, QStringLiteral("modified")), Qt::ISODate);
    m_nWidth = MUJson::readInt(joData, QStringLiteral("width"), 0);
    m_nHeight = MUJson::readInt(joData, QStringLiteral("height"), 0);
    // Needs the stage size read just before: a file without the base keys takes it as its base
    // size, matching the save, which leaves the keys out when both sizes are equal.
    setBaseSize(MUJson::readInt(joData, QStringLiteral("baseWidth"), m_nWidth),
                MUJson::readInt(joData, QStringLiteral("baseHeight"), m_nHeight));
    m_nAlignment = MUJson::readInt(joData, QStringLiteral("align"), 0);
    m_bAutoFit = MUJson::readBool(joData, QStringLiteral("autofit"), false);

    const QJsonValue jvEvents = joData.value(QStringLiteral("events"));
    // A missing key is undefined, not null, so it also comes here and leaves an empty list. Only
    // an explicit null keeps the present events.
    if (!jvEvents.isNull()) {
        MUEventListenerList *pEvents = new MUEventListenerList();
        pEvents->parse(jvEvents.toArray());
        delete m_pDocEvents;
        m_pDocEvents = pEvents;
    }

    if (!m_pSceneManager)
        return false;
    // Scenes kept apart are parsed one at a time, each tree freed before
    // the next is built.
    const bool bApart = m_pSceneTexts && m_pSceneTexts->isApart();
    const QJsonArray jaScenes = bApart ? QJsonArray() : MUJson::readArray(joData, QStringLiteral("scenes"));
    const int nScenes = bApart ? m_pSceneTexts->count() : jaScenes.size();
    for (int i = 0; i < nScenes; ++i) {
        MULongTask::beatNow();
        // Tells the two failures apart for the message below: false means the kept text gave no
        // object, true that the scene refused its data.
        bool bRead = true;
        const QJsonObject joScene = bApart ? m_pSceneTexts->scene(i, &bRead) : jaScenes.at(i).toObject();
        MUScene *pScene = new MUScene();
        // The defaults give the scene its timeline manager and main timeline before its data is
        // read.
        pScene->initDefault();
        // The name comes with the scene's data.
        m_pSceneManager->addScene(pScene, m_pSceneManager->getScenes().size(), false);
        if (!bRead || !pScene->parse(joScene, m_pResourceManager)) {
            if (pstrWhy)
                *pstrWhy = bRead ? QCoreApplication::translate("MUSymbol", "Scene %1 holds data that cannot be read.")
                                       .arg(i + 1)
                                 : QCoreApplication::translate("MUSymbol", "The text of scene %1 is no JSON object.")
                                       .arg(i + 1);
            return false;
        }
    }
    // Adding gave each scene a provisional id and moved the counter on. It is set again from the
    // ids the scenes ended up with: 1, 2 and 5 make the next one 6.
    m_pSceneManager->updateNextSceneId();
    // The first selected scene is the current one, so without a selection in the file the first
    // scene is selected to provide one.
    if (!m_pSceneManager->getCurrentScene() && !m_pSceneManager->getScenes().isEmpty())
        m_pSceneManager->getScenes().first()->setSelected(true);

    if (m_pBreakpointManager)
        m_pBreakpointManager->parse(MUJson::readObject(joData, QStringLiteral("layoutBreakpoints")));
    // A file may keep the stage of the layout last shown beside a base
    // size; opened on the base layout, the stage is the base size.
    if (isBaseLayoutShown()) {
        // A file with width 400 and baseWidth 800 thus opens 800 wide when the base layout is
        // shown.
        m_nWidth = m_nBaseWidth;
        m_nHeight = m_nBaseHeight;
    }
    // The scenes were added before the breakpoints were read and took the layout that was current
    // then, so they are given the present one here.
    applyCurrentLayoutToScenes();
    return true;
}

bool MUSymbol::saveTempData(QIODevice *pDevice)
{
    QJsonObject joData;
    // Resources and scripts are left out, so the data is complete only beside managers that
    // already hold them; loadTempData() reads it back on the same terms.
    if (!pDevice || !saveDataWithoutResource(joData))
        return false;
    const QByteArray baText = QJsonDocument(joData).toJson(QJsonDocument::Compact);
    // QIODevice returns -1 on an error and may take fewer bytes than offered; the comparison
    // catches both.
    if (pDevice->write(baText) < baText.size()) {
        qWarning() << "Could not save symbol data";
        return false;
    }
    return true;
}

bool MUSymbol::loadTempData(QIODevice *pDevice, QString *pstrWhy)
{
    if (!pDevice)
        return false;
    QJsonParseError error;
    const QJsonDocument jdData = QJsonDocument::fromJson(pDevice->readAll(), &error);
    // Valid JSON whose top level is an array is refused as well, and gets the second of the two
    // messages below.
    if (error.error != QJsonParseError::NoError || !jdData.isObject()) {
        qWarning() << "Error while reading symbol data. The data structure is invalid.";
        if (pstrWhy)
            *pstrWhy = error.error != QJsonParseError::NoError
                ? QCoreApplication::translate("MUSymbol", "%1 at byte %2.").arg(error.errorString()).arg(error.offset)
                : QCoreApplication::translate("MUSymbol", "The file holds no JSON object.");
        return false;
    }
    return loadDataWithoutResource(jdData.object(), pstrWhy);
}
