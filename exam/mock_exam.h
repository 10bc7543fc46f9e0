#pragma once
// The mock exam as the menu runs it: a new paper of a subject answered in the exam window,
// and the windows of the archive and the exam settings.

class QDialog;
class QWidget;

namespace qiming {

// Generates a paper of subject 1..5 and runs the exam to its end. Failures the program cannot
// go on from are reported and end it.
void runMockExam(int subject, QWidget* parent = nullptr);

QDialog* newArchiveWindow(QWidget* parent);
QDialog* newExamSettingsWindow(QWidget* parent);

} // namespace qiming
