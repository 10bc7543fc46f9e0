#include "html_viewer.h"

#include "prompt_dialog.h"

#include "ui/action_button.h"
#include "ui/modal.h"
#include "ui/style.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace qiming {

namespace {
constexpr int kHeadingHeight = 30;
}

TFrmHtml::TFrmHtml(const QString& path, QWidget* parent) : SkinDialog(Frame::Borderless, parent)
{
    setObjectName(QStringLiteral("FrmHtml"));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    placeOnScreen(area.width(), area.height());

    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->setOpenExternalLinks(true); // web addresses go to the desktop's browser
    Browser->setFrameShape(QFrame::NoFrame);
    Browser->setFont(style::sansFont(15));
    // The pages' own style sheet is written for web browsers; these are the parts of it this
    // viewer can show.
    Browser->document()->setDefaultStyleSheet(
        QStringLiteral("body { color: #1d2733; background-color: #ffffff; }"
                       "a { color: #1f5fa8; text-decoration: none; }"
                       "h1, h2, h3 { color: #143f72; }"
                       ".bar { background-color: #1f5fa8; color: #ffffff; font-weight: bold; }"
                       // Cells apart, so a table's columns never run into each other.
                       "th, td { padding: 3px 10px; }"
                       "th { background-color: #eef4fb; }"
                       "footer { color: #6e7f94; }"));
    Browser->document()->setDocumentMargin(16);

    const auto makeButton = [this](const QString& text, const char* name, const QString& hint) {
        auto* b = new ActionButton(text, this, QString::fromLatin1(name));
        b->setFixedSize(72, 26);
        b->setToolTip(hint);
        return b;
    };
    BackButton = makeButton(QStringLiteral("后退"), "BackButton", QStringLiteral("Alt+←"));
    ForwardButton = makeButton(QStringLiteral("前进"), "ForwardButton", QStringLiteral("Alt+→"));
    HomeButton = makeButton(QStringLiteral("首页"), "HomeButton", QStringLiteral("回到打开的第一页"));
    FindEdit = new QLineEdit(this);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindEdit->setPlaceholderText(QStringLiteral("查找（Ctrl+F）"));
    FindEdit->setClearButtonEnabled(true);
    FindEdit->setFixedSize(180, 26);
    FindButton = makeButton(QStringLiteral("查找"), "FindButton", QStringLiteral("查找下一处（回车）"));
    FindResult = new QLabel(this);
    FindResult->setObjectName(QStringLiteral("FindResult"));
    FindResult->setStyleSheet(QStringLiteral("color: #B22222;"));
    CloseButton = makeButton(QStringLiteral("关闭"), "CloseButton", QStringLiteral("Esc"));
    BackButton->setEnabled(false);
    ForwardButton->setEnabled(false);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    bar->setSpacing(6);
    for (QWidget* w : {static_cast<QWidget*>(BackButton), static_cast<QWidget*>(ForwardButton),
                       static_cast<QWidget*>(HomeButton)})
        bar->addWidget(w);
    bar->addSpacing(16);
    bar->addWidget(FindEdit);
    bar->addWidget(FindButton);
    bar->addWidget(FindResult, 1);
    bar->addWidget(CloseButton);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, kHeadingHeight, 1, 1);
    column->setSpacing(0);
    column->addLayout(bar);
    column->addWidget(Browser, 1);

    connectButtons();

    const QFileInfo page(path);
    Browser->setSearchPaths({page.absolutePath()});
    Browser->setSource(QUrl::fromLocalFile(page.absoluteFilePath()));
    Browser->setFocus();
}

void TFrmHtml::connectButtons()
{
    connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QWidget::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QWidget::setEnabled);
    connect(Browser, &QTextBrowser::sourceChanged, this, [this] {
        setWindowTitle(Browser->documentTitle().isEmpty() ? QStringLiteral("启明学堂")
                                                          : Browser->documentTitle());
        setHeading(windowTitle(), kHeadingHeight);
        FindResult->clear();
    });
    connect(BackButton, &QAbstractButton::clicked, Browser, &QTextBrowser::backward);
    connect(ForwardButton, &QAbstractButton::clicked, Browser, &QTextBrowser::forward);
    connect(HomeButton, &QAbstractButton::clicked, Browser, &QTextBrowser::home);
    connect(FindButton, &QAbstractButton::clicked, this, [this] { findText(FindEdit->text()); });
    connect(FindEdit, &QLineEdit::returnPressed, this, [this] { findText(FindEdit->text()); });
    connect(FindEdit, &QLineEdit::textChanged, FindResult, &QLabel::clear);
    connect(CloseButton, &QAbstractButton::clicked, this, &QDialog::accept);
}

bool TFrmHtml::findText(const QString& text, bool backward)
{
    FindResult->clear();
    if (text.isEmpty()) return false;
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (Browser->find(text, flags)) return true;
    // Once past the end, go round from the other end of the page.
    QTextCursor from = Browser->textCursor();
    from.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    const QTextCursor kept = Browser->textCursor();
    Browser->setTextCursor(from);
    if (Browser->find(text, flags)) return true;
    Browser->setTextCursor(kept);
    FindResult->setText(QStringLiteral("找不到“%1”").arg(text));
    return false;
}

void TFrmHtml::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Find)) {
        FindEdit->setFocus();
        FindEdit->selectAll();
        return;
    }
    if (event->matches(QKeySequence::FindNext)) {
        findText(FindEdit->text());
        return;
    }
    if (event->matches(QKeySequence::FindPrevious)) {
        findText(FindEdit->text(), true);
        return;
    }
    SkinDialog::keyPressEvent(event);
}

bool showHtmlPage(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        showError(QStringLiteral("找不到文件“%1”，请重新安装本程序。").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    TFrmHtml viewer(path);
    modal::exec(viewer);
    return true;
}

} // namespace qiming
