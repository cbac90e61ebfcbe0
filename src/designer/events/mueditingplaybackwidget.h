#pragma once

#include "ui_playbackeditorui.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QTime>
#include <QWidget>

class IEditor;
class MUEditor;
class MUEventListener;
class MUPlaybackAnimation;

// The popup in which the author edits one playback event of an audio,
// video or symbol element on a timeline. Showing loads it from the event;
// hiding commits one "Change Playback" when anything differs.
class MUEditingPlaybackWidget : public QWidget, public Ui_PlaybackEditorUI
{
    Q_OBJECT
public:
    MUEditingPlaybackWidget(MUEditor *editor, QWidget *parent);
    ~MUEditingPlaybackWidget() override;

    void setEventListener(MUEventListener *pListener) { m_pEventListener = pListener; }
    MUEventListener *getEventListener() const { return m_pEventListener; }
    void setAnimation(MUPlaybackAnimation *pAnimation);
    MUPlaybackAnimation *getAnimation() const;
    // The editor whose document a commit changes; the host's activations
    // replace it.
    void setEditor(MUEditor *pEditor);
    MUEditor *getEditor() const;
    void updateVisibility();

public slots:
    void setVisible(bool bVisible) override;
    void updateEditorActivated(IEditor *pEditor);
    void updateEditorDeactivated(IEditor *pEditor);

private slots:
    void changePlaybackType(int nIndex);
    void changeTimeLabelOption();

private:
    struct Loaded {
        bool bValid = false;
        int nDirection = 0;
        int nSpeed = 0;
        bool bTimeChecked = true;
        QTime time;
        QString strLabel;
    };

    bool isSymbol() const;
    int chosenType() const;
    void load();
    void commit();
    int fieldMilliseconds() const;

    QPointer<QObject> m_pEditor;
    MUEventListener *m_pEventListener = nullptr;
    QPointer<QObject> m_pAnimation;
    Loaded m_loaded;
    QList<QMetaObject::Connection> m_lsConnections;
    QList<QMetaObject::Connection> m_lsEditorConnections;
};
