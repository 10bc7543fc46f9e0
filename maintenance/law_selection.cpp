#include "law_selection.h"

#include "list_style.h"

#include "dialogs/prompt_dialog.h"
#include "store/data_module.h"
#include "store/process_values.h"
#include "ui/action_button.h"
#include "ui/modal.h"
#include "ui/style.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStackedWidget>

namespace qiming {

namespace {

constexpr int kWidth = 528, kHeight = 400, kTitleBar = 30;

QLabel* pageTitle(const QString& text, QWidget* page)
{
    auto* title = new QLabel(text, page);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(style::songFont(22, true));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(style::accentDark().name()));
    title->setGeometry(0, 8, kWidth, 36);
    return title;
}

ActionButton* button(const QString& caption, const QString& name, QWidget* page, int left)
{
    auto* b = new ActionButton(caption, page, name);
    b->setGeometry(left, 318, 90, 32);
    b->setFont(style::songFont(15, true));
    return b;
}

} // namespace

TFrmSelectFG::TFrmSelectFG(QWidget* parent) : SkinDialog(Frame::Borderless, parent)
{
    setObjectName(QStringLiteral("FrmSelectFG"));
    setWindowTitle(QStringLiteral("欢迎"));
    setHeading(QStringLiteral("欢迎"), kTitleBar);
    placeOnScreen(kWidth, kHeight);

    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    Notebook1->setGeometry(1, kTitleBar, kWidth - 2, kHeight - kTitleBar - 1);
    Notebook1->addWidget(buildSelectionPage());
    Notebook1->addWidget(buildUsagePage());
}

QWidget* TFrmSelectFG::buildSelectionPage()
{
    auto* page = new QWidget(Notebook1);
    pageTitle(QStringLiteral("考 点 选 择"), page);

    auto* entryLabel = new QLabel(QStringLiteral("考点："), page);
    entryLabel->setGeometry(28, 62, 52, 28);
    ComboBox1 = new QComboBox(page);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(80, 62, 416, 28);
    ComboBox1->setMaxVisibleItems(16);
    connect(ComboBox1, &QComboBox::activated, this, &TFrmSelectFG::ComboBox1Change);

    auto* articleLabel = new QLabel(QStringLiteral("条文："), page);
    articleLabel->setGeometry(28, 102, 52, 24);
    CheckListBox1 = new QListWidget(page);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setGeometry(80, 102, 416, 200);
    styleList(CheckListBox1);
    connect(CheckListBox1, &QListWidget::itemChanged, this, &TFrmSelectFG::CheckListBox1ClickCheck);

    epEfButton1 = button(QStringLiteral("确定"), QStringLiteral("epEfButton1"), page, 298);
    epEfButton2 = button(QStringLiteral("关闭"), QStringLiteral("epEfButton2"), page, 406);
    connect(epEfButton1, &QAbstractButton::clicked, this, &TFrmSelectFG::epEfButton1Click);
    connect(epEfButton2, &QAbstractButton::clicked, this, &TFrmSelectFG::epEfButton2Click);
    return page;
}

QWidget* TFrmSelectFG::buildUsagePage()
{
    auto* page = new QWidget(Notebook1);
    pageTitle(QStringLiteral("使 用 说 明"), page);
    Memo1 = new QPlainTextEdit(page);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Wide enough that every line of the notes fits on one line of the box.
    Memo1->setGeometry(4, 52, kWidth - 10, 256);
    Memo1->setReadOnly(true);
    Memo1->setFont(style::songFont(14));
    Memo1->document()->setDocumentMargin(2);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setPlainText(usageLines().join(QLatin1Char('\n')));
    epEfButton3 = button(QStringLiteral("关闭"), QStringLiteral("epEfButton3"), page, 412);
    connect(epEfButton3, &QAbstractButton::clicked, this, &TFrmSelectFG::epEfButton3Click);
    return page;
}

