#pragma once
// The program's own prompt dialog (FrmDlg) and progress window (FrmProgress).

#include <QDialog>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace qiming {

class DbError;

class TFrmDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDlg(QWidget* parent = nullptr);

    // Fills the dialog for one call of ShowPromptDialog (everything but showing it).
    void prepare(const QString& title, const QString& text, int buttonSet, const QString& mode, int iconPage);
    // Fills it as a notice "提示" with a button for a further step left of "确定" (returns 1;
    // "确定" returns 2), wider and taller for a longer text such as a file's path.
    void prepareNoticeWithAction(const QString& text, const QString& action);

    QLabel* Label1;           // title bar text
    QStackedWidget* epNoteBook1; // icon pages: 0 提示, 1 警告, 2 错误
    QLabel* fcLabel1;         // message
    QPushButton* fcShapeBtn1; // left, returns 1
    QPushButton* fcShapeBtn3; // middle, returns 3
    QPushButton* fcShapeBtn2; // right, returns 2
    QScrollArea* fcScroll;    // holds the message when even the largest dialog cannot show all of it

    int designedWidth() const { return designedWidth_; }

    // The answer that loses nothing, given for Escape and closing: the visible "取消" button,
    // else the only visible button; 0 when neither exists (the exam's "确定"/"作废" pair),
    // which cannot be dismissed.
    int harmlessResult() const { return harmless_; }

public slots:
    // Escape, the close box and any other way of closing answer with the harmless result.
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutButtons();
    void fitText();
    int findHarmlessResult() const;
    int designedWidth_;
    int designedHeight_;
    int harmless_ = 0;
};

class TFrmProgress : public QWidget {
    Q_OBJECT
public:
    explicit TFrmProgress(QWidget* parent = nullptr);
    QLabel* Label1;

    // Shows the panel with a text and lets it paint at once.
    void showText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
};

extern TFrmDlg* FrmDlg;
extern TFrmProgress* FrmProgress;

// Fills and shows the prompt dialog modally; returns 1, 2 or 3 (the pressed button).
int ShowPromptDialog(const QString& title, const QString& text, int buttonSet, const QString& mode,
                     int iconPage);

enum class PromptIcon { Information = 0, Warning = 1, Error = 2 };

// An error: title "错误", the error icon, one button.
void showError(const QString& message);
// A database error in plain words (see DbError::userMessage); the technical text goes to the log.
void showError(const DbError& error, const QString& unsaved = QStringLiteral("本次操作"));
// Another program holds the bank: says so and asks whether to try again ("确定" = yes).
bool askToRetry(const DbError& error, const QString& unsaved = QStringLiteral("本次操作"));
// Runs a database operation; when it fails because another program holds the bank the user
// may try again, any other failure is shown. Returns true when the operation succeeded.
bool runWithRetry(const std::function<void()>& operation, const QString& unsaved = QStringLiteral("本次操作"));
// A notice: title "提示", one button.
void showNotice(const QString& message, PromptIcon icon = PromptIcon::Warning);
// A notice that offers one further step (for example "打开文件夹") beside "确定"; true when
// that step was chosen. Escape and closing mean "确定".
bool showNoticeWithAction(const QString& message, const QString& action);

// Runs a window's event handler so that no error escapes into the event loop: a database or
// other error is shown with the prompt dialog and the window stays usable.
void runGuarded(const std::function<void()>& handler);

// Shows the progress window with a text, or hides it. Safe when no progress window exists.
void ShowProgress(const QString& text);
void HideProgress();

} // namespace qiming
