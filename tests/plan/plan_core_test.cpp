#include "test_bank.h"

#include "plan/chart_data.h"
#include "plan/countdown.h"
#include "plan/log_totals.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qiming;
using namespace qiming::testing;

TEST(Countdown, DaysNumberTextAndColour)
{
    const QColor green(100, 203, 37), red(255, 0, 0);
    struct Case {
        qint64 days;
        const char* number;
        const char* text;
        bool shown;
        QColor colour;
    };
    const Case cases[] = {
        {0, "0", "祝考试成功！", false, QColor()},   {-1, "-1", "考试已结束！", false, QColor()},
        {-400, "-400", "考试已结束！", false, QColor()}, {1, "1", "距离考试还有", true, red},
        {7, "7", "距离考试还有", true, red},           {8, "8", "距离考试还有", true, green},
        {999, "999", "距离考试还有", true, green},     {1000, "999", "距离考试还有", true, green},
        {1500, "999", "距离考试还有", true, green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        EXPECT_EQ(daysText(c.days), c.number);
        const CountdownDisplay shown = countdownDisplay(c.days);
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.showDays, c.shown);
        EXPECT_EQ(shown.daysColor, c.colour);
    }
}

TEST(Countdown, ExamDates)
{
    const QDate today(2026, 3, 7);
    EXPECT_EQ(daysUntilExam(today, parseExamDate("2026-09-19")), 196);
    EXPECT_EQ(daysUntilExam(today, parseExamDate("2027-03-07")), 365);
    EXPECT_EQ(daysUntilExam(today, parseExamDate("2026-03-06")), -1);
    EXPECT_EQ(parseExamDate(" 2026-09-19 "), QDate(2026, 9, 19));
    EXPECT_EQ(parseExamDate("2026-09-19 08:30:00"), QDate(2026, 9, 19));
    EXPECT_EQ(parseExamDate("2026-09-19T08:30:00"), QDate(2026, 9, 19));
    for (const char* bad : {"", "abc", "2026-02-30", "2026/09/19", "19.09.2026", "2026-09-19 tomorrow"}) {
        SCOPED_TRACE(bad);
        try {
            parseExamDate(bad);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(bad));
        }
    }
}

TEST(ChartData, RowColours)
{
    // 255 + 80000 x row, red in the low byte.
    EXPECT_EQ(chartRowColor(0), QColor(255, 0, 0));
    EXPECT_EQ(chartRowColor(1), QColor(0x7F, 0x39, 0x01));  // 80255 = 0x01397F
    EXPECT_EQ(chartRowColor(3), QColor(0x7F, 0xAA, 0x03));  // 240255 = 0x03AA7F
    EXPECT_EQ(chartRowColor(300), QColor(0xFF, 0x36, 0x6E)); // past 24 bits: 0x16E36FF
}

TEST(ChartData, ProgressIsTruncatedWholePercent)
{
    EXPECT_EQ(progressPercent(2, 3), 66);
    EXPECT_EQ(progressPercent(29, 100), 29); // 0.29 x 100 is 28.999... in floating point
    EXPECT_EQ(progressPercent(57, 100), 57);
    EXPECT_EQ(progressPercent(0, 5), 0);
    EXPECT_EQ(progressPercent(5, 5), 100);
    EXPECT_EQ(progressPercent(1, 3000), 0);
}

TEST(ChartData, DistributionMarks)
{
    EXPECT_EQ(distributionMark("甲", 1, 3), "甲 33.33%");
    EXPECT_EQ(distributionMark("乙", 1, 2), "乙 50%");
    EXPECT_EQ(distributionMark("丙", 1, 8), "丙 12.5%");
    EXPECT_EQ(distributionMark("丁", 0, 0), "丁 0%");
}

TEST(ChartData, SeriesFromChartRows)
{
    TestBank bank(R"SQL(
INSERT INTO tab_kmmc (C1, C2, C3, C4, D1, D2, C7, bh) VALUES
 ('01', '第一编', 3, 2, 9, 4, '0', 1),
 ('0101', '不画的章', 5, 5, 5, 5, '', 2),
 ('02', '第二编', 0, 0, 2, 1, '0', 3),
 ('03', '第三编', 100, 29, NULL, NULL, '0', 4);
)SQL");
    const QVector<ChartChapter> rows = readChartChapters(bank.dm());
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2].name, "第三编");
    EXPECT_EQ(rows[2].answers, 0); // empty counters read as 0
    EXPECT_EQ(readChartQuestionTotal(bank.dm()), 103);

    const ChartSeriesValues v = chartSeriesValues(rows);
    ASSERT_EQ(v.answers.size(), 3);
    EXPECT_EQ(v.answers[0].value, 9);
    EXPECT_EQ(v.wrong[1].value, 1);
    EXPECT_EQ(v.answers[1].color, answersColor());
    EXPECT_EQ(v.wrong[1].color, wrongColor());
    ASSERT_EQ(v.distribution.size(), 3); // the chapter without questions still has its slice
    EXPECT_EQ(v.distribution[1].value, 0);
    EXPECT_EQ(v.distribution[2].color, chartRowColor(2));
    // No progress bar without questions; colours stay those of the source rows.
    ASSERT_EQ(v.progress.size(), 2);
    EXPECT_EQ(v.progress[0].label, "第一编");
    EXPECT_EQ(v.progress[0].value, 66);
    EXPECT_EQ(v.progress[1].label, "第三编");
    EXPECT_EQ(v.progress[1].value, 29);
    EXPECT_EQ(v.progress[1].color, chartRowColor(2));
}

TEST(ChartData, NoChartRows)
{
    TestBank bank("INSERT INTO tab_kmmc (C1, C2, C3, C7) VALUES ('01', '甲', 4, '');");
    EXPECT_TRUE(readChartChapters(bank.dm()).isEmpty());
    EXPECT_EQ(readChartQuestionTotal(bank.dm()), 0); // the empty sum counts as 0
    const ChartSeriesValues v = chartSeriesValues({});
    EXPECT_TRUE(v.answers.isEmpty() && v.distribution.isEmpty() && v.progress.isEmpty());
}

TEST(LogTotals, SumsOverAllDays)
{
    {
        TestBank bank;
        const LogTotals t = readLogTotals(bank.dm());
        EXPECT_EQ(t.answers, 0);
        EXPECT_EQ(t.wrong, 0);
        EXPECT_EQ(t.score, "0");
    }
    {
        TestBank bank(R"SQL(
INSERT INTO tab_rz (A1, A2, A3) VALUES ('2026-03-05', 3, 1), ('2026-03-06', 4, 1), ('2026-03-07', NULL, NULL);
)SQL");
        const LogTotals t = readLogTotals(bank.dm());
        EXPECT_EQ(t.answers, 7);
        EXPECT_EQ(t.wrong, 2);
        EXPECT_EQ(t.score, "71.43");
    }
    {
        TestBank bank("INSERT INTO tab_rz (A1, A2, A3) VALUES ('2026-03-05', 0, 0);");
        EXPECT_EQ(readLogTotals(bank.dm()).score, "0");
    }
}
