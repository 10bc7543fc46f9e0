#include "windows.h"

#include "about_box.h"
#include "commands.h"
#include "main_window.h"

namespace qiming {

void registerWindows(TFrmStart& w)
{
    w.setWindowFactory(CommandKind::About, [](QWidget* parent) { return new TFrmAbout(parent); });
}

} // namespace qiming
