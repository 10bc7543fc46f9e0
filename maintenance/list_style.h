#pragma once
// The look of the lists in the maintenance windows, matching the program's other lists.

#include "ui/style.h"

#include <QListWidget>

namespace qiming {

inline void styleList(QListWidget* list)
{
    list->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid %1; background: white; }"
                                       "QListWidget::item { padding: 3px 2px; }"
                                       "QListWidget::item:selected { background: %2; color: black; }")
                            .arg(style::frameLine().name(), style::selectionBackground().name()));
}

} // namespace qiming
