#pragma once
// The question text of the practice and exam windows: two read-only rich-text viewers split
// vertically. An ordinary question fills the upper viewer; a part of a group (an id with
// "-") shows the group's shared stem above and its own text below.

#include <QWidget>

class QSplitter;

namespace qiming {

class Dataset;
class RichTextViewer;

class StemView : public QWidget {
    Q_OBJECT
public:
    // `splitterName` is the splitter's object name in the window that holds the view.
    StemView(const QString& splitterName, QWidget* parent = nullptr);

    // Shows question `id` whose own text is `ownText`; for a part of a group the shared stem is
    // read through `groups` (tab_title by the id's first 16 characters). Throws DbError.
    void showQuestion(const QString& id, const QVariant& ownText, Dataset& groups);
    // Back to one viewer.
    void reset();

    QSplitter* splitter;
signals:
    // A question was shown; `plainText` is its whole text as read (shared stem first).
    void questionShown(const QString& plainText);

public:
    RichTextViewer* Re1; // upper: the question, or the group's shared stem
    RichTextViewer* Re2; // lower: a part's own text

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace qiming
