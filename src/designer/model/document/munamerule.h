#pragma once

#include <QString>

class MUFunction;
class MUFunctionManager;
class MUResource;
class MUResourceManager;
class MUScene;
class MUSceneManager;
class MUTimeline;
class MUTimelineManager;

// Whether a name the author gives is taken, and the text that tells them
// so: the one rule of every field that names an element, a scene, a
// timeline, a label, a resource (a symbol too) or a function, whether the
// author confirms it or an act takes it.
class MUNameRule
{
public:
    enum Named {
        // The Inspector's element name: an element of the scene has it.
        Element,
        // The Inspector's scene name: another scene of the symbol or an
        // element of the scene has it.
        Scene,
        // A name typed in the Elements dock's row of an element or of a
        // scene: a scene of the symbol (but the current one) or an element
        // of the scene has it.
        ListedElement,
        ListedScene,
        // The same for a layer of the timeline, the row of an element or
        // of the scene.
        Layer,
        SceneLayer,
        // A timeline of the scene has it.
        Timeline,
        // A label of the timeline has it.
        Label,
        // Another resource of the project has it (a symbol is one).
        Resource,
        // Another function of the project has it.
        Function,
    };
    // Where the name is given; what a kind of name does not look at may be
    // null.
    struct Place {
        MUSceneManager *pScenes = nullptr;
        MUScene *pScene = nullptr;
        const MUTimelineManager *pTimelines = nullptr;
        const MUTimeline *pTimeline = nullptr;
        const MUResourceManager *pResources = nullptr;
        // The resource being named, which may keep its own name.
        const MUResource *pResource = nullptr;
        const MUFunctionManager *pFunctions = nullptr;
        // The function being named.
        const MUFunction *pFunction = nullptr;
    };

    // The text refusing strName, empty when the name is free.
    static QString taken(Named eNamed, const Place &place, const QString &strName);
};
