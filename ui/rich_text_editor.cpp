#include "rich_text_editor.h"

#include "richtext/rtf.h"
#include "richtext/rtf_images.h"
#include "style.h"

#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QUrl>

namespace qiming {

namespace {

QByteArray rtfOf(const QMimeData* source)
{
    for (const QString& type : {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                                QStringLiteral("text/richtext")}) {
        if (source->hasFormat(type))
            return source->data(type);
    }
    return {};
}

} // namespace

RichTextEditor::RichTextEditor(QWidget* parent) : QTextEdit(parent)
{
    setFont(style::songFont(16));
    setAcceptRichText(true);
    style::setReadingLayout(*document()); // what is typed into the empty box takes it on too
}

QByteArray RichTextEditor::rtf() const
{
    return richtext::encode(*document());
}

QString RichTextEditor::plainText() const
{
    return toPlainText().remove(QChar::ObjectReplacementCharacter);
}

void RichTextEditor::setValue(const QVariant& value)
{
    richtext::decodeValue(value, *document());
    style::setReadingLayout(*document());
    moveCursor(QTextCursor::Start);
}

bool RichTextEditor::isEmpty() const
{
    // A picture (an object character) is content; blanks, full-width ones included, are not.
    return toPlainText().trimmed().isEmpty();
}

bool RichTextEditor::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasImage() || !rtfOf(source).isEmpty() || QTextEdit::canInsertFromMimeData(source);
}

void RichTextEditor::insertFromMimeData(const QMimeData* source)
{
    const QByteArray rtf = rtfOf(source);
    if (!rtf.isEmpty()) {
        QTextDocument pasted;
        richtext::decode(rtf, pasted);
        // Image names are unique in the process, so the images come over under their own names.
        for (QTextBlock block = pasted.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (format.isImageFormat()) {
                    const QUrl name(format.toImageFormat().name());
                    document()->addResource(QTextDocument::ImageResource, name,
                                            pasted.resource(QTextDocument::ImageResource, name));
                }
            }
        }
        textCursor().insertFragment(QTextDocumentFragment(&pasted));
        style::setReadingLayout(*document());
        ensureCursorVisible();
        return;
    }
    if (source->hasImage() && !source->hasText()) {
        const QImage image = qvariant_cast<QImage>(source->imageData());
        if (!image.isNull()) {
            textCursor().insertImage(richtext::addImage(*document(), image, image.size()));
            ensureCursorVisible();
            return;
        }
    }
    QTextEdit::insertFromMimeData(source);
}

} // namespace qiming
