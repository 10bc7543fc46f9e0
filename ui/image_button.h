#pragma once
// Picture buttons and radio groups of them: each button shows an up or a down picture
// with its caption on top; in a group exactly one button is down at a time.

#include <QAbstractButton>
#include <QPixmap>
#include <QVector>

namespace qiming {

class ImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ImageButton(const QString& caption, QWidget* parent = nullptr);

    void setPictures(const QPixmap& up, const QPixmap& down);
    void setUpPicture(const QPixmap& up);
    void setDownPicture(const QPixmap& down);
    QPixmap upPicture() const { return up_; }
    QPixmap downPicture() const { return down_; }

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap up_, down_;
    QColor upText_, downText_;
    int tag_ = 0;
};

class ImageButtonGroup : public QWidget {
    Q_OBJECT
public:
    explicit ImageButtonGroup(int columns, QWidget* parent = nullptr);

    ImageButton* addButton(const QString& caption, int tag);
    void clear();
    int count() const { return int(buttons_.size()); }
    // index must lie within 0..count()-1.
    ImageButton* button(int index) const { return buttons_.at(index); }
    int indexOf(const ImageButton* button) const;

    // The pressed button, or -1 / nullptr when none is.
    int pressedIndex() const { return pressed_; }
    ImageButton* pressedButton() const { return pressed_ < 0 ? nullptr : buttons_.at(pressed_); }
    // Releases the pressed button and presses `index`, always announcing the change.
    void press(int index);
    // Presses `index` silently, as when a change is taken back.
    void select(int index);
    // Leaves no button pressed, silently.
    void release();

    void setSpacing(int pixels);

signals:
    void changed(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();

    int columns_;
    int spacing_ = 3;
    int pressed_ = -1;
    QVector<ImageButton*> buttons_;
};

} // namespace qiming
