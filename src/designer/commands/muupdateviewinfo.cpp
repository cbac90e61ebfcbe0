/*
 * Turns the record of one command run into JSON for the views and reads such a record back. Both
 * writers first ask MUViewInfoForms for an array computed for the action id and let the parameters
 * write themselves when there is none. serialize fills a QJsonObject while toJson streams the same
 * content as text, so a change to one has to be made in the other too.
 */
#include "commands/muupdateviewinfo.h"

#include "commands/mucmdparam.h"
#include "commands/muviewinfoforms.h"
#include "model/io/mujson.h"
#include "model/io/mujsonwriter.h"

#include <QJsonArray>

void MUUpdateViewInfo::serialize(QJsonObject &joInfo, MUDocument *pDocument, MUResourceManager *pResourceManager) const
{
    joInfo.insert(QStringLiteral("cmd"), cmd);
    joInfo.insert(QStringLiteral("isUndoCmd"), isUndoCmd);
    if (!params)
        return;
    QJsonArray jaParams;
    if (!MUViewInfoForms::write(cmd, isUndoCmd, *params, jaParams, pDocument, pResourceManager)) {
        // A false return leaves jaParams empty. Type 0 is set beforehand, so a null parameter
        // still yields {"type":0} and later entries keep their positions.
        for (const MUCmdParam *pParam : *params) {
            QJsonObject joParam{{QStringLiteral("type"), 0}};
            if (pParam)
                pParam->serialize(joParam);
            jaParams.append(joParam);
        }
    }
    joInfo.insert(QStringLiteral("params"), jaParams);
}

QByteArray MUUpdateViewInfo::toJson(MUDocument *pDocument, MUResourceManager *pResourceManager) const
{
    QByteArray baText;
    baText.reserve(256);
    MUJsonWriter writer(baText);
    writer.beginObject();
    // QJsonObject keeps its keys sorted, so the members go out in alphabetical order here to match
    // the text of serialize's object.
    writer.member(QStringLiteral("cmd"), cmd);
    writer.member(QStringLiteral("isUndoCmd"), isUndoCmd);
    if (params) {
        writer.key(QStringLiteral("params"));
        if (!MUViewInfoForms::write(cmd, isUndoCmd, *params, writer, pDocument, pResourceManager)) {
            writer.beginArray();
            for (const MUCmdParam *pParam : *params) {
                QJsonObject joParam{{QStringLiteral("type"), 0}};
                if (pParam)
                    pParam->serialize(joParam);
                writer.writeValue(joParam);
            }
            writer.endArray();
        }
    }
    writer.endObject();
    return baText;
}

void MUUpdateViewInfo::parse(const QJsonObject &joInfo, MUResourceManager *pResourceManager)
{
    cmd = MUJson::readInt(joInfo, QStringLiteral("cmd"), 0);
    isUndoCmd = MUJson::readBool(joInfo, QStringLiteral("isUndoCmd"), false);
    // clear() drops the pointers without freeing the parameters, so their owner must still hold
    // them elsewhere.
    if (!params)
        params = new QList<MUCmdParam *>();
    else
        params->clear();
    const QJsonArray jaParams = MUJson::readArray(joInfo, QStringLiteral("params"));
    for (const QJsonValue &jvParam : jaParams) {
        MUCmdParam *pParam = new MUCmdParam();
        pParam->parse(jvParam.toObject(), pResourceManager);
        params->append(pParam);
    }
}
