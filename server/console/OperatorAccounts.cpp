/*
 * Adds operators and checks their sign-ins, with all lasting state in the store: one setting per
 * operator for the hash and one attempt bucket per name for failures. SignIn reads the failure
 * count first, then verifies the password, then records or clears attempts.
 */
#include "server/console/OperatorAccounts.h"

namespace rask::server::console {

namespace {

std::string HashKey(std::string_view name) { return "console.operator." + std::string(name); }
std::string FailureBucket(std::string_view name) { return "console.signin." + std::string(name); }

}  // namespace

// The question mark is not an allowed character, so the bucket SignIn uses for malformed names can
// never be a real operator's.
bool IsOperatorName(std::string_view name) {
  if (name.empty() || name.size() > 32) return false;
  for (const char c : name) {
    const bool fits = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '-';
    if (!fits) return false;
  }
  return true;
}

Status OperatorAccounts::Add(std::string_view name, std::string_view password) {
  if (!IsOperatorName(name)) {
    return MakeError(ErrorCode::Invalid, "an operator name is 1 to 32 of A-Z a-z 0-9 . _ -");
  }
  if (password.size() < kMinOperatorPasswordLength) {
    return MakeError(ErrorCode::Invalid, "the password must have at least " +
                                             std::to_string(kMinOperatorPasswordLength) + " characters");
  }
  // The lookup comes before hashing, so a taken name is refused without that cost and its stored
  // hash is not overwritten.
  RASK_TRY_ASSIGN(const auto existing, store.GetSetting(HashKey(name)));
  if (existing)
    return MakeError(ErrorCode::Refused, "there is already an operator named " + std::string(name));
  RASK_TRY_ASSIGN(const auto hash, hasher.Hash(password));
  return store.SetSetting(HashKey(name), hash);
}

Result<SignInOutcome> OperatorAccounts::SignIn(std::string_view name, std::string_view password) {
  // A name that cannot be an operator's still counts against itself (under a
  // bucket of its own), so guessing at odd names gains nothing.
  const std::string bucket = FailureBucket(IsOperatorName(name) ? name : "?");
  RASK_TRY_ASSIGN(const auto failures, store.AttemptCount(bucket, rules.WindowSeconds));
  // With a limit of 5, the sixth try within the window is turned away even if its password is
  // right, and no hash is computed.
  if (failures >= rules.Failures) return SignInOutcome::Locked;
  std::optional<std::string> hash;
  if (IsOperatorName(name)) {
    RASK_TRY_ASSIGN(hash, store.GetSetting(HashKey(name)));
  }
  // An unknown name takes as long as a wrong password.
  const bool matches = hash ? hasher.Verify(*hash, password) : hasher.VerifyUnknownUser(password);
  if (!matches) {
    // A store error here is returned in place of an outcome.
    RASK_TRY(store.RecordAttempt(bucket, rules.WindowSeconds));
    return hash ? SignInOutcome::Refused : SignInOutcome::Unknown;
  }
  // Success wipes earlier failures, so four mistakes followed by a correct password leave the full
  // allowance again.
  RASK_TRY(store.ClearAttempts(bucket));
  return SignInOutcome::Accepted;
}

}  // namespace rask::server::console
