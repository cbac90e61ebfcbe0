// Shows a project of 2,000 resources in the resources panel and switches
// the type filter away and back, beside filling a plain QListWidget with
// 2,000 items, same run. The panel should stay within about 3x.
// Usage: bench_resource_panel_bench [resources]
#include "benchmain.h"
#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "model/document/mudocument.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "panels/resources/muresourcepanel.h"
#include "plugin/mudesignereditor.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <QUndoGroup>

#include <cstdio>

// Fills a document with resources, times a plain list as the yardstick, then hands the document to
// an editor and times the panel while that editor becomes active and the type filter changes
// twice. The panel gets no direct call with the document; it is reached through the editor's
// signal and the shared editor manager. The exit code depends on the final row count, not on the
// ratio.
int benchMain(QApplication &, int argc, char **argv)
{
    const int nCount = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-XXXXXX"));
    QDir().mkpath(dir.filePath(QStringLiteral("project")));

    auto *pDocument = new MUDocument;
    pDocument->setFileName(dir.filePath(QStringLiteral("project/many.murel")));
    if (!pDocument->openTempDocument(320, 240, 1, false))
        return 1;
    for (int i = 0; i < nCount; ++i) {
        auto *pResource = new MUResource;
        // Types alternate, so the image filter matches about half: 1000 of 2000, or 3 of 5, since
        // index 0 is an image.
        pResource->setType(i % 2 ? MUResource::ResourceMisc : MUResource::ResourceImage);
        pResource->setName(QStringLiteral("res%1").arg(i));
        pResource->setFileName(QStringLiteral("res%1.png").arg(i));
        pDocument->getResourceManager()->addResource(pResource);
    }

    QElapsedTimer timer;
    timer.start();
    {
        // Scoped so that destroying the list is part of the plain time too.
        QListWidget plain;
        for (int i = 0; i < nCount; ++i)
            plain.addItem(QStringLiteral("res%1").arg(i));
    }
    // At least 1 ns, as this is the divisor of the ratio.
    const qint64 nPlain = qMax<qint64>(1, timer.nsecsElapsed());

    MUResourcePanel panel;
    auto *pEditor = new MUDesignerEditor;
    pEditor->setDocument(pDocument);
    EditorManager::getInstance()->addEditor(pEditor);
    // Restarted only now, which keeps building the panel and the editor out of the measurement.
    timer.restart();
    emit pEditor->documentLoaded();
    EditorManager::getInstance()->activateEditor(pEditor);
    panel.typeFilter()->setCurrentIndex(panel.typeFilter()->findData(MUResource::ResourceImage));
    panel.typeFilter()->setCurrentIndex(0);
    const qint64 nPanel = timer.nsecsElapsed();
    // Checked after the filter is back at its first entry, so a row lost or doubled by the switch
    // shows up here.
    const bool bOk = panel.m_pListViewResource->count() == nCount;

    std::printf("%d resources: panel (show, filter, back) %.1f ms (%s), plain QListWidget %.1f ms, ratio %.2f\n",
                nCount, nPanel / 1e6, bOk ? "ok" : "WRONG COUNT", nPlain / 1e6, double(nPanel) / double(nPlain));

    EditorManager::getInstance()->activateEditor(nullptr);
    EditorManager::getInstance()->discardEditor(pEditor);
    // The undo group is shared and outlives this document, so the stack is taken out while the
    // document that hands it out still exists.
    QUndoGroup *pGroup = DocumentManager::getInstance()->getUndoGroup();
    pGroup->setActiveStack(nullptr);
    pGroup->removeStack(pDocument->getUndoStack());
    delete pDocument;
    return bOk ? 0 : 1;
}