QStringList TFrmSelectFG::usageLines()
{
    return {QStringLiteral("使用方法如下："),
            QString(),
            QStringLiteral("   首先将试题的内容填写在试题内容框内，这是必须填写项，如果试题有对应的"),
            QStringLiteral("讲解，请把内容填写进解析框内。"),
            QString(),
            QStringLiteral("   然后选择或录入待选答案的个数，主要是选择题，例如试题："),
            QString(),
            QStringLiteral("   7月有几天？"),
            QStringLiteral("   A. 30"),
            QStringLiteral("   B. 28"),
            QStringLiteral("   C. 31"),
            QStringLiteral("   "),
            QStringLiteral("   这里的待选答案是A B C，共为3个，也就是我们这里的待选答案个数为3。"),
            QStringLiteral("   "),
            QStringLiteral("   接下来填入答案："),
            QStringLiteral("   如果是单选，例如上面的试题，就填写C；"),
            QStringLiteral("   如果是多选把答案直接填入框内。例如答案是ABD那么答案框内就写ABD；"),
            QStringLiteral("   如果是判断题则答案正确填写A，答案错误填写B；"),
            QStringLiteral("   如果试题是主观题，则把实际答案同解析内容一起填入解析栏中。答案框中自"),
            QStringLiteral("动填写1；"),
            QString()};
}

void TFrmSelectFG::setPage(Page page)
{
    Notebook1->setCurrentIndex(page);
}

void TFrmSelectFG::showEvent(QShowEvent* event)
{
    SkinDialog::showEvent(event);
    if (!shown_ && !event->spontaneous()) {
        shown_ = true;
        FormShow();
    }
}

void TFrmSelectFG::FormShow()
{
    if (Notebook1->currentIndex() == SelectionPage)
        LoadCatalogueLists();
}

void TFrmSelectFG::reportReadError()
{
    showError(QStringLiteral("无法读取考点目录！"));
}

void TFrmSelectFG::LoadCatalogueLists()
{
    try {
        QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        for (const CatalogueEntry& e : readCatalogueEntries(DM1->ADOCn1))
            ComboBox1->addItem(e.name, e.id);
        if (ComboBox1->count() == 0)
            return;
        ComboBox1->setCurrentIndex(0);
        fillArticles(ComboBox1->itemData(0).toString());
    } catch (const DbError&) {
        reportReadError();
    }
}

void TFrmSelectFG::fillArticles(const QString& entryId)
{
    const QVector<Article> articles = readArticles(DM1->ADOCn1, entryId);
    QSignalBlocker block(CheckListBox1);
    articles_ = articles;
    chosen_ = QVector<bool>(articles.size(), false);
    CheckListBox1->clear();
    for (const Article& a : articles) {
        auto* item = new QListWidgetItem(a.title.trimmed(), CheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    if (CheckListBox1->count() > 0)
        CheckListBox1->setCurrentRow(0);
}

void TFrmSelectFG::ComboBox1Change()
{
    const int index = ComboBox1->currentIndex();
    if (index < 0)
        return;
    try {
        fillArticles(ComboBox1->itemData(index).toString());
    } catch (const DbError&) {
        reportReadError();
        return;
    }
    if (callerMark_ == FromEntryWindow || callerMark_ == FromEditor) {
        // Articles already linked show ticked; the caller skips them anyway.
        QSignalBlocker block(CheckListBox1);
        for (int i = 0; i < articles_.size(); ++i) {
            if (linkedKeys_.contains(articles_[i].key, Qt::CaseInsensitive))
                CheckListBox1->item(i)->setCheckState(Qt::Checked);
        }
    }
}

void TFrmSelectFG::CheckListBox1ClickCheck(QListWidgetItem* item)
{
    const int row = CheckListBox1->row(item);
    if (row < 0 || row >= chosen_.size())
        return;
    CheckListBox1->setCurrentRow(row);
    chosen_[row] = item->checkState() == Qt::Checked;
}

int TFrmSelectFG::tickedLines() const
{
    int ticked = 0;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        ticked += CheckListBox1->item(i)->checkState() == Qt::Checked ? 1 : 0;
    return ticked;
}

void TFrmSelectFG::epEfButton1Click()
{
    const int linked = processValues().LinkedPointCount;
    const SelectionVerdict verdict = checkSelection(linked, tickedLines());
    if (verdict == SelectionVerdict::Accepted) {
        accept();
        return;
    }
    modal::messageBox(QMessageBox::Information, QStringLiteral("提示"), selectionMessage(verdict, linked));
}

void TFrmSelectFG::epEfButton2Click()
{
    reject();
}

void TFrmSelectFG::epEfButton3Click()
{
    reject();
}

QVector<TFrmSelectFG::Choice> TFrmSelectFG::choices() const
{
    QVector<Choice> result;
    for (int i = 0; i < articles_.size(); ++i)
        result.push_back({articles_[i].key, CheckListBox1->item(i)->text(), chosen_[i]});
    return result;
}

QString TFrmSelectFG::entryName() const
{
    return ComboBox1->currentText();
}

} // namespace qiming
