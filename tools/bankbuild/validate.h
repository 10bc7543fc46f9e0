#pragma once
// Checks a bank before it is written: everything the program relies on when it reads it.

#include "model.h"

#include <QMap>

namespace qiming::bankbuild
{

struct ValidateOptions {
    // Every quota group of every paper must find enough questions. Off only for drafts.
    bool checkQuotas = true;
    // The rules on written content: keys that give themselves away by their length or by
    // taking every option, and questions that read alike. Off only for the synthetic bank,
    // whose made-up questions are alike by design.
    bool checkContent = true;
};

Problems validate(const Bank& bank, const ValidateOptions& options = {});

// How the keys of the choice questions spread: questions per number of correct options
// (multiple choice) and per letter (single choice). A bank where one count or one letter
// dominates can be passed by guessing, so the builder refuses it.
struct KeyDistribution {
    QMap<int, int> multipleByCount;  // 2 -> questions whose key has two letters ...
    QMap<QChar, int> singleByLetter; // 'A' -> questions keyed A ...
    int multiples = 0;
    int singles = 0;
    QString toString() const; // "multiple 2:70 3:90 4:60; single A:100 B:98 ..."
};
KeyDistribution keyDistribution(const Bank& bank);

// The rules on that spread, checked once a kind has enough questions to judge it.
constexpr int kKeySampleSize = 20;
constexpr double kMostOfOneKeyCount = 0.5; // of the multiple-choice questions
constexpr double kMostOfOneLetter = 0.4;   // of the single-choice questions

// A key that is the longest option pays a candidate who guesses by length. Across the bank and
// in each subject (a chapter code of one character) at most this share of the single-choice keys
// may be strictly the longest option of their question; in a chapter (4 characters) with enough
// single-choice questions to judge, a little more. Chance alone gives about a quarter.
constexpr double kMostLongestKeys = 0.3;
constexpr double kMostLongestKeysInChapter = 0.4;
constexpr int kChapterSampleSize = 40;
// No key option may be this many times as long as every other option of its question.
constexpr int kGiveAwayLength = 2;
// Multiple-choice keys that take every option, at most this share of them.
constexpr double kMostAllOptionKeys = 0.15;
// Two questions whose stems and options are more alike than this (see likeness.h) are refused
// unless one names the other in "alike:".
constexpr double kMostAlike = 0.8;

// The length of an option as a candidate reads it: characters without markup.
int optionLength(const Body& option);

// Questions linking at least one article of a judicial interpretation (a law whose name begins
// with 最高人民法院 or 最高人民检察院).
int interpretationQuestions(const Bank& bank);
bool isJudicialInterpretation(const Law& law);

// A paper's quota group needs this many times the questions it draws, so papers differ.
constexpr double kQuotaMargin = 1.5;

// Full score of a paper of `subject` (1..5): quota x score over its type table.
int paperTotal(const Bank& bank, int subject);

} // namespace qiming::bankbuild
