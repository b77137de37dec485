#pragma once
// The phones and tablets the demo's players play on: each player gets a
// device of its own (model, operating system, native display), drawn from a
// small set of common ones, so that what the game reports about a device
// differs from player to player as it does in the field.

#include <random>

#include "platform/engine/Device.h"

namespace rask::play {

// A device drawn from random. Its unique identifier and
// name are left for the caller.
engine::DeviceInfo DemoDevice(std::mt19937_64& random);

}  // namespace rask::play
