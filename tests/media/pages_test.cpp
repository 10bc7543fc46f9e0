// The generated pages: every link lands, the compendium holds the whole law catalogue,
// and the help book covers every function the main menu offers.

#include "richtext/rtf.h"
#include "store/database.h"
#include "store/schema.h"
#include "ui/menu_description.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using qiming::Database;

QDir htmDir()
{
    return QDir(QDir(qEnvironmentVariable("QIMING_PROGRAM_DIR")).filePath(QStringLiteral("htm")));
}

QString readPage(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList captures(const QString& text, const QString& pattern)
{
    QStringList out;
    auto it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}

// Every relative link of every page under `root` names an existing file and, after '#', an id in it.
QStringList brokenLinks(const QDir& root)
{
    QStringList broken;
    QDirIterator pages(root.path(), {QStringLiteral("*.htm")}, QDir::Files, QDirIterator::Subdirectories);
    while (pages.hasNext()) {
        const QString page = pages.next();
        const QString html = readPage(page);
        for (const QString& href : captures(html, QStringLiteral("href=\"([^\"]*)\""))) {
            if (href.contains(QLatin1String("://")) || href.startsWith(QLatin1String("mailto:")))
                continue;
            const int hash = href.indexOf(QLatin1Char('#'));
            const QString file = hash < 0 ? href : href.left(hash);
            const QString target = file.isEmpty() ? page : QFileInfo(page).dir().filePath(file);
            if (!QFileInfo::exists(target)) {
                broken << page + QStringLiteral(" -> ") + href;
                continue;
            }
            if (hash >= 0 && target.endsWith(QLatin1String(".htm")) &&
                !readPage(target).contains(QStringLiteral("id=\"%1\"").arg(href.mid(hash + 1))))
                broken << page + QStringLiteral(" -> ") + href;
        }
    }
    return broken;
}

TEST(Pages, TheProgramFolderHoldsEveryPageAndNoLinkIsBroken)
{
    const QDir htm = htmDir();
    for (const char* name : {"help/index.htm", "lnst.htm", "发行站及专业书店联系方式.htm", "启明法规集.htm", "qiming.css"})
        EXPECT_TRUE(QFileInfo::exists(htm.filePath(QString::fromUtf8(name)))) << name;
    EXPECT_EQ(brokenLinks(htm), QStringList());
    EXPECT_TRUE(readPage(htm.filePath(QStringLiteral("help/index.htm"))).contains(QStringLiteral("../lnst.htm")))
        << "the help book links the learning instructions";
}

TEST(Pages, TheHelpBookCoversEveryFunctionOfTheMainMenu)
{
    QString book;
    QDirIterator pages(htmDir().filePath(QStringLiteral("help")), {QStringLiteral("*.htm")}, QDir::Files);
    while (pages.hasNext())
        book += readPage(pages.next());
    const auto menu = qiming::MenuDescription::load(
        QDir(qEnvironmentVariable("QIMING_PROGRAM_DIR")).filePath(QStringLiteral("pic/menu.json")));
    ASSERT_TRUE(menu.has_value());
    for (const auto& page : menu->pages) {
        EXPECT_TRUE(book.contains(page.caption)) << page.caption.toStdString();
        for (const auto& button : page.buttons)
            EXPECT_TRUE(book.contains(button.caption)) << button.caption.toStdString();
    }
}

TEST(Pages, TheCompendiumHoldsEveryGroupLawAndArticleOfTheBank)
{
    Database bank;
    bank.open(QDir(qEnvironmentVariable("QIMING_PROGRAM_DIR")).filePath(QStringLiteral("data/QIMING000001.mdb")),
              Database::OpenMode::ReadOnly);
    const QString page = readPage(htmDir().filePath(QStringLiteral("启明法规集.htm")));
    ASSERT_FALSE(page.isEmpty());
    for (const QVariantList& row : bank.rows(QStringLiteral("select id from tab_fgmc"))) {
        const QString id = row[0].toString();
        EXPECT_TRUE(page.contains(QStringLiteral("id=\"%1%2\"").arg(id.size() <= 2 ? "g" : "l", id))) << id.toStdString();
    }
    const auto articles = bank.rows(QStringLiteral("select ftid, sn, n from tab_rule"));
    ASSERT_FALSE(articles.isEmpty());
    EXPECT_EQ(page.count(QStringLiteral("class=\"article\"")), articles.size());
    for (const QVariantList& a : articles) {
        EXPECT_TRUE(page.contains(QStringLiteral("id=\"a%1\"").arg(a[0].toString()))) << a[0].toString().toStdString();
        const QString firstLine = qiming::richtext::toPlainText(a[2].toByteArray()).section(QLatin1Char('\n'), 0, 0);
        EXPECT_TRUE(page.contains(firstLine.toHtmlEscaped())) << a[0].toString().toStdString();
    }
}

// The generator on a small bank of its own: escaping, formatting and the odd cases of a catalogue.
TEST(Pages, TheCompendiumKeepsMarkedTextAndOddCatalogueEntries)
{
    QTemporaryDir dir;
    const QString bankFile = dir.filePath(QStringLiteral("bank.mdb"));
    {
        Database db;
        db.open(bankFile, Database::OpenMode::Create);
        qiming::createSchema(db);
        db.exec(QStringLiteral("insert into tab_fgmc (id, n, bh) values ('01', '民事', 1), ('010001', '甲法', 2), "
                               "('010002', '乙法', 3), ('020001', '无类之法', 4)"));
        const QByteArray rtf = qiming::richtext::fromHtml(QStringLiteral("<p>前文<b>加粗</b>后文 a&lt;b</p>"));
        db.exec(QStringLiteral("insert into tab_rule (ftid, id, sn, n) values (?, ?, ?, ?)"),
                {QStringLiteral("0100010001"), QStringLiteral("010001"), QStringLiteral("第一条  "), rtf});
        db.exec(QStringLiteral("insert into tab_rule (ftid, id, sn, n) values (?, ?, ?, ?)"),
                {QStringLiteral("0200010001"), QStringLiteral("020001"), QStringLiteral("第一条"), QStringLiteral("纯文本 & 符号")});
        db.exec(QStringLiteral("insert into tab_rule (ftid, id, sn, n) values (?, ?, ?, ?)"),
                {QStringLiteral("0900010001"), QStringLiteral("090001"), QStringLiteral("第九条"), QVariant()});
    }
    QProcess tool;
    tool.start(QStringLiteral(QIMING_MAKE_PAGES),
               {QStringLiteral("laws"), bankFile, QStringLiteral(QIMING_PAGES_SOURCE), dir.path()});
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QString page = readPage(dir.filePath(QStringLiteral("启明法规集.htm")));
    EXPECT_TRUE(page.contains(QStringLiteral("前文<b>加粗</b>后文 a&lt;b"))) << "bold kept, text escaped";
    EXPECT_TRUE(page.contains(QStringLiteral("纯文本 &amp; 符号")));
    EXPECT_TRUE(page.contains(QStringLiteral("<h4>第一条</h4>"))) << "titles lose their trailing blanks";
    EXPECT_TRUE(page.contains(QStringLiteral("乙法</a> <span class=\"count\">暂无条文")));
    EXPECT_TRUE(page.contains(QStringLiteral("id=\"l020001\""))) << "a law without its group still appears";
    EXPECT_TRUE(page.contains(QStringLiteral("id=\"a0900010001\""))) << "an article without its law still appears";
    EXPECT_TRUE(page.contains(QStringLiteral("共 3 部、3 条")));
}

TEST(Pages, AMissingBankFailsTheBuild)
{
    QTemporaryDir dir;
    QProcess tool;
    tool.start(QStringLiteral(QIMING_MAKE_PAGES), {QStringLiteral("laws"), dir.filePath(QStringLiteral("none.mdb")),
                                                   QStringLiteral(QIMING_PAGES_SOURCE), dir.path()});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_NE(tool.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("启明法规集.htm"))));
}

} // namespace
