#pragma once
// The bank's password: SQLite files carry none, so the bank keeps a salted hash of it
// and a connection made with another password is refused.

#include "database.h"

namespace qiming {

// The password a publisher's bank is made for, unless the settings name another.
QString defaultBankPassword();

// Stores a fresh salt and the hash of password (replacing any earlier one).
void lockBank(Database& db, const QString& password);

// True when the bank holds a hash and password matches it.
bool bankAccepts(const Database& db, const QString& password);

} // namespace qiming
