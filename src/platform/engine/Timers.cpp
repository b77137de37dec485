#include "platform/engine/Timers.h"

#include <algorithm>
#include <exception>

namespace rask::engine {

namespace {
// Frame times arrive as floats and add up a hair short of the decimal total;
// a relative millionth of the wait absorbs that without firing a frame early.
double Threshold(double due, double length) { return due - std::max(0.0, length) * 1e-6; }
}  // namespace

void TimerQueue::Once(const Component* owner, std::string name, double now, float delay, Callback callback) {
  if (!callback) return;
  const double d = std::max(0.0, static_cast<double>(delay));
  Entry e;
  e.Owner = owner;
  e.Name = std::move(name);
  e.Due = Threshold(now + d, d);
  e.Sequence = nextSequence++;
  e.Run = std::make_shared<Callback>(std::move(callback));
  entries.push_back(std::move(e));
  ++liveCount;
}

bool TimerQueue::Repeating(const Component* owner, std::string name, double now, float firstDelay,
                           float period, Callback callback) {
  if (!callback || !(period > 0.0F)) return false;
  const double d = std::max(0.0, static_cast<double>(firstDelay));
  Entry e;
  e.Owner = owner;
  e.Name = std::move(name);
  e.Due = now + d;
  e.Period = period;
  e.Repeat = true;
  e.Sequence = nextSequence++;
  e.Run = std::make_shared<Callback>(std::move(callback));
  entries.push_back(std::move(e));
  ++liveCount;
  return true;
}

void TimerQueue::Cancel(const Component* owner, std::string_view name) {
  for (Entry& e : entries) {
    if (!e.Cancelled && e.Owner == owner && e.Name == name) {
      e.Cancelled = true;
      --liveCount;
    }
  }
}

void TimerQueue::CancelAll(const Component* owner) {
  if (liveCount == 0) return;
  for (Entry& e : entries) {
    if (!e.Cancelled && e.Owner == owner) {
      e.Cancelled = true;
      --liveCount;
    }
  }
}

bool TimerQueue::IsScheduled(const Component* owner, std::string_view name) const {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const Entry& e) { return !e.Cancelled && e.Owner == owner && e.Name == name; });
}

bool TimerQueue::IsScheduled(const Component* owner) const {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const Entry& e) { return !e.Cancelled && e.Owner == owner; });
}

std::size_t TimerQueue::Count() const { return liveCount; }

void TimerQueue::RunDue(double now) {
  if (running || entries.empty()) return;
  running = true;
  // Collect the due ones first: callbacks may schedule or cancel timers, and
  // new ones wait for the next frame.
  due.clear();
  for (const Entry& e : entries) {
    const double threshold = e.Repeat ? e.Due - e.Period * 1e-6 : e.Due;
    if (!e.Cancelled && now >= threshold) due.push_back({e.Due, e.Sequence});
  }
  std::sort(due.begin(), due.end(), [](const DueRef& a, const DueRef& b) {
    return a.Due != b.Due ? a.Due < b.Due : a.Sequence < b.Sequence;
  });
  for (const DueRef& ref : due) {
    // Look the entry up again: the vector may have grown since.
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const Entry& e) { return e.Sequence == ref.Sequence; });
    if (it == entries.end() || it->Cancelled) continue;
    std::shared_ptr<Callback> run = it->Run;
    if (it->Repeat) {
      // Once per frame; skip periods a long frame has swallowed, keeping the phase.
      while (now >= it->Due - it->Period * 1e-6) it->Due += it->Period;
    } else {
      it->Cancelled = true;
      --liveCount;
    }
    try {
      (*run)();
    } catch (const std::exception& e) {
      if (onError) onError(e.what());
    } catch (...) {
      if (onError) onError("unknown exception");
    }
  }
  std::erase_if(entries, [](const Entry& e) { return e.Cancelled; });
  running = false;
}

}  // namespace rask::engine
