#pragma once
// "考点掌握图": every law's articles as cells coloured by the candidate's accuracy on their
// questions, with a summary per law; a click opens the article in the law browser, a double
// click practises its questions, and "薄弱考点练习" drills the weakest articles.

#include "mastery.h"

#include "practice/practice_window.h"
#include "ui/skin_dialog.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QSpinBox;

namespace qiming {

class ActionButton;

QColor masteryColor(MasteryLevel level);

// The cells of all laws, laid out for the widget's width.
class MasteryGrid : public QWidget {
    Q_OBJECT
public:
    explicit MasteryGrid(QWidget* parent = nullptr);
    void setLaws(const QVector<LawMastery>& laws);
    void setCellSize(int size);
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;

    // The cell of an article (law index, article index), or {-1,-1}.
    QPoint cellAt(const QPoint& pos) const;
    QRect cellRect(int law, int article) const;
    const QVector<LawMastery>& laws() const { return laws_; }
    QPoint current() const { return current_; }
    void setCurrent(QPoint cell);

signals:
    void articleClicked(int law, int article);
    void articleActivated(int law, int article);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Placed {
        int titleTop = 0;
        QVector<QRect> cells;
    };
    QVector<Placed> layoutFor(int width, int* height) const;
    void relayout();

    QVector<LawMastery> laws_;
    QVector<Placed> placed_;
    int cell_ = 18;
    int height_ = 0;
    QPoint current_{-1, -1};
    QPoint pressed_{-1, -1};
    QTimer click_; // a click waits for the double-click interval so a double click is not also a click
};

class TFrmZwd : public SkinDialog {
    Q_OBJECT
public:
    explicit TFrmZwd(QWidget* parent = nullptr, TFrmLxxt::EditorOpener editor = {});

    void LoadFigures();
    void OpenArticle(int law, int article);     // click: the law browser's article view
    void PractiseArticle(int law, int article); // double click
    void btnWeakClick();                         // 薄弱考点练习

    MasteryGrid* m_grid;
    QScrollArea* m_scroll;
    QLabel* m_lbSummary;
    QSpinBox* m_spSize;
    ActionButton *m_btnWeak, *m_btnClose;

private:
    bool small() const;
    TFrmLxxt::EditorOpener editor_;
};

} // namespace qiming
