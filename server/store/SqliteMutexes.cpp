#include "server/store/SqliteMutexes.h"

#include <pthread.h>
#include <sqlite3.h>

#include <array>
#include <new>

// SQLite declares this type and leaves its content to whoever supplies the
// mutex methods.
struct sqlite3_mutex {
  pthread_mutex_t Lock;
};

namespace rask::server::sql {
namespace {

// SQLite's static mutexes, by type: SQLITE_MUTEX_STATIC_MAIN (2) up to
// SQLITE_MUTEX_STATIC_VFS3.
constexpr int kFirstStatic = SQLITE_MUTEX_STATIC_MAIN;
constexpr int kLastStatic = SQLITE_MUTEX_STATIC_VFS3;
std::array<sqlite3_mutex, kLastStatic - kFirstStatic + 1> statics;
bool staticsReady = false;

int InitLock(pthread_mutex_t& lock, bool recursive) {
  pthread_mutexattr_t attributes;
  if (pthread_mutexattr_init(&attributes) != 0) return SQLITE_NOMEM;
  (void)pthread_mutexattr_settype(&attributes,
                                  recursive ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_ADAPTIVE_NP);
  const int made = pthread_mutex_init(&lock, &attributes);
  pthread_mutexattr_destroy(&attributes);
  return made == 0 ? SQLITE_OK : SQLITE_NOMEM;
}

// SQLite calls these while it starts and stops, one thread at a time.
int Init() {
  if (staticsReady) return SQLITE_OK;
  for (auto& mutex : statics) {
    if (InitLock(mutex.Lock, false) != SQLITE_OK) return SQLITE_NOMEM;
  }
  staticsReady = true;
  return SQLITE_OK;
}

int End() { return SQLITE_OK; }  // the statics stay for a later start

sqlite3_mutex* Alloc(int type) {
  if (type == SQLITE_MUTEX_FAST || type == SQLITE_MUTEX_RECURSIVE) {
    auto* mutex = new (std::nothrow) sqlite3_mutex;
    if (mutex == nullptr) return nullptr;
    if (InitLock(mutex->Lock, type == SQLITE_MUTEX_RECURSIVE) != SQLITE_OK) {
      delete mutex;
      return nullptr;
    }
    return mutex;
  }
  if (type < kFirstStatic || type > kLastStatic) return nullptr;
  return &statics[static_cast<std::size_t>(type - kFirstStatic)];
}

bool IsStatic(const sqlite3_mutex* mutex) {
  return mutex >= statics.data() && mutex < statics.data() + statics.size();
}

void Free(sqlite3_mutex* mutex) {
  if (mutex == nullptr || IsStatic(mutex)) return;
  pthread_mutex_destroy(&mutex->Lock);
  delete mutex;
}

void Enter(sqlite3_mutex* mutex) { pthread_mutex_lock(&mutex->Lock); }
int Try(sqlite3_mutex* mutex) { return pthread_mutex_trylock(&mutex->Lock) == 0 ? SQLITE_OK : SQLITE_BUSY; }
void Leave(sqlite3_mutex* mutex) { pthread_mutex_unlock(&mutex->Lock); }
// Only SQLite's debugging builds ask; "cannot tell" is answered true.
int Held(sqlite3_mutex*) { return 1; }
int NotHeld(sqlite3_mutex*) { return 1; }

}  // namespace

bool UseSpinningSqliteMutexes() {
  static sqlite3_mutex_methods methods = {&Init, &End, &Alloc, &Free, &Enter, &Try, &Leave, &Held, &NotHeld};
  return sqlite3_config(SQLITE_CONFIG_MUTEX, &methods) == SQLITE_OK;
}

}  // namespace rask::server::sql
