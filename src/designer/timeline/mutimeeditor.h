#pragma once

#include "widgets/mumixedvaluewidgets.h"

#include <QChar>
#include <QWidget>

class MUTimeEditorWidget;

// One number of the playhead time (hours, minutes, seconds or
// milliseconds), zero-padded to its width. The field that the author
// focused last keeps its text selected while the time runs on. A click
// selects the field's digits, so typing replaces them; Left and Right at
// its edge go on to the neighbouring field.
class MUTimeEditor : public MUSpinBox
{
    Q_OBJECT
public:
    MUTimeEditor(MUTimeEditorWidget *pOwner, int nFieldWidth, int nBase, QChar cFill);

    void setCanChangeTime(bool b) { m_bCanChangeTime = b; }
    bool canChangeTime() const { return m_bCanChangeTime; }

    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

protected:
    QString textFromValue(int nValue) const override;

private:
    bool isWholeTextSelected() const;

    MUTimeEditorWidget *m_pTimeEditorWidget = nullptr;
    int m_nFieldWidth = 0;
    int m_nBase = 10;
    QChar m_cFillChar = QLatin1Char('0');
    bool m_bCanChangeTime = false;
};

// The playhead time as h:mm:ss.zzz in four fields. A committed field
// announces the sum of the fields in milliseconds; showing a time
// announces nothing.
class MUTimeEditorWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MUTimeEditorWidget(QWidget *pParent);
    ~MUTimeEditorWidget() override;

    void updateCurrentTime(int nTime);
    // Clears every field's flag and selection and pauses playback.
    void resetTimeEditor();
    bool isEdittingTime() const;
    // Gives the keyboard to the field after (or before) pFrom with its
    // digits selected; false when pFrom is the last (first) one.
    bool focusNextField(MUTimeEditor *pFrom, bool bForward);
    // After a time is committed with Enter: the keyboard goes to the
    // timeline view, so that the timeline's keys reach it.
    void handBackKeyboard();
    void connectTimeChangeSignal();
    void disconnectTimeChangeSignal();

    MUTimeEditor *hourEditor() const { return m_pHourEditor; }
    MUTimeEditor *minuteEditor() const { return m_pMinuteEditor; }
    MUTimeEditor *secondEditor() const { return m_pSecondEditor; }
    MUTimeEditor *millisecondEditor() const { return m_pMillisecondEditor; }

signals:
    void timeChange(int nTime);

private slots:
    void changeCurrentTime();

private:
    QList<MUTimeEditor *> fields() const;

    MUTimeEditor *m_pHourEditor = nullptr;
    MUTimeEditor *m_pMinuteEditor = nullptr;
    MUTimeEditor *m_pSecondEditor = nullptr;
    MUTimeEditor *m_pMillisecondEditor = nullptr;
    QList<QMetaObject::Connection> m_lsConnections;
};
