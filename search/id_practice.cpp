#include "id_practice.h"

#include "search_query.h"

#include "ui/modal.h"
#include "ui/wait_cursor.h"

#include <QLabel>

#include <memory>

namespace qiming {

bool practiseQuestions(SkinDialog& owner, const QStringList& ids, const QString& startId, const QString& banner,
                       const TFrmLxxt::EditorOpener& editor)
{
    if (ids.isEmpty())
        return false;
    std::unique_ptr<TFrmLxxt> practice;
    {
        WaitCursor wait;
        PracticeVariant variant = PracticeVariant::chapterPractice();
        variant.bannerFromChapter = false; // the banner names the list, not a chapter
        practice = std::make_unique<TFrmLxxt>(&owner, variant, editor);
        const IdListSet set = idListPracticeSet(ids);
        if (!practice->OpenPracticeSet(set.sql, set.params))
            return false;
        practice->setStartQuestion(startId);
        practice->epLabel2->setText(banner);
    }
    owner.hideKeepingModal();
    modal::exec(*practice);
    if (!owner.isVisible())
        owner.show();
    return true;
}

} // namespace qiming
