#pragma once
// What the desktop benchmarks share: an Xvfb server of their own, a program folder whose shipped
// bank is the 100,000-question synthetic bank, a temporary HOME, starting a window program and
// waiting for its first frame (the "shown" line of ui/first_frame.h), and the CPU time a process
// has used.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <csignal>
#include <unistd.h>

namespace bench {

// Ends the benchmark; main catches it, so every server and program it started is ended too.
[[noreturn]] inline void fail(const QString& why)
{
    throw std::runtime_error(why.toStdString());
}

// An Xvfb server on a display of its own, ended with the object.
class Xvfb {
public:
    explicit Xvfb(int display, const QString& size = QStringLiteral("1024x768x24"))
    {
        while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)))
            ++display; // taken by someone else
        display_ = QStringLiteral(":%1").arg(display);
        server_.setProgram(QStringLiteral("Xvfb"));
        server_.setArguments({display_, QStringLiteral("-screen"), QStringLiteral("0"), size,
                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start();
        if (!server_.waitForStarted(5000))
            fail(QStringLiteral("Xvfb does not start"));
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
        for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i)
            QThread::msleep(50);
        if (!QFileInfo::exists(socket))
            fail(QStringLiteral("Xvfb gives no display %1").arg(display_));
    }
    ~Xvfb()
    {
        server_.terminate();
        server_.waitForFinished(3000);
    }
    QString display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

// A temporary HOME with the XDG folders inside, and a program folder: a copy of the executable,
// the build's pictures, sounds and pages, and the synthetic bank as the shipped bank.
class Scene {
public:
    Scene(const QString& executable, const QString& programDir, const QString& syntheticBank)
    {
        const QString program = root_.path() + QStringLiteral("/program");
        QDir().mkpath(program + QStringLiteral("/data"));
        program_ = program + QLatin1Char('/') + QFileInfo(executable).fileName();
        if (!QFile::copy(executable, program_))
            fail(QStringLiteral("cannot copy %1").arg(executable));
        QFile::setPermissions(program_, QFile::permissions(executable));
        for (const char* folder : {"pic", "sound", "htm"})
            QFile::link(programDir + QLatin1Char('/') + QLatin1String(folder),
                        program + QLatin1Char('/') + QLatin1String(folder));
        if (!QFile::copy(syntheticBank, program + QStringLiteral("/data/QIMING000001.mdb")))
            fail(QStringLiteral("synthetic bank missing: build the bench target (%1)").arg(syntheticBank));
        home_ = root_.path() + QStringLiteral("/home");
        QDir().mkpath(home_);
    }
    QString program() const { return program_; }
    QString home() const { return home_; }
    QString userBank() const { return home_ + QStringLiteral("/.local/share/qiming/data/QIMING000001.mdb"); }

    QProcessEnvironment environment(const QString& display, const QString& reportShown) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), home_);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home_ + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_ + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home_ + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_ + QStringLiteral("/run"));
        env.insert(QStringLiteral("QIMING_REPORT_SHOWN"), reportShown);
        env.remove(QStringLiteral("SESSION_MANAGER"));
        QDir().mkpath(home_ + QStringLiteral("/run"));
        QFile::setPermissions(home_ + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return env;
    }

private:
    QTemporaryDir root_;
    QString program_, home_;
};

// Starts a program and waits for its first frame; returns the time from the start in ms.
inline double startUntilShown(QProcess& process, const QString& program, const QProcessEnvironment& env)
{
    process.setProgram(program);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start();
    QByteArray out;
    while (!out.contains("shown")) {
        if (!process.waitForReadyRead(20000))
            fail(QStringLiteral("%1 did not show its window").arg(program));
        out += process.readAllStandardOutput();
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

// User and system CPU time of a running process, all its threads, ended ones included, in ms
// (in ticks of the kernel's clock, 10 ms here: fine enough over 10 seconds).
inline double cpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        fail(QStringLiteral("process %1 is gone").arg(pid));
    const QByteArray text = stat.readAll();
    // The fields after the command name in parentheses: utime and stime are the 14th and 15th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// The main of a desktop benchmark: runs its body and prints what stopped it.
inline int runDesktopBench(int argc, char** argv, int (*body)(int, char**))
{
    QCoreApplication app(argc, argv);
    try {
        return body(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

} // namespace bench
