#pragma once
// A practice set is shown in groups of twenty question buttons.

namespace qiming {

constexpr int QuestionGroupSize = 20;

struct QuestionGroup {
    int number = 0; // 1-based group shown
    int groups = 0; // number of groups in the set
    int total = 0;  // questions in the set
    int first = 0;  // record number of the group's first question (GroupFirst)
    int count = 0;  // questions in the group (GroupCount), 1..20

    int last() const { return first + count - 1; }
    bool hasPrevious() const { return number > 1; }
    bool hasNext() const { return number < groups; }
};

int groupCountFor(int total);
QuestionGroup firstGroup(int total);
// The group before / after group `shown` of a set of `total` questions.
QuestionGroup previousGroup(int shown, int total);
QuestionGroup nextGroup(int shown, int total);

} // namespace qiming
