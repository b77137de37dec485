#pragma once
// Signed-in operators, in memory: a random session token (the cookie) and a
// random CSRF token that every change must carry. A session ends at sign-out
// or after a time without use; a restart signs everyone out.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/common/Result.h"

namespace rask::server::console {

inline constexpr std::string_view kSessionCookie = "rask_console";

struct Session {
  std::string Token;
  std::string Operator;
  std::string CsrfToken;
};

class ConsoleSessions {
 public:
  using Clock = std::function<std::int64_t()>;  // Unix seconds
  ConsoleSessions(std::int64_t idleSeconds, Clock clock);

  Result<Session> Open(const std::string& operatorName);
  // The live session of the token, its idle time restarted; none when
  // unknown or expired.
  std::optional<Session> Find(std::string_view token);
  void Close(std::string_view token);

  // The Set-Cookie value that hands the token to the browser, and the one that clears it.
  static std::string CookieFor(const Session& session);
  static std::string ClearingCookie();

  static constexpr std::size_t MaxSessions = 256;

 private:
  struct Entry {
    Session session;
    std::int64_t lastUse = 0;
  };
  void DropExpired(std::int64_t now);

  std::int64_t idleSeconds;
  Clock clock;
  std::mutex mutex;
  std::map<std::string, Entry, std::less<>> sessions;
};

// The value of the cookie `name` in a Cookie header; empty when absent.
std::string CookieValue(std::string_view header, std::string_view name);

// Equal texts, compared in a time that does not depend on where they differ.
bool SameSecret(std::string_view a, std::string_view b);

}  // namespace rask::server::console
