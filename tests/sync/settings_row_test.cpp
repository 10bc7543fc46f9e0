// The sync folder row of the settings window: off by default, chosen through the folder dialog,
// switched off again with one click.

#include "dialogs/settings_window.h"
#include "store/process_values.h"
#include "sync/device.h"
#include "test_bank.h"
#include "ui/modal.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qiming::testing {
namespace {

TEST(SyncSettingsRow, ChoosesAndClearsTheSyncFolder)
{
    QTemporaryDir config, folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    TestBank bank;
    processValues().ConfigMode = 0;
    QString asked;
    const auto previous = modal::setFileHook([&](const QString& caption, const QString& filter) {
        asked = caption;
        EXPECT_TRUE(filter.isEmpty());
        return folder.path();
    });
    TFrmConfig w;
    EXPECT_EQ(w.SyncFolderLabel->text(), QStringLiteral("未开启"));
    EXPECT_EQ(w.SyncButton->text(), QStringLiteral("开启…"));
    w.SyncButton->click();
    const QSettings settings(QStringLiteral("qiming"), QStringLiteral("qiming"));
    EXPECT_EQ(sync::syncFolder(settings), folder.path());
    EXPECT_TRUE(asked.contains(QStringLiteral("同步文件夹")));
    EXPECT_EQ(w.SyncButton->text(), QStringLiteral("停用"));
    EXPECT_EQ(w.SyncFolderLabel->toolTip(), folder.path());
    w.SyncButton->click();
    EXPECT_TRUE(sync::syncFolder(QSettings(QStringLiteral("qiming"), QStringLiteral("qiming"))).isEmpty());
    EXPECT_EQ(w.SyncFolderLabel->text(), QStringLiteral("未开启"));
    modal::setFileHook(previous);

    // The answer-time form has no sync row.
    TFrmConfig times;
    times.arrangeForAnswerTimes();
    times.show();
    EXPECT_FALSE(times.SyncButton->isVisible());
    EXPECT_FALSE(times.SyncFolderLabel->isVisible());
}

} // namespace
} // namespace qiming::testing
