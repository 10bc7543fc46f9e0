#pragma once
// "生成文档": the reviewed paper as a word-processor document in the user's documents folder.

#include <QString>

namespace qiming {

class TFrmExam;

// The folder exported papers go to: "启明学堂" in the user's documents folder.
QString exportFolder();

// A new file for the paper of that title in the export folder: the title made safe as a file
// name, with " (2)", " (3)" … added when the name is taken, so no earlier export is replaced.
QString exportFilePath(const QString& title);

// Makes the export folder when it is missing. Returns why it cannot be written into (a part of
// its path is no folder, or is read-only), in words for the candidate; empty when it can.
QString prepareExportFolder(const QString& folder);

// Builds the document of the paper shown in the window, writes it and asks the desktop to open
// it; then always says where it was saved, with a button that opens the folder. Failures are
// reported with a warning box.
void ExportPaper(TFrmExam& window);

} // namespace qiming
