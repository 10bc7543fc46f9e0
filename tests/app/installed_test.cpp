// The installed program end to end: a prefix made read-only, a fresh home, the real executable
// started offscreen; answers recorded through the answer model on the bank it made; a rebuilt
// demo bank's content update keeping them.

#include "modal_script.h"

#include "app/startup.h"
#include "platform/single_instance.h"
#include "answering/answer_recording.h"
#include "practice/practice_sets.h"
#include "store/bank_backup.h"
#include "store/bank_lock.h"
#include "store/content_version.h"
#include "store/data_module.h"
#include "store/user_bank.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace qiming;
using qiming::testing::ModalScript;

namespace {

// Every file under a folder with its content hash, to show nothing was written there.
QStringList snapshot(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        entries << it.filePath() + ' ' + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
    }
    entries.sort();
    return entries;
}

bool run(const QString& program, const QStringList& args, QString* output = nullptr, int timeoutMs = 120000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs))
        return false;
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// True once the program with this process id holds the bank's lock (QLockFile writes its pid first).
bool holdsLock(const QString& bank, const QProcess& program)
{
    QFile lock(BankGuard::lockPathFor(bank));
    return lock.open(QIODevice::ReadOnly) && lock.readLine().trimmed() == QByteArray::number(program.processId());
}

bool waitFor(const std::function<bool()>& condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

class Installed : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        prefix = work.path() + "/prefix";
        QString log;
        ASSERT_TRUE(run("cmake", {"--install", QIMING_BUILD_DIR, "--prefix", prefix}, &log)) << log.toStdString();
        // The installed files are read-only, as under /usr.
        ASSERT_TRUE(run("chmod", {"-R", "a-w", prefix}));
        home = work.path() + "/home";
        QDir().mkpath(home);
        env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_CACHE_HOME", home + "/.cache");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        userBank = home + "/.local/share/qiming/data/QIMING000001.mdb";
    }
    void TearDown() override { run("chmod", {"-R", "u+w", work.path()}); }

    using Running = std::unique_ptr<QProcess, void (*)(QProcess*)>;
    Running start(const QStringList& args = {})
    {
        auto p = std::unique_ptr<QProcess, void (*)(QProcess*)>(new QProcess, [](QProcess* q) {
            q->kill(); // a failed check leaves no program running
            q->waitForFinished();
            delete q;
        });
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(prefix + "/bin/qiming", args);
        p->waitForStarted();
        return p;
    }

    // Starts the program, waits until it holds its bank and shows the menu, and ends it.
    void startAndStop(const char* when)
    {
        auto program = start();
        ASSERT_TRUE(program->waitForStarted()) << when;
        ASSERT_TRUE(waitFor([&] { return holdsLock(userBank, *program); }, 30000))
            << when << ": " << program->readAll().toStdString();
        // Still running a moment later: it got past every start-up check to the menu.
        EXPECT_FALSE(program->waitForFinished(1500)) << when << ": " << program->readAll().toStdString();
        program->kill();
        program->waitForFinished();
    }

    QTemporaryDir work;
    QString prefix, home, userBank;
    QProcessEnvironment env;
};

} // namespace

