#pragma once

#include <QRectF>
#include <QString>
#include <QtGlobal>

namespace Boxes {

// Whether two boxes have the same place and size, each to within dTolerance.
inline bool near(const QRectF &a, const QRectF &b, double dTolerance)
{
    return qAbs(a.left() - b.left()) <= dTolerance && qAbs(a.top() - b.top()) <= dTolerance
           && qAbs(a.width() - b.width()) <= dTolerance && qAbs(a.height() - b.height()) <= dTolerance;
}

// "x, y, w x h", for a failure message.
inline QString describe(const QRectF &rect)
{
    return QStringLiteral("%1, %2, %3 x %4").arg(rect.left()).arg(rect.top()).arg(rect.width()).arg(rect.height());
}

} // namespace Boxes
