#include "synthetic.h"

#include "derive.h"
#include "rules.h"

#include <QRandomGenerator>

namespace qiming::bankbuild
{

namespace
{

const QStringList kParts = {QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
                            QStringLiteral("05"), QStringLiteral("07"), QStringLiteral("08"),
                            QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("31"),
                            QStringLiteral("32"), QStringLiteral("33")};
const QStringList kCaseParts = {QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("07"),
                                QStringLiteral("08"), QStringLiteral("10"), QStringLiteral("11")};

Body body(const QString& text, bool plain = false)
{
    Body b;
    b.paragraphs = text.split(QLatin1Char('\n'));
    b.plain = plain;
    return b;
}

void addChapters(Bank& bank)
{
    auto add = [&](const QString& code, const QString& name, bool chart = false) {
        bank.chapters.append({code, name, QString(), chart, QStringLiteral("synthetic")});
    };
    for (const QString& top : {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("3")}) {
        add(top, QStringLiteral("合成科目 %1").arg(top));
        for (const QString& part : kParts) {
            if (!part.startsWith(top)) continue;
            add(part, QStringLiteral("合成编 %1").arg(part), true);
            for (int c = 1; c <= 4; ++c) {
                const QString chapter = part + QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0'));
                add(chapter, QStringLiteral("第%1章 合成章节 %2").arg(c).arg(chapter));
                for (int s = 1; s <= 3; ++s)
                    add(chapter + QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0')),
                        QStringLiteral("第%1节 合成小节").arg(s));
            }
        }
    }
    add(QStringLiteral("xx"), QStringLiteral("未归类"));
}

void addTypes(Bank& bank)
{
    const Origin o = QStringLiteral("synthetic");
    bank.types = {
        {11, QStringLiteral("单选题"), 1.0, {1, 1, 1, 1, 1}, o},
        {14, QStringLiteral("多选题"), 1.5, {2, 2, 2, 2, 2}, o},
        {22, QStringLiteral("名词解释"), 3, {2, 2, 2, 2, 2}, o},
        {31, QStringLiteral("判断题"), 0.5, {1, 1, 1, 1, 1}, o},
        {64, QStringLiteral("综合"), 20, {20, 20, 20, 20, 20}, o},
        {70, QStringLiteral("案例分析"), 15, {10, 10, 10, 10, 10}, o},
        {72, QStringLiteral("简答"), 5, {5, 5, 5, 5, 5}, o},
        {73, QStringLiteral("论述"), 10, {10, 10, 10, 10, 10}, o},
        {74, QStringLiteral("计算"), 5, {5, 5, 5, 5, 5}, o},
    };
}

void addLaws(Bank& bank, int articlesPerLaw)
{
    const Origin o = QStringLiteral("synthetic");
    for (int g = 1; g <= 5; ++g) {
        const QString group = QStringLiteral("%1").arg(g, 2, 10, QLatin1Char('0'));
        bank.groups.append({group, QStringLiteral("合成法律部门 %1").arg(g), o});
        for (int l = 1; l <= 2; ++l) {
            const QString law = group + QStringLiteral("%1").arg(l, 4, 10, QLatin1Char('0'));
            bank.laws.append(
                {law, QStringLiteral("合成法%1").arg(law), QStringLiteral("合成法律 %1").arg(law), o});
            for (int a = 1; a <= articlesPerLaw; ++a) {
                Article art;
                art.lawId = law;
                art.ftid = law + QStringLiteral("%1").arg(a, 4, 10, QLatin1Char('0'));
                art.title = QStringLiteral("第%1条").arg(a);
                art.text =
                    body(QStringLiteral("合成条文 %1 的内容。\n**本条第二款**：合成文本。").arg(art.ftid),
                         a % 5 == 0);
                art.origin = o;
                bank.articles.append(art);
            }
        }
    }
}

} // namespace

Bank syntheticBank(int questions, quint32 seed)
{
    Bank bank;
    bank.info.leastMark = 96;
    bank.info.origin = QStringLiteral("synthetic");
    addChapters(bank);
    addTypes(bank);
    addLaws(bank, 200);
    QRandomGenerator random(seed);

    QStringList sections;
    for (const auto& c : bank.chapters)
        if (c.code.size() == 6 && !c.code.startsWith(QLatin1String(kSyntheticLargeChapter)))
            sections << c.code;
    QStringList large;
    for (int s = 1; s <= 3; ++s)
        large << QLatin1String(kSyntheticLargeChapter) + QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
    const int inLarge = qMin(2000, questions / 10);

    // Within every section the types follow one pattern of 20: ten single choice, five multiple
    // choice, two true/false, one subjective type and a two-part case (type 70, or 64 in part 05,
    // single choice where no paper draws cases).
    int made = 0;
    while (made < questions) {
        const bool inLargeChapter = made < inLarge;
        const QString chapter =
            inLargeChapter ? large[made % 3] : sections[(made - inLarge) % sections.size()];
        const int slot = (inLargeChapter ? made / 3 : (made - inLarge) / sections.size()) % 20;
        Question q;
        q.chapter = chapter;
        q.origin = QStringLiteral("synthetic");
        const int n = made + 1;
        const bool casePart = kCaseParts.contains(chapter.left(2)) && !inLargeChapter;
        if (slot >= 18 && casePart && made + 2 <= questions) {
            CaseStem c;
            c.chapter = chapter;
            const bool odd = chapter.back().digitValue() % 2 == 1;
            c.type = chapter.startsWith(QLatin1String("05")) && odd ? 64 : 70;
            c.stem = body(QStringLiteral("合成案例 %1：甲公司与乙公司之间发生纠纷，案情如下……").arg(n));
            c.origin = q.origin;
            bank.cases.append(c);
            for (int part = 1; part <= 2; ++part) {
                Question p = q;
                p.type = c.type;
                p.caseIndex = bank.cases.size() - 1;
                p.stem = body(QStringLiteral("问题%1：请分析本案中的法律关系。").arg(part));
                p.explanation = body(QStringLiteral("合成解析：依照有关规定分析。"));
                p.answer = QStringLiteral("1");
                p.optionCount = 1;
                p.links << bank.articles[random.bounded(bank.articles.size())].ftid;
                bank.questions.append(p);
                ++made;
            }
            continue;
        }
        static const int pattern[20] = {11, 11, 11, 11, 11, 11, 11, 11, 11, 11,
                                        14, 14, 14, 14, 14, 31, 31, 0,  11, 11};
        static const int subjective[4] = {22, 72, 73, 74};
        q.type = pattern[slot] ? pattern[slot] : subjective[(made / 20) % 4];
        q.stem = body(QStringLiteral("合成题 %1：关于下列事项，说法%2的是：")
                          .arg(n)
                          .arg(q.type == 14 ? "正确" : "错误"),
                      n % 4 == 0);
        if (q.type == 11 || q.type == 14) {
            for (int o = 0; o < 4; ++o)
                q.options.append(body(QStringLiteral("合成选项 %1").arg(QChar(u'A' + o)), n % 4 == 0));
            q.optionCount = 4;
            static const QString multipleKeys[3] = {QStringLiteral("AC"), QStringLiteral("ACD"),
                                                    QStringLiteral("ABCD")};
            q.answer = q.type == 11 ? QString(QChar(u'A' + random.bounded(4))) : multipleKeys[n % 3];
        } else if (q.type == 31) {
            q.answer = random.bounded(2) ? QStringLiteral("A") : QStringLiteral("B");
            q.optionCount = 2;
        } else {
            q.answer = QStringLiteral("1");
            q.optionCount = 1;
        }
        // A few choice questions keep "解析" disabled; the rest must be explained.
        if (n % 10 != 0 || answerKindOf(q.type) == AnswerKind::TrueFalse ||
            answerKindOf(q.type) == AnswerKind::SelfAssessed)
            q.explanation = body(QStringLiteral("合成解析 %1：依据所引条文。").arg(n), n % 4 == 0);
        const int links = 1 + random.bounded(3);
        for (int k = 0; k < links; ++k) {
            const QString id = bank.articles[random.bounded(bank.articles.size())].ftid;
            if (!q.links.contains(id)) q.links << id;
        }
        bank.questions.append(q);
        ++made;
    }
    deriveCaptions(bank);
    Problems ignored;
    assignIds(bank, ignored);
    return bank;
}

} // namespace qiming::bankbuild
