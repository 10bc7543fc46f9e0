#pragma once
// Writes a validated bank into a new database file: schema, password lock, every table the
// program reads, and the counters derived from the content (progress counters all zero).

#include "model.h"

#include <QDate>

namespace qiming::bankbuild
{

// Throws qiming::DbError. `today` dates the plan's exam date.
void writeBank(const Bank& bank, const QString& path, const QDate& today);

// Writes to a sibling file first and renames it over `path` only when everything succeeded,
// so a failure never leaves a half-written bank behind. Throws like writeBank.
void writeBankAtomically(const Bank& bank, const QString& path, const QDate& today);

// The stem as stored: the author's paragraphs, then one paragraph per option ("A. ...").
Body composedStem(const Question& q);

// The article text as stored; a summary opens with a line saying it is not the statute's wording.
Body composedArticle(const Article& a);

} // namespace qiming::bankbuild
