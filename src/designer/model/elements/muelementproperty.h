#pragma once

#include "model/document/mutypes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class MUBackground;
class MUBorder;
class MUClip;
class MUFilterEffect;
class MUJsonWriter;
class MUFontKinds;
class MUResourceManager;
class MUShadow;
struct MUExportedFontInfo;

// The values of one element in one responsive layout: box, transform,
// opacity and the other per-layout values, the five style groups, and the
// inherit map that names the property ids this layout overrides. The
// element's accessors read and write the fields directly.
class MUElementProperty : public QObject
{
    Q_OBJECT

public:
    MUElementProperty();
    MUElementProperty(const MUElementProperty &other);
    ~MUElementProperty() override;

    // A deep copy of the record's own class; the caller owns it.
    virtual MUElementProperty *clone() const;
    // Project JSON: writes every key into the object.
    virtual void serialize(QJsonObject &joValues) const;
    // The same object as serialize(), appended to the writer without
    // building it; classes that do not stream their keys go through serialize().
    void writeJson(MUJsonWriter &writer) const;
    // Runtime JSON. bCanvas: for the design canvas page; bInheritTest: write
    // only the key groups this layout overrides; kinds: the generic families
    // of the document the page is written of, for the records with text.
    // Returns the keys of groups that were considered but left out because
    // they hold their defaults.
    virtual QList<QString> serializeToExport(QJsonObject &joValues, bool bCanvas, bool bInheritTest,
                                             const MUFontKinds &kinds);
    virtual QList<QString> serializeGeomToExport(QJsonObject &joValues, bool bInheritTest) const;
    // Reads every field, missing or malformed values taking their defaults;
    // always true.
    virtual bool parse(const QJsonObject &joValues, MUResourceManager *pResourceManager);
    virtual void getExportedFontInfo(QList<MUExportedFontInfo> &lsFonts) const;
    // True when the record holds 3D values (origin z, translate z, scale z,
    // rotation about x or y).
    virtual bool isPreserved3D();

    // Inherit map: id -> false means this layout has its own value; no
    // entry means it takes the base layout's.
    bool isInherit(int nProperty) const;
    bool isInheritAll() const;
    // The setters return the previous state so that commands can undo.
    bool setInherit(int nProperty, bool bInherit);
    QMap<int, bool> setInherits(bool bInherit);
    QMap<int, bool> setInherits(const QMap<int, bool> &mapInherits);
    QMap<int, bool> addInherits(const QMap<int, bool> &mapInherits);
    const QMap<int, bool> &getInherits() const { return m_mapInherits; }

    static void updateInherit(QMap<int, bool> &mapInherits, int nProperty, bool bInherit);
    // Appends the ids whose value is false, ascending.
    static void serializeInherit(const QMap<int, bool> &mapInherits, QJsonArray &jaInherits);

    MUBorder *getBorder() const { return m_pBorder; }
    MUBackground *getBackground() const { return m_pBackground; }
    MUShadow *getShadow() const { return m_pShadow; }
    MUFilterEffect *getFilter() const { return m_pFilter; }
    MUClip *getClip() const { return m_pClip; }

    MU::CoordinateType m_nCoordinateType = MU::TopLeft;
    double m_dSizeW = 256;
    double m_dSizeH = 128;
    MU::MeasureUnit m_nUnitW = MU::UnitPx;
    MU::MeasureUnit m_nUnitH = MU::UnitPx;
    double m_dPositionX = 300;
    double m_dPositionY = 300;
    MU::MeasureUnit m_nUnitX = MU::UnitPx;
    MU::MeasureUnit m_nUnitY = MU::UnitPx;
    double m_dOpacity = 1;
    double m_dOriginRatioX = 0.5;
    double m_dOriginRatioY = 0.5;
    double m_dOriginZ = 0;
    double m_dTranslateX = 0;
    double m_dTranslateY = 0;
    double m_dTranslateZ = 0;
    double m_dScaleX = 1;
    double m_dScaleY = 1;
    double m_dScaleZ = 1;
    double m_dSkewX = 0;
    double m_dSkewY = 0;
    double m_dRotateX = 0;
    double m_dRotateY = 0;
    double m_dRotateZ = 0;
    MU::OverFlowType m_nOverFlowType = MU::OverflowVisible;
    int m_nDisplay = 1;
    QString m_strValueCursor = QStringLiteral("auto");
    QString m_strTitle;
    int m_nTabIndex = -2;
    MUBorder *m_pBorder = nullptr;
    MUBackground *m_pBackground = nullptr;
    MUShadow *m_pShadow = nullptr;
    MUFilterEffect *m_pFilter = nullptr;
    MUClip *m_pClip = nullptr;
    QString m_strClassName;
    QMap<int, bool> m_mapInherits;

protected:
    // The keys serialize() writes, for the classes writeJson() streams.
    virtual void writeJsonMembers(MUJsonWriter &writer) const;

private:
    MUElementProperty &operator=(const MUElementProperty &) = delete;
};
