/*
 * Declares a plain value holder for a clip shape: a style plus separate measures for rectangle,
 * circle and oval, each measure paired with its own unit. Setters only store what they are given,
 * so choosing a style does not touch the measures and setting a measure does not choose a style.
 * The seven measures are also Qt properties, reachable by name, but units and style are not. The
 * property names carry an extra C that the members lack, so code using setProperty() must spell
 * them as declared.
 */
#pragma once

#include "model/document/mutypes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

class MUJsonWriter;

// Clip path of an element in one layout: a rectangle inset, a circle or an
// oval. Values in percent are held as fractions of the box.
class MUClip : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double m_dCRectTop READ getRectTop WRITE setRectTop)
    Q_PROPERTY(double m_dCRectRight READ getRectRight WRITE setRectRight)
    Q_PROPERTY(double m_dCRectBottom READ getRectBottom WRITE setRectBottom)
    Q_PROPERTY(double m_dCRectLeft READ getRectLeft WRITE setRectLeft)
    Q_PROPERTY(double m_dCOvalVertex READ getOvalVertex WRITE setOvalVertex)
    Q_PROPERTY(double m_dCOvalCoVertex READ getOvalCoVertex WRITE setOvalCoVertex)
    Q_PROPERTY(double m_dCCircleRadius READ getCircleRadius WRITE setCircleRadius)

public:
    // These numbers are written to the stored object and open the export array, so existing ones
    // must keep their meaning. A new shape also needs a case in serializeToExport().
    enum ClipStyle : int { ClipNone = 0, ClipRectangle = 1, ClipCircle = 2, ClipOval = 3 };
    Q_ENUM(ClipStyle)

    MUClip();
    // Copies all measures, units and the style, but no QObject parent.
    MUClip(const MUClip &other);
    ~MUClip() override;

    void setStyle(MUClip::ClipStyle nStyle) { m_nStyle = nStyle; }
    MUClip::ClipStyle getStyle() const { return m_nStyle; }

    // No range check and no change signal: the caller has to redraw or update whatever depends on
    // the value.
    void setRectTop(double dValue) { m_dRectTop = dValue; }
    double getRectTop() const { return m_dRectTop; }
    void setRectRight(double dValue) { m_dRectRight = dValue; }
    double getRectRight() const { return m_dRectRight; }
    void setRectBottom(double dValue) { m_dRectBottom = dValue; }
    double getRectBottom() const { return m_dRectBottom; }
    void setRectLeft(double dValue) { m_dRectLeft = dValue; }
    double getRectLeft() const { return m_dRectLeft; }

    // Changing a unit does not convert the value. An inset of 10 px switched to percent would mean
    // 1000 percent, because 0.1 stands for 10 percent, so set a matching value as well.
    void setUnitRectTop(MU::MeasureUnit nUnit) { m_nUnitRectTop = nUnit; }
    MU::MeasureUnit getUnitRectTop() const { return m_nUnitRectTop; }
    void setUnitRectRight(MU::MeasureUnit nUnit) { m_nUnitRectRight = nUnit; }
    MU::MeasureUnit getUnitRectRight() const { return m_nUnitRectRight; }
    void setUnitRectBottom(MU::MeasureUnit nUnit) { m_nUnitRectBottom = nUnit; }
    MU::MeasureUnit getUnitRectBottom() const { return m_nUnitRectBottom; }
    void setUnitRectLeft(MU::MeasureUnit nUnit) { m_nUnitRectLeft = nUnit; }
    MU::MeasureUnit getUnitRectLeft() const { return m_nUnitRectLeft; }

    void setOvalVertex(double dValue) { m_dOvalVertex = dValue; }
    double getOvalVertex() const { return m_dOvalVertex; }
    void setOvalCoVertex(double dValue) { m_dOvalCoVertex = dValue; }
    double getOvalCoVertex() const { return m_dOvalCoVertex; }
    // The two oval axes have independent units, so one may be in pixels while the other is in
    // percent.
    void setUnitOvalVertex(MU::MeasureUnit nUnit) { m_nUnitOvalVertex = nUnit; }
    MU::MeasureUnit getUnitOvalVertex() const { return m_nUnitOvalVertex; }
    void setUnitOvalCoVertex(MU::MeasureUnit nUnit) { m_nUnitOvalCoVertex = nUnit; }
    MU::MeasureUnit getUnitOvalCoVertex() const { return m_nUnitOvalCoVertex; }

    void setCircleRadius(double dValue) { m_dCircleRadius = dValue; }
    double getCircleRadius() const { return m_dCircleRadius; }
    void setUnitCircleRadius(MU::MeasureUnit nUnit) { m_nUnitCircleRadius = nUnit; }
    MU::MeasureUnit getUnitCircleRadius() const { return m_nUnitCircleRadius; }

    // Appends the style followed by its values; nothing without a clip.
    void serializeToExport(QJsonArray &jaValues) const;
    // Includes the measures of the shapes not in use, unlike the export.
    void serialize(QJsonObject &joClip) const;
    // The object serialize() gives, appended to the writer.
    void writeJson(MUJsonWriter &writer) const;
    // Keys that are absent give the defaults below, not the values held before the call.
    bool parse(const QJsonObject &joClip);

private:
    MUClip &operator=(const MUClip &) = delete;

    // Zero insets on all sides leave the whole box visible when the style is first set to
    // rectangle.
    double m_dRectTop = 0;
    double m_dRectRight = 0;
    double m_dRectBottom = 0;
    double m_dRectLeft = 0;
    MU::MeasureUnit m_nUnitRectTop = MU::UnitPx;
    MU::MeasureUnit m_nUnitRectRight = MU::UnitPx;
    MU::MeasureUnit m_nUnitRectBottom = MU::UnitPx;
    MU::MeasureUnit m_nUnitRectLeft = MU::UnitPx;
    // Fractions of the box, in line with the percent units below: 0.25 is 25 percent and 0.5 is 50
    // percent. parse() repeats these defaults as its fallbacks.
    double m_dOvalVertex = 0.25;
    double m_dOvalCoVertex = 0.5;
    MU::MeasureUnit m_nUnitOvalVertex = MU::UnitPercent;
    MU::MeasureUnit m_nUnitOvalCoVertex = MU::UnitPercent;
    double m_dCircleRadius = 0.5;
    MU::MeasureUnit m_nUnitCircleRadius = MU::UnitPercent;
    // A new clip exports nothing until a style is set, even if its measures have been changed.
    ClipStyle m_nStyle = ClipNone;
};
