#pragma once
// The bank upgrade window: choose a local upgrade file and merge it after backing the bank up;
// put a backup back in place of the bank.

#include "ui/skin_dialog.h"

class QLabel;
class QLineEdit;
class QGroupBox;
class QRadioButton;
class QPushButton;
class QToolButton;

namespace qiming {

class Tfrmstxz : public SkinDialog {
    Q_OBJECT
public:
    explicit Tfrmstxz(QWidget* parent = nullptr);

    QLabel* Label1;
    QGroupBox* RadioGroup1;
    QRadioButton* localUpgrade; // "本地升级"
    QLineEdit* Edit1;
    QToolButton* SpeedButton1;
    QPushButton* epFocusButton1;
    QPushButton* epFocusButton3;
    QLabel* backupLabel;          // names the backup the last merge or restore made
    QPushButton* restoreButton;   // "恢复备份"
    QLabel* bankLabel;            // where the candidate's own bank is
    QPushButton* openFolderButton; // "打开文件夹": the bank's folder in the file manager

    void FormShow();
    void SpeedButton1Click();
    void epFocusButton1Click();
    void epFocusButton3Click();
    void restoreButtonClick();
    void openFolderButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeQuery() override;
};

} // namespace qiming
