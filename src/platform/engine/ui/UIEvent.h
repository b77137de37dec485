#pragma once
// A list of listeners that an element raises (a button's onClick, a slider's
// onValueChanged). Listeners run in the order they were added. A listener
// may add or remove listeners while the event runs: removed ones are not
// called any more, added ones are called from the next raise on.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace rask::engine::ui {

using ListenerId = std::uint32_t;

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener. Adding the same callable twice makes it run twice.
  ListenerId AddListener(Listener listener) {
    const ListenerId id = ++lastId;
    listeners.emplace_back(id, std::move(listener));
    return id;
  }
  // Removes one registration; an unknown id does nothing.
  void RemoveListener(ListenerId id) {
    for (auto& entry : listeners) {
      if (entry.first == id) {
        entry.second = nullptr;
      }
    }
    Compact();
  }
  void RemoveAllListeners() {
    for (auto& entry : listeners) {
      entry.second = nullptr;
    }
    Compact();
  }
  std::size_t ListenerCount() const {
    std::size_t count = 0;
    for (const auto& entry : listeners) {
      count += entry.second ? 1U : 0U;
    }
    return count;
  }

  void Invoke(Args... args) {
    ++depth;
    const std::size_t count = listeners.size();
    for (std::size_t i = 0; i < count; ++i) {
      // Copied so that a listener removing itself does not destroy the
      // callable it is running in.
      if (Listener call = listeners[i].second) {
        call(args...);
      }
    }
    --depth;
    Compact();
  }

 private:
  // Entries are only erased when no raise is running, so indices stay valid.
  void Compact() {
    if (depth == 0) {
      std::erase_if(listeners, [](const auto& entry) { return !entry.second; });
    }
  }

  std::vector<std::pair<ListenerId, Listener>> listeners;
  ListenerId lastId = 0;
  std::uint16_t depth = 0;
};

}  // namespace rask::engine::ui
