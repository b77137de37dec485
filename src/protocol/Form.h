#pragma once
// A request form: text fields in the order they were added, sent URL-encoded
// as a POST body. Integers go out as their decimal text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/common/FormEncoding.h"

namespace rask::protocol {

class Form {
 public:
  Form() = default;
  explicit Form(net::FormFields initial) : fields(std::move(initial)) {}

  Form& Add(std::string_view name, std::string_view value);
  Form& Add(std::string_view name, const char* value) { return Add(name, std::string_view(value)); }
  Form& Add(std::string_view name, const std::string& value) { return Add(name, std::string_view(value)); }
  Form& Add(std::string_view name, std::int32_t value);

  const net::FormFields& Fields() const { return fields; }
  net::FormFields TakeFields() && { return std::move(fields); }
  bool Empty() const { return fields.empty(); }
  std::size_t Size() const { return fields.size(); }

  // The value of the field named `name`; when the name appears more than
  // once the last one counts, as PHP's form decoding does. None when absent.
  std::optional<std::string_view> Get(std::string_view name) const { return FieldValue(fields, name); }

  // "name=value&..." in field order.
  std::string Encode() const { return net::EncodeForm(fields); }

  static std::optional<std::string_view> FieldValue(const net::FormFields& fields, std::string_view name);

  bool operator==(const Form&) const = default;

 private:
  net::FormFields fields;
};

}  // namespace rask::protocol
