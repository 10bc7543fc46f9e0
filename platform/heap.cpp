#include "heap.h"

#include <cstdlib> // defines __GLIBC__ with the C library

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace qiming {

void keepFreedHeapForReuse()
{
#ifdef __GLIBC__
    // A window reads its question set (thousands of rows of many small values) each time it
    // opens, and the set it replaces is freed just before. With the default thresholds the
    // freed pages go back to the system and every page of the next set faults in again, which
    // costs more than reading the rows. Up to 32 MB of free heap stays mapped.
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
}

} // namespace qiming
