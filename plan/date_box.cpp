#include "date_box.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace qiming {

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
}

DateBox::DateBox(QWidget* parent) : QWidget(parent)
{
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("dateText"));
    edit_->setToolTip(QStringLiteral("点击右侧按钮-->"));
    edit_->setPlaceholderText(QStringLiteral("例如 2026-12-20"));
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("dateButton"));
    button_->setArrowType(Qt::DownArrow);
    button_->setToolTip(QStringLiteral("点击设置日期"));
    button_->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(edit_, 1);
    row->addWidget(button_);

    popup_ = new QWidget(this, Qt::Popup);
    calendar_ = new QCalendarWidget(popup_);
    calendar_->setObjectName(QStringLiteral("dateCalendar"));
    calendar_->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    calendar_->setGridVisible(true);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto* frame = new QVBoxLayout(popup_);
    frame->setContentsMargins(1, 1, 1, 1);
    frame->addWidget(calendar_);
    connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& picked) {
        setDate(picked);
        popup_->hide();
        edit_->setFocus();
    });
    connect(calendar_, &QCalendarWidget::activated, calendar_, &QCalendarWidget::clicked);
    connect(button_, &QToolButton::clicked, this, &DateBox::showCalendar);
}

QString DateBox::text() const
{
    return edit_->text();
}

void DateBox::setText(const QString& text)
{
    edit_->setText(text);
}

QDate DateBox::date() const
{
    return QDate::fromString(edit_->text().trimmed(), kDateFormat);
}

void DateBox::setDate(const QDate& date)
{
    edit_->setText(date.toString(kDateFormat));
}

void DateBox::showCalendar()
{
    const QDate shown = date().isValid() ? date() : (today_.isValid() ? today_ : QDate::currentDate());
    calendar_->setSelectedDate(shown);
    popup_->adjustSize();
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
    calendar_->setFocus();
}

} // namespace qiming
