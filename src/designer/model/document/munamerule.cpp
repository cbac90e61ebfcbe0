/*
 * Decides whether a name typed for an element, scene, timeline, label, resource or function is
 * already in use, and picks the message to show when it is. The public function first asks a
 * file-local check, which searches the collection that suits the kind of name, and then chooses
 * the text by the same kind. The two switches must stay in step: a kind the check can refuse but
 * the second switch lacks would come back as an empty text, which reads as free.
 */
#include "model/document/munamerule.h"

#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/resources/muresourcemanager.h"

#include <QCoreApplication>

namespace {

// A null pointer in place counts as nothing to clash with, so a caller who leaves out the
// collection its kind needs gets "free" rather than an error.
bool isTaken(MUNameRule::Named eNamed, const MUNameRule::Place &place, const QString &strName)
{
    switch (eNamed) {
    case MUNameRule::Element:
    case MUNameRule::Layer:
        return place.pScene && place.pScene->isDuplicatedElemName(strName, nullptr);
    case MUNameRule::Scene:
    case MUNameRule::ListedElement:
    case MUNameRule::ListedScene:
    case MUNameRule::SceneLayer:
        // The scene search is given pScene as its exception, but the element search is not, and
        // MUScene::isDuplicatedElemName also matches the scene's own name. The present name of
        // pScene therefore reads as taken here.
        return (place.pScenes && place.pScenes->isDuplicatedSceneName(strName, place.pScene))
            || (place.pScene && place.pScene->isDuplicatedElemName(strName, nullptr));
    case MUNameRule::Timeline:
        if (place.pTimelines) {
            for (const MUTimeline *pTimeline : place.pTimelines->getTimelines())
                if (pTimeline->getName() == strName)
                    return true;
        }
        return false;
    case MUNameRule::Label:
        return place.pTimeline && place.pTimeline->getMapLabel2TS().contains(strName);
    case MUNameRule::Resource: {
        const MUResource *pOther = place.pResources ? place.pResources->findResourceByName(strName) : nullptr;
        // Finding the resource being named is no clash, so confirming an unchanged name passes.
        return pOther && pOther != place.pResource;
    }
    case MUNameRule::Function: {
        const MUFunction *pOther = place.pFunctions ? place.pFunctions->findFunctionByName(strName) : nullptr;
        return pOther && pOther != place.pFunction;
    }
    }
    return false;
}

} // namespace

QString MUNameRule::taken(Named eNamed, const Place &place, const QString &strName)
{
    if (!isTaken(eNamed, place, strName))
        return QString();
    // Each text as the panel that refuses the name has always said it.
    switch (eNamed) {
    case Element:
        return QCoreApplication::translate("MUGeneralElementPage",
                                           "The element name already exists.\nPlease enter another name.");
    case Scene:
        return QCoreApplication::translate("MUScenePage", "The scene name already exists.\nPlease enter another name.");
    case ListedElement:
    case ListedScene:
        // The translation contexts are lookup keys for the translated texts; changing one loses
        // its translation.
        return QCoreApplication::translate("MUElementTreeWidget", "The %1 name already exists.\nPlease enter another name.")
            .arg(eNamed == ListedScene ? QCoreApplication::translate("MUElementTreeWidget", "Scene")
                                       : QCoreApplication::translate("MUElementTreeWidget", "Element"));
    case Layer:
    case SceneLayer:
        return QCoreApplication::translate("MUTimelineScenePanel",
                                           "Duplicate name is not allowed.\nPlease enter another name.");
    case Timeline:
        return QCoreApplication::translate("MUTimelineCaptionPanel",
                                           "Timeline name already exists.\nPlease enter another name.");
    case Label:
        return QCoreApplication::translate("MUTimelineLabelPanel",
                                           "The label name already exists.\nPlease enter another name.");
    case Resource:
        return QCoreApplication::translate("MUResourcePanel", "The resource named \"%1\" already exists.").arg(strName);
    case Function:
        return QCoreApplication::translate("MUFunctionPanel", "Function name is duplicated!");
    }
    return QString();
}
