// The shared counter and daily-log operations of the data module.

#include "data_module.h"

#include <stdexcept>

namespace qiming {

namespace {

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

QString isoDateText(const QDate& day)
{
    const int y = day.year(), m = day.month(), d = day.day();
    if (!day.isValid() || y < 1 || y > 9999)
        return day.toString(Qt::ISODate);
    const char text[] = {char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10), char('0' + y % 10),
                         '-', char('0' + m / 10), char('0' + m % 10), '-', char('0' + d / 10), char('0' + d % 10)};
    return QString::fromLatin1(text, sizeof text);
}

QString scoreText(qint64 answers, qint64 wrong)
{
    if (answers <= 0)
        return QStringLiteral("0");
    return QString::asprintf("%2.2f", double(answers - wrong) / double(answers) * 100.0);
}

void TDM1::LogDailyProgress(bool firstToday, bool wrong, bool previousWrong)
{
    // Every count moves relative to what the bank holds, never from a value read earlier,
    // so nothing cached in a row set can be written back over a newer count.
    const QString day = todayText();
    const int w = wrong ? 1 : 0;
    int distinctWrong = 0;
    if (firstToday)
        distinctWrong = w;
    else if (!previousWrong && wrong)
        distinctWrong = 1;
    else if (previousWrong && !wrong)
        distinctWrong = -1;
    const int updated = ADOCn1.exec(QStringLiteral("update tab_rz set A2=ifnull(A2,0)+1, "
                               "A3=case when ?1 then ifnull(A3,0)+1 else A3 end, "
                               "B1=case when ?2 then ifnull(B1,0)+1 else B1 end, "
                               "B2=case when ?3<>0 then ifnull(B2,0)+?3 else B2 end where A1=?4"),
                {w, firstToday ? 1 : 0, distinctWrong, day});
    if (updated == 0) {
        // The day's first answer: the other columns stay NULL.
        ADOCn1.exec(QStringLiteral("insert into tab_rz (A1, A2, A3, B1, B2) values (?, 1, ?, 1, ?)"),
                    {day, wrong ? QVariant(1) : QVariant(), wrong ? QVariant(1) : QVariant()});
    }
    if (Cn1Table_rz.isOpen())
        Cn1Table_rz.close(); // reread on next use
}

void TDM1::BumpChapterCounters(const QString& code, bool firstAnswer, bool wrong)
{
    // The chapter and every prefix of its code that is a chapter too.
    QVariantList codes;
    for (int n = int(code.size()); n >= 1; --n)
        codes << code.left(n);
    if (codes.isEmpty())
        return;
    QVariantList values{firstAnswer ? 1 : 0, wrong ? 1 : 0};
    values << codes;
    ADOCn1.exec(QStringLiteral("update tab_kmmc set C4=ifnull(C4,0)+?, D1=ifnull(D1,0)+1, D2=ifnull(D2,0)+? "
                               "where C1 in %1")
                    .arg(Database::placeholders(int(codes.size()))),
                values);
}

void TDM1::BumpRuleCounters(const QStringList& articles, const QStringList& laws, const QStringList& groups,
                            bool firstAnswer, bool wrong)
{
    // Counters still NULL count as 0, so they are raised from 0. A law or group named twice
    // is counted once per statement, as an "in" list matches each row once.
    const struct {
        const char* table;
        const char* key;
        const QStringList& ids;
    } targets[] = {{"tab_rule", "ftid", articles}, {"tab_fgmc", "id", laws}, {"tab_fgmc", "id", groups}};
    for (const auto& t : targets) {
        if (t.ids.isEmpty())
            continue;
        QVariantList values{firstAnswer ? 1 : 0, wrong ? 1 : 0};
        for (const QString& id : t.ids)
            values << id;
        ADOCn1.exec(QStringLiteral("update %1 set q2=ifnull(q2,0)+1, q1=ifnull(q1,0)+?, q4=ifnull(q4,0)+? "
                                   "where %2 in %3")
                        .arg(QString::fromLatin1(t.table), QString::fromLatin1(t.key),
                             Database::placeholders(int(t.ids.size()))),
                    values);
    }
}

void TDM1::AddStudyTime(const QString& elapsed)
{
    const qint64 seconds = ParseTimeString(elapsed);
    Transaction tx(ADOCn1);
    const QVariantList day = ADOCn1.rows(QStringLiteral("select A2, A3, D1 from tab_rz where A1=?"), {todayText()}).value(0);
    if (!day.isEmpty()) {
        const QString score = scoreText(day[0].toLongLong(), day[1].toLongLong());
        const qint64 total = ParseTimeString(day[2].toString()) + seconds;
        ADOCn1.exec(QStringLiteral("update tab_rz set A4=?, D1=? where A1=?"),
                    {score, formatLogTime(total), todayText()});
        if (journal)
            journal->studyTimeAdded(todayText(), seconds);
    }
    // Every chapter's score, in one statement rather than row by row.
    ADOCn1.exec(QStringLiteral(
        "update tab_kmmc set C6 = case when ifnull(D1,0) <= 0 then '0' "
        "else printf('%2.2f', (D1 - ifnull(D2,0)) * 100.0 / D1) end"));
    tx.commit();
    if (Cn1Table_rz.isOpen())
        Cn1Table_rz.close();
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
        // The table, its archive row and the journal's event go together: a paper never
        // outlives its row, nor a row its paper.
        Transaction tx(ADOCn1);
        ADOCn1.exec(QStringLiteral("DROP TABLE ") + Database::quoteIdentifier(name));
        ADOCn1.exec(QStringLiteral("delete from tab_cj where A1 = ? collate nocase"), {name});
        if (journal)
            journal->paperRemoved(name);
        tx.commit();
    } catch (...) {
        // Removing a paper is best effort: a leftover is dropped on the next attempt.
    }
    try {
        if (Cn1Table_cj.isOpen())
            Cn1Table_cj.requery();
    } catch (const DbError&) {
        Cn1Table_cj.close();
    }
}

} // namespace qiming
