#pragma once
// Rate limits on guessing: passwords (sign-in, password change) and reset
// keys, and counters for anything else that needs a limit per window
// (registrations, mails). The counters live in the store, so every node
// sharing one database enforces the same limits.
//
// Failed guesses are counted where they cannot lock out the owner: per
// (address, account); and, only for addresses that never signed in to the
// account, per account and per address. An address the owner signed in from
// before is held to its own (address, account) count alone, so failures from
// elsewhere, or from the strangers behind a shared carrier address, do not
// refuse the owner's correct password.
//
// A guess is counted before it is checked, in one store step that also
// reads the count, so concurrent guesses cannot slip past a limit; a guess
// that proves right is taken back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/Result.h"

namespace rask::server {

class Store;

// Whether one more attempt is let through.
enum class Admission { Allowed, Limited };

struct SignInLimits {
  // Failed guesses per window at one account from one address, and at one
  // account from all the addresses that never signed in to it.
  std::int64_t FailuresPerAccount = 100;
  // Failed guesses per window from one address at accounts it never signed
  // in to; players behind one carrier address share it.
  std::int64_t FailuresPerAddress = 1000;
  std::int64_t WindowSeconds = 3600;
  // Wrong reset keys per window for one account from one address. A key is
  // checked without hashing and carries about 70 bits, so guesses from
  // elsewhere are not counted against the account itself: they would only
  // block its owner's genuine key.
  std::int64_t ResetKeyFailuresPerAddress = 20;
};

// What a guess tries to prove.
enum class GuessKind { Password, ResetKey };

// One guess, counted; say how it ended through SignInLimiter::Succeeded.
struct Guess {
  Admission Outcome = Admission::Allowed;
  std::vector<std::string> Buckets;  // where it was counted
  std::string PairBucket;            // the (address, account) count
};

class SignInLimiter {
 public:
  SignInLimiter(Store& attemptStore, SignInLimits limitValues) : store(attemptStore), limits(limitValues) {}

  // Counts one guess at the account named `name` (`id` when it exists) from
  // `address`, before the guess is checked. Limited when a count it went
  // into was already used up; it then stays counted as a failure.
  Result<Guess> Begin(GuessKind kind, std::string_view name, std::optional<std::int32_t> id,
                      std::string_view address);
  // The guess was right: it is no failure, the (address, account) count is
  // forgotten, and a sign-in notes the address as one the owner uses.
  Status Succeeded(const Guess& guess, GuessKind kind, std::int32_t id, std::string_view address);

  // Counts one event in `bucket`: Allowed while the count is within `maxPerWindow`.
  Result<Admission> CountWithin(std::string_view bucket, std::int64_t maxPerWindow);

  const SignInLimits& Limits() const { return limits; }

 private:
  Store& store;
  SignInLimits limits;
};

}  // namespace rask::server
