#pragma once
// Checks a bank before it is written: everything the program relies on when it reads it.

#include "model.h"

#include <QMap>

namespace qiming::bankbuild
{

struct ValidateOptions {
    // Every quota group of every paper must find enough questions. Off only for drafts.
    bool checkQuotas = true;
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

// A paper's quota group needs this many times the questions it draws, so papers differ.
constexpr double kQuotaMargin = 1.5;

// Full score of a paper of `subject` (1..5): quota x score over its type table.
int paperTotal(const Bank& bank, int subject);

} // namespace qiming::bankbuild
