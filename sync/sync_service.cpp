#include "sync_service.h"

#include "sync_tables.h"

#include "store/data_module.h"

#include <QScopeGuard>
#include <QTimer>
#include <QUuid>

#include <utility>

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
    if (folder == folder_ && recorder_ && !bankReplaced())
        return;
    folder_ = folder;
    dm_.journal = nullptr;
    recorder_.reset();
    journals_ = {};
    try {
        // Off: a bank recorded before (this run, an earlier one, or on the computer it was
        // copied from) must not go on keeping a starting state its journal no longer follows.
        if (folder_.isEmpty()) {
            if (isRecording(dm_.ADOCn1))
                stopRecording(dm_.ADOCn1);
            return;
        }
        startRecorder();
    } catch (const std::exception& e) {
        recorder_.reset();
        dm_.journal = nullptr;
        const auto* db = dynamic_cast<const DbError*>(&e);
        tell(db ? db->userMessage(QStringLiteral("同步设置")) : QString::fromUtf8(e.what()));
    }
}

void SyncService::startRecorder()
{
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
    token_ = QUuid::createUuid().toString(QUuid::Id128);
    ensureSyncTables(dm_.ADOCn1);
    dm_.ADOCn1.exec(QStringLiteral("delete from sync_session"));
    dm_.ADOCn1.exec(QStringLiteral("insert into sync_session (token) values (?)"), {token_});
    dm_.journal = recorder_.get();
}

bool SyncService::bankReplaced()
{
    try {
        return !dm_.ADOCn1.hasTable(QStringLiteral("sync_session")) ||
               dm_.ADOCn1.scalar(QStringLiteral("select token from sync_session")).toString() != token_;
    } catch (const std::exception&) {
        return false;
    }
}

void SyncService::tell(const QString& text)
{
    if (told_.contains(text) || pending_.contains(text))
        return;
    pending_ << text;
}

void SyncService::writeJournal()
{
    if (!recorder_)
        return;
    SyncProblem problem{SyncProblem::Kind::WriteFailed, device_, QString()};
    try {
        OwnJournalResult result;
        const bool ok = writeOwnJournal(dm_, folder_, device_, &problem, &result, review, &journals_);
        if (!result.newDevice.isEmpty()) {
            device_ = result.newDevice;
            recorder_->setDevice(device_);
            emit deviceChanged(device_);
            if (result.sharedId)
                tell(problemText({SyncProblem::Kind::SameDevice, device_, QString()}));
        }
        if (result.restored > 0) {
            tell(QStringLiteral("题库恢复后，已从同步文件夹取回本机在备份之后的 %1 条学习记录。").arg(result.restored));
            emit applied(result.restored);
        }
        if (!ok)
            tell(problemText(problem));
    } catch (const DbError& e) {
        tell(e.userMessage(QStringLiteral("同步")));
    } catch (const std::exception& e) {
        tell(QStringLiteral("同步：%1").arg(QString::fromUtf8(e.what())));
    }
    if (recorder_->clockWentBack())
        tell(problemText({SyncProblem::Kind::ClockWentBack, device_, QString()}));
}

void SyncService::syncNow()
{
    if (!folder_.isEmpty() && (!recorder_ || bankReplaced()))
        setFolder(folder_);
    if (recorder_) {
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
        } catch (const std::exception& e) {
            tell(QStringLiteral("另一台电脑的学习记录：%1").arg(QString::fromUtf8(e.what())));
        }
    }
    const QStringList texts = std::exchange(pending_, {});
    for (const QString& text : texts) {
        told_.insert(text);
        emit notice(text);
    }
}

} // namespace qiming::sync
