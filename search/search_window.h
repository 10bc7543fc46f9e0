#pragma once
// "搜索试题": find questions by a remembered fragment as it is typed, filter them, and
// practise the results from the chosen one on.

#include "search_query.h"

#include "practice/practice_window.h"
#include "ui/skin_dialog.h"

#include <QTimer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace qiming {

class ActionButton;

class TFrmSs : public SkinDialog {
    Q_OBJECT
public:
    explicit TFrmSs(QWidget* parent = nullptr, TFrmLxxt::EditorOpener editor = {});

    void FormShow();
    // Builds the index when the bank has none yet, with the progress window. False when it
    // could not be built (the user has been told).
    bool EnsureIndex();
    void RunSearch();               // the debounce timer's end
    void OpenResult(int row);       // Enter, double-click, 练习
    const SearchResult& result() const { return result_; }
    QTimer& debounce() { return debounce_; }

    QLineEdit* m_editFind;
    QComboBox *m_cbSubject, *m_cbType;
    QCheckBox *m_chkWrong, *m_chkNoted;
    QTableWidget* m_grid;
    QLabel* m_lbStatus;
    ActionButton *m_btnPractise, *m_btnClose;

    // Results shown at most; the practice set is this list.
    static constexpr int kResultLimit = 200;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool small() const;
    void layoutWindow();
    void fillFilters();
    void showResults();
    SearchFilter filter() const;

    TFrmLxxt::EditorOpener editor_;
    QTimer debounce_;
    SearchResult result_;
    QString shownFragment_;
    bool indexReady_ = false;
    bool building_ = false; // the progress window lets events through meanwhile
    bool shown_ = false;
};

} // namespace qiming
