#pragma once
// Merging a publisher's upgrade file into the bank: accepted once per package and only
// for this bank's product; all of its rows are appended in one transaction.

#include <QString>

namespace qiming {

class TDM1;

enum class UpgradeResult {
    Merged,        // 升级成功！
    CannotOpen,    // 无法打开升级文件！
    OtherProduct,  // 升级文件不属于本软件！
    AlreadyApplied,// 您已升级过了！
    Failed,        // 升级失败！ (rolled back)
    ForeignColumns,// 升级文件不属于本软件！ a table's columns differ from the bank's
};

// What went wrong in a merge, for the message: the table and, for a failed write, the
// reason in plain words.
struct UpgradeProblem {
    QString table;
    QString reason;
};

// The message the upgrade window shows for a result: title, text and icon page.
struct UpgradeMessage {
    QString title;
    QString text;
    int iconPage;
};
UpgradeMessage upgradeMessage(UpgradeResult result, const UpgradeProblem& problem = {});

// Opens the file on the second connection (ADOCn2) and merges it into the bank. Every table
// of the package must have the bank's columns, by name and in order; nothing is merged
// otherwise.
UpgradeResult MergeUpgradeFile(TDM1& dm, const QString& path, UpgradeProblem* problem = nullptr);

} // namespace qiming
