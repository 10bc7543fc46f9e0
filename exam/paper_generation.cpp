#include "paper_generation.h"

#include "store/data_module.h"
#include "store/process_values.h"
#include "store/schema.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace qiming {

namespace {

const QString kPaperPrefix = QStringLiteral("tab_exam");

QString prefixClause(std::initializer_list<const char*> prefixes)
{
    QStringList parts;
    for (const char* p : prefixes) {
        parts << Database::prefixRange(QStringLiteral("A10"), QString::fromLatin1(p));
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QStringLiteral(") and");
}

// The number after "tab_exam", or -1 when there is none.
int paperNumber(const QString& table)
{
    static const QRegularExpression pattern(QStringLiteral("^tab_exam(\\d+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = pattern.match(table.trimmed());
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

const SubjectPaper* subjectPaper(int subject)
{
    static const QVector<SubjectPaper> papers = {
        {subjectTitle(1), prefixClause({"03"}), {{11, 80, QStringLiteral("03")}, {14, 40, QStringLiteral("03")}}, 120},
        {subjectTitle(2), prefixClause({"02"}), {{11, 50, QStringLiteral("02")}, {14, 30, QStringLiteral("02")}}, 80},
        {subjectTitle(3), prefixClause({"3"}), {{11, 60, QStringLiteral("3")}, {14, 35, QStringLiteral("3")}}, 95},
        {subjectTitle(4),
         prefixClause({"10", "11", "05", "08", "07", "04"}),
         {{70, 2, QStringLiteral("10")},
          {70, 2, QStringLiteral("11")},
          {70, 2, QStringLiteral("05")},
          {70, 1, QStringLiteral("08")},
          {70, 2, QStringLiteral("07")},
          {70, 1, QStringLiteral("04")}},
         10},
        {subjectTitle(5), prefixClause({"05"}), {{64, 6, QStringLiteral("05")}}, 6},
    };
    return subject >= 1 && subject <= papers.size() ? &papers[subject - 1] : nullptr;
}

QString paperTitle(const QDate& day, const QString& subjectTitle, int number)
{
    return day.toString(QStringLiteral("yyyy'年'MM'月'dd'日'")) + subjectTitle + QLatin1Char('[') +
           QString::number(number) + QLatin1Char(']');
}

RandomSource clockRandomSource()
{
    // Seeded from the clock for each paper, as a fresh draw should be.
    auto generator = std::make_shared<QRandomGenerator>(quint32(QDateTime::currentMSecsSinceEpoch()));
    return [generator](int n) { return int(generator->bounded(n)) + 1; };
}

NewPaper nextPaper(TDM1& dm, int subject)
{
    NewPaper paper;
    const auto newest = dm.ADOCn1.rows(QStringLiteral("select A3_1, A1 from tab_cj order by A3_1 desc limit 1"));
    paper.subject = subject;
    paper.number = newest.isEmpty() ? 1 : int(newest[0].value(0).toLongLong()) + 1;
    paper.title = paperTitle(dm.today(), subjectPaper(subject)->title, paper.number);

    int tableNumber = newest.isEmpty() ? 1 : paperNumber(newest[0].value(1).toString()) + 1;
    if (tableNumber <= 0) {
        // The newest row names no numbered table: take the number after every one in use.
        int highest = 0;
        for (const QString& t : dm.ADOCn1.tableNames())
            highest = std::max(highest, paperNumber(t));
        for (const auto& row : dm.ADOCn1.rows(QStringLiteral("select A1 from tab_cj")))
            highest = std::max(highest, paperNumber(row.value(0).toString()));
        tableNumber = highest + 1;
    }
    paper.table = kPaperPrefix + QString::number(tableNumber);
    return paper;
}

void registerPaper(TDM1& dm, const NewPaper& paper)
{
    Transaction tx(dm.ADOCn1);
    dm.DeletePaperTable(paper.table);
    dm.ADOCn1.exec(QStringLiteral("insert into tab_cj (A1, A3, A3_1, D1, kskm) values (?, ?, ?, ?, ?)"),
                   {paper.table, paper.title, paper.number, dm.todayText(),
                    paper.subject > 0 ? QVariant(paper.subject) : QVariant()});
    dm.ADOCn1.exec(paperTableDdl(paper.table));
    tx.commit();
    if (dm.Cn1Table_cj.isOpen())
        dm.Cn1Table_cj.requery();
}

void reloadArchive(TDM1& dm)
{
    Dataset& archive = dm.Cn1Table_cj;
    if (!archive.isOpen())
        return;
    try {
        archive.requery();
    } catch (const DbError&) {
        archive.close(); // opened afresh by its next user
    }
}

PaperError createPaper(TDM1& dm, int subject, const RandomSource& random, NewPaper& paper)
{
    if (!subjectPaper(subject))
        return PaperError::NoCandidates;
    PaperError result = PaperError::None;
    try {
        Transaction tx(dm.ADOCn1);
        paper = nextPaper(dm, subject);
        registerPaper(dm, paper);
        if (!openCandidates(dm, subject)) {
            result = PaperError::NoCandidates;
        } else {
            drawPaper(dm, subject, paper.table, random);
            const QString t = Database::quoteIdentifier(paper.table);
            if (dm.ADOCn1.scalar(QStringLiteral("select count(*) from ") + t).toLongLong() == 0)
                result = PaperError::DrawFailed;
            else
                tx.commit();
        }
    } catch (const DbError&) {
        reloadArchive(dm);
        throw;
    }
    if (result != PaperError::None)
        reloadArchive(dm); // the registration was rolled back
    return result;
}

int storedPaperSubject(TDM1& dm, const QString& table)
{
    try {
        const auto row = dm.ADOCn1.rows(QStringLiteral("select kskm, A3 from tab_cj where A1=? limit 1"), {table});
        if (row.isEmpty())
            return 0;
        const int stored = int(row[0].value(0).toLongLong());
        if (subjectPaper(stored))
            return stored;
        for (int s = 1; s <= kSubjectCount; ++s)
            if (row[0].value(1).toString().contains(subjectTitle(s)))
                return s;
    } catch (const DbError& e) {
        // A bank the schema upgrade could not reach has no kskm: the caller's subject stands
        // in. Failures of the file itself go on up.
        if (e.hasPlainReason())
            throw;
    }
    return 0;
}

int paperSubject(TDM1& dm, const QString& table)
{
    if (const int stored = storedPaperSubject(dm, table))
        return stored;
    return processValues().examSubject();
}

bool openCandidates(TDM1& dm, int subject)
{
    const SubjectPaper* paper = subjectPaper(subject);
    if (!paper)
        return false;
    Dataset& q = dm.Cn1Query_tm;
    q.close();
    q.clearFilter();
    // Only what the draw and the later grading look at: A1 to locate, A10/A13/F1 to filter.
    q.setSql(QStringLiteral("select A1, A10, A13, F1 from tab_answ where ") + paper->candidateClause +
                 QStringLiteral(" (f1 <> 1) order by E3"),
             {}, QStringLiteral("tab_answ"));
    q.open();
    return q.recordCount() > 0;
}

QStringList DrawQuestions(Dataset& candidates, int type, int count, const QString& prefix, const RandomSource& random)
{
    const int fType = candidates.fieldIndex(QStringLiteral("A13"));
    const int fChapter = candidates.fieldIndex(QStringLiteral("a10"));
    const int fVoid = candidates.fieldIndex(QStringLiteral("f1"));
    candidates.setFilter(QStringLiteral("A13=%1 and a10 like '%2*' and f1<>1").arg(type).arg(prefix),
                         [=](const Dataset& d, int row) {
                             const QVariant f1 = d.raw(row, fVoid);
                             return d.raw(row, fType).toInt() == type && f1.isValid() && f1.toInt() != 1 &&
                                    d.raw(row, fChapter).toString().startsWith(prefix, Qt::CaseInsensitive);
                         });
    const int n = candidates.recordCount();
    QStringList ids;
    if (n == 0)
        return ids;
    std::vector<int> positions;
    if (count >= n) {
        for (int p = 1; p <= n; ++p)
            positions.push_back(p);
    } else {
        std::set<int> drawn;
        while (int(positions.size()) < count) {
            const int p = random(n);
            if (drawn.insert(p).second)
                positions.push_back(p);
        }
    }
    for (int p : positions) {
        candidates.moveTo(p);
        ids << candidates.text(QStringLiteral("A1"));
    }
    return ids;
}

void InsertDrawnQuestions(Database& db, const QString& table, const QStringList& ids)
{
    if (ids.isEmpty())
        return;
    QVariantList values;
    for (const QString& id : ids)
        values << id;
    db.exec(QStringLiteral("insert into ") + Database::quoteIdentifier(table) +
                QStringLiteral("(a1,a2,a2_1,k3,k4,k5,k6,k7,k8,k9,k10,k11,k12,a10,a13,a14,e1,e2,e2_1,E3,E4,JX,CSBS,F1)"
                               " Select a.a1 as a1,a2,a2_1,k3,k4,k5,k6,k7,k8,k9,k10,k11,k12,a10,a13,a14,e1,e2,e2_1,"
                               "e3,e4,b.jx as jx,a.csbs as csbs,a.f1 as f1 "
                               " from tab_answ a,tab_exer b where a.a1=b.a1 and a.a1 in ") +
                Database::placeholders(int(values.size())),
            values);
}

void FillTypeQuota(TDM1& dm, int subject, const QString& table, int type, const RandomSource& random)
{
    const SubjectPaper* paper = subjectPaper(subject);
    if (!paper)
        return;
    for (const QuotaGroup& g : paper->groups) {
        if (g.type != type)
            continue;
        InsertDrawnQuestions(dm.ADOCn1, table, DrawQuestions(dm.Cn1Query_tm, g.type, g.count, g.prefix, random));
    }
}

void drawPaper(TDM1& dm, int subject, const QString& table, const RandomSource& random)
{
    dm.openTypeTable(subject);
    Dataset& tx = dm.Cn1Table_tx;
    for (int r = 1; r <= tx.recordCount(); ++r) {
        tx.moveTo(r);
        if (tx.integer(QStringLiteral("B2")) > 0)
            FillTypeQuota(dm, subject, table, int(tx.integer(QStringLiteral("A1"))), random);
    }
    dm.Cn1Query_tm.clearFilter();
}

bool loadPaper(TDM1& dm, const QString& table, bool isNew)
{
    Dataset& q = dm.Cn1Query_exam;
    try {
        q.close();
        q.clearFilter();
        if (isNew)
            dm.ADOCn1.exec(QStringLiteral("Update ") + Database::quoteIdentifier(table) + QStringLiteral(" set E2_1= ''"));
        q.setSql(QStringLiteral("select * from ") + Database::quoteIdentifier(table) + QStringLiteral(" order by A13,A1"),
                 {}, table);
        q.open();
    } catch (const DbError&) {
        return false;
    }
    return q.recordCount() > 0;
}

} // namespace qiming
