#pragma once
// A throw-away certificate for 127.0.0.1, made at test time, so that TLS tests
// need no key material in the repository.

#include <string>

namespace rask::net::testing {

struct TlsIdentity {
  std::string CertificatePem;
  std::string KeyPem;
};

// Self-signed, valid for an hour, subject and alternative name 127.0.0.1.
// Empty strings if OpenSSL failed.
TlsIdentity MakeSelfSignedIdentity();

}  // namespace rask::net::testing
