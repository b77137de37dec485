#pragma once
// Password storage with Argon2id (libargon2). Stored hashes are the standard
// encoded form ("$argon2id$v=19$m=...,t=...,p=...$salt$hash"), so the cost can
// be raised later without invalidating accounts: each hash carries its own.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/common/Result.h"

namespace rask::server {

struct Argon2Params {
  // OWASP's recommended minimum for Argon2id: 19 MiB, 2 passes, 1 lane.
  std::uint32_t MemoryKiB = 19 * 1024;
  std::uint32_t Iterations = 2;
  std::uint32_t Parallelism = 1;
};

class PasswordHasher {
 public:
  // Computes the dummy hash used for unknown users once, with the same cost.
  explicit PasswordHasher(Argon2Params params = {});

  // A new encoded hash with a fresh random 16-byte salt. Fails only when the
  // random source or libargon2 fails (out of memory).
  Result<std::string> Hash(std::string_view password) const;

  // True when `password` matches `encoded`; libargon2 compares in constant
  // time. A malformed stored hash is a mismatch.
  bool Verify(std::string_view encoded, std::string_view password) const;

  // Spends the time of one Verify against a hash of the configured cost and
  // returns false, so that "no such user" takes as long as "wrong password".
  bool VerifyUnknownUser(std::string_view password) const;

  const Argon2Params& Params() const { return params; }

 private:
  Argon2Params params;
  std::string dummyHash;
};

}  // namespace rask::server
