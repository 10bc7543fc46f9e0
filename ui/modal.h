#pragma once
// Every modal interaction passes through here, so tests can answer it instead of a user.

#include <QMessageBox>

#include <functional>

class QDialog;
class QWidget;

namespace qiming::modal {

// Shows a dialog modally and returns its result. While it is up the cursor is the normal one,
// whatever busy cursor its opener set; that cursor comes back when it returns.
int exec(QDialog& dialog);

// The system message box; returns the pressed standard button.
QMessageBox::StandardButton messageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                                       QMessageBox::StandardButtons buttons = QMessageBox::Ok);

QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
// A folder that exists; the file hook answers it with an empty filter.
QString existingFolder(QWidget* parent, const QString& caption, const QString& dir);
// The chosen name ends with the suffix of the chosen filter ("chart" saved as "Bitmaps (*.bmp)"
// is "chart.bmp").
QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);

// The suffix of a filter's first pattern ("图片 (*.bmp)" gives "bmp"); empty when it has none.
QString filterSuffix(const QString& filter);
// The file name with the filter's suffix added unless it ends with it already.
QString withFilterSuffix(const QString& file, const QString& filter);

// Test hooks: while installed they replace the real interaction. Each setter returns the
// hook it replaces, so a scope can put it back.
using ExecHook = std::function<int(QDialog&)>;
using MessageHook = std::function<QMessageBox::StandardButton(QMessageBox::Icon, const QString& title,
                                                              const QString& text, QMessageBox::StandardButtons)>;
using FileHook = std::function<QString(const QString& caption, const QString& filter)>;
ExecHook setExecHook(ExecHook hook);
MessageHook setMessageHook(MessageHook hook);
FileHook setFileHook(FileHook hook);

} // namespace qiming::modal
