#include "ui/modal.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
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
