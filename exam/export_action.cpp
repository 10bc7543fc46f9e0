#include "export_action.h"

#include "exam_window.h"
#include "paper_export.h"
#include "paper_generation.h"

#include "dialogs/prompt_dialog.h"
#include "platform/desktop.h"
#include "store/data_module.h"
#include "ui/modal.h"

#include <QDir>
#include <QRegularExpression>
#include <QTextDocument>

namespace qiming {

QString exportFilePath(const QString& title)
{
    QString name = title;
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    const QString folder = QDir::temp().filePath(QStringLiteral("qiming-export"));
    QDir().mkpath(folder);
    return QDir(folder).filePath((name.isEmpty() ? QStringLiteral("试卷") : name) + QStringLiteral(".odt"));
}

void ExportPaper(TFrmExam& window)
{
    ShowProgress(QStringLiteral("正在导出试卷，请等待..."));
    bool ok = false;
    try {
        const int subject = paperSubject(*DM1, window.paperTable());
        QTextDocument doc;
        buildPaperDocument(*DM1, subject, window.paperTable(), window.paperTitle(), doc);
        const QString path = exportFilePath(window.paperTitle());
        ok = writeOpenDocument(doc, path);
        if (ok)
            openDocument(path);
    } catch (const std::exception&) {
        ok = false;
    }
    HideProgress();
    if (!ok)
        modal::messageBox(QMessageBox::Warning, QStringLiteral("警告"), QStringLiteral("导出试题发生错误，请退出后重试！"));
}

} // namespace qiming
