#pragma once

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>

class MUJsonWriter;

// Drop shadow of an element in one layout.
class MUShadow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int m_nShBlurRadius READ getBlurRadius WRITE setBlurRadius)
    Q_PROPERTY(int m_nShAngle READ getAngle WRITE setAngle)
    Q_PROPERTY(int m_nShDistance READ getDistance WRITE setDistance)
    Q_PROPERTY(QColor m_shColor READ getColor WRITE setColor)

public:
    enum ShadowStyle : int { ShadowNone = 0, ShadowDrop = 1 };
    Q_ENUM(ShadowStyle)

    MUShadow();
    MUShadow(const MUShadow &other);
    ~MUShadow() override;
    // Copies the values only; the Qt object identity and parent stay.
    MUShadow &operator=(const MUShadow &other);

    void setStyle(MUShadow::ShadowStyle nStyle) { m_nStyle = nStyle; }
    MUShadow::ShadowStyle getStyle() const { return m_nStyle; }
    void setBlurRadius(int nRadius) { m_nBlurRadius = nRadius; }
    int getBlurRadius() const { return m_nBlurRadius; }
    void setAngle(int nAngle) { m_nAngle = nAngle; }
    int getAngle() const { return m_nAngle; }
    void setDistance(int nDistance) { m_nDistance = nDistance; }
    int getDistance() const { return m_nDistance; }
    void setColor(const QColor &clColor) { m_clColor = clColor; }
    QColor getColor() const { return m_clColor; }

    // Appends [blur, angle, distance, r, g, b, a] for a shadow; nothing
    // for any other style.
    void serializeToExport(QJsonArray &jaValues) const;
    void serialize(QJsonObject &joShadow) const;
    // The object serialize() gives, appended to the writer.
    void writeJson(MUJsonWriter &writer) const;
    bool parse(const QJsonObject &joShadow);

    // The preset gallery: the eight shadow directions. Each call returns a
    // fresh copy.
    static QList<MUShadow> getPresets();

private:

    int m_nBlurRadius = 5;
    int m_nAngle = 45;
    int m_nDistance = 5;
    QColor m_clColor = QColor(0, 0, 0, 128);
    ShadowStyle m_nStyle = ShadowNone;
};
