#pragma once
// The start-up steps between the command line and the menu that concern the candidate's bank:
// making their own copy on first start and offering a newer shipped bank's content.

#include <QString>

class QSettings;

namespace qiming {

class TDM1;

// Makes bankPath from the program folder's shipped bank when it is missing, with the progress
// window saying so, and removes what backups cut short left beside it. Returns why the bank
// could not be made; empty when the bank is there. Runs with the bank claimed by this copy.
QString prepareUserBank(const QString& programFolder, const QString& bankPath);

enum class ContentUpdateOutcome { NotOffered, Declined, Updated, Failed };

// When the shipped bank carries newer content than the open bank, asks the candidate (once per
// shipped version: a declined offer is remembered in settings), backs the bank up and updates it.
// Tells the outcome with the prompt dialog.
ContentUpdateOutcome offerContentUpdate(TDM1& dm, const QString& shippedBank, QSettings& settings);

} // namespace qiming
