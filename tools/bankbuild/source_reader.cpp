#include "source_reader.h"

#include "derive.h"
#include "rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace qiming::bankbuild
{

namespace
{

struct Field {
    QString key;
    QStringList lines;
    Origin origin;
};

struct Record {
    QString kind;
    QStringList args;
    QVector<Field> fields;
    Origin origin;

    const Field* field(const QString& key) const
    {
        for (const auto& f : fields)
            if (f.key == key) return &f;
        return nullptr;
    }
    QString value(const QString& key) const
    {
        const Field* f = field(key);
        return f ? f->lines.join(QLatin1Char(' ')).trimmed() : QString();
    }
    bool flag(const QString& name) const { return args.contains(name); }
};

class Reader
{
public:
    Reader(const QString& dir, Problems& problems) : dir_(dir), problems_(problems) {}

    Bank run()
    {
        readBankInfo();
        readChapters();
        readTypes();
        for (const QString& file : filesIn(QStringLiteral("laws")))
            readLaws(file);
        for (const QString& file : filesIn(QStringLiteral("questions")))
            readQuestions(file);
        deriveCaptions(bank_);
        assignIds(bank_, problems_);
        return std::move(bank_);
    }

private:
    void problem(const Origin& where, const QString& message) { problems_.append({where, message}); }

    QStringList filesIn(const QString& sub)
    {
        QDir d(dir_ + QLatin1Char('/') + sub);
        if (!d.exists()) {
            problem(sub, QStringLiteral("folder missing"));
            return {};
        }
        QStringList files;
        for (const QString& name : d.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
            files << sub + QLatin1Char('/') + name;
        return files;
    }

    // The lines of a source file, or an empty list with a problem when it cannot be read.
    QStringList linesOf(const QString& file)
    {
        QFile f(dir_ + QLatin1Char('/') + file);
        if (!f.open(QIODevice::ReadOnly)) {
            problem(file, QStringLiteral("cannot read the file"));
            return {};
        }
        const QByteArray bytes = f.readAll();
        const QString text = QString::fromUtf8(bytes);
        if (text.toUtf8() != bytes) problem(file, QStringLiteral("not valid UTF-8"));
        QStringList lines = text.split(QLatin1Char('\n'));
        for (auto& l : lines)
            if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
        return lines;
    }

    static bool isComment(const QString& trimmed) { return trimmed.startsWith(QLatin1Char('#')); }

    // Splits a record file into "@kind args" headers and "key: text" fields; a line that starts
    // with no known key continues the field before it as a further paragraph.
    QVector<Record> records(const QString& file, const QStringList& keys)
    {
        static const QRegularExpression keyLine(QStringLiteral("^([A-Za-z][A-Za-z-]*)\\s*[:：]\\s*(.*)$"));
        QVector<Record> out;
        const QStringList lines = linesOf(file);
        for (int i = 0; i < lines.size(); ++i) {
            const QString t = lines[i].trimmed();
            const Origin where = file + QLatin1Char(':') + QString::number(i + 1);
            if (t.isEmpty() || isComment(t)) continue;
            if (t.startsWith(QLatin1Char('@'))) {
                QStringList parts =
                    t.mid(1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
                Record r;
                r.kind = parts.isEmpty() ? QString() : parts.takeFirst();
                r.args = parts;
                r.origin = where;
                out.append(r);
                continue;
            }
            if (out.isEmpty()) {
                problem(where, QStringLiteral("text before the first @record"));
                continue;
            }
            Record& r = out.last();
            const auto m = keyLine.match(t);
            if (m.hasMatch() && keys.contains(m.captured(1))) {
                const QString key = m.captured(1);
                if (r.field(key)) problem(where, QStringLiteral("field \"%1\" given twice").arg(key));
                Field f{key, {}, where};
                if (!m.captured(2).trimmed().isEmpty()) f.lines << m.captured(2).trimmed();
                r.fields.append(f);
            } else if (m.hasMatch()) {
                problem(where, QStringLiteral("unknown field \"%1\"").arg(m.captured(1)));
            } else if (r.fields.isEmpty()) {
                problem(where, QStringLiteral("text outside a field (fields start with \"key:\")"));
            } else {
                r.fields.last().lines << t;
            }
        }
        return out;
    }

    // Fields other than `allowed` are reported; so are missing `required` ones.
    void expectFields(const Record& r, const QStringList& allowed, const QStringList& required)
    {
        for (const auto& f : r.fields)
            if (!allowed.contains(f.key))
                problem(f.origin, QStringLiteral("field \"%1\" does not belong to @%2").arg(f.key, r.kind));
        for (const auto& key : required)
            if (!r.field(key) || r.field(key)->lines.isEmpty())
                problem(r.origin, QStringLiteral("@%1 needs \"%2:\"").arg(r.kind, key));
    }

    int intValue(const Record& r, const QString& key, int fallback)
    {
        if (!r.field(key)) return fallback;
        bool ok = false;
        const int v = r.value(key).toInt(&ok);
        if (!ok) problem(r.field(key)->origin, QStringLiteral("\"%1\" is not a whole number").arg(key));
        return ok ? v : fallback;
    }

    static Body bodyOf(const Field* f, bool plain)
    {
        Body b;
        b.plain = plain;
        if (f) b.paragraphs = f->lines;
        return b;
    }

    void readBankInfo()
    {
        const QString file = QStringLiteral("bank.txt");
        const auto recs = records(file, {QStringLiteral("product"), QStringLiteral("plan-amount"),
                                         QStringLiteral("plan-minutes"), QStringLiteral("exam-after-months"),
                                         QStringLiteral("exam-seconds"), QStringLiteral("least-mark")});
        if (recs.size() != 1 || recs[0].kind != QLatin1String("bank")) {
            problem(file, QStringLiteral("expected exactly one @bank record"));
            return;
        }
        const Record& r = recs[0];
        BankInfo& info = bank_.info;
        info.origin = r.origin;
        info.product = r.value(QStringLiteral("product"));
        info.planAmount = intValue(r, QStringLiteral("plan-amount"), info.planAmount);
        info.planMinutes = intValue(r, QStringLiteral("plan-minutes"), info.planMinutes);
        info.examAfterMonths = intValue(r, QStringLiteral("exam-after-months"), info.examAfterMonths);
        info.examSeconds = intValue(r, QStringLiteral("exam-seconds"), info.examSeconds);
        info.leastMark = intValue(r, QStringLiteral("least-mark"), info.leastMark);
    }

    // Table files: one entry a line, columns separated by "|".
    QVector<QPair<Origin, QStringList>> table(const QString& file)
    {
        QVector<QPair<Origin, QStringList>> rows;
        const QStringList lines = linesOf(file);
        for (int i = 0; i < lines.size(); ++i) {
            const QString t = lines[i].trimmed();
            if (t.isEmpty() || isComment(t)) continue;
            QStringList cols = t.split(QLatin1Char('|'));
            for (auto& c : cols)
                c = c.trimmed();
            rows.append({file + QLatin1Char(':') + QString::number(i + 1), cols});
        }
        return rows;
    }

    void readChapters()
    {
        for (const auto& [where, cols] : table(QStringLiteral("chapters.txt"))) {
            Chapter c;
            c.origin = where;
            c.code = cols.value(0);
            c.name = cols.value(1);
            for (int i = 2; i < cols.size(); ++i) {
                if (cols[i] == QLatin1String("chart"))
                    c.chart = true;
                else if (cols[i].startsWith(QLatin1String("caption=")))
                    c.caption = cols[i].mid(8).trimmed();
                else if (!cols[i].isEmpty())
                    problem(where,
                            QStringLiteral("unknown column \"%1\" (chart or caption=...)").arg(cols[i]));
            }
            bank_.chapters.append(c);
        }
    }

    void readTypes()
    {
        for (const auto& [where, cols] : table(QStringLiteral("types.txt"))) {
            QuestionType t;
            t.origin = where;
            bool ok = false;
            t.code = cols.value(0).toInt(&ok);
            if (!ok) problem(where, QStringLiteral("type code \"%1\" is not a number").arg(cols.value(0)));
            t.name = cols.value(1);
            t.minutes = cols.value(2).toDouble(&ok);
            if (!ok) problem(where, QStringLiteral("answer time \"%1\" is not a number").arg(cols.value(2)));
            const QStringList scores = cols.value(3).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (cols.size() != 4 || scores.size() != kSubjects)
                problem(where, QStringLiteral("expected: code | name | minutes | five scores"));
            for (int s = 0; s < kSubjects && s < scores.size(); ++s) {
                t.scores[s] = scores[s].toInt(&ok);
                if (!ok) problem(where, QStringLiteral("score \"%1\" is not a whole number").arg(scores[s]));
            }
            bank_.types.append(t);
        }
    }

    void readLaws(const QString& file)
    {
        const auto recs = records(file, {QStringLiteral("name"), QStringLiteral("alias"),
                                         QStringLiteral("text"), QStringLiteral("summary")});
        int law = -1;
        for (const Record& r : recs) {
            if (r.kind == QLatin1String("group")) {
                expectFields(r, {QStringLiteral("name")}, {QStringLiteral("name")});
                bank_.groups.append({r.args.value(0), r.value(QStringLiteral("name")), r.origin});
            } else if (r.kind == QLatin1String("law")) {
                expectFields(r, {QStringLiteral("name"), QStringLiteral("alias")},
                             {QStringLiteral("name"), QStringLiteral("alias")});
                bank_.laws.append({r.args.value(0), r.value(QStringLiteral("alias")),
                                   r.value(QStringLiteral("name")), r.origin});
                law = bank_.laws.size() - 1;
                aliases_.insert(bank_.laws.last().alias, bank_.laws.last().id);
            } else if (r.kind == QLatin1String("article")) {
                readArticle(r, law);
            } else {
                problem(r.origin, QStringLiteral("unknown record @%1 in a law file").arg(r.kind));
            }
        }
    }

    void readArticle(const Record& r, int law)
    {
        expectFields(r, {QStringLiteral("text"), QStringLiteral("summary")}, {});
        if (law < 0) {
            problem(r.origin, QStringLiteral("@article before any @law"));
            return;
        }
        static const QRegularExpression number(QStringLiteral("^(\\d{1,4})(?:-(\\d))?$"));
        const auto m = number.match(r.args.value(0));
        if (!m.hasMatch()) {
            problem(
                r.origin,
                QStringLiteral("article number \"%1\" should read like 17 or 133-1").arg(r.args.value(0)));
            return;
        }
        const Field* text = r.field(QStringLiteral("text"));
        const Field* summary = r.field(QStringLiteral("summary"));
        if (bool(text) == bool(summary))
            problem(r.origin, QStringLiteral("an article needs either \"text:\" (the statute's wording) or "
                                             "\"summary:\" (a marked summary)"));
        Article a;
        a.lawId = bank_.laws[law].id;
        a.ftid = articleId(a.lawId, m.captured(1).toInt(), m.captured(2).toInt());
        a.title = articleTitle(m.captured(1).toInt(), m.captured(2).toInt());
        a.summary = summary != nullptr;
        a.text = bodyOf(summary ? summary : text, r.flag(QStringLiteral("plain")));
        a.origin = r.origin;
        articleIds_.insert(a.ftid);
        bank_.articles.append(a);
    }

    // "民法典17", "刑法133-1" -> ftid; empty with a problem when it names nothing.
    QString resolveLink(const QString& ref, const Origin& where)
    {
        static const QRegularExpression link(QStringLiteral("^(\\D+?)(\\d{1,4})(?:-(\\d))?$"));
        const auto m = link.match(ref);
        if (!m.hasMatch()) {
            problem(where, QStringLiteral("link \"%1\" should read like 民法典17").arg(ref));
            return {};
        }
        const QString law = aliases_.value(m.captured(1));
        if (law.isEmpty()) {
            problem(where,
                    QStringLiteral("link \"%1\": no law has the alias \"%2\"").arg(ref, m.captured(1)));
            return {};
        }
        const QString id = articleId(law, m.captured(2).toInt(), m.captured(3).toInt());
        if (!articleIds_.contains(id)) {
            problem(where,
                    QStringLiteral("link \"%1\": the law has no such article in the sources").arg(ref));
            return {};
        }
        return id;
    }

    void readQuestions(const QString& file)
    {
        static const QStringList optionKeys = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                               QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"),
                                               QStringLiteral("G")};
        const QStringList keys = QStringList{QStringLiteral("stem"), QStringLiteral("answer"),
                                             QStringLiteral("links"), QStringLiteral("jx"),
                                             QStringLiteral("alike")} +
                                 optionKeys;
        QString chapter;
        int currentCase = -1;
        for (const Record& r : records(file, keys)) {
            if (r.kind == QLatin1String("chapter")) {
                expectFields(r, {}, {});
                chapter = r.args.value(0);
                currentCase = -1;
                continue;
            }
            if (chapter.isEmpty()) {
                problem(r.origin, QStringLiteral("@%1 before any @chapter").arg(r.kind));
                continue;
            }
            if (r.kind == QLatin1String("case")) {
                expectFields(r, {QStringLiteral("stem")}, {QStringLiteral("stem")});
                CaseStem c;
                c.chapter = chapter;
                c.type = typeArg(r);
                c.stem = bodyOf(r.field(QStringLiteral("stem")), r.flag(QStringLiteral("plain")));
                c.origin = r.origin;
                bank_.cases.append(c);
                currentCase = bank_.cases.size() - 1;
            } else if (r.kind == QLatin1String("q") || r.kind == QLatin1String("part")) {
                const bool part = r.kind == QLatin1String("part");
                if (part && currentCase < 0) {
                    problem(r.origin, QStringLiteral("@part outside a @case"));
                    continue;
                }
                if (!part) currentCase = -1;
                expectFields(r, keys, {QStringLiteral("stem")});
                Question q;
                q.chapter = chapter;
                q.type = part ? bank_.cases[currentCase].type : typeArg(r);
                q.caseIndex = part ? currentCase : -1;
                q.origin = r.origin;
                const bool plain =
                    r.flag(QStringLiteral("plain")) || (part && bank_.cases[currentCase].stem.plain);
                q.stem = bodyOf(r.field(QStringLiteral("stem")), plain);
                q.explanation = bodyOf(r.field(QStringLiteral("jx")), plain);
                readOptions(r, optionKeys, plain, q);
                q.answer = r.value(QStringLiteral("answer"));
                if (q.answer.isEmpty() && answerKindOf(q.type) == AnswerKind::SelfAssessed)
                    q.answer = QStringLiteral("1");
                if (answerKindOf(q.type) == AnswerKind::TrueFalse)
                    q.optionCount = 2;
                else if (answerKindOf(q.type) == AnswerKind::SelfAssessed)
                    q.optionCount = 1;
                const QString links = r.value(QStringLiteral("links"));
                for (const QString& ref :
                     links.split(QRegularExpression(QStringLiteral("[\\s,，、;；]+")), Qt::SkipEmptyParts)) {
                    const QString id = resolveLink(ref, r.field(QStringLiteral("links"))->origin);
                    if (!id.isEmpty()) q.links << id;
                }
                q.alike = r.value(QStringLiteral("alike"))
                              .split(QRegularExpression(QStringLiteral("[\\s,，、;；]+")), Qt::SkipEmptyParts);
                bank_.questions.append(q);
            } else {
                problem(r.origin, QStringLiteral("unknown record @%1 in a question file").arg(r.kind));
            }
        }
    }

    int typeArg(const Record& r)
    {
        bool ok = false;
        const int type = r.args.value(0).toInt(&ok);
        if (!ok) problem(r.origin, QStringLiteral("@%1 needs a question type code, e.g. @%1 11").arg(r.kind));
        return type;
    }

    void readOptions(const Record& r, const QStringList& optionKeys, bool plain, Question& q)
    {
        int last = -1;
        for (int i = 0; i < optionKeys.size(); ++i) {
            const Field* f = r.field(optionKeys[i]);
            if (!f) continue;
            if (i != last + 1)
                problem(f->origin,
                        QStringLiteral("option %1 follows a gap in the letters").arg(optionKeys[i]));
            last = i;
            q.options.append(bodyOf(f, plain));
        }
        q.optionCount = q.options.size();
    }

    QString dir_;
    Problems& problems_;
    Bank bank_;
    QHash<QString, QString> aliases_;
    QSet<QString> articleIds_;
};

} // namespace

Bank readSources(const QString& dir, Problems& problems)
{
    return Reader(dir, problems).run();
}

} // namespace qiming::bankbuild
