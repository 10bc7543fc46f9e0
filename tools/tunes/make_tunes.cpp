// Writes one background tune: make_tunes <score> <output.mid>.
// The build fails when a score is malformed or the tune is not 30 to 90 seconds long.

#include "score.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: make_tunes <score> <output.mid>\n");
        return 2;
    }
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    try {
        const auto arrangement = qiming::tunes::arrange(qiming::tunes::parseScore(QString::fromUtf8(in.readAll())));
        const double seconds = arrangement.seconds();
        if (seconds < 30 || seconds > 90) {
            std::fprintf(stderr, "%s: the tune lasts %.1f s, not 30 to 90 s\n", qPrintable(args[1]), seconds);
            return 1;
        }
        QSaveFile out(args[2]);
        if (!out.open(QIODevice::WriteOnly) || out.write(qiming::tunes::toMidiFile(arrangement)) < 0 ||
            !out.commit()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(args[2]));
            return 1;
        }
        std::printf("%s: %s, %.1f s\n", qPrintable(args[2]), qPrintable(arrangement.title), seconds);
    } catch (const qiming::tunes::ScoreError& e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), e.what());
        return 1;
    }
    return 0;
}
