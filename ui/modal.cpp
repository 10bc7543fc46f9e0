#include "modal.h"

#include <QDialog>
#include <QFileDialog>

#include <utility>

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
} // namespace

int exec(QDialog& dialog)
{
    if (execHook())
        return execHook()(dialog);
    return dialog.exec();
}

QMessageBox::StandardButton messageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                                       QMessageBox::StandardButtons buttons)
{
    if (messageHook())
        return messageHook()(icon, title, text, buttons);
    QMessageBox box(icon, title, text, buttons);
    return QMessageBox::StandardButton(box.exec());
}

QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    if (fileHook())
        return fileHook()(caption, filter);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    if (fileHook())
        return fileHook()(caption, filter);
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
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
