#pragma once
// Checks a bank before it is written: everything the program relies on when it reads it.

#include "model.h"

namespace qiming::bankbuild
{

struct ValidateOptions {
    // Every quota group of every paper must find enough questions. Off only for drafts.
    bool checkQuotas = true;
};

Problems validate(const Bank& bank, const ValidateOptions& options = {});

// Full score of a paper of `subject` (1..5): quota x score over its type table.
int paperTotal(const Bank& bank, int subject);

} // namespace qiming::bankbuild
