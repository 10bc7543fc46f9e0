#include "search_window.h"

#include "id_practice.h"
#include "search_index.h"

#include "dialogs/prompt_dialog.h"
#include "store/data_module.h"
#include "store/process_values.h"
#include "ui/action_button.h"
#include "ui/style.h"
#include "ui/wait_cursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qiming {

namespace {

constexpr int kHeadingHeight = 36;
constexpr int kDebounceMs = 250;

QString fieldName(HitField f)
{
    switch (f) {
    case HitField::Stem:
        return QStringLiteral("题干");
    case HitField::Explanation:
        return QStringLiteral("解析");
    case HitField::Note:
        return QStringLiteral("笔记");
    case HitField::Article:
        return QStringLiteral("考点");
    }
    return {};
}

} // namespace

TFrmSs::TFrmSs(QWidget* parent, TFrmLxxt::EditorOpener editor)
    : SkinDialog(Frame::Borderless, parent), editor_(std::move(editor))
{
    setObjectName(QStringLiteral("FrmSs"));
    setWindowTitle(QStringLiteral("搜索试题"));
    setHeading(QStringLiteral("搜 索 试 题"), kHeadingHeight);

    m_editFind = new QLineEdit(this);
    m_editFind->setObjectName(QStringLiteral("m_editFind"));
    m_editFind->setPlaceholderText(QStringLiteral("输入记得的几个字：题干、选项、解析、笔记或考点条文"));
    m_editFind->setClearButtonEnabled(true);
    m_cbSubject = new QComboBox(this);
    m_cbSubject->setObjectName(QStringLiteral("m_cbSubject"));
    m_cbType = new QComboBox(this);
    m_cbType->setObjectName(QStringLiteral("m_cbType"));
    m_chkWrong = new QCheckBox(QStringLiteral("只看错题(&W)"), this);
    m_chkWrong->setObjectName(QStringLiteral("m_chkWrong"));
    m_chkNoted = new QCheckBox(QStringLiteral("只看有笔记的(&N)"), this);
    m_chkNoted->setObjectName(QStringLiteral("m_chkNoted"));

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("m_grid"));
    m_grid->setColumnCount(5);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("题号"), QStringLiteral("科目 / 章节"), QStringLiteral("题型"),
                                       QStringLiteral("内容"), QStringLiteral("状态")});
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(true);
    m_grid->setStyleSheet(QStringLiteral(
        "QTableWidget { background: white; alternate-background-color: #f3f7fc; gridline-color: #d5e0ee;"
        " selection-background-color: #cfe0f5; selection-color: black; border: 1px solid #9ab4d3; }"
        "QHeaderView::section { background: #dce8f6; border: none; border-right: 1px solid #c0d0e4;"
        " border-bottom: 1px solid #9ab4d3; padding: 0px 3px; color: #143f72; }"));

    m_lbStatus = new QLabel(this);
    m_lbStatus->setObjectName(QStringLiteral("m_lbStatus"));
    // A long status wraps beside the buttons instead of running under them.
    m_lbStatus->setWordWrap(true);
    m_lbStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_btnPractise = new ActionButton(QStringLiteral("练习(&P)"), this, QStringLiteral("m_btnPractise"));
    m_btnClose = new ActionButton(QStringLiteral("关闭(&E)"), this, QStringLiteral("m_btnClose"));
    m_btnPractise->setEnabled(false);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("科目"), this));
    filters->addWidget(m_cbSubject, 2);
    filters->addSpacing(8);
    filters->addWidget(new QLabel(QStringLiteral("题型"), this));
    filters->addWidget(m_cbType, 1);
    filters->addSpacing(8);
    filters->addWidget(m_chkWrong);
    filters->addWidget(m_chkNoted);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_lbStatus, 1);
    bottom->addWidget(m_btnPractise);
    bottom->addWidget(m_btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, kHeadingHeight + 8, 10, 8);
    layout->setSpacing(6);
    layout->addWidget(m_editFind);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);

    debounce_.setSingleShot(true);
    debounce_.setInterval(kDebounceMs);
    connect(&debounce_, &QTimer::timeout, this, [this] { runGuarded([this] { RunSearch(); }); });
    const auto later = [this] { debounce_.start(); };
    connect(m_editFind, &QLineEdit::textChanged, this, later);
    connect(m_cbSubject, &QComboBox::currentIndexChanged, this, later);
    connect(m_cbType, &QComboBox::currentIndexChanged, this, later);
    connect(m_chkWrong, &QCheckBox::toggled, this, later);
    connect(m_chkNoted, &QCheckBox::toggled, this, later);
    connect(m_editFind, &QLineEdit::returnPressed, this, [this] {
        // Enter right after typing: the results of what is typed now, then the chosen one.
        if (debounce_.isActive()) {
            debounce_.stop();
            runGuarded([this] { RunSearch(); });
        }
        OpenResult(std::max(0, m_grid->currentRow()));
    });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row) { OpenResult(row); });
    connect(m_btnPractise, &QAbstractButton::clicked, this, [this] { OpenResult(std::max(0, m_grid->currentRow())); });
    connect(m_btnClose, &QAbstractButton::clicked, this, &QDialog::close);
    m_editFind->installEventFilter(this);
    m_grid->installEventFilter(this);

    fillFilters();
    layoutWindow();
}

