#include "model/resources/mufontresource.h"

#include "model/resources/mugooglefontinfo.h"

MUFontResource::MUFontResource() = default;

MUFontResource::~MUFontResource()
{
    delete m_pGoogleFontInfo;
}

MUFontResource::MUFontResource(const MUFontResource &other)
    : MUResource(other)
    , m_pGoogleFontInfo(other.m_pGoogleFontInfo ? other.m_pGoogleFontInfo->clone() : nullptr)
{
}

MUResource *MUFontResource::clone() const
{
    auto *pCopy = new MUFontResource(*this);
    pCopy->m_nId = -1;
    pCopy->m_nUsageCount = 0;
    return pCopy;
}

bool MUFontResource::acceptDrag()
{
    return false;
}
