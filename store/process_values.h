#pragma once
// The program's process-wide values, kept together in one place. Windows read and
// write them; core operations take what they need as arguments instead.

#include <QSize>
#include <QString>
#include <QVector>

namespace qiming {

struct ProcessValues {
    QString AppPath;               // program folder with a trailing '/'
    QString ScreenMode = QStringLiteral("1024"); // "800" or "1024"
    int ExamSubject = 0;           // 1..5, selects tab_tx1..tab_tx5; 0 until first set
    int PracticeSubject = 1;       // 1..5, set by the practice commands
    int ConfigMode = 0;            // 0 music settings, 1 answer-time settings
    QVector<int> AnswerTimes;      // per question type, tenths of a second
    QVector<int> AnswerTimeTypes;  // the type code of each entry of AnswerTimes
    bool MusicOn = false;
    QString MusicFile;
    QString CurrentChapterCaption; // C1_1 of the chapter row the browser points at
    int LinkedPointCount = 0;      // articles linked by the law selection dialog
    bool NoteHasText = false;      // set by the notes popup when it closes

    // ExamSubject with its default: never set (0) reads as 1, and is kept so.
    int examSubject()
    {
        if (ExamSubject == 0)
            ExamSubject = 1;
        return ExamSubject;
    }
};

ProcessValues& processValues();

// ScreenMode for a screen: "800" when it is 800 wide or 600 high, otherwise "1024".
QString screenModeFor(const QSize& screen);

// The setting "界面缩放": 0 is 自动, otherwise a percentage (100, 125, 150, 175, 200). It is read
// once at start.
inline const char* const kInterfaceScaleKey = "ui/scale";
QVector<int> interfaceScaleChoices();

// The scale of the whole interface on a screen of this logical size: the screen mode's layout
// (1024 x 768, or 800 x 600) fills the screen as it fills a screen of its own size (自动), or
// the chosen percentage; either way no more than lets the layout fit the screen.
double interfaceScale(const QSizeF& logicalScreen, int percent);

} // namespace qiming
