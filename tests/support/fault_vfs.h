#pragma once
// A SQLite VFS for tests that wraps the default one and fails a chosen file operation, the
// way SQLite's own tests inject I/O errors. While a FaultVfs lives it is the default VFS, so
// every connection opened meanwhile goes through it (Database::open needs no change).
//
//   FaultVfs vfs;                        // before the bank is opened
//   for (int n = 1;; ++n) {
//       vfs.failAt(FaultVfs::Write, n, SQLITE_FULL);
//       ... run the operation, note whether it threw ...
//       const bool hit = vfs.fired();
//       vfs.disarm();
//       ... check the bank ...
//       if (!hit) break;                 // it needed fewer than n writes: it succeeded
//   }
//
// forEachFault() runs that loop.

#include <functional>

namespace qiming::testing {

class FaultVfs {
public:
    // Write counts xWrite, xTruncate and xDelete; Lock counts xLock and the locks taken in the
    // write-ahead log's shared memory.
    enum Op { Write, Sync, Lock };
    static constexpr int kOpCount = 3;

    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // The nth operation of that kind from now fails with `error` (SQLITE_IOERR, SQLITE_FULL,
    // SQLITE_BUSY …). With `persistent` every later one fails too, as on a full disk;
    // otherwise only that one, as after a passing hiccup.
    void failAt(Op op, int nth, int error, bool persistent = false);
    void disarm();

    bool fired() const { return injected_ > 0; } // since the last failAt
    int injected() const { return injected_; }
    int totalInjected() const { return totalInjected_; }
    int count(Op op) const { return counts_[op]; } // operations seen since the last failAt

    // Called by the wrapped file methods; returns the error to give or 0 to go through.
    int check(Op op);

private:
    int counts_[kOpCount] = {};
    Op op_ = Write;
    int nth_ = 0; // 0: disarmed
    int error_ = 0;
    bool persistent_ = false;
    int injected_ = 0;
    int totalInjected_ = 0;
};

struct FaultRun {
    int nth = 0;
    bool threw = false; // the operation reported an error (threw DbError)
    bool fired = false; // a fault was injected
};

struct FaultFigures {
    int runs = 0;
    int faults = 0;     // operations failed
    int reported = 0;   // runs whose operation threw
};

// Runs `operation` with a fault at the 1st, 2nd, … operation of the kind until it runs
// through without meeting one (at most maxN runs). `operation` returns normally or throws
// DbError; it is not told of the fault. `check` runs after each with the fault removed and asserts what
// must hold. Returns the figures.
FaultFigures forEachFault(FaultVfs& vfs, FaultVfs::Op op, int error, bool persistent,
                          const std::function<void()>& operation, const std::function<void(const FaultRun&)>& check,
                          int maxN = 2000);

} // namespace qiming::testing
