#pragma once
// What the bank keeps for carrying progress between computers:
//   sync_event   every progress event known here, this computer's and the others', with the
//                journal line it travels as; answers also keep the facts they were counted with
//   sync_base    each question's e1..e4, f1 and note as they stood before its first event
//   sync_device  per device: how far its journal was applied, and for this computer how far
//                its own journal was written
//   sync_paper   mock-exam results of the other computers (counted in the archive's figures)
//   sync_session the token of the program run that records in this bank: another token means the
//                bank was replaced (put back from a backup, copied over) since recording started
// The trigger sync_keep_base keeps a question's base the moment anything first changes it
// while recording is on.

#include <QString>

namespace qiming {
class Database;
}

namespace qiming::sync {

void ensureSyncTables(Database& db);

// Switches recording on (creates the tables and the trigger). When it was off before, what the
// bank holds now becomes every question's starting point: events known so far are kept only as
// history, so later ones are folded onto the current state.
void startRecording(Database& db);
// Switches recording off: drops the trigger.
void stopRecording(Database& db);
bool isRecording(const Database& db);

// The product id of the bank's content (tab_sj.cpbs), empty when it has none.
QString productId(const Database& db);

// Keeps a question's current state as its base unless it has one.
void keepBase(Database& db, const QString& question);

} // namespace qiming::sync
