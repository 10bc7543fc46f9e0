#include "law_browser.h"

#include "law_catalogue.h"
#include "law_detail.h"

#include "dialogs/prompt_dialog.h"
#include "practice/rule_practice_window.h"
#include "store/data_module.h"
#include "store/dataset.h"
#include "store/process_values.h"
#include "ui/action_button.h"
#include "ui/modal.h"
#include "ui/rich_text_viewer.h"
#include "ui/style.h"
#include "ui/wait_cursor.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <memory>

namespace qiming {

namespace {

constexpr int kTitleHeight = 39;
constexpr int kBottomHeight = 50;
constexpr int kHeaderHeight = 36;
constexpr int kRowHeight = 30;
constexpr int kCounterColumnWidth = 80;
constexpr int kButtonWidth = 75, kButtonHeight = 22;

const QString kKeyCaption = QStringLiteral("重点(&M)");
const QString kAllCaption = QStringLiteral("全部(&A)");

// Whole rows are selected; a focus frame around one cell would only distract.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }
};

QString cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

TfrmLawsFaGui::TfrmLawsFaGui(QWidget* parent)
    : SkinDialog(Frame::Borderless, parent), ADOQuery1(*new Dataset(DM1->ADOCn1, QStringLiteral("ADOQuery1"), this))
{
    setObjectName(QStringLiteral("frmLawsFaGui"));
    setWindowTitle(QStringLiteral("考点目录"));

    m_pTitle = new QWidget(this);
    m_Ltiltle = new QLabel(QStringLiteral("考点目录"), m_pTitle);
    m_Ltiltle->setObjectName(QStringLiteral("m_Ltiltle"));
    m_Ltiltle->setAlignment(Qt::AlignCenter);
    m_Ltiltle->setFont(style::sansFont(18, true));
    m_Ltiltle->setStyleSheet(QStringLiteral("color: white;"));

    m_pMuLu = new QWidget(this);
    m_pMuLu->setObjectName(QStringLiteral("m_pMuLu"));
    m_grid = new QTableWidget(m_pMuLu);
    m_grid->setObjectName(QStringLiteral("m_grid"));
    m_grid->setFont(style::songFont(16));
    m_grid->horizontalHeader()->setFont(style::songFont(16, true));
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->setAlternatingRowColors(true);
    m_grid->setItemDelegate(new RowDelegate(m_grid));
    m_grid->setStyleSheet(QStringLiteral(
        "QTableWidget { background: white; alternate-background-color: #f3f7fc; gridline-color: #d5e0ee;"
        " selection-background-color: #cfe0f5; selection-color: black; border: 1px solid #9ab4d3; }"
        "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff,"
        " stop:1 #dce8f6); border: none; border-right: 1px solid #c0d0e4; border-bottom: 1px solid #9ab4d3;"
        " padding: 0px 2px; color: #143f72; }"
        "QHeaderView { background: #e3ecf7; }"));

    m_pBottom = new QWidget(this);
    m_editFind = new QLineEdit(m_pBottom);
    m_editFind->setObjectName(QStringLiteral("m_editFind"));
    m_editFind->setFont(style::songFont(14));
    m_editFind->setPlaceholderText(QStringLiteral("考点名称"));
    auto button = [this](const QString& caption, const QString& name) {
        return new ActionButton(caption, m_pBottom, name);
    };
    m_btnFind = button(QStringLiteral("检索(&F)"), QStringLiteral("m_btnFind"));
    m_btnSelect = button(QStringLiteral("选定(&S)"), QStringLiteral("m_btnSelect"));
    m_btnMost = button(kKeyCaption, QStringLiteral("m_btnMost"));
    m_btnQuestion = button(QStringLiteral("练习(&P)"), QStringLiteral("m_btnQuestion"));
    m_btnBack = button(QStringLiteral("返回(&B)"), QStringLiteral("m_btnBack"));
    m_btnExit = button(QStringLiteral("退出(&E)"), QStringLiteral("m_btnExit"));

    connect(m_btnFind, &QAbstractButton::clicked, this, &TfrmLawsFaGui::m_btnFindClick);
    connect(m_editFind, &QLineEdit::returnPressed, this, &TfrmLawsFaGui::m_btnFindClick);
    connect(m_btnSelect, &QAbstractButton::clicked, this, &TfrmLawsFaGui::m_btnSelectClick);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TfrmLawsFaGui::m_btnSelectClick);
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) { m_gridSelectCell(row); });
    connect(m_btnMost, &QAbstractButton::clicked, this, &TfrmLawsFaGui::m_btnMostClick);
    connect(m_btnQuestion, &QAbstractButton::clicked, this, &TfrmLawsFaGui::m_btnQuestionClick);
    connect(m_btnBack, &QAbstractButton::clicked, this, &TfrmLawsFaGui::m_btnBackClick);
    connect(m_btnExit, &QAbstractButton::clicked, this, &TfrmLawsFaGui::m_btnExitClick);

    InitGrid();
    try {
        LoadCatalogue();
    } catch (const DbError& e) {
        showError(e);
    }
    showCatalogueView();
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, 0);
    FormShow();
}

