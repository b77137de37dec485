#pragma once
// Shared static operations of the request conventions: form creation with the
// basic hash, MD5 text, reset keys, the remember-store cipher, number and time
// text, word tests and scene loading. Operations that need settings or the
// scene graph use the current engine (Engine::Current()). Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/Result.h"
#include "protocol/Form.h"

namespace rask {

namespace engine {
class Engine;
}

class ke_DataBaseUtils {
 public:
  // Gives the signed-in user's ID for the basic hash, or none when there is no
  // signed-in user. The data store registers one per engine; until it does,
  // the basic hash subject is "1".
  using BasicHashUserProvider = std::function<std::optional<std::int32_t>()>;
  static void SetBasicHashUserProvider(engine::Engine& engine, BasicHashUserProvider provider);

  // A new empty form; with addBasicHash its first field is "hash", the
  // lower-case MD5 of the basic hash subject (the data store's LocalUser ID,
  // or "1" when there is no data store) followed by SecretKey.
  static protocol::Form CreateForm(bool addBasicHash);

  // MD5 of the text's 7-bit ASCII bytes (other characters count as "?") as 32
  // upper-case hex digits. Requests send it lower-cased.
  static std::string Md5Sum(std::string_view input);

  // `length` characters drawn uniformly and independently from
  // protocol::KeyAlphabet with the system's secure random source; empty for a
  // length below 1 (or, logged, when no random bytes can be had).
  static std::string GenerateKey(int length);

  // The remember-store cipher keyed with the current settings' SecretKey.
  // Empty text gives empty text. Fail when there are no settings, and
  // Decrypt also on text that does not decode.
  static Result<std::string> Encrypt(std::string_view text);
  static Result<std::string> Decrypt(std::string_view text);

  // The decimal value of the text (white space around it and a leading sign
  // allowed); otherwise logs the warning "Can't parse this string: <text>" and
  // gives 0.
  static std::int32_t ToInt(std::string_view text);

  // "HHh:MMm": the whole hours of the duration, days counted in (at least
  // two digits: 100 hours read "100h:00m"), and its minutes; seconds
  // dropped. Negative durations show negative parts ("-01h:-30m"); durations
  // that are not finite or beyond a clock's range show "00h:00m".
  static std::string TimeFormat(float seconds);

  // True when the text contains any of the words (case-sensitive).
  static bool ContainsAny(std::string_view text, const std::vector<std::string>& words);

  // Replaces the current scene, from the start of the next frame.
  static void LoadLevel(int index);
  static void LoadLevel(std::string_view name);
};

}  // namespace rask
