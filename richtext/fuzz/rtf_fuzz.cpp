// Fuzz target: any bytes through the reader, the document through the writer and back. A
// crash, hang, unbounded allocation or a round trip that changes the text is a finding.

#include "richtext/rtf.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "rtf_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument doc;
    qiming::richtext::decode(bytes, doc);
    if (!qiming::richtext::isRtf(bytes)) { // the reader sees the bytes either way
        QTextDocument asRtf;
        qiming::richtext::decode("{\\rtf1 " + bytes, asRtf);
    }

    const QByteArray rtf = qiming::richtext::encode(doc);
    QTextDocument again;
    qiming::richtext::decode(rtf, again);
    if (again.toPlainText() != doc.toPlainText() || again.blockCount() != doc.blockCount())
        std::abort();
    return 0;
}
