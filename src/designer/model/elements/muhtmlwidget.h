#pragma once

#include "model/elements/muresourceelement.h"

#include <QString>

// An element that shows web content: an external address, or a project
// resource (an HTML page or a picture), with inline HTML as the frame's own
// document. Its records are plain MUElementProperty records.
class MUHTMLWidget : public MUResourceElement
{
    Q_OBJECT

public:
    MUHTMLWidget();
    // The copy is one more user of the resource.
    MUHTMLWidget(const MUHTMLWidget &other);
    MUHTMLWidget &operator=(const MUHTMLWidget &) = delete;
    ~MUHTMLWidget() override;

    MUElement *clone() const override;
    MU::ElementType getType() const override;
    // A new widget has no fill and a solid border.
    void initDefault() override;
    void serialize(QJsonObject &joElement) const override;
    void serializeToExport(QJsonObject &joElement, bool bCanvas, bool bWithEvents) override;
    // A resource id that names no image or page falls back to the image with
    // the highest id; without any image the widget is kept without resource.
    bool parse(const QJsonObject &joElement, MUResourceManager *pResourceManager) override;

    void setUrl(const QString &strUrl) { m_strUrl = strUrl; }
    QString getUrl() const { return m_strUrl; }
    void setSrcHTML(const QString &strHtml) { m_strSrcHtml = strHtml; }
    QString getSrcHTML() const { return m_strSrcHtml; }
    void setUseResource(bool bUse) { m_bUseResource = bUse; }
    bool isUseResource() const { return m_bUseResource; }
    void setHTMLResource(MUResource *pResource);
    MUResource *getHTMLResource() const { return m_resource.get(); }

private:
    QString m_strUrl;
    QString m_strSrcHtml;
    bool m_bUseResource = false;
};
