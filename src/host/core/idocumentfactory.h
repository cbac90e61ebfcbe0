#pragma once

#include <QObject>
#include <QStringList>

class IDocument;
class IEditor;
class IOptionsDlg;
class ICreateDocumentDlg;

// A plugin's source of documents and editors; found by the host in the
// plugin manager's object pool. The host owns everything it returns.
class IDocumentFactory : public QObject
{
    Q_OBJECT
public:
    explicit IDocumentFactory(QObject *parent = nullptr) : QObject(parent) {}
    ~IDocumentFactory() override = default;

    virtual IDocument *createDocument() = 0;
    virtual IEditor *createEditor() = 0;
    // File suffixes (without dot) that this factory opens.
    virtual QStringList getMimeTypes() const = 0;
    virtual IOptionsDlg *createOptionDlg() { return nullptr; }
    virtual ICreateDocumentDlg *getNewProjectDialog() { return nullptr; }
    virtual QString getOpenFileName() const { return QString(); }
};
