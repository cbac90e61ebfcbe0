/*
 * Gives a text element a shape whose type, name, group and adjustments live in the property record
 * of each layout, not in the element itself. The accessors generated by the macro go through
 * getAutoShapeProperty(), which decides whether a layout has such a record. Saving and reading are
 * left to the text element. The geometry functions at the end give neutral answers: the whole
 * rectangle for text, no adjustment points and an empty path.
 */
#include "model/elements/muautoshape.h"

#include "model/elements/muautoshapeproperty.h"
#include "model/elements/muautoshapemanager.h"
#include "model/elements/mubackground.h"

#include <QCoreApplication>
#include <QPixmapCache>

MUAutoShape::MUAutoShape() = default;

// Copies through MUText alone; a field added to this class would have to be copied here by hand,
// or clone() would lose it.
MUAutoShape::MUAutoShape(const MUAutoShape &other) : MUText(other)
{
}

MUAutoShape::~MUAutoShape() = default;

// The caller owns the result. It is a plain MUAutoShape, so a derived class needs its own clone()
// to keep its type.
MUElement *MUAutoShape::clone() const
{
    return new MUAutoShape(*this);
}

MU::ElementType MUAutoShape::getType() const
{
    return MU::ElementShape;
}

void MUAutoShape::initDefault()
{
    // Not the text element's: a shape keeps the record's own default size.
    MUElement::initDefault();
    // An element may have no background, in which case the fill style is skipped and only the
    // colour is set.
    if (MUBackground *pBackground = getBackground())
        pBackground->setFillStyle(MUBackground::FillSolid);
    setColor(QColor(255, 255, 255, 255));
}

// Zero for every layout: a shape's content box is not shifted.
double MUAutoShape::getContentBoxOffset(QPair<int, int> layout) const
{
    Q_UNUSED(layout)
    return 0;
}

void MUAutoShape::serialize(QJsonObject &joElement) const
{
    MUText::serialize(joElement);
}

void MUAutoShape::serializeToExport(QJsonObject &joElement, bool bCanvas, bool bWithEvents)
{
    MUText::serializeToExport(joElement, bCanvas, bWithEvents);
}

bool MUAutoShape::parse(const QJsonObject &joElement, MUResourceManager *pResourceManager)
{
    return MUText::parse(joElement, pResourceManager);
}

// Null when the layout has no property record or one of another class, so callers must test the
// result before using it.
MUAutoShapeProperty *MUAutoShape::getAutoShapeProperty(QPair<int, int> layout) const
{
    return qobject_cast<MUAutoShapeProperty *>(getLayoutProperty(layout));
}

// Each value exists for the current layout and for a layout key; a layout
// without a shape record answers the default and ignores the write.
#define MU_SHAPE_VALUE(Type, ArgType, Getter, Setter, Field, Default)                              \
    Type MUAutoShape::Getter() const { return Getter(QPair<int, int>(-1, -1)); }                   \
    Type MUAutoShape::Getter(QPair<int, int> layout) const                                         \
    {                                                                                              \
        const MUAutoShapeProperty *pProperty = getAutoShapeProperty(layout);                       \
        return pProperty ? Type(pProperty->Field) : Type(Default);                                 \
    }                                                                                              \
    void MUAutoShape::Setter(ArgType value) { Setter(value, QPair<int, int>(-1, -1)); }            \
    void MUAutoShape::Setter(ArgType value, QPair<int, int> layout)                                \
    {                                                                                              \
        if (MUAutoShapeProperty *pProperty = getAutoShapeProperty(layout))                         \
            pProperty->Field = value;                                                              \
    }

// For example, getAutoShapeType() asks for layout (-1, -1) and returns that record's m_nShapeType,
// or 0 without a record. The group goes in as an enum but comes out as an int. Adjustments come
// out as a copy, so a changed list has to be handed back through setAdjustments().
MU_SHAPE_VALUE(int, int, getAutoShapeType, setAutoShapeType, m_nShapeType, 0)
MU_SHAPE_VALUE(QString, const QString &, getAutoShapeName, setAutoShapeName, m_strShapeName, QString())
MU_SHAPE_VALUE(int, MUAutoShape::AutoShapeGroup, getAutoShapeGroup, setAutoShapeGroup, m_nShapeGroup, 0)
MU_SHAPE_VALUE(QVector<double>, const QVector<double> &, getAdjustments, setAdjustments, m_vecAdjustments,
               QVector<double>())

