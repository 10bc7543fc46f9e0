// Builds the program's HTML pages into <program folder>/htm:
//   make_pages book <source folder> <htm folder>
//       the help book (help/index.htm and its pages), the learning instructions lnst.htm,
//       the contact page and the shared style sheet, from the readable sources beside this file;
//   make_pages laws <bank file> <source folder> <htm folder>
//       the regulations compendium 启明法规集.htm: every group, law and article of the bank's
//       law catalogue, with a table of contents and an anchor on each.
// Every page is the source's body set into template.htm.

#include "richtext/rtf.h"
#include "store/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <cstdio>

using qiming::Database;

namespace {

[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "make_pages: %s\n", qPrintable(message));
    std::exit(1);
}

QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read ") + path);
    return QString::fromUtf8(f.readAll());
}

void writeText(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
        fail(QStringLiteral("cannot write ") + path);
}

QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

struct Page {
    QString title;
    QString body;
    QString nav;           // the help book's contents, empty elsewhere
    QString root = ".";    // relative path from the page to the htm folder
};

QString render(const QString& source, const Page& page)
{
    QString html = readText(QDir(source).filePath(QStringLiteral("template.htm")));
    // The bar names the program and the page; a title that already begins with the program's
    // name stands alone (viewers that ignore the bar's layout would show the name twice).
    const QString brand = QStringLiteral("启明学堂");
    html.replace(QLatin1String("{{bar}}"),
                 page.title.startsWith(brand)
                     ? QStringLiteral("<span class=\"brand\">%1</span>").arg(esc(page.title))
                     : QStringLiteral("<span class=\"brand\">%1</span><span class=\"page-title\"> · %2</span>")
                           .arg(brand, esc(page.title)));
    html.replace(QLatin1String("{{title}}"), esc(page.title));
    html.replace(QLatin1String("{{root}}"), page.root);
    html.replace(QLatin1String("{{nav}}"), page.nav);
    html.replace(QLatin1String("{{body}}"), page.body);
    return html;
}

// A body source: its first line is "<h1>Title</h1>", which also gives the page title.
Page bodyPage(const QString& file)
{
    Page page;
    page.body = readText(file);
    const int open = page.body.indexOf(QLatin1String("<h1>")), close = page.body.indexOf(QLatin1String("</h1>"));
    if (open < 0 || close < open)
        fail(file + QStringLiteral(": no <h1> title"));
    page.title = page.body.mid(open + 4, close - open - 4).trimmed();
    return page;
}

void buildBook(const QString& source, const QString& out)
{
    const QDir src(source), dst(out);
    writeText(dst.filePath(QStringLiteral("qiming.css")), readText(src.filePath(QStringLiteral("qiming.css"))));
    for (const auto& [from, to] : {std::pair{QStringLiteral("contact.htm"), QStringLiteral("发行站及专业书店联系方式.htm")},
                                   std::pair{QStringLiteral("lnst.htm"), QStringLiteral("lnst.htm")}})
        writeText(dst.filePath(to), render(source, bodyPage(src.filePath(from))));

    // help/contents.txt lists the pages in reading order, one file name a line.
    QStringList files;
    for (const QString& line : readText(src.filePath(QStringLiteral("help/contents.txt"))).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
            files << line.trimmed();
    }
    QVector<Page> pages;
    for (const QString& file : files)
        pages.append(bodyPage(src.filePath(QStringLiteral("help/") + file)));
    for (int i = 0; i < pages.size(); ++i) {
        QString nav = QStringLiteral("<ul>\n");
        for (int j = 0; j < pages.size(); ++j) {
            nav += QStringLiteral("<li%1><a href=\"%2\">%3</a></li>\n")
                       .arg(j == i ? QStringLiteral(" class=\"here\"") : QString(), files[j], esc(pages[j].title));
        }
        nav += QStringLiteral("</ul>\n<p class=\"aside\"><a href=\"../lnst.htm\">学习说明</a></p>\n");
        Page page = pages[i];
        page.root = QStringLiteral("..");
        page.nav = nav;
        page.body += QStringLiteral("\n<p class=\"turn\">");
        if (i > 0)
            page.body += QStringLiteral("<a href=\"%1\">← %2</a>").arg(files[i - 1], esc(pages[i - 1].title));
        if (i + 1 < pages.size())
            page.body += QStringLiteral("<a class=\"next\" href=\"%1\">%2 →</a>").arg(files[i + 1], esc(pages[i + 1].title));
        page.body += QStringLiteral("</p>\n");
        writeText(dst.filePath(QStringLiteral("help/") + files[i]), render(source, page));
    }
}

// The article text as HTML paragraphs. RTF keeps its bold and coloured (marked) passages.
QString articleHtml(const QVariant& value)
{
    QTextDocument doc;
    qiming::richtext::decodeValue(value, doc);
    QString html;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QString para;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QString text = esc(fragment.text());
            const QTextCharFormat format = fragment.charFormat();
            if (format.fontWeight() >= QFont::Bold)
                text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
            if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().color() != Qt::black)
                text = QStringLiteral("<span class=\"mark\">") + text + QStringLiteral("</span>");
            para += text;
        }
        if (!para.trimmed().isEmpty())
            html += QStringLiteral("<p>") + para + QStringLiteral("</p>\n");
    }
    return html;
}

struct Law {
    QString id, name;
    QVector<QVariantList> articles; // ftid, sn, n
};

