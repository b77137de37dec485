#pragma once
// An event with a list of listeners, as the game's events behave: adding the
// same listener twice makes it run twice, removing takes away one
// registration (the most recent one), and raising calls every listener in the
// order they were added. A listener is a free function or an object's member
// function; it is identified by that pair, so whoever added it can remove it
// without keeping a token.
//
// Listeners that are scene-graph objects (components) are held weakly: once
// the object is destroyed its registrations are skipped and dropped, so an
// event never calls into a destroyed component that forgot to remove itself.
//
// Raising works on a snapshot of the list: listeners added or removed by a
// listener take effect from the next raise.

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Ref.h"

namespace rask {

template <class... Args>
class MulticastEvent {
 public:
  using Function = void (*)(Args...);

  void Add(Function function) {
    if (function == nullptr) return;
    Entry entry;
    entry.Id = KeyOf(nullptr, &function, sizeof(function));
    entry.Call = [function](Args... args) { function(std::forward<Args>(args)...); };
    entries.push_back(std::move(entry));
  }
  void Remove(Function function) { RemoveKey(KeyOf(nullptr, &function, sizeof(function))); }

  template <class T>
  void Add(T* target, void (T::*method)(Args...)) {
    static_assert(sizeof(method) <= MaxMethodSize);
    if (target == nullptr || method == nullptr) return;
    Entry entry;
    entry.Id = KeyOf(target, &method, sizeof(method));
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      entry.Life = target->LifeToken();
      entry.Watched = true;
    }
    entry.Call = [target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); };
    entries.push_back(std::move(entry));
  }
  template <class T>
  void Remove(T* target, void (T::*method)(Args...)) {
    if (target == nullptr || method == nullptr) return;
    RemoveKey(KeyOf(target, &method, sizeof(method)));
  }

  // Calls every listener that is still alive with args.
  void Invoke(Args... args) {
    PruneDead();
    const std::vector<Entry> snapshot = entries;
    for (const Entry& entry : snapshot) {
      if (entry.IsDead()) continue;  // destroyed by an earlier listener
      entry.Call(args...);
    }
  }

  // Registrations whose listener is alive.
  std::size_t Count() const {
    std::size_t count = 0;
    for (const Entry& entry : entries) {
      if (!entry.IsDead()) ++count;
    }
    return count;
  }
  bool Empty() const { return Count() == 0; }
  void Clear() { entries.clear(); }

 private:
  // Big enough for a member function pointer under every ABI we build for.
  static constexpr std::size_t MaxMethodSize = 32;

  struct Key {
    const void* Target = nullptr;
    std::array<unsigned char, MaxMethodSize> Method{};
    bool operator==(const Key&) const = default;
  };

  struct Entry {
    Key Id;
    // Set for listeners that are scene-graph objects.
    std::weak_ptr<engine::detail::LifeToken> Life;
    bool Watched = false;
    std::function<void(Args...)> Call;

    bool IsDead() const {
      if (!Watched) return false;
      const auto life = Life.lock();
      return !life || life->target == nullptr;
    }
  };

  static Key KeyOf(const void* target, const void* method, std::size_t size) {
    Key key;
    key.Target = target;
    std::memcpy(key.Method.data(), method, size);
    return key;
  }

  void RemoveKey(const Key& key) {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      if (it->Id == key) {
        entries.erase(std::next(it).base());
        return;
      }
    }
  }

  void PruneDead() {
    std::erase_if(entries, [](const Entry& entry) { return entry.IsDead(); });
  }

  std::vector<Entry> entries;
};

}  // namespace rask
