#pragma once
// A rich-text box for writing stems and explanations; gives its content as RTF, the way the
// bank stores it, or as plain text. Pasted RTF and pictures keep their form.

#include <QByteArray>
#include <QTextEdit>
#include <QVariant>

namespace qiming {

class RichTextEditor : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextEditor(QWidget* parent = nullptr);

    QByteArray rtf() const;
    // Paragraphs separated by '\n'; pictures left out.
    QString plainText() const;
    // RTF or plain text, as bytes or text; NULL empties the box.
    void setValue(const QVariant& value);
    // True when the box holds nothing but blanks.
    bool isEmpty() const;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace qiming
