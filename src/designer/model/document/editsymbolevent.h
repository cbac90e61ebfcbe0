#pragma once

#include <QEvent>

// Posted to a document to start editing the symbol of a symbol resource.
class EditSymbolEvent : public QEvent
{
public:
    explicit EditSymbolEvent(int nResourceId);
    ~EditSymbolEvent() override;

    int getResourceId() const { return m_nResourceId; }

    // Registered once and shared by every poster and the document.
    static QEvent::Type getEventType();

private:
    int m_nResourceId;
};
