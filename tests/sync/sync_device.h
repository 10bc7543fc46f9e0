#pragma once
// One simulated computer for the sync tests: its own bank, device id, clock and folders; answers
// go through the practice windows' recording, its journal goes to its own outbox, and the
// journals it receives are copied into its own inbox.

#include "sync/apply.h"
#include "sync/recorder.h"
#include "test_bank.h"

#include <QTemporaryDir>

#include <memory>

namespace qiming::testing {

class SyncDevice {
public:
    SyncDevice(const QString& device, const QString& fillSql = TestBank::sampleSql());

    TestBank bank;
    QString device;
    qint64 clock = 0; // its wall clock, in ms
    std::unique_ptr<sync::JournalRecorder> recorder;

    TDM1& dm() { return bank.dm(); }
    Database& db() { return bank.db(); }
    QString outbox() const { return dir_.path() + QStringLiteral("/out"); }
    QString inbox() const { return dir_.path() + QStringLiteral("/in"); }
    QString journalPath() const;

    // A practice window opens (the window's answers start empty).
    void openWindow();
    // Records an answer as the practice window does; the clock moves on by `step` ms first.
    void answer(const QString& question, const QString& text, qint64 step = 1000);
    void discard(const QString& question, bool on, qint64 step = 1000);
    void note(const QString& question, const QString& text, qint64 step = 1000);
    void plan(int amount, const QString& examDate, qint64 step = 1000);
    void study(const QString& elapsed, qint64 step = 1000);

    // Writes the journal to the outbox.
    void writeJournal();
    // Copies another device's journal (as it is in its outbox) into the inbox and applies it.
    sync::SyncReport receive(const SyncDevice& from);
    sync::SyncReport applyInbox();

    // Everything the fold and the counters own, as text, for comparing banks.
    QString snapshot();

private:
    QTemporaryDir dir_;
    std::unique_ptr<Dataset> questions_;
};

} // namespace qiming::testing
