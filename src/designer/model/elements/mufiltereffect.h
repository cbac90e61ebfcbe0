#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>

class MUJsonWriter;

// Chain of CSS filters of an element in one layout; fractions and factors
// are held as such (1 is 100 %).
class MUFilterEffect : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double m_dInvert READ getInvert WRITE setInvert)
    Q_PROPERTY(int m_nHue READ getHue WRITE setHue)
    Q_PROPERTY(double m_dContrast READ getContrast WRITE setContrast)
    Q_PROPERTY(double m_dBrightness READ getBrightness WRITE setBrightness)
    Q_PROPERTY(double m_dSaturate READ getSaturate WRITE setSaturate)
    Q_PROPERTY(double m_dSepia READ getSepia WRITE setSepia)
    Q_PROPERTY(double m_dGrayscale READ getGrayscale WRITE setGrayscale)
    Q_PROPERTY(int m_nBlur READ getBlur WRITE setBlur)

public:
    MUFilterEffect();
    MUFilterEffect(const MUFilterEffect &other);
    ~MUFilterEffect() override;
    // Copies the values only; the Qt object identity and parent stay.
    MUFilterEffect &operator=(const MUFilterEffect &other);

    void setInvert(double dValue) { m_dInvert = dValue; }
    double getInvert() const { return m_dInvert; }
    void setHue(int nValue) { m_nHue = nValue; }
    int getHue() const { return m_nHue; }
    void setContrast(double dValue) { m_dContrast = dValue; }
    double getContrast() const { return m_dContrast; }
    void setBrightness(double dValue) { m_dBrightness = dValue; }
    double getBrightness() const { return m_dBrightness; }
    void setSaturate(double dValue) { m_dSaturate = dValue; }
    double getSaturate() const { return m_dSaturate; }
    void setSepia(double dValue) { m_dSepia = dValue; }
    double getSepia() const { return m_dSepia; }
    void setGrayscale(double dValue) { m_dGrayscale = dValue; }
    double getGrayscale() const { return m_dGrayscale; }
    void setBlur(int nValue) { m_nBlur = nValue; }
    int getBlur() const { return m_nBlur; }

    // Always appends the eight values, fractions and factors times 100.
    void serializeToExport(QJsonArray &jaValues) const;
    void serialize(QJsonObject &joFilter) const;
    // The object serialize() gives, appended to the writer.
    void writeJson(MUJsonWriter &writer) const;
    bool parse(const QJsonObject &joFilter);

    // The preset gallery; each call returns a fresh copy.
    static QList<MUFilterEffect> getPresets();

private:

    double m_dInvert = 0;
    int m_nHue = 0;
    double m_dContrast = 1;
    double m_dBrightness = 1;
    double m_dSaturate = 1;
    double m_dSepia = 0;
    double m_dGrayscale = 0;
    int m_nBlur = 0;
};
