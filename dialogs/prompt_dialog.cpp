#include "dialogs/prompt_dialog.h"

#include "store/database.h"
#include "ui/menu_view.h"
#include "ui/modal.h"
#include "ui/style.h"

#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>

#include <algorithm>

namespace qiming {

TFrmDlg* FrmDlg = nullptr;
TFrmProgress* FrmProgress = nullptr;

namespace {

constexpr int kTitleHeight = 25;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 24;
constexpr int kNarrowWidth = 200;
// The message's place: right of the icon column, a margin at the right.
constexpr int kTextLeft = 56;
constexpr int kTextRightMargin = 8;
// The widest a grown dialog becomes: long lines read badly wider than this.
constexpr int kMaxGrownWidth = 640;

// Centred across; down from a line the menu behind leaves clear of its text.
void placeOverMenu(QWidget* w)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    w->move(area.center().x() - w->width() / 2, MenuView::windowTop(screen->geometry(), area, w->height()));
}

QPushButton* makeButton(QWidget* parent, const char* name, int result, QDialog* dialog)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(kButtonWidth, kButtonHeight);
    b->setCursor(Qt::PointingHandCursor);
    QObject::connect(b, &QPushButton::clicked, dialog, [dialog, result] { dialog->done(result); });
    return b;
}

} // namespace

TFrmDlg::TFrmDlg(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("FrmDlg"));
    setModal(true);
    setFont(style::songFont(14));
    resize(399, 110);
    designedWidth_ = width();
    designedHeight_ = height();

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titleFont = style::songFont(14);
    titleFont.setItalic(true);
    titleFont.setBold(true);
    Label1->setFont(titleFont);
    Label1->setStyleSheet(QStringLiteral("color: white;"));

    epNoteBook1 = new QStackedWidget(this);
    epNoteBook1->setObjectName(QStringLiteral("epNoteBook1"));
    const QStyle::StandardPixmap icons[] = {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
                                            QStyle::SP_MessageBoxCritical};
    for (auto icon : icons) {
        auto* page = new QLabel(epNoteBook1);
        page->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
        epNoteBook1->addWidget(page);
    }

    fcLabel1 = new QLabel(this);
    fcLabel1->setObjectName(QStringLiteral("fcLabel1"));
    fcLabel1->setWordWrap(true);
    fcLabel1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Empty and hidden until a message is too long for the largest dialog; then it takes the label.
    fcScroll = new QScrollArea(this);
    fcScroll->setObjectName(QStringLiteral("fcScroll"));
    fcScroll->setFrameShape(QFrame::NoFrame);
    fcScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fcScroll->setWidgetResizable(true);
    fcScroll->viewport()->setAutoFillBackground(false);
    fcScroll->hide();

    fcShapeBtn1 = makeButton(this, "fcShapeBtn1", 1, this);
    fcShapeBtn3 = makeButton(this, "fcShapeBtn3", 3, this);
    fcShapeBtn2 = makeButton(this, "fcShapeBtn2", 2, this);
    const QString buttonStyle = QStringLiteral(
        "QPushButton { border: 1px solid #1f5fa8; border-radius: 11px; background: qlineargradient(x1:0, y1:0, "
        "x2:0, y2:1, stop:0 #ffffff, stop:1 #dce8f6); color: black; }"
        "QPushButton:hover { color: blue; border-color: #143f72; }"
        "QPushButton:focus { border: 2px solid #143f72; }");
    for (auto* b : {fcShapeBtn1, fcShapeBtn3, fcShapeBtn2})
        b->setStyleSheet(buttonStyle);
    fcShapeBtn1->setText(QStringLiteral("确定"));
    fcShapeBtn2->setText(QStringLiteral("取消"));
    fcShapeBtn3->setText(QStringLiteral("确定"));
    layoutButtons();
}

