/*
 * Runs the start-up chain with fake steps and then checks the program's real table of steps. The
 * fake steps log their number in g_ran, and record_message stands in for the message display and
 * logs to g_messages, so a test can compare what ran with what was shown. These logs and g_failing
 * are globals, which the StartupChain fixture resets around its tests. The StartupTables tests
 * call real start functions, after first freeing what those functions build.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/frame/startup.h"
#include "content/startup_library_steps.h"
#include "content/contents_manager.h"
#include "palettes/palette_start_services.h"
#include "scripts/script_scanner.h"
#include "selection/selection_work_areas.h"

namespace {

std::vector<std::string> g_ran;
std::vector<std::pair<int16_t, int16_t>> g_messages;
// Index of the step that is to fail; -1 matches no step, so the whole chain succeeds.
int g_failing = -1;

std::string g_named;
void record_message(int16_t list, int16_t item, const unsigned char* name) {
  g_messages.emplace_back(list, item);
  // The name is a length-prefixed string and may be null, which is kept as an empty string.
  g_named = name ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : std::string();
}

// A chain entry holds a plain function pointer, so the step number has to be a template argument.
// The step logs itself before it reports failure, which is why a failure at index 2 leaves three
// entries in g_ran.
template <int N>
bool step() {
  g_ran.push_back(std::to_string(N));
  return N != g_failing;
}

// The second value is the message shown when the step fails; 0 means that the chain stops without
// a message.
const InitChainStep kChain[] = {
    {"one", 1, step<0>}, {"two", 3, step<1>}, {"three", 0, step<2>}, {"four", 0, step<3>}, {"five", 5, step<4>},
};

class StartupChain : public ::testing::TestWithParam<std::pair<int, int16_t>> {
 protected:
  void SetUp() override {
    g_ran.clear();
    g_messages.clear();
    set_startup_message_proc(record_message);
  }
  void TearDown() override {
    set_startup_message_proc(nullptr);
    g_failing = -1;
  }
};

TEST_P(StartupChain, AFailingStepShowsOnlyItsOwnMessageAndStopsTheChain) {
  auto [failing, message] = GetParam();
  g_failing = failing;
  EXPECT_FALSE(run_initialisation_chain(kChain, 5));
  EXPECT_EQ(g_ran.size(), static_cast<size_t>(failing + 1));
  if (message == 0) {
    EXPECT_TRUE(g_messages.empty());
  } else {
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], std::make_pair(kStartupMessageList, message));
  }
}

// Pairs of failing index and expected message: with (1, 3) the steps 0 and 1 run, and message 3 is
// the one shown.
INSTANTIATE_TEST_SUITE_P(EachStep, StartupChain,
                         ::testing::Values(std::make_pair(0, int16_t{1}), std::make_pair(1, int16_t{3}),
                                           std::make_pair(2, int16_t{0}), std::make_pair(4, int16_t{5})));

// A plain test on a parameterised fixture has no parameter, so GetParam() must not be called here.
TEST_F(StartupChain, AllStepsRunInOrderWhenNoneFails) {
  EXPECT_TRUE(run_initialisation_chain(kChain, 5));
  EXPECT_EQ(g_ran, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(StartupChain, TileEngineErrorsShowTheirNumberOfTheErrorList) {
  const unsigned char path[] = "\x04/tmp";
  report_tile_engine_error(603, path);
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0], std::make_pair(int16_t{1}, int16_t{603}));
  EXPECT_EQ(g_named, "/tmp");
}

TEST(StartupTables, TheProgramsChainKeepsItsMessagesInOrder) {
  std::vector<int16_t> messages;
  for (const InitChainStep& s : kInitChain) messages.push_back(s.message);
  EXPECT_EQ(messages, (std::vector<int16_t>{1, 3, 0, 0, 5, 6, 7, 8, 9}));
}

TEST(StartupTables, TheWorkspaceSelectionAndScriptStepsRunTheirAreasOwnStarts) {
  // The indices are fixed, so the name checks below catch a step that was added or moved in the
  // table.
  const InitChainStep& workspace = kInitChain[2];
  const InitChainStep& selection = kInitChain[6];
  const InitChainStep& scanner = kInitChain[8];
  EXPECT_STREQ(workspace.name, "workspace and content libraries");
  EXPECT_STREQ(selection.name, "selection work areas");
  EXPECT_STREQ(scanner.name, "script scanner tables");
  ASSERT_NE(workspace.run, nullptr);
  ASSERT_NE(selection.run, nullptr);
  ASSERT_NE(scanner.run, nullptr);
  // Without the contents manager's preference file the workspace cannot be read.
  delete_contents_manager();
  EXPECT_FALSE(workspace.run());
  // Freed first, so that the record and the character class found afterwards must come from the
  // steps run here.
  free_selection_work_areas();
  free_script_scanner();
  EXPECT_TRUE(selection.run());
  EXPECT_NE(selection_work_areas().record, nullptr);
  EXPECT_TRUE(scanner.run());
  EXPECT_EQ(script_char_class('x'), kScriptClassLetter);
  EXPECT_EQ(kInitChain[0].run, init_outline_text_engine);
  EXPECT_EQ(kInitChain[0].message, 1);
  EXPECT_EQ(workspace.run, open_core_libraries);
  EXPECT_EQ(scanner.run, init_script_scanner);
}

}  // namespace
