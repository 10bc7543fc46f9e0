#pragma once
// The article view of the law browser: the articles of one catalogue entry on the left, the
// chosen article's text on the right and its counter note beneath. The form is its own content
// panel, placed inside the browser's grid area; it is never a window of its own.

#include <QWidget>

class QLabel;
class QListWidget;
class QSplitter;

namespace qiming {

class RichTextViewer;

class TfrmLawDetail : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLawDetail(QWidget* parent = nullptr);
    ~TfrmLawDetail() override;

    QListWidget* m_LBmenu;
    QSplitter* m_Splitter;
    RichTextViewer* Re;
    QLabel* m_pNote;

    // Gives the note the lines its text needs at the text side's width (a second one in the
    // small layout), after its text or font changed.
    void fitNote();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* textSide_;
};

} // namespace qiming
