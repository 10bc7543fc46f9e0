#pragma once
// "考点目录": the catalogue of laws and their sections with their question counters, and for
// one section its articles, their texts and counters, the key articles, and practice on the
// questions of one article.

#include "ui/skin_dialog.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace qiming {

class ActionButton;
class Dataset;
class TfrmLawDetail;

class TfrmLawsFaGui : public SkinDialog {
    Q_OBJECT
public:
    explicit TfrmLawsFaGui(QWidget* parent = nullptr);
    ~TfrmLawsFaGui() override;

    void FormShow();
    void InitGrid();
    bool LoadCatalogue();
    void FindRow();
    void m_btnFindClick();   // 检索, and Enter in the search box
    void m_btnSelectClick(); // 选定, and a double click on the grid
    void m_gridSelectCell(int row);
    void m_lBmenuClick();
    bool ApplyKeyFilter();
    void m_btnMostClick();     // 重点 / 全部
    void m_btnQuestionClick(); // 练习
    void m_btnBackClick();     // 返回
    void m_btnExitClick();     // 退出

    // Opens entry `lawId` in the article view with article `ftid` current, as choosing them
    // by hand does. False when the catalogue has no such entry.
    bool openArticle(const QString& lawId, const QString& ftid);

    // The entry id of each grid row, row for row.
    const QStringList& entryIds() const { return entryIds_; }
    int keyThreshold() const { return keyThreshold_; }
    // 0 while every article is listed, 1 while only the key articles are; kept in m_btnMost's tag.
    int keyFilter() const;
    // The open entry's article view; null in the catalogue view.
    TfrmLawDetail* detail() const { return m_detail; }

    QWidget* m_pTitle;
    QLabel* m_Ltiltle;
    QWidget* m_pMuLu; // the grid area
    QTableWidget* m_grid;
    QWidget* m_pBottom;
    QLineEdit* m_editFind;
    ActionButton *m_btnFind, *m_btnSelect, *m_btnMost, *m_btnQuestion, *m_btnBack, *m_btnExit;
    Dataset& ADOQuery1;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeQuery() override;

private:
    bool small() const;
    void showCatalogueView();
    void showArticleView(const QString& title);
    void layoutDetail();
    void fillArticleList();
    void showNote(bool withCounters);

    TfrmLawDetail* m_detail = nullptr;
    QStringList entryIds_;
    QString openEntry_; // the id of the entry in the article view
    int keyThreshold_ = 1;
};

} // namespace qiming
