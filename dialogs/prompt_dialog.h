#pragma once
// The program's own prompt dialog (FrmDlg) and progress window (FrmProgress).

#include <QDialog>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace qiming {

class DbError;

class TFrmDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDlg(QWidget* parent = nullptr);

    // Fills the dialog for one call of ShowPromptDialog (everything but showing it).
    void prepare(const QString& title, const QString& text, int buttonSet, const QString& mode, int iconPage);

    QLabel* Label1;           // title bar text
    QStackedWidget* epNoteBook1; // icon pages: 0 提示, 1 警告, 2 错误
    QLabel* fcLabel1;         // message
    QPushButton* fcShapeBtn1; // left, returns 1
    QPushButton* fcShapeBtn3; // middle, returns 3
    QPushButton* fcShapeBtn2; // right, returns 2

    int designedWidth() const { return designedWidth_; }

public slots:
    // Escape answers like the right-most visible button.
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutButtons();
    int designedWidth_;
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

// Runs a window's event handler so that no error escapes into the event loop: a database or
// other error is shown with the prompt dialog and the window stays usable.
void runGuarded(const std::function<void()>& handler);

// Shows the progress window with a text, or hides it. Safe when no progress window exists.
void ShowProgress(const QString& text);
void HideProgress();

} // namespace qiming
