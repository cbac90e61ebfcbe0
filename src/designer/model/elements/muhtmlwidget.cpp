#include "model/elements/muhtmlwidget.h"

#include "model/io/mujson.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/muimage.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QDebug>

namespace {

// The code as text a page can hold: a surrogate without its pair is no
// character, and a browser given one in a frame's srcdoc shows a mark per
// byte of its encoding. It becomes one replacement mark, as the canvas
// shows it.
QString wellFormed(const QString &strText)
{
    QString strOut = strText;
    const int nSize = strOut.size();
    for (int i = 0; i < nSize; ++i) {
        const QChar c = strOut.at(i);
        if (c.isHighSurrogate() && i + 1 < nSize && strOut.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            strOut[i] = QChar::ReplacementCharacter;
    }
    return strOut;
}

} // namespace

MUHTMLWidget::MUHTMLWidget() : MUResourceElement(RecordFills::Shown)
{
}

MUHTMLWidget::MUHTMLWidget(const MUHTMLWidget &other)
    : MUResourceElement(other), m_strUrl(other.m_strUrl), m_strSrcHtml(other.m_strSrcHtml),
      m_bUseResource(other.m_bUseResource)
{
}

MUHTMLWidget::~MUHTMLWidget() = default;

MUElement *MUHTMLWidget::clone() const
{
    return new MUHTMLWidget(*this);
}

MU::ElementType MUHTMLWidget::getType() const
{
    return MU::ElementHTMLWidget;
}

void MUHTMLWidget::initDefault()
{
    MUElement::initDefault();
    if (MUElementProperty *pProperty = getLayoutProperty(getCurrentLayoutID())) {
        pProperty->getBackground()->setFillStyle(MUBackground::FillNone);
        pProperty->getBorder()->setStyle(MUBorder::BorderSolid);
    }
}

void MUHTMLWidget::setHTMLResource(MUResource *pResource)
{
    m_resource.set(pResource);
}

void MUHTMLWidget::serialize(QJsonObject &joElement) const
{
    MUElement::serialize(joElement);
    if (m_bUseResource)
        joElement.insert("resourceId", m_resource.get() ? m_resource.get()->getId() : -1);
    else
        joElement.insert("url", m_strUrl);
    joElement.insert("useresource", m_bUseResource);
    joElement.insert("srcdoc", m_strSrcHtml);
}

void MUHTMLWidget::serializeToExport(QJsonObject &joElement, bool bCanvas, bool bWithEvents)
{
    MUElement::serializeToExport(joElement, bCanvas, bWithEvents);
    joElement.insert("useresource", m_bUseResource);
    if (m_bUseResource)
        joElement.insert("rs", m_resource.get() ? m_resource.get()->getId() : -1);
    else
        joElement.insert("url", m_strUrl);
    // Project content, passed on as data: the page gives it to a sandboxed
    // frame's srcdoc attribute and never builds markup from it.
    joElement.insert("srcdoc", wellFormed(m_strSrcHtml));
}

bool MUHTMLWidget::parse(const QJsonObject &joElement, MUResourceManager *pResourceManager)
{
    m_strUrl = MUJson::readString(joElement, "url");
    m_strSrcHtml = MUJson::readString(joElement, "srcdoc");
    m_bUseResource = MUJson::readBool(joElement, "useresource", false);
    if (!m_bUseResource) {
        m_resource.set(nullptr);
        return MUElement::parse(joElement, pResourceManager);
    }
    const int nResourceId = MUJson::readInt(joElement, "resourceId", -1);
    MUResource *pResource = nullptr;
    if (nResourceId >= 0 && pResourceManager) {
        MUResource *pFound = pResourceManager->findResourceById(nResourceId);
        if (pFound
            && (pFound->getType() == MUResource::ResourceImage || pFound->getType() == MUResource::ResourceHtml))
            pResource = pFound;
    }
    if (!pResource)
        pResource = MUImage::findLastImageResource(pResourceManager);
    if (!pResource) {
        // Dropping the widget would lose its box, animations and events; it
        // stays without a resource until one is chosen.
        qWarning() << "MUHTMLWidget::parse: no usable resource for id" << nResourceId
                   << "- the widget is kept without a resource";
    }
    m_resource.set(pResource);
    return MUElement::parse(joElement, pResourceManager);
}
