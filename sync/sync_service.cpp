#include "sync_service.h"

#include "sync_tables.h"

#include "store/data_module.h"

#include <QScopeGuard>
#include <QTimer>

namespace qiming::sync {

SyncService::SyncService(TDM1& dm, const QString& device, QObject* parent)
    : QObject(parent), dm_(dm), device_(device)
{
}

SyncService::~SyncService()
{
    if (dm_.journal == recorder_.get())
        dm_.journal = nullptr;
}

void SyncService::setFolder(const QString& folder)
{
    if (folder == folder_ && (recorder_ != nullptr) == !folder.isEmpty())
        return;
    folder_ = folder;
    dm_.journal = nullptr;
    recorder_.reset();
    try {
        if (folder_.isEmpty()) {
            if (isRecording(dm_.ADOCn1))
                stopRecording(dm_.ADOCn1);
            return;
        }
        recorder_ = std::make_unique<JournalRecorder>(dm_, device_);
        recorder_->review = review;
        recorder_->recorded = [this] {
            // Written once the change's transaction has ended.
            if (writeQueued_)
                return;
            writeQueued_ = true;
            QTimer::singleShot(0, this, [this] {
                writeQueued_ = false;
                writeJournal();
            });
        };
        dm_.journal = recorder_.get();
    } catch (const DbError& e) {
        recorder_.reset();
        tell(e.userMessage(QStringLiteral("同步设置")));
    }
}

void SyncService::tell(const QString& text)
{
    if (told_.contains(text))
        return;
    told_.insert(text);
    emit notice(text);
}

void SyncService::writeJournal()
{
    if (!recorder_)
        return;
    SyncProblem problem{SyncProblem::Kind::WriteFailed, device_, QString()};
    try {
        if (!writeOwnJournal(dm_, folder_, device_, &problem))
            tell(problemText(problem));
    } catch (const DbError& e) {
        tell(e.userMessage(QStringLiteral("同步")));
    }
    if (recorder_->clockWentBack())
        tell(problemText({SyncProblem::Kind::ClockWentBack, device_, QString()}));
}

void SyncService::syncNow()
{
    if (!recorder_)
        return;
    writeJournal();
    try {
        bool working = false;
        const auto done = qScopeGuard([&] {
            if (working)
                emit busy(false);
        });
        const SyncReport report = applyJournals(dm_, folder_, device_, review, &journals_, [&](int) {
            working = true;
            emit busy(true);
        });
        // A journal still being copied is normal for a moment: told only when it is still
        // unfinished at the next look.
        QSet<QString> unfinished;
        for (const SyncProblem& p : report.problems) {
            if (p.kind == SyncProblem::Kind::Incomplete) {
                unfinished.insert(p.device);
                if (!unfinished_.contains(p.device))
                    continue;
            }
            tell(problemText(p));
        }
        unfinished_ = unfinished;
        if (report.applied > 0)
            emit applied(report.applied);
    } catch (const DbError& e) {
        tell(e.userMessage(QStringLiteral("另一台电脑的学习记录")));
    }
}

} // namespace qiming::sync
