#include "validate.h"

#include "likeness.h"
#include "render.h"
#include "rules.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace qiming::bankbuild
{

int paperTotal(const Bank& bank, int subject)
{
    int total = 0;
    for (const auto& t : bank.types)
        total += paperQuota(subject, t.code) * t.scores[subject - 1];
    return total;
}

namespace
{

class Validator
{
public:
    Validator(const Bank& bank, const ValidateOptions& options) : bank_(bank), options_(options) {}

    Problems run()
    {
        checkInfo();
        checkChapters();
        checkTypes();
        checkLaws();
        checkCases();
        checkQuestions();
        checkKeyBalance();
        if (options_.checkContent) {
            checkKeyLengths();
            checkAllOptionKeys();
            checkLikeness();
        }
        if (options_.checkQuotas) checkQuotas();
        return problems_;
    }

private:
    void problem(const Origin& where, const QString& message) { problems_.append({where, message}); }

    void checkBody(const Body& body, const Origin& where, const QString& what)
    {
        const QString issue = markupProblem(body);
        if (!issue.isEmpty()) problem(where, what + QStringLiteral(": ") + issue);
    }

    void checkInfo()
    {
        const BankInfo& i = bank_.info;
        if (i.product.isEmpty()) problem(i.origin, QStringLiteral("the bank needs a product id"));
        if (i.planAmount <= 0 || i.planMinutes <= 0)
            problem(i.origin,
                    QStringLiteral("the plan needs a positive number of questions and minutes a day"));
        if (i.examAfterMonths < 1 || i.examAfterMonths > 24)
            problem(i.origin, QStringLiteral("exam-after-months should lie between 1 and 24"));
        if (i.examSeconds <= 0) problem(i.origin, QStringLiteral("exam-seconds should be positive"));
        const int total = paperTotal(bank_, 1);
        if (i.leastMark < 0 || i.leastMark > total)
            problem(i.origin, QStringLiteral("least-mark %1 does not fit subject 1's paper total %2")
                                  .arg(i.leastMark)
                                  .arg(total));
    }

    void checkChapters()
    {
        static const QRegularExpression codeChars(QStringLiteral("^[0-9A-Za-z]+$"));
        QSet<QString> seen;
        bool hidden = false;
        bool chart = false;
        for (const auto& c : bank_.chapters) {
            const QString key = c.code.toLower();
            chart = chart || c.chart;
            if (c.name.isEmpty()) problem(c.origin, QStringLiteral("chapter %1 has no name").arg(c.code));
            if (seen.contains(key))
                problem(c.origin, QStringLiteral("chapter code %1 is used twice").arg(c.code));
            if (key == QLatin1String("xx")) {
                hidden = true;
            } else if (!codeChars.match(c.code).hasMatch() ||
                       !QList<int>{1, 2, 4, 6}.contains(int(c.code.size()))) {
                problem(c.origin,
                        QStringLiteral("chapter code \"%1\" should have 1, 2, 4 or 6 letters or digits")
                            .arg(c.code));
            } else if (c.code.size() > 1) {
                const QString parent = c.code.left(c.code.size() == 2 ? 1 : c.code.size() - 2).toLower();
                if (!seen.contains(parent))
                    problem(c.origin,
                            QStringLiteral("chapter %1 has no parent %2 before it").arg(c.code, parent));
            }
            seen.insert(key);
        }
        if (!hidden)
            problem(QStringLiteral("chapters.txt"),
                    QStringLiteral("the hidden chapter row \"xx\" is missing"));
        if (!chart)
            problem(QStringLiteral("chapters.txt"), QStringLiteral("no chapter is marked for the chart"));
        for (const auto& s : paperSubjects())
            for (const auto& g : s.groups)
                if (!seen.contains(g.prefix))
                    problem(
                        QStringLiteral("chapters.txt"),
                        QStringLiteral("%1 draws from chapter %2, which is missing").arg(s.title, g.prefix));
        chapters_ = seen;
    }

    void checkTypes()
    {
        for (const auto& t : bank_.types) {
            if (t.code < 10 || t.code > 99)
                problem(t.origin, QStringLiteral("type code %1 should have two digits").arg(t.code));
            if (types_.contains(t.code))
                problem(t.origin, QStringLiteral("type %1 is listed twice").arg(t.code));
            types_.insert(t.code);
            if (t.name.isEmpty()) problem(t.origin, QStringLiteral("type %1 has no name").arg(t.code));
            if (t.minutes < 0.1 || t.minutes > 30)
                problem(t.origin,
                        QStringLiteral("answer time of type %1 should lie between 0.1 and 30 minutes")
                            .arg(t.code));
            const bool selfAssessed = answerKindOf(t.code) == AnswerKind::SelfAssessed;
            if (selfAssessed != isSubjectiveTypeName(t.name))
                problem(t.origin, selfAssessed
                                      ? QStringLiteral("type %1 is self-assessed, so its name must be one "
                                                       "of the subjective names (简答, 论述, 案例分析 ...)")
                                            .arg(t.code)
                                      : QStringLiteral("type %1 takes letters, so its name must not be a "
                                                       "subjective name")
                                            .arg(t.code));
            for (int s = 1; s <= kSubjects; ++s) {
                if (t.scores[s - 1] < 0)
                    problem(t.origin, QStringLiteral("type %1 has a negative score").arg(t.code));
                if (paperQuota(s, t.code) > 0 && t.scores[s - 1] <= 0)
                    problem(
                        t.origin,
                        QStringLiteral("subject %1 draws type %2, so it needs a score").arg(s).arg(t.code));
            }
        }
        for (const auto& s : paperSubjects())
            for (const auto& g : s.groups)
                if (!types_.contains(g.type))
                    problem(QStringLiteral("types.txt"),
                            QStringLiteral("%1 draws type %2, which is missing").arg(s.title).arg(g.type));
    }

    void checkLaws()
    {
        QSet<QString> groups;
        for (const auto& g : bank_.groups) {
            if (g.id.size() != 2)
                problem(g.origin, QStringLiteral("group id \"%1\" should have 2 characters").arg(g.id));
            if (groups.contains(g.id.toLower()))
                problem(g.origin, QStringLiteral("group %1 is defined twice").arg(g.id));
            groups.insert(g.id.toLower());
        }
        QSet<QString> aliases;
        QHash<QString, int> articlesOfLaw;
        for (const auto& l : bank_.laws) {
            if (l.id.size() != 6)
                problem(l.origin, QStringLiteral("law id \"%1\" should have 6 characters").arg(l.id));
            else if (!groups.contains(l.id.left(2).toLower()))
                problem(l.origin, QStringLiteral("law %1 belongs to no group %2").arg(l.id, l.id.left(2)));
            if (laws_.contains(l.id.toLower()))
                problem(l.origin, QStringLiteral("law %1 is defined twice").arg(l.id));
            if (aliases.contains(l.alias))
                problem(l.origin, QStringLiteral("alias %1 is used by two laws").arg(l.alias));
            laws_.insert(l.id.toLower());
            aliases.insert(l.alias);
            lawByTitle_.insert(l.alias, l.id);
            lawByTitle_.insert(l.name, l.id);
            lawByTitle_.insert(QString(l.name).remove(QStringLiteral("中华人民共和国")), l.id);
            aliasOf_.insert(l.id, l.alias);
            articlesOfLaw.insert(l.id, 0);
        }
        for (const auto& a : bank_.articles) {
            if (articles_.contains(a.ftid.toLower()))
                problem(a.origin, QStringLiteral("article %1 is defined twice").arg(a.title));
            articles_.insert(a.ftid.toLower());
            ++articlesOfLaw[a.lawId];
            if (a.ftid.size() > 12 || a.ftid.left(6) != a.lawId)
                problem(a.origin,
                        QStringLiteral("article id %1 does not fit its law %2").arg(a.ftid, a.lawId));
            if (a.text.isEmpty()) problem(a.origin, QStringLiteral("article %1 has no text").arg(a.title));
            if (a.title.contains(QLatin1Char('(')))
                problem(a.origin, QStringLiteral("article titles may not contain \"(\""));
            checkBody(a.text, a.origin, QStringLiteral("article text"));
        }
        for (const auto& l : bank_.laws)
            if (articlesOfLaw.value(l.id) == 0)
                problem(l.origin, QStringLiteral("law %1 has no article").arg(l.alias));
        // Longest first, so that an alias never matches the start of a longer one.
        QStringList sorted = aliases.values();
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& a, const QString& b) { return a.size() > b.size(); });
        for (QString& a : sorted)
            a = QRegularExpression::escape(a);
        aliasPattern_ = sorted.isEmpty() ? QStringLiteral("(?!)") : sorted.join(QLatin1Char('|'));
    }

    void checkCases()
    {
        QHash<int, int> parts;
        for (const auto& q : bank_.questions)
            if (q.caseIndex >= 0) ++parts[q.caseIndex];
        for (int i = 0; i < bank_.cases.size(); ++i) {
            const CaseStem& c = bank_.cases[i];
            if (c.id.size() != 16)
                problem(c.origin, QStringLiteral("case stem id %1 should have 16 characters").arg(c.id));
            if (c.stem.isEmpty()) problem(c.origin, QStringLiteral("case %1 has no shared stem").arg(c.id));
            if (parts.value(i) < 2)
                problem(c.origin, QStringLiteral("case %1 needs at least two @part questions").arg(c.id));
            checkBody(c.stem, c.origin, QStringLiteral("case stem"));
        }
    }

    void checkAnswer(const Question& q)
    {
        const auto where = q.origin;
        const QString& a = q.answer;
        const int n = q.optionCount;
        switch (answerKindOf(q.type)) {
        case AnswerKind::Single:
        case AnswerKind::Multiple: {
            const bool multiple = answerKindOf(q.type) == AnswerKind::Multiple;
            if (n < 2 || n > 6) {
                problem(where, QStringLiteral("a choice question needs 2 to 6 options A..F, not %1").arg(n));
                return;
            }
            static const QRegularExpression letters(QStringLiteral("^[A-F]+$"));
            bool ok = letters.match(a).hasMatch() && (multiple ? a.size() >= 2 : a.size() == 1);
            for (int i = 0; ok && i < a.size(); ++i)
                ok = a[i].unicode() - 'A' < n && (i == 0 || a[i] > a[i - 1]);
            if (!ok)
                problem(where,
                        multiple ? QStringLiteral("answer \"%1\" should be two or more letters in A-F order "
                                                  "among the %2 options")
                                       .arg(a)
                                       .arg(n)
                                 : QStringLiteral("answer \"%1\" should be one letter among the %2 options")
                                       .arg(a)
                                       .arg(n));
            break;
        }
        case AnswerKind::TrueFalse:
            if (!q.options.isEmpty())
                problem(where,
                        QStringLiteral("a true/false question takes no options (A 对, B 错 are added)"));
            if (a != QLatin1String("A") && a != QLatin1String("B"))
                problem(where,
                        QStringLiteral("a true/false answer is \"A\" (对) or \"B\" (错), not \"%1\"").arg(a));
            break;
        case AnswerKind::SelfAssessed:
            if (!q.options.isEmpty())
                problem(where, QStringLiteral("type %1 is self-assessed and takes no options").arg(q.type));
            if (a != QLatin1String("1"))
                problem(where,
                        QStringLiteral("type %1 is self-assessed: its answer is \"1\" (会), not \"%2\"")
                            .arg(q.type)
                            .arg(a));
            break;
        }
    }

    void checkQuestions()
    {
        QSet<QString> ids;
        for (const auto& q : bank_.questions) {
            const QString code = q.chapter.toLower();
            if (!chapters_.contains(code))
                problem(q.origin, QStringLiteral("chapter %1 does not exist").arg(q.chapter));
            else if (q.chapter.size() <= 2 || code == QLatin1String("xx"))
                problem(q.origin, QStringLiteral("questions belong to chapters of 4 or 6 characters, not %1")
                                      .arg(q.chapter));
            if (!types_.contains(q.type))
                problem(q.origin, QStringLiteral("type %1 is not in types.txt").arg(q.type));
            if (ids.contains(q.id.toLower()))
                problem(q.origin, QStringLiteral("question id %1 is used twice").arg(q.id));
            ids.insert(q.id.toLower());
            if (q.caseIndex < 0 && (q.id.size() != 12 || q.id.contains(QLatin1Char('-'))))
                problem(q.origin, QStringLiteral("question id %1 should have 12 characters").arg(q.id));
            if (q.caseIndex >= 0 &&
                (!q.id.contains(QLatin1Char('-')) || q.id.left(16) != bank_.cases.value(q.caseIndex).id))
                problem(q.origin, QStringLiteral("part id %1 does not name its case stem").arg(q.id));
            if (q.id.size() > 20)
                problem(q.origin, QStringLiteral("question id %1 is longer than 20 characters").arg(q.id));
            if (q.stem.isEmpty()) problem(q.origin, QStringLiteral("question has no stem"));
            checkAnswer(q);
            checkLinks(q);
            checkExplanation(q);
            checkBody(q.stem, q.origin, QStringLiteral("stem"));
            checkBody(q.explanation, q.origin, QStringLiteral("explanation"));
            for (const auto& o : q.options) {
                checkBody(o, q.origin, QStringLiteral("option"));
                if (o.isEmpty()) problem(q.origin, QStringLiteral("an option is empty"));
            }
        }
    }

    void checkLinks(const Question& q)
    {
        if (q.links.size() > 10)
            problem(q.origin,
                    QStringLiteral("%1 linked articles; at most 10 fit K3..K12").arg(q.links.size()));
        QSet<QString> seen;
        for (const auto& id : q.links) {
            if (!articles_.contains(id.toLower()))
                problem(q.origin, QStringLiteral("linked article %1 does not exist").arg(id));
            if (seen.contains(id.toLower()))
                problem(q.origin, QStringLiteral("article %1 is linked twice").arg(id));
            seen.insert(id.toLower());
        }
    }

    void checkExplanation(const Question& q)
    {
        if (q.explanation.isEmpty()) {
            if (answerKindOf(q.type) == AnswerKind::TrueFalse)
                problem(q.origin, QStringLiteral("a true/false question needs an explanation (jx:)"));
            else if (answerKindOf(q.type) == AnswerKind::SelfAssessed)
                problem(q.origin,
                        QStringLiteral("type %1 is answered by the candidate's own judgement: it needs a "
                                       "model answer (jx:)")
                            .arg(q.type));
            return;
        }
        checkCitations(q);
    }

    // Every "第N条" of a statute in the catalogue that an explanation cites must be linked, so the
    // candidate can open it. A citation belongs to the statute named last before it in its
    // paragraph (《民法典》, or an alias right before 第); one that follows a title outside the
    // catalogue (a judicial interpretation, an amendment) is not checked, and one before any title
    // must match an article of a linked statute.
    void checkCitations(const Question& q)
    {
        static const QString numeral = QStringLiteral("[0-9零〇一二两三四五六七八九十百千]+");
        const QRegularExpression token(
            QStringLiteral("《([^》]*)》|(%1)(?=第)|第(%2)条(?:之([一二三四五六七八九]))?")
                .arg(aliasPattern_, numeral));
        const QString outside = QStringLiteral("?");
        for (const QString& paragraph : q.explanation.paragraphs) {
            QString law; // empty: none named yet
            auto it = token.globalMatch(paragraph);
            while (it.hasNext()) {
                const auto m = it.next();
                if (m.capturedLength(1) > 0 || m.captured(0) == QLatin1String("《》")) {
                    law = lawByTitle_.value(m.captured(1), outside);
                    continue;
                }
                if (m.capturedLength(2) > 0) {
                    law = lawByTitle_.value(m.captured(2), outside);
                    continue;
                }
                if (law == outside) continue;
                const int number = parseNumber(m.captured(3));
                const int suffix = m.capturedLength(4) > 0 ? parseNumber(m.captured(4)) : 0;
                if (number <= 0 || suffix < 0) continue;
                bool linked = false;
                if (!law.isEmpty()) {
                    linked = q.links.contains(articleId(law, number, suffix));
                } else {
                    for (const auto& id : q.links)
                        linked = linked || id == articleId(id.left(6), number, suffix);
                }
                if (!linked)
                    problem(q.origin, QStringLiteral("the explanation cites %1%2 but the question does not "
                                                     "link it")
                                          .arg(law.isEmpty() ? QString() : aliasOf_.value(law), m.captured(0)));
            }
        }
    }

    void checkKeyBalance()
    {
        const KeyDistribution d = keyDistribution(bank_);
        if (d.multiples >= kKeySampleSize)
            for (auto it = d.multipleByCount.cbegin(); it != d.multipleByCount.cend(); ++it)
                if (it.value() > d.multiples * kMostOfOneKeyCount)
                    problem(QStringLiteral("questions"),
                            QStringLiteral("%1 of %2 multiple-choice keys have %3 letters (at most half may): "
                                           "guessing %3 would pay")
                                .arg(it.value())
                                .arg(d.multiples)
                                .arg(it.key()));
        if (d.singles >= kKeySampleSize)
            for (auto it = d.singleByLetter.cbegin(); it != d.singleByLetter.cend(); ++it)
                if (it.value() > d.singles * kMostOfOneLetter)
                    problem(QStringLiteral("questions"),
                            QStringLiteral("%1 of %2 single-choice keys are %3 (at most %4 % may be one "
                                           "letter)")
                                .arg(it.value())
                                .arg(d.singles)
                                .arg(it.key())
                                .arg(qRound(kMostOfOneLetter * 100)));
    }

    // Share of single-choice questions whose key is strictly the longest option, per scope.
    struct LongestKeys {
        int longest = 0;
        int singles = 0;
    };

    static bool keyIsLongest(const Question& q)
    {
        const int key = q.answer.at(0).unicode() - 'A';
        const int length = optionLength(q.options.value(key));
        for (int i = 0; i < q.options.size(); ++i)
            if (i != key && optionLength(q.options[i]) >= length) return false;
        return true;
    }

    bool hasSoundKey(const Question& q) const
    {
        if (q.answer.isEmpty() || q.options.size() < 2) return false;
        for (const QChar c : q.answer)
            if (c < QLatin1Char('A') || c.unicode() - 'A' >= q.options.size()) return false;
        return true;
    }

    void checkKeyLengths()
    {
        LongestKeys bank;
        QMap<QString, LongestKeys> subjects;
        QMap<QString, LongestKeys> chapters;
        for (const auto& q : bank_.questions) {
            const AnswerKind kind = answerKindOf(q.type);
            if ((kind != AnswerKind::Single && kind != AnswerKind::Multiple) || !hasSoundKey(q)) continue;
            checkGiveAwayKey(q);
            if (kind != AnswerKind::Single) continue;
            const int longest = keyIsLongest(q) ? 1 : 0;
            for (LongestKeys* scope : {&bank, &subjects[q.chapter.left(1)], &chapters[q.chapter.left(4)]}) {
                scope->longest += longest;
                ++scope->singles;
            }
        }
        const auto report = [&](const Origin& where, const QString& scope, const LongestKeys& k, double most) {
            if (k.longest <= k.singles * most) return;
            problem(where, QStringLiteral("the key is strictly the longest option in %1 of %2 single-choice "
                                          "questions of %3 (at most %4 % may be): a candidate could guess "
                                          "by length")
                               .arg(k.longest)
                               .arg(k.singles)
                               .arg(scope)
                               .arg(qRound(most * 100)));
        };
        if (bank.singles >= kKeySampleSize)
            report(QStringLiteral("questions"), QStringLiteral("the bank"), bank, kMostLongestKeys);
        for (auto it = subjects.cbegin(); it != subjects.cend(); ++it)
            if (it.value().singles >= kKeySampleSize)
                report(chapterOrigin(it.key()), chapterName(it.key()), it.value(), kMostLongestKeys);
        for (auto it = chapters.cbegin(); it != chapters.cend(); ++it)
            if (it.value().singles >= kChapterSampleSize)
                report(chapterOrigin(it.key()), chapterName(it.key()), it.value(), kMostLongestKeysInChapter);
    }

    void checkGiveAwayKey(const Question& q)
    {
        for (const QChar letter : q.answer) {
            const int key = letter.unicode() - 'A';
            const int length = optionLength(q.options[key]);
            bool dwarfs = true;
            for (int i = 0; i < q.options.size() && dwarfs; ++i)
                dwarfs = i == key || length >= kGiveAwayLength * optionLength(q.options[i]);
            if (dwarfs)
                problem(q.origin, QStringLiteral("the key %1 (%2 characters) is at least twice as long as every "
                                                 "other option: it gives itself away")
                                      .arg(letter)
                                      .arg(length));
        }
    }

    void checkAllOptionKeys()
    {
        int multiples = 0;
        int all = 0;
        for (const auto& q : bank_.questions) {
            if (answerKindOf(q.type) != AnswerKind::Multiple || !hasSoundKey(q)) continue;
            ++multiples;
            if (q.answer.size() == q.options.size()) ++all;
        }
        if (multiples >= kKeySampleSize && all > multiples * kMostAllOptionKeys)
            problem(QStringLiteral("questions"),
                    QStringLiteral("%1 of %2 multiple-choice keys take every option (at most %3 % may): "
                                   "choosing all would pay")
                        .arg(all)
                        .arg(multiples)
                        .arg(qRound(kMostAllOptionKeys * 100)));
    }

    // The text a candidate reads of a question: a part's shared case stem, its stem, its options.
    QString readText(const Question& q) const
    {
        QString text;
        if (q.caseIndex >= 0) text += toPlainText(bank_.cases.value(q.caseIndex).stem);
        text += toPlainText(q.stem);
        for (const auto& o : q.options)
            text += toPlainText(o);
        return text;
    }

    void checkLikeness()
    {
        QStringList texts;
        QVector<int> groups; // the parts of one case are alike by design
        QHash<QString, int> byId;
        for (int i = 0; i < bank_.questions.size(); ++i) {
            const Question& q = bank_.questions[i];
            texts << readText(q);
            groups << q.caseIndex;
            byId.insert(q.id.toLower(), i);
        }
        QSet<QPair<int, int>> intended;
        for (int i = 0; i < bank_.questions.size(); ++i)
            for (const QString& id : bank_.questions[i].alike) {
                const int other = byId.value(id.toLower(), -1);
                if (other < 0)
                    problem(bank_.questions[i].origin,
                            QStringLiteral("alike: no question has the id %1").arg(id));
                else
                    intended.insert({qMin(i, other), qMax(i, other)});
            }
        for (const AlikePair& p : alikePairs(texts, groups, kMostAlike)) {
            if (intended.contains({p.first, p.second})) continue;
            const Question& a = bank_.questions[p.first];
            const Question& b = bank_.questions[p.second];
            problem(b.origin, QStringLiteral("stem and options are %1 % alike with %2 (%3): rewrite one, or "
                                             "mark the pair as meant with \"alike: %2\"")
                                  .arg(int(p.index * 100))
                                  .arg(a.id, a.origin));
        }
    }

    Origin chapterOrigin(const QString& code) const
    {
        for (const auto& c : bank_.chapters)
            if (c.code == code) return c.origin;
        return QStringLiteral("chapters.txt");
    }

    QString chapterName(const QString& code) const
    {
        for (const auto& c : bank_.chapters)
            if (c.code == code) return code + QLatin1Char(' ') + c.name;
        return code;
    }

    void checkQuotas()
    {
        for (const auto& s : paperSubjects())
            for (const auto& g : s.groups) {
                int found = 0;
                for (const auto& q : bank_.questions)
                    if (q.type == g.type && q.chapter.startsWith(g.prefix)) ++found;
                const int needed = int(std::ceil(g.count * kQuotaMargin));
                if (found < needed)
                    problem(QStringLiteral("questions"),
                            QStringLiteral("%1 draws %2 questions of type %3 from chapter %4 and needs %5, "
                                           "but only %6 exist")
                                .arg(s.title)
                                .arg(g.count)
                                .arg(g.type)
                                .arg(g.prefix)
                                .arg(needed)
                                .arg(found));
            }
    }

    const Bank& bank_;
    ValidateOptions options_;
    Problems problems_;
    QSet<QString> chapters_;
    QSet<int> types_;
    QSet<QString> laws_;
    QSet<QString> articles_;
    QHash<QString, QString> lawByTitle_; // alias or name -> law id
    QHash<QString, QString> aliasOf_;    // law id -> alias
    QString aliasPattern_;
};

} // namespace

