#pragma once

#include <functional>

#include <QAbstractNativeEventFilter>

class QWidget;

namespace tarvil {

// What a window asks of an X11 window manager, where the program runs on X11 (nowhere else
// does anything).
//
// A frame that only moves the window: a title and a border, no button to minimise, maximise
// or close it. These are Motif's hints, which every X11 manager reads; Qt writes them for a
// window with a title and no buttons without the decorations, so that a manager (openbox) draws
// all its buttons. To be asked after the window is made and before it is shown (showEvent).
void AskForMoveOnlyFrame(QWidget* window);

// Calls `lost` when another program destroys the X window of `window` (xdotool windowclose), as
// no window manager's close does: Qt goes on as if the window were there, and the window can be
// made again. Watches while it lives.
class TX11WindowWatch final : public QAbstractNativeEventFilter {
public:
    TX11WindowWatch(QWidget* window, std::function<void()> lost);
    ~TX11WindowWatch() override;
    TX11WindowWatch(const TX11WindowWatch&) = delete;
    TX11WindowWatch& operator=(const TX11WindowWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWidget* window_;
    std::function<void()> lost_;
};

}  // namespace tarvil