bool TFrmSs::small() const
{
    return processValues().ScreenMode == QLatin1String("800");
}

void TFrmSs::layoutWindow()
{
    const bool s = small();
    placeOnScreen(s ? 760 : 900, s ? 520 : 620);
    const int font = s ? 13 : 14;
    for (QWidget* w : findChildren<QWidget*>())
        if (!qobject_cast<ActionButton*>(w))
            w->setFont(style::songFont(font));
    m_editFind->setFont(style::songFont(s ? 15 : 16));
    m_editFind->setMinimumHeight(s ? 26 : 30);
    m_grid->horizontalHeader()->setFont(style::songFont(font, true));
    m_grid->verticalHeader()->setDefaultSectionSize(44);
    const int widths[] = {s ? 112 : 120, s ? 150 : 190, s ? 64 : 76, 0, s ? 84 : 96};
    for (int c = 0; c < 5; ++c)
        if (widths[c] > 0)
            m_grid->setColumnWidth(c, widths[c]);
    m_grid->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    for (ActionButton* b : {m_btnPractise, m_btnClose}) {
        b->setFont(style::songFont(13));
        b->setFixedSize(80, 24);
    }
}

void TFrmSs::fillFilters()
{
    m_cbSubject->addItem(QStringLiteral("全部科目"), QString());
    m_cbType->addItem(QStringLiteral("全部题型"), 0);
    try {
        for (const FilterChoice& c : subjectChoices(DM1->ADOCn1))
            m_cbSubject->addItem(c.name, c.code);
        for (const FilterChoice& c : typeChoices(DM1->ADOCn1))
            m_cbType->addItem(c.name, c.code.toInt());
    } catch (const DbError& e) {
        showError(e);
    }
}

void TFrmSs::showEvent(QShowEvent* event)
{
    SkinDialog::showEvent(event);
    if (!shown_ && !event->spontaneous()) {
        shown_ = true;
        // After the window has painted, so the progress window shows over it.
        QTimer::singleShot(0, this, [this] { FormShow(); });
    }
}

void TFrmSs::FormShow()
{
    EnsureIndex();
    m_editFind->setFocus();
    if (!m_editFind->text().trimmed().isEmpty())
        debounce_.start();
}

bool TFrmSs::EnsureIndex()
{
    if (indexReady_ || building_)
        return indexReady_;
    try {
        if (!hasSearchIndex(DM1->ADOCn1)) {
            WaitCursor wait;
            building_ = true;
            m_editFind->setEnabled(false);
            ShowProgress(QStringLiteral("第一次搜索，正在建立搜索索引，请稍候……"));
            buildSearchIndex(DM1->ADOCn1, [](int done, int total) {
                ShowProgress(QStringLiteral("第一次搜索，正在建立搜索索引，请稍候……%1%")
                                 .arg(total > 0 ? done * 100 / total : 100));
            });
            HideProgress();
        }
        indexReady_ = true;
    } catch (const DbError& e) {
        HideProgress();
        building_ = false;
        showError(QStringLiteral("无法建立搜索索引，暂时不能搜索。\n%1").arg(e.userMessage(QStringLiteral("搜索索引"))));
    }
    building_ = false;
    m_editFind->setEnabled(indexReady_);
    return indexReady_;
}

SearchFilter TFrmSs::filter() const
{
    SearchFilter f;
    f.subject = m_cbSubject->currentData().toString();
    f.type = m_cbType->currentData().toInt();
    f.onlyWrong = m_chkWrong->isChecked();
    f.onlyNoted = m_chkNoted->isChecked();
    return f;
}

