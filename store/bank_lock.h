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

// Starts working out, on a thread of its own, the hash of password with the salt the bank file
// at path holds, so that a later bankAccepts with the same salt and password only compares.
// The program calls it before it connects to the display, which takes as long as the hash.
void prehashBankPassword(const QString& path, const QString& password);

} // namespace qiming
