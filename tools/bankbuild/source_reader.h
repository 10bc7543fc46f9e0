#pragma once
// Reads a bank's text sources (the format is described in bank/README.md):
//   bank.txt         product id and the plan row
//   chapters.txt     the chapter tree, one node a line, in display order
//   types.txt        question types with answer time and score per subject
//   laws/*.txt       law groups, law entries and their articles
//   questions/*.txt  questions by chapter, multi-part case questions
// Every problem found is reported with its file and line; reading goes on so that
// one run lists them all.

#include "model.h"

namespace qiming::bankbuild
{

Bank readSources(const QString& dir, Problems& problems);

} // namespace qiming::bankbuild
