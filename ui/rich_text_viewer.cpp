#include "rich_text_viewer.h"


#include "richtext/rtf.h"
#include "store/dataset.h"
#include "style.h"

namespace qiming {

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
    style::setReadingLayout(*document());
    moveCursor(QTextCursor::Start);
    shown_ = value;
    hasShown_ = true;
}

} // namespace qiming
