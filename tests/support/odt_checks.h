#pragma once
// Checks of OpenDocument text files as word processors read them: the sizes, weights and slants
// of Chinese text come from the style:*-asian attributes, not from fo:font-*.

#include "richtext/odt.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qiming::testing {

// The named part (content.xml, styles.xml) of an .odt file; empty when it cannot be read.
inline QString odtPart(const QString& path, const QString& part)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const auto& entry : readZip(f.readAll()))
        if (entry.first == part)
            return QString::fromUtf8(entry.second);
    return {};
}

// Every fo:font-size, -weight and -style of both parts has its -asian twin of the same value in
// the same element; `expected` are twins that must be there (for example a heading's size).
inline void expectAsianTwins(const QString& odt, const QStringList& expected)
{
    const QString xml = odtPart(odt, "content.xml") + odtPart(odt, "styles.xml");
    ASSERT_FALSE(xml.isEmpty()) << odt.toStdString();
    static const QRegularExpression tag("<[^<>]*>");
    static const QRegularExpression latin("fo:font-(size|weight|style)=\"([^\"]*)\"");
    int seen = 0;
    for (auto tags = tag.globalMatch(xml); tags.hasNext();) {
        const QString t = tags.next().captured();
        for (auto m = latin.globalMatch(t); m.hasNext(); ++seen) {
            const auto a = m.next();
            const QString twin = QString("style:font-%1-asian=\"%2\"").arg(a.captured(1), a.captured(2));
            EXPECT_TRUE(t.contains(twin)) << t.toStdString();
        }
    }
    EXPECT_GT(seen, 0);
    for (const QString& e : expected)
        EXPECT_TRUE(xml.contains(e)) << e.toStdString();
}

// Where LibreOffice is installed, converts the file headless to flat XML and gives its text;
// empty (and `why` set) where it is not or the conversion fails.
inline QString libreOfficeFlatXml(const QString& odt, QString* why)
{
    QString office = QStandardPaths::findExecutable("soffice");
    if (office.isEmpty())
        office = QStandardPaths::findExecutable("libreoffice");
    if (office.isEmpty()) {
        *why = "LibreOffice is not installed: the conversion check is skipped";
        return {};
    }
    QTemporaryDir out;
    QProcess p;
    p.start(office, {"-env:UserInstallation=file://" + out.path() + "/profile", "--headless", "--convert-to", "fodt",
                     "--outdir", out.path(), odt});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        *why = "LibreOffice could not convert the file: " + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    QFile f(out.path() + "/" + QFileInfo(odt).completeBaseName() + ".fodt");
    if (!f.open(QIODevice::ReadOnly)) {
        *why = "LibreOffice wrote no file";
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

} // namespace qiming::testing
