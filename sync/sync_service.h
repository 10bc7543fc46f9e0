#pragma once
// Carrying progress in the running program: records this computer's changes while a sync folder
// is chosen, writes its journal there soon after each change, and applies the other computers'
// journals when asked (start, the menu's timer, a window closing). Each problem is told once,
// and only from syncNow, which runs while no window is open: never in the middle of practice.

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
    QString device() const { return device_; }

    // Writes this computer's journal and applies the others'. Problems and errors of any kind
    // are signalled, never thrown. A bank put back since recording started (from a backup, or a
    // file copied over it) is recorded anew and brought forward by every event in the folder.
    void syncNow();
    // Writes this computer's journal; what went wrong is told at the next syncNow.
    void writeJournal();

    const ReviewSchedule* review = nullptr;

signals:
    // Something to tell the candidate (once per problem and run).
    void notice(const QString& text);
    // Events of other computers were applied.
    void applied(int events);
    // A long merge (backup first) starts, or has ended.
    void busy(bool on);
    // This computer goes on under a new device id, to be kept in its settings.
    void deviceChanged(const QString& device);

private:
    void tell(const QString& text);
    void startRecorder();
    bool bankReplaced();

    TDM1& dm_;
    QString device_;
    QString folder_;
    std::unique_ptr<JournalRecorder> recorder_;
    bool writeQueued_ = false;
    QSet<QString> told_;
    QStringList pending_; // told at the next syncNow
    QString token_;       // marks the bank recording was started in
    JournalCache journals_;
    QSet<QString> unfinished_; // devices whose journal was unfinished at the last look
};

} // namespace qiming::sync
