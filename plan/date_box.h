#pragma once
// The study plan's date box: a text box that keeps exactly what is typed, with a calendar
// drop-down beside it. What it holds is checked when it is used, not while typing, so a
// whole date typed over the text is taken as typed.

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

namespace qiming {

class DateBox : public QWidget {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // The date in the box, invalid when its text is no 'yyyy-MM-dd' date.
    QDate date() const;
    void setDate(const QDate& date);

    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* dropDownButton() const { return button_; }
    // The calendar of the drop-down; it opens on the box's date, or on today's when none.
    QCalendarWidget* calendar() const { return calendar_; }
    void setToday(const QDate& today) { today_ = today; }
    void showCalendar();

private:
    QLineEdit* edit_;
    QToolButton* button_;
    QWidget* popup_;
    QCalendarWidget* calendar_;
    QDate today_;
};

} // namespace qiming
