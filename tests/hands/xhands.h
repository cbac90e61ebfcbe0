#pragma once

#include <QHash>
#include <QPoint>
#include <QString>
#include <QVector>

typedef struct _XDisplay Display;

// The author's hands on the X server the test's windows are on: the pointer
// and the keys go in through XTest, so that the server hands them to the
// windows as it hands a person's, the window manager seeing them first
// (activation on a click, focus). A connection of its own, beside the one of
// the test's application.
class XHands
{
public:
    XHands();
    ~XHands();
    XHands(const XHands &) = delete;
    XHands &operator=(const XHands &) = delete;

    bool isOpen() const { return m_pDisplay != nullptr; }

    // Whether a window manager runs on the screen: it names its window on
    // the root window.
    bool windowManagerRuns() const;

    // The window the server gives the keys to now.
    unsigned long focusWindow() const;

    // The pointer to a point of the screen.
    void moveTo(QPoint ptGlobal);
    // A press and release of the left button at a point of the screen;
    // nClicks of them for a double or triple click.
    void click(QPoint ptGlobal, int nClicks = 1);

    // Whether the keyboard has a key for the character, at its first or
    // second level, or one was made for it by prepareKeys.
    bool hasKeyFor(uint nCodePoint) const;
    // Puts every character of strCharacters the keyboard has no key for on
    // a spare key of its own, once; false when the keyboard has no spare
    // key left. The application hears of the new keys by the server's own
    // notice, in order before any key typed after.
    bool prepareKeys(const QString &strCharacters);

    // Presses and releases the key of a Qt key (letters, digits, the
    // editing and moving keys) with the modifiers held.
    void tap(int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Types each character as a key press and release, with Shift where
    // the character is on the key's second level. Every character must
    // have a key (hasKeyFor).
    void type(const QString &strText);

    // Waits until the server has taken every request sent.
    void sync();

private:
    struct KeyOf {
        unsigned int nCode = 0;
        bool bShift = false;
    };
    void readKeyboard();
    KeyOf keyOf(unsigned long nKeySym) const;
    void pressKey(unsigned int nCode, bool bDown);
    void holdModifiers(Qt::KeyboardModifiers modifiers, bool bDown);
    static unsigned long keySymOf(uint nCodePoint);

    Display *m_pDisplay = nullptr;
    int m_nMinCode = 0;
    int m_nMaxCode = 0;
    int m_nSymsPerCode = 0;
    // The server's keyboard map, keycode by keycode, m_nSymsPerCode each.
    QVector<unsigned long> m_lsSyms;
};
