// Fuzz target: the form body decoder, as the server reads every request.
#include <map>
#include <string>
#include <string_view>

#include "../protocol/FuzzMain.h"
#include "platform/common/FormEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto fields = rask::net::DecodeForm(body);
  if (!fields) {
    return 0;
  }
  // A repeated name reads as its last value, as PHP reads forms.
  std::map<std::string, std::string> last;
  for (const auto& field : fields.Value()) last[field.Name] = field.Value;
  for (const auto& [name, value] : last) {
    if (rask::net::FieldValue(fields.Value(), name) != value) {
      __builtin_trap();
    }
  }
  // What decodes must survive our own encoding unchanged.
  const auto again = rask::net::DecodeForm(rask::net::EncodeForm(fields.Value()));
  if (!again || !(again.Value() == fields.Value())) {
    __builtin_trap();
  }
  return 0;
}
