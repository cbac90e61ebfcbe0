/*
 * Reads a packet of JSON text and decides, record by record, whether its actions have the
 * parameters their commands expect. parse takes out the packet's fields but leaves the actions
 * unjudged; readRecord then splits an action into a command number and parameters, and
 * isValidRecord picks the rule for that number. The rules rest on valueOf, which gives an
 * undefined value for a missing or mistyped parameter, so asking past the end of a record counts
 * as a refusal. The model is not changed; the symbol is only asked for its breakpoint ids.
 */
#include "commands/canvas/mucanvaspacket.h"

#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/musymbol.h"
#include "model/elements/mupropertycatalogue.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QSet>

#include <climits>
#include <cmath>

namespace {

// Larger numbers are no geometry a page can mean, and their sums and
// products would leave the finite range.
constexpr double kMaxMagnitude = 1e9;

// These numbers are compared with each parameter's "type" member. They are separate from the
// element kinds checked below: KElement is 11, and one of the element kinds is 11 too, without any
// connection.
enum Kind { KInt = 1, KDouble = 2, KBool = 4, KString = 5, KElement = 11, KIntList = 33 };

bool isWhole(const QJsonValue &jv)
{
    if (!jv.isDouble())
        return false;
    // JSON has one number type, so whole numbers are told by value: 3.0 passes, 3.5 and 2147483648
    // do not. The range test keeps a later toInt from falling back to its default 0.
    const double d = jv.toDouble();
    return std::isfinite(d) && std::floor(d) == d && d >= double(INT_MIN) && d <= double(INT_MAX);
}

bool isNumber(const QJsonValue &jv)
{
    return jv.isDouble() && std::isfinite(jv.toDouble()) && std::fabs(jv.toDouble()) <= kMaxMagnitude;
}

using Params = MUCanvasCommandPacket::Params;

// The parameter's value when it is an object of that kind with a value of
// the kind's JSON type; an undefined value otherwise.
QJsonValue valueOf(const Params &jaParams, int nIndex, int nKind)
{
    if (nIndex < 0 || nIndex >= jaParams.size() || !jaParams.at(nIndex).bObject)
        return QJsonValue(QJsonValue::Undefined);
    const MUCanvasCommandPacket::Param &param = jaParams.at(nIndex);
    const QJsonValue &jvType = param.jvType;
    // The declared kind must match exactly, even where the value would do: a 5 sent as KInt is
    // refused when KDouble is asked for.
    if (!isWhole(jvType) || jvType.toInt() != nKind)
        return QJsonValue(QJsonValue::Undefined);
    const QJsonValue &jv = param.jvValue;
    bool bOk = false;
    switch (nKind) {
    case KInt: bOk = isWhole(jv); break;
    case KDouble: bOk = isNumber(jv); break;
    case KBool: bOk = jv.isBool(); break;
    case KString: bOk = jv.isString(); break;
    case KElement: bOk = jv.isObject(); break;
    case KIntList: {
        bOk = jv.isArray();
        for (const QJsonValue &jvItem : jv.toArray())
            bOk = bOk && isWhole(jvItem);
        break;
    }
    default: break;
    }
    return bOk ? jv : QJsonValue(QJsonValue::Undefined);
}

bool isInt(const Params &ja, int i, int nMin = INT_MIN, int nMax = INT_MAX)
{
    const QJsonValue jv = valueOf(ja, i, KInt);
    // The undefined test is needed because toInt would give 0 for a missing parameter, which can
    // lie within the range.
    return !jv.isUndefined() && jv.toInt() >= nMin && jv.toInt() <= nMax;
}
bool isId(const Params &ja, int i) { return isInt(ja, i, 0); }
bool isDouble(const Params &ja, int i) { return !valueOf(ja, i, KDouble).isUndefined(); }
bool isBool(const Params &ja, int i) { return !valueOf(ja, i, KBool).isUndefined(); }
bool isString(const Params &ja, int i) { return !valueOf(ja, i, KString).isUndefined(); }

bool areDoubles(const Params &ja, int nFrom, int nCount)
{
    for (int i = nFrom; i < nFrom + nCount; ++i) {
        if (!isDouble(ja, i))
            return false;
    }
    return true;
}

bool isNewElement(const QJsonObject &joElement)
{
    const QJsonValue jvKind = joElement.value(QStringLiteral("type"));
    if (!isWhole(jvKind))
        return false;
    const int nKind = jvKind.toInt();
    // The kinds the element factory makes; a scene is never inserted.
    if (nKind < 0 || nKind > 11 || nKind == 8 || nKind == 10)
        return false;
    // A missing path becomes an empty object, whose members are undefined and so fail isNumber:
    // all four are required. l and t may be negative; w and h may be 0 but not less.
    const QJsonObject joPath = joElement.value(QStringLiteral("path")).toObject();
    for (const char *pszKey : {"l", "t", "w", "h"}) {
        if (!isNumber(joPath.value(QLatin1String(pszKey))))
            return false;
    }
    if (joPath.value(QStringLiteral("w")).toDouble() < 0 || joPath.value(QStringLiteral("h")).toDouble() < 0)
        return false;
    // Both may be left out, but a JSON null is not the same as absent and is refused.
    for (const char *pszKey : {"id", "shapeType"}) {
        const QJsonValue jv = joElement.value(QLatin1String(pszKey));
        if (!jv.isUndefined() && !isWhole(jv))
            return false;
    }
    return true;
}

// The count n announced at nIndex, when the record has exactly nFixed + n
// parameters.
bool announcesRest(const Params &ja, int nIndex, int nFixed)
{
    if (!isInt(ja, nIndex, 0))
        return false;
    // With three fixed parameters and seven in all, the count has to say 4. A record that is too
    // short gives a negative number here, which the count, checked to be at least 0, cannot equal.
    return valueOf(ja, nIndex, KInt).toInt() == ja.size() - nFixed;
}

bool isGeometry(const Params &ja)
{
    if (ja.size() < 6 || !isId(ja, 0))
        return false;
    for (int i = 1; i <= 3; ++i) {
        if (!ja.at(i).bObject)
            return false;
    }
    const QJsonValue jvIds = valueOf(ja, 4, KIntList);
    if (jvIds.isUndefined())
        return false;
    const QJsonArray jaIds = jvIds.toArray();
    // Five parameters precede the values, and there is one value per id: two ids make seven
    // parameters, and the id at position k, counted from 0, belongs to parameter 5 + k.
    if (jaIds.size() + 5 != ja.size())
        return false;
    QSet<int> setSeen;
    for (int k = 0; k < jaIds.size(); ++k) {
        const int nId = jaIds.at(k).toInt();
        const MUPropertyRow *pRow = MUPropertyCatalogue::row(nId);
        const bool bKnown = pRow && pRow->bGeometry;
        // An id must be a geometry row of the catalogue and may appear once, so no property gets
        // two values from one record.
        if (!bKnown || setSeen.contains(nId) || !isDouble(ja, 5 + k))
            return false;
        setSeen.insert(nId);
        const double dValue = valueOf(ja, 5 + k, KDouble).toDouble();
        // Corner and units are values of their enumerations.
        if (nId == 40 && (std::floor(dValue) != dValue || dValue < 0 || dValue > 3))
            return false;
        // isDouble lets fractions through, so wholeness is tested here: for ids from 90 up, 2
        // passes while 1.5 and 3 do not.
        if (nId >= 90 && (std::floor(dValue) != dValue || dValue < 0 || dValue > 2))
            return false;
    }
    return true;
}

// Exactly 18 parameters: an id, a string, four flags, an integer, a string, eight integers from 0
// to 255 and two integers.
bool isText(const Params &ja)
{
    if (ja.size() != 18 || !isId(ja, 0) || !isString(ja, 1) || !isInt(ja, 6) || !isString(ja, 7) || !isInt(ja, 16)
        || !isInt(ja, 17))
        return false;
    for (int i = 2; i <= 5; ++i) {
        if (!isBool(ja, i))
            return false;
    }
    for (int i = 8; i <= 15; ++i) {
        if (!isInt(ja, i, 0, 255))
            return false;
    }
    return true;
}

bool isInsert(const Params &ja)
{
    const QJsonValue jvElement = valueOf(ja, 0, KElement);
    if (jvElement.isUndefined() || !isNewElement(jvElement.toObject()))
        return false;
    // isNewElement has proved the type whole, so toInt is exact. Kind 9 is followed by an integer,
    // a count and that many doubles, kind 11 by an integer and a path held in a string; the other
    // kinds stand alone.
    const int nKind = jvElement.toObject().value(QStringLiteral("type")).toInt();
    if (nKind == 9)
        return isInt(ja, 1) && announcesRest(ja, 2, 3) && areDoubles(ja, 3, ja.size() - 3);
    if (nKind == 11)
        return ja.size() == 3 && isInt(ja, 1) && isString(ja, 2)
               && MUCanvasCommandPacket::isValidPath(valueOf(ja, 2, KString).toString());
    return ja.size() == 1;
}

// Covers indexes 0 to 7 without limiting the size, since some records carry one parameter more;
// the callers test the size themselves.
bool isAnchor(const Params &ja)
{
    return isId(ja, 0) && isId(ja, 1) && areDoubles(ja, 2, 6);
}

bool hasBreakpoint(const QVector<int> &vecIds, int nId)
{
    return vecIds.contains(nId);
}

} // namespace

