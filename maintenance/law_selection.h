#pragma once
// "欢迎": the dialog in which the question entry window and the question editor pick the law
// articles a question rests on, with a second page of usage notes for those two windows.

#include "point_selection.h"

#include "ui/skin_dialog.h"

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QStackedWidget;

namespace qiming {

class ActionButton;

class TFrmSelectFG : public SkinDialog {
    Q_OBJECT
public:
    enum Page { SelectionPage = 0, UsagePage = 1 };
    // Who opened the dialog; both let it pre-tick the articles the question already links.
    enum CallerMark { NoCaller = 0, FromEntryWindow = 1, FromEditor = 2 };

    explicit TFrmSelectFG(QWidget* parent = nullptr);

    // Set by the caller before showing.
    void setPage(Page page);
    void setCallerMark(int mark) { callerMark_ = mark; }
    void setLinkedKeys(const QStringList& keys) { linkedKeys_ = keys; }

    // Read by the caller after OK: every article of the chosen entry in list order with the
    // tick the user gave it, and the entry's name.
    struct Choice {
        QString key;
        QString title;
        bool chosen = false;
    };
    QVector<Choice> choices() const;
    QString entryName() const;

    void FormShow();
    void LoadCatalogueLists();
    void ComboBox1Change();
    void CheckListBox1ClickCheck(QListWidgetItem* item);
    void epEfButton1Click(); // 确定
    void epEfButton2Click(); // 关闭 (selection page)
    void epEfButton3Click(); // 关闭 (usage page)

    QStackedWidget* Notebook1;
    QComboBox* ComboBox1;       // entry names; their ids are the items' data
    QListWidget* CheckListBox1; // article titles with the ticks the user sees
    QPlainTextEdit* Memo1;
    ActionButton *epEfButton1, *epEfButton2, *epEfButton3;

    // The usage notes, line by line.
    static QStringList usageLines();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildSelectionPage();
    QWidget* buildUsagePage();
    void fillArticles(const QString& entryId);
    int tickedLines() const;
    void reportReadError();

    int callerMark_ = NoCaller;
    QStringList linkedKeys_;
    QVector<Article> articles_;
    // The ticks of the user's own clicks, parallel to CheckListBox1: what the caller takes.
    QVector<bool> chosen_;
    bool shown_ = false;
};

} // namespace qiming
