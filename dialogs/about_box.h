#pragma once
// The about box: who publishes the bank, and one button to close it.

#include "ui/skin_dialog.h"

class QLabel;
class QPushButton;

namespace qiming {

class TFrmAbout : public SkinDialog {
    Q_OBJECT
public:
    explicit TFrmAbout(QWidget* parent = nullptr);

    QLabel* Label2; // product title
    QLabel* Label4; // rights notice
    QLabel* Label1; // publisher contact lines
    QPushButton* epEfTrBtn1;

    void epTransparentBtn5Clickcc();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace qiming
