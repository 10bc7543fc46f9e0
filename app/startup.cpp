#include "startup.h"

#include "dialogs/prompt_dialog.h"
#include "maintenance/content_update.h"
#include "store/bank_backup.h"
#include "store/data_module.h"
#include "store/user_bank.h"
#include "ui/wait_cursor.h"

#include <QFileInfo>
#include <QSettings>

namespace qiming {

namespace {
const QString kDeclinedKey = QStringLiteral("content/declined");
} // namespace

QString prepareUserBank(const QString& programFolder, const QString& bankPath)
{
    removeUnfinishedBackups(bankPath);
    if (QFileInfo::exists(bankPath))
        return {};
    ShowProgress(QStringLiteral("第一次使用：正在从软件自带的题库建立您自己的题库……"));
    const BankCopy copy = ensureUserBank(programFolder + QLatin1String(kBankFile), bankPath);
    return copy.error;
}

ContentUpdateOutcome offerContentUpdate(TDM1& dm, const QString& shippedBank, QSettings& settings)
{
    const QFileInfo shipped(shippedBank);
    if (!shipped.exists() || shipped.canonicalFilePath() == QFileInfo(dm.databasePath()).canonicalFilePath())
        return ContentUpdateOutcome::NotOffered;
    const ContentOffer offer = checkContentUpdate(dm.ADOCn1, shippedBank);
    if (!offer.offered || settings.value(kDeclinedKey).toString() == offer.shippedVersion)
        return ContentUpdateOutcome::NotOffered;

    HideProgress();
    const int answer = ShowPromptDialog(
        QStringLiteral("题库更新"),
        QStringLiteral("软件带来了新的题库内容。要更新您的题库吗？\n"
                       "您的答题记录、错题、笔记、学习计划和试卷都会保留；更新前会先备份题库。"),
        0, QStringLiteral("NO"), 0);
    if (answer != 1) {
        settings.setValue(kDeclinedKey, offer.shippedVersion);
        return ContentUpdateOutcome::Declined;
    }

    QString backup;
    QString error;
    ContentUpdateResult result;
    {
        WaitCursor wait;
        ShowProgress(QStringLiteral("正在备份题库……"));
        try {
            backup = backupBank(dm.ADOCn1, dm.databasePath());
            ShowProgress(QStringLiteral("正在更新题库……"));
            result = applyContentUpdate(dm.ADOCn1, shippedBank);
        } catch (const DbError& e) {
            error = e.message();
        }
        HideProgress();
    }
    if (!error.isEmpty()) {
        showError(QStringLiteral("题库更新失败，您的题库保持原样。\n%1").arg(error));
        return ContentUpdateOutcome::Failed;
    }
    settings.remove(kDeclinedKey);
    showNotice(QStringLiteral("题库已更新：新增%1个章节、%2道题，更新%3道题，重新判定%4道题。\n"
                              "更新前的题库已备份为：%5")
                   .arg(result.chapters)
                   .arg(result.added)
                   .arg(result.changed)
                   .arg(result.rejudged)
                   .arg(QFileInfo(backup).fileName()),
               PromptIcon::Information);
    return ContentUpdateOutcome::Updated;
}

} // namespace qiming
