/*
 * Speaks to the X server through xcb for two purposes: asking the window manager for a frame that
 * only moves the window, and noticing that the window's X window was destroyed. Both start from
 * X11Connection and do nothing when it is null. Without TARVIL_WITH_XCB, versions with the same
 * signatures and no effect take their place, so callers need no condition of their own.
 */
#include "ui/x11_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <cstdint>
#include <cstdlib>

#ifdef TARVIL_WITH_XCB
#include <xcb/xcb.h>
#endif

namespace tarvil {

#ifdef TARVIL_WITH_XCB

namespace {

// Motif's window manager hints: which of their fields count, the functions the manager may
// offer, and the decorations it may draw.
constexpr std::uint32_t kHintFunctions = 1;
constexpr std::uint32_t kHintDecorations = 2;
constexpr std::uint32_t kFunctionMove = 4;
constexpr std::uint32_t kDecorationBorder = 2;
constexpr std::uint32_t kDecorationTitle = 8;

// Null before the application object exists and on other platforms, such as Wayland. The
// connection is Qt's own and must not be closed here.
xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

void AskForMoveOnlyFrame(QWidget* window) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) {
        return;
    }
    static constexpr char kName[] = "_MOTIF_WM_HINTS";
    // Waits for the server's answer. The 0 makes the server create the atom if it does not exist
    // yet, and the length leaves out the terminating zero. The reply is allocated with malloc,
    // hence std::free.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
    if (reply == nullptr) {
        return;
    }
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    // Flags, functions, decorations, input mode and status, in Motif's order; the flags name only
    // functions and decorations, so the two zeros are ignored.
    const std::uint32_t hints[5] = {kHintFunctions | kHintDecorations, kFunctionMove,
                                    kDecorationBorder | kDecorationTitle, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), atom, atom, 32, 5, hints);
    // xcb only queues the request; without the flush it could wait in the buffer while the window
    // is shown.
    xcb_flush(connection);
}

TX11WindowWatch::TX11WindowWatch(QWidget* window, std::function<void()> lost)
    : window_(window), lost_(std::move(lost)) {
    if (X11Connection() != nullptr) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

TX11WindowWatch::~TX11WindowWatch() {
    // The application object may be gone before the watch is.
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool TX11WindowWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client with SendEvent; masking it leaves the
    // event's type.
    if ((event->response_type & 0x7F) == XCB_DESTROY_NOTIFY) {
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        // Tested first because winId() would create a native window for a widget that has none.
        if (window_->testAttribute(Qt::WA_WState_Created) &&
            destroyed->window == static_cast<xcb_window_t>(window_->winId())) {
            lost_();
        }
    }
    // Never swallows an event: Qt still handles it as usual.
    return false;
}

#else

void AskForMoveOnlyFrame(QWidget*) {}

// Installs no filter, so `lost` is never called in this build.
TX11WindowWatch::TX11WindowWatch(QWidget* window, std::function<void()> lost)
    : window_(window), lost_(std::move(lost)) {}

TX11WindowWatch::~TX11WindowWatch() = default;

bool TX11WindowWatch::nativeEventFilter(const QByteArray&, void*, qintptr*) {
    return false;
}

#endif

}  // namespace tarvil