TfrmLawsFaGui::~TfrmLawsFaGui() = default;

bool TfrmLawsFaGui::small() const
{
    return processValues().ScreenMode == QLatin1String("800");
}

int TfrmLawsFaGui::keyFilter() const
{
    return m_btnMost->tag();
}

void TfrmLawsFaGui::showEvent(QShowEvent* event)
{
    SkinDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmLawsFaGui::FormShow()
{
    const bool s = small();
    const int w = s ? 760 : 900, h = s ? 504 : 599;
    placeOnScreen(w, h);
    m_pTitle->setGeometry(0, 0, w, kTitleHeight);
    m_Ltiltle->setGeometry(m_pTitle->rect());
    m_pMuLu->setGeometry(4, kTitleHeight + 2, w - 8, h - kTitleHeight - kBottomHeight - 4);
    m_grid->setGeometry(m_pMuLu->rect());
    if (m_detail)
        layoutDetail();
    m_grid->horizontalHeader()->setFixedHeight(s ? kRowHeight : kHeaderHeight);
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->setRowHeight(r, kRowHeight);

    m_pBottom->setGeometry(0, h - kBottomHeight, w, kBottomHeight);
    const int top = (kBottomHeight - kButtonHeight) / 2;
    m_editFind->setGeometry(8, top, 180, kButtonHeight);
    const std::pair<ActionButton*, int> lefts[] = {{m_btnFind, 218},     {m_btnSelect, 316}, {m_btnMost, 400},
                                                   {m_btnQuestion, 484}, {m_btnBack, 568},   {m_btnExit, 652}};
    for (const auto& [b, left] : lefts) {
        b->setGeometry(left, top, kButtonWidth, kButtonHeight);
        b->setFont(style::songFont(13));
    }
    update();
}

void TfrmLawsFaGui::InitGrid()
{
    const bool s = small();
    m_grid->setColumnCount(5);
    m_grid->setColumnWidth(0, s ? 410 : 554);
    for (int c = 1; c < 5; ++c)
        m_grid->setColumnWidth(c, kCounterColumnWidth);
    m_grid->setHorizontalHeaderLabels(QStringList{nameHeader(s)} + counterHeaders());
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->setRowHeight(r, kHeaderHeight);
}

bool TfrmLawsFaGui::LoadCatalogue()
{
    const std::vector<CatalogueRow> rows = readCatalogue(DM1->m_query);
    if (rows.empty())
        return false;
    m_grid->clearContents();
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const CatalogueRow& row = rows[size_t(r)];
        m_grid->setItem(r, 0, new QTableWidgetItem(row.name));
        for (int c = 0; c < row.cells.size(); ++c) {
            auto* cell = new QTableWidgetItem(row.cells.at(c));
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c + 1, cell);
        }
        entryIds_ << row.id;
    }
    return true;
}

void TfrmLawsFaGui::FindRow()
{
    if (m_grid->rowCount() == 0 || m_editFind->text().isEmpty())
        return;
    QStringList names;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        names << cellText(m_grid, r, 0);
    const int row = findCatalogueRow(names, m_editFind->text());
    if (row > 0) {
        m_grid->setCurrentCell(row - 1, 0);
        m_grid->scrollToItem(m_grid->item(row - 1, 0));
    }
}

void TfrmLawsFaGui::m_btnFindClick()
{
    FindRow();
}

void TfrmLawsFaGui::m_gridSelectCell(int row)
{
    // The name column is narrower than the longest names: the full name shows as a hint.
    m_grid->setToolTip(row >= 0 ? cellText(m_grid, row, 0) : QString());
}

void TfrmLawsFaGui::showCatalogueView()
{
    m_grid->show();
    for (QWidget* w :
         {static_cast<QWidget*>(m_editFind), static_cast<QWidget*>(m_btnFind), static_cast<QWidget*>(m_btnSelect)})
        w->show();
    m_btnMost->setEnabled(false);
    m_btnQuestion->setEnabled(false);
    m_btnBack->hide();
}

