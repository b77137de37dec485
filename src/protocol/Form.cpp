/*
 * Appends fields in call order without replacing earlier ones of the same name, and looks values
 * up by name.
 */
#include "protocol/Form.h"

#include "protocol/Numbers.h"

namespace rask::protocol {

Form& Form::Add(std::string_view name, std::string_view value) {
  fields.push_back(net::FormField{std::string(name), std::string(value)});
  return *this;
}

Form& Form::Add(std::string_view name, std::int32_t value) { return Add(name, FormatInt32(value)); }

std::optional<std::string_view> Form::FieldValue(const net::FormFields& fields, std::string_view name) {
  // Searching from the back makes the last duplicate win: a=1 then a=2 gives "2".
  for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
    if (it->Name == name) {
      return std::string_view(it->Value);
    }
  }
  return std::nullopt;
}

}  // namespace rask::protocol
