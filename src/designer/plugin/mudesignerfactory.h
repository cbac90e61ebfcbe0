#pragma once

#include "core/idocumentfactory.h"

// The designer's documents and editors for the host. The host owns the
// factory and everything it returns.
class MUDesignerFactory : public IDocumentFactory
{
    Q_OBJECT
public:
    explicit MUDesignerFactory(QObject *parent = nullptr);
    ~MUDesignerFactory() override;

    IDocument *createDocument() override;
    IEditor *createEditor() override;
    // Packages first, then projects.
    QStringList getMimeTypes() const override;
    IOptionsDlg *createOptionDlg() override;
    ICreateDocumentDlg *getNewProjectDialog() override;
    // Asks for a project or package file, starting in the folder of the last
    // one opened; empty when cancelled.
    QString getOpenFileName() const override;
};
