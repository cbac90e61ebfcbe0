/*
 * Drives the pointer and keyboard of an X display through XTest, over one connection opened in the
 * constructor and closed in the destructor. Typing rests on a local copy of the server's keyboard
 * map: a character becomes a key symbol, the symbol is looked up in the copy, and the keycode
 * found is pressed and released. A character without a key can first be given one by prepareKeys,
 * which changes the server's map and rereads the copy. Xlib queues requests, so the input methods
 * finish with sync to have them carried out. A caller checks isOpen first, since the input methods
 * use the connection as it is.
 */
#include "xhands.h"

#include <QVector>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// Xlib's names that clash with Qt's.
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef None
#undef Bool
#undef Status

XHands::XHands()
{
    m_pDisplay = XOpenDisplay(nullptr);
    if (!m_pDisplay)
        return;
    int nEvent = 0;
    int nError = 0;
    int nMajor = 0;
    int nMinor = 0;
    // A server without XTest ends in the same state as no server: the pointer is null again, so
    // isOpen gives false and the destructor has nothing left to close.
    if (!XTestQueryExtension(m_pDisplay, &nEvent, &nError, &nMajor, &nMinor)) {
        XCloseDisplay(m_pDisplay);
        m_pDisplay = nullptr;
        return;
    }
    readKeyboard();
}

XHands::~XHands()
{
    if (m_pDisplay)
        XCloseDisplay(m_pDisplay);
}

bool XHands::windowManagerRuns() const
{
    if (!m_pDisplay)
        return false;
    const Atom check = XInternAtom(m_pDisplay, "_NET_SUPPORTING_WM_CHECK", 0);
    Atom type = 0;
    int nFormat = 0;
    unsigned long nItems = 0;
    unsigned long nAfter = 0;
    unsigned char *pData = nullptr;
    const int nResult = XGetWindowProperty(m_pDisplay, DefaultRootWindow(m_pDisplay), check, 0, 1, 0, XA_WINDOW, &type,
                                           &nFormat, &nItems, &nAfter, &pData);
    // Success alone proves nothing, because a property that does not exist also gives Success,
    // with no items. Xlib hands 32-bit items back as longs, which is the size of Window, hence the
    // cast.
    const bool bRuns = nResult == Success && nItems == 1 && pData && *reinterpret_cast<Window *>(pData) != 0;
    if (pData)
        XFree(pData);
    return bRuns;
}

unsigned long XHands::focusWindow() const
{
    Window focus = 0;
    int nRevert = 0;
    XGetInputFocus(m_pDisplay, &focus, &nRevert);
    return focus;
}

void XHands::moveTo(QPoint ptGlobal)
{
    XTestFakeMotionEvent(m_pDisplay, -1, ptGlobal.x(), ptGlobal.y(), CurrentTime);
    sync();
}

void XHands::click(QPoint ptGlobal, int nClicks)
{
    moveTo(ptGlobal);
    for (int i = 0; i < nClicks; ++i) {
        // CurrentTime is 0 and XTest takes it as a delay, so the pairs follow each other at once
        // and two of them can count as a double click.
        XTestFakeButtonEvent(m_pDisplay, 1, 1, CurrentTime);
        XTestFakeButtonEvent(m_pDisplay, 1, 0, CurrentTime);
    }
    sync();
}

void XHands::sync()
{
    XSync(m_pDisplay, 0);
}

void XHands::readKeyboard()
{
    XDisplayKeycodes(m_pDisplay, &m_nMinCode, &m_nMaxCode);
    KeySym *pSyms = XGetKeyboardMapping(m_pDisplay, KeyCode(m_nMinCode), m_nMaxCode - m_nMinCode + 1, &m_nSymsPerCode);
    m_lsSyms.clear();
    if (!pSyms)
        return;
    // The symbols of a keycode lie together. With a lowest code of 8 and 7 symbols per code, those
    // of code 10 start at (10 - 8) * 7 = 14.
    const int nCount = (m_nMaxCode - m_nMinCode + 1) * m_nSymsPerCode;
    m_lsSyms.reserve(nCount);
    for (int i = 0; i < nCount; ++i)
        m_lsSyms << pSyms[i];
    XFree(pSyms);
}

unsigned long XHands::keySymOf(uint nCodePoint)
{
    // Latin-1 keeps its code points as key symbols; every other character
    // has the Unicode one.
    if ((nCodePoint >= 0x20 && nCodePoint <= 0x7e) || (nCodePoint >= 0xa0 && nCodePoint <= 0xff))
        return nCodePoint;
    // The euro sign, U+20AC, becomes 0x010020AC, while U+00E9 was returned above as plain 0xE9.
    return 0x01000000 | nCodePoint;
}

