#pragma once

#include "../plugin/pluginfixture.h"
#include "canvasfixture.h"
#include "pageinput.h"
#include "webpagejs.h"

#include "canvas/mucanvas.h"
#include "core/documentmanager.h"
#include "ui/mueditor.h"

#include <QByteArray>
#include <QMdiSubWindow>

// Points the resource folder at the build tree for as long as it lives,
// then gives back the path the process had.
struct ResourcePathFromBuild {
    ResourcePathFromBuild() : m_baOldPath(qgetenv("MUREL_RESOURCE_PATH"))
    {
        qputenv("MUREL_RESOURCE_PATH", qgetenv("MUREL_BIN_DIR"));
    }
    ~ResourcePathFromBuild()
    {
        if (m_baOldPath.isEmpty())
            qunsetenv("MUREL_RESOURCE_PATH");
        else
            qputenv("MUREL_RESOURCE_PATH", m_baOldPath);
    }
    ResourcePathFromBuild(const ResourcePathFromBuild &) = delete;
    ResourcePathFromBuild &operator=(const ResourcePathFromBuild &) = delete;

    QByteArray m_baOldPath;
};

// The real host drawing with the pages of the build tree: the path is set
// before the host starts and given back only after it has shut down.
struct BuildPagesHost : private ResourcePathFromBuild, public PluginHost {
    // Opens the project in a maximised editor, once strReadyJs holds on its
    // page, at zoom 1 with the channel caught up; null when any of it fails.
    MUEditor *openAtZoomOne(const QString &strFile, const char *pszReadyJs)
    {
        if (strFile.isEmpty() || !window()->openDocument(strFile))
            return nullptr;
        MUEditor *pEditor = editorOfDocument(DocumentManager::getInstance()->findDocument(strFile));
        if (!pEditor)
            return nullptr;
        MUCanvas *pCanvas = pEditor->getCanvas();
        window()->resize(1600, 1200);
        window()->show();
        for (QWidget *p = pCanvas; p; p = p->parentWidget())
            if (auto *pSub = qobject_cast<QMdiSubWindow *>(p))
                pSub->showMaximized();
        if (!waitJs(pCanvas->page(), pszReadyJs) || !PageInput::waitPageFitsView(pCanvas))
            return nullptr;
        pCanvas->setFitToViewport(false, true, true);
        pCanvas->setZoomFactor(1, true, true);
        return PageInput::syncChannel(pCanvas->page()) ? pEditor : nullptr;
    }
};
