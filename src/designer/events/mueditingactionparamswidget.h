#pragma once

#include "model/document/mufunctiondata.h"

#include "ui_actionparamseditorui.h"

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QTime>

class MUEventActionDialog;
class MUEventListener;

// The popup in which the author edits one action's parameters. It works on
// the action of the events dialog's current table row, found afresh each
// time, and commits one "Change Action" on close when a parameter differs.
class MUEditingActionParamsWidget : public QDialog, public Ui_ActionParamsEditorUI
{
    Q_OBJECT
public:
    explicit MUEditingActionParamsWidget(QWidget *parent);
    ~MUEditingActionParamsWidget() override;

    MUFunctionData::FunctionType getCurrentEventHandlerType() const;
    // Records what the fields show right after loading; a field still showing
    // it when the popup closes keeps the stored value (it may hold one the
    // field cannot show, such as a speed of 0 or a time past 24 hours).
    void rememberLoadedValues();

public slots:
    void updateEditorVisibility();
    void updateTimeLabelVisibility();
    void updateTransModeUI();
    void updateTransCustomUI(int nTransType);
    void updateEasingCustomUI(int nRow);

protected slots:
    void editJsFunction();
    void changeJsFunction();
    void addJsFunction();

protected:
    // A popup has no window frame; a line keeps it apart from the dialog below.
    void paintEvent(QPaintEvent *pEvent) override;
    void closeEvent(QCloseEvent *pEvent) override;
    // Hiding without a close (a rejection) ends the edit uncommitted.
    void hideEvent(QHideEvent *pEvent) override;

private:
    struct Loaded {
        bool bValid = false;
        int nDirection = 0;
        int nSpeed = 0;
        QTime time;
        bool bTimeChecked = true;
        QString strLabel;
        int nVolume = 0;
        bool bTransDefault = true;
        int nTransType = 0;
        int nTransDuration = 0;
        int nTransEasing = 0;
        int nTransDirection = -1;
        QString strUrl;
        bool bNewWindow = false;
        QString strText;
    };

    MUEventActionDialog *dialog() const;
    MUEventListener *currentListener() const;
    QJsonObject storedData() const;
    void showEasing(int nType);
    bool speedEdited() const;
    bool timeEdited() const;
    int fieldMilliseconds() const;
    // The action data the fields give, with untouched fields keeping the
    // stored values; bChanged tells whether it differs from pStored.
    QJsonObject editedData(int nType, const QJsonObject &joStored, bool &bChanged) const;
    void submitChange(MUEventListener *pListener, const QJsonObject &joData);

    Loaded m_loaded;
    QList<QMetaObject::Connection> m_lsConnections;
};
