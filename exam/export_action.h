#pragma once
// "生成文档": the reviewed paper as a word-processor document, opened on the desktop.

#include <QString>

namespace qiming {

class TFrmExam;

// Where the document of a paper is written: the temporary folder, named after the title.
QString exportFilePath(const QString& title);

// Builds the document of the paper shown in the window, writes it and opens it in the
// desktop's word processor. Failures are reported with a warning box.
void ExportPaper(TFrmExam& window);

} // namespace qiming
