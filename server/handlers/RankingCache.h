#pragma once
// The ranking's answers, kept for a short while. Every ranking request
// counts index entries up to the caller's place and formats the top lines,
// while the answer only changes when a save lands; so an answer is reused
// for equal requests (same number of lines, same own name) until it is
// older than the lifetime. A player may then see a ranking that is up to
// one lifetime old, on this node only: nothing else depends on it.

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rask::server {

class RankingCache {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // A zero lifetime keeps nothing. `clock` is for tests.
  explicit RankingCache(std::chrono::milliseconds lifetime, std::size_t maxEntries = 8192,
                        Clock clock = &std::chrono::steady_clock::now);

  // The answer kept for this request, when it is young enough.
  std::optional<std::string> Find(int top, std::string_view name) const;
  // Keeps an answer; when the cache is full of young answers, keeps nothing.
  void Keep(int top, std::string_view name, std::string body);

 private:
  struct Entry {
    std::string Body;
    std::chrono::steady_clock::time_point Made;
  };
  // Shards, so that the request threads seldom meet on one lock.
  struct Shard {
    mutable std::mutex Lock;
    std::unordered_map<std::string, Entry> Entries;
  };
  static constexpr std::size_t ShardCount = 16;

  static std::string KeyOf(int top, std::string_view name);
  Shard& ShardOf(const std::string& key) const;

  std::chrono::milliseconds lifetime;
  std::size_t maxPerShard;
  Clock now;
  mutable std::array<Shard, ShardCount> shards;
};

}  // namespace rask::server
