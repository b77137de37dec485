/*
 * Starts a clan request with its kind and hash, in that order, and returns the form for further
 * fields.
 */
#include "protocol/ClanRequests.h"

#include "protocol/Fields.h"
#include "protocol/RequestHash.h"

namespace rask::protocol {

Form ClanForm(ClanType type, std::string_view secret) {
  Form form;
  form.Add(field::Type, static_cast<std::int32_t>(type))
      .Add(field::Hash, RequestHash(subject::ClanScore(), secret));
  return form;
}

}  // namespace rask::protocol
