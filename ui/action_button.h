#pragma once
// The windows' action buttons: a light rounded face whose caption is black when enabled,
// blue under the mouse and grey when disabled. A tag carries the handler's argument.

#include <QAbstractButton>

namespace qiming {

class ActionButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ActionButton(const QString& caption, QWidget* parent = nullptr, const QString& name = QString());

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // The caption colour the button is drawn with now.
    QColor captionColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int tag_ = 0;
    bool hover_ = false;
};

} // namespace qiming
