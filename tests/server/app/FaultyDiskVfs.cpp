/*
 * Puts a SQLite VFS in front of the default one, forwarding calls to it and making chosen writes,
 * truncates and syncs wait or fail. Install registers it once per process, and files opened
 * through it are wrapped by Open. For a database, log or journal file, these three calls first ask
 * Judge, which decides by the fault that Arm set. The controlling thread and the threads running
 * SQLite share that state under one mutex, and a condition variable carries the signals between
 * WaitUntilHeld, Release, Clear and a held call.
 */
#include "FaultyDiskVfs.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>

namespace rask::server::testing {
namespace {

// Set in Install before the VFS is registered; the file methods are plain callbacks and reach the
// fault state through it.
FaultyDiskVfs* instance = nullptr;
sqlite3_vfs* real = nullptr;  // the default VFS that was there before
sqlite3_vfs wrapper{};

// Our part of an open file; the wrapped VFS's file follows it in the same block.
struct File {
  sqlite3_file base;  // first, as SQLite sees it
  sqlite3_file* inner;
  bool faulted;  // a database, its log or its journal
};

sqlite3_file* Inner(sqlite3_file* file) { return reinterpret_cast<File*>(file)->inner; }
bool Faulted(sqlite3_file* file) { return reinterpret_cast<File*>(file)->faulted; }

int Close(sqlite3_file* file) { return Inner(file)->pMethods->xClose(Inner(file)); }
int Read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
  return Inner(file)->pMethods->xRead(Inner(file), data, amount, offset);
}
int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  if (Faulted(file)) {
    // A nonzero code is returned in place of the write, so nothing of it reaches the real file.
    if (const int code = instance->Judge(FaultyDiskVfs::Call::Write); code != 0) return code;
  }
  return Inner(file)->pMethods->xWrite(Inner(file), data, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  if (Faulted(file)) {
    if (const int code = instance->Judge(FaultyDiskVfs::Call::Truncate); code != 0) return code;
  }
  return Inner(file)->pMethods->xTruncate(Inner(file), size);
}
int Sync(sqlite3_file* file, int flags) {
  if (Faulted(file)) {
    if (const int code = instance->Judge(FaultyDiskVfs::Call::Sync); code != 0) return code;
  }
  return Inner(file)->pMethods->xSync(Inner(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) {
  return Inner(file)->pMethods->xFileSize(Inner(file), size);
}
int Lock(sqlite3_file* file, int level) { return Inner(file)->pMethods->xLock(Inner(file), level); }
int Unlock(sqlite3_file* file, int level) { return Inner(file)->pMethods->xUnlock(Inner(file), level); }
int CheckReservedLock(sqlite3_file* file, int* out) {
  return Inner(file)->pMethods->xCheckReservedLock(Inner(file), out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
  return Inner(file)->pMethods->xFileControl(Inner(file), op, arg);
}
int SectorSize(sqlite3_file* file) { return Inner(file)->pMethods->xSectorSize(Inner(file)); }
int DeviceCharacteristics(sqlite3_file* file) {
  return Inner(file)->pMethods->xDeviceCharacteristics(Inner(file));
}
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  return Inner(file)->pMethods->xShmMap(Inner(file), region, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return Inner(file)->pMethods->xShmLock(Inner(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) { Inner(file)->pMethods->xShmBarrier(Inner(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) {
  return Inner(file)->pMethods->xShmUnmap(Inner(file), deleteFlag);
}
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  return Inner(file)->pMethods->xFetch(Inner(file), offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
  return Inner(file)->pMethods->xUnfetch(Inner(file), offset, page);
}

// Version 3 tells SQLite that the shared-memory and page-fetch methods are present; write-ahead
// logging normally needs the shared-memory ones.
const sqlite3_io_methods kMethods = {
    .iVersion = 3,
    .xClose = Close,
    .xRead = Read,
    .xWrite = Write,
    .xTruncate = Truncate,
    .xSync = Sync,
    .xFileSize = FileSize,
    .xLock = Lock,
    .xUnlock = Unlock,
    .xCheckReservedLock = CheckReservedLock,
    .xFileControl = FileControl,
    .xSectorSize = SectorSize,
    .xDeviceCharacteristics = DeviceCharacteristics,
    .xShmMap = ShmMap,
    .xShmLock = ShmLock,
    .xShmBarrier = ShmBarrier,
    .xShmUnmap = ShmUnmap,
    .xFetch = Fetch,
    .xUnfetch = Unfetch,
};

int Open(sqlite3_vfs* /*vfs*/, sqlite3_filename name, sqlite3_file* out, int flags, int* outFlags) {
  File* file = reinterpret_cast<File*>(out);
  // SQLite allocates szOsFile bytes for each file, which Install sizes for both parts, so file + 1
  // is where the wrapped VFS's part begins.
  file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
  // Other files, such as temporary databases and statement journals, are forwarded without asking
  // Judge.
  file->faulted = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) != 0;
  const int rc = real->xOpen(real, name, file->inner, flags, outFlags);
  // SQLite closes a file whose methods are set, even when its open failed.
  if (file->inner->pMethods == nullptr) {
    file->base.pMethods = nullptr;
    return rc;
  }
  // Every method is forwarded, so the wrapped file must have them all.
  if (file->inner->pMethods->iVersion < kMethods.iVersion) std::abort();
  file->base.pMethods = &kMethods;
  return rc;
}

// This and the following forwards pass real in place of the wrapper, because a VFS may reach its
// own data through that pointer.
int Delete(sqlite3_vfs*, const char* name, int syncDir) { return real->xDelete(real, name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return real->xAccess(real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return real->xFullPathname(real, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return real->xDlOpen(real, name); }
void DlError(sqlite3_vfs*, int size, char* out) { real->xDlError(real, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return real->xDlSym(real, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) { real->xDlClose(real, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return real->xRandomness(real, size, out); }
int Sleep(sqlite3_vfs*, int micros) { return real->xSleep(real, micros); }
int CurrentTime(sqlite3_vfs*, double* out) { return real->xCurrentTime(real, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return real->xGetLastError(real, size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return real->xCurrentTimeInt64(real, out); }
int SetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
  return real->xSetSystemCall(real, name, call);
}
sqlite3_syscall_ptr GetSystemCall(sqlite3_vfs*, const char* name) { return real->xGetSystemCall(real, name); }
const char* NextSystemCall(sqlite3_vfs*, const char* name) { return real->xNextSystemCall(real, name); }

}  // namespace

FaultyDiskVfs& FaultyDiskVfs::Install() {
  // The initialiser of a local static runs once, even with several threads calling. A second run
  // would find the wrapper as the default VFS and make it forward to itself.
  static FaultyDiskVfs* installed = [] {
    auto* vfs = new FaultyDiskVfs();  // lives as long as the process, like the registration
    real = sqlite3_vfs_find(nullptr);
    // The system call methods forwarded below exist only from version 3 of the VFS structure on.
    if (real == nullptr || real->iVersion < 3) std::abort();
    instance = vfs;
    wrapper.iVersion = 3;
    wrapper.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    wrapper.mxPathname = real->mxPathname;
    wrapper.zName = "faulty-disk";
    wrapper.xOpen = Open;
    wrapper.xDelete = Delete;
    wrapper.xAccess = Access;
    wrapper.xFullPathname = FullPathname;
    wrapper.xDlOpen = DlOpen;
    wrapper.xDlError = DlError;
    wrapper.xDlSym = DlSym;
    wrapper.xDlClose = DlClose;
    wrapper.xRandomness = Randomness;
    wrapper.xSleep = Sleep;
    wrapper.xCurrentTime = CurrentTime;
    wrapper.xGetLastError = GetLastError;
    wrapper.xCurrentTimeInt64 = CurrentTimeInt64;
    wrapper.xSetSystemCall = SetSystemCall;
    wrapper.xGetSystemCall = GetSystemCall;
    wrapper.xNextSystemCall = NextSystemCall;
    // The 1 makes this the default VFS, so connections that name no other VFS go through it.
    if (sqlite3_vfs_register(&wrapper, 1) != SQLITE_OK) std::abort();
    return vfs;
  }();
  return *installed;
}

// Starts a fault afresh: both counts return to zero, and an earlier Release is forgotten so that
// the next hold really waits.
void FaultyDiskVfs::Arm(const Fault& next) {
  const std::lock_guard guard(lock);
  fault = next;
  armed = true;
  passed = 0;
  failures = 0;
  released = false;
}

// Ends the fault and wakes a held call, which then goes through to the real file. The failure
// count stays readable until the next Arm.
void FaultyDiskVfs::Clear() {
  {
    const std::lock_guard guard(lock);
    armed = false;
  }
  changed.notify_all();
}

// Gives false when no call is being held within ten seconds. The condition is tested before
// waiting, so a hold that began earlier is seen too.
bool FaultyDiskVfs::WaitUntilHeld() {
  std::unique_lock guard(lock);
  return changed.wait_for(guard, std::chrono::seconds(10), [this] { return holding; });
}

// Lets a held call go on to its failure, whereas Clear lets it succeed. The flag stays set until
// the next Arm, so a Release that comes before the hold is not lost.
void FaultyDiskVfs::Release() {
  {
    const std::lock_guard guard(lock);
    released = true;
  }
  changed.notify_all();
}

int FaultyDiskVfs::Failures() {
  const std::lock_guard guard(lock);
  return failures;
}

// Returns 0 to let the call through, or the SQLite code it fails with. With PassBeforeEach at 2,
// matching calls go pass, pass, fail, pass, pass, fail. Truncates are judged as writes, and when
// syncs are selected as well they share the same counter.
int FaultyDiskVfs::Judge(Call call) {
  std::unique_lock guard(lock);
  if (!armed || (call == Call::Sync ? !fault.Syncs : !fault.Writes)) return 0;
  if (passed < fault.PassBeforeEach) {
    ++passed;
    return 0;
  }
  passed = 0;
  if (fault.HoldFirst && failures == 0) {
    holding = true;
    // Wakes WaitUntilHeld. The wait that follows gives up the mutex, so that Release or Clear can
    // take it while this call is held.
    changed.notify_all();
    changed.wait(guard, [this] { return released || !armed; });
    holding = false;
    if (!armed) return 0;  // cleared while it waited: the disk works again
  }
  ++failures;
  switch (call) {
    case Call::Sync:
      // A sync fails with this code whatever the fault's own code is.
      return SQLITE_IOERR_FSYNC;
    case Call::Truncate:
      // A plain write error becomes its truncate counterpart; another code, such as SQLITE_FULL,
      // is returned as it is.
      return fault.Code == SQLITE_IOERR_WRITE ? SQLITE_IOERR_TRUNCATE : fault.Code;
    case Call::Write:
      break;
  }
  return fault.Code;
}

}  // namespace rask::server::testing
