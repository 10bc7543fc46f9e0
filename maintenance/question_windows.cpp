#include "question_windows.h"

#include "question_editor_window.h"
#include "question_entry_window.h"

#include "practice/chapter_browser.h"
#include "practice/practice_window.h"
#include "store/data_module.h"
#include "ui/modal.h"

#include <QLabel>


namespace qiming {

QuestionOpeners questionOpeners()
{
    QuestionOpeners openers;
    openers.entry = [](QWidget* parent, const QString& code, const QString& heading) {
        TFrmInPut entry(parent);
        entry.Lb_cap->setText(heading);
        entry.setChapterCode(code);
        modal::exec(entry);
        return entry.savedCount();
    };
    openers.editor = [](QWidget* parent) {
        TfrmTedit editor(parent);
        modal::exec(editor);
        return editor.saved();
    };
    return openers;
}

} // namespace qiming
