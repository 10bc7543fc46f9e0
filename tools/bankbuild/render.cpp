#include "render.h"

#include "richtext/rtf.h"

namespace qiming::bankbuild
{

namespace
{

const QString kBold = QStringLiteral("**");
const QString kRed = QStringLiteral("==");

// Splits a paragraph into runs: text outside markers, then alternating on each marker.
template <typename Sink> void walk(const QString& paragraph, Sink sink)
{
    bool bold = false;
    bool red = false;
    QString run;
    for (int i = 0; i < paragraph.size(); ++i) {
        const QStringView rest = QStringView(paragraph).mid(i);
        const bool isBold = rest.startsWith(kBold);
        const bool isRed = rest.startsWith(kRed);
        if (isBold || isRed) {
            sink(run, bold, red);
            run.clear();
            (isBold ? bold : red) = !(isBold ? bold : red);
            ++i;
            continue;
        }
        run += paragraph[i];
    }
    sink(run, bold, red);
}

} // namespace

QString markupProblem(const Body& body)
{
    for (const QString& p : body.paragraphs) {
        if (p.count(kBold) % 2 != 0) return QStringLiteral("unpaired ** in \"%1\"").arg(p.left(30));
        if (p.count(kRed) % 2 != 0) return QStringLiteral("unpaired == in \"%1\"").arg(p.left(30));
    }
    return {};
}

QString toPlainText(const Body& body)
{
    QStringList out;
    for (const QString& p : body.paragraphs) {
        QString line;
        walk(p, [&](const QString& run, bool, bool) { line += run; });
        out << line;
    }
    return out.join(QLatin1Char('\n'));
}

QString toHtml(const Body& body)
{
    QString html = QStringLiteral("<html><body>");
    for (const QString& p : body.paragraphs) {
        html += QStringLiteral("<p>");
        walk(p, [&](const QString& run, bool bold, bool red) {
            if (run.isEmpty()) return;
            QString piece = run.toHtmlEscaped();
            if (bold) piece = QStringLiteral("<b>") + piece + QStringLiteral("</b>");
            if (red)
                piece = QStringLiteral("<span style=\"color:#c00000\">") + piece + QStringLiteral("</span>");
            html += piece;
        });
        html += QStringLiteral("</p>");
    }
    return html + QStringLiteral("</body></html>");
}

QVariant storedText(const Body& body)
{
    if (body.isEmpty()) return {};
    if (body.plain) return toPlainText(body);
    return qiming::richtext::fromHtml(toHtml(body));
}

} // namespace qiming::bankbuild
