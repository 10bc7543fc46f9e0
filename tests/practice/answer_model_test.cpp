#include "test_bank.h"

#include "answering/answer_recording.h"
#include "practice/practice_sets.h"

#include <gtest/gtest.h>

using namespace qiming;
using qiming::testing::TestBank;

namespace {

// Question 1 of the sample bank: a2 "B", chapter 030101, articles 010001000001 and 010002000001.
const QString kQ1 = QStringLiteral("030101000001");

struct Practice {
    TestBank bank{TestBank::sampleSql()};
    Dataset& q() { return bank.dm().Cn1Query_tm; }

    // A new practice window on the whole bank.
    void openWindow() { loadPracticeSet(bank.db(), q(), QStringLiteral("select * from tab_answ order by a1")); }
    RecordResult answer(int record, const QString& text) { return recordAnswer(bank.dm(), q(), record, text); }
    QVariantList row(const QString& id, const char* columns = "E1, E2, E2_1, E3, E4")
    {
        return bank.db().rows(QString("SELECT %1 FROM tab_answ WHERE A1=?").arg(columns), {id}).value(0);
    }
    QVariantList counters(const char* sql, const QString& key)
    {
        return bank.db().rows(QString::fromUtf8(sql), {key}).value(0);
    }
    QVariantList chapter(const QString& code) { return counters("SELECT C4, D1, D2 FROM tab_kmmc WHERE C1=?", code); }
    QVariantList day() { return counters("SELECT A2, A3, B1, B2 FROM tab_rz WHERE A1=?", bank.dm().todayText()); }
    QVariantList rule(const QString& ftid) { return counters("SELECT q1, q2, q4 FROM tab_rule WHERE ftid=?", ftid); }
    QVariantList law(const QString& id) { return counters("SELECT q1, q2, q4 FROM tab_fgmc WHERE id=?", id); }
};

} // namespace

TEST(AnswerModel, WrongBalanceOverSeveralWindows)
{
    Practice p;
    const struct {
        int dayOffset;
        const char* answer;
        int e3, e4;
        bool counted;
    } steps[] = {
        {0, "A", 1, -3, true}, // first answer wrong: a wrong question
        {1, "B", 2, -2, true}, // the next day right
        {1, "B", 2, -2, false}, // same window, same answer: nothing counted
        {2, "B", 3, -1, true},
        {3, "B", 4, 0, true},  // out of the wrong set
        {4, "B", 5, 0, true},  // never above 0
        {5, "C", 6, -1, true}, // no lower bound on later wrong answers
    };
    int lastDay = -1;
    for (const auto& s : steps) {
        if (s.dayOffset != lastDay) {
            p.bank.setToday(QDate(2026, 3, 7).addDays(s.dayOffset));
            p.openWindow();
            lastDay = s.dayOffset;
        }
        const RecordResult r = p.answer(1, s.answer);
        EXPECT_EQ(r.counted, s.counted) << s.answer << " day " << s.dayOffset;
        const QVariantList row = p.row(kQ1);
        EXPECT_EQ(row[3].toInt(), s.e3) << s.answer << " day " << s.dayOffset;
        EXPECT_EQ(row[4].toInt(), s.e4) << s.answer << " day " << s.dayOffset;
        EXPECT_EQ(row[0].toString(), p.bank.dm().todayText());
        EXPECT_EQ(row[1].toString(), s.answer);
        EXPECT_EQ(row[2].toString(), s.answer);
    }
    // Seven recorded answers of which three wrong, on one question, spread over six days.
    EXPECT_EQ(p.chapter("030101"), (QVariantList{1, 6, 2}));
    EXPECT_EQ(p.bank.db().scalar("SELECT sum(A2) FROM tab_rz").toInt(), 6);
}

TEST(AnswerModel, ChangingTheAnswerWithinOneWindowCountsEachChange)
{
    Practice p;
    p.openWindow();
    p.answer(1, "A"); // wrong, first of the day
    p.answer(1, "B"); // right
    p.answer(1, "A"); // wrong again
    p.answer(1, "A"); // left again unchanged: nothing
    EXPECT_EQ(p.row(kQ1).mid(3), (QVariantList{3, -3}));
    // Three answers, two wrong; one distinct question, whose latest answer today is wrong.
    EXPECT_EQ(p.day(), (QVariantList{3, 2, 1, 1}));
    EXPECT_EQ(p.chapter("030101"), (QVariantList{1, 3, 2}));
    EXPECT_EQ(p.chapter("0"), (QVariantList{1, 3, 2}));
    EXPECT_EQ(p.rule("010001000001"), (QVariantList{1, 3, 2}));
    EXPECT_EQ(p.rule("010002000001"), (QVariantList{1, 3, 2}));
    EXPECT_EQ(p.law("010002"), (QVariantList{1, 3, 2}));
    // Both articles sit in group 01: listed twice, counted once per statement.
    EXPECT_EQ(p.law("01"), (QVariantList{1, 3, 2}));
    EXPECT_EQ(p.rule("010001000002"), (QVariantList{0, 0, 0}));
}

