#include "review_window.h"

#include "review_store.h"

#include "dialogs/prompt_dialog.h"
#include "store/data_module.h"
#include "store/process_values.h"
#include "ui/wait_cursor.h"

#include <memory>

namespace qiming {

QDialog* newReviewWindow(QWidget* parent, TFrmLxxt::EditorOpener editor)
{
    try {
        std::unique_ptr<TFrmLxxt> window;
        bool opened = false;
        {
            WaitCursor wait;
            Database& db = DM1->ADOCn1;
            const QDate today = DM1->today();
            ensureReviewTables(db, today);
            window = std::make_unique<TFrmLxxt>(parent, PracticeVariant::chapterPractice(), std::move(editor));
            opened = window->OpenPracticeSet(dueSetSql(), dueSetParams(today, reviewCap(db)));
        }
        if (!opened) {
            showNotice(QStringLiteral("今天没有要复习的题目，去练习新题吧！"), PromptIcon::Information);
            return nullptr;
        }
        processValues().CurrentChapterCaption = QStringLiteral("今日复习");
        return window.release();
    } catch (const DbError& e) {
        showError(e);
        return nullptr;
    }
}

} // namespace qiming
