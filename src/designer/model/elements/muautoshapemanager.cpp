/*
 * Builds and serves the catalogue of ready-made shapes from one constant table. The first
 * getInstance call runs the constructor, which has the element factory make a prototype for a
 * table row and passes it to registerShape, which fills it in and stores it in m_mapShapes. The
 * lookups by type, position and group then read that map, whose keys keep the shapes in ascending
 * type order. Icon names take another path: they come straight from the table and need no
 * registry. Callers receive pointers to the shared prototypes, so a change made through one of
 * them shows up in later lookups.
 */
#include "model/elements/muautoshapemanager.h"

#include "model/elements/muelementfactory.h"

#include <QCoreApplication>

namespace {

// One table row: what the constructor needs to create and register a prototype, plus the icon
// name, which stays in the table and is not copied into the prototype.
struct ShapeEntry
{
    // Must be unique in the table: for a repeated type the map would keep the later prototype
    // while getIconName would still answer from the earlier row.
    int nType;
    // Untranslated source text; QT_TRANSLATE_NOOP marks it for the translation tools and leaves
    // the literal as it is.
    const char *pszName;
    // Selects what the factory creates: the rows up to type 101 use ElementShape, the rows 590 to
    // 595 ElementFreeForm.
    MU::ElementType eKind;
    MUAutoShape::AutoShapeGroup nGroup;
    // Cannot be derived from the display name: "Offpage Connector" has "connector" and "5
    // Polygons" has "polygon_5".
    const char *pszIcon;
};

// Every ready-made shape, in ascending type order.
const ShapeEntry kShapes[] = {
    {11, QT_TRANSLATE_NOOP("QCoreApplication", "Rectangle"), MU::ElementShape, MUAutoShape::GroupBasicShapes, "rectangle"},
    {12, QT_TRANSLATE_NOOP("QCoreApplication", "Rounded Rect"), MU::ElementShape, MUAutoShape::GroupBasicShapes, "roundrect"},
    {13, QT_TRANSLATE_NOOP("QCoreApplication", "Rectangle Callout"), MU::ElementShape, MUAutoShape::GroupCallouts, "rectcallout"},
    {14, QT_TRANSLATE_NOOP("QCoreApplication", "Rounded Rect Callout"), MU::ElementShape, MUAutoShape::GroupCallouts, "roundedrectcallout"},
    {15, QT_TRANSLATE_NOOP("QCoreApplication", "Right Arrow"), MU::ElementShape, MUAutoShape::GroupBlockArrows, "rightarrow"},
    {16, QT_TRANSLATE_NOOP("QCoreApplication", "Left Arrow"), MU::ElementShape, MUAutoShape::GroupBlockArrows, "leftarrow"},
    {17, QT_TRANSLATE_NOOP("QCoreApplication", "Up Arrow"), MU::ElementShape, MUAutoShape::GroupBlockArrows, "uparrow"},
    {18, QT_TRANSLATE_NOOP("QCoreApplication", "Down Arrow"), MU::ElementShape, MUAutoShape::GroupBlockArrows, "downarrow"},
    {19, QT_TRANSLATE_NOOP("QCoreApplication", "Oval Callout"), MU::ElementShape, MUAutoShape::GroupCallouts, "ovalcallout"},
    {20, QT_TRANSLATE_NOOP("QCoreApplication", "Cross"), MU::ElementShape, MUAutoShape::GroupBasicShapes, "cross"},
    {21, QT_TRANSLATE_NOOP("QCoreApplication", "Oval"), MU::ElementShape, MUAutoShape::GroupBasicShapes, "oval"},
    {22, QT_TRANSLATE_NOOP("QCoreApplication", "Diamond"), MU::ElementShape, MUAutoShape::GroupBasicShapes, "diamond"},
    {25, QT_TRANSLATE_NOOP("QCoreApplication", "Left Right Arrow"), MU::ElementShape, MUAutoShape::GroupBlockArrows, "leftrightarrow"},
    {26, QT_TRANSLATE_NOOP("QCoreApplication", "Up Down Arrow"), MU::ElementShape, MUAutoShape::GroupBlockArrows, "updownarrow"},
    {27, QT_TRANSLATE_NOOP("QCoreApplication", "Right Arrow Callout"), MU::ElementShape, MUAutoShape::GroupBlockArrows, "rightarrowcallout"},
    {28, QT_TRANSLATE_NOOP("QCoreApplication", "Down Arrow Callout"), MU::ElementShape, MUAutoShape::GroupBlockArrows, "downarrowcallout"},
    {29, QT_TRANSLATE_NOOP("QCoreApplication", "Left Arrow Callout"), MU::ElementShape, MUAutoShape::GroupBlockArrows, "leftarrowcallout"},
    {30, QT_TRANSLATE_NOOP("QCoreApplication", "Up Arrow Callout"), MU::ElementShape, MUAutoShape::GroupBlockArrows, "uparrowcallout"},
    {31, QT_TRANSLATE_NOOP("QCoreApplication", "Notched Right Arrow"), MU::ElementShape, MUAutoShape::GroupBlockArrows, "notchedrightarrow"},
    {32, QT_TRANSLATE_NOOP("QCoreApplication", "Chevron"), MU::ElementShape, MUAutoShape::GroupBlockArrows, "chevron"},
    {33, QT_TRANSLATE_NOOP("QCoreApplication", "Triangle"), MU::ElementShape, MUAutoShape::GroupBasicShapes, "triangle"},
    {34, QT_TRANSLATE_NOOP("QCoreApplication", "Right Triangle"), MU::ElementShape, MUAutoShape::GroupBasicShapes, "righttriangle"},
    {35, QT_TRANSLATE_NOOP("QCoreApplication", "Data"), MU::ElementShape, MUAutoShape::GroupBasicShapes, "data"},
    {41, QT_TRANSLATE_NOOP("QCoreApplication", "5 Polygons"), MU::ElementShape, MUAutoShape::GroupBasicShapes, "polygon_5"},
    {42, QT_TRANSLATE_NOOP("QCoreApplication", "6 Polygons"), MU::ElementShape, MUAutoShape::GroupBasicShapes, "polygon_6"},
    {44, QT_TRANSLATE_NOOP("QCoreApplication", "8 Polygons"), MU::ElementShape, MUAutoShape::GroupBasicShapes, "polygon_8"},
    {53, QT_TRANSLATE_NOOP("QCoreApplication", "Plaque"), MU::ElementShape, MUAutoShape::GroupBasicShapes, "plaque"},
    {56, QT_TRANSLATE_NOOP("QCoreApplication", "Heart"), MU::ElementShape, MUAutoShape::GroupBasicShapes, "heart"},
    {57, QT_TRANSLATE_NOOP("QCoreApplication", "Moon"), MU::ElementShape, MUAutoShape::GroupBasicShapes, "moon"},
    {61, QT_TRANSLATE_NOOP("QCoreApplication", "Trapezoid"), MU::ElementShape, MUAutoShape::GroupBasicShapes, "trapezoid"},
    {69, QT_TRANSLATE_NOOP("QCoreApplication", "Offpage Connector"), MU::ElementShape, MUAutoShape::GroupBasicShapes, "connector"},
    {71, QT_TRANSLATE_NOOP("QCoreApplication", "Display"), MU::ElementShape, MUAutoShape::GroupBasicShapes, "display"},
    {72, QT_TRANSLATE_NOOP("QCoreApplication", "Card"), MU::ElementShape, MUAutoShape::GroupBasicShapes, "card"},
    {73, QT_TRANSLATE_NOOP("QCoreApplication", "Pentagon"), MU::ElementShape, MUAutoShape::GroupBlockArrows, "pentagon"},
    {74, QT_TRANSLATE_NOOP("QCoreApplication", "Stored Data"), MU::ElementShape, MUAutoShape::GroupBasicShapes, "storedata"},
    {75, QT_TRANSLATE_NOOP("QCoreApplication", "Wave"), MU::ElementShape, MUAutoShape::GroupBasicShapes, "wave"},
    {81, QT_TRANSLATE_NOOP("QCoreApplication", "4 Stars"), MU::ElementShape, MUAutoShape::GroupStars, "star_4"},
    {82, QT_TRANSLATE_NOOP("QCoreApplication", "5 Stars"), MU::ElementShape, MUAutoShape::GroupStars, "star_5"},
    {83, QT_TRANSLATE_NOOP("QCoreApplication", "6 Stars"), MU::ElementShape, MUAutoShape::GroupStars, "star_6"},
    {85, QT_TRANSLATE_NOOP("QCoreApplication", "8 Stars"), MU::ElementShape, MUAutoShape::GroupStars, "star_8"},
    {89, QT_TRANSLATE_NOOP("QCoreApplication", "12 Stars"), MU::ElementShape, MUAutoShape::GroupStars, "star_12"},
    {101, QT_TRANSLATE_NOOP("QCoreApplication", "24 Stars"), MU::ElementShape, MUAutoShape::GroupStars, "star_24"},
    {590, QT_TRANSLATE_NOOP("QCoreApplication", "Line"), MU::ElementFreeForm, MUAutoShape::GroupFreeforms, "line"},
    {591, QT_TRANSLATE_NOOP("QCoreApplication", "Arrow"), MU::ElementFreeForm, MUAutoShape::GroupFreeforms, "arrow"},
    {592, QT_TRANSLATE_NOOP("QCoreApplication", "Double Arrow"), MU::ElementFreeForm, MUAutoShape::GroupFreeforms, "double_arrow"},
    {593, QT_TRANSLATE_NOOP("QCoreApplication", "Curve"), MU::ElementFreeForm, MUAutoShape::GroupFreeforms, "curve"},
    {594, QT_TRANSLATE_NOOP("QCoreApplication", "Freeform: Shape"), MU::ElementFreeForm, MUAutoShape::GroupFreeforms, "freeform"},
    {595, QT_TRANSLATE_NOOP("QCoreApplication", "Freeform: Scribble"), MU::ElementFreeForm, MUAutoShape::GroupFreeforms, "scribble"},
};

} // namespace

