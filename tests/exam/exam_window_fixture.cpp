#include "exam_window_fixture.h"

#include "dialogs/prompt_dialog.h"
#include "store/process_values.h"
#include "ui/modal.h"
#include "ui/program_exit.h"

#include <QDir>
#include <QImage>
#include <QLabel>

namespace qiming::testing {

QString examArticlesSql()
{
    return QStringLiteral(
        "INSERT INTO tab_fgmc (id, n, bh, q, q1, q2, q4) VALUES ('01', '民法典', 1, 1, 0, 0, 0), "
        "('010001', '总则编', 2, 1, 0, 0, 0);"
        "INSERT INTO tab_rule (ftid, id, sn, n, q, q1, q2, q4) VALUES "
        "('010001000001', '010001', '第一条', '为了保护民事主体的合法权益……', 1, 0, 0, 0);");
}

// The rows go in as one transaction: statement by statement the disk would set the pace.
ExamWindowFixture::ExamWindowFixture(const QString& fillSql, bool withPictures)
    : bank(QStringLiteral("BEGIN;") + fillSql + QStringLiteral("COMMIT;"))
{
    if (withPictures)
        writePictures(bank.folder());
    ProcessValues& v = processValues();
    v = ProcessValues();
    v.AppPath = bank.dm().AppPath;
    v.ScreenMode = QStringLiteral("1024");
    v.ExamSubject = 1;
}

ExamWindowFixture::~ExamWindowFixture()
{
    HideProgress();
    processValues() = ProcessValues();
}

std::unique_ptr<TFrmExam> ExamWindowFixture::window()
{
    return std::make_unique<TFrmExam>(nullptr, [this] { return now; });
}

std::unique_ptr<TFrmExam> ExamWindowFixture::newPaper(int subject)
{
    processValues().ExamSubject = subject;
    const NewPaper paper = nextPaper(bank.dm(), subject);
    registerPaper(bank.dm(), paper);
    auto w = window();
    w->PreparePaper(paper.table, paper.title, ExamMode::New, 0, QStringLiteral("0:00:00"));
    w->OpenPaper();
    w->show();
    return w;
}

std::unique_ptr<TFrmExam> ExamWindowFixture::review(const QString& table, const QString& title, double score,
                                                    const QString& elapsed)
{
    auto w = window();
    w->PreparePaper(table, title, ExamMode::Old, score, elapsed);
    w->OpenPaper();
    w->show();
    return w;
}

void ExamWindowFixture::writePictures(const QString& folder)
{
    QDir(folder).mkpath(QStringLiteral("pic"));
    int hue = 0;
    for (int i = 0; i < kExamPictureCount; ++i) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(hue, 160, 220));
        hue += 45;
        image.save(folder + QLatin1Char('/') + examPictureFile(ExamPicture(i)));
    }
}

} // namespace qiming::testing
