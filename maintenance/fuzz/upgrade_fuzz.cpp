// Fuzz target: any bytes as an upgrade file merged into a small bank. A crash, a hang, a bank
// that fails integrity_check, or a merge that is reported failed but left rows behind is a
// finding.
//
// QIMING_FUZZ_SEED=<path> writes a valid package there and exits (run_fuzz.sh seeds the corpus
// with it).

#include "maintenance/upgrade.h"
#include "store/bank_lock.h"
#include "store/data_module.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace qiming;

namespace {

QTemporaryDir* work = nullptr;
QByteArray emptyBank; // the bank's bytes before any merge

const char* const kPackageRows = R"SQL(
INSERT INTO tab_sj (sjbs, cpbs) VALUES ('PKG-FUZZ', 'QIMING000001');
INSERT INTO tab_kmmc (C1, C2, C3, bh) VALUES ('030103', '第三节', 1, 6);
INSERT INTO tab_answ (A1, A2, A2_1, A10, A13, F1) VALUES ('030103000001', 'C', 4, '030103', 11, 0);
INSERT INTO tab_exer (A1, A15) VALUES ('030103000001', '新题');
INSERT INTO tab_fgmc (id, n, bh, q) VALUES ('010003', '合同编', 4, 0);
INSERT INTO tab_rule (ftid, id, sn, n, q) VALUES ('010003000001', '010003', '第一条', '条文', 0);
)SQL";

QString bankPath()
{
    return work->path() + QStringLiteral("/data/QIMING000001.mdb");
}

qint64 rowCount(Database& db)
{
    qint64 n = 0;
    for (const char* t : {"tab_kmmc", "tab_answ", "tab_exer", "tab_fgmc", "tab_rule", "tab_sj"})
        n += db.scalar(QStringLiteral("select count(*) from ") + QString::fromLatin1(t)).toLongLong();
    return n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "upgrade_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    work = new QTemporaryDir;
    QDir(work->path()).mkpath(QStringLiteral("data"));
    {
        Database db;
        db.open(bankPath(), Database::OpenMode::Create);
        createSchema(db);
        lockBank(db, defaultBankPassword());
        db.execScript(QStringLiteral("INSERT INTO tab_sj (sjbs, cpbs) VALUES (NULL, 'QIMING000001');"));
    }
    QFile bank(bankPath());
    if (bank.open(QIODevice::ReadOnly))
        emptyBank = bank.readAll();

    const QByteArray seed = qgetenv("QIMING_FUZZ_SEED");
    if (!seed.isEmpty()) {
        Database package;
        package.open(QString::fromLocal8Bit(seed), Database::OpenMode::Create);
        createSchema(package);
        package.execScript(QString::fromUtf8(kPackageRows));
        package.close();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A fresh bank and the input as the package file.
    QFile bank(bankPath());
    if (!bank.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    bank.write(emptyBank);
    bank.close();
    const QString path = work->path() + QStringLiteral("/package.mdb");
    QFile package(path);
    if (!package.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    package.write(reinterpret_cast<const char*>(data), qint64(size));
    package.close();

    TDM1 dm(work->path(), defaultBankPassword());
    dm.DataModuleCreate();
    if (!dm.connected)
        std::abort();
    const qint64 before = rowCount(dm.ADOCn1);
    const UpgradeResult result = MergeUpgradeFile(dm, path);
    if (dm.ADOCn1.scalar(QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok"))
        std::abort();
    // Only a merge adds rows, and it adds the package record with them.
    const qint64 after = rowCount(dm.ADOCn1);
    if (result != UpgradeResult::Merged && after != before)
        std::abort();
    if (result == UpgradeResult::Merged && after <= before)
        std::abort();
    return 0;
}
