#pragma once
// A large made-up bank for benchmarks: the demo bank's shape (chapter tree with every paper
// prefix, all question types, multi-part cases, laws and links) at any size, and one chapter
// (0301) holding 2,000 questions so a full practice set of that size can be measured.

#include "model.h"

namespace qiming::bankbuild
{

// Chapter 0301 of a synthetic bank.
inline constexpr const char* kSyntheticLargeChapter = "0301";

// `questions` rows in all (at least 3,000, so that every paper finds its quota); the same count and seed give
// the same bank.
Bank syntheticBank(int questions, quint32 seed = 1);

} // namespace qiming::bankbuild
