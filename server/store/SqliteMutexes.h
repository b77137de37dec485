#pragma once
// The mutexes SQLite takes inside itself, as adaptive mutexes that spin a
// moment before they sleep. Its own critical sections are a few instructions
// long (the shared-memory bookkeeping of every WAL read transaction is one),
// yet with the default mutexes each collision between server threads costs
// a futex sleep and wake-up; under reads from several threads that was the
// most frequent system call after the socket's own.

namespace rask::server::sql {

// Hands SQLite these mutexes. Only possible before SQLite starts; false (and
// SQLite keeps its own) when something in the process started it first.
bool UseSpinningSqliteMutexes();

}  // namespace rask::server::sql
