#pragma once
// The mock exam's settings: the lowest score a kept paper needs and the time limit in minutes.
// "关闭" saves them.

#include "ui/skin_dialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace qiming {

class TFrmEset : public SkinDialog {
    Q_OBJECT
public:
    explicit TFrmEset(QWidget* parent = nullptr);

    void FormShow();
    void suiNumberEdit1Change();
    void suiCheckBox1Click();
    void suiButton1Click(); // 默认
    void suiButton2Click(); // 关闭: save and close

    QCheckBox* suiCheckBox1;
    QLineEdit* suiNumberEdit1; // LeastMark
    QCheckBox* suiCheckBox2;
    QLineEdit* suiNumberEdit2; // exam time in minutes
    QPushButton* suiButton1;
    QPushButton* suiButton2;

public slots:
    // Escape leaves the way "关闭" does: saving.
    void reject() override { suiButton2Click(); }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeQuery() override; // FormCloseQuery

private:
    int totalScore_ = 0;
};

} // namespace qiming
