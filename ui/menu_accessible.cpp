#include "menu_accessible.h"

#include "menu_view.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QWindow>

namespace qiming {

namespace {

// One painted item: a rail group (`button` -1) or a button of group `page`. The menu's own
// interface owns the items and outlives none of them with the menu gone.
class MenuItemAccessible : public QAccessibleInterface {
public:
    MenuItemAccessible(MenuView* view, int page, int button) : view_(view), page_(page), button_(button) {}

    bool isValid() const override
    {
        const QVector<MenuPage>& pages = view_->description().pages;
        return page_ < pages.size() && button_ < pages.at(page_).buttons.size();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_->window()->windowHandle(); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const MenuPage& page = view_->description().pages[page_];
        const bool rail = button_ < 0;
        switch (t) {
        case QAccessible::Name:
            return rail ? page.caption : page.buttons[button_].caption;
        case QAccessible::Description:
            return rail ? page.note : page.buttons[button_].note;
        case QAccessible::Accelerator: {
            const QChar key = rail ? page.key : page.buttons[button_].key;
            return key.isNull() ? QString() : QString(key);
        }
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        if (!isValid() || (button_ >= 0 && page_ != view_->currentPage()))
            return {};
        const QRect local = button_ < 0 ? view_->railItemGeometry(page_) : view_->buttonGeometry(button_);
        return QRect(view_->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        if (!isValid())
            return s;
        const bool shown = button_ < 0 || page_ == view_->currentPage();
        s.invisible = !shown || !view_->isVisible();
        const bool current = button_ < 0 ? view_->focusedButton() < 0 && page_ == view_->currentPage()
                                         : shown && view_->focusedButton() == button_;
        s.selected = current;
        s.focused = current && view_->hasFocus();
        return s;
    }

    int page() const { return page_; }
    int button() const { return button_; }

private:
    MenuView* view_;
    int page_, button_;
};

class MenuAccessible : public QAccessibleWidget {
public:
    explicit MenuAccessible(MenuView* view) : QAccessibleWidget(view, QAccessible::List) {}
    ~MenuAccessible() override
    {
        for (QAccessible::Id id : std::as_const(items_))
            QAccessible::deleteAccessibleInterface(id);
    }

    MenuView* view() const { return static_cast<MenuView*>(widget()); }
    int groups() const { return int(view()->description().pages.size()); }
    int buttons() const
    {
        const int page = view()->currentPage();
        return page < groups() ? int(view()->description().pages[page].buttons.size()) : 0;
    }

    int childCount() const override { return groups() + buttons(); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return index < groups() ? item(index, -1) : item(view()->currentPage(), index - groups());
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* i = dynamic_cast<const MenuItemAccessible*>(child);
        if (!i)
            return -1;
        if (i->button() < 0)
            return i->page();
        return i->page() == view()->currentPage() ? groups() + i->button() : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        const int button = view()->focusedButton();
        return child(button < 0 ? view()->currentPage() : groups() + button);
    }

private:
    QAccessibleInterface* item(int page, int button) const
    {
        const int key = page * 1000 + button + 1;
        auto found = items_.constFind(key);
        if (found != items_.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto* made = new MenuItemAccessible(view(), page, button);
        items_.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    mutable QHash<int, QAccessible::Id> items_;
};

} // namespace

QAccessibleInterface* menuAccessibleFactory(const QString&, QObject* object)
{
    if (auto* view = qobject_cast<MenuView*>(object))
        return new MenuAccessible(view);
    return nullptr;
}

void announceMenuFocus(MenuView* view)
{
    if (!QAccessible::isActive() || !view->hasFocus())
        return;
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(view);
    if (!menu)
        return;
    QAccessibleInterface* item = menu->focusChild();
    if (!item)
        return;
    QAccessibleEvent event(view, QAccessible::Focus);
    event.setChild(menu->indexOfChild(item));
    QAccessible::updateAccessibility(&event);
}

} // namespace qiming
