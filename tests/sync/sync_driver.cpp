// A headless stand-in for the program in the end-to-end sync test: it opens a bank with the
// user's settings of its HOME (so each home is one computer with its own device id), records
// answers through the practice windows' recording and carries them like the program does.
//
//   qiming_sync_driver --bank B --folder F answer QUESTION ANSWER
//   qiming_sync_driver --bank B --folder F sync
//   qiming_sync_driver --bank B first-questions N
//   qiming_sync_driver --bank B show QUESTION          prints E2|E3|E4

#include "answering/answer_recording.h"
#include "store/bank_lock.h"
#include "store/data_module.h"
#include "sync/device.h"
#include "sync/sync_service.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>

using namespace qiming;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qiming"));
    QCommandLineParser parser;
    const QCommandLineOption bankOption(QStringLiteral("bank"), QStringLiteral("bank"), QStringLiteral("path"));
    const QCommandLineOption folderOption(QStringLiteral("folder"), QStringLiteral("sync folder"), QStringLiteral("path"));
    parser.addOption(bankOption);
    parser.addOption(folderOption);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("answer, sync, first-questions, show"));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return 2;

    TDM1 dm(QFileInfo(parser.value(bankOption)).absolutePath(), defaultBankPassword());
    dm.setDatabasePath(parser.value(bankOption));
    dm.DataModuleCreate();
    if (!dm.connected) {
        std::fprintf(stderr, "cannot open the bank: %s\n", qPrintable(dm.connectError));
        return 1;
    }
    const QString command = args[0];
    if (command == QLatin1String("first-questions")) {
        for (const auto& row : dm.ADOCn1.rows(QStringLiteral("select A1 from tab_answ where A2 in ('A','B','C','D') "
                                                             "order by A1 limit ?"),
                                              {args.value(1).toInt()}))
            std::printf("%s\n", qPrintable(row[0].toString()));
        return 0;
    }
    if (command == QLatin1String("show")) {
        const QVariantList row =
            dm.ADOCn1.rows(QStringLiteral("select E2, E3, E4 from tab_answ where A1=?"), {args.value(1)}).value(0);
        std::printf("%s|%s|%s\n", qPrintable(row.value(0).toString()), qPrintable(row.value(1).toString()),
                    qPrintable(row.value(2).toString()));
        return 0;
    }

    QSettings settings(QStringLiteral("qiming"), QStringLiteral("qiming"));
    sync::SyncService carrier(dm, sync::deviceId(settings));
    int problems = 0;
    QObject::connect(&carrier, &sync::SyncService::notice, [&problems](const QString& text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        ++problems;
    });
    QObject::connect(&carrier, &sync::SyncService::deviceChanged,
                     [&settings](const QString& device) { sync::setDeviceId(settings, device); });
    carrier.setFolder(parser.value(folderOption));
    if (!carrier.isOn())
        return 1;
    if (command == QLatin1String("answer")) {
        Dataset questions(dm.ADOCn1, QStringLiteral("questions"));
        questions.setSql(QStringLiteral("select * from tab_answ where A1=?"), {args.value(1)}, QStringLiteral("tab_answ"));
        questions.open();
        if (questions.isEmpty())
            return 1;
        recordAnswer(dm, questions, 1, args.value(2));
        carrier.writeJournal();
    } else if (command == QLatin1String("sync")) {
        carrier.syncNow();
    } else {
        return 2;
    }
    return problems == 0 ? 0 : 3;
}
