// The rich-text viewer bound to a dataset column, and the editor box.

#include "richtext/rtf.h"
#include "store/dataset.h"
#include "test_bank.h"
#include "ui/rich_text_editor.h"
#include "ui/rich_text_viewer.h"

#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

using namespace qiming;

namespace {

const QByteArray kStemRtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
                            "\\f0\\fs21 \\'cc\\'e2\\'b8\\'c9\\b \\'d2\\'bb\\b0\\par A\\'a3\\'ae\\'bc\\'d7\\par}";

// The editor as its window sees it, with pasting reachable.
class Editor : public RichTextEditor {
public:
    using RichTextEditor::insertFromMimeData;
};

// Explanations as the bank holds them: an RTF blob, plain text, NULL; stems as text.
class RichTextViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database& db = bank.db();
        db.exec(QStringLiteral("INSERT INTO tab_exer (A1, A15, jx) VALUES (?, ?, ?)"),
                {QStringLiteral("1"), QString::fromLatin1(kStemRtf), kStemRtf});
        db.exec(QStringLiteral("INSERT INTO tab_exer (A1, A15, jx) VALUES (?, ?, ?)"),
                {QStringLiteral("2"), QStringLiteral("纯文本题干"), QByteArray("\xbd\xe2\xce\xf6")});
        db.exec(QStringLiteral("INSERT INTO tab_exer (A1, A15, jx) VALUES (?, ?, ?)"),
                {QStringLiteral("3"), QStringLiteral("第三题"), QVariant()});
        set = std::make_unique<Dataset>(db, QStringLiteral("exer"));
        set->setSql(QStringLiteral("select * from tab_exer order by A1"), {}, QStringLiteral("tab_exer"));
        set->open();
    }

    qiming::testing::TestBank bank;
    std::unique_ptr<Dataset> set;
    RichTextViewer viewer;
};

} // namespace

TEST_F(RichTextViewerTest, FollowsTheCurrentRow)
{
    EXPECT_TRUE(viewer.isReadOnly());
    set->first();
    viewer.bind(set.get(), QStringLiteral("jx"));
    EXPECT_EQ(viewer.toPlainText(), QStringLiteral("题干一\nA．甲"));
    QTextCursor bold(viewer.document());
    bold.setPosition(3);
    EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);

    set->next();
    EXPECT_EQ(viewer.toPlainText(), QStringLiteral("解析")); // plain GBK bytes
    set->next();
    EXPECT_TRUE(viewer.document()->isEmpty()); // NULL

    // A reload (filter) shows the new current row.
    set->setFilter(QStringLiteral("only 1"),
                   [](const Dataset& s, int row) { return s.raw(row, s.fieldIndex(QStringLiteral("A1"))).toString() == "1"; });
    set->first();
    EXPECT_EQ(viewer.toPlainText(), QStringLiteral("题干一\nA．甲"));
    set->clearFilter();
}

TEST_F(RichTextViewerTest, TextColumnsAndRebinding)
{
    set->first();
    viewer.bind(set.get(), QStringLiteral("A15")); // RTF stored as text
    EXPECT_EQ(viewer.toPlainText(), QStringLiteral("题干一\nA．甲"));
    viewer.bind(set.get(), QStringLiteral("jx"));
    set->moveTo(2);
    viewer.bind(set.get(), QStringLiteral("A15"));
    EXPECT_EQ(viewer.toPlainText(), QStringLiteral("纯文本题干"));

    viewer.unbind();
    set->moveTo(3);
    EXPECT_EQ(viewer.toPlainText(), QStringLiteral("纯文本题干")); // no longer follows
}

TEST_F(RichTextViewerTest, MissingFieldsClosedAndDeletedSetsShowNothing)
{
    set->first();
    viewer.bind(set.get(), QStringLiteral("nosuchfield"));
    EXPECT_TRUE(viewer.document()->isEmpty());

    viewer.bind(set.get(), QStringLiteral("jx"));
    EXPECT_FALSE(viewer.document()->isEmpty());
    set->close();
    viewer.bind(set.get(), QStringLiteral("jx"));
    EXPECT_TRUE(viewer.document()->isEmpty());
    set.reset(); // the viewer must not touch the deleted set
    EXPECT_EQ(viewer.dataset(), nullptr);
    viewer.showValue(QStringLiteral("直接显示"));
    EXPECT_EQ(viewer.toPlainText(), QStringLiteral("直接显示"));
}

TEST(RichTextEditor, YieldsRtfAndPlainText)
{
    RichTextEditor editor;
    EXPECT_TRUE(editor.isEmpty());
    editor.setValue(kStemRtf);
    EXPECT_EQ(editor.plainText(), QStringLiteral("题干一\nA．甲"));
    EXPECT_FALSE(editor.isEmpty());

    // What the editor yields reads back with its text and bold run.
    QTextDocument back;
    richtext::decode(editor.rtf(), back);
    EXPECT_EQ(back.toPlainText(), editor.plainText());
    QTextCursor c(&back);
    c.setPosition(3);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);

    // Typed text in the editor's own font is stored with the size it shows at.
    editor.setValue(QVariant());
    EXPECT_TRUE(editor.isEmpty());
    editor.textCursor().insertText(QStringLiteral("新题"));
    EXPECT_TRUE(editor.rtf().contains("\\fs24 \\uc2\\u26032"));
}

TEST(RichTextEditor, BlanksAreEmptyPicturesAreNot)
{
    Editor editor;
    editor.setValue(QStringLiteral(" \u3000\n\t "));
    EXPECT_TRUE(editor.isEmpty());

    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QMimeData picture;
    picture.setImageData(image);
    editor.setValue(QVariant());
    editor.insertFromMimeData(&picture);
    EXPECT_FALSE(editor.isEmpty());
    EXPECT_EQ(editor.plainText(), QString());
    EXPECT_TRUE(editor.rtf().contains("\\pngblip"));
}

TEST(RichTextEditor, PastedRtfKeepsItsForm)
{
    Editor editor;
    editor.setValue(QStringLiteral("前"));
    editor.moveCursor(QTextCursor::End);
    QMimeData rtf;
    rtf.setData(QStringLiteral("text/rtf"), kStemRtf);
    rtf.setText(QStringLiteral("plain fallback"));
    editor.insertFromMimeData(&rtf);
    EXPECT_EQ(editor.plainText(), QStringLiteral("前题干一\nA．甲"));
    QTextCursor c(editor.document());
    c.setPosition(4);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
}

TEST(RichTextEditor, ReadsWithTheViewersSpacing)
{
    const auto spacingOf = [](const QTextDocument& doc) {
        QStringList blocks;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            blocks
                << QString("%1:%2").arg(b.blockFormat().lineHeightType()).arg(b.blockFormat().lineHeight());
        return blocks.join(' ') + QString(" margin %1").arg(doc.documentMargin());
    };
    RichTextViewer viewer;
    viewer.showValue(QByteArray("{\\rtf1\\ansi a\\par b}"));
    const QString read = spacingOf(*viewer.document());
    EXPECT_EQ(read, "1:135 1:135 margin 8");

    RichTextEditor editor;
    editor.setValue(QByteArray("{\\rtf1\\ansi a\\par b}"));
    EXPECT_EQ(spacingOf(*editor.document()), read);

    // A new box, and the lines typed into it, read the same; the RTF carries none of it.
    RichTextEditor empty;
    QTextCursor typing(empty.document());
    typing.insertText("甲");
    typing.insertBlock();
    typing.insertText("乙");
    EXPECT_EQ(spacingOf(*empty.document()), read);
    EXPECT_FALSE(empty.rtf().contains("\\sl"));
}
