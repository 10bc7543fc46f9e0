#pragma once
// The review states in the bank: one row per answered question in tab_fx, beside the tables
// the rest of the program reads (they stay as they are). The table is created when missing,
// and then every question answered before gets a state derived from its history, so old
// answers come up for review too. The review settings live in tab_fxsz.

#include "review_state.h"

#include <QHash>
#include <QVector>

namespace qiming {

class Database;

// Creates tab_fx (filling it from the history in tab_answ), the daily-target table tab_fxmb
// and the settings table tab_fxsz when they are missing, in one transaction (a savepoint
// when the caller has one open). Does nothing when they exist. Throws DbError.
void ensureReviewTables(Database& db, const QDate& today);

// The stored state of a question; a new (never scheduled) state when it has none.
ReviewState loadReviewState(Database& db, const QString& id);
void saveReviewState(Database& db, const QString& id, const ReviewState& state);

// One answer of a question on `day`: the stored state moved by the rating and written back.
// Runs inside the caller's transaction, so it stands or falls with the answer. Throws DbError.
ReviewState scheduleAnswer(Database& db, const QString& id, fsrs::Rating rating, const QDate& day);

// Settings, with their defaults when never set.
constexpr int kDefaultReviewCap = 100;  // reviews offered a day
constexpr int kDefaultReserveDays = 14; // last days before the exam kept for mock exams and review
int reviewCap(Database& db);
int reserveDays(Database& db);
// The exam subjects (1..5) the plan spreads new questions over; all five by default.
QVector<int> planSubjects(Database& db);
void saveReviewSettings(Database& db, int cap, int reserve, const QVector<int>& subjects);

// --- the due queue ---

// Questions due on or before `day` that are not discarded.
int dueCount(Database& db, const QDate& day);

// The SELECT of "今日复习" for the practice window: due and overdue questions, most overdue
// first, at most `cap` of them; bound with dueSetParams.
QString dueSetSql();
QVariantList dueSetParams(const QDate& day, int cap);

// How many questions are due on or before `day` in each of the chapters `codes` and the
// chapters under it (a code is a prefix of its questions' A10).
QHash<QString, int> dueCountsByChapter(Database& db, const QStringList& codes, const QDate& day);

// Reviews falling due on each of `days` days from `day`: the first day takes in everything
// overdue. Counts are of the stored states, before any answer changes them.
QVector<int> dueForecast(Database& db, const QDate& day, int days);

} // namespace qiming
