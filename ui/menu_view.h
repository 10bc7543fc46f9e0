#pragma once
// The main menu: a full-screen, animated menu drawn from the description file in pic/.
// Groups sit in a rail on the left, the buttons of the chosen group on a panel to the right.
// Mouse, arrow keys, Tab, Enter and Escape work throughout; a group's letter chooses it and a
// button's digit starts it. Each choice is announced as one command string.

#include "menu_description.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QRegion>
#include <QTimer>
#include <QWidget>

namespace qiming {

class MenuView : public QWidget {
    Q_OBJECT
public:
    explicit MenuView(QWidget* parent = nullptr);

    // Whether a description file loads (the program's "menu is installed" check).
    static bool canLoad(const QString& file);

    // Where a window over the menu, which fills the screen, may put its top edge without
    // cutting through a line of the menu's text, lowest first: under the page heading with its
    // note, under the header, the screen's top.
    static QVector<int> clearTops(const QRect& screen);
    // The top for a window of that height within the screen's available area: the lowest clear
    // top it fits under, else the area's top.
    static int windowTop(const QRect& screen, const QRect& area, int height);
    // Loads a description; on failure the menu stays empty and false is returned.
    bool load(const QString& file);
    const MenuDescription& description() const { return menu_; }

    // The countdown line "距离考试还有 N 天"; a negative number hides it.
    void setDaysToExam(int days);
    int daysToExam() const { return daysToExam_; }
    // Today's work against the daily target ("今日 35/80"), shown after the countdown; empty hides it.
    void setTodayProgress(const QString& text);
    QString todayProgress() const { return todayProgress_; }

    // Without animation everything jumps to its place and the background stands still
    // (for screenshots, tests and slow machines).
    void setAnimated(bool on);
    bool isAnimated() const { return animated_; }
    // Whether frames are being made: never while hidden, minimized, off the screen, behind
    // another window (this one inactive) or under a modal window.
    bool isTicking() const { return frameTimer_.isActive(); }

    int currentPage() const { return page_; }
    void setCurrentPage(int page);
    // The button with the keyboard focus, or -1 while the focus is in the group rail.
    int focusedButton() const { return focusButton_; }

    // Where a group's rail item and the current group's buttons are, in widget pixels.
    QRect railItemGeometry(int page) const { return layout_.railItems.value(page).toAlignedRect(); }
    QRect buttonGeometry(int index) const { return layout_.buttons.value(index).toAlignedRect(); }

signals:
    void command(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Layout, in widget pixels, for the current size.
    struct Layout {
        qreal scale = 1;
        QRectF stage;  // the 1024 x 768 design area, scaled and centred
        QRectF header, rail, panel, footer;
        QVector<QRectF> railItems;
        QVector<QRectF> buttons; // of the current page
    };
    Layout layoutFor(int page) const;
    static QVector<QRectF> buttonRects(const QRectF& panel, int count, qreal scale);
    int railItemAt(const QPointF& pos) const;
    int buttonAt(const QPointF& pos) const;
    qreal px(qreal designPixels) const { return designPixels * layout_.scale; }

    void activatePage(int page);
    void activateButton(int index);
    void focusRail();
    void focusPanel(int button);
    void moveInPanel(int dx, int dy);
    void animate();
    void startAnimation();
    bool canTick() const;   // someone can see the frames
    void resumeIdle();      // the idle frames start again when they can
    void refresh(); // the foreground changed: paint it anew
    void settle();  // every gliding value at its target
    qreal seconds() const { return animated_ ? clock_.elapsed() / 1000.0 : 0; }
    QRectF discRect(int i, qreal t) const; // drifting light i at time t
    QPointF starCentre() const;
    // What an idle frame changes: the swells, the star, and the discs if they moved.
    QRegion driftRegion(qreal discsBefore, qreal discsNow) const;

    QImage skyImage() const; // the sky at a fraction of the size
    QPixmap canvas(const QSize& logical) const; // an empty picture at the screen's pixel density
    bool fitsNow(const QPixmap& picture) const; // made for this size and pixel density
    static void paintSky(QPainter& p, const QImage& sky);

    void paintDirectly(QPainter& p); // a whole frame without the cached pictures
    void paintBackground(QPainter& p);
    void paintStar(QPainter& p);
    void paintForeground(QPainter& p);
    void paintHeader(QPainter& p);
    void paintRail(QPainter& p);
    void paintPanel(QPainter& p, int page, qreal opacity, qreal shift);
    void paintFooter(QPainter& p);
    void rebuildBackground();
    void makeDiscs();

    MenuDescription menu_;
    bool loaded_ = false;
    QPixmap logo_;
    int daysToExam_ = -1;
    QString todayProgress_;

    int page_ = 0;
    int previousPage_ = -1;
    int focusButton_ = -1; // -1: the rail has the focus
    int hoverRail_ = -1;
    int hoverButton_ = -1;
    int pressedButton_ = -1;
    int pressedRail_ = -1;
    Layout layout_;

    // Animation state: values glide towards their targets.
    qreal railMarker_ = 0;         // position of the rail highlight, in items
    qreal pageBlend_ = 1;          // 0..1 while one page gives way to the next
    QVector<qreal> buttonLift_;    // 0..1 per button: hover and focus
    QVector<qreal> railGlow_;      // 0..1 per rail item: hover
    bool animated_ = true;
    QTimer frameTimer_;
    QElapsedTimer clock_;
    qint64 lastFrame_ = 0;
    qreal discSeconds_ = 0;     // the time the drifting lights stand at
    QPixmap backdrop_;          // the still part of the background, for this size
    QVector<QPixmap> discs_;    // the drifting lights
    bool cachesPending_ = false; // backdrop, swells and discs are made once the frame is shown
    // The swells, each drawn once per size one period longer than the width: moving it sideways
    // is all a frame does to it.
    struct Swell {
        QPixmap strip;
        qreal period = 0; // pixels
        int top = 0;
    };
    QVector<Swell> swells_;
    QPixmap foreground_;        // header, rail, panel and footer as last painted
    bool foregroundDirty_ = true;
};

} // namespace qiming
