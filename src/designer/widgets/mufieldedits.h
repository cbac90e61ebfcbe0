#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QKeyEvent;
class QWidget;

// A panel whose fields take what the author typed only once it is
// confirmed (Return, or leaving the field). Save, Close, Quit, Export and a
// switch to another document ask the owner of the focused field what it
// holds unconfirmed and have it taken, without a key the field would have
// to see and without running any event.
class MUFieldEditOwner
{
public:
    struct PendingEdit {
        // The field's name as the author reads it beside the field.
        QString strField;
        // What the field holds.
        QString strValue;
    };

    virtual ~MUFieldEditOwner();

    // Whether pField, one of this owner's fields with the keyboard, holds
    // an edit the document does not have yet; what it is. By default, what
    // the author typed since the field last took a value.
    virtual bool pendingEdit(QWidget *pField, PendingEdit &edit) const;
    // Hands the pending edit of pField to the document. An empty text when
    // it was taken (or there was none); otherwise what to tell the author,
    // and the field keeps what it holds. By default the field is confirmed
    // as by its Return.
    virtual QString commitPendingEdit(QWidget *pField);

    // The owner of a field: pField or its nearest parent that owns edits.
    static MUFieldEditOwner *ownerOf(QWidget *pField);

    // For owners whose fields commit on their own confirmation signals.
    // Whether the author typed in the field since it last took a value.
    static bool typedIn(QWidget *pField);
    // What the field shows.
    static QString shownText(QWidget *pField);
    // Whether what it shows is a value the field takes.
    static bool takesItsValue(QWidget *pField);
    // The name beside the field: its own, its label's, or the label on its
    // row as the author reads the panel.
    static QString nameBeside(QWidget *pField);
    // The text that tells the author the field does not take what it holds.
    static QString refusal(const PendingEdit &edit);
    // Confirms the field as its Return would, through the field's own
    // signals; the refusal when it does not take its value.
    static QString confirmTyped(QWidget *pField);
};

// The document's Undo and Redo keys pressed in a field of the editor's
// window (the Inspector, a dock, the timeline): while the field holds an
// edit not taken yet, they undo and redo that text, as the field's own
// keys; once it has taken its value, they undo and redo the document's
// commands, as they do everywhere else, and the field does not claim them.
// Fields of dialogs keep their keys.
class MUFieldHistoryKeys : public QObject
{
public:
    // Routes the keys of the two commands, whose proxies are given, for the
    // whole application (once; a second call names the proxies again).
    static void install(QAction *pUndo, QAction *pRedo);

    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    using QObject::QObject;
    bool isHistoryKey(const QKeyEvent *pKey) const;

    QPointer<QAction> m_pUndo;
    QPointer<QAction> m_pRedo;
};
