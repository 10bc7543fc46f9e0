// What the builder writes: a bank the program can connect to, with every counter derived from
// the content and every progress counter at zero.

#include "source_tree.h"

#include "bank_writer.h"
#include "richtext/rtf.h"
#include "validate.h"

#include "store/bank_lock.h"
#include "store/data_module.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::bankbuild;
using qiming::bankbuild::testing::SourceTree;

namespace
{

class WrittenBank : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        path = dir.path() + QStringLiteral("/data/QIMING000001.mdb");
        ASSERT_TRUE(tree.problems().isEmpty());
        writeBankAtomically(tree.read(), path, QDate(2026, 3, 7));
        db.open(path, Database::OpenMode::ReadOnly);
    }
    QVariant value(const QString& sql, const QVariantList& params = {}) { return db.scalar(sql, params); }

    SourceTree tree;
    QTemporaryDir dir;
    QString path;
    Database db;
};

TEST_F(WrittenBank, TheProgramCanConnect)
{
    EXPECT_TRUE(bankAccepts(db, defaultBankPassword()));
    EXPECT_FALSE(bankAccepts(db, QStringLiteral("another")));
    TDM1 dm(dir.path(), defaultBankPassword());
    dm.DataModuleCreate();
    EXPECT_TRUE(dm.connected);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
}

TEST_F(WrittenBank, ChapterCountersCountTheNodeAndBelow)
{
    const auto rows =
        db.rows(QStringLiteral("SELECT C1, C3, C4, D1, D2, C6, C7, bh FROM tab_kmmc ORDER BY bh"));
    QMap<QString, int> c3;
    for (const auto& r : rows) {
        c3[r[0].toString()] = r[1].toInt();
        EXPECT_EQ(r[2].toInt() + r[3].toInt() + r[4].toInt(), 0);
        EXPECT_EQ(r[5].toString(), QStringLiteral("0"));
        EXPECT_EQ(r[6].toString(),
                  r[0].toString() == QLatin1String("02") ? QStringLiteral("0") : QStringLiteral("1"));
    }
    EXPECT_EQ(c3.value("030101"), 3);
    EXPECT_EQ(c3.value("030102"), 1);
    EXPECT_EQ(c3.value("0301"), 4);
    EXPECT_EQ(c3.value("03"), 4);
    EXPECT_EQ(c3.value("0501"), 2);
    EXPECT_EQ(c3.value("0"), 6);
    EXPECT_EQ(c3.value("3"), 0);
    EXPECT_EQ(c3.value("xx"), 0);
    EXPECT_EQ(rows.first()[7].toInt(), 1);
    EXPECT_EQ(rows.last()[0].toString(), QStringLiteral("xx"));
}

TEST_F(WrittenBank, LawCountersCountEachLinkingQuestionOnce)
{
    auto q = [&](const QString& table, const QString& key, const QString& id) {
        return value(QStringLiteral("SELECT q FROM %1 WHERE %2 = ?").arg(table, key), {id}).toInt();
    };
    EXPECT_EQ(q("tab_rule", "ftid", "0100010017"), 2);
    EXPECT_EQ(q("tab_rule", "ftid", "0100010018"), 2);
    EXPECT_EQ(q("tab_rule", "ftid", "0100010188"), 2);
    EXPECT_EQ(q("tab_rule", "ftid", "02000101331"), 2);
    // The first question links 17 and 18 of the same law and group: it counts once there.
    EXPECT_EQ(q("tab_fgmc", "id", "010001"), 5);
    EXPECT_EQ(q("tab_fgmc", "id", "01"), 5);
    EXPECT_EQ(q("tab_fgmc", "id", "02"), 2);
    EXPECT_EQ(value("SELECT sum(q1) + sum(q2) + sum(q4) FROM tab_rule").toInt(), 0);
    EXPECT_EQ(value("SELECT sum(q1) + sum(q2) + sum(q4) FROM tab_fgmc").toInt(), 0);
    // Groups come first in the catalogue, each followed by its laws.
    const auto ids = db.rows(QStringLiteral("SELECT id FROM tab_fgmc ORDER BY bh"));
    ASSERT_EQ(ids.size(), 4);
    EXPECT_EQ(ids[0][0].toString() + ids[1][0].toString() + ids[2][0].toString() + ids[3][0].toString(),
              QStringLiteral("0101000102020001"));
    EXPECT_EQ(value("SELECT sn FROM tab_rule WHERE ftid = '02000101331'").toString(),
              QStringLiteral("第一百三十三条之一"));
}