XHands::KeyOf XHands::keyOf(unsigned long nKeySym) const
{
    for (int nCode = m_nMinCode; nCode <= m_nMaxCode; ++nCode) {
        const int nBase = (nCode - m_nMinCode) * m_nSymsPerCode;
        // Level 1 is the one Shift reaches, and Shift is all that type can add. With one symbol
        // per code, qMin keeps the search from running into the symbols of the next code.
        for (int nLevel = 0; nLevel < qMin(2, m_nSymsPerCode); ++nLevel) {
            if (m_lsSyms.value(nBase + nLevel) == nKeySym)
                return {static_cast<unsigned int>(nCode), nLevel == 1};
        }
    }
    return {};
}

bool XHands::hasKeyFor(uint nCodePoint) const
{
    return keyOf(keySymOf(nCodePoint)).nCode != 0;
}

bool XHands::prepareKeys(const QString &strCharacters)
{
    // toUcs4 joins surrogate pairs into one code point. The map is reread after each change, so a
    // repeated character is found the second time and a key just filled no longer counts as spare.
    for (const uint nCodePoint : strCharacters.toUcs4()) {
        if (hasKeyFor(nCodePoint))
            continue;
        int nSpare = 0;
        for (int nCode = m_nMaxCode; nCode >= m_nMinCode && !nSpare; --nCode) {
            const int nBase = (nCode - m_nMinCode) * m_nSymsPerCode;
            bool bEmpty = true;
            for (int nLevel = 0; nLevel < m_nSymsPerCode; ++nLevel)
                bEmpty = bEmpty && m_lsSyms.value(nBase + nLevel) == NoSymbol;
            if (bEmpty)
                nSpare = nCode;
        }
        if (!nSpare)
            return false;
        // The same symbol on both levels: Shift held or not, the key types it.
        KeySym syms[2] = {keySymOf(nCodePoint), keySymOf(nCodePoint)};
        XChangeKeyboardMapping(m_pDisplay, nSpare, 2, syms, 1);
        sync();
        readKeyboard();
    }
    return true;
}

void XHands::pressKey(unsigned int nCode, bool bDown)
{
    XTestFakeKeyEvent(m_pDisplay, nCode, bDown ? 1 : 0, CurrentTime);
}

void XHands::holdModifiers(Qt::KeyboardModifiers modifiers, bool bDown)
{
    const struct {
        Qt::KeyboardModifier eModifier;
        KeySym nSym;
    } kModifiers[] = {{Qt::ControlModifier, XK_Control_L}, {Qt::ShiftModifier, XK_Shift_L}, {Qt::AltModifier, XK_Alt_L}};
    for (const auto &modifier : kModifiers) {
        if (modifiers & modifier.eModifier)
            pressKey(XKeysymToKeycode(m_pDisplay, modifier.nSym), bDown);
    }
}

void XHands::tap(int nKey, Qt::KeyboardModifiers modifiers)
{
    static const QHash<int, KeySym> kKeys = {
        {Qt::Key_Left, XK_Left},     {Qt::Key_Right, XK_Right},       {Qt::Key_Up, XK_Up},
        {Qt::Key_Down, XK_Down},     {Qt::Key_Home, XK_Home},         {Qt::Key_End, XK_End},
        {Qt::Key_Return, XK_Return}, {Qt::Key_Escape, XK_Escape},     {Qt::Key_Tab, XK_Tab},
        {Qt::Key_Delete, XK_Delete}, {Qt::Key_Backspace, XK_BackSpace}, {Qt::Key_Shift, XK_Shift_L}};
    KeySym nSym = kKeys.value(nKey, 0);
    // Letters map to the lower case symbols, Key_C to XK_a + 2 = XK_c, so Shift is pressed only
    // when the modifiers ask for it.
    if (!nSym && nKey >= Qt::Key_A && nKey <= Qt::Key_Z)
        nSym = XK_a + (nKey - Qt::Key_A);
    if (!nSym && nKey >= Qt::Key_0 && nKey <= Qt::Key_9)
        nSym = XK_0 + (nKey - Qt::Key_0);
    const unsigned int nCode = nSym ? XKeysymToKeycode(m_pDisplay, nSym) : 0;
    // Leaving before the modifiers go down means an unknown key cannot leave one of them held.
    if (!nCode)
        return;
    holdModifiers(modifiers, true);
    pressKey(nCode, true);
    pressKey(nCode, false);
    holdModifiers(modifiers, false);
    sync();
}

void XHands::type(const QString &strText)
{
    const unsigned int nShift = XKeysymToKeycode(m_pDisplay, XK_Shift_L);
    for (const uint nCodePoint : strText.toUcs4()) {
        const KeyOf key = keyOf(keySymOf(nCodePoint));
        if (!key.nCode)
            continue;
        if (key.bShift)
            pressKey(nShift, true);
        pressKey(key.nCode, true);
        pressKey(key.nCode, false);
        if (key.bShift)
            pressKey(nShift, false);
    }
    sync();
}
