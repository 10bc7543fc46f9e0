#include "fsrs.h"

#include <algorithm>
#include <cmath>

namespace qiming::fsrs {

namespace {

constexpr double kMinDifficulty = 1.0, kMaxDifficulty = 10.0;
// Stabilities far below a day carry no meaning for a daily schedule and would blow up S^-w9.
constexpr double kMinStability = 0.01;

double clampDifficulty(double d)
{
    return std::clamp(d, kMinDifficulty, kMaxDifficulty);
}

int grade(Rating r)
{
    return int(r);
}

} // namespace

double retrievability(double elapsedDays, double stability)
{
    if (stability <= 0)
        return 0;
    return std::pow(1.0 + kFactor * std::max(0.0, elapsedDays) / stability, kDecay);
}

double initialStability(const Parameters& p, Rating rating)
{
    return std::max(kMinStability, p.w[size_t(grade(rating) - 1)]);
}

double initialDifficulty(const Parameters& p, Rating rating)
{
    return clampDifficulty(p.w[4] - (grade(rating) - 3) * p.w[5]);
}

double nextDifficulty(const Parameters& p, double difficulty, Rating rating)
{
    const double stepped = difficulty - p.w[6] * (grade(rating) - 3);
    const double anchor = initialDifficulty(p, Rating::Good);
    return clampDifficulty(p.w[7] * anchor + (1.0 - p.w[7]) * stepped);
}

double stabilityAfterRecall(const Parameters& p, double difficulty, double stability, double recall, Rating rating)
{
    const double hardPenalty = rating == Rating::Hard ? p.w[15] : 1.0;
    const double easyBonus = rating == Rating::Easy ? p.w[16] : 1.0;
    const double growth = std::exp(p.w[8]) * (11.0 - difficulty) * std::pow(stability, -p.w[9]) *
                          (std::exp(p.w[10] * (1.0 - recall)) - 1.0) * hardPenalty * easyBonus;
    return std::max(kMinStability, stability * (1.0 + growth));
}

double stabilityAfterForgetting(const Parameters& p, double difficulty, double stability, double recall)
{
    const double s = p.w[11] * std::pow(difficulty, -p.w[12]) * (std::pow(stability + 1.0, p.w[13]) - 1.0) *
                     std::exp(p.w[14] * (1.0 - recall));
    return std::clamp(s, kMinStability, std::max(kMinStability, stability));
}

int intervalDays(const Parameters& p, double stability)
{
    const double days = stability / kFactor * (std::pow(p.desiredRetention, 1.0 / kDecay) - 1.0);
    return int(std::clamp(std::round(days), 1.0, double(p.maximumInterval)));
}

} // namespace qiming::fsrs
