/*
 * Maps each guess to named counters in the store and takes the counts back when the guess proves
 * right. Begin picks the buckets, records one attempt in each and returns them in a Guess; the
 * caller then checks the secret and, if it was right, passes that same Guess to Succeeded. Nothing
 * is kept here between the two calls, so a Guess that is dropped simply stays counted.
 */
#include "server/auth/SignInLimiter.h"

#include "server/store/Store.h"

namespace rask::server {

Result<Guess> SignInLimiter::Begin(GuessKind kind, std::string_view name, std::optional<std::int32_t> id,
                                   std::string_view address) {
  const std::string prefix = kind == GuessKind::Password ? "login" : "reset-key";
  const std::string account(name);
  const std::string from(address);
  bool known = false;
  // Without an id there is no sign-in history to ask for, so known stays false and a password
  // guess goes into all three buckets.
  if (id && kind == GuessKind::Password) {
    RASK_TRY_ASSIGN(const auto lastSeen, store.LastSignInFrom(*id, address));
    known = lastSeen.has_value();
  }
  Guess guess;
  guess.PairBucket = prefix + ":" + account + "@" + from;
  std::vector<std::pair<std::string, std::int64_t>> counts;
  if (kind == GuessKind::Password) {
    counts.emplace_back(guess.PairBucket, limits.FailuresPerAccount);
    if (!known) {
      counts.emplace_back(prefix + "-new:" + account, limits.FailuresPerAccount);
      counts.emplace_back(prefix + "-ip:" + from, limits.FailuresPerAddress);
    }
  } else {
    counts.emplace_back(guess.PairBucket, limits.ResetKeyFailuresPerAddress);
    counts.emplace_back(prefix + "-ip:" + from, limits.FailuresPerAddress);
  }
  // No early exit, so Buckets ends up complete. With a limit of 100 the 100th attempt still passes
  // and the 101st is Limited.
  for (const auto& [bucket, limit] : counts) {
    RASK_TRY_ASSIGN(const std::int64_t counted, store.RecordAttempt(bucket, limits.WindowSeconds));
    guess.Buckets.push_back(bucket);
    if (counted > limit) guess.Outcome = Admission::Limited;
  }
  return guess;
}

Status SignInLimiter::Succeeded(const Guess& guess, GuessKind kind, std::int32_t id,
                                std::string_view address) {
  for (const std::string& bucket : guess.Buckets) {
    if (bucket == guess.PairBucket) {
      RASK_TRY(store.ClearAttempts(bucket));
    } else {
      // Shared buckets also hold other guesses' failures, so only this attempt is removed.
      RASK_TRY(store.ForgetOneAttempt(bucket));
    }
  }
  if (kind == GuessKind::Password) RASK_TRY(store.NoteSignInAddress(id, address));
  return Ok();
}

Result<Admission> SignInLimiter::CountWithin(std::string_view bucket, std::int64_t maxPerWindow) {
  RASK_TRY_ASSIGN(const std::int64_t counted, store.RecordAttempt(bucket, limits.WindowSeconds));
  return counted <= maxPerWindow ? Admission::Allowed : Admission::Limited;
}

}  // namespace rask::server