void buildLaws(const QString& bankFile, const QString& source, const QString& out)
{
    Database db;
    try {
        db.open(bankFile, Database::OpenMode::ReadOnly);
    } catch (const qiming::DbError& e) {
        fail(bankFile + QStringLiteral(": ") + e.message());
    }
    // Groups have 2-character ids, laws 6; a law belongs to the group of its first 2 characters.
    QVector<std::pair<QString, QString>> groups; // id, name
    QMap<QString, QVector<Law>> lawsOfGroup;
    QMap<QString, Law*> lawById;
    for (const QVariantList& row : db.rows(QStringLiteral("select id, n from tab_fgmc order by bh"))) {
        const QString id = row[0].toString().trimmed(), name = row[1].toString().trimmed();
        if (id.size() <= 2)
            groups.append({id, name});
        else
            lawsOfGroup[id.left(2)].append(Law{id, name, {}});
    }
    for (auto& laws : lawsOfGroup) {
        for (Law& law : laws)
            lawById.insert(law.id.toLower(), &law);
    }
    QVector<QVariantList> orphans;
    for (const QVariantList& row : db.rows(QStringLiteral("select ftid, id, sn, n from tab_rule order by ftid"))) {
        Law* law = lawById.value(row[1].toString().trimmed().toLower());
        const QVariantList article{row[0].toString().trimmed(), row[2].toString().trimmed(), row[3]};
        if (law)
            law->articles.append(article);
        else
            orphans.append(article);
    }
    // Laws whose group is missing from the catalogue still appear, under a group of their own.
    for (auto it = lawsOfGroup.cbegin(); it != lawsOfGroup.cend(); ++it) {
        if (std::none_of(groups.cbegin(), groups.cend(), [&](const auto& g) { return g.first == it.key(); }))
            groups.append({it.key(), QStringLiteral("其他法规")});
    }

    const auto anchor = [](const QString& kind, const QString& id) { return kind + id; };
    const auto articleList = [&](const QVector<QVariantList>& articles) {
        QString html;
        for (const QVariantList& a : articles) {
            html += QStringLiteral("<div class=\"article\" id=\"%1\"><h4>%2</h4>\n%3</div>\n")
                        .arg(anchor(QStringLiteral("a"), a[0].toString()), esc(a[1].toString()), articleHtml(a[2]));
        }
        return html;
    };

    int articleCount = 0, lawCount = 0;
    QString toc = QStringLiteral("<div class=\"toc\" id=\"toc\">\n<h2>目录</h2>\n");
    QString body;
    for (const auto& [groupId, groupName] : groups) {
        const QVector<Law>& laws = lawsOfGroup.value(groupId);
        toc += QStringLiteral("<h3><a href=\"#%1\">%2</a></h3>\n<ul>\n").arg(anchor(QStringLiteral("g"), groupId), esc(groupName));
        body += QStringLiteral("<h2 class=\"group\" id=\"%1\">%2</h2>\n").arg(anchor(QStringLiteral("g"), groupId), esc(groupName));
        if (laws.isEmpty())
            body += QStringLiteral("<p class=\"aside\">本类暂无法规。</p>\n");
        for (const Law& law : laws) {
            ++lawCount;
            articleCount += int(law.articles.size());
            toc += QStringLiteral("<li><a href=\"#%1\">%2</a> <span class=\"count\">%3</span></li>\n")
                       .arg(anchor(QStringLiteral("l"), law.id), esc(law.name),
                            law.articles.isEmpty() ? QStringLiteral("暂无条文")
                                                   : QStringLiteral("%1 条").arg(law.articles.size()));
            body += QStringLiteral("<h3 class=\"law\" id=\"%1\">%2</h3>\n").arg(anchor(QStringLiteral("l"), law.id), esc(law.name));
            if (!law.articles.isEmpty()) {
                // A line of the law's article numbers, to jump within a long law.
                QStringList jumps;
                for (const QVariantList& a : law.articles)
                    jumps << QStringLiteral("<a href=\"#%1\">%2</a>").arg(anchor(QStringLiteral("a"), a[0].toString()), esc(a[1].toString()));
                body += QStringLiteral("<p class=\"jumps\">") + jumps.join(QLatin1Char(' ')) + QStringLiteral("</p>\n");
            }
            body += articleList(law.articles);
            body += QStringLiteral("<p class=\"back\"><a href=\"#toc\">返回目录</a></p>\n");
        }
        toc += QStringLiteral("</ul>\n");
    }
    if (!orphans.isEmpty()) {
        articleCount += int(orphans.size());
        toc += QStringLiteral("<h3><a href=\"#other\">目录外的条文</a></h3>\n");
        body += QStringLiteral("<h2 class=\"group\" id=\"other\">目录外的条文</h2>\n") + articleList(orphans);
    }
    toc += QStringLiteral("</div>\n");

    Page page;
    page.title = QStringLiteral("启明法规集");
    page.body = QStringLiteral("<h1>启明法规集</h1>\n<p class=\"lead\">本法规集收录题库考点目录中的全部法律法规，共 %1 部、%2 条，"
                               "按考点目录的顺序编排。标注“【本条要旨，非法条原文】”的条文为要旨摘录，请以法规正式文本为准。</p>\n")
                    .arg(lawCount)
                    .arg(articleCount) +
                toc + body;
    writeText(QDir(out).filePath(QStringLiteral("启明法规集.htm")), render(source, page));
}

} // namespace

int main(int argc, char** argv)
{
    // Rich text needs fonts, so a GUI application, but no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("book"))
        buildBook(args[2], args[3]);
    else if (args.size() == 5 && args[1] == QLatin1String("laws"))
        buildLaws(args[2], args[3], args[4]);
    else
        fail(QStringLiteral("usage: make_pages book <source> <htm> | make_pages laws <bank> <source> <htm>"));
    return 0;
}
