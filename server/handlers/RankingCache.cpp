#include "server/handlers/RankingCache.h"

#include <utility>

namespace rask::server {

RankingCache::RankingCache(std::chrono::milliseconds life, std::size_t maxEntries, Clock clock)
    : lifetime(life), maxPerShard((maxEntries + ShardCount - 1) / ShardCount), now(std::move(clock)) {}

std::string RankingCache::KeyOf(int top, std::string_view name) {
  std::string key = std::to_string(top);
  key += '|';  // never in a number, so "1" + "0x" and "10" + "x" stay apart
  key += name;
  return key;
}

RankingCache::Shard& RankingCache::ShardOf(const std::string& key) const {
  return shards[std::hash<std::string>{}(key) % ShardCount];
}

std::optional<std::string> RankingCache::Find(int top, std::string_view name) const {
  if (lifetime.count() <= 0) return std::nullopt;
  const std::string key = KeyOf(top, name);
  Shard& shard = ShardOf(key);
  const auto at = now();
  const std::lock_guard lock(shard.Lock);
  const auto found = shard.Entries.find(key);
  if (found == shard.Entries.end() || at - found->second.Made >= lifetime) return std::nullopt;
  return found->second.Body;
}

void RankingCache::Keep(int top, std::string_view name, std::string body) {
  if (lifetime.count() <= 0 || maxPerShard == 0) return;
  std::string key = KeyOf(top, name);
  Shard& shard = ShardOf(key);
  const auto at = now();
  const std::lock_guard lock(shard.Lock);
  auto found = shard.Entries.find(key);
  if (found != shard.Entries.end()) {
    found->second = Entry{std::move(body), at};
    return;
  }
  if (shard.Entries.size() >= maxPerShard) {
    // Old answers go first; a shard full of young ones keeps what it has,
    // so a flood of distinct names cannot grow the memory.
    std::erase_if(shard.Entries, [&](const auto& entry) { return at - entry.second.Made >= lifetime; });
    if (shard.Entries.size() >= maxPerShard) return;
  }
  shard.Entries.emplace(std::move(key), Entry{std::move(body), at});
}

}  // namespace rask::server
