#pragma once
// The catalogue of bad input for every script: each case is one request
// that starts from a valid form of some request kind and breaks one field
// (missing, repeated, empty, overlong, invalid UTF-8, NUL, numbers at and past
// the 32- and 64-bit limits, negative, exponent and hexadecimal forms, SQL and
// JSON injection, path characters), its hash (wrong, replayed, cut, absent),
// or the body itself (over the size limit, broken percent-encoding). A case
// that changes a field the hash covers carries the hash of the changed
// values, so that the check behind the hash is what it reaches.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/FormEncoding.h"

namespace rask::testing {

// A valid request of one kind, for one seeded account.
struct BaseRequest {
  std::string Kind;    // "DataBase typ 1", "Shop", ...
  std::string Script;  // "ke_DataBase"
  net::FormFields Fields;
  // The fields whose values, joined, are the hash's subject; empty with
  // Hashed set: the secret alone.
  std::vector<std::string> SubjectFields;
  bool Hashed = true;
  // The reply token that would mean the request was carried out.
  std::string Token;
  // Fields whose free text any player may send: quotes, braces and slashes
  // in them are ordinary text, stored as sent.
  std::vector<std::string> FreeText;
  // Fields never shown or sent back inside a reply line (passwords, value
  // keys): any bytes are theirs to refuse or keep.
  std::vector<std::string> AnyBytes;
  // Fields the script may do without (absent or empty has a meaning).
  std::vector<std::string> Optional;
  // Fields the script does not read (the server takes the ban's address
  // from the connection and its author from the request kind).
  std::vector<std::string> Ignored;
  // The script answers its token to every well-signed request, so that the
  // reply tells nothing about accounts (the first step of password recovery).
  bool AlwaysAnswersToken = false;
};

// Refused: a clear refusal, the store unchanged. Either: ordinary input after
// all, so the script's reply; but when it refuses, the store is unchanged.
enum class Expect { Refused, Either };

struct BadInputCase {
  std::string Label;  // kind, field and mutation
  std::string Script;
  std::string Body;  // the encoded form, or raw text for body cases
  std::string Token;
  Expect Expected = Expect::Refused;
};

// Every case for the bases, with the hashes made with secret.
std::vector<BadInputCase> BuildCatalogue(const std::vector<BaseRequest>& bases, const std::string& secret);

}  // namespace rask::testing
