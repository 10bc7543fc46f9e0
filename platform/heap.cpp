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
    // Setting a threshold stops glibc from raising its mmap threshold as blocks are freed, which
    // is what keeps buffers of a few hundred KB (SQLite sorting a question set) on the heap
    // after their first use; left at 128 KB, each such buffer is mapped and faulted in anew.
    // Blocks below 32 MB, the most glibc itself would raise it to, come from the heap.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

} // namespace qiming
