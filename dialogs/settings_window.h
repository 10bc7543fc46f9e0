#pragma once
// The settings window in its two forms: background music (ConfigMode 0) and the answer
// time of each question type of the current exam subject (ConfigMode 1).

#include "ui/skin_dialog.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace qiming {

// "设置" in the answering windows: the music settings (ConfigMode 0), modal, owned by `owner`.
void openMusicSettings(QWidget* owner);

class TFrmConfig : public SkinDialog {
    Q_OBJECT
public:
    explicit TFrmConfig(QWidget* parent = nullptr);

    // The answer-time form's arrangement, applied by the menu before showing.
    void arrangeForAnswerTimes();

    QLabel* Label1;
    QAbstractButton* RxSwitch1;
    QLabel* Label5;
    QComboBox* FlatComboBox1;
    QLabel* Label4;
    QScrollArea* ScrollBox1;
    QPushButton* epFocusButton3;
    // The sync folder row (music form only).
    QLabel* SyncLabel;
    QLabel* SyncFolderLabel;
    QPushButton* SyncButton;
    void SyncButtonClick();

    // "界面缩放": saved at once, used from the next start.
    QLabel* ScaleLabel;
    QComboBox* ScaleBox;
    QLabel* ScaleNote;
    // "题目字号": applied at once to the question text of every open window.
    QLabel* TextSizeLabel;
    QComboBox* TextSizeBox;

    void FormShow();
    void RxSwitch1On();
    void RxSwitch1Off();
    void FlatComboBox1Change();
    void epFocusButton3Click();
    void FormCloseQuery();

    int generatedRows() const { return rowCount_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeQuery() override { FormCloseQuery(); }

private:
    void onSwitchToggled(bool on);
    void showSyncFolder();
    QWidget* rows_ = nullptr;
    int rowCount_ = 0;
};

} // namespace qiming