void TFrmSs::RunSearch()
{
    if (!EnsureIndex())
        return;
    shownFragment_ = m_editFind->text().trimmed();
    try {
        // The small layout's narrower column shows less text around the fragment.
        result_ = searchQuestions(DM1->ADOCn1, shownFragment_, filter(), kResultLimit, small() ? 14 : 22);
    } catch (const DbError& e) {
        result_ = {};
        showError(e, QStringLiteral("搜索"));
    }
    showResults();
}

void TFrmSs::showResults()
{
    m_grid->clearContents();
    m_grid->setRowCount(int(result_.hits.size()));
    for (int r = 0; r < result_.hits.size(); ++r) {
        const SearchHit& h = result_.hits[r];
        auto item = [&](int column, const QString& text) {
            auto* cell = new QTableWidgetItem(text);
            cell->setToolTip(text);
            m_grid->setItem(r, column, cell);
        };
        item(0, h.id);
        const QString place =
            h.subjectName.isEmpty() ? h.chapterName : h.subjectName + QStringLiteral(" / ") + h.chapterName;
        item(1, small() ? h.chapterName : place);
        m_grid->item(r, 1)->setToolTip(place);
        item(2, h.typeName);
        m_grid->setItem(r, 3, new QTableWidgetItem());
        QString marked = h.snippet;
        marked.replace(QStringLiteral("<b>"), QStringLiteral("<b style='color:#b3261e'>"));
        const QString part = h.part > 0 ? QStringLiteral("<b>第%1问</b> ").arg(h.part) : QString();
        auto* snippet = new QLabel(QStringLiteral("%1<span style='color:#5a6b80'>[%2]</span> %3")
                                       .arg(part, fieldName(h.field), marked));
        snippet->setTextFormat(Qt::RichText);
        snippet->setWordWrap(true);
        snippet->setFont(m_grid->font());
        snippet->setContentsMargins(3, 0, 3, 0);
        snippet->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_grid->setCellWidget(r, 3, snippet);
        QStringList marks;
        if (h.wrong)
            marks << QStringLiteral("错题");
        if (h.noted)
            marks << QStringLiteral("笔记");
        if (h.discarded)
            marks << QStringLiteral("已作废");
        item(4, marks.join(QStringLiteral(" · ")));
        if (h.wrong)
            m_grid->item(r, 4)->setForeground(style::wrongAnswer());
    }
    if (!result_.hits.isEmpty())
        m_grid->setCurrentCell(0, 0);
    m_btnPractise->setEnabled(!result_.hits.isEmpty());

    QString status;
    if (shownFragment_.isEmpty())
        status = QStringLiteral("输入要找的文字，结果随输入显示。回车或双击打开练习。");
    else if (result_.hits.isEmpty())
        status = QStringLiteral("没有找到含“%1”的题目。").arg(shownFragment_);
    else if (result_.more)
        status = QStringLiteral("显示前 %1 题，再多输入几个字可缩小范围。").arg(result_.hits.size());
    else
        status = QStringLiteral("找到 %1 题。").arg(result_.hits.size());
    m_lbStatus->setText(status);
}

void TFrmSs::OpenResult(int row)
{
    if (building_ || row < 0 || row >= result_.hits.size())
        return;
    QStringList ids;
    for (const SearchHit& h : result_.hits)
        ids << h.id;
    try {
        if (!practiseQuestions(*this, ids, ids.at(row), QStringLiteral("搜索：") + shownFragment_, editor_))
            showNotice(QStringLiteral("这些题目已不在题库中。"));
    } catch (const DbError& e) {
        showError(e);
    }
    if (!isVisible())
        show();
    // Answers, notes and voids may have changed the marks.
    const int keep = m_grid->currentRow();
    runGuarded([this] { RunSearch(); });
    if (keep >= 0 && keep < m_grid->rowCount())
        m_grid->setCurrentCell(keep, 0);
    m_editFind->setFocus();
}

bool TFrmSs::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Up and down in the search box walk the results; Enter in the list opens one.
        if (watched == m_editFind && (key == Qt::Key_Down || key == Qt::Key_Up) && m_grid->rowCount() > 0) {
            const int row = std::clamp(m_grid->currentRow() + (key == Qt::Key_Down ? 1 : -1), 0, m_grid->rowCount() - 1);
            m_grid->setCurrentCell(row, 0);
            return true;
        }
        if (watched == m_grid && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            OpenResult(m_grid->currentRow());
            return true;
        }
    }
    return SkinDialog::eventFilter(watched, event);
}

} // namespace qiming
