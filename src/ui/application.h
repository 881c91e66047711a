#pragma once

#include <QApplication>

#include "ui/translators.h"

#include <functional>
#include <type_traits>
#include <utility>

namespace tarvil {

// The application object: title "Tarvil", and the one place where an error raised by an event
// handler is caught and shown in the standard error box, so that no exception ever unwinds
// through Qt's event loop and the program goes on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the standard error box for the exception being handled.
    static void ReportCurrentException(QWidget* parent = nullptr) noexcept;

private:
    // The windows' texts in the user's language, from the start to the end of the program.
    Translators translators_;
};

// Runs `step`, reporting an error it raises in the standard error box instead of passing it on.
template <class Step>
void RunReportingErrors(Step&& step, QWidget* parent = nullptr) noexcept {
    try {
        step();
    } catch (...) {
        TApplication::ReportCurrentException(parent);
    }
}

// The rule for slots: every slot that may throw is connected as ReportingErrors(slot), so that
// it reports the error it raises itself, in the standard error box, as the application would.
// An exception must not unwind through Qt's signal, timer, action and menu code, which is built
// without exceptions and would skip its own clean-up (LeakSanitizer showed it); TApplication's
// notify is only the last resort for event handlers. Menu commands, timer ticks, the bars'
// requests and calls deferred to the event loop all take this one way. Slots that cannot throw
// (showing or hiding a widget, a noexcept member) are connected plainly.
template <class Slot>
class ErrorReportingSlot {
public:
    explicit ErrorReportingSlot(Slot slot) : slot_(std::move(slot)) {}

    // Callable with what the slot takes, so that Qt passes a signal only the arguments it wants.
    template <class... Args>
    auto operator()(Args&&... args) const
        -> decltype(std::invoke(std::declval<const Slot&>(), std::forward<Args>(args)...), void()) {
        RunReportingErrors([&] { std::invoke(slot_, std::forward<Args>(args)...); });
    }

private:
    Slot slot_;
};

template <class Slot>
[[nodiscard]] ErrorReportingSlot<std::decay_t<Slot>> ReportingErrors(Slot&& slot) {
    return ErrorReportingSlot<std::decay_t<Slot>>(std::forward<Slot>(slot));
}

// A handler of `receiver` (a menu command, a timer's tick) as such a slot.
template <class Receiver>
[[nodiscard]] auto ReportingErrors(Receiver* receiver, void (Receiver::*handler)()) {
    return ReportingErrors([receiver, handler] { (receiver->*handler)(); });
}

}  // namespace tarvil
