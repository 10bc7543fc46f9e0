// 启明学堂: start-up.

#include "commands.h"
#include "main_window.h"
#include "startup.h"
#include "dialogs/prompt_dialog.h"
#include "import/import_command.h"
#include "windows.h"

#include "platform/activate_window.h"
#include "platform/heap.h"
#include "platform/single_instance.h"
#include "store/bank_lock.h"
#include "store/data_module.h"
#include "store/process_values.h"
#include "store/user_bank.h"
#include "sync/device.h"
#include "sync/review_fold.h"
#include "sync/sync_service.h"
#include "ui/first_frame.h"
#include "ui/menu_view.h"
#include "ui/modal.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFontDatabase>
#include <QImageReader>
#include <QLibraryInfo>
#include <QScreen>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>
#include <QTranslator>

#include <future>
#include <memory>
#include <utility>

using namespace qiming;

namespace {

// Qt cannot unwind an exception through its event loop. Any error a window's handler leaves
// uncaught is shown here with the prompt dialog, and the window stays usable.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        bool handled = false;
        runGuarded([&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }
};

// The settings in the user's config folder, as every window opens them.
const QString kSettingsOrganisation = QStringLiteral("qiming");
const QString kSettingsApplication = QStringLiteral("qiming");

// The bank password comes from the settings; the publisher's value is the default.
QString bankPassword()
{
    const QSettings settings(kSettingsOrganisation, kSettingsApplication);
    return settings.value(QStringLiteral("bank/password"), defaultBankPassword()).toString();
}

// --bank, else the bank the settings name, else the user's own copy in their data folder.
QString chosenBankPath(const QString& fromCommandLine)
{
    QString path = fromCommandLine;
    if (path.isEmpty())
        path = QSettings(kSettingsOrganisation, kSettingsApplication).value(QStringLiteral("bank/path")).toString();
    if (path.isEmpty())
        return defaultUserBankPath();
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

// The whole interface is scaled from the screen it opens on, together with whatever scale the
// desktop sets; Qt takes the factor only before the application connects to the display, so a
// short-lived connection measures the screen first.
void scaleInterfaceToScreen(int& argc, char** argv)
{
    const bool display = qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
                         qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen"));
    if (!display)
        return; // nothing to measure; the application says so itself
    const int percent = QSettings(kSettingsOrganisation, kSettingsApplication).value(QLatin1String(kInterfaceScaleKey), 0).toInt();
    double scale = 1;
    {
        QGuiApplication probe(argc, argv);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            scale = interfaceScale(screen->size(), percent);
    }
    if (qFuzzyCompare(scale, 1.0))
        return;
    bool given = false;
    const double desktop = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&given);
    qputenv("QT_SCALE_FACTOR", QByteArray::number((given && desktop > 0 ? desktop : 1.0) * scale, 'g', 6));
}

int refuseBank(const QString& reason)
{
    HideProgress();
    modal::messageBox(QMessageBox::Critical, QStringLiteral("错误"),
                      reason.isEmpty() ? QStringLiteral("无法连接数据库！")
                                       : QStringLiteral("无法连接数据库！\n%1").arg(reason));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    keepFreedHeapForReuse();
    if (isImportCommand(argc, argv)) {
        // Needs no display: it reads files and prints what it found.
        QCoreApplication app(argc, argv);
        QTextStream out(stdout), err(stderr);
        return runImportCommand(QCoreApplication::arguments(), out, err);
    }
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("启明学堂: practice and mock exams for the qualification examination."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption commandOption(
        QStringLiteral("command"),
        QStringLiteral("Runs a menu command once the menu shows (repeatable); when the program already runs "
                       "on the bank, that copy runs it. Names: %1.")
            .arg(commandNames().join(QStringLiteral(", "))),
        QStringLiteral("name"));
    const QCommandLineOption bankOption(
        QStringLiteral("bank"),
        QStringLiteral("Opens this bank instead of your own (default: %1).").arg(defaultUserBankPath()),
        QStringLiteral("path"));
    parser.addOption(commandOption);
    parser.addOption(bankOption);
    QCoreApplication::setApplicationName(QStringLiteral("qiming"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QIMING_VERSION));
    {
        // The bank's password check takes thousands of hash rounds: they run on the side while
        // the application connects to the display. The connection still checks the bank itself
        // and refuses it before anything shows. (The arguments are read once more, telling any
        // mistake, when the application exists.)
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        const bool understood = parser.parse(arguments);
        // Help and version only print: they need no display, so no window system is asked.
        if (understood && (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")) ||
                           parser.isSet(QStringLiteral("version")))) {
            QCoreApplication console(argc, argv);
            parser.process(console); // prints and ends the program
        }
        if (understood)
            prehashBankPassword(chosenBankPath(parser.value(bankOption)), bankPassword());
    }

    scaleInterfaceToScreen(argc, argv);
    GuardedApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("启明学堂"));
    // Qt's own texts (standard buttons, file dialogs) in Chinese, like the rest of the program.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    parser.process(app); // ends the program on --help, --version or a mistake

    // The font database and the image format plugins are read when first needed, which the
    // menu's first frame would wait for; they are read on the side meanwhile (both are shared
    // between threads).
    const auto readAhead = std::async(std::launch::async, [] {
        QFontDatabase::families();
        QImageReader::supportedImageFormats();
    });

    const QString appPath = findProgramFolder(QCoreApplication::applicationDirPath());
    if (!MenuView::canLoad(appPath + QStringLiteral("pic/menu.json"))) {
        modal::messageBox(QMessageBox::Warning, QStringLiteral("提示"), QStringLiteral("请安装Flash6插件文件！"));
        return 1;
    }

    const QString bankPath = chosenBankPath(parser.value(bankOption));
    const QStringList commands = parser.values(commandOption);
    QDir().mkpath(QFileInfo(bankPath).absolutePath());
    SingleInstance instance(SingleInstance::nameFor(bankPath));
    BankGuard guard(bankPath);
    switch (claimBank(instance, guard, commands)) {
    case StartVerdict::HandedOver:
        return 0;
    case StartVerdict::BankInUse:
        modal::messageBox(QMessageBox::Warning, QStringLiteral("提示"),
                          QStringLiteral("题库正被另一个启明学堂使用，请先关闭那个程序。\n%1")
                              .arg(QDir::toNativeSeparators(bankPath)));
        return 1;
    case StartVerdict::LockFailed:
        return refuseBank(unwritableReason(bankPath));
    case StartVerdict::Run:
        break;
    }

    // The prompt dialog and the progress window are made when first needed and then live as long
    // as the program; every return below takes them down.
    const auto forget = qScopeGuard([] {
        delete std::exchange(FrmDlg, nullptr);
        delete std::exchange(FrmProgress, nullptr);
    });
    const QString copyError = prepareUserBank(appPath, bankPath);
    if (!copyError.isEmpty())
        return refuseBank(copyError);

    auto dm = std::make_unique<TDM1>(appPath, bankPassword());
    dm->setDatabasePath(bankPath);
    dm->DataModuleCreate();
    if (!dm->connected) {
        const QString reason = dm->connectError;
        dm.reset();
        return refuseBank(reason);
    }
    useWriteAheadLog(dm->ADOCn1);
    DM1 = dm.get();
    processValues().AppPath = dm->AppPath;
    {
        QSettings settings(kSettingsOrganisation, kSettingsApplication);
        offerContentUpdate(*dm, appPath + QLatin1String(kBankFile), settings);
    }

    TFrmStart mainWindow(*dm);
    if (!mainWindow.FormCreate())
        return 1;
    registerWindows(mainWindow);
    activateOnRequest(instance, &mainWindow);
    // A command from a later copy (a launcher action) runs now, or when this copy's open
    // windows have closed.
    QObject::connect(&instance, &SingleInstance::commandRequested, &mainWindow, &TFrmStart::requestCommand,
                     Qt::QueuedConnection);

    mainWindow.FormShow();
    reportFirstFrame(mainWindow.ShockwaveFlash1);
    mainWindow.showFullScreen();
    mainWindow.activateWindow(); // in front even where no window manager gives it the focus
    HideProgress();

    // Progress carried to and from the candidate's other computers through their sync folder:
    // read at start, every minute while only the menu shows, and whenever a window closes.
    sync::SyncService carrier(*dm, [] {
        QSettings settings(kSettingsOrganisation, kSettingsApplication);
        return sync::deviceId(settings);
    }());
    // Merged answers move the review schedule as local ones do.
    const sync::ReviewSchedule memory = sync::memorySchedule(dm->today());
    carrier.review = &memory;
    const auto syncWithSettings = [&carrier] {
        const QSettings settings(kSettingsOrganisation, kSettingsApplication);
        carrier.setFolder(sync::syncFolder(settings));
        carrier.syncNow();
    };
    QObject::connect(&carrier, &sync::SyncService::notice, &mainWindow, [](const QString& text) { showNotice(text); },
                     Qt::QueuedConnection);
    QObject::connect(&carrier, &sync::SyncService::busy, &mainWindow, [](bool on) {
        if (on)
            ShowProgress(QStringLiteral("正在合并另一台电脑的学习记录..."));
        else
            HideProgress();
    });
    QObject::connect(&carrier, &sync::SyncService::deviceChanged, &carrier, [](const QString& device) {
        QSettings settings(kSettingsOrganisation, kSettingsApplication);
        sync::setDeviceId(settings, device);
    });
    // Merged progress shows on the menu's badge at once, whichever merge brought it.
    QObject::connect(&carrier, &sync::SyncService::applied, &mainWindow, &TFrmStart::showDaysToExam);
    QObject::connect(&mainWindow, &TFrmStart::commandFinished, &carrier, syncWithSettings);
    QTimer syncTimer;
    syncTimer.setInterval(60 * 1000);
    QObject::connect(&syncTimer, &QTimer::timeout, &carrier, [&carrier] {
        if (carrier.isOn() && !QApplication::activeModalWidget())
            carrier.syncNow();
    });
    syncTimer.start();
    syncWithSettings();

    QTimer::singleShot(200, &mainWindow, [&mainWindow, commands] {
        for (const QString& c : commands)
            mainWindow.ShockwaveFlash1FSCommand(c);
    });
    return app.exec();
}