void TfrmLawsFaGui::showArticleView(const QString& title)
{
    delete m_detail;
    m_detail = new TfrmLawDetail(m_pMuLu);
    layoutDetail();
    connect(m_detail->m_LBmenu, &QListWidget::currentRowChanged, this, [this] { m_lBmenuClick(); });
    m_detail->show();
    m_Ltiltle->setText(title);
    m_grid->hide();
    for (QWidget* w :
         {static_cast<QWidget*>(m_editFind), static_cast<QWidget*>(m_btnFind), static_cast<QWidget*>(m_btnSelect)})
        w->hide();
    m_btnMost->setEnabled(true);
    m_btnQuestion->setEnabled(false);
    m_btnBack->show();
}

void TfrmLawsFaGui::layoutDetail()
{
    m_detail->setGeometry(m_pMuLu->rect());
    // The small layout leaves the note some 360 pixels beside the 388-pixel list.
    m_detail->m_pNote->setFont(style::songFont(small() ? 12 : 14));
    m_detail->fitNote();
}

void TfrmLawsFaGui::m_btnSelectClick()
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= entryIds_.size())
        return; // an empty catalogue has no entry to open
    const QString id = entryIds_.at(row).trimmed();
    if (isGroupEntry(id)) {
        ShowPromptDialog(QStringLiteral("提示"), QStringLiteral("请选择具体章节!"), 3, QString(), 1);
        return;
    }
    keyThreshold_ = qiming::keyThreshold(cellText(m_grid, row, 1), ADOQuery1, id);
    openEntry_ = id;
    showArticleView(cellText(m_grid, row, 0).trimmed());

    Dataset& articles = DM1->m_queryDetail;
    try {
        openEntryArticles(articles, id);
    } catch (const DbError& e) {
        showError(e);
        return;
    }
    if (articles.isEmpty()) {
        modal::messageBox(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("找不到考点!"));
        return;
    }
    fillArticleList();
}

void TfrmLawsFaGui::fillArticleList()
{
    Dataset& articles = DM1->m_queryDetail;
    QListWidget* list = m_detail->m_LBmenu;
    {
        const QSignalBlocker block(list);
        list->clear();
        const int title = articles.fieldIndex(QStringLiteral("sn")),
                  questions = articles.fieldIndex(QStringLiteral("q"));
        for (int r = 0; r < articles.recordCount(); ++r)
            list->addItem(
                articleLine(articles.valueAt(r, title).toString(), articles.valueAt(r, questions).toLongLong()));
        list->setCurrentRow(0);
    }
    m_detail->Re->bind(&articles, QStringLiteral("n"));
    articles.first();
    showNote(articles.integer(QStringLiteral("q")) > 0);
}

void TfrmLawsFaGui::showNote(bool withCounters)
{
    const QString note = withCounters ? counterNote(DM1->m_queryDetail) : readAnywayNote();
    m_detail->m_pNote->setText(note);
    m_detail->m_pNote->setToolTip(note);
    m_detail->fitNote();
    m_btnQuestion->setEnabled(withCounters);
}

void TfrmLawsFaGui::m_lBmenuClick()
{
    if (!m_detail)
        return;
    QListWidget* list = m_detail->m_LBmenu;
    if (list->currentRow() < 0) {
        if (list->count() == 0)
            return;
        const QSignalBlocker block(list);
        list->setCurrentRow(0);
    }
    Dataset& articles = DM1->m_queryDetail;
    if (!articles.isOpen())
        return;
    articles.moveTo(list->currentRow() + 1);
    showNote(lineHasQuestions(list->currentItem()->text(), articles.integer(QStringLiteral("q"))));
}

bool TfrmLawsFaGui::ApplyKeyFilter()
{
    Dataset& articles = DM1->m_queryDetail;
    if (!m_detail || !articles.isOpen())
        return false;
    m_detail->Re->unbind();
    if (keyFilter() == 1)
        articles.clearFilter();
    else
        filterKeyArticles(articles, keyThreshold_);
    if (!articles.isEmpty()) {
        fillArticleList();
        return true;
    }
    if (keyFilter() == 0) {
        articles.clearFilter();
        fillArticleList();
    } else {
        m_detail->Re->bind(&articles, QStringLiteral("n"));
    }
    return false;
}

