#include "export_action.h"

#include "exam_window.h"
#include "paper_export.h"
#include "paper_generation.h"

#include "dialogs/prompt_dialog.h"
#include "platform/desktop.h"
#include "store/data_module.h"
#include "store/user_bank.h"
#include "ui/modal.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocument>

namespace qiming {

QString exportFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    return QDir(documents).filePath(QStringLiteral("启明学堂"));
}

QString exportFilePath(const QString& title)
{
    QString name = title.trimmed();
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("试卷"));
    const QDir folder(exportFolder());
    // A link is a taken name too, also one that leads nowhere.
    const auto taken = [](const QString& path) {
        const QFileInfo info(path);
        return info.exists() || info.isSymLink();
    };
    QString path = folder.filePath(name + QStringLiteral(".odt"));
    for (int n = 2; taken(path); ++n)
        path = folder.filePath(QStringLiteral("%1 (%2).odt").arg(name).arg(n));
    return path;
}

QString prepareExportFolder(const QString& folder)
{
    // The nearest part of the path that is there decides: it must be a folder this user may write.
    QString there = QDir::cleanPath(folder);
    while (!QFileInfo::exists(there) && !QFileInfo(there).isSymLink() && QFileInfo(there).dir().path() != there)
        there = QFileInfo(there).dir().path();
    const QString shown = QDir::toNativeSeparators(there);
    if (!QFileInfo(there).isDir())
        return QStringLiteral("“%1”不是文件夹。").arg(shown);
    if (!isWritable(there))
        return QStringLiteral("文件夹“%1”只读。").arg(shown);
    if (!QDir().mkpath(folder))
        return QStringLiteral("无法建立文件夹“%1”。").arg(QDir::toNativeSeparators(folder));
    return {};
}

void ExportPaper(TFrmExam& window)
{
    ShowProgress(QStringLiteral("正在导出试卷，请等待..."));
    QString path;
    QString reason; // why the file could not be written, when it is known
    try {
        const int subject = paperSubject(*DM1, window.paperTable());
        QTextDocument doc;
        buildPaperDocument(*DM1, subject, window.paperTable(), window.paperTitle(), doc);
        reason = prepareExportFolder(exportFolder());
        if (reason.isEmpty()) {
            path = exportFilePath(window.paperTitle());
            if (!writeOpenDocument(doc, path, &reason))
                path.clear();
        }
    } catch (const std::exception&) {
        path.clear();
        reason.clear();
    }
    HideProgress();
    if (path.isEmpty()) {
        modal::messageBox(QMessageBox::Warning, QStringLiteral("警告"),
                          reason.isEmpty() ? QStringLiteral("导出试题发生错误，请退出后重试！")
                                           : QStringLiteral("试卷没有导出：") + reason);
        return;
    }
    // The desktop answers as soon as it starts a launcher, so whether a word processor really
    // opened the file is unknown: the notice always says where it is.
    openWithDesktop(path);
    const QString folder = QFileInfo(path).absolutePath();
    const QString notice = QStringLiteral("试卷已保存为：\n%1\n\n若文字处理软件没有自动打开它，请点“打开文件夹”。")
                               .arg(QDir::toNativeSeparators(path));
    if (showNoticeWithAction(notice, QStringLiteral("打开文件夹")) && !openWithDesktop(folder))
        showError(QStringLiteral("无法打开文件夹，请在文件管理器中打开：\n%1").arg(QDir::toNativeSeparators(folder)));
}

} // namespace qiming
