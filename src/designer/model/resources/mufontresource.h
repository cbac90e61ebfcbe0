#pragma once

#include "model/resources/muresource.h"

class MUGoogleFontInfo;

// A font: a file imported from disk, or a web font that also carries its
// web-font record.
class MUFontResource : public MUResource
{
public:
    MUFontResource();
    ~MUFontResource() override;
    MUFontResource &operator=(const MUFontResource &) = delete;

    // The copy owns its own copy of the web-font record.
    MUResource *clone() const override;
    bool acceptDrag() override;

    // The web-font record; null for a font file from disk. Owned.
    MUGoogleFontInfo *m_pGoogleFontInfo = nullptr;

protected:
    MUFontResource(const MUFontResource &other);
};
