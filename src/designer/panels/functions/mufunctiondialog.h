#pragma once

#include "model/document/mufunctiondata.h"
#include "model/util/isingleton.h"

#include <QDialog>

class MUFunction;
class MUFunctionPanel;
class QPushButton;

// The function picker: a functions panel in dialog mode with OK and
// Cancel. One instance lives as long as the plugin.
class MUFunctionDialog : public QDialog, public ISingleton<MUFunctionDialog>
{
    Q_OBJECT
    friend class ISingleton<MUFunctionDialog>;

public:
    MUFunctionDialog(QWidget *pParent, Qt::WindowFlags flags);

    // The function chosen, or pCurrent when the author cancelled.
    static MUFunction *getFunction(MUFunctionData::FunctionType nType, MUFunction *pCurrent);

    MUFunctionPanel *panel() const { return m_pPanel; }
    QPushButton *okButton() const { return m_pOkButton; }

private slots:
    void onSelectionChanged();

private:
    static MUFunctionDialog *createSingletonInstance();

    MUFunctionPanel *m_pPanel = nullptr;
    QPushButton *m_pOkButton = nullptr;
};
