// 启明学堂: start-up.

#include "main_window.h"
#include "dialogs/prompt_dialog.h"
#include "windows.h"

#include "platform/activate_window.h"
#include "platform/single_instance.h"
#include "store/bank_lock.h"
#include "store/data_module.h"
#include "store/process_values.h"
#include "ui/menu_view.h"
#include "ui/modal.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QSettings>
#include <QTimer>
#include <QTranslator>

using namespace qiming;

namespace {

// The bank password comes from the settings; the publisher's value is the default.
QString bankPassword()
{
    QSettings settings(QStringLiteral("qiming"), QStringLiteral("qiming"));
    return settings.value(QStringLiteral("bank/password"), defaultBankPassword()).toString();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qiming"));
    QApplication::setApplicationDisplayName(QStringLiteral("启明学堂"));
    // Qt's own texts (standard buttons, file dialogs) in Chinese, like the rest of the program.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption commandOption(QStringLiteral("command"),
                                           QStringLiteral("Runs a menu command once the menu shows (repeatable)."),
                                           QStringLiteral("name"));
    parser.addOption(commandOption);
    parser.process(app);

    SingleInstance instance;
    if (instance.activateRunningInstance())
        return 0;

    const QString appPath = makeAppPath(QCoreApplication::applicationDirPath());
    if (!MenuView::canLoad(appPath + QStringLiteral("pic/menu.json"))) {
        modal::messageBox(QMessageBox::Warning, QStringLiteral("提示"), QStringLiteral("请安装Flash6插件文件！"));
        return 1;
    }

    auto dm = std::make_unique<TDM1>(QCoreApplication::applicationDirPath(), bankPassword());
    dm->DataModuleCreate();
    if (!dm->connected) {
        dm.reset();
        modal::messageBox(QMessageBox::Critical, QStringLiteral("错误"), QStringLiteral("无法连接数据库！"));
        return 1;
    }
    DM1 = dm.get();
    processValues().AppPath = dm->AppPath;

    TFrmStart mainWindow(*dm);
    FrmStart = &mainWindow;
    FrmProgress = new TFrmProgress();
    FrmDlg = new TFrmDlg();
    if (!mainWindow.FormCreate())
        return 1;
    registerWindows(mainWindow);
    activateOnRequest(instance, &mainWindow);

    mainWindow.FormShow();
    mainWindow.showFullScreen();

    const QStringList commands = parser.values(commandOption);
    QTimer::singleShot(200, &mainWindow, [&mainWindow, commands] {
        for (const QString& c : commands)
            mainWindow.ShockwaveFlash1FSCommand(c);
    });
    const int rc = app.exec();
    delete FrmDlg;
    FrmDlg = nullptr;
    delete FrmProgress;
    FrmProgress = nullptr;
    return rc;
}
