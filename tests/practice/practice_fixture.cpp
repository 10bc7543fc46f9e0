#include "practice_fixture.h"

#include "dialogs/prompt_dialog.h"
#include "ui/modal.h"
#include "ui/program_exit.h"

#include <QDir>
#include <QImage>
#include <QLabel>

namespace qiming::testing {

PracticeFixture::PracticeFixture(const QString& fillSql, bool withPictures) : bank(fillSql)
{
    if (withPictures)
        writePictures(bank.folder());
    ProcessValues& v = processValues();
    v = ProcessValues();
    v.AppPath = bank.dm().AppPath;
    v.ScreenMode = QStringLiteral("1024");
    v.ExamSubject = 1;
    v.AnswerTimes = {900, 60};
    v.AnswerTimeTypes = {11, 14};
}

PracticeFixture::~PracticeFixture()
{
    processValues() = ProcessValues();
}

QString PracticeFixture::questionsSql(int count, const QString& chapter, int type, const QString& answer,
                                      int options)
{
    QString sql;
    for (int i = 1; i <= count; ++i) {
        const QString id = QStringLiteral("%1%2%3").arg(chapter).arg(type).arg(i, 4, 10, QLatin1Char('0'));
        sql += QStringLiteral("INSERT INTO tab_answ (A1, A2, A2_1, K3, A10, A13, E3, E4, F1, xx, ecount) "
                              "VALUES ('%1', '%2', %3, '010001000001', '%4', %5, 0, 0, 0, %6, 0);\n"
                              "INSERT INTO tab_exer (A1, A15, jx) VALUES ('%1', '题干 %1', '解析 %1');\n")
                   .arg(id, answer)
                   .arg(options)
                   .arg(chapter)
                   .arg(type)
                   .arg(i);
    }
    return sql;
}

void PracticeFixture::writePictures(const QString& folder)
{
    QDir(folder).mkpath(QStringLiteral("pic"));
    const char* names[] = {"qmkbup", "qmkbdw", "qmkbyes", "qmkbno", "qmkbdw_r", "qmkbdw_w", "qmkbtxup", "qmkbtxdw"};
    int hue = 0;
    for (const char* name : names) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(hue, 160, 220));
        hue += 40;
        image.save(folder + QStringLiteral("/pic/") + QString::fromLatin1(name) + QStringLiteral(".bmp"));
    }
}

} // namespace qiming::testing
