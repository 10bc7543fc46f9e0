#include "question_groups.h"

#include <algorithm>

namespace qiming {

int groupCountFor(int total)
{
    return total <= 0 ? 0 : (total + QuestionGroupSize - 1) / QuestionGroupSize;
}

QuestionGroup firstGroup(int total)
{
    QuestionGroup g;
    g.number = 1;
    g.groups = groupCountFor(total);
    g.total = total;
    g.first = 1;
    g.count = std::min(total, QuestionGroupSize);
    return g;
}

QuestionGroup previousGroup(int shown, int total)
{
    QuestionGroup g;
    g.number = shown - 1;
    g.groups = groupCountFor(total);
    g.total = total;
    g.first = QuestionGroupSize * (shown - 2) + 1;
    g.count = QuestionGroupSize;
    return g;
}

QuestionGroup nextGroup(int shown, int total)
{
    QuestionGroup g;
    g.number = shown + 1;
    g.groups = groupCountFor(total);
    g.total = total;
    g.first = QuestionGroupSize * g.number - (QuestionGroupSize - 1);
    g.count = total < QuestionGroupSize * g.number ? total - QuestionGroupSize * (g.number - 1) : QuestionGroupSize;
    return g;
}

} // namespace qiming
