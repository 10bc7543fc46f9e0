#include "data_module.h"

#include "bank_lock.h"
#include "process_values.h"
#include "schema.h"
#include "user_bank.h"

#include <QDebug>
#include <QDir>

#include <algorithm>

namespace qiming {

TDM1* DM1 = nullptr;

QString screenModeFor(const QSize& screen)
{
    return screen.width() == 800 || screen.height() == 600 ? QStringLiteral("800") : QStringLiteral("1024");
}

QVector<int> interfaceScaleChoices()
{
    return {0, 100, 125, 150, 175, 200};
}

double interfaceScale(const QSizeF& logicalScreen, int percent)
{
    if (logicalScreen.isEmpty())
        return 1;
    const bool small = screenModeFor(logicalScreen.toSize()) == QLatin1String("800");
    const QSizeF layout = small ? QSizeF(800, 600) : QSizeF(1024, 768);
    const double fit = std::min(logicalScreen.width() / layout.width(), logicalScreen.height() / layout.height());
    return percent > 0 ? std::min(percent / 100.0, fit) : fit;
}

ProcessValues& processValues()
{
    static ProcessValues values;
    return values;
}

QString makeAppPath(const QString& folder)
{
    QString path = QDir::fromNativeSeparators(folder);
    while (path.endsWith(QLatin1Char('/')) && path.size() > 1)
        path.chop(1);
    return path + QLatin1Char('/');
}

TDM1::TDM1(const QString& programFolder, const QString& password, QObject* parent)
    : QObject(parent),
      AppPath(makeAppPath(programFolder)),
      Cn1Query1(ADOCn1, QStringLiteral("Cn1Query1"), this),
      Cn1Table_kmmc(ADOCn1, QStringLiteral("Cn1Table_kmmc"), this),
      Cn1Table_tx(ADOCn1, QStringLiteral("Cn1Table_tx"), this),
      Cn1Query_tm(ADOCn1, QStringLiteral("Cn1Query_tm"), this),
      Cn1Query2(ADOCn1, QStringLiteral("Cn1Query2"), this),
      cn1query_nr(ADOCn1, QStringLiteral("cn1query_nr"), this),
      Cn1Table_rz(ADOCn1, QStringLiteral("Cn1Table_rz"), this),
      Cn1Query_exam(ADOCn1, QStringLiteral("Cn1Query_exam"), this),
      Cn1Table_cj(ADOCn1, QStringLiteral("Cn1Table_cj"), this),
      Cn1Table_plan(ADOCn1, QStringLiteral("Cn1Table_plan"), this),
      Cn1Table_fgmc(ADOCn1, QStringLiteral("Cn1Table_fgmc"), this),
      ADOQ_kmmc(ADOCn1, QStringLiteral("ADOQ_kmmc"), this),
      m_query(ADOCn1, QStringLiteral("m_query"), this),
      m_queryDetail(ADOCn1, QStringLiteral("m_queryDetail"), this),
      ADOQ_kl(ADOCn1, QStringLiteral("ADOQ_kl"), this),
      Cn1Query3(ADOCn1, QStringLiteral("Cn1Query3"), this),
      Cn2Query1(ADOCn2, QStringLiteral("Cn2Query1"), this),
      password_(password),
      bankPath_(AppPath + QLatin1String(kBankFile))
{
    Cn1Table_kmmc.setTableName(QStringLiteral("tab_kmmc"), QStringLiteral("bh"));
    Cn1Table_tx.setTableName(QStringLiteral("tab_tx1"));
    Cn1Table_rz.setTableName(QStringLiteral("tab_rz"));
    Cn1Table_cj.setTableName(QStringLiteral("tab_cj"));
    Cn1Table_plan.setTableName(QStringLiteral("tab_plan"));
    Cn1Table_fgmc.setTableName(QStringLiteral("tab_fgmc"), QStringLiteral("bh"));
    connect(&Cn1Table_kmmc, &Dataset::currentChanged, this, &TDM1::Cn1DS_kmmcDataChange);
}

TDM1::~TDM1()
{
    if (DM1 == this)
        DM1 = nullptr;
}

void TDM1::DataModuleCreate()
{
    connected = false;
    connectError.clear();
    try {
        ADOCn1.close();
        ADOCn1.open(databasePath(), Database::OpenMode::ReadWrite);
        if (!bankAccepts(ADOCn1, password_)) {
            ADOCn1.close();
            connectError = QStringLiteral("题库密码不符，或不是本软件的题库。");
            return;
        }
        connectError = unwritableReason(databasePath());
        if (!connectError.isEmpty()) {
            ADOCn1.close();
            return;
        }
        connected = true;
        try {
            upgradeSchema(ADOCn1);
        } catch (const DbError& e) {
            // The bank stays usable as it is; papers then take their subject from their names.
            qWarning().noquote() << "bank schema not upgraded:" << e.message();
        }
    } catch (const DbError& e) {
        ADOCn1.close();
        connectError = e.message();
    }
}

Dataset& TDM1::planRow()
{
    if (Cn1Table_plan.isOpen())
        Cn1Table_plan.requery();
    else
        Cn1Table_plan.open();
    Cn1Table_plan.first();
    return Cn1Table_plan;
}

void TDM1::openTypeTable(int subject)
{
    Cn1Table_tx.close();
    Cn1Table_tx.setTableName(QStringLiteral("tab_tx%1").arg(subject));
    Cn1Table_tx.open();
}

void TDM1::Cn1DS_kmmcDataChange()
{
    if (Cn1Table_kmmc.isOpen() && Cn1Table_kmmc.recNo() > 0 && Cn1Table_kmmc.fieldIndex(QStringLiteral("C1_1")) >= 0)
        processValues().CurrentChapterCaption = Cn1Table_kmmc.text(QStringLiteral("C1_1"));
}

} // namespace qiming
