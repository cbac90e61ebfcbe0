#pragma once

#include "model/elements/muelement.h"

#include <QColor>
#include <QJsonArray>
#include <QString>

class MUTextProperty;

// A text element: rich text whose wording and default formatting are kept
// per responsive layout in MUTextProperty records. Divs and shapes are text
// elements too. A layout without a text record reads the defaults and
// ignores writes.
class MUText : public MUElement
{
    Q_OBJECT
    // Targets of keyframe animations on the current layout.
    Q_PROPERTY(int m_nFontSize READ getFontSize WRITE setFontSize)
    Q_PROPERTY(int m_nWordSpace READ getWordSpace WRITE setWordSpace)
    Q_PROPERTY(int m_nLetterSpace READ getLetterSpace WRITE setFontLetterSpace)
    Q_PROPERTY(double m_dLineHeight READ getLineHeight WRITE setLineHeight)
    Q_PROPERTY(int m_nTextIndent READ getTextIndent WRITE setTextIndent)
    Q_PROPERTY(QColor m_clForeground READ getColor WRITE setColor)
    Q_PROPERTY(QColor m_clHighlight READ getHighlightColor WRITE setHighlightColor)
    Q_PROPERTY(QString m_strInnerHtml READ getInnerHtml WRITE setInnerHtml)

public:
    MUText();
    MUText(const MUText &other);
    MUText &operator=(const MUText &) = delete;
    ~MUText() override;

    MUElement *clone() const override;
    MU::ElementType getType() const override;
    // A new text box is 200 x 50 px.
    void initDefault() override;
    void serialize(QJsonObject &joElement) const override;
    void serializeToExport(QJsonObject &joElement, bool bCanvas, bool bWithEvents) override;
    bool parse(const QJsonObject &joElement, MUResourceManager *pResourceManager) override;
    // The text array of the current layout, with the generic families of
    // this element's document (pageFontKinds); nothing without a text
    // record.
    virtual void serializeTextToExport(QJsonArray &jaText) const;

    QString getInnerHtml() const;
    QString getInnerHtml(QPair<int, int> layout) const;
    void setInnerHtml(const QString &strHtml);
    void setInnerHtml(const QString &strHtml, QPair<int, int> layout);
    QString getFontFamily() const;
    QString getFontFamily(QPair<int, int> layout) const;
    void setFontFamily(const QString &strFamily);
    void setFontFamily(const QString &strFamily, QPair<int, int> layout);
    int getFontSize() const;
    int getFontSize(QPair<int, int> layout) const;
    void setFontSize(int nSize);
    void setFontSize(int nSize, QPair<int, int> layout);
    int getLetterSpace() const;
    int getLetterSpace(QPair<int, int> layout) const;
    void setFontLetterSpace(int nSpace);
    void setFontLetterSpace(int nSpace, QPair<int, int> layout);
    int getWordSpace() const;
    int getWordSpace(QPair<int, int> layout) const;
    void setWordSpace(int nSpace);
    void setWordSpace(int nSpace, QPair<int, int> layout);
    bool getBold() const;
    bool getBold(QPair<int, int> layout) const;
    void setBold(bool bBold);
    void setBold(bool bBold, QPair<int, int> layout);
    bool getItalic() const;
    bool getItalic(QPair<int, int> layout) const;
    void setItalic(bool bItalic);
    void setItalic(bool bItalic, QPair<int, int> layout);
    bool getUnderline() const;
    bool getUnderline(QPair<int, int> layout) const;
    void setUnderline(bool bUnderline);
    void setUnderline(bool bUnderline, QPair<int, int> layout);
    bool getStrikeOut() const;
    bool getStrikeOut(QPair<int, int> layout) const;
    void setStrikeout(bool bStrikeOut);
    void setStrikeout(bool bStrikeOut, QPair<int, int> layout);
    double getLineHeight() const;
    double getLineHeight(QPair<int, int> layout) const;
    void setLineHeight(double dHeight);
    void setLineHeight(double dHeight, QPair<int, int> layout);
    int getTextIndent() const;
    int getTextIndent(QPair<int, int> layout) const;
    void setTextIndent(int nIndent);
    void setTextIndent(int nIndent, QPair<int, int> layout);
    QColor getColor() const;
    QColor getColor(QPair<int, int> layout) const;
    void setColor(const QColor &clColor);
    void setColor(const QColor &clColor, QPair<int, int> layout);
    QColor getHighlightColor() const;
    QColor getHighlightColor(QPair<int, int> layout) const;
    void setHighlightColor(const QColor &clColor);
    void setHighlightColor(const QColor &clColor, QPair<int, int> layout);
    Qt::Alignment getHAligment() const;
    Qt::Alignment getHAligment(QPair<int, int> layout) const;
    void setHAlignment(Qt::Alignment align);
    void setHAlignment(Qt::Alignment align, QPair<int, int> layout);
    Qt::Alignment getVAlignment() const;
    Qt::Alignment getVAlignment(QPair<int, int> layout) const;
    void setVAlignment(Qt::Alignment align);
    void setVAlignment(Qt::Alignment align, QPair<int, int> layout);

protected:
    // The text record of the layout ((-1,-1) = current); null when the
    // layout has none or its record carries no text.
    MUTextProperty *getTextProperty(QPair<int, int> layout) const;
};
