#include "source_tree.h"

#include "source_reader.h"
#include "validate.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace qiming::bankbuild::testing
{

namespace
{

const char* const kBank = R"(@bank
product: QIMING000001
plan-amount: 50
plan-minutes: 60
exam-after-months: 6
exam-seconds: 7200
least-mark: 96
)";

const char* const kChapters = R"(# test tree: every prefix the papers draw from
0      | 民事与刑事
02     | 刑法 | chart
0201   | 第一章 总则
03     | 民法
0301   | 第一章 总则
030101 | 第一节 自然人
030102 | 第二节 时效 | caption=时效专题
04     | 消费者
05     | 合同实务
0501   | 第一章 买卖
07     | 婚姻家庭
08     | 侵权
1      | 劳动
10     | 劳动合同
11     | 劳动争议
3      | 行政法
31     | 行政处罚
3101   | 第一章 种类
xx     | 未归类
)";

const char* const kTypes = R"(11 | 单选题   | 1   | 1 1 1 1 1
14 | 多选题   | 2   | 2 2 2 2 2
31 | 判断题   | 0.5 | 1 1 1 1 1
64 | 综合     | 20  | 20 20 20 20 20
70 | 案例分析 | 15  | 10 10 10 10 10
72 | 简答     | 5   | 5 5 5 5 5
)";

const char* const kLaws = R"(@group 01
name: 民事法律
@law 010001
alias: 民法典
name: 中华人民共和国民法典
@article 17
text: 十八周岁以上的自然人为成年人。
@article 18
text: 成年人为完全民事行为能力人。
@article 188
summary: 一般诉讼时效期间为三年。
@group 02
name: 刑事法律
@law 020001
alias: 刑法
name: 中华人民共和国刑法
@article 133-1
summary: 危险驾驶罪。
)";

const char* const kQuestions = R"(@chapter 030101
@q 11
stem: 成年的年龄是：
A: 十六周岁
B: 十八周岁
C: 二十周岁
answer: B
links: 民法典17 民法典18
jx: 见《民法典》第十七条。
@q 14
stem: 下列说法**正确**的有：
A: 甲
B: 乙
C: 丙
D: 丁
answer: ACD
links: 民法典18
@q 31
stem: 十八周岁以上的自然人为成年人。
answer: A
links: 民法典17
jx: 《民法典》第17条。
@chapter 030102
@q 72 plain
stem: 简述诉讼时效。
links: 民法典188
jx: 一般诉讼时效期间为三年（民法典第一百八十八条）。
@chapter 0501
@case 70
stem: 甲醉酒驾车撞坏乙的汽车。
@part
stem: 甲的行为构成何罪？
links: 刑法133-1
jx: 危险驾驶罪，《刑法》第一百三十三条之一。
@part
stem: 乙可以向谁请求赔偿？
links: 刑法133-1 民法典188
jx: 向甲请求；请求权受第一百八十八条的时效限制，《侵权解释》第5条不在目录中。
)";

} // namespace

SourceTree::SourceTree()
{
    files_ = {{QStringLiteral("bank.txt"), QString::fromUtf8(kBank)},
              {QStringLiteral("chapters.txt"), QString::fromUtf8(kChapters)},
              {QStringLiteral("types.txt"), QString::fromUtf8(kTypes)},
              {QStringLiteral("laws/laws.txt"), QString::fromUtf8(kLaws)},
              {QStringLiteral("questions/questions.txt"), QString::fromUtf8(kQuestions)}};
    QDir(dir_.path()).mkpath(QStringLiteral("laws"));
    QDir(dir_.path()).mkpath(QStringLiteral("questions"));
    for (auto it = files_.cbegin(); it != files_.cend(); ++it)
        write(it.key());
}

void SourceTree::write(const QString& file) const
{
    QFile f(dir_.path() + QLatin1Char('/') + file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write test source");
    f.write(files_.value(file).toUtf8());
}

void SourceTree::replace(const QString& file, const QString& from, const QString& to)
{
    QString& text = files_[file];
    const int at = text.indexOf(from);
    if (at < 0) throw std::runtime_error(("test source has no " + from).toStdString());
    text.replace(at, from.size(), to);
    write(file);
}

void SourceTree::append(const QString& file, const QString& text)
{
    files_[file] += text;
    write(file);
}

Bank SourceTree::read() const
{
    Problems ignored;
    return readSources(path(), ignored);
}

Problems SourceTree::problems(bool checkQuotas) const
{
    Problems found;
    const Bank bank = readSources(path(), found);
    return found + validate(bank, ValidateOptions{checkQuotas});
}

} // namespace qiming::bankbuild::testing
