#pragma once

#include "ui_muconverttosymboldialog.h"

#include <QDialog>

#include <functional>

// Asks for the name of the symbol that the selection becomes and whether its
// instance gets a playback. The caller checks the name.
//
// Test seam: while a responder is set, exec() shows nothing; the responder
// may fill the dialog and answers QDialog::Accepted or Rejected.
class MUConvertToSymbolDialog : public QDialog, public Ui::ConvertToSymbolUI
{
    Q_OBJECT
public:
    using Responder = std::function<int(MUConvertToSymbolDialog &dialog)>;

    MUConvertToSymbolDialog(QWidget *pParent, Qt::WindowFlags flags);
    ~MUConvertToSymbolDialog() override;

    void setSymbolName(const QString &strName);
    // As typed, blanks included.
    QString getSymbolName() const;
    bool isAddPlayback();

    int exec() override;
    static void setResponder(Responder fnResponder);

protected:
    void showEvent(QShowEvent *pEvent) override;

private slots:
    void onSymolNameChanged(QString strSymbolName);

private:
    QList<QMetaObject::Connection> m_lsConnections;
};
