#pragma once
// The moment a window first shows, for the start-up benchmark: with QIMING_REPORT_SHOWN set in
// the environment, "shown" goes to stdout once the widget's first frame is painted and flushed
// to the screen; with the value "quit" the application then ends as after a normal close.
// Header only, so the benchmark's empty application uses the very same probe.

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace qiming {

class FirstFrameProbe : public QObject {
public:
    FirstFrameProbe(QWidget* widget, bool quit) : QObject(widget), quit_(quit) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            watched->removeEventFilter(this);
            // Queued: it runs after this paint event, whose frame is flushed before the loop goes on.
            QTimer::singleShot(0, this, [this] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                if (quit_)
                    QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool quit_;
    bool reported_ = false;
};

inline void reportFirstFrame(QWidget* widget)
{
    if (!qEnvironmentVariableIsSet("QIMING_REPORT_SHOWN"))
        return;
    new FirstFrameProbe(widget, qgetenv("QIMING_REPORT_SHOWN") == "quit");
}

} // namespace qiming
