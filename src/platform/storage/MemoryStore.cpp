/*
 * Keeps settings in a map whose values carry their own type. The typed setters all go through Set
 * and the typed getters through Get, which share one variant, so the type written decides which
 * getter can see the value. Nothing is locked, so use from several threads needs outside
 * synchronisation.
 */
#include <map>
#include <variant>

#include "platform/storage/KeyValueStore.h"

namespace rask::storage {
namespace {

// Keeps each value with its type so that reading a key as another type gives
// the fallback, as the file backend does.
class MemoryStore final : public KeyValueStore {
 public:
  Status SetString(const std::string& key, const std::string& value) override { return Set(key, value); }
  Status SetInt(const std::string& key, std::int32_t value) override { return Set(key, value); }
  Status SetFloat(const std::string& key, float value) override { return Set(key, value); }
  std::string GetString(const std::string& key, const std::string& fallback) const override {
    return Get(key, fallback);
  }
  std::int32_t GetInt(const std::string& key, std::int32_t fallback) const override {
    return Get(key, fallback);
  }
  float GetFloat(const std::string& key, float fallback) const override { return Get(key, fallback); }
  bool HasKey(const std::string& key) const override { return values.contains(key); }
  Status DeleteKey(const std::string& key) override {
    // Deleting a missing key also succeeds.
    values.erase(key);
    return Ok();
  }

 private:
  using Value = std::variant<std::string, std::int32_t, float>;

  Status Set(const std::string& key, Value value) {
    // Replaces the type along with the value: after SetInt then SetString on one key, GetInt gives
    // its fallback.
    values.insert_or_assign(key, std::move(value));
    return Ok();
  }
  template <class T>
  T Get(const std::string& key, const T& fallback) const {
    const auto found = values.find(key);
    if (found == values.end()) return fallback;
    // T must be exactly one of the variant's types. No conversion takes place: a stored integer 3
    // read through GetFloat gives the fallback, not 3.0.
    const T* value = std::get_if<T>(&found->second);
    return value != nullptr ? *value : fallback;
  }

  std::map<std::string, Value, std::less<>> values;
};

}  // namespace

std::unique_ptr<KeyValueStore> MakeMemoryStore() { return std::make_unique<MemoryStore>(); }

}  // namespace rask::storage
