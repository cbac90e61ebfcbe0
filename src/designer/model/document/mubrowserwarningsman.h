#pragma once

#include "model/util/isingleton.h"
#include "model/document/mutypes.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

// One browser-compatibility warning: the property it concerns, the browsers
// that do not or only partly support the feature, and the feature's key on the
// compatibility reference site.
struct MUWarningInfo
{
    MU::ElementProperty m_nPropertyId = MU::PropLeft;
    QString m_strNotSupported;
    QString m_strPartiallySupported;
    QString m_strFeature;
};

// The fixed table of browser-compatibility warnings (clip paths, CSS filters,
// 3D transforms) and the rule telling which value of a property calls for one.
class MUBrowserWarningsMan : public QObject, public ISingleton<MUBrowserWarningsMan>
{
    friend class ISingleton<MUBrowserWarningsMan>;

public:
    ~MUBrowserWarningsMan() override;

    // The first record of the property, null when it has none.
    MUWarningInfo* FindWarning(MU::ElementProperty eId) const;
    // Appends the property's record to lsWarnings when vValue calls for it and
    // the list does not hold it yet. The records stay owned here.
    void getWarningInfo(QList<MUWarningInfo*>& lsWarnings, MU::ElementProperty eId,
                        const QVariant& vValue) const;
    const QList<MUWarningInfo*>& warnings() const { return m_lsWarnings; }

    // Address of the feature's page on the compatibility reference site.
    static QString featureUrl(const QString& strFeature);

private:
    MUBrowserWarningsMan();
    void initWarningInfoList();
    void addWarning(MU::ElementProperty eId, const QString& strNotSupported,
                    const QString& strPartiallySupported, const QString& strFeature);

    QList<MUWarningInfo*> m_lsWarnings;
};
