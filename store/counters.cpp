// The shared counter and daily-log operations of the data module.

#include "data_module.h"

#include <stdexcept>

namespace qiming {

namespace {

constexpr int kYes = 2;

qint64 readPiece(const QString& piece)
{
    bool ok = false;
    const qint64 n = piece.trimmed().toLongLong(&ok);
    if (!ok)
        throw std::invalid_argument(("not a number in a time text: " + piece).toStdString());
    return n;
}

QString twoDigits(qint64 n)
{
    return n < 10 ? QStringLiteral("0%1").arg(n) : QString::number(n);
}

void bump(Dataset& set, const char* field, qint64 delta)
{
    const QString name = QString::fromLatin1(field);
    set.setValue(name, set.integer(name) + delta);
}

} // namespace

qint64 ParseTimeString(const QString& text)
{
    qint64 total = 0;
    int i = 0;
    QString rest = text;
    while (rest.contains(QLatin1Char(':'))) {
        const int colon = int(rest.indexOf(QLatin1Char(':')));
        const QString piece = rest.left(colon);
        rest = rest.mid(colon + 1);
        if (i == 0)
            total += readPiece(piece) * 3600;
        else if (i == 1)
            total += readPiece(piece) * 60;
        else
            rest.clear();
        ++i;
    }
    if (i == 2)
        total += readPiece(rest.left(2));
    return total;
}

QString formatLogTime(qint64 seconds)
{
    const qint64 h = seconds / 3600, m = (seconds - 3600 * h) / 60, s = seconds - 3600 * h - 60 * m;
    return twoDigits(h) + QLatin1Char(':') + twoDigits(m) + QLatin1Char(':') + twoDigits(s);
}

QString formatClockTime(qint64 seconds)
{
    const qint64 h = seconds / 3600, m = (seconds % 3600) / 60, s = seconds % 60;
    return QString::number(h) + QLatin1Char(':') + twoDigits(m) + QLatin1Char(':') + twoDigits(s);
}

QString scoreText(qint64 answers, qint64 wrong)
{
    if (answers <= 0)
        return QStringLiteral("0");
    return QString::asprintf("%2.2f", double(answers - wrong) / double(answers) * 100.0);
}

void TDM1::LogDailyProgress(int firstToday, int wrong, int previousWrong)
{
    Cn1Table_rz.open();
    if (Cn1Table_rz.locate(QStringLiteral("A1"), todayText())) {
        Cn1Table_rz.edit();
        bump(Cn1Table_rz, "A2", 1);
        if (wrong == kYes)
            bump(Cn1Table_rz, "A3", 1);
        if (firstToday == kYes) {
            bump(Cn1Table_rz, "B1", 1);
            if (wrong == kYes)
                bump(Cn1Table_rz, "B2", 1);
        } else {
            if (previousWrong != kYes && wrong == kYes)
                bump(Cn1Table_rz, "B2", 1);
            if (previousWrong == kYes && wrong != kYes)
                bump(Cn1Table_rz, "B2", -1);
        }
        Cn1Table_rz.post();
    } else {
        Cn1Table_rz.append();
        Cn1Table_rz.setValue(QStringLiteral("A1"), todayText());
        Cn1Table_rz.setValue(QStringLiteral("A2"), 1);
        if (wrong == kYes) {
            Cn1Table_rz.setValue(QStringLiteral("A3"), 1);
            Cn1Table_rz.setValue(QStringLiteral("B2"), 1);
        }
        Cn1Table_rz.setValue(QStringLiteral("B1"), 1);
        Cn1Table_rz.post();
        Cn1Table_rz.close();
    }
}

void TDM1::BumpChapterCounters(const QString& code, int firstAnswer, int wrong)
{
    Cn1Table_kmmc.open();
    auto bumpRow = [&](const QString& c) {
        if (!Cn1Table_kmmc.locate(QStringLiteral("C1"), c))
            return;
        Cn1Table_kmmc.edit();
        if (firstAnswer == kYes)
            bump(Cn1Table_kmmc, "C4", 1);
        bump(Cn1Table_kmmc, "D1", 1);
        if (wrong == kYes)
            bump(Cn1Table_kmmc, "D2", 1);
        Cn1Table_kmmc.post();
    };
    bumpRow(code);
    for (int n = int(code.size()) - 1; n >= 1; --n)
        bumpRow(code.left(n));
}

void TDM1::BumpRuleCounters(const QStringList& articles, const QStringList& laws, const QStringList& groups,
                            int firstAnswer, int wrong)
{
    // Counters still NULL count as 0, so they are raised from 0.
    auto run = [&](const char* column) {
        const QString c = QString::fromLatin1(column);
        const struct {
            const char* table;
            const char* key;
            const QStringList& ids;
        } targets[] = {{"tab_rule", "ftid", articles}, {"tab_fgmc", "id", laws}, {"tab_fgmc", "id", groups}};
        for (const auto& t : targets) {
            if (t.ids.isEmpty())
                continue;
            QVariantList values;
            for (const QString& id : t.ids)
                values << id;
            ADOCn1.exec(QStringLiteral("update %1 set %2=ifnull(%2,0)+1 where %3 in %4")
                            .arg(QString::fromLatin1(t.table), c, QString::fromLatin1(t.key),
                                 Database::placeholders(int(values.size()))),
                        values);
        }
    };
    run("q2");
    if (firstAnswer == kYes)
        run("q1");
    if (wrong == kYes)
        run("q4");
}

void TDM1::AddStudyTime(const QString& elapsed)
{
    Cn1Table_rz.open();
    if (Cn1Table_rz.locate(QStringLiteral("A1"), todayText())) {
        const QString score =
            scoreText(Cn1Table_rz.integer(QStringLiteral("A2")), Cn1Table_rz.integer(QStringLiteral("A3")));
        const qint64 total = ParseTimeString(Cn1Table_rz.text(QStringLiteral("D1"))) + ParseTimeString(elapsed);
        Cn1Table_rz.edit();
        Cn1Table_rz.setValue(QStringLiteral("A4"), score);
        Cn1Table_rz.setValue(QStringLiteral("D1"), formatLogTime(total));
        Cn1Table_rz.post();
    }
    // Every chapter's score, in one statement rather than row by row.
    ADOCn1.exec(QStringLiteral(
        "update tab_kmmc set C6 = case when ifnull(D1,0) <= 0 then '0' "
        "else printf('%2.2f', (D1 - ifnull(D2,0)) * 100.0 / D1) end"));
    if (Cn1Table_kmmc.isOpen())
        Cn1Table_kmmc.requery();
}

int TDM1::TotalPaperScore()
{
    Cn1Table_tx.open();
    int total = 0;
    for (int r = 1; r <= Cn1Table_tx.recordCount(); ++r) {
        Cn1Table_tx.moveTo(r);
        total += int(Cn1Table_tx.integer(QStringLiteral("B2")) * Cn1Table_tx.integer(QStringLiteral("B3")));
    }
    return total;
}

void TDM1::DeletePaperTable(const QString& name)
{
    try {
        if (!ADOCn1.hasTable(name))
            return;
        ADOCn1.exec(QStringLiteral("DROP TABLE ") + Database::quoteIdentifier(name));
        Cn1Table_cj.open();
        if (Cn1Table_cj.locate(QStringLiteral("A1"), name))
            Cn1Table_cj.remove();
    } catch (...) {
        // Removing a paper is best effort: a leftover is dropped on the next attempt.
    }
}

} // namespace qiming
