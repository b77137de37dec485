// Player 1's transcript: the line format, the file, and what the screen
// observer reports (and does not repeat).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/Widgets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/UIFactory.h"
#include "tools/rask/play/Transcript.h"

namespace rask::play {
namespace {

// Writes two entries, reads the file back and compares it as a whole, so column widths, rounding
// and line ends are all fixed by this test.
TEST(TranscriptWriter, OneLinePerEntryWithFrameAndTime) {
  const auto path = std::filesystem::temp_directory_path() / "rask-play-transcript-test.txt";
  {
    // The inner block ends the writer's life before the file is read.
    TranscriptWriter writer;
    ASSERT_TRUE(writer.Open(path.string()));
    writer.Add(0, 0.0, "start", "game process start 1");
    // Picked for its edge cases: 2.5666 is rounded to 2.57, and the line break inside the text
    // becomes a space, because one entry must stay on one line.
    writer.Add(77, 2.5666, "status", "Sign In success!\nsecond line");
    writer.Flush();
    ASSERT_EQ(writer.Entries().size(), 2U);
    EXPECT_EQ(writer.Entries()[1].Frame, 77);
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // Removed before the comparison, so a failed check leaves no file behind.
  std::filesystem::remove(path);
  // The frame is right-aligned to 6 places and the seconds to 8 with two decimals. The kind is
  // padded so that the text begins in the same column for "start" and "status".
  EXPECT_EQ(text.str(),
            "[frame      0 |     0.00 s] start   game process start 1\n"
            "[frame     77 |     2.57 s] status  Sign In success! second line\n");

  // A folder that does not exist makes Open return a failure, which the caller can test.
  TranscriptWriter unwritable;
  EXPECT_FALSE(unwritable.Open("/nonexistent-folder/t.txt"));
}

// The observer keeps what it saw at the last look and reports only differences. Four looks cover
// the first sight, no change, several changes at once, and a return into view.
TEST(ScreenObserver, ReportsScenesPanelsAndLabelsAsTheyChange) {
  engine::Engine engine;
  ASSERT_TRUE(engine.GetScenes().Register(0, "Login", [](engine::Engine& e) {
    engine::GameObject& canvas = engine::ui::CreateCanvas(e, "Canvas");
    engine::GameObject& panel = MakeGroup(e, "SignInPanel", canvas);
    MakeLabel(e, "Title", panel, {0.0F, 0.0F}, "Welcome");
    MakeLabel(e, "Status", canvas, {0.0F, 100.0F});
    // The last argument makes the panel start hidden.
    MakeGroup(e, "SignUpPanel", canvas, false);
  }));
  ASSERT_TRUE(engine.GetScenes().LoadScene(0));
  engine.Step(0.1F);

  std::vector<std::string> seen;
  // Changes on the paths listed here are reported as "status" with the bare text; other labels
  // come as "label" with their path in front.
  ScreenObserver observer({"Canvas/Status"});
  // Puts kind and text into one string, so a whole look can be compared with a plain list.
  const auto look = [&] {
    observer.Look(
        engine, [&](const std::string& kind, const std::string& text) { seen.push_back(kind + " " + text); });
  };
  look();
  EXPECT_EQ(seen, (std::vector<std::string>{"scene Login (0)", "panel Canvas/SignInPanel shown",
                                            "label Canvas/SignInPanel/Title: Welcome"}))
      << "a panel hidden from the start and an empty label are not news";

  seen.clear();
  look();
  EXPECT_TRUE(seen.empty()) << "nothing changed, nothing reported";

  engine.Find("Canvas/Status")->GetComponent<engine::ui::Text>()->SetText("Password is incorrect!");
  engine.Find("Canvas/SignInPanel")->SetActive(false);
  // Panels that are hidden at the time are reached from their parent with FindChild, here and
  // again for SignInPanel below; Find is used for objects in sight.
  engine.Find("Canvas")->FindChild("SignUpPanel")->SetActive(true);
  look();
  // The order follows the canvas's children, not the order of the changes: the status text was set
  // first and yet comes second. The title that vanished with its panel gets no line of its own.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"panel Canvas/SignInPanel hidden", "status Password is incorrect!",
                                      "panel Canvas/SignUpPanel shown"}));

  seen.clear();
  engine.Find("Canvas")->FindChild("SignInPanel")->SetActive(true);
  look();
  // The title still says "Welcome" as before, so comparing texts alone would stay silent. Hiding
  // it has to clear what the observer remembers.
  EXPECT_EQ(seen, (std::vector<std::string>{"panel Canvas/SignInPanel shown",
                                            "label Canvas/SignInPanel/Title: Welcome"}))
      << "a label that comes back into sight is reported again";
}

}  // namespace
}  // namespace rask::play
