#pragma once

#include "model/elements/mutext.h"

class MUCorner;

// A box with text and rounded corners; its records are MUDivProperty.
class MUDiv : public MUText
{
    Q_OBJECT

public:
    MUDiv();
    MUDiv(const MUDiv &other);
    MUDiv &operator=(const MUDiv &) = delete;
    ~MUDiv() override;

    MUElement *clone() const override;
    MU::ElementType getType() const override;
    // A new div keeps the record's 256 x 128 px, a solid fill and white text.
    void initDefault() override;
    void serialize(QJsonObject &joElement) const override;
    void serializeToExport(QJsonObject &joElement, bool bCanvas, bool bWithEvents) override;
    bool parse(const QJsonObject &joElement, MUResourceManager *pResourceManager) override;

    // The corner group of the layout ((-1,-1) = current); null when the
    // layout has no div record.
    MUCorner *getCorner() const;
    MUCorner *getCorner(QPair<int, int> layout) const;
};
