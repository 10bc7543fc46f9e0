#include "question_windows.h"

#include "question_editor_window.h"
#include "question_entry_window.h"

#include "practice/chapter_browser.h"
#include "practice/practice_window.h"
#include "store/data_module.h"
#include "ui/modal.h"

#include <QLabel>

namespace qiming {

void installQuestionWindowOpeners()
{
    TFrmkmmc::setQuestionEntryOpener([](QWidget* parent, const QString& code, const QString& heading) {
        TFrmInPut entry(parent);
        entry.Lb_cap->setText(heading);
        entry.setChapterCode(code);
        modal::exec(entry);
        return entry.savedCount();
    });
    TFrmLxxt::setQuestionEditorOpener([](TFrmLxxt& practice) {
        bool saved = false;
        {
            TfrmTedit editor(&practice);
            modal::exec(editor);
            saved = editor.saved();
        }
        practice.restartCountdown();
        if (saved) {
            // The practice window shows the stem as it is stored now.
            practice.ShowStem(DM1->Cn1Query_tm.text(QStringLiteral("a1")));
            practice.Label24->setText(QStringLiteral("本题被您修改过"));
        }
    });
}

} // namespace qiming
