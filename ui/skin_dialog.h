#pragma once
// Base of the program's modal windows: fixed client size placed within the screen,
// the program's background, dragging by the background when borderless, and one place
// where every way of closing (button, Escape, close box) runs the window's close step.

#include <QDialog>

namespace qiming {

class SkinDialog : public QDialog {
    Q_OBJECT
public:
    enum class Frame { Borderless, System };
    explicit SkinDialog(Frame frame, QWidget* parent = nullptr);

    // Fixes the client size and centres the window within the screen's available area.
    void placeOnScreen(int width, int height);
    // Hides the window while it stays the running modal window (a plain hide would end it).
    void hideKeepingModal();

    // A heading painted across the top of a borderless window (empty: none).
    void setHeading(const QString& text, int height = 30);

public slots:
    void done(int result) override;

protected:
    // Runs once when the window closes, however it is closed.
    virtual void closeQuery() {}

    void closeEvent(QCloseEvent* event) override;
    // Tab follows the layout as it stands when the key is pressed.
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void runCloseQuery();

    Frame frame_;
    QString heading_;
    int headingHeight_ = 0;
    QPoint dragOffset_;
    bool dragging_ = false;
    bool closing_ = false;
};

} // namespace qiming
