#include "model/document/editsymbolevent.h"

EditSymbolEvent::EditSymbolEvent(int nResourceId) : QEvent(getEventType()), m_nResourceId(nResourceId) {}

EditSymbolEvent::~EditSymbolEvent() = default;

QEvent::Type EditSymbolEvent::getEventType()
{
    static const QEvent::Type s_eType = static_cast<QEvent::Type>(QEvent::registerEventType());
    return s_eType;
}
