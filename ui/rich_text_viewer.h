#pragma once
// A read-only view of rich text: one column of a dataset's current row, RTF or plain text,
// that follows the row as it moves.

#include <QPointer>
#include <QTextEdit>
#include <QVariant>

namespace qiming {

class Dataset;

class RichTextViewer : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextViewer(QWidget* parent = nullptr);

    // Shows the field of the set's current row, now and whenever the row moves or the set is
    // reloaded. A field the set lacks, a closed or empty set and NULL show nothing.
    void bind(Dataset* set, const QString& field);
    void unbind();
    Dataset* dataset() const { return set_; }
    QString field() const { return field_; }

    // Shows a value: RTF or plain text, as bytes or text; NULL shows nothing.
    void showValue(const QVariant& value);

    // Question text: drawn at the size the setting "题目字号" gives, now and whenever it changes.
    void followQuestionTextSize();

private:
    void refresh();
    void applyTextScale(double factor);

    int designedPixels_ = 0; // the font's size before any question text scale
    double textScale_ = 1;

    QPointer<Dataset> set_;
    QString field_;
    QVariant shown_;
    bool hasShown_ = false;
};

} // namespace qiming
