#pragma once

#include <QApplication>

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

}  // namespace tarvil
