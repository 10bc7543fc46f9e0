#include "chapter_browser.h"

#include "practice_window.h"

#include "dialogs/prompt_dialog.h"
#include "dialogs/settings_window.h"
#include "review/review_store.h"
#include "store/data_module.h"
#include "store/process_values.h"
#include "ui/action_button.h"
#include "ui/dataset_grid.h"
#include "ui/modal.h"
#include "ui/numeric_display.h"
#include "ui/style.h"
#include "ui/wait_cursor.h"

#include <algorithm>

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>

namespace qiming {

namespace {

constexpr qint64 kTotalDisplayCap = 10000;

const QString kHiddenRowFilter = QStringLiteral("c1<>'xx'");

} // namespace

TFrmkmmc::TFrmkmmc(QWidget* parent, QuestionOpeners openers)
    : SkinDialog(Frame::Borderless, parent), openers_(std::move(openers))
{
    setObjectName(QStringLiteral("Frmkmmc"));
    setWindowTitle(QStringLiteral("科目名称"));

    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    DBGrid1 = new DatasetGrid(DM1->Cn1Table_kmmc,
                              {{QStringLiteral("C2"), QStringLiteral("章节名称")},
                               {QStringLiteral("C3"), QStringLiteral("习题数目")},
                               {QStringLiteral("C4"), QStringLiteral("已做题数")},
                               {QStringLiteral("D1"), QStringLiteral("已做道次")},
                               {QStringLiteral("D2"), QStringLiteral("做错道次")},
                               {QStringLiteral("C6"), QStringLiteral("综合成绩"), right},
                               {QStringLiteral("C1"), QStringLiteral("待复习"), right,
                                [this](const QVariant& code) {
                                    const int due = dueByChapter_.value(code.toString());
                                    return due > 0 ? QString::number(due) : QString();
                                }}},
                              this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("章节目录"));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    DBGrid1->installEventFilter(this); // Enter on a row practises it, as a double-click does

    const char* captions[] = {"总习题数", "已做题道次", "做错题道次", "综合成绩"};
    for (int i = 0; i < 4; ++i) {
        statCaptions_[i] = new QLabel(QString::fromUtf8(captions[i]), this);
        statCaptions_[i]->setStyleSheet(QStringLiteral("color: %1;").arg(style::accentDark().name()));
    }
    epNum_all = new NumericDisplay(this);
    epNum_all->setObjectName(QStringLiteral("epNum_all"));
    epNum_ok = new NumericDisplay(this);
    epNum_ok->setObjectName(QStringLiteral("epNum_ok"));
    epNum_Err = new NumericDisplay(this);
    epNum_Err->setObjectName(QStringLiteral("epNum_Err"));
    NumericDisplay* displays[] = {epNum_all, epNum_ok, epNum_Err};
    for (int i = 0; i < 3; ++i)
        displays[i]->setAccessibleDescription(statCaptions_[i]->text());
    Lb_fs = new QLabel(QStringLiteral("分数"), this);
    Lb_fs->setObjectName(QStringLiteral("Lb_fs"));
    Lb_fs->setAlignment(Qt::AlignCenter);
    Lb_fs->setStyleSheet(QStringLiteral("color: %1; background: white; border: 1px solid %2;")
                             .arg(style::accentDark().name(), style::frameLine().name()));

    SpeedButton1 = new ActionButton(QStringLiteral("练习新题"), this, QStringLiteral("SpeedButton1"));
    SpeedButton1->setTag(1);
    SpeedButton2 = new ActionButton(QStringLiteral("错题重做"), this, QStringLiteral("SpeedButton2"));
    SpeedButton2->setTag(2);
    SpeedButton3 = new ActionButton(QStringLiteral("习题重温"), this, QStringLiteral("SpeedButton3"));
    SpeedButton3->setTag(3);
    SpeedButton5 = new ActionButton(QStringLiteral("试题录入"), this, QStringLiteral("SpeedButton5"));
    SpeedButton4 = new ActionButton(QStringLiteral("设置"), this, QStringLiteral("SpeedButton4"));
    SpeedButton6 = new ActionButton(QStringLiteral("关闭"), this, QStringLiteral("SpeedButton6"));
    for (ActionButton* b : {SpeedButton1, SpeedButton2, SpeedButton3})
        connect(b, &QAbstractButton::clicked, this, [this, b] { epEfButton1Click(b->tag()); });
    connect(SpeedButton5, &QAbstractButton::clicked, this, &TFrmkmmc::epEfButton6Click);
    connect(SpeedButton4, &QAbstractButton::clicked, this, &TFrmkmmc::epEfButton5Click);
    connect(SpeedButton6, &QAbstractButton::clicked, this, &TFrmkmmc::SpeedButton6Click);
    SpeedButton5->setEnabled(bool(openers_.entry));
    applyLayout();
}

bool TFrmkmmc::small() const
{
    return processValues().ScreenMode == QLatin1String("800");
}

bool TFrmkmmc::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DBGrid1DblClick();
            return true;
        }
    }
    return SkinDialog::eventFilter(watched, event);
}

