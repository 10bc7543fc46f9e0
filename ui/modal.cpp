#include "modal.h"

#include <QCursor>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QRegularExpression>

#include <utility>
#include <vector>

namespace qiming::modal {

namespace {
ExecHook& execHook()
{
    static ExecHook hook;
    return hook;
}
MessageHook& messageHook()
{
    static MessageHook hook;
    return hook;
}
FileHook& fileHook()
{
    static FileHook hook;
    return hook;
}
// A modal window is used with the normal cursor: the busy cursor of whoever opened it (the
// menu, a browser opening a practice window) covers building the window, and the window's own
// show step sets its own while it loads. The opener's cursors come back when the window
// returns, so every busy scope still ends balanced.
class NormalCursorWhileModal {
public:
    NormalCursorWhileModal()
    {
        while (const QCursor* c = QGuiApplication::overrideCursor()) {
            saved_.push_back(*c);
            QGuiApplication::restoreOverrideCursor();
        }
    }
    ~NormalCursorWhileModal()
    {
        for (auto c = saved_.rbegin(); c != saved_.rend(); ++c)
            QGuiApplication::setOverrideCursor(*c);
    }
    NormalCursorWhileModal(const NormalCursorWhileModal&) = delete;
    NormalCursorWhileModal& operator=(const NormalCursorWhileModal&) = delete;

private:
    std::vector<QCursor> saved_;
};

} // namespace

int exec(QDialog& dialog)
{
    NormalCursorWhileModal normal;
    if (execHook())
        return execHook()(dialog);
    return dialog.exec();
}

QMessageBox::StandardButton messageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                                       QMessageBox::StandardButtons buttons)
{
    NormalCursorWhileModal normal;
    if (messageHook())
        return messageHook()(icon, title, text, buttons);
    QMessageBox box(icon, title, text, buttons);
    return QMessageBox::StandardButton(box.exec());
}

QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    NormalCursorWhileModal normal;
    if (fileHook())
        return fileHook()(caption, filter);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString existingFolder(QWidget* parent, const QString& caption, const QString& dir)
{
    NormalCursorWhileModal normal;
    if (fileHook())
        return fileHook()(caption, QString());
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    NormalCursorWhileModal normal;
    if (fileHook())
        return withFilterSuffix(fileHook()(caption, filter), filter);
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog adds the suffix itself before it asks about overwriting the file.
    dialog.setDefaultSuffix(filterSuffix(filter));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& chosen) { dialog.setDefaultSuffix(filterSuffix(chosen)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return withFilterSuffix(dialog.selectedFiles().constFirst(), dialog.selectedNameFilter());
}

QString filterSuffix(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch m = pattern.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString withFilterSuffix(const QString& file, const QString& filter)
{
    const QString suffix = filterSuffix(filter);
    if (file.isEmpty() || suffix.isEmpty() || file.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
        return file;
    return file + QLatin1Char('.') + suffix;
}

ExecHook setExecHook(ExecHook hook)
{
    return std::exchange(execHook(), std::move(hook));
}

MessageHook setMessageHook(MessageHook hook)
{
    return std::exchange(messageHook(), std::move(hook));
}

FileHook setFileHook(FileHook hook)
{
    return std::exchange(fileHook(), std::move(hook));
}

} // namespace qiming::modal
