#pragma once
// Carrying progress in the running program: records this computer's changes while a sync folder
// is chosen, writes its journal there soon after each change, and applies the other computers'
// journals when asked (start, the menu's timer, a window closing). Each problem is told once.

#include "apply.h"
#include "recorder.h"

#include <QObject>
#include <QSet>

#include <memory>

namespace qiming {
class TDM1;
}

namespace qiming::sync {

class SyncService : public QObject {
    Q_OBJECT
public:
    SyncService(TDM1& dm, const QString& device, QObject* parent = nullptr);
    ~SyncService() override;

    // "" switches carrying off. Switching on records from now on.
    void setFolder(const QString& folder);
    QString folder() const { return folder_; }
    bool isOn() const { return recorder_ != nullptr; }

    // Writes this computer's journal and applies the others'. Problems and database errors are
    // signalled, never thrown.
    void syncNow();
    // Writes this computer's journal.
    void writeJournal();

    const ReviewSchedule* review = nullptr;

signals:
    // Something to tell the candidate (once per problem and run).
    void notice(const QString& text);
    // Events of other computers were applied.
    void applied(int events);
    // A long merge (backup first) starts, or has ended.
    void busy(bool on);

private:
    void tell(const QString& text);

    TDM1& dm_;
    QString device_;
    QString folder_;
    std::unique_ptr<JournalRecorder> recorder_;
    bool writeQueued_ = false;
    QSet<QString> told_;
    JournalCache journals_;
    QSet<QString> unfinished_; // devices whose journal was unfinished at the last look
};

} // namespace qiming::sync
