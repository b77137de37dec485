/*
 * Keeps the signed-in sessions in one map keyed by token, guarded by a mutex. Open adds a session,
 * Find looks it up and renews its idle time, and Close removes it. No timer runs: expired entries
 * are swept out whenever Open or Find is called. Callers get copies of a session, never references
 * into the map.
 */
#include "server/console/ConsoleSessions.h"

#include "platform/crypto/Crypto.h"

namespace rask::server::console {

namespace {

// 32 random bytes become 64 hex characters, which need no quoting in a cookie or a form.
Result<std::string> RandomToken() {
  RASK_TRY_ASSIGN(const auto bytes, crypto::RandomBytes(32));
  return crypto::ToHex(bytes);
}

}  // namespace

ConsoleSessions::ConsoleSessions(std::int64_t idle, Clock now) : idleSeconds(idle), clock(std::move(now)) {}

Result<Session> ConsoleSessions::Open(const std::string& operatorName) {
  // Both tokens are made before the lock is taken, so a failure of the random source leaves the
  // map untouched.
  RASK_TRY_ASSIGN(auto token, RandomToken());
  RASK_TRY_ASSIGN(auto csrf, RandomToken());
  Session session{std::move(token), operatorName, std::move(csrf)};
  const std::int64_t now = clock();
  const std::lock_guard lock(mutex);
  // Sweeping first means a live session is pushed out only when the map is full of live ones.
  DropExpired(now);
  if (sessions.size() >= MaxSessions) {
    // The least recently used gives way, so that signing in never fails for lack of room.
    auto oldest = sessions.begin();
    for (auto it = sessions.begin(); it != sessions.end(); ++it) {
      if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    }
    sessions.erase(oldest);
  }
  sessions.emplace(session.Token, Entry{session, now});
  return session;
}

std::optional<Session> ConsoleSessions::Find(std::string_view token) {
  if (token.empty()) return std::nullopt;
  const std::int64_t now = clock();
  const std::lock_guard lock(mutex);
  // The sweep has to come before the lookup, or an expired session would be renewed by the very
  // request that should find it gone.
  DropExpired(now);
  auto it = sessions.find(token);
  if (it == sessions.end()) return std::nullopt;
  it->second.lastUse = now;
  return it->second.session;
}

void ConsoleSessions::Close(std::string_view token) {
  const std::lock_guard lock(mutex);
  if (auto it = sessions.find(token); it != sessions.end()) sessions.erase(it);
}

void ConsoleSessions::DropExpired(std::int64_t now) {
  // With 1800 idle seconds, a session last used at 1000 is kept at 2799 and dropped at 2800.
  std::erase_if(sessions, [&](const auto& item) { return now - item.second.lastUse >= idleSeconds; });
}

std::string ConsoleSessions::CookieFor(const Session& session) {
  return std::string(kSessionCookie) + "=" + session.Token + "; Path=/; HttpOnly; SameSite=Strict";
}

std::string ConsoleSessions::ClearingCookie() {
  return std::string(kSessionCookie) + "=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0";
}

// Splits at semicolons, then at the first equals sign only, so a value may itself contain one:
// looking up b in "a=1; b=x=y" gives "x=y". The first match wins.
std::string CookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const auto end = header.find(';');
    std::string_view pair = header.substr(0, end);
    header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    const auto equals = pair.find('=');
    if (equals != std::string_view::npos && pair.substr(0, equals) == name) {
      return std::string(pair.substr(equals + 1));
    }
  }
  return {};
}

bool SameSecret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Differences are gathered over the full length instead of returning at the first one, which
    // keeps the time independent of where they lie.
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return difference == 0;
}

}  // namespace rask::server::console