Problems validate(const Bank& bank, const ValidateOptions& options)
{
    return Validator(bank, options).run();
}

int optionLength(const Body& option)
{
    return int(toPlainText(option).size());
}

bool isJudicialInterpretation(const Law& law)
{
    return law.name.startsWith(QStringLiteral("最高人民法院")) || law.name.startsWith(QStringLiteral("最高人民检察院"));
}

int interpretationQuestions(const Bank& bank)
{
    QSet<QString> laws;
    for (const auto& l : bank.laws)
        if (isJudicialInterpretation(l)) laws.insert(l.id);
    int n = 0;
    for (const auto& q : bank.questions)
        n += std::any_of(q.links.cbegin(), q.links.cend(),
                         [&](const QString& id) { return laws.contains(id.left(6)); })
                 ? 1
                 : 0;
    return n;
}

KeyDistribution keyDistribution(const Bank& bank)
{
    KeyDistribution d;
    for (const auto& q : bank.questions) {
        if (q.answer.isEmpty()) continue;
        switch (answerKindOf(q.type)) {
        case AnswerKind::Multiple:
            ++d.multipleByCount[int(q.answer.size())];
            ++d.multiples;
            break;
        case AnswerKind::Single:
            ++d.singleByLetter[q.answer.at(0)];
            ++d.singles;
            break;
        default:
            break;
        }
    }
    return d;
}

QString KeyDistribution::toString() const
{
    QStringList counts;
    for (auto it = multipleByCount.cbegin(); it != multipleByCount.cend(); ++it)
        counts << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
    QStringList letters;
    for (auto it = singleByLetter.cbegin(); it != singleByLetter.cend(); ++it)
        letters << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
    return QStringLiteral("multiple-choice keys by count %1; single-choice keys by letter %2")
        .arg(counts.isEmpty() ? QStringLiteral("-") : counts.join(QLatin1Char(' ')),
             letters.isEmpty() ? QStringLiteral("-") : letters.join(QLatin1Char(' ')));
}

} // namespace qiming::bankbuild