TEST_F(Installed, StartsFromAReadOnlyPrefixKeepsAnswersAndTakesAContentUpdate)
{
    const QString qiming = prefix + "/bin/qiming";
    const QStringList installed = snapshot(prefix);
    for (const char* file : {"share/qiming/data/QIMING000001.mdb", "share/qiming/pic/menu.json",
                             "share/qiming/sound/乐曲01.mid", "share/applications/org.qiming.Qiming.desktop",
                             "share/metainfo/org.qiming.Qiming.metainfo.xml",
                             "share/icons/hicolor/256x256/apps/org.qiming.Qiming.png"})
        EXPECT_TRUE(QFile::exists(prefix + "/" + file)) << file;

    // Usage and version, without a window and without any display to connect to.
    QProcess help;
    QProcessEnvironment console = env;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        console.remove(name);
    help.setProcessEnvironment(console);
    help.start(qiming, {"--help"});
    ASSERT_TRUE(help.waitForFinished());
    const QString usage = QString::fromUtf8(help.readAllStandardOutput());
    EXPECT_EQ(help.exitStatus(), QProcess::NormalExit) << help.readAllStandardError().toStdString();
    EXPECT_EQ(help.exitCode(), 0);
    for (const char* word : {"--bank", "--command", "--version", "lx", "mnks", "ksdg"})
        EXPECT_TRUE(usage.contains(word)) << word << " missing from:\n" << usage.toStdString();
    help.start(qiming, {"--version"});
    ASSERT_TRUE(help.waitForFinished());
    EXPECT_EQ(help.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(help.readAllStandardOutput()).contains(QStringLiteral(QIMING_VERSION)));

    // First start: the user's bank is made from the shipped one; a second copy on the same
    // bank hands its command to the first and ends at once.
    auto first = start();
    ASSERT_TRUE(waitFor([&] { return holdsLock(userBank, *first) && QFile::exists(userBank); }, 30000))
        << first->readAll().toStdString();
    auto second = start({"--command", "szjh"});
    ASSERT_TRUE(second->waitForFinished(15000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_FALSE(first->waitForFinished(500)) << first->readAll().toStdString();
    first->kill();
    first->waitForFinished();

    // An answer recorded on the user's bank (the program killed above left a stale lock).
    const QString programFolder = findProgramFolder(prefix + "/bin");
    ASSERT_EQ(programFolder, prefix + "/share/qiming/");
    QString question;
    {
        TDM1 dm(programFolder, defaultBankPassword());
        dm.setDatabasePath(userBank);
        dm.DataModuleCreate();
        ASSERT_TRUE(dm.connected) << dm.connectError.toStdString();
        ASSERT_TRUE(loadPracticeSet(dm.ADOCn1, dm.Cn1Query_tm, "select * from tab_answ where A13=11 order by A1"));
        question = dm.Cn1Query_tm.text("A1");
        const RecordResult r = recordAnswer(dm, dm.Cn1Query_tm, 1, "A");
        EXPECT_TRUE(r.counted);
    }
    startAndStop("restart");
    {
        Database db;
        db.open(userBank, Database::OpenMode::ReadOnly);
        EXPECT_EQ(db.scalar("select E2||'/'||E3 from tab_answ where A1=?", {question}).toString(), "A/1");
    }
    EXPECT_EQ(snapshot(prefix), installed) << "the installed files changed";

    // A rebuilt demo bank in a newer copy of the program: the start offers the content update;
    // accepting it keeps the answer.
    const QString newer = work.path() + "/newer";
    ASSERT_TRUE(run("cp", {"-r", prefix + "/share/qiming", newer}));
    run("chmod", {"-R", "u+w", newer});
    const QString rebuilt = newer + "/data/QIMING000001.mdb";
    QFile::remove(rebuilt);
    QString log;
    ASSERT_TRUE(run(QIMING_BANKBUILD, {QIMING_BANK_SOURCES, rebuilt}, &log)) << log.toStdString();
    {
        TDM1 dm(newer + "/", defaultBankPassword());
        dm.setDatabasePath(userBank);
        dm.DataModuleCreate();
        ASSERT_TRUE(dm.connected) << dm.connectError.toStdString();
        ModalScript script;
        script.promptAnswer = 1;
        QSettings settings(home + "/settings.ini", QSettings::IniFormat);
        EXPECT_EQ(offerContentUpdate(dm, rebuilt, settings), ContentUpdateOutcome::Updated);
        const QStringList prompts = script.promptTexts();
        ASSERT_EQ(prompts.size(), 2);
        EXPECT_TRUE(prompts[0].contains("要更新您的题库吗")) << prompts[0].toStdString();
        EXPECT_TRUE(prompts[1].contains("题库已更新")) << prompts[1].toStdString();
        EXPECT_EQ(dm.ADOCn1.scalar("select E2||'/'||E3 from tab_answ where A1=?", {question}).toString(), "A/1");
        Database shipped;
        shipped.open(rebuilt, Database::OpenMode::ReadOnly);
        EXPECT_EQ(contentVersion(dm.ADOCn1), contentVersion(shipped));
        EXPECT_EQ(listBackups(userBank).size(), 1);
    }
}
