#pragma once
// The bank upgrade window: choose a local upgrade file and merge it.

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

    void FormShow();
    void SpeedButton1Click();
    void epFocusButton1Click();
    void epFocusButton3Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeQuery() override;
};

} // namespace qiming