MUAutoShapeManager *MUAutoShapeManager::ms_pInstance = nullptr;

MUAutoShapeManager *MUAutoShapeManager::getInstance()
{
    // The pointer is set only after the constructor has returned, so code reached from the
    // constructor must not call getInstance: it would still find null here and start another
    // registry.
    if (!ms_pInstance)
        ms_pInstance = new MUAutoShapeManager();
    return ms_pInstance;
}

void MUAutoShapeManager::destroy()
{
    // Frees the map but not the prototypes its pointers refer to. Without a registry this does
    // nothing, since deleting null is allowed.
    delete ms_pInstance;
    // Without this reset the next getInstance would hand out the deleted object.
    ms_pInstance = nullptr;
}

MUAutoShapeManager::MUAutoShapeManager()
{
    for (const ShapeEntry &entry : kShapes) {
        auto *pShape = qobject_cast<MUAutoShape *>(MUElementFactory::createElement(entry.eKind));
        // A row whose element is not an MUAutoShape gets no prototype and the loop goes on;
        // getIconName still knows its type.
        if (!pShape)
            continue;
        // The name is translated once, here, under the same context string as in the table. A
        // translator installed later does not change the stored names; a registry rebuilt after
        // destroy picks them up anew.
        registerShape(pShape, static_cast<MUAutoShape::AutoShapeType>(entry.nType),
                      QCoreApplication::translate("QCoreApplication", entry.pszName), entry.nGroup);
    }
}

