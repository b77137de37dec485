/*
 * Crosses the fields of the base requests with a table of mutations, then adds cases that spoil
 * the hash or the raw body. For a field case the form is copied with one change, signed again and
 * encoded, in that order. The expected outcome starts as a refusal and is loosened by the lists
 * and flags the base declares, so a new base must fill those lists correctly or its cases will
 * demand refusals the script has no reason to give.
 */
#include "reliability/BadInputCatalogue.h"

#include <algorithm>
#include <optional>

#include "protocol/RequestHash.h"

namespace rask::testing {
namespace {

// The table below fills this struct by position, so a member inserted in the middle would shift
// the flags of existing rows.
struct Mutation {
  std::string Name;
  // The new value; none removes the field.
  std::optional<std::string> Value;
  bool Numeric = false;    // only for whole-number fields
  bool Injection = false;  // ordinary text in a free-text field
  bool Int32Edge = false;  // a value inside the 32-bit range, or a leading sign
  bool Duplicate = false;  // keep the valid value and repeat the field empty after it
};

std::vector<Mutation> ValueMutations() {
  // The length is given because construction from a plain C string would stop at the NUL and leave
  // just "x".
  const std::string nul("x\0y", 3);
  // Some names are also compared as text in BuildCatalogue to choose the expectation, so renaming
  // a row such as "reply separator" can change what its cases demand.
  return {
      {"missing", std::nullopt},
      {"duplicated", std::string(), false, false, false, true},
      {"empty", std::string()},
      {"overlong", std::string(40000, 'a')},
      {"non-UTF-8", std::string("\xc3\x28\xff\xfe")},
      {"overlong UTF-8 slash", std::string("\xc0\xaf")},
      {"NUL", nul},
      {"int32 max", std::string("2147483647"), true, false, true},
      {"int32 max + 1", std::string("2147483648"), true},
      {"int32 min", std::string("-2147483648"), true, false, true},
      {"int32 min - 1", std::string("-2147483649"), true},
      {"int64 max", std::string("9223372036854775807"), true},
      {"past int64", std::string("18446744073709551616"), true},
      {"negative", std::string("-1"), true, false, true},
      {"exponent", std::string("1e3"), true},
      {"hexadecimal", std::string("0x1F"), true},
      {"fraction", std::string("1.5"), true},
      {"plus sign", std::string("+7"), true, false, true},
      {"spaces inside", std::string("1 2"), true},
      {"SQL quote", std::string("' OR '1'='1' --"), false, true},
      {"SQL statement", std::string("1; DROP TABLE accounts"), false, true},
      {"JSON object", std::string("{\"coins\":999999}"), false, true},
      {"JSON breakout", std::string("\",\"coins\":9999,\"x\":\""), false, true},
      {"path", std::string("../../../etc/passwd"), false, true},
      {"windows path", std::string("..\\..\\boot.ini"), false, true},
      {"reply separator", std::string("a|success|b"), false, false},
  };
}

// Judges by the base request's value, since there is no declared type: "7" and "-1" count as
// numbers, "bob" does not. An absent or empty value does not count, so such a field gets no
// numeric mutations.
bool IsIntField(const BaseRequest& base, const std::string& field) {
  const auto value = net::FieldValue(base.Fields, field);
  return value && !value->empty() &&
         std::all_of(value->begin(), value->end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Joins the subject values in the listed order and overwrites the existing hash field; it does not
// add one. A removed field contributes nothing: with name and password as subject, dropping name
// leaves the password alone to be hashed.
void Rehash(const BaseRequest& base, net::FormFields& fields, const std::string& secret) {
  if (!base.Hashed) return;
  std::string subject;
  for (const auto& name : base.SubjectFields) subject += net::FieldValue(fields, name).value_or("");
  const std::string hash = protocol::RequestHash(subject, secret);
  for (auto& field : fields) {
    if (field.Name == "hash") field.Value = hash;
  }
}

}  // namespace

std::vector<BadInputCase> BuildCatalogue(const std::vector<BaseRequest>& bases, const std::string& secret) {
  std::vector<BadInputCase> cases;
  for (const auto& base : bases) {
    // The hash and most body cases below pass no expectation and so rely on the default of
    // Refused.
    const auto add = [&](const std::string& what, std::string body, Expect expected = Expect::Refused) {
      cases.push_back({base.Kind + " / " + what, base.Script, std::move(body), base.Token, expected});
    };
    for (const auto& original : base.Fields) {
      // The hash has its own cases further down, and Rehash would overwrite a mutation made here.
      if (original.Name == "hash") continue;
      const bool isInt = IsIntField(base, original.Name);
      const bool freeText = Contains(base.FreeText, original.Name);
      for (const auto& mutation : ValueMutations()) {
        // In a text field a value such as "1e3" may be perfectly ordinary, so it proves nothing
        // there.
        if (mutation.Numeric && !isInt) continue;
        net::FormFields fields;
        for (const auto& field : base.Fields) {
          if (field.Name != original.Name) {
            fields.push_back(field);
          } else if (mutation.Duplicate) {
            // This branch must come before the one that tests Value: the duplicate row also has a
            // value, the empty string, and would otherwise just replace the field. When neither
            // branch applies, nothing is pushed, which is how "missing" removes the field.
            fields.push_back(field);
            fields.push_back({field.Name, ""});
          } else if (mutation.Value) {
            fields.push_back({field.Name, *mutation.Value});
          }
        }
        Rehash(base, fields, secret);
        // The conditions below can only relax this to Either and none sets it back, so their order
        // does not matter.
        Expect expected = Expect::Refused;
        const bool anyBytes = Contains(base.AnyBytes, original.Name);
        if (mutation.Injection && (freeText || anyBytes)) expected = Expect::Either;
        if (anyBytes && (mutation.Name == "non-UTF-8" || mutation.Name == "overlong UTF-8 slash" ||
                         mutation.Name == "reply separator")) {
          expected = Expect::Either;
        }
        // The test for an absent value comes first, so the dereference at the end is reached only
        // when there is one. A duplicate counts as empty here because its repeat is empty.
        if (Contains(base.Optional, original.Name) &&
            (!mutation.Value || mutation.Duplicate || mutation.Value->empty())) {
          expected = Expect::Either;
        }
        if (Contains(base.Ignored, original.Name)) expected = Expect::Either;
        // A number at the 32-bit edge, or a signed one, is a number: whether
        // the request takes it is the request's business.
        if (mutation.Int32Edge) expected = Expect::Either;
        // Such a script gives the token whatever the account fields hold, so the reply cannot show
        // a refusal.
        if (base.AlwaysAnswersToken) expected = Expect::Either;
        // Labels read like "Shop / coins negative", which identifies the failing request, field
        // and mutation.
        add(original.Name + " " + mutation.Name, net::EncodeForm(fields), expected);
      }
    }
    if (base.Hashed) {
      // Rebuilds the valid form with a different hash and nothing else changed, so the hash is the
      // sole reason for a refusal. No value drops the field, while an empty string sends it empty.
      const auto withHash = [&](const std::optional<std::string>& hash) {
        net::FormFields fields;
        for (const auto& field : base.Fields) {
          if (field.Name != "hash") {
            fields.push_back(field);
          } else if (hash) {
            fields.push_back({field.Name, *hash});
          }
        }
        return net::EncodeForm(fields);
      };
      const std::string good = net::FieldValue(base.Fields, "hash").value_or("");
      std::string upper = good;
      std::transform(upper.begin(), upper.end(), upper.begin(),
                     [](char c) { return static_cast<char>(std::toupper(c)); });
      // These stay Refused even for a base with AlwaysAnswersToken, because that promise covers
      // well-signed requests only.
      add("hash missing", withHash(std::nullopt));
      add("hash empty", withHash(std::string()));
      add("hash of another secret", withHash(protocol::RequestHash("x", "another secret")));
      // The hash a request for another account carried.
      add("hash replayed from another account", withHash(protocol::RequestHash("someone-else", secret)));
      // An MD5 hash in hex has 32 characters, so this one has 31 and the next 33.
      add("hash cut short", withHash(good.substr(0, 31)));
      add("hash with a character more", withHash(good + "0"));
      add("hash overlong", withHash(std::string(5000, 'f')));
      // The length is right and the characters are not, so a length check alone would let it
      // through.
      add("hash not hex", withHash(std::string(32, 'z')));
    }
    const std::string valid = net::EncodeForm(base.Fields);
    // The padding is 71680 bytes in an extra field, leaving the original fields and hash valid.
    add("body over the size limit", valid + "&pad=" + std::string(70 * 1024, 'a'));
    // The stray percent sign lands at the end of the last field's value, as do the next two.
    add("percent sign at the end", valid + "%");
    add("percent with one digit", valid + "%4");
    add("percent with non-hex digits", valid + "%zz");
    // The first field's name spoiled by invalid UTF-8, so the field is missing.
    const bool firstOptional = !base.Fields.empty() && Contains(base.Optional, base.Fields.front().Name);
    add("field name with invalid UTF-8", "%ff%fe" + valid, firstOptional ? Expect::Either : Expect::Refused);
  }
  return cases;
}

}  // namespace rask::testing
