#include "fault_vfs.h"

#include "store/database.h"

#include <sqlite3.h>

#include <cstring>
#include <stdexcept>

namespace qiming::testing {

namespace {

FaultVfs* active = nullptr;
sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs faultVfs;

// Our file record, followed in the same allocation by the real VFS's file.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
};

int inject(FaultVfs::Op op)
{
    return active ? active->check(op) : 0;
}

sqlite3_file* real(sqlite3_file* f)
{
    return reinterpret_cast<FaultFile*>(f)->real;
}

int xClose(sqlite3_file* f)
{
    sqlite3_file* r = real(f);
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}

int xRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset)
{
    sqlite3_file* r = real(f);
    return r->pMethods->xRead(r, buf, amount, offset);
}

int xWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset)
{
    if (const int rc = inject(FaultVfs::Write))
        return rc;
    sqlite3_file* r = real(f);
    return r->pMethods->xWrite(r, buf, amount, offset);
}

int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    if (const int rc = inject(FaultVfs::Write))
        return rc;
    sqlite3_file* r = real(f);
    return r->pMethods->xTruncate(r, size);
}

int xSync(sqlite3_file* f, int flags)
{
    if (const int rc = inject(FaultVfs::Sync))
        return rc;
    sqlite3_file* r = real(f);
    return r->pMethods->xSync(r, flags);
}

int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    sqlite3_file* r = real(f);
    return r->pMethods->xFileSize(r, size);
}

int xLock(sqlite3_file* f, int level)
{
    if (const int rc = inject(FaultVfs::Lock))
        return rc;
    sqlite3_file* r = real(f);
    return r->pMethods->xLock(r, level);
}

int xUnlock(sqlite3_file* f, int level)
{
    sqlite3_file* r = real(f);
    return r->pMethods->xUnlock(r, level);
}

int xCheckReservedLock(sqlite3_file* f, int* out)
{
    sqlite3_file* r = real(f);
    return r->pMethods->xCheckReservedLock(r, out);
}

int xFileControl(sqlite3_file* f, int op, void* arg)
{
    sqlite3_file* r = real(f);
    return r->pMethods->xFileControl(r, op, arg);
}

int xSectorSize(sqlite3_file* f)
{
    sqlite3_file* r = real(f);
    return r->pMethods->xSectorSize(r);
}

int xDeviceCharacteristics(sqlite3_file* f)
{
    sqlite3_file* r = real(f);
    return r->pMethods->xDeviceCharacteristics(r);
}

int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    sqlite3_file* r = real(f);
    return r->pMethods->xShmMap(r, page, size, extend, out);
}

int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    // With a write-ahead log the locks a write takes are these, not xLock's. Only the exclusive
    // ones fail: a reader refused its shared lock retries inside SQLite for seconds before it
    // gives up, which would only slow the fault loops down without reaching any new code of ours.
    if ((flags & SQLITE_SHM_LOCK) && (flags & SQLITE_SHM_EXCLUSIVE))
        if (const int rc = inject(FaultVfs::Lock))
            return rc;
    sqlite3_file* r = real(f);
    return r->pMethods->xShmLock(r, offset, n, flags);
}

void xShmBarrier(sqlite3_file* f)
{
    sqlite3_file* r = real(f);
    r->pMethods->xShmBarrier(r);
}

int xShmUnmap(sqlite3_file* f, int deleteFlag)
{
    sqlite3_file* r = real(f);
    return r->pMethods->xShmUnmap(r, deleteFlag);
}

int xFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    sqlite3_file* r = real(f);
    return r->pMethods->xFetch(r, offset, amount, out);
}

int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p)
{
    sqlite3_file* r = real(f);
    return r->pMethods->xUnfetch(r, offset, p);
}

// Methods for each version the real file may have: a version-1 file has no shared memory.
sqlite3_io_methods methodsOfVersion(int version)
{
    sqlite3_io_methods m{};
    m.iVersion = version;
    m.xClose = xClose;
    m.xRead = xRead;
    m.xWrite = xWrite;
    m.xTruncate = xTruncate;
    m.xSync = xSync;
    m.xFileSize = xFileSize;
    m.xLock = xLock;
    m.xUnlock = xUnlock;
    m.xCheckReservedLock = xCheckReservedLock;
    m.xFileControl = xFileControl;
    m.xSectorSize = xSectorSize;
    m.xDeviceCharacteristics = xDeviceCharacteristics;
    if (version >= 2) {
        m.xShmMap = xShmMap;
        m.xShmLock = xShmLock;
        m.xShmBarrier = xShmBarrier;
        m.xShmUnmap = xShmUnmap;
    }
    if (version >= 3) {
        m.xFetch = xFetch;
        m.xUnfetch = xUnfetch;
    }
    return m;
}

