// The menu at rest: the CPU time the program uses in 10 seconds while its menu is on show and
// nobody touches it, while another full-screen window covers it and has the focus, in front
// again, and with its window unmapped (hidden), on an Xvfb server of its own; xdotool stands in
// for the window manager the server lacks. The empty Qt window of bench/empty_app.cpp at rest is
// the baseline.
//
// usage: idle_bench [SECONDS]   (default 10)

#include "desktop_session.h"

#include <QCoreApplication>

#include <cstdio>

using namespace bench;

namespace {

double cpuOver(qint64 pid, int seconds)
{
    const double before = cpuMs(pid);
    QThread::sleep(seconds);
    return cpuMs(pid) - before;
}

// xdotool acts as a window manager would (the Xvfb server has none): it gives the focus and
// hides windows. Without it those steps are skipped.
struct WindowManager {
    QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    QString display;
    bool act(qint64 pid, const QString& command) const
    {
        if (xdotool.isEmpty())
            return false;
        const auto run = [&](const QStringList& args, QByteArray* out) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"), display);
            p.setProcessEnvironment(env);
            p.start(xdotool, args);
            const bool ok = p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
            if (out)
                *out = p.readAllStandardOutput();
            return ok;
        };
        QByteArray windows;
        if (!run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                  QString::number(pid)},
                 &windows))
            return false;
        const QString window = QString::fromLatin1(windows.split('\n').value(0)).trimmed();
        return !window.isEmpty() && run({command, window}, nullptr);
    }
};

} // namespace

int run(int argc, char** argv);

int main(int argc, char** argv)
{
    return runDesktopBench(argc, argv, run);
}

int run(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    Xvfb x(119);
    Scene scene(QStringLiteral(QIMING_PROGRAM), QStringLiteral(QIMING_PROGRAM_FOLDER),
                QStringLiteral(QIMING_SYNTHETIC_PROGRAM_DIR "/data/QIMING000001.mdb"));
    const QProcessEnvironment env = scene.environment(x.display(), QStringLiteral("1"));
    const QString empty = QStringLiteral(QIMING_EMPTY_APP);

    std::printf("CPU time in %d s at rest:\n", seconds);
    {
        QProcess baseline;
        startUntilShown(baseline, empty, env);
        QThread::sleep(2);
        std::printf("  empty Qt window                %7.1f ms\n", cpuOver(baseline.processId(), seconds));
        stop(baseline);
    }

    const WindowManager wm{QStandardPaths::findExecutable(QStringLiteral("xdotool")), x.display()};
    if (wm.xdotool.isEmpty())
        std::printf("  (no xdotool: the focus is left to the programs, nothing is hidden)\n");
    QProcess menu;
    startUntilShown(menu, scene.program(), env);
    wm.act(menu.processId(), QStringLiteral("windowfocus"));
    QThread::sleep(3); // the opening glides settle
    std::printf("  menu on show                   %7.1f ms\n", cpuOver(menu.processId(), seconds));

    {
        QProcess cover;
        startUntilShown(cover, empty, env);
        wm.act(cover.processId(), QStringLiteral("windowfocus"));
        QThread::sleep(1);
        std::printf("  menu covered by another window %7.1f ms\n", cpuOver(menu.processId(), seconds));
        stop(cover);
    }
    wm.act(menu.processId(), QStringLiteral("windowfocus"));
    QThread::sleep(2);
    std::printf("  menu in front again            %7.1f ms\n", cpuOver(menu.processId(), seconds));

    if (wm.act(menu.processId(), QStringLiteral("windowunmap"))) {
        QThread::sleep(1);
        std::printf("  menu hidden (unmapped)         %7.1f ms\n", cpuOver(menu.processId(), seconds));
    }
    stop(menu);
    return 0;
}
