#include "bank_writer.h"

#include "render.h"
#include "rules.h"

#include "store/bank_lock.h"
#include "store/content_version.h"
#include "store/schema.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <filesystem>

namespace qiming::bankbuild
{

Body composedStem(const Question& q)
{
    Body b = q.stem;
    for (int i = 0; i < q.options.size(); ++i) {
        const QStringList& p = q.options[i].paragraphs;
        for (int j = 0; j < p.size(); ++j)
            b.paragraphs << (j == 0 ? QString(QChar(u'A' + i)) + QStringLiteral(". ") + p[j] : p[j]);
    }
    if (answerKindOf(q.type) == AnswerKind::TrueFalse) b.paragraphs << QStringLiteral("A. 正确　　B. 错误");
    return b;
}

Body composedArticle(const Article& a)
{
    Body b = a.text;
    if (a.summary) b.paragraphs.prepend(QStringLiteral("==【本条要旨，非法条原文】=="));
    return b;
}

namespace
{

class Writer
{
public:
    Writer(const Bank& bank, Database& db) : bank_(bank), db_(db) {}

    void run(const QDate& today)
    {
        Transaction tx(db_);
        writeChapters();
        writeTypes();
        writeQuestions();
        writeLaws();
        db_.exec(QStringLiteral(
                     "INSERT INTO tab_plan (PlanMark, PlanAmount, PlanTime, ExamDate, ExamTime, LeastMark) "
                     "VALUES (0, ?, ?, ?, ?, ?)"),
                 {bank_.info.planAmount, bank_.info.planMinutes,
                  today.addMonths(bank_.info.examAfterMonths).toString(QStringLiteral("yyyy-MM-dd")),
                  bank_.info.examSeconds, bank_.info.leastMark});
        db_.exec(QStringLiteral("INSERT INTO tab_sj (sjbs, cpbs) VALUES (NULL, ?)"), {bank_.info.product});
        tx.commit();
    }

private:
    void writeChapters()
    {
        QHash<QString, int> perChapter;
        for (const auto& q : bank_.questions)
            ++perChapter[q.chapter.toLower()];
        auto st =
            db_.prepare(QStringLiteral("INSERT INTO tab_kmmc (C1, C1_1, C2, C3, C4, D1, D2, C6, C7, jx, bh) "
                                       "VALUES (?, ?, ?, ?, 0, 0, 0, '0', ?, NULL, ?)"));
        int bh = 0;
        for (const auto& c : bank_.chapters) {
            int below = 0;
            for (auto it = perChapter.cbegin(); it != perChapter.cend(); ++it)
                if (it.key().startsWith(c.code.toLower())) below += it.value();
            st->bindAll({c.code, c.caption, c.name, below,
                         c.chart ? QStringLiteral("0") : QStringLiteral("1"), ++bh});
            st->step();
            st->reset();
        }
    }

    void writeTypes()
    {
        QVector<QuestionType> types = bank_.types;
        std::sort(types.begin(), types.end(), [](const auto& a, const auto& b) { return a.code < b.code; });
        for (int s = 1; s <= kSubjects; ++s) {
            auto st = db_.prepare(
                QStringLiteral("INSERT INTO tab_tx%1 (A1, B1, B2, B3, time) VALUES (?, ?, ?, ?, ?)").arg(s));
            for (const auto& t : types) {
                st->bindAll({t.code, t.name, paperQuota(s, t.code), t.scores[s - 1], t.minutes});
                st->step();
                st->reset();
            }
        }
    }

    void writeQuestions()
    {
        auto answ = db_.prepare(QStringLiteral(
            "INSERT INTO tab_answ (A1, A2, A2_1, K3, K4, K5, K6, K7, K8, K9, K10, K11, K12, A10, A13, A14, "
            "E1, E2, E2_1, E3, E4, F1, csbs, xx, ecount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, "
            "NULL, NULL, NULL, '', 0, 0, 0, NULL, ?, 0)"));
        auto exer = db_.prepare(QStringLiteral("INSERT INTO tab_exer (A1, A15, jx) VALUES (?, ?, ?)"));
        for (const auto& q : bank_.questions) {
            QVariantList row{q.id, q.answer, q.optionCount};
            for (int k = 0; k < 10; ++k)
                row << (k < q.links.size() ? QVariant(q.links[k]) : QVariant());
            row << q.chapter << q.type << q.order;
            answ->bindAll(row);
            answ->step();
            answ->reset();
            exer->bindAll({q.id, storedText(composedStem(q)), storedText(q.explanation)});
            exer->step();
            exer->reset();
        }
        auto title = db_.prepare(QStringLiteral("INSERT INTO tab_title (A1, A15) VALUES (?, ?)"));
        for (const auto& c : bank_.cases) {
            title->bindAll({c.id, storedText(c.stem)});
            title->step();
            title->reset();
        }
    }

    void writeLaws()
    {
        // q of an article, a law and a group: the questions linking it (or any article under it),
        // each question counted once.
        QHash<QString, int> q;
        for (const auto& question : bank_.questions) {
            QSet<QString> keys;
            for (const auto& id : question.links)
                keys << id << id.left(6) << id.left(2);
            for (const auto& key : keys)
                ++q[key];
        }
        auto fgmc = db_.prepare(
            QStringLiteral("INSERT INTO tab_fgmc (id, n, bh, q, q1, q2, q4) VALUES (?, ?, ?, ?, 0, 0, 0)"));
        int bh = 0;
        for (const auto& g : bank_.groups) {
            fgmc->bindAll({g.id, g.name, ++bh, q.value(g.id)});
            fgmc->step();
            fgmc->reset();
            for (const auto& l : bank_.laws) {
                if (!l.id.startsWith(g.id)) continue;
                fgmc->bindAll({l.id, l.name, ++bh, q.value(l.id)});
                fgmc->step();
                fgmc->reset();
            }
        }
        auto rule = db_.prepare(QStringLiteral(
            "INSERT INTO tab_rule (ftid, id, sn, n, q, q1, q2, q4) VALUES (?, ?, ?, ?, ?, 0, 0, 0)"));
        for (const auto& a : bank_.articles) {
            rule->bindAll({a.ftid, a.lawId, a.title, storedText(composedArticle(a)), q.value(a.ftid)});
            rule->step();
            rule->reset();
        }
    }

    const Bank& bank_;
    Database& db_;
};

} // namespace

void writeBank(const Bank& bank, const QString& path, const QDate& today)
{
    Database db;
    db.open(path, Database::OpenMode::Create);
    db.execScript(QStringLiteral("PRAGMA synchronous=OFF;"));
    createSchema(db);
    Writer(bank, db).run(today);
    lockBank(db, defaultBankPassword());
    stampContentVersion(db, newContentVersion());
}

void writeBankAtomically(const Bank& bank, const QString& path, const QDate& today)
{
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    try {
        writeBank(bank, part, today);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(part).toStdString(), QFile::encodeName(path).toStdString(),
                            error);
    if (error) {
        QFile::remove(part);
        throw DbError(QStringLiteral("cannot move the bank into place: %1")
                          .arg(QString::fromStdString(error.message())),
                      0);
    }
}

} // namespace qiming::bankbuild