TEST(AnswerModel, RightFirstAnswerCountsAsFirstEverywhere)
{
    Practice p;
    p.openWindow();
    const RecordResult r = p.answer(3, "A"); // 030102000001, a2 "A"
    EXPECT_TRUE(r.counted);
    EXPECT_EQ(r.mark, QuestionMark::Right);
    EXPECT_EQ(p.row("030102000001").mid(3), (QVariantList{1, 0}));
    EXPECT_EQ(p.chapter("030102"), (QVariantList{1, 1, 0}));
    EXPECT_EQ(p.chapter("030101"), (QVariantList{0, 0, 0}));
    EXPECT_EQ(p.rule("010001000002"), (QVariantList{1, 1, 0}));
    EXPECT_EQ(p.day(), (QVariantList{1, QVariant(), 1, QVariant()}));
}

TEST(AnswerModel, ArticleWalkStopsAtTheFirstEmptySlot)
{
    Practice p;
    p.bank.db().exec("UPDATE tab_answ SET K3='', K4='010002000001' WHERE A1=?", {kQ1});
    p.openWindow();
    p.answer(1, "B");
    EXPECT_EQ(p.rule("010002000001"), (QVariantList{0, 0, 0}));
    EXPECT_EQ(p.law("01"), (QVariantList{0, 0, 0}));
    EXPECT_EQ(p.chapter("030101"), (QVariantList{1, 1, 0})); // the chapter still counts
}

TEST(AnswerModel, AnAnswerGivenAtMidnightNamesOneDay)
{
    // The clock passes midnight while the answer is recorded: every row it writes still names
    // the day it was given on.
    Practice p;
    p.openWindow();
    const QDate before(2026, 3, 7);
    int reads = 0;
    p.bank.dm().today = [&] { return reads++ == 0 ? before : before.addDays(1); };
    ASSERT_TRUE(p.answer(1, "A").counted);
    EXPECT_EQ(p.row(kQ1, "E1").value(0).toString(), "2026-03-07");
    EXPECT_EQ(p.bank.db().scalar("SELECT group_concat(A1) FROM tab_rz").toString(), "2026-03-07");
    EXPECT_EQ(p.bank.db().scalar("SELECT last_review FROM tab_fx WHERE A1=?", {kQ1}).toString(), "2026-03-07");
    EXPECT_EQ(p.bank.dm().today(), before.addDays(1)); // the clock is read again afterwards
}

TEST(AnswerModel, EmptyAnswerClearsOnlyTheWindowAnswer)
{
    Practice p;
    p.openWindow();
    p.answer(1, "A");
    const RecordResult r = p.answer(1, "");
    EXPECT_TRUE(r.emptyAnswer);
    EXPECT_FALSE(r.counted);
    EXPECT_EQ(p.row(kQ1).mid(1), (QVariantList{"A", "", 1, -3}));
    // Choosing "A" again after clearing is a new answer in this window.
    p.answer(1, "A");
    EXPECT_EQ(p.row(kQ1).mid(3), (QVariantList{2, -4}));
    EXPECT_EQ(p.day(), (QVariantList{2, 2, 1, 1}));
    // Record 0 does nothing.
    EXPECT_FALSE(p.answer(0, "B").counted);
    EXPECT_EQ(p.row(kQ1).mid(3), (QVariantList{2, -4}));
}

