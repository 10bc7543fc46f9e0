#pragma once
// The version of a bank's content (chapters, questions, texts, articles): stamped by the bank
// builder, compared at start-up to offer a content update.

#include <QString>

namespace qiming {

class Database;

// The content version a bank carries ("" for a bank made before versions were stamped).
QString contentVersion(const Database& db);
// Stamps db with a content version.
void stampContentVersion(Database& db, const QString& version);
// A version for content built now: later builds give larger texts.
QString newContentVersion();

} // namespace qiming
