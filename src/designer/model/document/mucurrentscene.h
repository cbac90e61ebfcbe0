#pragma once

#include "model/document/mudocument.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"

class MUScene;

// The scene shown in the document's current symbol; null without a
// document, symbol or scene manager.
inline MUScene *currentSceneOf(MUDocument *pDocument)
{
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    return pScenes ? pScenes->getCurrentScene() : nullptr;
}