TEST_F(WrittenBank, QuestionRowsStartUnanswered)
{
    const auto rows = db.rows(QStringLiteral("SELECT A1, A2, A2_1, K3, K4, K5, A10, A13, E1, E2, E2_1, E3, "
                                             "E4, F1, csbs, xx, ecount, A14 FROM tab_answ "
                                             "ORDER BY A1"));
    ASSERT_EQ(rows.size(), 6);
    const auto& first = rows[0];
    EXPECT_EQ(first[0].toString(), QStringLiteral("030101110001"));
    EXPECT_EQ(first[1].toString(), QStringLiteral("B"));
    EXPECT_EQ(first[2].toInt(), 3);
    EXPECT_EQ(first[3].toString(), QStringLiteral("0100010017"));
    EXPECT_EQ(first[4].toString(), QStringLiteral("0100010018"));
    EXPECT_FALSE(first[5].isValid());
    for (const auto& r : rows) {
        EXPECT_FALSE(r[8].isValid()); // E1
        EXPECT_FALSE(r[9].isValid()); // E2 NULL: the review set leaves it out
        EXPECT_EQ(r[10].toString(), QString());
        EXPECT_TRUE(r[10].isValid()); // E2_1 is '' rather than NULL
        EXPECT_EQ(r[11].toInt() + r[12].toInt() + r[13].toInt() + r[16].toInt(), 0);
        EXPECT_FALSE(r[14].isValid());
        EXPECT_FALSE(r[17].isValid());
    }
    EXPECT_EQ(value("SELECT count(*) FROM tab_rz").toInt() + value("SELECT count(*) FROM tab_cj").toInt(), 0);
}

TEST_F(WrittenBank, MultiPartStemsAreFoundByTheFirstSixteenCharacters)
{
    const auto parts = db.rows(QStringLiteral("SELECT A1 FROM tab_answ WHERE A1 LIKE '%-%'"));
    ASSERT_EQ(parts.size(), 2);
    for (const auto& p : parts)
        EXPECT_EQ(value("SELECT count(*) FROM tab_title WHERE A1 = ?", {p[0].toString().left(16)}).toInt(),
                  1);
}

TEST_F(WrittenBank, TextsCarryOptionsAndExplanations)
{
    const QVariant stem = value("SELECT A15 FROM tab_exer WHERE A1 = '030101110001'");
    const QVariant plainStem = value("SELECT A15 FROM tab_exer WHERE A1 = '030102720001'");
    EXPECT_EQ(plainStem.toString(), QStringLiteral("简述诉讼时效。"));
    ASSERT_EQ(stem.typeId(), QMetaType::QByteArray);
    EXPECT_TRUE(richtext::isRtf(stem.toByteArray()));
    EXPECT_EQ(richtext::toPlainText(stem.toByteArray()).trimmed(),
              QStringLiteral("成年的年龄是：\nA. 十六周岁\nB. 十八周岁\nC. 二十周岁"));
    // Marked words keep their emphasis.
    QTextDocument doc;
    richtext::decodeValue(value("SELECT A15 FROM tab_exer WHERE A1 = '030101140001'"), doc);
    const QTextBlock first = doc.begin();
    bool bold = false;
    for (auto it = first.begin(); !it.atEnd(); ++it)
        if (it.fragment().text() == QStringLiteral("正确"))
            bold = it.fragment().charFormat().fontWeight() >= QFont::Bold;
    EXPECT_TRUE(bold);
    // Questions written without "jx:" have none, so the windows keep "解析" disabled.
    EXPECT_FALSE(value("SELECT jx FROM tab_exer WHERE A1 = '030101140001'").isValid());
    EXPECT_TRUE(value("SELECT jx FROM tab_exer WHERE A1 = '030101110001'").isValid());
    EXPECT_EQ(value("SELECT count(*) FROM tab_exer").toInt(), 6);
}

