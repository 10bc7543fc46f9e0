#pragma once
// A round option button of an answer page ("A".."F"), checkable.

#include <QAbstractButton>

namespace qiming {

class OptionButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit OptionButton(const QString& caption, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {34, 34}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hover_ = false;
};

} // namespace qiming
