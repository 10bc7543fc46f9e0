#include "ui/modal.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

int main(int argc, char** argv)
{
    // Tests never reach the user's own folders: a fresh home and XDG folders for every run.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/qiming-test-home-XXXXXX"));
    if (!home.isValid())
        return 1;
    qputenv("HOME", QFile::encodeName(home.path()));
    const std::pair<const char*, const char*> xdg[] = {{"XDG_DATA_HOME", "/.local/share"},
                                                        {"XDG_CONFIG_HOME", "/.config"},
                                                        {"XDG_CACHE_HOME", "/.cache"},
                                                        {"XDG_STATE_HOME", "/.local/state"}};
    for (const auto& [name, folder] : xdg)
        qputenv(name, QFile::encodeName(home.path() + QLatin1String(folder)));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // A modal dialog no test answers would wait for a user forever: fail instead.
    qiming::modal::setExecHook([](QDialog& d) {
        ADD_FAILURE() << "unanswered modal dialog " << d.objectName().toStdString() << ": "
                      << d.windowTitle().toStdString();
        return 0;
    });
    qiming::modal::setMessageHook([](QMessageBox::Icon, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons) {
        ADD_FAILURE() << "unanswered message box " << title.toStdString() << ": " << text.toStdString();
        return QMessageBox::Cancel;
    });
    return RUN_ALL_TESTS();
}