TEST_F(WrittenBank, TypeTablesCarryQuotasAndScores)
{
    // Every subject's table lists every type; B2 is the paper's quota, 0 for types it does not draw.
    for (int s = 1; s <= 5; ++s)
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM tab_tx%1").arg(s)).toInt(), 6);
    auto b2 = [&](int s, int type) {
        return value(QStringLiteral("SELECT B2 FROM tab_tx%1 WHERE A1 = ?").arg(s), {type}).toInt();
    };
    EXPECT_EQ(b2(1, 11), 80);
    EXPECT_EQ(b2(1, 14), 40);
    EXPECT_EQ(b2(1, 70), 0);
    EXPECT_EQ(b2(2, 11), 50);
    EXPECT_EQ(b2(3, 14), 35);
    EXPECT_EQ(b2(4, 70), 10);
    EXPECT_EQ(b2(4, 11), 0);
    EXPECT_EQ(b2(5, 64), 6);
    EXPECT_EQ(value("SELECT sum(B2 * B3) FROM tab_tx1").toInt(), 160);
    EXPECT_DOUBLE_EQ(value("SELECT time FROM tab_tx3 WHERE A1 = 31").toDouble(), 0.5);
}

TEST_F(WrittenBank, PlanAndProductRows)
{
    const auto plan =
        db.rows(QStringLiteral("SELECT PlanMark, PlanAmount, PlanTime, ExamDate, ExamTime, LeastMark "
                               "FROM tab_plan"));
    ASSERT_EQ(plan.size(), 1);
    EXPECT_EQ(plan[0][0].toInt(), 0);
    EXPECT_EQ(plan[0][1].toInt(), 50);
    EXPECT_EQ(plan[0][2].toInt(), 60);
    EXPECT_EQ(plan[0][3].toString(), QStringLiteral("2026-09-07"));
    EXPECT_EQ(plan[0][4].toInt(), 7200);
    EXPECT_EQ(plan[0][5].toInt(), 96);
    const auto sj = db.rows(QStringLiteral("SELECT sjbs, cpbs FROM tab_sj"));
    ASSERT_EQ(sj.size(), 1);
    EXPECT_FALSE(sj[0][0].isValid());
    EXPECT_EQ(sj[0][1].toString(), QStringLiteral("QIMING000001"));
}

TEST(BankBuilder, BadSourcesLeaveTheOldBankAlone)
{
    SourceTree tree;
    tree.replace(QStringLiteral("questions/questions.txt"), QStringLiteral("answer: B"),
                 QStringLiteral("answer: Z"));
    QTemporaryDir out;
    const QString bank = out.path() + QStringLiteral("/QIMING000001.mdb");
    {
        QFile f(bank);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("previous bank");
    }
    QProcess builder;
    builder.start(QStringLiteral(QIMING_BANKBUILD), {QStringLiteral("--draft"), tree.path(), bank});
    ASSERT_TRUE(builder.waitForFinished(60000));
    EXPECT_EQ(builder.exitCode(), 1);
    const QString err = QString::fromUtf8(builder.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("questions/questions.txt:2: answer \"Z\""))) << err.toStdString();
    QFile f(bank);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("previous bank"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 1);
}

TEST(BankBuilder, GoodSourcesReplaceTheBank)
{
    SourceTree tree;
    QTemporaryDir out;
    const QString bank = out.path() + QStringLiteral("/QIMING000001.mdb");
    {
        QFile f(bank);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("previous bank");
    }
    QProcess builder;
    builder.start(QStringLiteral(QIMING_BANKBUILD), {QStringLiteral("--draft"), tree.path(), bank});
    ASSERT_TRUE(builder.waitForFinished(60000));
    EXPECT_EQ(builder.exitCode(), 0) << builder.readAllStandardError().toStdString();
    Database db;
    db.open(bank, Database::OpenMode::ReadOnly);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tab_answ")).toInt(), 6);
    // Without --draft the same sources fail: the papers cannot be filled.
    QProcess strict;
    strict.start(QStringLiteral(QIMING_BANKBUILD), {QStringLiteral("--check"), tree.path()});
    ASSERT_TRUE(strict.waitForFinished(60000));
    EXPECT_EQ(strict.exitCode(), 1);
}

} // namespace
