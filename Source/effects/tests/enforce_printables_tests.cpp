// Enforce printable colours: the colours of the area become what the standard setup prints,
// under one undo step and one record, the top bytes kept; the script command; and the dialog
// through its row.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"

#include <string>

#include "commands/menu_commands.h"
#include "shipped_separations.h"
#include "color/adjust/enforce_printables.h"
#include "color/separation_tables.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

// Both colours leave the top byte zero, so a pixel has to be masked with 0x00FFFFFF before it is
// compared with them.
constexpr uint32_t kGreen = 0x0000FF00, kWhite = 0x00FFFFFF;

class EnforcePrintables : public effectstest::DocumentWindowTest {
 protected:
  EnforcePrintables() : DocumentWindowTest(30, 40, kWhite) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    shipped_ = std::make_unique<testkit::ShippedSeparations>();
    // Only part of the document turns green: (5, 5) lies inside this rectangle and (30, 5) outside
    // it, so the tests can sample one green and one white pixel.
    paint(c, ShortRect{0, 0, 30, 20}, kGreen);
  }
  void TearDown() override {
    shipped_.reset();
    DocumentWindowTest::TearDown();
  }
  // The menu's text command, as the Effects menu runs it.
  static void choose_printable_colors() {
    // The leading byte is the length of the text: 0x10 is 16, the characters in "Printable
    // Colors". Change both together.
    const unsigned char text[] = "\x10Printable Colors";
    perform_menu_command_by_text(text, nullptr, 0, 0);
  }
  // What the standard setup prints for the colour.
  static uint32_t printed(uint32_t colour) {
    // Computes the expected value through the separation tables instead of hard-coding it, so the
    // tests follow whatever the standard setup holds. The single word is converted in place, first
    // to inks and then back to RGB, and the load flag is handed to the release call.
    const unsigned char standard[] = "\x08Standard";
    bool loaded = false;
    EXPECT_TRUE(load_separation_tables(standard, &loaded));
    uint32_t inks = rgb_to_inks(colour);
    inks_to_rgb_row(&inks, &inks, 1);
    release_separation_tables(loaded);
    return inks;
  }
  std::unique_ptr<testkit::ShippedSeparations> shipped_;
};

TEST_F(EnforcePrintables, PlaybackPrintsEveryColourOfTheAreaUnderOneUndoStep) {
  // Read before the command runs, because the later check joins this byte to the printed colour.
  const uint32_t top = at(c, 5, 5) & 0xFF000000u;
  enforce_printables(1);
  const uint32_t green = printed(kGreen);
  // Guards the test itself: if green printed as green, a command that did nothing would pass the
  // next check.
  EXPECT_NE(green, kGreen) << "pure green is out of the inks' reach";
  EXPECT_EQ(at(c, 5, 5), top | green) << "the top byte stays";
  EXPECT_EQ(at(c, 30, 5) & 0x00FFFFFFu, printed(kWhite));
  // Runs after two calls to printed() as well, so that helper must also release what it loads.
  EXPECT_FALSE(separations_loaded()) << "the command frees the tables it loaded";
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kEnforcePrintablesOpcode);
  EXPECT_EQ(recorded_words(kEnforcePrintablesOpcode).size(), 1u);
  undo_last_operation(false);
  EXPECT_EQ(at(c, 5, 5) & 0x00FFFFFFu, kGreen);
}

TEST_F(EnforcePrintables, TheScriptLinePrintsAndPlaysBack) {
  ASSERT_TRUE(register_builtin_script_commands());
  ScriptSession parsed;
  parsed.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("enforce_printables\n", &parsed));
  // Reading goes through a rewound copy, which starts at the record just compiled.
  ScriptSession read = parsed;
  read.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&read, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.opcode, kEnforcePrintablesOpcode);
  EXPECT_EQ(h.length, 8);
  std::string printed_line;
  set_script_print_target(&printed_line);
  EXPECT_TRUE(enforce_printables_script_handler(kScriptPrint, &read, &h, nullptr));
  // Detach the target once the line is captured, so that later printing can't reach this local
  // string.
  set_script_print_target(nullptr);
  EXPECT_EQ(printed_line, "enforce_printables\n");
  EXPECT_TRUE(enforce_printables_script_handler(kScriptPlay, &read, &h, nullptr));
  EXPECT_EQ(at(c, 5, 5) & 0x00FFFFFFu, printed(kGreen));
  ScriptSession bad;
  bad.flags = kSessionOpen;
  // The command takes no arguments, so a trailing number must fail to compile.
  EXPECT_FALSE(compile_script_string("enforce_printables 3\n", &bad));
}

TEST_F(EnforcePrintables, TheRowShowsTheDialogCancelKeepsTheImageAndOkPrintsIt) {
  testkit::DialogAnswer answer(desktop_, 3);
  // The answer is set before the command is chosen; item 2 cancels, and item 1 below accepts.
  answer.clicks({2});
  choose_printable_colors();
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(newest_undo_record(c), nullptr) << "Cancel";
  EXPECT_EQ(at(c, 5, 5) & 0x00FFFFFFu, kGreen);
  answer.clicks({1});
  choose_printable_colors();
  EXPECT_TRUE(answer.seen());
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(at(c, 5, 5) & 0x00FFFFFFu, printed(kGreen));
}

}  // namespace
