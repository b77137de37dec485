#include "server/auth/SignInLimiter.h"

#include "server/store/Store.h"

namespace rask::server {

namespace {
std::string AccountBucket(std::string_view name) { return "login:" + std::string(name); }
std::string AddressBucket(std::string_view address) { return "ip:" + std::string(address); }
}  // namespace

Result<Admission> SignInLimiter::MayTry(std::string_view accountName, std::string_view address) {
  RASK_TRY_ASSIGN(const std::int64_t byAccount,
                  store.AttemptCount(AccountBucket(accountName), limits.WindowSeconds));
  if (byAccount >= limits.FailuresPerAccount) {
    return Admission::Limited;
  }
  RASK_TRY_ASSIGN(const std::int64_t byAddress,
                  store.AttemptCount(AddressBucket(address), limits.WindowSeconds));
  return byAddress < limits.FailuresPerAddress ? Admission::Allowed : Admission::Limited;
}

Status SignInLimiter::RecordFailure(std::string_view accountName, std::string_view address) {
  RASK_TRY(store.RecordAttempt(AccountBucket(accountName), limits.WindowSeconds));
  RASK_TRY(store.RecordAttempt(AddressBucket(address), limits.WindowSeconds));
  return Ok();
}

Status SignInLimiter::RecordSuccess(std::string_view accountName) {
  return store.ClearAttempts(AccountBucket(accountName));
}

Result<Admission> SignInLimiter::CountWithin(std::string_view bucket, std::int64_t maxPerWindow) {
  RASK_TRY_ASSIGN(const std::int64_t counted, store.RecordAttempt(bucket, limits.WindowSeconds));
  return counted <= maxPerWindow ? Admission::Allowed : Admission::Limited;
}

}  // namespace rask::server
