#include "archive_window.h"

#include "archive.h"
#include "exam_window.h"
#include "paper_generation.h"

#include "dialogs/prompt_dialog.h"
#include "dialogs/settings_window.h"
#include "store/data_module.h"
#include "store/process_values.h"
#include "ui/action_button.h"
#include "ui/dataset_grid.h"
#include "ui/modal.h"
#include "ui/numeric_display.h"
#include "ui/style.h"
#include "ui/wait_cursor.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>

namespace qiming {

namespace {
constexpr int kHeadingHeight = 34;
} // namespace

TFrmCheck::TFrmCheck(QWidget* parent) : SkinDialog(Frame::Borderless, parent)
{
    setObjectName(QStringLiteral("FrmCheck"));
    setWindowTitle(QStringLiteral("查阅试卷"));
    setHeading(QStringLiteral("查阅试卷"), kHeadingHeight);

    DBGrid1 = new DatasetGrid(DM1->Cn1Table_cj,
                              {{QStringLiteral("A3"), QStringLiteral("试卷名称")},
                               {QStringLiteral("A6"), QStringLiteral("成绩"), Qt::AlignCenter},
                               {QStringLiteral("D2"), QStringLiteral("用时"), Qt::AlignCenter}},
                              this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setFonts(style::songFont(14), style::songFont(14, true));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { epEfTrBtn1Click(); });

    auto panel = [this](const char* caption, const char* name) {
        captions_ << new QLabel(QString::fromUtf8(caption), this);
        auto* display = new NumericDisplay(this);
        display->setObjectName(QString::fromLatin1(name));
        return display;
    };
    papersPanel = panel("考试次数", "papersPanel");
    passesPanel = panel("及格次数", "passesPanel");
    averagePanel = panel("平均成绩", "averagePanel");
    for (QLabel* l : std::as_const(captions_))
        l->setStyleSheet(QStringLiteral("color: %1;").arg(style::accentDark().name()));

    Lbtip = new QLabel(QStringLiteral("[提示]：成绩少于 90 分的试卷，不被保留。"), this);
    Lbtip->setObjectName(QStringLiteral("Lbtip"));
    Lbtip->setStyleSheet(QStringLiteral("color: %1;").arg(style::wrongAnswer().name()));

    SpeedButton2 = new ActionButton(QStringLiteral("查阅"), this, QStringLiteral("SpeedButton2"));
    SpeedButton4 = new ActionButton(QStringLiteral("删除"), this, QStringLiteral("SpeedButton4"));
    SpeedButton1 = new ActionButton(QStringLiteral("设置"), this, QStringLiteral("SpeedButton1"));
    SpeedButton3 = new ActionButton(QStringLiteral("关闭"), this, QStringLiteral("SpeedButton3"));
    connect(SpeedButton2, &QAbstractButton::clicked, this, &TFrmCheck::epEfTrBtn1Click);
    connect(SpeedButton4, &QAbstractButton::clicked, this, &TFrmCheck::SpeedButton4Click);
    connect(SpeedButton1, &QAbstractButton::clicked, this, &TFrmCheck::epEfButton3Click);
    connect(SpeedButton3, &QAbstractButton::clicked, this, &TFrmCheck::epEfTrBtn2Click);
    applyLayout(processValues().ScreenMode == QLatin1String("800"));
}

void TFrmCheck::applyLayout(bool small)
{
    if (small)
        placeOnScreen(760, 479);
    else
        placeOnScreen(935, 612);
    const QRect grid = small ? QRect(83, 100, 476, 284) : QRect(102, 78, 586, 400);
    DBGrid1->setGeometry(grid);
    const int labelLeft = small ? 600 : 738, panelLeft = small ? 592 : 728;
    const int labelTops[] = {small ? 120 : 110, small ? 208 : 226, small ? 296 : 342};
    const int panelTops[] = {small ? 144 : 139, small ? 232 : 255, small ? 320 : 371};
    const QSize panelSize = small ? QSize(90, 44) : QSize(110, 52);
    NumericDisplay* panels[] = {papersPanel, passesPanel, averagePanel};
    for (int i = 0; i < 3; ++i) {
        captions_[i]->setFont(style::songFont(small ? 14 : 16, true));
        captions_[i]->setGeometry(labelLeft, labelTops[i], 120, 22);
        panels[i]->setGeometry(QRect(QPoint(panelLeft, panelTops[i]), panelSize));
    }
    Lbtip->setFont(style::songFont(small ? 13 : 14));
    Lbtip->setGeometry(grid.left(), grid.bottom() + 10, grid.width(), 22);
    const int buttonTop = grid.bottom() + (small ? 44 : 58);
    const int w = 75, gap = 12;
    SpeedButton2->setGeometry(grid.left(), buttonTop, w, 26);
    SpeedButton4->setGeometry(grid.left() + w + gap, buttonTop, w, 26);
    SpeedButton1->setGeometry(panelLeft, buttonTop, w, 26);
    SpeedButton3->setGeometry(panelLeft + w + gap, buttonTop, w, 26);
    if (SpeedButton3->geometry().right() > width() - 8) {
        SpeedButton1->move(width() - 2 * w - gap - 12, buttonTop);
        SpeedButton3->move(width() - w - 12, buttonTop);
    }
}

void TFrmCheck::showEvent(QShowEvent* event)
{
    SkinDialog::showEvent(event);
    // Every time it becomes visible, also after a review.
    if (!event->spontaneous())
        FormShow();
}

void TFrmCheck::FormShow()
{
    const bool small = processValues().ScreenMode == QLatin1String("800");
    applyLayout(small);
    WaitCursor wait;
    try {
        Lbtip->setText(archiveTip(readLeastMark(*DM1)));
        Dataset& papers = DM1->Cn1Table_cj;
        papers.open();
        papers.sortBy(QStringLiteral("A3_1"), false);
        papers.first();
        refreshFigures();
    } catch (const DbError& e) {
        showError(e);
    }
    QHeaderView* header = DBGrid1->horizontalHeader();
    header->resizeSection(0, small ? 310 : 388);
    header->resizeSection(1, small ? 65 : 80);
    header->resizeSection(2, small ? 65 : 80);
}

void TFrmCheck::refreshFigures()
{
    for (NumericDisplay* d : {papersPanel, passesPanel, averagePanel})
        d->setValue(0);
    Database& db = DM1->ADOCn1;
    // Each paper by the subject it was drawn for.
    const ArchiveStats stats =
        archiveStats(db, [&db](int subject) { return subjectPassThreshold(db, subject); }, processValues().examSubject());
    papersPanel->setValue(stats.papers);
    passesPanel->setValue(stats.passes);
    averagePanel->setValue(stats.average);
}

void TFrmCheck::epEfTrBtn1Click()
{
    Dataset& papers = DM1->Cn1Table_cj;
    if (!papers.isOpen() || papers.recNo() <= 0)
        return;
    try {
        if (!paperIsIntact(DM1->ADOCn1, papers.text(QStringLiteral("A1")))) {
            offerToDeleteBrokenPaper();
            return;
        }
    } catch (const DbError& e) {
        showError(e);
        return;
    }
    ShowProgress(QStringLiteral("正在初始化数据..."));
    hideKeepingModal();
    const QString table = papers.text(QStringLiteral("A1"));
    const QString title = papers.text(QStringLiteral("A3"));
    const QString elapsed = papers.text(QStringLiteral("D2"));
    const double score = papers.number(QStringLiteral("A6"));
    ShowProgress(QStringLiteral("正在提取数据..."));
    {
        TFrmExam exam(this);
        exam.PreparePaper(table, title, ExamMode::Old, score, elapsed);
        if (exam.OpenPaper() == 1)
            modal::exec(exam);
    }
    HideProgress();
    show(); // recomputes everything through FormShow
}

void TFrmCheck::SpeedButton4Click()
{
    Dataset& papers = DM1->Cn1Table_cj;
    if (!papers.isOpen() || papers.recNo() <= 0)
        return;
    if (modal::messageBox(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("即将删除试卷，要继续么？"),
                          QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    deleteSelectedPaper();
}

void TFrmCheck::offerToDeleteBrokenPaper()
{
    if (ShowPromptDialog(QStringLiteral("提示"), QStringLiteral("这份试卷已损坏或不完整，无法查阅。要删除它吗？"), 0,
                         QStringLiteral("NO"), int(PromptIcon::Warning)) == 1)
        deleteSelectedPaper();
}

void TFrmCheck::deleteSelectedPaper()
{
    const QString table = DM1->Cn1Table_cj.text(QStringLiteral("A1"));
    runWithRetry([&] { deleteArchivedPaper(*DM1, table); }, QStringLiteral("本次删除"));
    reloadArchive(*DM1);
    try {
        refreshFigures();
    } catch (const DbError& e) {
        showError(e);
    }
}

void TFrmCheck::epEfButton3Click()
{
    processValues().ConfigMode = 0;
    TFrmConfig settings(this);
    modal::exec(settings);
}

void TFrmCheck::epEfTrBtn2Click()
{
    close();
}

void TFrmCheck::closeQuery()
{
    DM1->Cn1Table_cj.clearFilter();
    DM1->Cn1Table_cj.close();
    DM1->Cn1Query1.close();
}

void TFrmCheck::paintEvent(QPaintEvent* event)
{
    SkinDialog::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(style::frameLine());
    p.setBrush(style::panelBackground());
    // A card behind the statistics.
    const QRect first = captions_.first()->geometry(), last = averagePanel->geometry();
    p.drawRoundedRect(QRectF(first.left() - 24, first.top() - 16, 170, last.bottom() - first.top() + 32), 8, 8);
}

} // namespace qiming
