// Decoding a 50 KB RTF question against QTextDocument::setHtml of the same content, and
// writing it against toHtml. The reporter prints how the RTF reader compares to Qt's parser.

#include "richtext/rtf.h"

#include <QGuiApplication>
#include <QStringEncoder>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

QByteArray gbk(const QString& text)
{
    QStringEncoder encoder("GB18030");
    QByteArray out;
    const QByteArray bytes = encoder.encode(text);
    for (char b : bytes) {
        const auto v = static_cast<unsigned char>(b);
        if (v < 0x80)
            out += b;
        else
            out += "\\'" + QByteArray::number(v, 16).rightJustified(2, '0');
    }
    return out;
}

// A long case question in the form a Chinese rich-edit control writes: GB2312 bytes as \'hh,
// bold terms, coloured and resized runs, a Latin font, indented paragraphs and options.
QByteArray questionRtf(int minBytes)
{
    const QStringList sentences = {
        QStringLiteral("甲公司与乙公司签订买卖合同，约定由乙公司于合同生效后三十日内交付设备一台，"),
        QStringLiteral("合同履行期间，丙某以甲公司名义对外借款，出借人有理由相信其有代理权，"),
        QStringLiteral("依照法律规定，当事人对自己的主张有责任提供证据，人民法院应当全面审查证据，"),
        QStringLiteral("关于诉讼时效期间届满后的效力，下列说法中哪些是正确的？请说明理由。"),
    };
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl{\\f0\\fnil\\fcharset134 " +
                     gbk(QStringLiteral("宋体")) +
                     ";}{\\f1\\fnil\\fcharset0 Times New Roman;}}\r\n"
                     "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
                     "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs21 ";
    for (int i = 0; rtf.size() < minBytes; ++i) {
        rtf += "\\pard\\fi420\\f0\\fs21 " + gbk(sentences[i % sentences.size()]) + "{\\b " +
               gbk(QStringLiteral("表见代理")) + "}" + gbk(QStringLiteral("成立，")) + "\\cf1 " +
               gbk(QStringLiteral("合同有效")) + "\\cf0\\f1  (2024)\\f0 " + gbk(sentences[(i + 1) % sentences.size()]) +
               "{\\fs28\\cf2 " + gbk(QStringLiteral("重点")) + "}\\par\r\n";
        if (i % 4 == 3)
            rtf += "A" + gbk(QStringLiteral("．有效 ")) + "B" + gbk(QStringLiteral("．无效 ")) + "C" +
                   gbk(QStringLiteral("．可撤销 ")) + "D" + gbk(QStringLiteral("．效力待定")) + "\\par\r\n";
    }
    return rtf + "}\r\n";
}

struct Content {
    QByteArray rtf;
    QString html;
    QTextDocument doc;
};

const Content& content()
{
    static Content c;
    if (c.rtf.isEmpty()) {
        c.rtf = questionRtf(50 * 1024);
        qiming::richtext::decode(c.rtf, c.doc);
        c.html = c.doc.toHtml();
    }
    return c;
}

void BM_DecodeRtf(benchmark::State& state)
{
    const QByteArray& rtf = content().rtf;
    QTextDocument doc;
    for (auto _ : state) {
        qiming::richtext::decode(rtf, doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
    state.counters["chars"] = doc.characterCount();
}
BENCHMARK(BM_DecodeRtf)->Unit(benchmark::kMicrosecond);

void BM_QtSetHtml(benchmark::State& state)
{
    const QString& html = content().html;
    QTextDocument doc;
    for (auto _ : state) {
        doc.setHtml(html);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * html.size() * 2);
    state.counters["chars"] = doc.characterCount();
}
BENCHMARK(BM_QtSetHtml)->Unit(benchmark::kMicrosecond);

void BM_EncodeRtf(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(qiming::richtext::encode(content().doc));
}
BENCHMARK(BM_EncodeRtf)->Unit(benchmark::kMicrosecond);

void BM_QtToHtml(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(content().doc.toHtml());
}
BENCHMARK(BM_QtToHtml)->Unit(benchmark::kMicrosecond);

// Prints the reader's and writer's time as a share of Qt's on the same content.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nRTF %lld bytes, Qt HTML %lld characters, document %d characters\n",
                    static_cast<long long>(content().rtf.size()), static_cast<long long>(content().html.size()),
                    content().doc.characterCount());
        ratio("decode RTF / setHtml", "BM_DecodeRtf", "BM_QtSetHtml");
        ratio("encode RTF / toHtml ", "BM_EncodeRtf", "BM_QtToHtml");
    }

private:
    void ratio(const char* label, const std::string& ours, const std::string& qt)
    {
        if (times_.count(ours) && times_.count(qt) && times_[qt] > 0)
            std::printf("%s: %.2f (below 1 is faster than Qt)\n", label, times_[ours] / times_[qt]);
    }
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
