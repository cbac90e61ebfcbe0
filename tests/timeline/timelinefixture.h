/*
 * Starts a plugin host, writes the sample project to disk and opens it in the host's main window,
 * so that tests can work on the live timeline. open() has to succeed first, because the accessors
 * go through pWindow without a null check. They look up the view, scene, timeline and rows anew on
 * each call instead of caching them.
 */
#pragma once

#include "../plugin/pluginfixture.h"
#include "timelineproject.h"
#include "waits.h"

#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "ui/mueditor.h"
#include "timeline/muelementgraphicsitem.h"
#include "timeline/mukeyframegraphicsitem.h"
#include "timeline/mukeyvaluegraphicsitem.h"
#include "timeline/mutimelinerulerpanel.h"
#include "timeline/mutimelineview.h"
#include "timeline/mutimelineviewgraphicsscene.h"
#include "timeline/mutimelinewindow.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QTest>
#include <QUndoStack>

// The real host with the project open in a real editor.
struct TimelineHost {
    PluginHost host;
    // Both pointers stay null until open() finds their objects, and this struct does not delete
    // them.
    MUDocument *pDocument = nullptr;
    MUTimelineWindow *pWindow = nullptr;
    QString strFile;

    bool open(const std::function<void(QSettings &)> &fnPreset = {})
    {
        if (!host.start(fnPreset))
            return false;
        strFile = host.path(QStringLiteral("projects/Sample/Sample.murel"));
        if (!TimelineFixture::writeProject(strFile) || !host.window()->openDocument(strFile))
            return false;
        // The lookup uses the same path that was just opened; a failed lookup or cast leaves null,
        // which the final return reports as false.
        pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        QDockWidget *pDock = host.window()->findChild<QDockWidget *>(QStringLiteral("spTimelineDockWidget"));
        pWindow = pDock ? qobject_cast<MUTimelineWindow *>(pDock->widget()) : nullptr;
        return pDocument && pWindow;
    }
    // open(), then the main window shown at a size that fits every lane.
    bool openShown()
    {
        if (!open())
            return false;
        host.window()->resize(1280, 800);
        host.window()->show();
        return QTest::qWaitForWindowExposed(host.window(), kHangGuardMs);
    }
    QDockWidget *dock() const { return qobject_cast<QDockWidget *>(pWindow->parentWidget()); }
    MUTimelineView *view() const { return pWindow->getTimelineView(); }
    MUTimelineViewGraphicsScene *scene() const { return view()->getTimelineSceneGraph(); }
    MUTimeline *timeline() const { return view()->getCurrentTimeline(); }
    MUElement *element(const QString &strName) const
    {
        // Searches the scene's rows, not the document, so an element added to the model is found
        // only once it has a row; with duplicate names the first row wins.
        for (MUElementGraphicsItem *pRow : scene()->getElementItems()) {
            if (pRow->getElement()->getName() == strName)
                return pRow->getElement();
        }
        return nullptr;
    }
    MUElementGraphicsItem *row(const QString &strName) const { return scene()->getElementItem(element(strName)); }
    QByteArray projectJson() const
    {
        QFile file(strFile);
        // Reads the saved file, so unsaved edits do not appear; a file that cannot be opened gives
        // an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};