void TFrmkmmc::showEvent(QShowEvent* event)
{
    SkinDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmkmmc::FormShow()
{
    WaitCursor wait;
    Dataset& chapters = DM1->Cn1Table_kmmc;
    try {
        chapters.open();
        chapters.first();
        chapters.clearFilter();
        const int c1 = chapters.fieldIndex(QStringLiteral("C1"));
        applyLayout();
        chapters.setFilter(kHiddenRowFilter, [c1](const Dataset& d, int row) {
            return d.raw(row, c1).toString().compare(QLatin1String("xx"), Qt::CaseInsensitive) != 0;
        });

        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const bool narrow = screen && screen->geometry().width() == 800;
        // The due column takes its width from the chapter names.
        // The score column holds "100.00" whole; on the narrow screen the name column gives way.
        const int score = std::max(narrow ? 50 : 65, DBGrid1->fontMetrics().horizontalAdvance(QStringLiteral("100.00")) + 14);
        DBGrid1->setColumnWidth(0, (narrow ? 258 : 305) - (score - (narrow ? 50 : 65)));
        for (int c = 1; c < 7; ++c)
            DBGrid1->setColumnWidth(c, c == 5 ? score : narrow ? 50 : 65);

        refreshStatistics();
        refreshDueCounts();
        if (!remembered_.isEmpty())
            chapters.locate(QStringLiteral("C1"), remembered_);
    } catch (const DbError& e) {
        showError(e);
    }
}

void TFrmkmmc::refreshStatistics()
{
    Dataset& stats = DM1->Cn1Query1;
    stats.setSql(QStringLiteral("select sum(C3) as count_c3,sum(D1) as count_d1,sum(D2) as count_d2 from tab_kmmc "
                                "where len(c1)=6"));
    stats.open();
    const qint64 total = stats.integer(QStringLiteral("count_c3"));
    const qint64 answers = stats.integer(QStringLiteral("count_d1"));
    const qint64 wrong = stats.integer(QStringLiteral("count_d2"));
    epNum_all->setValue(std::min(total, kTotalDisplayCap));
    epNum_ok->setValue(answers);
    epNum_Err->setValue(wrong);
    if (answers > 0)
        Lb_fs->setText(scoreText(answers, wrong));
}

void TFrmkmmc::refreshDueCounts()
{
    Dataset& chapters = DM1->Cn1Table_kmmc;
    QStringList codes;
    const int c1 = chapters.fieldIndex(QStringLiteral("C1"));
    for (int r = 0; r < chapters.recordCount(); ++r)
        codes << chapters.valueAt(r, c1).toString();
    ensureReviewTables(DM1->ADOCn1, DM1->today());
    dueByChapter_ = dueCountsByChapter(DM1->ADOCn1, codes, DM1->today());
    DBGrid1->viewport()->update();
}

void TFrmkmmc::epEfButton1Click(int tag)
{
    practise(PracticeSet(tag));
}

void TFrmkmmc::DBGrid1DblClick()
{
    practise(PracticeSet::NewByChapter);
}

void TFrmkmmc::practise(PracticeSet set)
{
    Dataset& chapters = DM1->Cn1Table_kmmc;
    if (!chapters.isOpen())
        return;
    remembered_ = chapters.text(QStringLiteral("C1"));
    // Subjects and parts are refused; so is a row without a code, whose set would be the whole bank.
    if (!isPractisableChapter(remembered_)) {
        modal::messageBox(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("请选择具体章节目录！"));
        return;
    }
    try {
        std::unique_ptr<TFrmLxxt> practice;
        bool opened = false;
        {
            WaitCursor wait;
            practice = std::make_unique<TFrmLxxt>(this, PracticeVariant::chapterPractice(), openers_.editor);
            opened = practice->OpenPracticeSet(practiceSetSql(set, remembered_));
        }
        if (opened) {
            hideKeepingModal();
            modal::exec(*practice);
        } else if (set == PracticeSet::Wrong) {
            showNotice(QStringLiteral("本章节下没有错题！"));
        } else if (set == PracticeSet::Review) {
            showNotice(QStringLiteral("本章节习题还未曾做过！"));
        } else {
            showNotice(QStringLiteral("恭喜，习题已做完！"), PromptIcon::Information);
        }
    } catch (const DbError& e) {
        showError(e);
    }
    if (!isVisible())
        show(); // runs FormShow: new totals, cursor back on the chapter
}

void TFrmkmmc::epEfButton6Click()
{
    Dataset& chapters = DM1->Cn1Table_kmmc;
    if (!chapters.isOpen() || !openers_.entry)
        return;
    const QString code = chapters.text(QStringLiteral("C1"));
    if (code.size() == 1 || code.size() == 2) {
        modal::messageBox(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("请选择具体章节目录！"));
        return;
    }
    int saved = 0;
    bool failed = false;
    try {
        saved = openers_.entry(this, code, QStringLiteral("试题录入 [") + chapters.text(QStringLiteral("C2")) +
                                              QStringLiteral("]"));
    } catch (...) {
        failed = true;
    }
    try {
        chapters.requery();
        chapters.locate(QStringLiteral("C1"), code);
    } catch (const DbError&) {
        failed = true;
    }
    epNum_all->setValue(epNum_all->value() + saved);
    if (failed)
        modal::messageBox(QMessageBox::Warning, QStringLiteral("提示"), QStringLiteral("录入试题后出现异常!"));
}

void TFrmkmmc::epEfButton5Click()
{
    processValues().ConfigMode = 0;
    TFrmConfig settings(this);
    modal::exec(settings);
}

void TFrmkmmc::SpeedButton6Click()
{
    close();
}

void TFrmkmmc::closeQuery()
{
    // Other users of the chapter table expect every row.
    DM1->Cn1Table_kmmc.clearFilter();
    DM1->Cn1Table_kmmc.close();
    DM1->Cn1Query1.close();
}

void TFrmkmmc::applyLayout()
{
    const bool s = small();
    placeOnScreen(s ? 761 : 935, s ? 480 : 611);
    DBGrid1->setGeometry(s ? QRect(25, 136, 596, 176) : QRect(33, 101, 733, 379));
    // The small layout's titles must fit four characters into 50-pixel columns.
    DBGrid1->setFonts(style::songFont(s ? 15 : 16), style::sansFont(s ? 11 : 13, !s));

    NumericDisplay* displays[] = {epNum_all, epNum_ok, epNum_Err};
    const int left = s ? 650 : 800, width = s ? 90 : 100, height = s ? 30 : 36, firstTop = s ? 133 : 140,
              pitch = s ? 60 : 84;
    for (int i = 0; i < 4; ++i) {
        const int top = firstTop + i * pitch;
        statCaptions_[i]->setGeometry(s ? 644 : 794, top - 20, width + 12, 18);
        statCaptions_[i]->setFont(style::songFont(s ? 13 : 14, true));
        if (i < 3)
            displays[i]->setGeometry(left, top, width, height);
        else
            Lb_fs->setGeometry(left, top, width, height);
    }
    Lb_fs->setFont(style::sansFont(s ? 16 : 18, true));

    const int practiceTop = s ? 393 : 548, otherTop = s ? 387 : 548;
    const int bw = s ? 66 : 92, bh = s ? 26 : 32;
    const int lefts[] = {114, 185, 255, 325, 395};
    const int designLefts[] = {60, 162, 264, 366, 468};
    ActionButton* practiceButtons[] = {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton5};
    for (int i = 0; i < 4; ++i)
        practiceButtons[i]->setGeometry(s ? lefts[i] : designLefts[i], practiceTop, bw, bh);
    SpeedButton4->setGeometry(s ? 475 : 580, otherTop, bw, bh);
    SpeedButton6->setGeometry(s ? 549 : 682, otherTop, bw, bh);
    for (ActionButton* b : findChildren<ActionButton*>())
        b->setFont(style::songFont(s ? 13 : 15, true));
    update();
}

void TFrmkmmc::paintEvent(QPaintEvent* event)
{
    SkinDialog::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool s = small();
    const QRect grid = DBGrid1->geometry();

    // Title band with the painted heading.
    const int bandHeight = s ? 92 : grid.top() - 22;
    QLinearGradient band(0, 0, 0, bandHeight);
    band.setColorAt(0, style::accent());
    band.setColorAt(1, style::accentDark());
    p.fillRect(QRect(1, 1, width() - 2, bandHeight), band);
    p.setPen(style::titleText());
    p.setFont(style::songFont(s ? 30 : 34, true));
    p.drawText(QRect(0, 0, grid.right(), bandHeight), Qt::AlignCenter, QStringLiteral("目 录"));
    p.setFont(style::sansFont(s ? 12 : 13));
    p.drawText(QRect(16, 0, width() - 32, bandHeight - 6), Qt::AlignRight | Qt::AlignBottom,
               QStringLiteral("启明学堂 · 章节练习"));

    // Frames: the grid, the statistics and the button shelf.
    p.setPen(style::frameLine());
    p.setBrush(style::panelBackground());
    p.drawRoundedRect(QRectF(grid.adjusted(-6, -6, 6, 6)), 6, 6);
    const QRect lastStat = Lb_fs->geometry();
    const QRect stats(statCaptions_[0]->x() - 8, epNum_all->y() - 30, lastStat.width() + 28,
                      lastStat.bottom() - epNum_all->y() + 42);
    p.drawRoundedRect(QRectF(stats), 6, 6);
    const QRect shelf = SpeedButton1->geometry().united(SpeedButton6->geometry()).adjusted(-14, -10, 14, 10);
    p.setBrush(QColor(0xE3, 0xEC, 0xF7));
    p.drawRoundedRect(QRectF(shelf), 8, 8);

    p.setPen(style::accentDark());
    p.setFont(style::songFont(s ? 12 : 13));
    p.drawText(QRect(grid.left(), grid.bottom() + 8, grid.width(), shelf.top() - grid.bottom() - 8),
               Qt::AlignCenter,
               QStringLiteral("选中一节后按“练习新题”“错题重做”或“习题重温”开始练习；双击一节即练习其新题"));
}

} // namespace qiming
