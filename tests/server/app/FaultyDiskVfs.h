#pragma once
// A SQLite VFS for tests that wraps the default one and, while a fault is
// armed, fails the writes, truncations or syncs of databases, their
// write-ahead logs and their journals as a full or failing disk would.
// Everything else (reads, locks, shared memory, other files) goes straight
// through, so SQLite itself decides what a failed write costs.
//
// Install it before the store opens its files: it becomes the process's
// default VFS, and no store code knows it is there.

#include <sqlite3.h>

#include <condition_variable>
#include <mutex>

namespace rask::server::testing {

class FaultyDiskVfs {
 public:
  struct Fault {
    int Code = SQLITE_FULL;  // what a failed write returns (or SQLITE_IOERR_WRITE, ...)
    bool Writes = true;      // writes and truncations fail
    bool Syncs = false;      // syncs fail, with SQLITE_IOERR_FSYNC
    // This many faulted calls succeed before each one that fails: a failed
    // write ends its commit, so every commit gets that far into the disk.
    int PassBeforeEach = 0;
    bool HoldFirst = false;  // the first failing call waits for Release before it fails
  };

  // Registers the VFS as the default (once per process) and returns it.
  static FaultyDiskVfs& Install();

  void Arm(const Fault& fault);
  // The disk works again; a held call is released.
  void Clear();
  // Waits until a call is held by HoldFirst; false if none came within ten seconds.
  bool WaitUntilHeld();
  // Lets the held call fail.
  void Release();
  // How many calls have failed since the last Arm.
  int Failures();

  enum class Call { Write, Truncate, Sync };
  // Called by the VFS's file methods: the code to fail with, or 0 to go on.
  int Judge(Call call);

 private:
  FaultyDiskVfs() = default;

  std::mutex lock;
  std::condition_variable changed;
  bool armed = false;
  Fault fault;
  int passed = 0;
  int failures = 0;
  bool holding = false;  // a call is waiting in HoldFirst
  bool released = false;
};

}  // namespace rask::server::testing
