#include "ieditor.h"

#include "idocument.h"

IEditor::IEditor(QObject *parent) : QObject(parent) {}

IEditor::~IEditor()
{
    for (const QMetaObject::Connection &c : qAsConst(m_lsRelays))
        disconnect(c);
}

void IEditor::setDocument(IDocument *pDocument)
{
    for (const QMetaObject::Connection &c : qAsConst(m_lsRelays))
        disconnect(c);
    m_lsRelays.clear();
    m_pDocument = pDocument;
    if (!pDocument)
        return;
    m_lsRelays << connect(pDocument, &IDocument::dataChanged, this, &IEditor::documentDataChanged)
               << connect(pDocument, &IDocument::titleChanged, this, &IEditor::documentTitleChanged)
               << connect(pDocument, &IDocument::modifyChanged, this, &IEditor::documentModifyChanged)
               << connect(pDocument, &IDocument::undoStackChanged, this, &IEditor::undoStackChanged);
}
