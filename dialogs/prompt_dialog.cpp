#include "dialogs/prompt_dialog.h"

#include "store/database.h"
#include "ui/modal.h"
#include "ui/style.h"

#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>

namespace qiming {

TFrmDlg* FrmDlg = nullptr;
TFrmProgress* FrmProgress = nullptr;

namespace {

constexpr int kTitleHeight = 25;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 24;
constexpr int kNarrowWidth = 200;

void centreOnScreen(QWidget* w)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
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
    resize(designedWidth_, height());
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
    (fcShapeBtn1->isVisibleTo(this) ? fcShapeBtn1 : fcShapeBtn3)->setDefault(true);
    layoutButtons();
    centreOnScreen(this);
}

void TFrmDlg::layoutButtons()
{
    const int w = width();
    Label1->setGeometry(10, 0, w - 20, kTitleHeight);
    epNoteBook1->setGeometry(14, kTitleHeight + 12, 32, 32);
    fcLabel1->setGeometry(56, kTitleHeight + 4, w - 64, 46);
    const int y = height() - kButtonHeight - 8;
    const bool narrow = w <= kNarrowWidth;
    fcShapeBtn1->move(narrow ? (w - kButtonWidth) / 2 : w / 5 - kButtonWidth / 2, y);
    fcShapeBtn3->move((w - kButtonWidth) / 2, y);
    fcShapeBtn2->move(w * 4 / 5 - kButtonWidth / 2, y);
}

void TFrmDlg::reject()
{
    if (fcShapeBtn2->isVisibleTo(this))
        done(2);
    else if (fcShapeBtn3->isVisibleTo(this))
        done(3);
    else
        done(1);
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
        centreOnScreen(this);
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
        showError(e.message());
    } catch (const std::exception& e) {
        showError(QStringLiteral("发生错误！") + QLatin1Char('\n') + QString::fromUtf8(e.what()));
    }
}

int ShowPromptDialog(const QString& title, const QString& text, int buttonSet, const QString& mode, int iconPage)
{
    if (!FrmDlg)
        FrmDlg = new TFrmDlg(); // lives until the program ends, like the one made at start-up
    FrmDlg->prepare(title, text, buttonSet, mode, iconPage);
    return modal::exec(*FrmDlg);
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
