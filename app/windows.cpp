#include "windows.h"

#include "about_box.h"
#include "commands.h"
#include "main_window.h"

#include "maintenance/upgrade_window.h"

namespace qiming {

void registerWindows(TFrmStart& w)
{
    w.setWindowFactory(CommandKind::About, [](QWidget* parent) { return new TFrmAbout(parent); });
    w.setWindowFactory(CommandKind::Upgrade, [](QWidget* parent) { return new Tfrmstxz(parent); });
}

} // namespace qiming
