#pragma once
// The data store's change event: listeners get the signed-in user's record
// (none before the first sign-in) whenever saved data changed.

#include <memory>

#include "backend/LoginUserInfo.h"
#include "platform/framework/MulticastEvent.h"

namespace rask {

using OnUpdateDataEvent = MulticastEvent<const std::shared_ptr<LoginUserInfo>&>;

}  // namespace rask
