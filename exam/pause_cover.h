#pragma once
// The cover laid over the question area while an exam is paused: a title strip above a text
// that scrolls upward round and round. It unrolls downward and rolls back up in steps.

#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace qiming {

class RunningText : public QWidget {
    Q_OBJECT
public:
    explicit RunningText(QWidget* parent = nullptr);
    void setLines(const QStringList& lines);
    QStringList lines() const { return lines_; }
    void start() { timer_.start(); }
    void stop() { timer_.stop(); }
    bool isRunning() const { return timer_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int lineHeight() const;
    QStringList lines_;
    QTimer timer_;
    int offset_ = 0;
};

class PauseCover : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStep = 15;
    explicit PauseCover(QWidget* parent = nullptr);

    // Shows the cover at the area's left, top and width and unrolls it to the area's height;
    // then the text starts.
    void unroll(const QRect& area);
    // Rolls the cover up to its title strip, then hides it.
    void rollUp();
    int stripHeight() const { return kStripHeight; }

    void suiPanel1Push(); // stops the text and hides the cover
    void suiPanel1Pop();  // starts the text

    RunningText* epRunPanel1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr int kStripHeight = 22;
    void stepTo(int height);
    int fullHeight_ = 0;
};

} // namespace qiming
