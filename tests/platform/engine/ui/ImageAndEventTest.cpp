/*
 * Checks how an image limits its fill amount and takes its sprite's size, and how an event copes
 * with listeners that change its list during a call. Such changes must not disturb the running
 * call, because listeners often unregister themselves.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "UITestScene.h"
#include "platform/engine/ui/UIEvent.h"

namespace rask::engine::ui {
namespace {

TEST(ImageTest, FillAmountIsClampedToZeroOne) {
  UITestScene scene;
  Image& bar = scene.With<Image>("Bar", {100, 10}, {0, 0});
  bar.ImageType = Image::Type::Filled;
  struct Case {
    float set;
    float shown;
  };
  for (const Case c : {Case{0.35F, 0.35F}, Case{1.5F, 1.0F}, Case{-0.2F, 0.0F}, Case{1.0F, 1.0F},
                       Case{std::numeric_limits<float>::quiet_NaN(), 0.0F}}) {
    bar.SetFillAmount(c.set);
    EXPECT_FLOAT_EQ(bar.FillAmount(), c.shown) << c.set;
  }
  auto texture = std::make_shared<Texture>("icon", 64, 32);
  bar.SetSprite(Sprite::Create(texture, Rect{0, 0, 64, 32}));
  // Replaces the 100 by 10 size with the sprite's 64 by 32.
  bar.SetNativeSize();
  EXPECT_TRUE(Approximately(bar.GetRectTransform()->Size(), {64, 32}));
}

TEST(UIEventTest, ListenersMayRemoveThemselvesAndAddOthersWhileRunning) {
  UIEvent<int> event;
  std::vector<int> calls;
  // Declared ahead and captured by reference, because the id is known only after the listener has
  // been added.
  ListenerId self = 0;
  self = event.AddListener([&](int v) {
    calls.push_back(v);
    event.RemoveListener(self);
    event.AddListener([&](int w) { calls.push_back(100 + w); });
  });
  event.AddListener([&](int v) { calls.push_back(10 + v); });
  event.Invoke(1);
  // The added listener waits for the next call, and the removal does not make the second listener
  // be skipped.
  EXPECT_EQ(calls, (std::vector<int>{1, 11}));
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<int>{1, 11, 12, 102}));
  EXPECT_EQ(event.ListenerCount(), 2U);
  event.RemoveAllListeners();
  event.Invoke(3);
  EXPECT_EQ(calls.size(), 4U);
}

}  // namespace
}  // namespace rask::engine::ui