MUCanvasCommandPacket MUCanvasCommandPacket::parse(const QByteArray &baText)
{
    MUCanvasCommandPacket packet;
    // Text that does not parse gives an empty object, so the result is a packet of default values
    // and no error is reported.
    const QJsonObject jo = QJsonDocument::fromJson(baText).object();
    packet.actions = jo.value(QStringLiteral("actions")).toArray();
    const auto readInt = [&jo](const char *pszKey, int nDefault) {
        const QJsonValue jv = jo.value(QLatin1String(pszKey));
        return isWhole(jv) ? jv.toInt() : nDefault;
    };
    packet.sceneId = readInt("sceneId", 0);
    packet.symbolResourceId = readInt("symbolResourceId", 0);
    packet.hLayoutId = readInt("hLayoutId", 0);
    packet.vLayoutId = readInt("vLayoutId", 0);
    packet.responsive = jo.value(QStringLiteral("responsive")).toBool(false);
    packet.text = jo.value(QStringLiteral("text")).toString();
    return packet;
}

bool MUCanvasCommandPacket::isValidPath(const QString &strPath)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(strPath.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return false;
    for (const QJsonValue &jvAnchor : doc.array()) {
        // Each anchor is an array of six or seven numbers. The outer array may be empty.
        const QJsonArray jaAnchor = jvAnchor.toArray();
        if (!jvAnchor.isArray() || jaAnchor.size() < 6 || jaAnchor.size() > 7)
            return false;
        for (const QJsonValue &jv : jaAnchor) {
            if (!isNumber(jv))
                return false;
        }
    }
    return true;
}

