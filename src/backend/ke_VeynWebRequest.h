#pragma once
// Sends a form with POST and hands the classified reply to a callback. The
// sending task runs on the host component given at construction and stops,
// releasing its request, when the host's object is destroyed or deactivated.

#include <functional>
#include <string>

#include "backend/VeynResult.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "protocol/Form.h"

namespace rask {

class ke_VeynWebRequest {
 public:
  using Callback = std::function<void(const VeynResult&)>;

  explicit ke_VeynWebRequest(engine::Component& host) : instanceReference(host) {}

  // Starts DoPost on the host and returns at once (the task runs up to its
  // first wait inside this call). With the host gone, logs an error and sends
  // nothing.
  void POST(std::string uri, protocol::Form postData, Callback callBack = {});

  // The task: posts the form, waits across frames until the request is done,
  // calls callBack (when given) with the result, then releases the request.
  // Without an HTTP client the callback gets an Error result at once.
  // Uses the current engine's HTTP client; POST uses the host's.
  static engine::Task DoPost(std::string uri, protocol::Form postData, Callback callBack);

  engine::Ref<engine::Component> instanceReference;

 private:
  static engine::Task DoPost(net::HttpClient* http, std::string uri, protocol::Form postData,
                             Callback callBack);
};

}  // namespace rask
