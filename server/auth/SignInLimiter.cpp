#include "server/auth/SignInLimiter.h"

#include "server/store/Store.h"

namespace rask::server {

namespace {
std::string AccountBucket(std::string_view name) { return "login:" + std::string(name); }
std::string AddressBucket(std::string_view address) { return "ip:" + std::string(address); }
}  // namespace

Result<Admission> SignInLimiter::MayTry(std::string_view accountName, std::string_view address) {
  auto byAccount = store.AttemptCount(AccountBucket(accountName), limits.WindowSeconds);
  if (!byAccount) {
    return byAccount.Err();
  }
  if (byAccount.Value() >= limits.FailuresPerAccount) {
    return Admission::Limited;
  }
  auto byAddress = store.AttemptCount(AddressBucket(address), limits.WindowSeconds);
  if (!byAddress) {
    return byAddress.Err();
  }
  return byAddress.Value() < limits.FailuresPerAddress ? Admission::Allowed : Admission::Limited;
}

Status SignInLimiter::RecordFailure(std::string_view accountName, std::string_view address) {
  if (auto counted = store.RecordAttempt(AccountBucket(accountName), limits.WindowSeconds); !counted) {
    return counted.Err();
  }
  if (auto counted = store.RecordAttempt(AddressBucket(address), limits.WindowSeconds); !counted) {
    return counted.Err();
  }
  return Ok();
}

Status SignInLimiter::RecordSuccess(std::string_view accountName) {
  return store.ClearAttempts(AccountBucket(accountName));
}

Result<Admission> SignInLimiter::CountWithin(std::string_view bucket, std::int64_t maxPerWindow) {
  auto counted = store.RecordAttempt(bucket, limits.WindowSeconds);
  if (!counted) {
    return counted.Err();
  }
  return counted.Value() <= maxPerWindow ? Admission::Allowed : Admission::Limited;
}

}  // namespace rask::server
