#pragma once
// The device's stored settings: string, 32-bit integer and float values by key.
// A missing key (or a key holding another type) reads as empty text or 0.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/common/Result.h"

namespace rask::storage {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  // Each write is atomic and, for the file backend, durable when it returns.
  virtual Status SetString(const std::string& key, const std::string& value) = 0;
  virtual Status SetInt(const std::string& key, std::int32_t value) = 0;
  virtual Status SetFloat(const std::string& key, float value) = 0;
  virtual std::string GetString(const std::string& key, const std::string& fallback = {}) const = 0;
  virtual std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0) const = 0;
  virtual float GetFloat(const std::string& key, float fallback = 0.0f) const = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual Status DeleteKey(const std::string& key) = 0;
};

// A SQLite file, created when absent (its folder must exist). Writes go
// through SQLite's write-ahead log ("<path>-wal" and "<path>-shm" beside the
// file) and are synced before they return. A file that is not a settings
// database (corrupt, foreign, unreadable) is an error (ErrorCode::Corrupt, or
// Io when it cannot be opened at all) and is left untouched. A store may be
// used from several threads; two stores may open the same file.
Result<std::unique_ptr<KeyValueStore>> OpenSqliteStore(const std::string& path);
// Values live as long as the store; for tests and for players who keep nothing.
std::unique_ptr<KeyValueStore> MakeMemoryStore();

}  // namespace rask::storage
