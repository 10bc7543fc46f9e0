#pragma once

namespace qiming {

// Keeps freed heap memory mapped for reuse instead of handing it back to the system at once.
// Called first thing in main.
void keepFreedHeapForReuse();

} // namespace qiming