bool MUCanvasCommandPacket::readRecord(const QJsonObject &joRecord, int &nCmd, Params &params)
{
    const QJsonValue jvCmd = joRecord.value(QLatin1String("cmd"));
    const QJsonValue jvParams = joRecord.value(QLatin1String("params"));
    if (!isWhole(jvCmd) || !jvParams.isArray())
        return false;
    // The outputs are written only from here on, so a false return leaves them as they were.
    nCmd = jvCmd.toInt();
    const QJsonArray ja = jvParams.toArray();
    params.clear();
    params.reserve(ja.size());
    for (const QJsonValue &jv : ja) {
        Param param;
        if (jv.isObject()) {
            const QJsonObject joParam = jv.toObject();
            param.jvType = joParam.value(QLatin1String("type"));
            param.jvValue = joParam.value(QLatin1String("value"));
            param.bObject = true;
        } else {
            // A parameter that is no object still takes its place, so the indexes of those after
            // it hold; its bObject is what valueOf refuses it by.
            param.jvType = QJsonValue(QJsonValue::Undefined);
            param.jvValue = QJsonValue(QJsonValue::Undefined);
        }
        params.append(param);
    }
    return true;
}

bool MUCanvasCommandPacket::isValidRecord(const QJsonObject &joRecord, const MUSymbol *pSymbol)
{
    int nCmd = 0;
    Params params;
    return readRecord(joRecord, nCmd, params) && isValidRecord(nCmd, params, pSymbol);
}

