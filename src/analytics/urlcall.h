#pragma once
// The user-limit fetch: when its object starts, GETs the user limit script of
// the game's web server once and keeps the integer it answers in the
// process-wide flag `s`, which the login scene's start-up reads (without
// waiting for the reply: 0 until one has been parsed).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace rask {

class urlcall : public engine::Component {
 public:
  // Scheme and host of the game's web server ("https://game.example"). When
  // empty at Start: OutreachSettings::ServerBaseUrl when the deployment set
  // one, else the server of the account settings' PhpHostPath, the same
  // server every account script is asked on.
  std::string BaseAddress;

  // The user limit flag of the current engine (one per game process).
  static std::int32_t& s();
  static std::int32_t& s(engine::Engine& engine);

  // The fetch (a task on this component), started by Start with the full
  // address of the user limit script. A network failure writes
  // "<file name>: Error: <error text>" and keeps `s`; otherwise the whole
  // body is read as a decimal 32-bit integer (sign and surrounding white
  // space allowed; an HTTP error status is read the same way): a number is
  // stored in `s` and logged, anything else keeps `s`. The request is
  // released before the task ends.
  engine::Task GetRequest(std::string uri);

  // The address's last segment after its final "/" (the script's file name).
  static std::string_view FileName(std::string_view uri);
  // Scheme and host of an absolute address, without a trailing "/":
  // "https://game.example:8080/php/" gives "https://game.example:8080";
  // empty for an address without a scheme and host.
  static std::string ServerOf(std::string_view address);

 protected:
  void Start() override;
};

}  // namespace rask
