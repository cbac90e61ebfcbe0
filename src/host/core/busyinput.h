#pragma once

class QWidget;

// While the editor works on something the author waits for (a project
// opening, a long act showing its progress), its windows take no input but
// that work's own window (its progress, whose Escape is its Abort), a box
// the work asks, and the ways to leave: File > Exit by its menu entry or
// its key, and the main window's close button. Every way to leave becomes
// File > Exit triggered, whose one handler says what leaving does now
// (abort the work, wait for it, or leave at once), so that no press is
// dropped and each gives the same answer.
//
// A window that Qt makes modal cannot be that work's window: the platform
// never hands the close button's press to a window that a modal one
// blocks, and the press would be lost unseen. Such a window keeps the rest
// of the editor out through a Hold instead.
//
// Main thread only.
namespace BusyInput {

// Held from the start of the work to its end; holds nest.
class Hold
{
public:
    // pOwn, when given, keeps its input for as long as the hold lasts, and
    // comes to the front when the author clicks elsewhere. When the hold
    // ends while pOwn had the keyboard, the window under it gets it back,
    // as it does from a modal box.
    explicit Hold(QWidget *pOwn = nullptr);
    ~Hold();
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;

private:
    class Private;
    Private *d;
};

// Whether a hold lasts now.
bool isHeld();

// While an act runs (ActGate), even between its holds (a question it
// asks, the answer it waits for), File > Exit's key is heard whatever
// window has the keyboard; the act's other input goes where it goes.
// ActGate counts its acts in and out here.
void actBegins();
void actEnds();

} // namespace BusyInput
