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
        if (saved) {
            // Show the question again as it is stored now: stem, type page, options; this
            // also restarts its countdown.
            practice.ShowQuestion(0, practice.CurrentRecord, practice.GroupFirst(),
                                  practice.GroupFirst() + practice.GroupCount() - 1);
            practice.Label24->setText(QStringLiteral("本题被您修改过"));
        } else {
            practice.restartCountdown();
        }
    });
}

} // namespace qiming
