#pragma once
// How alike two questions read: the Jaccard index of the sets of character bigrams of their
// texts (stem and options as plain text, whitespace left out), from 0 (no bigram shared) to 1.

#include <QString>
#include <QStringList>
#include <QVector>

namespace qiming::bankbuild
{

double likeness(const QString& a, const QString& b);

struct AlikePair {
    int first = 0;  // index into the texts, first < second
    int second = 0;
    double index = 0;
};

// Every pair of texts more alike than `threshold` (0.5 .. 1), in order of (first, second).
// Texts of the same group (>= 0) are never paired; -1 is a group of its own. Candidates are
// found by prefix filtering over the rarest bigrams, so thousands of texts take milliseconds
// rather than the seconds of comparing every pair.
QVector<AlikePair> alikePairs(const QStringList& texts, const QVector<int>& groups, double threshold);

} // namespace qiming::bankbuild