void TFrmDlg::prepare(const QString& title, const QString& text, int buttonSet, const QString& mode, int iconPage)
{
    resize(designedWidth_, designedHeight_);
    fcShapeBtn1->setFixedWidth(kButtonWidth);
    setWindowTitle(title);
    fcLabel1->setText(text);
    switch (buttonSet) {
    case 0:
        fcShapeBtn1->setVisible(true);
        fcShapeBtn2->setVisible(true);
        fcShapeBtn3->setVisible(false);
        break;
    case 1:
        fcShapeBtn1->setVisible(false);
        fcShapeBtn2->setVisible(false);
        fcShapeBtn3->setVisible(true);
        break;
    case 2:
        fcShapeBtn1->setVisible(true);
        fcShapeBtn2->setVisible(true);
        fcShapeBtn3->setVisible(true);
        break;
    case 3:
        fcShapeBtn1->setVisible(true);
        fcShapeBtn2->setVisible(false);
        fcShapeBtn3->setVisible(false);
        resize(kNarrowWidth, height());
        break;
    default:
        break; // the buttons stay as the previous call left them
    }
    epNoteBook1->setCurrentIndex(qBound(0, iconPage, 2));
    Label1->setText(title);
    const bool exam = mode == QLatin1String("Exam");
    fcShapeBtn1->setText(QStringLiteral("确定"));
    fcShapeBtn2->setText(exam ? QStringLiteral("作废") : QStringLiteral("取消"));
    fcShapeBtn3->setText(exam ? QStringLiteral("取消") : QStringLiteral("确定"));
    // Enter presses the leftmost visible button.
    for (auto* b : {fcShapeBtn1, fcShapeBtn3, fcShapeBtn2})
        b->setDefault(false);
    QPushButton* enter = fcShapeBtn1->isVisibleTo(this) ? fcShapeBtn1 : fcShapeBtn3;
    enter->setDefault(true);
    enter->setFocus(); // a focused button takes Enter before the default one
    harmless_ = findHarmlessResult();
    fitText();
    layoutButtons();
    placeOverMenu(this);
}

void TFrmDlg::fitText()
{
    // The label sits on the dialog unless the previous call needed the scroll area.
    if (fcScroll->widget()) {
        fcScroll->takeWidget();
        fcLabel1->setParent(this);
        fcLabel1->setAutoFillBackground(false); // the scroll area had it filled
        fcLabel1->show();
        fcScroll->hide();
    }
    fcLabel1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QString text = fcLabel1->text();
    const QFontMetrics metrics(fcLabel1->font());
    // The block the text needs when wrapped at `width` (wider than `width` when a run such as a
    // file's path cannot be broken).
    auto needed = [&](int width) {
        return metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap | Qt::AlignLeft, text).size();
    };
    auto labelWidth = [](int dialogWidth) { return dialogWidth - kTextLeft - kTextRightMargin; };
    auto labelHeight = [](int dialogHeight) { return dialogHeight - kTitleHeight - kButtonHeight - 16; };
    // Texts that fit keep the designed size (and button set 3 its narrow one) to the pixel.
    const QSize atStart = needed(labelWidth(width()));
    if (atStart.width() <= labelWidth(width()) && atStart.height() <= labelHeight(height()))
        return;

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const int maxWidth = std::max(width(), std::min(kMaxGrownWidth, area.width() - 40));
    const int maxHeight = std::max(height(), area.height() - 40);
    // The narrowest width (in steps) at which every line fits and the dialog stays no taller
    // than half the screen; else the widest.
    int w = width();
    for (;; w = std::min(maxWidth, w + 40)) {
        const QSize block = needed(labelWidth(w));
        if (w == maxWidth ||
            (block.width() <= labelWidth(w) && block.height() + height() - labelHeight(height()) <= area.height() / 2))
            break;
    }
    const int chrome = height() - labelHeight(height());
    const int h = std::clamp(needed(labelWidth(w)).height() + chrome, height(), maxHeight);
    resize(w, h);
    if (needed(labelWidth(w)).height() > labelHeight(h)) {
        fcLabel1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        fcScroll->setWidget(fcLabel1); // takes the label; given back by the next call
        fcScroll->show();
    }
}

void TFrmDlg::prepareNoticeWithAction(const QString& text, const QString& action)
{
    prepare(QStringLiteral("提示"), text, 0, QStringLiteral("NO"), int(PromptIcon::Information));
    resize(std::max(width(), designedWidth_ + 120), std::max(height(), designedHeight_ + 60));
    fitText();
    fcShapeBtn1->setText(action);
    fcShapeBtn1->setFixedWidth(std::max(kButtonWidth, fcShapeBtn1->fontMetrics().horizontalAdvance(action) + 24));
    fcShapeBtn2->setText(QStringLiteral("确定"));
    fcShapeBtn1->setDefault(false);
    fcShapeBtn2->setDefault(true);
    // Enter says "确定", never the further step: the focused button is the one Enter presses.
    fcShapeBtn2->setFocus();
    harmless_ = 2;
    layoutButtons();
    placeOverMenu(this);
}

void TFrmDlg::layoutButtons()
{
    const int w = width();
    Label1->setGeometry(10, 0, w - 20, kTitleHeight);
    epNoteBook1->setGeometry(14, kTitleHeight + 12, 32, 32);
    const int y = height() - kButtonHeight - 8;
    const QRect text(kTextLeft, kTitleHeight + 4, w - kTextLeft - kTextRightMargin, y - kTitleHeight - 8);
    if (fcScroll->widget() == fcLabel1)
        fcScroll->setGeometry(text);
    else
        fcLabel1->setGeometry(text);
    const bool narrow = w <= kNarrowWidth;
    const int left = fcShapeBtn1->width();
    fcShapeBtn1->move(narrow ? (w - left) / 2 : std::max(8, w / 5 - left / 2), y);
    fcShapeBtn3->move((w - kButtonWidth) / 2, y);
    fcShapeBtn2->move(w * 4 / 5 - kButtonWidth / 2, y);
}

