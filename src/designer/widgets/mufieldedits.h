#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

class QAbstractItemView;
class QAction;
class QKeyEvent;
class QModelIndex;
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
    // Hands the pending edit of pField to the document by the owner's own
    // call, without a signal of the field and without any question. An
    // empty text when it was taken (or there was none); otherwise what to
    // tell the author, and the field keeps what it holds. By default the
    // field's take (see takeTypedBy) is called; a spin box without one
    // reads its text as its Return does. A line field without a take is
    // refused, loudly: no field is confirmed through its own signals.
    virtual QString commitPendingEdit(QWidget *pField);
    // Whether the owner takes what pField holds by a call of its own.
    virtual bool takes(QWidget *pField) const;

    // A field that opens on something and closes with it (a list's editor
    // on its row, a popup on a layer or a timeline) goes when the panels
    // show another document. What pField names, for opening it again on the
    // same thing; invalid for a field that stays with its panel.
    virtual QVariant placeOf(QWidget *pField) const;
    // Opens the field again on what place names and returns it, shown and
    // with the keyboard; null when that is no longer there.
    virtual QWidget *reopen(const QVariant &place);

    // A field that has refused what it holds, as it was when left.
    struct RefusedEdit {
        QPointer<QWidget> pField;
        QString strText;
        // What tells the author why; empty when nothing was refused.
        QString strWhy;
        // The owner that opens the field again, and on what.
        QPointer<QWidget> pOwner;
        QVariant place;

        bool isPending() const { return !strWhy.isEmpty(); }
    };
    // What pField refused, with how to find it again.
    static RefusedEdit refusedEdit(QWidget *pField, MUFieldEditOwner *pOwner, const QString &strText,
                                   const QString &strWhy);

    // The owner of a field: pField or its nearest parent that owns edits.
    static MUFieldEditOwner *ownerOf(QWidget *pField);
    // The owner that takes what pField holds: its own, or for a field no
    // panel owns a plain one, which reads a spin box's text as its Return
    // does and refuses any other field that holds an edit (see
    // commitPendingEdit).
    static MUFieldEditOwner *takerOf(QWidget *pField);
    // The field a key or the keyboard on pWidget is meant for: the widget
    // itself, or the spin box or editable list whose one-line editor it is.
    // Null for anything else and for fields that take no typing.
    static QWidget *fieldOf(QWidget *pWidget);
    // Whether the field is one of the editor window's own (a dock's,
    // floating too, or one drawn on a view of the window), not a dialog's
    // or a popup's.
    static bool inEditorWindow(QWidget *pField);
    // The field the author is typing in, when it is one of the editor
    // window's, and the owner that takes what it holds (a plain owner for
    // a field no panel owns). Null otherwise.
    static QWidget *fieldInProgress(MUFieldEditOwner *&pOwner);
    // Shows that the field does not take what it holds: a red frame, and
    // the reason as its tool tip, until its text changes.
    static void markRefused(QWidget *pField, const QString &strWhy);
    static bool isMarkedRefused(QWidget *pField);
    // Takes the mark away (a text put back without the field's signals).
    static void unmarkRefused(QWidget *pField);
    // Puts a refused edit back in its field, opened again where it went
    // with its panel, marked, with the keyboard. False when the field is
    // gone with what it named.
    static bool showAgain(const RefusedEdit &edit);

    // What owners read of a field when they answer pendingEdit and
    // commitPendingEdit. Whether the author typed in the field since it
    // last took a value.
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

    // For owners whose fields are the editors a list or tree opens on a
    // row (a rename in place). The row whose open editor pField is; invalid
    // for any other widget.
    static QModelIndex editedRow(const QAbstractItemView *pView, const QWidget *pField);
    // Hands pField's text to its row and closes it, as its delegate does on
    // Return, by the delegate's own signals.
    static void commitRow(QAbstractItemView *pView, QWidget *pField);
    // Opens the row's editor and returns it.
    static QWidget *editRow(QAbstractItemView *pView, const QModelIndex &index);

protected:
    // How the owner takes what the author typed in pField: the call its
    // confirmation makes, which returns what tells the author the value is
    // refused, or an empty text once it is taken.
    using Take = std::function<QString()>;
    void takeTypedBy(QWidget *pField, Take fnTake);
    // A take that refuses nothing: the owner's slot for the field.
    template <typename Owner>
    void takeTypedBy(QWidget *pField, Owner *pOwner, void (Owner::*pfnTake)())
    {
        takeTypedBy(pField, [pOwner, pfnTake] {
            (pOwner->*pfnTake)();
            return QString();
        });
    }
    // A field whose panel follows every key (a filter): nothing waits in it.
    void takeAsTyped(QWidget *pField);

private:
    QHash<const QWidget *, Take> m_takes;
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
