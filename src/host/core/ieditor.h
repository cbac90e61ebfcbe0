#pragma once

#include <QObject>
#include <QPointer>

#include "core/idocument.h"


// The window of one open document. The host sets its document and relays
// the document's signals through it.
class IEditor : public QObject
{
    Q_OBJECT
public:
    explicit IEditor(QObject *parent = nullptr);
    ~IEditor() override;

    IDocument *getDocument() const { return m_pDocument.data(); }
    // Connects the relays; the host emits documentLoaded() afterwards.
    virtual void setDocument(IDocument *pDocument);

signals:
    void documentLoaded();
    void documentDataChanged(QObject *pInfo);
    void documentUnloading();
    void documentTitleChanged();
    void documentModifyChanged(bool bModified);
    void undoStackChanged();
    void aboutToActivate();

private:
    QPointer<IDocument> m_pDocument;
    QList<QMetaObject::Connection> m_lsRelays;
};