int TFrmDlg::findHarmlessResult() const
{
    const struct {
        QPushButton* button;
        int result;
    } buttons[] = {{fcShapeBtn1, 1}, {fcShapeBtn3, 3}, {fcShapeBtn2, 2}};
    int visible = 0, only = 0;
    for (const auto& b : buttons) {
        if (!b.button->isVisibleTo(this))
            continue;
        if (b.button->text() == QStringLiteral("取消"))
            return b.result;
        ++visible;
        only = b.result;
    }
    return visible == 1 ? only : 0;
}

void TFrmDlg::reject()
{
    if (const int result = harmlessResult())
        done(result);
}

void TFrmDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutButtons();
}

void TFrmDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF7, 0xFA, 0xFE));
    QLinearGradient bar(0, 0, 0, kTitleHeight);
    bar.setColorAt(0, style::accent());
    bar.setColorAt(1, style::accentDark());
    p.fillRect(QRect(0, 0, width(), kTitleHeight), bar);
    p.setPen(style::accentDark());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

TFrmProgress::TFrmProgress(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("FrmProgress"));
    resize(358, 63);
    setCursor(Qt::WaitCursor);
    Label1 = new QLabel(QStringLiteral("请等待..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(style::songFont(16, true));
    Label1->setStyleSheet(QStringLiteral("color: #8b0000;"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(6, 6, width() - 12, height() - 12);
}

void TFrmProgress::showText(const QString& text)
{
    Label1->setText(text);
    if (!isVisible()) {
        placeOverMenu(this);
        show();
    }
    raise();
    repaint();
    QCoreApplication::processEvents();
}

void TFrmProgress::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xFF, 0xFB, 0xEE));
    p.setPen(QColor(0x99, 0x99, 0x99));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(Qt::white);
    p.drawRect(rect().adjusted(2, 2, -3, -3));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(rect().adjusted(3, 3, -3, -3));
}

void showError(const QString& message)
{
    ShowPromptDialog(QStringLiteral("错误"), message, 1, QStringLiteral("NO"), int(PromptIcon::Error));
}

void showError(const DbError& error, const QString& unsaved)
{
    qWarning().noquote() << "database error" << error.code() << error.message();
    showError(error.userMessage(unsaved));
}

bool askToRetry(const DbError& error, const QString& unsaved)
{
    qWarning().noquote() << "database busy" << error.code() << error.message();
    return ShowPromptDialog(QStringLiteral("提示"), error.userMessage(unsaved) + QStringLiteral("\n要重试吗？"), 0,
                            QStringLiteral("NO"), int(PromptIcon::Warning)) == 1;
}

bool runWithRetry(const std::function<void()>& operation, const QString& unsaved)
{
    for (;;) {
        try {
            operation();
            return true;
        } catch (const DbError& e) {
            if (!e.isBusy()) {
                showError(e, unsaved);
                return false;
            }
            if (!askToRetry(e, unsaved))
                return false;
        }
    }
}

void showNotice(const QString& message, PromptIcon icon)
{
    ShowPromptDialog(QStringLiteral("提示"), message, 1, QStringLiteral("NO"), int(icon));
}

void runGuarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const DbError& e) {
        showError(e);
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
        showError(QStringLiteral("发生错误！"));
    }
}

bool showNoticeWithAction(const QString& message, const QString& action)
{
    if (!FrmDlg)
        FrmDlg = new TFrmDlg();
    FrmDlg->prepareNoticeWithAction(message, action);
    return modal::exec(*FrmDlg) == 1;
}

int ShowPromptDialog(const QString& title, const QString& text, int buttonSet, const QString& mode, int iconPage)
{
    if (!FrmDlg)
        FrmDlg = new TFrmDlg(); // lives until the program ends, like the one made at start-up
    FrmDlg->prepare(title, text, buttonSet, mode, iconPage);
    const int result = modal::exec(*FrmDlg);
    // A dialog ended without a button (closed by the system) answers like Escape.
    if (result >= 1 && result <= 3)
        return result;
    const int harmless = FrmDlg->harmlessResult();
    return harmless ? harmless : 1;
}

void ShowProgress(const QString& text)
{
    if (!FrmProgress)
        FrmProgress = new TFrmProgress();
    FrmProgress->showText(text);
}

void HideProgress()
{
    if (FrmProgress)
        FrmProgress->hide();
}

} // namespace qiming
