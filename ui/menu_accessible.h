#pragma once
// What a screen reader sees of the painted menu: a list named "主菜单" whose items are the
// groups of the rail and the buttons of the group shown, each with its caption as name and
// its note as description, selectable, the one with the keyboard focus selected.

class QAccessibleInterface;
class QObject;
class QString;

namespace qiming {

class MenuView;

// The accessibility factory for the menu (installed by the menu itself).
QAccessibleInterface* menuAccessibleFactory(const QString& className, QObject* object);

// Tells screen readers which item has the focus now.
void announceMenuFocus(MenuView* view);

} // namespace qiming