#undef MU_SHAPE_VALUE

int MUAutoShape::getAdjustmentCount() const
{
    return getAdjustmentCount(QPair<int, int>(-1, -1));
}

// Counts in the record itself, which spares the vector copy that getAdjustments() makes; a layout
// without a shape record counts 0.
int MUAutoShape::getAdjustmentCount(QPair<int, int> layout) const
{
    const MUAutoShapeProperty *pProperty = getAutoShapeProperty(layout);
    return pProperty ? pProperty->m_vecAdjustments.size() : 0;
}

QPixmap MUAutoShape::getShapePixmap(MUAutoShape::AutoShapeType nType)
{
    // A type without an icon name gives a null pixmap, which a caller can tell by isNull() from
    // the 16 x 16 one returned when loading fails.
    const QString strIcon = MUAutoShapeManager::getIconName(nType);
    if (strIcon.isEmpty())
        return QPixmap();
    // The icon files are the shape toolbar's 16-pixel images; an unreadable
    // one gives a blank 16 x 16 pixmap, as every image lookup does.
    const QString strPath = QStringLiteral(":/designer/images/autoshape/%1_16.png").arg(strIcon);
    QPixmap pixmap;
    // The cache may drop entries at any time, so a miss is normal and leads to a fresh load. The
    // path is the key, so shape types with the same icon name share one entry.
    if (QPixmapCache::find(strPath, &pixmap))
        return pixmap;
    // A failed load is not cached, so the next call tries the file again.
    if (!pixmap.load(strPath))
        return QPixmap(16, 16);
    QPixmapCache::insert(strPath, pixmap);
    return pixmap;
}

// Translations are looked up by context and source text together, so changing either here loses
// the translated name. A value outside the listed groups gives "Unknown".
QString MUAutoShape::getAutoShapeGroupName(MUAutoShape::AutoShapeGroup nGroup)
{
    switch (nGroup) {
    case GroupBasicShapes:
        return QCoreApplication::translate("QCoreApplication", "Basic Shapes");
    case GroupCallouts:
        return QCoreApplication::translate("QCoreApplication", "Callouts");
    case GroupFreeforms:
        return QCoreApplication::translate("QCoreApplication", "Freeforms");
    case GroupBlockArrows:
        return QCoreApplication::translate("QCoreApplication", "Block Arrows");
    case GroupStars:
        return QCoreApplication::translate("QCoreApplication", "Stars");
    }
    return QCoreApplication::translate("QCoreApplication", "Unknown");
}

// Text may fill the whole shape, whatever the adjustments are.
QRectF MUAutoShape::getTextRect(const QRectF &rect, const QVector<double> &vecAdjustments)
{
    Q_UNUSED(vecAdjustments)
    return rect;
}

// With a count of 0, a loop over the points never reaches getAdjustmentPoint() or
// setAdjustmentPoint().
int MUAutoShape::getAdjustmentPointCount() const
{
    return 0;
}

// Answers the origin for any index, so the result says nothing about whether the index is valid.
QPointF MUAutoShape::getAdjustmentPoint(const QRectF &rect, int nIndex) const
{
    Q_UNUSED(rect)
    Q_UNUSED(nIndex)
    return QPointF(0, 0);
}

void MUAutoShape::setAdjustmentPoint(const QPointF &pt, int nIndex)
{
    Q_UNUSED(pt)
    Q_UNUSED(nIndex)
}

void MUAutoShape::resetAdjustments()
{
}

// An empty path has no outline to draw or fill, whatever rectangle is passed.
QPainterPath MUAutoShape::generatePath(const QRectF &rect, const QVector<double> &vecAdjustments)
{
    Q_UNUSED(rect)
    Q_UNUSED(vecAdjustments)
    return QPainterPath();
}
