#include "windows.h"

#include "dialogs/about_box.h"
#include "dialogs/html_viewer.h"
#include "commands.h"
#include "main_window.h"

#include "exam/mock_exam.h"
#include "laws/law_browser.h"
#include "maintenance/question_windows.h"
#include "maintenance/upgrade_window.h"
#include "plan/daily_log_window.h"
#include "plan/score_chart_window.h"
#include "plan/study_plan_window.h"
#include "platform/desktop.h"
#include "practice/chapter_browser.h"
#include "review/review_window.h"
#include "search/mastery_window.h"
#include "search/search_window.h"
#include "search/wrong_book_window.h"

namespace qiming {

void registerWindows(TFrmStart& w)
{
    // The pages are read in the program's own viewer: the desktop may have no browser, and
    // whether its launcher managed to open one cannot be seen from here.
    setPageViewer(showHtmlPage);
    w.setWindowFactory(CommandKind::About, [](QWidget* parent) { return new TFrmAbout(parent); });
    w.setWindowFactory(CommandKind::ChapterBrowser,
                       [](QWidget* parent) { return new TFrmkmmc(parent, questionOpeners()); });
    w.setWindowFactory(CommandKind::LawBrowser, [](QWidget* parent) { return new TfrmLawsFaGui(parent); });
    w.setWindowFactory(CommandKind::Upgrade, [](QWidget* parent) { return new Tfrmstxz(parent); });
    w.setExamRunner([&w](int subject) { runMockExam(subject, &w); });
    w.setWindowFactory(CommandKind::Archive, newArchiveWindow);
    w.setWindowFactory(CommandKind::ExamSettings, newExamSettingsWindow);
    w.setWindowFactory(CommandKind::StudyPlan, [](QWidget* parent) { return new TFrmplan(parent); });
    w.setWindowFactory(CommandKind::DailyLog, [](QWidget* parent) { return new TFrmRz(parent); });
    w.setWindowFactory(CommandKind::ScoreChart, [](QWidget* parent) { return new Tfrmchart(parent); });
    w.setWindowFactory(CommandKind::Review,
                       [](QWidget* parent) { return newReviewWindow(parent, questionOpeners().editor); });
    // Search, mastery map, wrong-question book.
    w.setWindowFactory(CommandKind::Search,
                       [](QWidget* parent) { return new TFrmSs(parent, questionOpeners().editor); });
    w.setWindowFactory(CommandKind::MasteryMap,
                       [](QWidget* parent) { return new TFrmZwd(parent, questionOpeners().editor); });
    w.setWindowFactory(CommandKind::WrongBook, [](QWidget* parent) { return new TFrmCtb(parent); });
}

} // namespace qiming
