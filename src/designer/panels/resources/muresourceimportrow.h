#pragma once

#include "model/document/mulocationmanager.h"

// One way of importing files into a resource list: the resource type it
// imports (-1 for any), the remembered folder its file dialog opens in,
// and its title, translated in the list's own context.
struct MUResourceImportRow {
    int nType;
    MULocationManager::DocumentLocationId eLocation;
    const char *pszTitle;
};