bool MUCanvasCommandPacket::isValidRecord(int nCmd, const Params &ja, const MUSymbol *pSymbol)
{
    // A null symbol is allowed: only the breakpoint size and current layout commands need the
    // manager, and they refuse the record without it.
    const MUBreakpointManager *pBreakpoints = pSymbol ? pSymbol->getBreakpointManager() : nullptr;
    switch (nCmd) {
    case MUCommandAction::AddElement:
        return isInsert(ja);
    case MUCommandAction::AddAnchorPoint:
        return ja.size() == 9 && isAnchor(ja) && isInt(ja, 8);
    case MUCommandAction::RemoveAnchorPoint:
        return ja.size() == 2 && isId(ja, 0) && isId(ja, 1);
    case MUCommandAction::ChangeAnchorPoint:
        return (ja.size() == 8 || (ja.size() == 9 && isBool(ja, 8))) && isAnchor(ja);
    case MUCommandAction::SelectElement:
        return ja.size() == 2 && isId(ja, 0) && isBool(ja, 1);
    case MUCommandAction::ChangeStageWidth:
    case MUCommandAction::ChangeStageHeight:
        return ja.size() == 1 && isInt(ja, 0, 20, 10000);
    case MUCommandAction::ChangeBreakpointSize: {
        if (ja.size() != 3 || !isInt(ja, 0) || !isInt(ja, 1) || !isInt(ja, 2) || !pBreakpoints)
            return false;
        const bool bHorizontal = valueOf(ja, 0, KInt).toInt() == 0;
        const int nId = valueOf(ja, 1, KInt).toInt();
        return hasBreakpoint(bHorizontal ? pBreakpoints->getHorizontalIds() : pBreakpoints->getVerticalIds(), nId);
    }
    case MUCommandAction::ChangeCurrentLayout: {
        if (ja.size() != 3 || !isInt(ja, 0) || !isInt(ja, 1) || !isBool(ja, 2) || !pBreakpoints)
            return false;
        const int nH = valueOf(ja, 0, KInt).toInt();
        const int nV = valueOf(ja, 1, KInt).toInt();
        // 0 is accepted in either direction without a lookup; another id must be in that
        // direction's own list.
        return (nH == 0 || hasBreakpoint(pBreakpoints->getHorizontalIds(), nH))
               && (nV == 0 || hasBreakpoint(pBreakpoints->getVerticalIds(), nV));
    }
    case MUElementCommandAction::ChangeGeometry:
        return isGeometry(ja);
    case MUElementCommandAction::ChangeText:
        return isText(ja);
    case MUElementCommandAction::ChangeShapeAdjustments:
        return isId(ja, 0) && announcesRest(ja, 1, 2) && areDoubles(ja, 2, ja.size() - 2);
    case MUElementCommandAction::ChangeFreeFormPath:
        return ja.size() == 2 && isId(ja, 0) && isString(ja, 1) && isValidPath(valueOf(ja, 1, KString).toString());
    case MUElementCommandAction::ChangeEditPoint:
        return ja.size() == 2 && isId(ja, 0) && isBool(ja, 1);
    // A command number without a rule above is refused, so a new command needs its case here
    // before its records pass.
    default:
        return false;
    }
}