const sqlite3_io_methods ioMethods[3] = {methodsOfVersion(1), methodsOfVersion(2), methodsOfVersion(3)};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* ours = reinterpret_cast<FaultFile*>(file);
    ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
    std::memset(ours->real, 0, size_t(realVfs->szOsFile));
    const int rc = realVfs->xOpen(realVfs, name, ours->real, flags, outFlags);
    if (ours->real->pMethods) {
        const int version = ours->real->pMethods->iVersion;
        file->pMethods = &ioMethods[version < 1 ? 0 : version > 3 ? 2 : version - 1];
    } else {
        file->pMethods = nullptr;
    }
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    // Deleting the rollback journal commits a transaction: it counts as a write.
    if (const int rc = inject(FaultVfs::Write))
        return rc;
    return realVfs->xDelete(realVfs, name, syncDir);
}

int xAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return realVfs->xAccess(realVfs, name, flags, out);
}

int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out)
{
    return realVfs->xFullPathname(realVfs, name, n, out);
}

void* xDlOpen(sqlite3_vfs*, const char* name)
{
    return realVfs->xDlOpen(realVfs, name);
}

void xDlError(sqlite3_vfs*, int n, char* out)
{
    realVfs->xDlError(realVfs, n, out);
}

void (*xDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return realVfs->xDlSym(realVfs, handle, symbol);
}

void xDlClose(sqlite3_vfs*, void* handle)
{
    realVfs->xDlClose(realVfs, handle);
}

int xRandomness(sqlite3_vfs*, int n, char* out)
{
    return realVfs->xRandomness(realVfs, n, out);
}

int xSleep(sqlite3_vfs*, int micro)
{
    return realVfs->xSleep(realVfs, micro);
}

int xCurrentTime(sqlite3_vfs*, double* out)
{
    return realVfs->xCurrentTime(realVfs, out);
}

int xGetLastError(sqlite3_vfs*, int n, char* out)
{
    return realVfs->xGetLastError ? realVfs->xGetLastError(realVfs, n, out) : 0;
}

int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    if (realVfs->iVersion >= 2 && realVfs->xCurrentTimeInt64)
        return realVfs->xCurrentTimeInt64(realVfs, out);
    double day = 0;
    const int rc = realVfs->xCurrentTime(realVfs, &day);
    *out = sqlite3_int64(day * 86400000.0);
    return rc;
}

} // namespace

FaultVfs::FaultVfs()
{
    if (active)
        throw std::logic_error("one FaultVfs at a time");
    sqlite3_initialize();
    if (!realVfs) {
        realVfs = sqlite3_vfs_find(nullptr);
        faultVfs = sqlite3_vfs{};
        faultVfs.iVersion = 2;
        faultVfs.szOsFile = int(sizeof(FaultFile)) + realVfs->szOsFile;
        faultVfs.mxPathname = realVfs->mxPathname;
        faultVfs.zName = "qiming-fault";
        faultVfs.xOpen = xOpen;
        faultVfs.xDelete = xDelete;
        faultVfs.xAccess = xAccess;
        faultVfs.xFullPathname = xFullPathname;
        faultVfs.xDlOpen = xDlOpen;
        faultVfs.xDlError = xDlError;
        faultVfs.xDlSym = xDlSym;
        faultVfs.xDlClose = xDlClose;
        faultVfs.xRandomness = xRandomness;
        faultVfs.xSleep = xSleep;
        faultVfs.xCurrentTime = xCurrentTime;
        faultVfs.xGetLastError = xGetLastError;
        faultVfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    }
    sqlite3_vfs_register(&faultVfs, 1);
    active = this;
}

FaultVfs::~FaultVfs()
{
    active = nullptr;
    // Connections still open keep the wrapper's methods, which then pass everything through.
    sqlite3_vfs_register(realVfs, 1);
}

void FaultVfs::failAt(Op op, int nth, int error, bool persistent)
{
    for (int& c : counts_)
        c = 0;
    op_ = op;
    nth_ = nth;
    error_ = error;
    persistent_ = persistent;
    injected_ = 0;
}

void FaultVfs::disarm()
{
    nth_ = 0;
}

int FaultVfs::check(Op op)
{
    const int n = ++counts_[op];
    if (nth_ <= 0 || op != op_)
        return 0;
    if (n == nth_ || (persistent_ && n > nth_)) {
        ++injected_;
        ++totalInjected_;
        return error_;
    }
    return 0;
}

FaultFigures forEachFault(FaultVfs& vfs, FaultVfs::Op op, int error, bool persistent,
                          const std::function<void()>& operation, const std::function<void(const FaultRun&)>& check,
                          int maxN)
{
    FaultFigures figures;
    for (int n = 1; n <= maxN; ++n) {
        FaultRun run;
        run.nth = n;
        vfs.failAt(op, n, error, persistent);
        try {
            operation();
        } catch (const DbError&) {
            run.threw = true; // anything else is a fault of the code under test and goes on up
        }
        run.fired = vfs.fired();
        figures.faults += vfs.injected();
        vfs.disarm();
        ++figures.runs;
        if (run.threw)
            ++figures.reported;
        check(run);
        if (!run.fired)
            break;
    }
    return figures;
}

} // namespace qiming::testing
