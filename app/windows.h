#pragma once
// Tells the main window which window each menu command opens.

namespace qiming {
class TFrmStart;
void registerWindows(TFrmStart& mainWindow);
} // namespace qiming