// The prototypes live as long as the process: menus built from them keep
// their pointers.
MUAutoShapeManager::~MUAutoShapeManager() = default;

void MUAutoShapeManager::registerShape(MUAutoShape *pShape, MUAutoShape::AutoShapeType nType,
                                       const QString &strName, MUAutoShape::AutoShapeGroup nGroup)
{
    if (!pShape)
        return;
    pShape->setAutoShapeType(nType);
    // The type is read back and the shape's own answer becomes the key, so that at registration
    // the key agrees with what getIndex later compares.
    const int nRegistered = pShape->getAutoShapeType();
    if (nRegistered < 0)
        return;
    pShape->setAutoShapeName(strName);
    pShape->setAutoShapeGroup(nGroup);
    // Overwrites the pointer of an existing entry; the replaced prototype is not deleted here.
    m_mapShapes.insert(nRegistered, pShape);
}

MUAutoShape *MUAutoShapeManager::findShapeByShapeType(int nType)
{
    // Unlike operator[], value() adds no entry for an unknown type; a null entry would crash the
    // loops in getIndex and getAutoShapes, which dereference what they find.
    return m_mapShapes.value(nType, nullptr);
}

MUAutoShape *MUAutoShapeManager::findShapeByIndex(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_mapShapes.size())
        return nullptr;
    // Steps forward from the lowest key. With the whole table registered, index 0 gives type 11
    // and index 12 gives type 25, because the table has no 23 or 24.
    return (m_mapShapes.cbegin() + nIndex).value();
}

// The inverse of findShapeByIndex: counts prototypes in key order until one reports the type, so
// 13 gives 2 after 11 and 12. An unregistered type gives -1.
int MUAutoShapeManager::getIndex(int nType)
{
    int nIndex = 0;
    for (MUAutoShape *pShape : qAsConst(m_mapShapes)) {
        if (pShape->getAutoShapeType() == nType)
            return nIndex;
        ++nIndex;
    }
    return -1;
}

QString MUAutoShapeManager::getName(int nType)
{
    MUAutoShape *pShape = findShapeByShapeType(nType);
    return pShape ? pShape->getAutoShapeName() : QString();
}

// Returns a new map even for a group without shapes, so the result is never null. Its values are
// the shared prototypes, which must outlive the map: delete the map alone. GroupStars, for
// example, yields the keys 81, 82, 83, 85, 89 and 101.
QMap<int, MUAutoShape *> *MUAutoShapeManager::getAutoShapes(MUAutoShape::AutoShapeGroup nGroup)
{
    auto *pMap = new QMap<int, MUAutoShape *>();
    for (auto it = m_mapShapes.cbegin(); it != m_mapShapes.cend(); ++it) {
        if (it.value()->getAutoShapeGroup() == nGroup)
            pMap->insert(it.key(), it.value());
    }
    return pMap;
}

QString MUAutoShapeManager::getIconName(int nType)
{
    // Reads the table instead of the map, which lets the method be static and work before the
    // registry exists.
    for (const ShapeEntry &entry : kShapes) {
        if (entry.nType == nType)
            return QString::fromLatin1(entry.pszIcon);
    }
    return QString();
}
