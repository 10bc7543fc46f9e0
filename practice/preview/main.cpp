// practice_preview: opens the chapter browser on a program folder's bank, to look at the
// practice windows before the program's own start-up and menu dispatch reach them.
//   practice_preview [PROGRAM_FOLDER]   (default: the build's program folder)

#include "practice/chapter_browser.h"

#include "store/answer_times.h"
#include "store/bank_lock.h"
#include "store/data_module.h"
#include "store/process_values.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>

#include <cstdio>

using namespace qiming;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QIMING_PREVIEW_PROGRAM_DIR);
    TDM1 dm(folder, defaultBankPassword());
    dm.DataModuleCreate();
    if (!dm.connected) {
        std::fprintf(stderr, "practice_preview: no bank at %s: %s\n", qPrintable(dm.databasePath()),
                     qPrintable(dm.connectError));
        return 1;
    }
    DM1 = &dm;
    ProcessValues& values = processValues();
    values.AppPath = dm.AppPath;
    values.ScreenMode = screenModeFor(QGuiApplication::primaryScreen()->size());
    values.ExamSubject = 1;
    values.PracticeSubject = 1;
    loadAnswerTimes(dm, values.ExamSubject, values.AnswerTimes, values.AnswerTimeTypes);

    TFrmkmmc browser;
    browser.exec();
    DM1 = nullptr;
    return 0;
}
