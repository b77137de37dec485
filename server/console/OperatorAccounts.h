#pragma once
// The console's operators: a name and an Argon2id hash each, kept in the
// store's settings so that every node sharing the database knows them. A
// name locks after repeated failed sign-ins until its window ends; the
// counters live in the store too.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/common/Result.h"
#include "server/auth/PasswordHasher.h"
#include "server/store/Store.h"

namespace rask::server::console {

enum class SignInOutcome {
  Accepted,
  Refused,  // a wrong password: one failure counted
  Unknown,  // no such operator: one failure counted, as for a wrong password
  Locked,   // too many failures of this name; nothing was checked
};

struct LockoutRules {
  std::int64_t Failures = 5;
  std::int64_t WindowSeconds = 15 * 60;
};

// 1 to 32 of A-Z a-z 0-9 . _ -
bool IsOperatorName(std::string_view name);
inline constexpr std::size_t kMinOperatorPasswordLength = 10;

class OperatorAccounts {
 public:
  OperatorAccounts(Store& accounts, const PasswordHasher& passwords, LockoutRules lockout)
      : store(accounts), hasher(passwords), rules(lockout) {}

  // A new operator. Invalid for a bad name or a short password, Refused
  // when the name is taken; the password itself appears in no message.
  Status Add(std::string_view name, std::string_view password);
  Result<SignInOutcome> SignIn(std::string_view name, std::string_view password);

 private:
  Store& store;
  const PasswordHasher& hasher;
  LockoutRules rules;
};

}  // namespace rask::server::console