TEST(AnswerModel, AFailedCounterRollsBackTheWholeAnswer)
{
    Practice p;
    p.openWindow();
    p.bank.db().execScript(
        "CREATE TRIGGER refuse BEFORE UPDATE ON tab_rule BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    EXPECT_THROW(p.answer(1, "A"), DbError);
    EXPECT_EQ(p.row(kQ1).mid(1), (QVariantList{QVariant(), QVariant(), 0, 0}));
    EXPECT_EQ(p.bank.db().scalar("SELECT count(*) FROM tab_rz").toInt(), 0);
    EXPECT_EQ(p.chapter("030101"), (QVariantList{0, 0, 0}));
    // The row was put back: the next answer starts from the stored values.
    EXPECT_EQ(p.q().recNo(), 1);
    EXPECT_EQ(p.q().text("e2_1"), "");
    p.bank.db().execScript("DROP TRIGGER refuse;");
    p.answer(1, "A");
    EXPECT_EQ(p.row(kQ1).mid(3), (QVariantList{1, -3}));
    EXPECT_EQ(p.chapter("030101"), (QVariantList{1, 1, 1}));
}

TEST(AnswerModel, AfterAFailedSaveTheNextSaveGoesToTheQuestionOnScreen)
{
    // A "new questions" set: reloading it after a failure would drop the questions answered in
    // this window and shift every record number after them.
    Practice p;
    loadPracticeSet(p.bank.db(), p.q(), QStringLiteral("select * from tab_answ where ifnull(e2,'')='' order by a1"));
    const int count = p.q().recordCount();
    ASSERT_GE(count, 3);
    p.q().moveTo(3);
    const QString third = p.q().text("a1");
    p.answer(1, "A");
    p.answer(2, "A");

    // The disk fills while the third answer is saved (the last write of the transaction fails).
    p.bank.db().execScript(
        "CREATE TEMP TRIGGER full BEFORE UPDATE ON tab_answ BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;");
    EXPECT_THROW(p.answer(3, "B"), DbError);
    EXPECT_EQ(p.q().recordCount(), count);
    EXPECT_EQ(p.q().recNo(), 3);
    EXPECT_EQ(p.q().text("a1"), third);
    EXPECT_EQ(p.q().text("e2_1"), "");
    EXPECT_EQ(p.bank.db().scalar("SELECT sum(A2) FROM tab_rz").toInt(), 2);

    p.bank.db().execScript("DROP TRIGGER full;");
    EXPECT_TRUE(p.answer(3, "B").counted);
    EXPECT_EQ(p.row(third).value(1).toString(), "B");
    EXPECT_EQ(p.bank.db().scalar("SELECT count(*) FROM tab_answ WHERE E2='B'").toInt(), 1);
    EXPECT_EQ(p.bank.db().scalar("SELECT sum(A2) FROM tab_rz").toInt(), 3);
    // The rows before it keep their window answers.
    p.q().moveTo(1);
    EXPECT_EQ(p.q().text("e2_1"), "A");
}

TEST(AnswerModel, OpeningASetResetsOnlyNonEmptyWindowAnswers)
{
    Practice p;
    p.bank.db().exec("UPDATE tab_answ SET E2_1='B' WHERE A1=?", {kQ1});
    p.bank.db().exec("UPDATE tab_answ SET E2_1=NULL WHERE A1<>?", {kQ1});
    p.q().setFilter("A13=11", [](const Dataset&, int) { return false; });
    EXPECT_FALSE(loadPracticeSet(p.bank.db(), p.q(), "select * from tab_answ where a13=99"));
    EXPECT_EQ(p.bank.db().scalar("SELECT count(*) FROM tab_answ WHERE E2_1=''").toInt(), 1);
    EXPECT_EQ(p.bank.db().scalar("SELECT count(*) FROM tab_answ WHERE E2_1 IS NULL").toInt(), 2);
    EXPECT_TRUE(loadPracticeSet(p.bank.db(), p.q(), "select * from tab_answ"));
    EXPECT_EQ(p.q().filterText(), "");
    EXPECT_EQ(p.q().recordCount(), 3);
}

TEST(AnswerText, ReadsThePageControls)
{
    auto controls = [](const char* visibleDown, int chosen = -1) {
        // "vd" per option: v visible, d down; '-' hidden and up, 'h' hidden but down.
        AnswerControls c;
        for (int i = 0; i < kOptionButtons && visibleDown[i]; ++i) {
            c.visible[size_t(i)] = visibleDown[i] == 'v' || visibleDown[i] == 'd';
            c.down[size_t(i)] = visibleDown[i] == 'd' || visibleDown[i] == 'h';
        }
        c.chosenItem = chosen;
        return c;
    };
    const struct {
        int page;
        AnswerControls c;
        const char* text;
    } cases[] = {
        {SingleChoicePage, controls("vvdv--"), "C"},
        {SingleChoicePage, controls("vvvv--"), ""},
        {SingleChoicePage, controls("vvvvh-"), ""}, // key E on a four-option question
        {MultipleChoicePage, controls("ddvdv-"), "ABD"},
        {MultipleChoicePage, controls("vdvdvh"), "BD"},
        {MultipleChoicePage, controls("vvvvvv"), ""},
        {SubjectivePage, controls("dddddd", -1), ""},
        {SubjectivePage, controls("", 0), "0"},
        {SubjectivePage, controls("", 1), "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(answerText(c.page, c.c), c.text) << c.page << " " << c.text;
}

TEST(AnswerModel, ControlsAndSideButtonsFollowTheWindowAnswer)
{
    Practice p;
    p.bank.db().exec("UPDATE tab_answ SET A14='  ' WHERE A1='030101000002'");
    p.bank.db().exec("UPDATE tab_answ SET A14='记住' WHERE A1=?", {kQ1});
    p.openWindow();
    Dataset& q = p.q();

    // Before an answer nothing is revealed.
    q.moveTo(2);
    SideButtons b = sideButtonsFor(q, true);
    EXPECT_FALSE(b.answer || b.explain || b.points);
    EXPECT_EQ(noteCaptionFor(q), "笔记");

    p.answer(2, "ADC");
    AnswerControls c = fillAnswerControls(q, MultipleChoicePage);
    EXPECT_EQ(answerText(MultipleChoicePage, c), "ACD");
    EXPECT_EQ(c.visible, (std::array<bool, 6>{true, true, true, true, true, false}));
    b = sideButtonsFor(q, false);
    EXPECT_TRUE(b.answer);
    EXPECT_FALSE(b.explain);
    EXPECT_TRUE(b.points);

    p.answer(1, "B");
    EXPECT_EQ(noteCaptionFor(q), "有内容");
    c = fillAnswerControls(q, SingleChoicePage);
    EXPECT_EQ(c.down, (std::array<bool, 6>{false, true, false, false, false, false}));
    EXPECT_TRUE(sideButtonsFor(q, true).explain);

    // A type without a reference answer keeps "答案" shut; blank k3 keeps "考点" shut.
    p.bank.db().exec("UPDATE tab_answ SET A13=72, K3=' ' WHERE A1=?", {kQ1});
    q.requery();
    q.moveTo(1);
    b = sideButtonsFor(q, true);
    EXPECT_FALSE(b.answer);
    EXPECT_FALSE(b.points);
    EXPECT_TRUE(b.explain);
}

TEST(AnswerModel, PicturesAndVerdicts)
{
    EXPECT_EQ(pictureFile(upPicture(markFor("", "B"))), "pic/qmkbup.bmp");
    EXPECT_EQ(pictureFile(downPicture(markFor("", "B"))), "pic/qmkbdw.bmp");
    EXPECT_EQ(pictureFile(upPicture(markFor("B", "B"))), "pic/qmkbyes.bmp");
    EXPECT_EQ(pictureFile(downPicture(markFor("B", "B"))), "pic/qmkbdw_r.bmp");
    EXPECT_EQ(pictureFile(upPicture(markFor("b", "B"))), "pic/qmkbno.bmp"); // case matters
    EXPECT_EQ(pictureFile(downPicture(markFor("A", "B"))), "pic/qmkbdw_w.bmp");

    AnswerControls c;
    c.visible = {true, true, true, true, false, false};
    c.down = {true, false, true, true, false, false};
    Verdict v = answerVerdict(MultipleChoicePage, c, "ACD");
    EXPECT_EQ(v.line, "恭喜你，做对了！");
    EXPECT_EQ(v.given, "ACD");
    v = answerVerdict(SingleChoicePage, c, "C");
    EXPECT_EQ(v.given, "A");
    EXPECT_EQ(v.line, "很遗憾，做错了，请继续努力！");
    // Self-assessment: "会" is right against the key "1"; the panel shows the item's caption
    // and the model answer, or the key's caption when there is none.
    const struct {
        int chosen;
        const char* model;
        const char* line;
        const char* given;
        const char* correct;
    } selfAssessed[] = {
        {1, "应当认定为正当防卫。", "恭喜你，做对了！", "会", "应当认定为正当防卫。"},
        {0, "应当认定为正当防卫。", "很遗憾，做错了，请继续努力！", "不会", "应当认定为正当防卫。"},
        {-1, "", "很遗憾，做错了，请继续努力！", "", "会"},
    };
    for (const auto& a : selfAssessed) {
        c.chosenItem = a.chosen;
        v = answerVerdict(SubjectivePage, c, "1", QString::fromUtf8(a.model));
        EXPECT_EQ(v.line, QString::fromUtf8(a.line)) << a.chosen;
        EXPECT_EQ(v.given, QString::fromUtf8(a.given)) << a.chosen;
        EXPECT_EQ(v.correct, QString::fromUtf8(a.correct)) << a.chosen;
    }
    EXPECT_EQ(modelAnswerOf(QVariant()), "");
    EXPECT_EQ(modelAnswerOf(QStringLiteral(" 应当认定为正当防卫。 ")), "应当认定为正当防卫。");
    EXPECT_EQ(modelAnswerOf(QByteArray("{\\rtf1\\ansi First\\par Second}")), "First\nSecond");

    // Every type has its page, whatever was shown before: only 11, 14 and true/false are choices.
    const std::pair<int, AnswerPage> pages[] = {{11, SingleChoicePage}, {31, SingleChoicePage},
                                                {14, MultipleChoicePage}, {22, SubjectivePage},
                                                {64, SubjectivePage},     {70, SubjectivePage},
                                                {72, SubjectivePage},     {74, SubjectivePage}};
    for (const auto& [type, page] : pages)
        EXPECT_EQ(AnswerPageForType(type), page) << type;
    for (int t : {22, 72, 73, 74})
        EXPECT_TRUE(isNoAnswerType(t));
    EXPECT_FALSE(isNoAnswerType(11));
}
