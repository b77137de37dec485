/*
 * Exercises the interactive controls with simulated mouse, touch and typed input on a canvas of
 * 800 by 600. Most tests build a control from an element with an image to hit, register listeners
 * that record what they get, then press, drag or type through the driver helpers. They compare
 * both the control's state and the exact list of notifications, so a missing or doubled event
 * fails. Positions of elements are offsets from the screen centre at (400, 300).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestScene.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/engine/ui/UIDriver.h"

namespace rask::engine::ui {
namespace {

// A button with a label child, as authored: the press lands on the label's
// object or the button's image and must reach the button either way.
Button& MakeButton(UITestScene& scene, const std::string& name, Vector2 at, int& clicks) {
  GameObject& object = scene.Element(name, {160, 40}, at);
  object.AddComponent<Image>();
  auto& button = object.AddComponent<Button>();
  scene.With<Text>("Label", {160, 40}, {0, 0}, &object).SetText(name);
  // The counter is captured by reference, so it has to outlive any click on the button.
  button.onClick.AddListener([&clicks] { ++clicks; });
  return button;
}

TEST(ButtonTest, APlayerPressInvokesListenersOnlyWhenInteractable) {
  UITestScene scene;
  int clicks = 0;
  Button& button = MakeButton(scene, "Play", {0, 0}, clicks);

  EXPECT_TRUE(Click(button));
  EXPECT_EQ(clicks, 1);

  button.SetInteractable(false);
  // The return value is left unchecked here; what counts is that the listener stays silent.
  Click(button);
  EXPECT_EQ(clicks, 1);
  button.SetInteractable(true);

  auto& group = scene.canvas->AddComponent<CanvasGroup>();
  group.Interactable = false;
  // The button's own flag is on again at this point, so the group alone must block the click.
  Click(button);
  EXPECT_EQ(clicks, 1) << "a group fade that is not interactable covers the button";
  group.Interactable = true;

  button.GetGameObject().SetActive(false);
  // An inactive button cannot be clicked through the driver, and a raw press at its old place, the
  // screen centre, must not reach it either.
  EXPECT_FALSE(Click(button));
  PressAt(scene.engine, {400, 300});
  EXPECT_EQ(clicks, 1);
}

TEST(ButtonTest, TheTopmostElementTakesThePressAndReleasingElsewhereIsNoClick) {
  UITestScene scene;
  int clicks = 0;
  Button& button = MakeButton(scene, "Play", {0, 0}, clicks);
  // An image drawn over the button's left half swallows presses there.
  scene.With<Image>("Cover", {80, 40}, {-40, 0});
  // The button spans 320..480 and the cover 320..400, so 360 hits the cover, which was created
  // later and is drawn on top, while 440 hits the button alone.
  PressAt(scene.engine, {360, 300});
  EXPECT_EQ(clicks, 0);
  PressAt(scene.engine, {440, 300});
  EXPECT_EQ(clicks, 1);

  // Down on the button, up away from it.
  Input& input = scene.engine.GetInput();
  input.SetMousePosition({440, 300});
  input.SetMouseButton(0, true);
  // Press and release need a frame each: the engine looks at the input state once per step, so
  // setting both before one step would hide the press.
  scene.engine.Step(0.016F);
  input.SetMousePosition({100, 100});
  input.SetMouseButton(0, false);
  scene.engine.Step(0.016F);
  // The count is still the one from the press at 440, because a click needs the release over the
  // element that took the press.
  EXPECT_EQ(clicks, 1);

  // The first touch is the pointer on a phone.
  input.SetTouches({Touch{0, {440, 300}, {}, TouchPhase::Began}});
  scene.engine.Step(0.016F);
  // The same finger id ends at the same point, which completes the click and raises the count from
  // 1 to 2.
  input.SetTouches({Touch{0, {440, 300}, {}, TouchPhase::Ended}});
  scene.engine.Step(0.016F);
  EXPECT_EQ(clicks, 2);
  (void)button;
}

// Records every pointer event it gets.
struct Probe : Component,
               IPointerDownHandler,
               IPointerUpHandler,
               IPointerEnterHandler,
               IPointerExitHandler,
               IBeginDragHandler,
               IDragHandler,
               IEndDragHandler {
  void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
  void OnPointerEnter(PointerEventData&) override { events.push_back("enter"); }
  void OnPointerExit(PointerEventData&) override { events.push_back("exit"); }
  void OnBeginDrag(PointerEventData&) override { events.push_back("begin"); }
  void OnDrag(PointerEventData& data) override {
    events.push_back("drag");
    last = data.Position;
    // Follow the pointer, as a draggable control does.
    GetTransform().SetPosition({data.Position.x, data.Position.y, 0.0F});
  }
  void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
  std::vector<std::string> events;
  Vector2 last;
};

TEST(PointerEventsTest, DragEventsReachTheComponentUnderThePress) {
  UITestScene scene;
  GameObject& knob = scene.Element("Knob", {60, 60}, {0, 0});
  knob.AddComponent<Image>();
  Probe& probe = knob.AddComponent<Probe>();

  // Steps of 20 pixels keep the pointer over the knob, which follows it.
  Drag(scene.engine, {400, 300}, {600, 300}, 10);
  std::vector<std::string> expected{"down", "enter", "begin"};
  expected.insert(expected.end(), 10, "drag");
  // The release is reported before the end of the drag; a handler that cleans up on release must
  // expect one more event.
  expected.insert(expected.end(), {"up", "end"});
  EXPECT_EQ(probe.events, expected);
  EXPECT_TRUE(Approximately(probe.last, {600, 300}));
  EXPECT_TRUE(Approximately(GetRect(knob)->Position().XY(), {600, 300}));

  // A small wobble below the threshold is no drag; moving off the knob is an exit.
  probe.events.clear();
  Drag(scene.engine, {600, 300}, {604, 300}, 1);
  // There is no second enter event, since the pointer was still over the knob after the first
  // drag. Without a drag event the knob also stays where it was.
  EXPECT_EQ(probe.events, (std::vector<std::string>{"down", "up"}));
  scene.engine.GetInput().SetMousePosition({10, 10});
  scene.engine.Step(0.016F);
  EXPECT_EQ(probe.events.back(), "exit");
}

TEST(SliderTest, ValueStaysInRangeAndFollowsThePointer) {
  UITestScene scene;
  Slider& slider = scene.With<Slider>("Size", {200, 20}, {0, 0});  // spans 300..500
  // Gives the pointer something to hit across the slider's full width; the press on this child
  // must find its way up to the slider.
  scene.With<Image>("Background", {200, 20}, {0, 0}, &slider.GetGameObject());
  std::vector<float> seen;
  slider.onValueChanged.AddListener([&seen](float v) { seen.push_back(v); });
  slider.SetMinValue(0.5F);
  slider.SetMaxValue(2.0F);
  // Raising the minimum pushes the value up to 0.5 and counts as a change, which is why 0.5 is the
  // first recorded notification.
  EXPECT_FLOAT_EQ(slider.Value(), 0.5F);  // moved into the new range

  slider.SetValue(7.0F);
  EXPECT_FLOAT_EQ(slider.Value(), 2.0F);
  slider.SetValue(2.0F);              // unchanged: no notification
  PressAt(scene.engine, {350, 300});  // a quarter along
  // 350 lies 50 of 200 pixels along, a fraction of 0.25, and 0.5 + 0.25 * 1.5 = 0.875.
  EXPECT_NEAR(slider.Value(), 0.875F, 1e-4F);
  Drag(scene.engine, {350, 300}, {500, 300}, 3);
  EXPECT_FLOAT_EQ(slider.Value(), 2.0F);
  // The order proves that setting 2.0 a second time was silent: the entry after 2.0 is already the
  // one from the press. The number of drag notifications is left open, so the last one is checked
  // from the back.
  ASSERT_GE(seen.size(), 4U);
  EXPECT_FLOAT_EQ(seen[0], 0.5F);
  EXPECT_FLOAT_EQ(seen[1], 2.0F);
  EXPECT_NEAR(seen[2], 0.875F, 1e-4F);
  EXPECT_FLOAT_EQ(seen.back(), 2.0F);

  slider.SetWholeNumbers(true);
  slider.SetValue(1.4F);
  EXPECT_FLOAT_EQ(slider.Value(), 1.0F);
}

TEST(ToggleTest, ClickFlipsAndNotifies) {
  UITestScene scene;
  Toggle& toggle = scene.With<Toggle>("Remember", {40, 40}, {0, 0});
  toggle.GetGameObject().AddComponent<Image>();
  Image& mark = scene.With<Image>("Checkmark", {30, 30}, {0, 0}, &toggle.GetGameObject());
  toggle.Checkmark = &mark;
  // Sets a known start state before the listener exists, so the first click must turn the toggle
  // on.
  toggle.SetIsOnWithoutNotify(false);
  std::vector<bool> seen;
  toggle.onValueChanged.AddListener([&seen](bool on) { seen.push_back(on); });

  Click(toggle);
  EXPECT_TRUE(toggle.IsOn());
  // The mark's enabled state follows the toggle's value.
  EXPECT_TRUE(mark.Enabled());
  Click(toggle);
  EXPECT_FALSE(toggle.IsOn());
  toggle.SetIsOn(false);  // no change, no event
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(DropdownTest, ChoosingAnOptionThroughTheOpenListNotifies) {
  UITestScene scene;
  Dropdown& dropdown = scene.With<Dropdown>("Category", {200, 30}, {0, 100});
  dropdown.GetGameObject().AddComponent<Image>();
  Text& caption = scene.With<Text>("Caption", {200, 30}, {0, 0}, &dropdown.GetGameObject());
  // The caption covers the dropdown completely; as a raycast target it would take the press before
  // the image below it.
  caption.RaycastTarget = false;
  dropdown.CaptionText = &caption;
  dropdown.AddOptions(std::vector<std::string>{"ALL", "RIFLES", "PISTOLS"});
  // The first option is selected by default, and adding options refreshes the caption without a
  // further call.
  EXPECT_EQ(caption.GetText(), "ALL");
  std::vector<int> seen;
  dropdown.onValueChanged.AddListener([&seen](int v) { seen.push_back(v); });

  // Indexes start at zero, so 2 picks the third option. Picking it also closes the list.
  ASSERT_TRUE(Choose(dropdown, 2));
  EXPECT_EQ(dropdown.Value(), 2);
  EXPECT_EQ(caption.GetText(), "PISTOLS");
  EXPECT_FALSE(dropdown.IsExpanded());

  // A click beside the open list closes it without a choice.
  Click(dropdown);
  ASSERT_TRUE(dropdown.IsExpanded());
  PressAt(scene.engine, {700, 50});
  EXPECT_FALSE(dropdown.IsExpanded());
  EXPECT_EQ(dropdown.Value(), 2);

  dropdown.SetValue(9);
  EXPECT_EQ(dropdown.Value(), 2) << "clamped to the last option, unchanged";
  dropdown.ClearOptions();
  EXPECT_EQ(dropdown.Value(), 0);
  EXPECT_EQ(caption.GetText(), "");
  // Only the choice from the list is recorded. Neither the clamped value nor clearing the options
  // notifies, although clearing moves the value from 2 back to 0.
  EXPECT_EQ(seen, (std::vector<int>{2}));
}

TEST(DropdownTest, AnOpenListGoesAwayWithItsDropdown) {
  UITestScene scene;
  Dropdown& dropdown = scene.With<Dropdown>("Category", {200, 30}, {0, 0});
  dropdown.GetGameObject().AddComponent<Image>();
  dropdown.AddOptions(std::vector<std::string>{"A", "B"});
  Click(dropdown);
  ASSERT_TRUE(dropdown.IsExpanded());
  dropdown.GetGameObject().SetActive(false);
  // The state changes at once, before any frame has run, while the list object itself is looked up
  // after the next step.
  EXPECT_FALSE(dropdown.IsExpanded());
  scene.engine.Step(0.016F);
  // The list hangs directly under the canvas and not under the dropdown, so deactivating the
  // dropdown would not hide it by itself; it has to be removed explicitly.
  EXPECT_EQ(scene.engine.Find("Canvas/Dropdown List"), nullptr);

  // Left open when the engine ends: torn down with everything else.
  dropdown.GetGameObject().SetActive(true);
  Click(dropdown);
  EXPECT_TRUE(dropdown.IsExpanded());
}

TEST(InputFieldTest, TypingGoesThroughFocusAndEndsWithOneEndEdit) {
  UITestScene scene;
  InputField& field = scene.With<InputField>("User", {200, 30}, {0, 0});
  field.GetGameObject().AddComponent<Image>();
  Text& shown = scene.With<Text>("Text", {200, 30}, {0, 0}, &field.GetGameObject());
  shown.RaycastTarget = false;
  field.TextComponent = &shown;
  std::vector<std::string> changes;
  std::vector<std::string> ends;
  field.onValueChanged.AddListener([&changes](const std::string& t) { changes.push_back(t); });
  field.onEndEdit.AddListener([&ends](const std::string& t) { ends.push_back(t); });

  // Characters reach the text only while the field has focus; otherwise they are dropped without
  // an event.
  field.TypeCharacters("ignored");  // not focused
  EXPECT_EQ(field.GetText(), "");

  ASSERT_TRUE(Type(field, "abc"));
  EXPECT_EQ(field.GetText(), "abc");
  EXPECT_EQ(shown.GetText(), "abc");
  // One change event per character, each carrying the whole text so far, but a single end event on
  // submitting.
  EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab", "abc"}));
  EXPECT_EQ(ends, (std::vector<std::string>{"abc"}));
  EXPECT_FALSE(field.IsFocused());

  // Without submitting, a press elsewhere ends the edit.
  ASSERT_TRUE(Type(field, "\bd", false));
  EXPECT_TRUE(field.IsFocused());
  PressAt(scene.engine, {50, 50});
  EXPECT_FALSE(field.IsFocused());
  EXPECT_EQ(ends.back(), "abd");
}

TEST(InputFieldTest, ContentTypeAndLimitFilterWhatIsTyped) {
  UITestScene scene;
  InputField& field = scene.With<InputField>("Pass", {200, 30}, {0, 0});
  field.GetGameObject().AddComponent<Image>();
  field.Type = InputField::ContentType::Password;
  field.CharacterLimit = 4;
  Type(field, "s3cr\xC3\xA9t");
  // The limit stops the text after four characters, so the two-byte character and the t after it
  // are dropped whole.
  EXPECT_EQ(field.GetText(), "s3cr");
  EXPECT_EQ(field.DisplayedText(), "****");

  // Zero lifts the limit rather than forbidding input.
  field.CharacterLimit = 0;
  field.SetText("p\xC3\xA9");
  EXPECT_EQ(field.DisplayedText(), "**") << "one mark per character, not per byte";

  field.Type = InputField::ContentType::IntegerNumber;
  // Typing appends to what is there, so the old password has to be cleared first.
  field.SetText("");
  Type(field, "-1a2-3");
  // The letter is filtered out, and a minus sign is accepted at the start but not after a digit.
  EXPECT_EQ(field.GetText(), "-123");
}

}  // namespace
}  // namespace rask::engine::ui
