#pragma once
// The memory model behind the review queue: FSRS-4.5 with its published default weights.
//
// A question's memory has a stability S (days until the chance of recall falls to 90 %) and a
// difficulty D (1..10). Each answer is rated; the rating and the days since the last answer
// move S and D, and the next review is put where recall is expected to fall to the desired
// retention. Plain arithmetic on doubles: no storage, no dates, no Qt.

#include <array>

namespace qiming::fsrs {

enum class Rating { Again = 1, Hard = 2, Good = 3, Easy = 4 };

struct Parameters {
    // w0..w16: initial stabilities (w0..w3), initial difficulty (w4, w5), difficulty step and
    // mean reversion (w6, w7), recall (w8..w10, w15 hard penalty, w16 easy bonus) and
    // forgetting (w11..w14).
    std::array<double, 17> w{0.4872, 1.4003, 3.7145, 13.8206, 5.1618, 1.2298, 0.8975, 0.031, 1.6474,
                             0.1367, 1.0461, 2.1072, 0.0793, 0.3246, 1.587,  0.2272, 2.8755};
    double desiredRetention = 0.9;
    int maximumInterval = 36500; // days
};

// The forgetting curve is a power law; FACTOR makes R(S, S) = 0.9 exactly: 0.9^(1/DECAY) - 1.
constexpr double kDecay = -0.5;
constexpr double kFactor = 19.0 / 81.0;

// Chance of recall t days after the last answer: (1 + FACTOR * t / S)^DECAY.
double retrievability(double elapsedDays, double stability);

// First answer: S0(G) = w[G-1]; D0(G) = w4 - (G - 3) * w5, kept within 1..10.
double initialStability(const Parameters& p, Rating rating);
double initialDifficulty(const Parameters& p, Rating rating);

// D' = w7 * D0(Good) + (1 - w7) * (D - w6 * (G - 3)), kept within 1..10: each rating steps D
// and every step pulls it a little back towards a first Good answer's difficulty.
double nextDifficulty(const Parameters& p, double difficulty, Rating rating);

// After a recalled answer (Hard, Good, Easy), from the state before it:
//   S' = S * (1 + e^w8 * (11 - D) * S^-w9 * (e^(w10 * (1 - R)) - 1) * [w15 if Hard] * [w16 if Easy]).
double stabilityAfterRecall(const Parameters& p, double difficulty, double stability, double recall, Rating rating);

// After a forgotten answer (Again): S' = w11 * D^-w12 * ((S + 1)^w13 - 1) * e^(w14 * (1 - R)),
// never above the stability before it (forgetting cannot strengthen a memory).
double stabilityAfterForgetting(const Parameters& p, double difficulty, double stability, double recall);

// Days until recall falls to the desired retention: S / FACTOR * (r^(1/DECAY) - 1), rounded to
// whole days, at least 1 and at most maximumInterval. At r = 0.9 this is S itself.
int intervalDays(const Parameters& p, double stability);

} // namespace qiming::fsrs
