#include "upgrade_window.h"

#include "upgrade.h"

#include "store/bank_backup.h"

#include "dialogs/prompt_dialog.h"
#include "store/data_module.h"
#include "sync/device.h"
#include "ui/modal.h"
#include "ui/style.h"
#include "ui/wait_cursor.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qiming {

Tfrmstxz::Tfrmstxz(QWidget* parent) : SkinDialog(Frame::Borderless, parent)
{
    setObjectName(QStringLiteral("frmstxz"));
    setWindowTitle(QStringLiteral("题库升级"));
    setHeading(QStringLiteral("题库升级"));
    placeOnScreen(440, 260);

    Label1 = new QLabel(QStringLiteral("建议先下载升级题库，然后选择本地升级！"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(20, 42, 400, 22);

    RadioGroup1 = new QGroupBox(QStringLiteral("选择升级方式"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(20, 70, 400, 96);
    localUpgrade = new QRadioButton(QStringLiteral("本地升级"), RadioGroup1);
    localUpgrade->setGeometry(14, 26, 200, 22);

    Edit1 = new QLineEdit(RadioGroup1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(14, 56, 330, 26);
    Edit1->setPlaceholderText(QStringLiteral("升级文件的路径"));
    SpeedButton1 = new QToolButton(RadioGroup1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(350, 56, 36, 26);
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    SpeedButton1->setToolTip(QStringLiteral("选择升级文件"));
    connect(SpeedButton1, &QToolButton::clicked, this, &Tfrmstxz::SpeedButton1Click);

    backupLabel = new QLabel(this);
    backupLabel->setObjectName(QStringLiteral("backupLabel"));
    backupLabel->setGeometry(20, 172, 400, 22);

    restoreButton = new QPushButton(QStringLiteral("恢复备份"), this);
    restoreButton->setObjectName(QStringLiteral("restoreButton"));
    restoreButton->setGeometry(20, 214, 85, 28);
    connect(restoreButton, &QPushButton::clicked, this, &Tfrmstxz::restoreButtonClick);

    epFocusButton1 = new QPushButton(QStringLiteral("开始升级"), this);
    epFocusButton1->setObjectName(QStringLiteral("epFocusButton1"));
    epFocusButton1->setGeometry(240, 214, 85, 28);
    epFocusButton1->setDefault(true);
    connect(epFocusButton1, &QPushButton::clicked, this, &Tfrmstxz::epFocusButton1Click);
    epFocusButton3 = new QPushButton(QStringLiteral("关闭"), this);
    epFocusButton3->setObjectName(QStringLiteral("epFocusButton3"));
    epFocusButton3->setGeometry(335, 214, 85, 28);
    connect(epFocusButton3, &QPushButton::clicked, this, &Tfrmstxz::epFocusButton3Click);
}

void Tfrmstxz::showEvent(QShowEvent* event)
{
    SkinDialog::showEvent(event);
    FormShow();
}

void Tfrmstxz::FormShow()
{
    localUpgrade->setChecked(true);
}

void Tfrmstxz::SpeedButton1Click()
{
    const QString file = modal::openFileName(this, QStringLiteral("选择升级文件"), QDir::homePath(),
                                             QStringLiteral("升级文件(*.mdb);;所有文件(*)"));
    if (!file.isEmpty())
        Edit1->setText(QDir::toNativeSeparators(file));
}

void Tfrmstxz::epFocusButton1Click()
{
    if (!localUpgrade->isChecked())
        return;
    const QString path = Edit1->text().trimmed();
    if (path.isEmpty()) {
        showNotice(QStringLiteral("请点击文件夹按钮选择升级文件！"));
        return;
    }
    UpgradeResult result = UpgradeResult::Failed;
    UpgradeProblem problem;
    QString backup;
    QString backupError;
    {
        WaitCursor wait;
        ShowProgress(QStringLiteral("正在备份题库..."));
        try {
            backup = backupBank(DM1->ADOCn1, DM1->databasePath());
            ShowProgress(QStringLiteral("正在升级题库..."));
            result = MergeUpgradeFile(*DM1, path, &problem);
        } catch (const DbError& e) {
            backupError = e.message();
        }
        HideProgress();
    }
    if (!backupError.isEmpty()) {
        showError(QStringLiteral("备份题库失败，未升级。\n%1").arg(backupError));
        return;
    }
    if (result == UpgradeResult::Merged) {
        backupLabel->setText(QStringLiteral("升级前的题库已备份为：%1").arg(QFileInfo(backup).fileName()));
        backupLabel->setToolTip(QDir::toNativeSeparators(backup));
    } else {
        // Nothing changed: the copy would only push an older, useful backup out.
        QFile::remove(backup);
    }
    const UpgradeMessage m = upgradeMessage(result, problem);
    ShowPromptDialog(m.title, m.text, 1, QStringLiteral("NO"), m.iconPage);
}

void Tfrmstxz::restoreButtonClick()
{
    const QString bank = DM1->databasePath();
    const QString file = modal::openFileName(this, QStringLiteral("选择要恢复的备份"), backupFolderFor(bank),
                                             QStringLiteral("题库备份(*.mdb)"));
    if (file.isEmpty())
        return;
    QString question = QStringLiteral("用备份“%1”替换当前题库吗？\n当前题库中此后的答题记录、笔记和试卷都将被替换，"
                                      "替换前会先备份当前题库。")
                           .arg(QFileInfo(file).fileName());
    // With sync on, what the restore means for the other computers.
    if (!sync::syncFolder(QSettings(QStringLiteral("qiming"), QStringLiteral("qiming"))).isEmpty())
        question += QStringLiteral("\n已开启多机同步：恢复后，同步文件夹中的全部学习记录（包括本机在备份之后的）会重新合并进来，"
                                   "本机的学习记录从那里继续同步，其他电脑上的进度不受影响。");
    if (ShowPromptDialog(QStringLiteral("恢复备份"), question, 0, QStringLiteral("NO"), 1) != 1)
        return;
    QString before;
    QString error;
    {
        WaitCursor wait;
        ShowProgress(QStringLiteral("正在恢复备份..."));
        try {
            before = backupBank(DM1->ADOCn1, bank);
            restoreBank(DM1->ADOCn1, file);
        } catch (const DbError& e) {
            error = e.message();
        }
        HideProgress();
    }
    if (!error.isEmpty()) {
        showError(QStringLiteral("恢复备份失败，题库未改变。\n%1").arg(error));
        return;
    }
    backupLabel->setText(QStringLiteral("恢复前的题库已备份为：%1").arg(QFileInfo(before).fileName()));
    backupLabel->setToolTip(QDir::toNativeSeparators(before));
    showNotice(QStringLiteral("已恢复备份“%1”。").arg(QFileInfo(file).fileName()), PromptIcon::Information);
}

void Tfrmstxz::epFocusButton3Click()
{
    close();
}

void Tfrmstxz::closeQuery()
{
    DM1->ADOCn2.close();
}

} // namespace qiming
