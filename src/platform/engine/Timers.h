#pragma once
// Named timers on scaled game time. Components use them through
// Component::Invoke / InvokeRepeating / CancelInvoke / IsInvoking; the engine
// runs due timers once per frame, after Update (time scale 0 holds them).
//
// A timer belongs to a component (or to the engine when the owner is null)
// and is cancelled when that component is destroyed. Timers keep running while
// their component is disabled or its object inactive. Several timers may share
// a name; cancelling by name cancels them all. A repeating timer runs at most
// once per frame; missed periods (a long frame) are skipped, keeping its phase.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rask::engine {

class Component;

class TimerQueue {
 public:
  using Callback = std::function<void()>;

  // Runs callback once when game time reaches now + delay (delay < 0 counts as 0),
  // in the timer phase of this frame at the earliest.
  void Once(const Component* owner, std::string name, double now, float delay, Callback callback);
  // First run at now + firstDelay, then every period seconds. A period that is
  // not positive is refused (false, nothing scheduled).
  bool Repeating(const Component* owner, std::string name, double now, float firstDelay, float period,
                 Callback callback);
  void Cancel(const Component* owner, std::string_view name);
  void CancelAll(const Component* owner);
  bool IsScheduled(const Component* owner, std::string_view name) const;
  bool IsScheduled(const Component* owner) const;
  std::size_t Count() const;

  // Receives the text of an exception thrown by a callback; the other timers still run.
  void SetErrorHandler(std::function<void(const std::string&)> handler) { onError = std::move(handler); }

  // Engine use: runs the timers due at game time now, earliest first (ties in
  // scheduling order). Timers scheduled while this runs wait for the next frame.
  void RunDue(double now);

 private:
  struct Entry {
    const Component* Owner = nullptr;
    std::string Name;
    double Due = 0.0;
    double Period = 0.0;
    std::uint64_t Sequence = 0;
    bool Repeat = false;
    bool Cancelled = false;
    // Shared so that a running callback survives the vector growing under it.
    std::shared_ptr<Callback> Run;
  };
  struct DueRef {
    double Due;
    std::uint64_t Sequence;
  };
  std::vector<Entry> entries;
  std::vector<DueRef> due;
  std::function<void(const std::string&)> onError;
  std::uint64_t nextSequence = 0;
  bool running = false;
  std::size_t liveCount = 0;
};

}  // namespace rask::engine
