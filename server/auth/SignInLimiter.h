#pragma once
// Rate limits on guessing: failed sign-ins (and password checks of the
// password change) per account and per address, and password-recovery
// requests. The counters live in the store, so every node sharing one
// database enforces the same limits.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/common/Result.h"

namespace rask::server {

class Store;

// Whether one more attempt is let through.
enum class Admission { Allowed, Limited };

struct SignInLimits {
  std::int64_t FailuresPerAccount = 100;   // per window
  std::int64_t FailuresPerAddress = 1000;  // per window; players behind one NAT share an address
  std::int64_t WindowSeconds = 3600;
};

class SignInLimiter {
 public:
  SignInLimiter(Store& attemptStore, SignInLimits limitValues) : store(attemptStore), limits(limitValues) {}

  // Allowed while neither the account nor the address has used up its failures.
  Result<Admission> MayTry(std::string_view accountName, std::string_view address);
  // Counts one failed password check for both.
  Status RecordFailure(std::string_view accountName, std::string_view address);
  // A correct password forgets the account's failures.
  Status RecordSuccess(std::string_view accountName);

  // Counts one event in `bucket`: Allowed while the count is within `maxPerWindow`.
  Result<Admission> CountWithin(std::string_view bucket, std::int64_t maxPerWindow);

  const SignInLimits& Limits() const { return limits; }

 private:
  Store& store;
  SignInLimits limits;
};

}  // namespace rask::server
