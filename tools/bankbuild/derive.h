#pragma once
// What the builder derives instead of having it typed: captions, question ids and orders.

#include "model.h"

namespace qiming::bankbuild
{

// A chapter without a caption of its own gets the names of its part and every level below it.
void deriveCaptions(Bank& bank);

// Question ids: the chapter code padded to 6 with "0", the 2-digit type and a 4-digit number
// counted per chapter and type in source order (12 characters). A case stem takes the next
// number followed by "CASE" (16 characters); its parts are the stem id + "-" + part number.
// Also numbers the questions of each chapter in source order (xx).
void assignIds(Bank& bank, Problems& problems);

} // namespace qiming::bankbuild
