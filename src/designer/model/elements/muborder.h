#pragma once

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

class MUJsonWriter;
class MUResourceManager;

// Border of an element's box in one layout. Width and colour are Qt
// properties so that animations can write them by name.
class MUBorder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int m_nWidth READ getWidth WRITE setWidth)
    Q_PROPERTY(QColor m_clBorderColor READ getColor WRITE setColor)

public:
    enum BorderStyle : int { BorderNone = 0, BorderSolid = 1, BorderDotted = 2, BorderDashed = 3 };
    Q_ENUM(BorderStyle)

    MUBorder();
    MUBorder(const MUBorder &other);
    ~MUBorder() override;

    void setStyle(MUBorder::BorderStyle nStyle) { m_nStyle = nStyle; }
    MUBorder::BorderStyle getStyle() const { return m_nStyle; }
    void setWidth(int nWidth) { m_nWidth = nWidth; }
    int getWidth() const { return m_nWidth; }
    void setColor(const QColor &clColor) { m_clColor = clColor; }
    QColor getColor() const { return m_clColor; }

    // Appends [style, width, r, g, b, a]; nothing without a border.
    void serializeToExport(QJsonArray &jaValues, bool bCanvas) const;
    void serialize(QJsonObject &joBorder) const;
    // The object serialize() gives, appended to the writer.
    void writeJson(MUJsonWriter &writer) const;
    bool parse(const QJsonObject &joBorder, MUResourceManager *pResourceManager);

private:
    MUBorder &operator=(const MUBorder &) = delete;

    BorderStyle m_nStyle = BorderNone;
    int m_nWidth = 1;
    QColor m_clColor = QColor(0, 0, 0);
};
