#include "rich_text_viewer.h"


#include "richtext/rtf.h"
#include "store/dataset.h"
#include "question_text.h"
#include "style.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace qiming {

namespace {

// Sizes written into the text itself grow with the rest.
void scaleWrittenSizes(QTextDocument& document, double factor)
{
    struct Run {
        int from, length;
        QTextCharFormat change;
    };
    std::vector<Run> runs;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat format = f.charFormat();
            QTextCharFormat change;
            if (format.hasProperty(QTextFormat::FontPointSize))
                change.setFontPointSize(format.fontPointSize() * factor);
            if (format.hasProperty(QTextFormat::FontPixelSize))
                change.setProperty(QTextFormat::FontPixelSize, qRound(format.intProperty(QTextFormat::FontPixelSize) * factor));
            if (!change.isEmpty())
                runs.push_back({f.position(), f.length(), change});
        }
    }
    QTextCursor c(&document);
    for (const Run& r : runs) {
        c.setPosition(r.from);
        c.setPosition(r.from + r.length, QTextCursor::KeepAnchor);
        c.mergeCharFormat(r.change);
    }
}

} // namespace

RichTextViewer::RichTextViewer(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setFont(style::songFont(16));
}

void RichTextViewer::bind(Dataset* set, const QString& field)
{
    unbind();
    set_ = set;
    field_ = field;
    if (set) {
        connect(set, &Dataset::currentChanged, this, &RichTextViewer::refresh);
        connect(set, &Dataset::layoutReset, this, &RichTextViewer::refresh);
    }
    refresh();
}

void RichTextViewer::unbind()
{
    if (set_)
        disconnect(set_, nullptr, this, nullptr);
    set_ = nullptr;
    field_.clear();
}

void RichTextViewer::refresh()
{
    Dataset* set = set_.data();
    if (!set || !set->isOpen() || set->fieldIndex(field_) < 0) {
        showValue(QVariant());
        return;
    }
    showValue(set->value(field_));
}

void RichTextViewer::showValue(const QVariant& value)
{
    // The set signals on every move; decoding the same text again would only lose the scroll.
    if (hasShown_ && value.typeId() == shown_.typeId() && value == shown_)
        return;
    richtext::decodeValue(value, *document());
    if (textScale_ != 1)
        scaleWrittenSizes(*document(), textScale_);
    style::setReadingLayout(*document());
    moveCursor(QTextCursor::Start);
    shown_ = value;
    hasShown_ = true;
}

void RichTextViewer::followQuestionTextSize()
{
    if (designedPixels_ > 0)
        return;
    designedPixels_ = font().pixelSize() > 0 ? font().pixelSize() : 16;
    QuestionTextSize& size = QuestionTextSize::instance();
    connect(&size, &QuestionTextSize::changed, this, &RichTextViewer::applyTextScale);
    applyTextScale(size.factor());
}

void RichTextViewer::applyTextScale(double factor)
{
    if (factor == textScale_ && font().pixelSize() == qRound(designedPixels_ * factor))
        return;
    textScale_ = factor;
    QFont f = font();
    f.setPixelSize(qRound(designedPixels_ * factor));
    setFont(f);
    if (hasShown_) {
        hasShown_ = false; // shown again at the new size
        showValue(shown_);
    }
}

} // namespace qiming
