#pragma once

#include "ui_muaboutdialog.h"

#include <QDialog>

class QTextBrowser;

// The about box: product name, version and release date, copyright, the
// home page and support forum, and the credits page of the resource folder
// (ICore::resourcePath() + "/resources/credits.html"). Built and filled in
// one go; the caller runs it modally and deletes it. Every link opens
// through MUDesktop::openUrl and leaves the box open.
class MUAboutDialog : public QDialog, public Ui::MUAboutUI
{
    Q_OBJECT

public:
    explicit MUAboutDialog(QWidget *pParent);
    ~MUAboutDialog() override;

    QTextBrowser *creditsBrowser() const { return m_pCredits; }

private:
    QTextBrowser *m_pCredits = nullptr;
};
