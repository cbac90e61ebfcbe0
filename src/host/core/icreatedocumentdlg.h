#pragma once

#include <QDialog>

// The dialog that names a new document and its first settings.
class ICreateDocumentDlg : public QDialog
{
    Q_OBJECT
public:
    explicit ICreateDocumentDlg(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags())
        : QDialog(parent, flags)
    {
    }
    ~ICreateDocumentDlg() override = default;

    // Asks the author; a dialog with a test seam answers through it here.
    virtual int run() { return exec(); }

    virtual QString getDocumentFileName() const = 0;
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    virtual int getBlankSceneNum() const = 0;
    virtual bool isInitResponsive() const = 0;
};
