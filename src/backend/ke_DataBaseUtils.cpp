/*
 * Helpers for the account code: the hashed form, random keys, the remember cipher, number and time
 * text, word tests and scene changes. The one thing stored is the user-ID callback, which lives in
 * the engine's statics. Settings are looked up again on each call, so the SecretKey used is the
 * one set at that moment. Encrypt and Decrypt report failure through a Result, while GenerateKey
 * and ToInt log it and give empty text or 0.
 */
#include "backend/ke_DataBaseUtils.h"

#include <cmath>
#include <cstdio>

#include "backend/RememberCipher.h"
#include "backend/ke_LoginProDataBase.h"
#include "platform/crypto/Crypto.h"
#include "platform/engine/Engine.h"
#include "protocol/Numbers.h"
#include "protocol/RequestHash.h"
#include "protocol/Requests.h"

namespace rask {

namespace {

// A struct of its own, because the engine finds its statics by type.
struct BasicHashStatics {
  ke_DataBaseUtils::BasicHashUserProvider provider;
};

Result<const RememberCipher*> CurrentCipher() {
  const ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
  if (settings == nullptr) {
    return MakeError(ErrorCode::NotFound, "no account settings");
  }
  return RememberCipher::ForEngine(engine::Engine::Current(), settings->SecretKey);
}

// Two digits at least, the sign in front: -1 gives "-01", as a clock's "D2"
// format writes it.
std::string TwoDigits(long long value) {
  // 24 characters hold a sign, the 19 digits of the largest long long and the terminator. Negating
  // would overflow only for the smallest long long, which TimeFormat cannot reach: its hours stay
  // below 9.0e14 / 3600 = 2.5e11.
  char text[24];
  if (value < 0) {
    std::snprintf(text, sizeof text, "-%02lld", -value);
  } else {
    std::snprintf(text, sizeof text, "%02lld", value);
  }
  return text;
}

}  // namespace

void ke_DataBaseUtils::SetBasicHashUserProvider(engine::Engine& engine, BasicHashUserProvider provider) {
  engine.Statics<BasicHashStatics>().provider = std::move(provider);
}

protocol::Form ke_DataBaseUtils::CreateForm(bool addBasicHash) {
  if (!addBasicHash) {
    return {};
  }
  engine::Engine& engine = engine::Engine::Current();
  std::optional<std::int32_t> userId;
  // Both the record and the function are tested, since calling an empty std::function throws.
  if (const auto* statics = engine.FindStatics<BasicHashStatics>(); statics != nullptr && statics->provider) {
    userId = statics->provider();
  }
  const ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
  if (settings == nullptr) {
    engine.GetLog().Error("CreateForm: no account settings, the hash has no secret");
  }
  return protocol::BasicHashForm(userId, settings != nullptr ? std::string_view(settings->SecretKey) : "");
}

std::string ke_DataBaseUtils::Md5Sum(std::string_view input) { return protocol::Md5Sum(input); }

std::string ke_DataBaseUtils::GenerateKey(int length) {
  if (length < 1) {
    return {};
  }
  const auto wanted = static_cast<std::size_t>(length);
  const std::size_t alphabet = protocol::KeyAlphabet.size();
  // Bytes of 248 and above are dropped so that every index is equally likely
  // (248 = 4 * 62).
  const unsigned limit = static_cast<unsigned>(256 - 256 % alphabet);
  std::string key;
  key.reserve(wanted);
  while (key.size() < wanted) {
    // Asks for the characters still needed plus 8 spare bytes, so the few dropped ones (8 values
    // in 256) seldom cost another round. For a length of 32 the first round draws 40 bytes.
    auto bytes = crypto::RandomBytes(wanted - key.size() + 8);
    if (!bytes) {
      engine::LogError("GenerateKey: no random bytes: " + bytes.ErrorText());
      return {};
    }
    for (std::uint8_t byte : bytes.Value()) {
      // Byte 130 picks index 130 % 62 = 6, while byte 250 is dropped. The size test leaves surplus
      // bytes of the last round unused.
      if (byte < limit && key.size() < wanted) {
        key.push_back(protocol::KeyAlphabet[byte % alphabet]);
      }
    }
  }
  return key;
}

Result<std::string> ke_DataBaseUtils::Encrypt(std::string_view text) {
  // Answered before the settings are looked up, so empty text succeeds even when there are none.
  if (text.empty()) {
    return std::string();
  }
  RASK_TRY_ASSIGN(const RememberCipher* cipher, CurrentCipher());
  return cipher->Encrypt(text);
}

Result<std::string> ke_DataBaseUtils::Decrypt(std::string_view text) {
  if (text.empty()) {
    return std::string();
  }
  RASK_TRY_ASSIGN(const RememberCipher* cipher, CurrentCipher());
  return cipher->Decrypt(text);
}

// A result of 0 stands both for the text "0" and for text that did not parse; only the log tells
// them apart.
std::int32_t ke_DataBaseUtils::ToInt(std::string_view text) {
  if (const auto value = protocol::ParseInt32(text)) {
    return *value;
  }
  engine::LogWarning("Can't parse this string: " + std::string(text));
  return 0;
}

std::string ke_DataBaseUtils::TimeFormat(float seconds) {
  // Durations count in whole milliseconds, as a clock's time span does.
  constexpr double LimitSeconds = 9.0e14;
  // Also keeps llround within its range: below 9.0e14 seconds the product stays under 9.0e17
  // milliseconds, which fits a long long.
  if (!std::isfinite(seconds) || std::fabs(static_cast<double>(seconds)) >= LimitSeconds) {
    return "00h:00m";
  }
  // 5025 seconds become 5025000 ms: 1 whole hour and 83 whole minutes, 83 % 60 = 23, so "01h:23m".
  // Division drops the fraction toward zero, so -5400 seconds give -1 and -90 % 60 = -30.
  const long long ms = std::llround(static_cast<double>(seconds) * 1000.0);
  // Whole hours, days included: a player with 100 hours played reads 100h.
  return TwoDigits(ms / 3600000LL) + "h:" + TwoDigits((ms / 60000LL) % 60) + "m";
}

// An empty list gives false; an empty word is found in every text and gives true.
bool ke_DataBaseUtils::ContainsAny(std::string_view text, const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    if (text.find(word) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

void ke_DataBaseUtils::LoadLevel(int index) { (void)engine::Engine::Current().GetScenes().LoadScene(index); }

void ke_DataBaseUtils::LoadLevel(std::string_view name) {
  (void)engine::Engine::Current().GetScenes().LoadScene(name);
}

}  // namespace rask
