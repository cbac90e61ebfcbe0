#pragma once

#include "model/elements/muautoshape.h"

#include <QMap>
#include <QString>

// The process-wide registry of the ready-made shapes: one prototype element
// per shape type, carrying the type, display name and menu group in its
// base record. The menus list the prototypes by group in ascending type
// order. Used on the GUI thread only.
class MUAutoShapeManager
{
public:
    // The registry, built with all shapes on the first call.
    static MUAutoShapeManager *getInstance();
    // Forgets the registry; a later getInstance builds a new one with new
    // prototypes.
    static void destroy();

    // Sets type, and for a shape that then reports a valid type also name
    // and group, and stores it under its type (replacing any prototype of
    // that type). Nothing for a null shape.
    void registerShape(MUAutoShape *pShape, MUAutoShape::AutoShapeType nType, const QString &strName,
                       MUAutoShape::AutoShapeGroup nGroup);
    MUAutoShape *findShapeByShapeType(int nType);
    // The prototype at the position in ascending type order, or null.
    MUAutoShape *findShapeByIndex(int nIndex);
    int getIndex(int nType);
    QString getName(int nType);
    // The prototypes of one group keyed by type; the caller owns the map.
    QMap<int, MUAutoShape *> *getAutoShapes(MUAutoShape::AutoShapeGroup nGroup);

    // The icon name of a registered type ("rectangle" for 11); empty for
    // any other type.
    static QString getIconName(int nType);

    static MUAutoShapeManager *ms_pInstance;

private:
    MUAutoShapeManager();
    ~MUAutoShapeManager();
    MUAutoShapeManager(const MUAutoShapeManager &) = delete;
    MUAutoShapeManager &operator=(const MUAutoShapeManager &) = delete;

    QMap<int, MUAutoShape *> m_mapShapes;
};
