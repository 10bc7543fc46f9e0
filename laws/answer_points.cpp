#include "answer_points.h"

#include "question_points.h"

#include "dialogs/prompt_dialog.h"
#include "store/data_module.h"
#include "store/process_values.h"
#include "store/dataset.h"
#include "ui/action_button.h"
#include "ui/modal.h"
#include "ui/rich_text_viewer.h"
#include "ui/style.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QShowEvent>
#include <QSplitter>

namespace qiming {

namespace {
constexpr int kHeadingHeight = 33;
constexpr int kBottomHeight = 36;
} // namespace

TfrmAnswFagui::TfrmAnswFagui(QWidget* parent)
    : SkinDialog(Frame::System, parent),
      ADOQuery1(*new Dataset(DM1->ADOCn1, QStringLiteral("ADOQuery1"), this)),
      ADOQuery2(*new Dataset(DM1->ADOCn1, QStringLiteral("ADOQuery2"), this)),
      ADOQuery3(*new Dataset(DM1->ADOCn1, QStringLiteral("ADOQuery3"), this))
{
    setObjectName(QStringLiteral("frmAnswFagui"));
    setWindowTitle(QStringLiteral("相关考点"));

    headingStrip_ = new QWidget(this);
    epLabel1 = new QLabel(QStringLiteral("考点："), headingStrip_);
    epLabel1->setObjectName(QStringLiteral("epLabel1"));
    epLabel1->setFont(style::sansFont(16, true));
    epLabel1->setStyleSheet(QStringLiteral("color: white;"));

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(5);
    Splitter1->setChildrenCollapsible(false);
    ListBox1 = new QListWidget(Splitter1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFont(style::songFont(16));
    ListBox1->setStyleSheet(QStringLiteral(
        "QListWidget { border: 1px solid #9ab4d3; background: white; }"
        "QListWidget::item { padding: 4px 2px; border-bottom: 1px dotted #d5e0ee; }"
        "QListWidget::item:selected { background: #cfe0f5; color: black; }"));
    Re = new RichTextViewer(Splitter1);
    Re->setObjectName(QStringLiteral("Re"));
    Re->setFont(style::songFont(16));
    Splitter1->addWidget(ListBox1);
    Splitter1->addWidget(Re);

    bottomStrip_ = new QWidget(this);
    epEfTrBtn1 = new ActionButton(QStringLiteral("关  闭"), bottomStrip_, QStringLiteral("epEfTrBtn1"));

    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && shown_)
            ListBox1Click();
    });
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { Splitter1Moved(); });
    connect(epEfTrBtn1, &QAbstractButton::clicked, this, [this] { epEfTrBtn1Click(); });
    layoutFor(false);
}

TfrmAnswFagui::~TfrmAnswFagui()
{
    Re->unbind();
}

bool TfrmAnswFagui::LoadQuestionPoints(const QString& questionId)
{
    ADOQuery1.close();
    const auto keys = loadQuestionPointKeys(ADOQuery1, questionId);
    if (!keys)
        return false;
    m_listbox = *keys;
    return !m_listbox.isEmpty();
}

void TfrmAnswFagui::showEvent(QShowEvent* event)
{
    SkinDialog::showEvent(event);
    if (!shown_ && !event->spontaneous())
        FormShow();
}

void TfrmAnswFagui::FormShow()
{
    layoutFor(processValues().ScreenMode == QLatin1String("800"));
    try {
        Re->unbind();
        openArticles(ADOQuery1, m_listbox);
        Re->bind(&ADOQuery1, QStringLiteral("n"));
        const QString firstEntry = ADOQuery1.text(QStringLiteral("id"));
        ListBox1->clear();
        for (int i = 0; i < ADOQuery1.recordCount(); ++i)
            ListBox1->addItem(ADOQuery1.valueAt(i, ADOQuery1.fieldIndex(QStringLiteral("sn"))).toString());
        epLabel1->setText(catalogueName(ADOQuery2, firstEntry));
        if (ListBox1->count() > 0) {
            ListBox1->setCurrentRow(0);
            ADOQuery1.first();
        }
    } catch (const DbError& e) {
        showError(e);
    }
    shown_ = true;
}

void TfrmAnswFagui::ListBox1Click()
{
    if (!ADOQuery1.isOpen() || ListBox1->currentRow() < 0)
        return;
    try {
        ADOQuery1.moveTo(ListBox1->currentRow() + 1);
        const QString entry = articleEntryId(ADOQuery3, ListBox1->currentItem()->text());
        epLabel1->setText(catalogueName(ADOQuery2, entry));
    } catch (const DbError& e) {
        showError(e);
    }
}

void TfrmAnswFagui::epEfTrBtn1Click()
{
    // The opener shows itself again once this modal window has ended.
    close();
}

void TfrmAnswFagui::Splitter1Moved()
{
    Re->viewport()->update();
}

void TfrmAnswFagui::layoutFor(bool small)
{
    const int w = small ? 657 : 917, h = small ? 421 : 585;
    placeOnScreen(w, h);
    headingStrip_->setGeometry(0, 0, w, kHeadingHeight);
    epLabel1->setGeometry(12, 0, w - 24, kHeadingHeight);
    const int bodyHeight = small ? 352 : h - kHeadingHeight - kBottomHeight;
    // The small layout's list and text (185 + 469) leave a 3-pixel splitter.
    Splitter1->setHandleWidth(small ? 3 : 5);
    Splitter1->setGeometry(0, kHeadingHeight, w, bodyHeight);
    Splitter1->setSizes(small ? QList<int>{185, 469} : QList<int>{401, w - 401 - 5});
    const int bottomTop = small ? 385 : h - kBottomHeight;
    bottomStrip_->setGeometry(0, bottomTop, w, h - bottomTop);
    epEfTrBtn1->setGeometry(small ? (w - 75) / 2 : 567, (bottomStrip_->height() - 25) / 2, 75, 25);
}

void TfrmAnswFagui::paintEvent(QPaintEvent* event)
{
    SkinDialog::paintEvent(event);
    QPainter p(this);
    QLinearGradient bar(0, 0, 0, kHeadingHeight);
    bar.setColorAt(0, style::accent());
    bar.setColorAt(1, style::accentDark());
    p.fillRect(headingStrip_->geometry(), bar);
    p.setPen(style::frameLine());
    p.drawLine(0, bottomStrip_->y(), width(), bottomStrip_->y());
}

void showQuestionPoints(QWidget* owner, const QString& id)
{
    TfrmAnswFagui points(owner);
    bool linked = false;
    try {
        linked = points.LoadQuestionPoints(id);
    } catch (const DbError& e) {
        showError(e);
    }
    if (linked)
        modal::exec(points);
}

} // namespace qiming
