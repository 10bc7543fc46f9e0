// Start-up: from starting the process to the menu's first frame on the screen, against an empty
// full-screen Qt Widgets window built in this tree (bench/empty_app.cpp), on the same Xvfb
// server, the two started in turn (ABBA), each ending itself after its first frame.
//
// The program opens the candidate's own copy of the 100,000-question synthetic bank in a
// temporary HOME (made by a first, untimed start).
//
// usage: startup_bench [ROUNDS]   (default 20)

#include "desktop_session.h"

#include <QCoreApplication>

#include <cstdio>

using namespace bench;

int run(int argc, char** argv);

int main(int argc, char** argv)
{
    return runDesktopBench(argc, argv, run);
}

int run(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    Xvfb x(118);
    Scene scene(QStringLiteral(QIMING_PROGRAM), QStringLiteral(QIMING_PROGRAM_FOLDER),
                QStringLiteral(QIMING_SYNTHETIC_PROGRAM_DIR "/data/QIMING000001.mdb"));
    const QProcessEnvironment env = scene.environment(x.display(), QStringLiteral("quit"));

    const auto once = [&](const QString& program) {
        QProcess p;
        const double ms = startUntilShown(p, program, env);
        if (!p.waitForFinished(20000))
            fail(QStringLiteral("%1 did not end after its first frame").arg(program));
        if (p.exitCode() != 0)
            fail(QStringLiteral("%1 ended with %2").arg(program).arg(p.exitCode()));
        return ms;
    };
    const QString program = scene.program(), empty = QStringLiteral(QIMING_EMPTY_APP);
    // The first start copies the shipped bank; two more of each warm the file cache.
    for (int i = 0; i < 3; ++i) {
        once(program);
        once(empty);
    }
    if (!QFileInfo::exists(scene.userBank()))
        fail(QStringLiteral("the program made no bank of its own"));

    std::vector<double> menu, bare;
    for (int r = 0; r < rounds; ++r) {
        if (r % 2 == 0) {
            menu.push_back(once(program));
            bare.push_back(once(empty));
        } else {
            bare.push_back(once(empty));
            menu.push_back(once(program));
        }
    }
    const double m = median(menu), b = median(bare);
    std::printf("start-up to the first frame, %d rounds, median (min):\n", rounds);
    std::printf("  menu of the program   %7.1f ms (%.1f)\n", m, *std::min_element(menu.begin(), menu.end()));
    std::printf("  empty Qt window       %7.1f ms (%.1f)\n", b, *std::min_element(bare.begin(), bare.end()));
    std::printf("  ratio                 %7.2f x\n", m / b);
    return 0;
}
