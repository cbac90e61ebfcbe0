/*
 * Builds a fixed table of compatibility records in the constructor and answers which of them a
 * given property value calls for. getWarningInfo first decides from the value whether the property
 * leaves its neutral state, then finds the record and adds it to the caller's list. The records
 * are heap objects owned by the table, so the pointers handed out become invalid when the manager
 * is destroyed.
 */
#include "model/document/mubrowserwarningsman.h"

#include <cmath>

namespace {
constexpr double kNeutralTolerance = 0.00001;

// Clip styles drawn with clip-path shapes that older browsers lack.
constexpr int kClipCircle = 2;
constexpr int kClipOval = 3;
} // namespace

MUBrowserWarningsMan::MUBrowserWarningsMan()
{
    initWarningInfoList();
}

MUBrowserWarningsMan::~MUBrowserWarningsMan()
{
    qDeleteAll(m_lsWarnings);
    m_lsWarnings.clear();
}

void MUBrowserWarningsMan::addWarning(MU::ElementProperty eId, const QString& strNotSupported,
                                      const QString& strPartiallySupported, const QString& strFeature)
{
    auto* pInfo = new MUWarningInfo;
    pInfo->m_nPropertyId = eId;
    pInfo->m_strNotSupported = strNotSupported;
    pInfo->m_strPartiallySupported = strPartiallySupported;
    pInfo->m_strFeature = strFeature;
    m_lsWarnings.append(pInfo);
}

void MUBrowserWarningsMan::initWarningInfoList()
{
    addWarning(MU::PropClipStyle, QStringLiteral("IE, Edge"), QStringLiteral("Chrome, Safari"),
               QStringLiteral("css-clip-path"));
    // This walks the enumerators by number, so their order matters: one inserted between these two
    // ends gets a record too, but getWarningInfo ignores it until its switch lists it.
    for (int nId = MU::PropInvertFilter; nId <= MU::PropBlurFilter; ++nId)
        addWarning(MU::ElementProperty(nId), QStringLiteral("IE, Edge 12"), QString(),
                   QStringLiteral("css-filters"));
    for (int nId = MU::PropTranslateZ; nId <= MU::PropScaleZ; ++nId)
        addWarning(MU::ElementProperty(nId), QString(), QStringLiteral("IE, Safari 9-12"),
                   QStringLiteral("transforms3d"));
}

MUWarningInfo* MUBrowserWarningsMan::FindWarning(MU::ElementProperty eId) const
{
    for (MUWarningInfo* pInfo : m_lsWarnings) {
        if (pInfo->m_nPropertyId == eId)
            return pInfo;
    }
    return nullptr;
}

void MUBrowserWarningsMan::getWarningInfo(QList<MUWarningInfo*>& lsWarnings, MU::ElementProperty eId,
                                          const QVariant& vValue) const
{
    bool bApplies = false;
    switch (eId) {
    case MU::PropClipStyle: {
        // A value that cannot convert gives 0, which matches neither style and so raises no
        // warning.
        const int nStyle = vValue.toInt();
        bApplies = nStyle == kClipCircle || nStyle == kClipOval;
        break;
    }
    case MU::PropInvertFilter:
    case MU::PropHueFilter:
    case MU::PropSepiaFilter:
    case MU::PropGrayscaleFilter:
    case MU::PropBlurFilter:
    case MU::PropTranslateZ:
    case MU::PropRotateX:
    case MU::PropRotateY:
        bApplies = std::fabs(vValue.toDouble()) > kNeutralTolerance;
        break;
    case MU::PropContrastFilter:
    case MU::PropBrightnessFilter:
    case MU::PropSaturateFilter:
    case MU::PropScaleZ:
        // Neutral is 1 here, not 0: a contrast of 0.5 differs by 0.5 and warns, while 1.000001
        // lies within the tolerance and does not.
        bApplies = std::fabs(std::fabs(vValue.toDouble()) - 1.0) > kNeutralTolerance;
        break;
    default:
        break;
    }
    if (!bApplies)
        return;
    MUWarningInfo* pInfo = FindWarning(eId);
    // Duplicates are judged by pointer, so one property asked about twice is listed once, while
    // blur and sepia give two entries although they share a feature key.
    if (pInfo && !lsWarnings.contains(pInfo))
        lsWarnings.append(pInfo);
}

QString MUBrowserWarningsMan::featureUrl(const QString& strFeature)
{
    return QStringLiteral("https://caniuse.com/#feat=") + strFeature;
}
