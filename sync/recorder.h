#pragma once
// This computer's side of carrying progress: every progress change becomes an event in
// sync_event, in the transaction of the change, numbered in sequence and ordered after every
// event this bank knows of. Questions the candidate entered themselves (ids "US…") exist only
// in their own bank and are not carried.

#include "fold.h"

#include "store/progress_journal.h"

#include <QJsonObject>

#include <functional>

namespace qiming {
class TDM1;
}

namespace qiming::sync {

class JournalRecorder : public ProgressJournal {
public:
    // Starts recording in dm's bank (see startRecording).
    JournalRecorder(TDM1& dm, const QString& device);

    // The wall clock in milliseconds; tests replace it.
    std::function<qint64()> now;
    // Called after an event was added (the caller's transaction may still be open).
    std::function<void()> recorded;
    // The review schedule's part of the fold; none until the schedule exists.
    const ReviewSchedule* review = nullptr;

    QString device() const { return device_; }
    // Goes on recording under another id (this one was found in use by another computer).
    void setDevice(const QString& device);
    // The clock stood more than a minute behind an earlier event of this computer when an event
    // was recorded. Such events still come after the earlier ones.
    bool clockWentBack() const { return clockWentBack_; }

    void answerRecorded(const Answer& answer) override;
    void questionDiscarded(const QString& question, bool discarded) override;
    void noteSaved(const QString& question, const QString& note) override;
    void planSaved() override;
    void studyTimeAdded(const QString& day, qint64 seconds) override;
    void paperGraded(const QString& paper, int subject, double score, const QString& elapsed) override;
    void paperRemoved(const QString& paper) override;

private:
    // Adds one event; returns its seq.
    qint64 record(const QString& kind, const QString& question, QJsonObject fields, const QVariant& counted = {},
                  bool beforeBase = false);
    static bool carried(const QString& question);

    TDM1& dm_;
    QString device_;
    qint64 lastWall_ = -1; // wall time of this computer's latest event, -1 until read
    bool clockWentBack_ = false;
};

} // namespace qiming::sync