void TfrmLawsFaGui::m_btnMostClick()
{
    if (!ApplyKeyFilter()) {
        modal::messageBox(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("此考点暂无重点内容！"));
        return;
    }
    const int flag = keyFilter() == 0 ? 1 : 0;
    m_btnMost->setTag(flag);
    m_btnMost->setText(flag == 1 ? kAllCaption : kKeyCaption);
}

void TfrmLawsFaGui::m_btnQuestionClick()
{
    if (!m_detail || !m_detail->m_LBmenu->currentItem())
        return;
    try {
        Dataset& articles = DM1->m_queryDetail;
        const int line = m_detail->m_LBmenu->currentRow();
        const QString title =
            articleTitle(m_detail->m_LBmenu->currentItem()->text(),
                         articles.valueAt(line, articles.fieldIndex(QStringLiteral("q"))).toLongLong());
        const QString article = articleIdFor(DM1->m_query, title, openEntry_);

        std::unique_ptr<TFrmRuleLxxt> practice;
        bool opened = false;
        {
            WaitCursor wait;
            practice = std::make_unique<TFrmRuleLxxt>(this);
            practice->setWindowTitle(QString());
            // An empty id would match every question with an empty article slot.
            opened = !article.isEmpty() && practice->OpenPracticeSet(rulePracticeSql(), {article});
        }
        if (opened) {
            hideKeepingModal();
            practice->epLabel2->setText(title);
            modal::exec(*practice);
            // The note below shows the counters the practice has just raised.
            articles.requery();
        } else {
            showNotice(QStringLiteral("恭喜你，习题已做完！"), PromptIcon::Information);
        }
    } catch (const DbError& e) {
        showError(e);
    }
    m_lBmenuClick();
    if (!isVisible())
        show();
}

void TfrmLawsFaGui::m_btnBackClick()
{
    const int row = m_grid->currentRow();
    showCatalogueView();
    m_Ltiltle->setText(QStringLiteral("考 点 目 录"));
    InitGrid();
    entryIds_.clear();
    try {
        LoadCatalogue();
    } catch (const DbError& e) {
        showError(e);
    }
    FormShow();
    if (row >= 0 && row < m_grid->rowCount())
        m_grid->setCurrentCell(row, 0);

    delete m_detail;
    m_detail = nullptr;
    m_btnMost->setTag(0);
    m_btnMost->setText(kKeyCaption);
}

bool TfrmLawsFaGui::openArticle(const QString& lawId, const QString& ftid)
{
    int row = -1;
    for (int r = 0; r < entryIds_.size() && row < 0; ++r)
        if (entryIds_.at(r).trimmed().compare(lawId.trimmed(), Qt::CaseInsensitive) == 0)
            row = r;
    if (row < 0)
        return false;
    m_grid->setCurrentCell(row, 0);
    m_btnSelectClick();
    if (!m_detail)
        return false;
    const Dataset& articles = DM1->m_queryDetail;
    const int field = articles.fieldIndex(QStringLiteral("ftid"));
    for (int r = 0; r < articles.recordCount() && field >= 0; ++r)
        if (articles.valueAt(r, field).toString().compare(ftid, Qt::CaseInsensitive) == 0) {
            m_detail->m_LBmenu->setCurrentRow(r);
            m_detail->m_LBmenu->scrollToItem(m_detail->m_LBmenu->item(r), QAbstractItemView::PositionAtCenter);
            break;
        }
    return true;
}

void TfrmLawsFaGui::m_btnExitClick()
{
    close();
}

void TfrmLawsFaGui::closeQuery()
{
    entryIds_.clear();
    delete m_detail;
    m_detail = nullptr;
    // The shared queries go back closed and unfiltered for their next user.
    DM1->m_queryDetail.clearFilter();
    DM1->m_queryDetail.close();
    DM1->m_query.close();
}

void TfrmLawsFaGui::paintEvent(QPaintEvent* event)
{
    SkinDialog::paintEvent(event);
    QPainter p(this);
    QLinearGradient bar(0, 0, 0, kTitleHeight);
    bar.setColorAt(0, style::accent());
    bar.setColorAt(1, style::accentDark());
    p.fillRect(QRect(1, 1, width() - 2, kTitleHeight - 1), bar);
    const QRect bottom = m_pBottom->geometry().adjusted(1, 0, -1, -1);
    p.fillRect(bottom, QColor(0xE3, 0xEC, 0xF7));
    p.setPen(style::frameLine());
    p.drawLine(bottom.topLeft(), bottom.topRight());
}

} // namespace qiming
