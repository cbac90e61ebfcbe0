#pragma once

#include "../plugin/pluginfixture.h"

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
#include "plugin/mueditor.h"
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
#include <QUndoStack>

// A saved project of one scene: a group "G" holding "A" (a Div with Left
// keys at 0 and 1000 ms) and a group "H" holding "C" (Opacity at 0, 500,
// 1000, the middle key a jump); a Div "D" without animation. Each element
// is described by (name, type, parent name).
namespace TimelineFixture {

inline MUElement *addElement(MUElement *pParent, MU::ElementType eType, const QString &strName, int nId)
{
    MUElement *pElement = MUElementFactory::createElement(eType);
    pElement->initDefault();
    pElement->setId(nId);
    pElement->setName(strName);
    pParent->addChild(pElement, -1);
    return pElement;
}

inline MUKeyframe *animate(MUTimeline *pTimeline, MUElement *pElement, MU::ElementProperty eProp,
                           const QList<QPair<int, QVariant>> &lsKeys, const QString &strUnit, bool bTransition = true)
{
    MUAnimation *pAnimation = pTimeline->getAnimation(pElement, LayoutKey(0, 0));
    if (!pAnimation) {
        pAnimation = MUAnimationFactory::createAnimation(pElement);
        pTimeline->addAnimation(pAnimation, LayoutKey(0, 0));
    }
    MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(eProp, pElement, LayoutKey(0, 0));
    pKeyframe->setUnitSign(strUnit);
    for (const auto &key : lsKeys)
        pKeyframe->addKeyValue(new MUKeyValue(key.first, key.second), QEasingCurve::Linear, bTransition);
    pAnimation->addKeyframe(pKeyframe);
    return pKeyframe;
}

// Writes the project at strFile; false when it could not be saved.
inline bool writeProject(const QString &strFile)
{
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(640, 360, 1, false))
        return false;
    MUScene *pScene = document.getSceneManager()->getCurrentScene();
    MUTimeline *pTimeline = pScene->getTimelineManager()->getCurrentTimeline();
    MUElement *pG = addElement(pScene, MU::ElementGroup, "G", 101);
    MUElement *pA = addElement(pG, MU::ElementDiv, "A", 102);
    MUElement *pH = addElement(pG, MU::ElementGroup, "H", 103);
    MUElement *pC = addElement(pH, MU::ElementDiv, "C", 104);
    addElement(pScene, MU::ElementDiv, "D", 105);
    animate(pTimeline, pA, MU::PropLeft, {{0, 12.6}, {1000, 250.0}}, "px");
    MUKeyframe *pOpacity = animate(pTimeline, pC, MU::PropOpacity, {{0, 0.0}, {500, 1.0}, {1000, 0.5}}, "%");
    pOpacity->getKeyValues().at(1)->setValueMinus(0.25);
    return document.save();
}

} // namespace TimelineFixture

// The real host with the project open in a real editor.
struct TimelineHost {
    PluginHost host;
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
        pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        QDockWidget *pDock = host.window()->findChild<QDockWidget *>(QStringLiteral("spTimelineDockWidget"));
        pWindow = pDock ? qobject_cast<MUTimelineWindow *>(pDock->widget()) : nullptr;
        return pDocument && pWindow;
    }
    QDockWidget *dock() const { return qobject_cast<QDockWidget *>(pWindow->parentWidget()); }
    MUTimelineView *view() const { return pWindow->getTimelineView(); }
    MUTimelineViewGraphicsScene *scene() const { return view()->getTimelineSceneGraph(); }
    MUTimeline *timeline() const { return view()->getCurrentTimeline(); }
    MUElement *element(const QString &strName) const
    {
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
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};
