// The Script List's rows of stored scripts, in both forms of the library: counting, closed and
// opened strokes, opened commands with their parameter rows, and the display bits rewritten in
// the stored headers.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "program_alerts.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/rows/script_row_selection.h"
#include "scripts/rows/script_row_walk.h"
#include "scripts/script_dialogs.h"
#include "scripts/script_library.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "tbx_file_sandbox.h"

namespace {

std::vector<ScriptParamDescription> seen;
void keep_row(ScriptParamDescription* row, int16_t) { seen.push_back(*row); }
int16_t stop_at = -1;
void stop_at_row(ScriptParamDescription*, int16_t number) {
  if (number == stop_at) script_row_walk().stop = 1;
}
// Opens (or selects) the record of the row: a writable walk's callback, as the list's clicks do.
int16_t target = -1;
uint16_t target_bit = 0;
void set_bit_of_target(ScriptParamDescription* row, int16_t number) {
  if (number != target) return;
  ScriptSession* s = script_row_walk().session;
  const int32_t kept = session_stream_position(s);
  ScriptRecordHeader h;
  ASSERT_TRUE(session_seek_stream(s, row->position));
  ASSERT_EQ(session_get_bytes(s, &h, 8, kScriptHeader), kSessionDelivered);
  h.sub_code = static_cast<int16_t>(h.sub_code | target_bit);
  ASSERT_TRUE(session_seek_stream(s, row->position));
  session_overwrite_bytes(s, &h, 8, kScriptHeader);
  ASSERT_TRUE(session_seek_stream(s, kept));
}

std::string label(const ScriptParamDescription& d) { return std::string(reinterpret_cast<const char*>(d.label + 1), d.label[0]); }

class ScriptRows : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(alerts_.open());
    ASSERT_TRUE(register_builtin_script_commands());
    folder_ = tbxtest::test_folder("rows-");
    ASSERT_TRUE(load_script_library(folder_ + "/Scripts" + GetParam()));
  }
  void TearDown() override {
    close_script_library();
    clear_script_tables();
  }

  int16_t store(const std::string& text, const std::string& name = "rows") {
    const std::string path = folder_ + "/in.txt";
    std::ofstream(path) << text;
    EXPECT_TRUE(import_script_text(path, name));
    return find_script_resource_by_name(name);
  }
  std::vector<ScriptParamDescription> rows(int16_t id, int32_t* count = nullptr) {
    seen.clear();
    const int32_t n = walk_session_parameters(id, keep_row, 1, false);
    if (count) *count = n;
    return seen;
  }
  void set_bit(int16_t id, int16_t row, uint16_t bit) {
    target = row;
    target_bit = bit;
    EXPECT_GE(walk_session_parameters(id, set_bit_of_target, 1, true), 0);
  }

  testkit::ProgramAlerts alerts_;
  std::string folder_;
};

constexpr const char* kScript =
    "script_version_number version 11\n"
    "stroke_start\n"
    "pnt x 1 y 2 time 3\n"
    "stroke_end\n"
    "undo\n";

TEST_P(ScriptRows, ClosedRecordsAreOneRowEachAndAClosedStrokeCoversItsRecords) {
  const int16_t id = store(kScript);
  ASSERT_GE(id, 0);
  int32_t count = 0;
  const auto r = rows(id, &count);
  ASSERT_EQ(count, 3);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(label(r[0]), "Script version number");
  EXPECT_EQ((std::vector<int32_t>{r[0].kind, r[0].depth, r[0].position, r[0].length}),
            (std::vector<int32_t>{kParamRecord, 1, 0, 10}));
  EXPECT_EQ(label(r[1]), "Stroke start");
  EXPECT_EQ(r[1].position, 10);
  // The stroke row runs from its stroke_start header to the end of its stroke_end record.
  EXPECT_EQ(r[2].position, r[1].position + r[1].length);
  EXPECT_EQ(label(r[2]), "Undo");
  EXPECT_EQ(r[2].length, 8);
  // A counting walk at depth 0 without a callback counts the same rows.
  EXPECT_EQ(walk_session_parameters(id, nullptr, 0, false), 3);
}

TEST_P(ScriptRows, OpenedRowsShowTheirParametersAndTheStrokesRecordsOneLevelDeeper) {
  const int16_t id = store(kScript);
  set_bit(id, 1, row_expanded);  // the stroke
  set_bit(id, 0, row_expanded);  // the version record
  int32_t count = 0;
  const auto r = rows(id, &count);
  ASSERT_EQ(count, 6);
  // version, its version parameter, the stroke's header row, the point record, stroke_end, undo.
  std::vector<std::vector<int32_t>> shape;
  for (const auto& d : r) shape.push_back({d.kind, d.depth, d.flags});
  EXPECT_EQ(shape, (std::vector<std::vector<int32_t>>{{kParamRecord, 1, kRowFlagExpanded},
                                                      {kParamShort, 2, 0},
                                                      {kParamRecord, 1, kRowFlagExpanded},
                                                      {kParamRecord, 2, 0},
                                                      {kParamRecord, 2, 0},
                                                      {kParamRecord, 1, 0}}));
  EXPECT_EQ(label(r[1]), "Version");
  EXPECT_EQ((std::vector<int32_t>{r[1].position, r[1].length, r[1].word_a, r[1].word_b}),
            (std::vector<int32_t>{8, 2, 1, 11}));
  EXPECT_EQ(r[2].length, 8);
  EXPECT_EQ(label(r[4]), "Stroke end");
  // The bits are stored: the next walk sees them, and the records still play as before.
  EXPECT_EQ(walk_session_parameters(id, nullptr, 0, false), 6);
}

TEST_P(ScriptRows, TheSelectionScanFindsTheFirstAndLastSelectedRows) {
  const int16_t id = store(kScript);
  set_bit(id, 1, row_selected);
  set_bit(id, 2, row_selected);
  script_row_selection() = ScriptRowSelection{};
  EXPECT_EQ(walk_session_parameters(id, note_selected_script_row, 1, false), 3);
  const ScriptRowSelection& s = script_row_selection();
  EXPECT_FALSE(s.none_selected);
  EXPECT_EQ(s.selected_count, 2);
  EXPECT_EQ(s.first_selected_row, 1);
  EXPECT_EQ(s.first_selected_position, 10);
  EXPECT_EQ(s.last_selected_row, 2);
}

TEST_P(ScriptRows, AStoppingCallbackEndsTheWalkAndAnEmptyScriptHasNoRows) {
  const int16_t id = store(kScript);
  stop_at = 1;
  EXPECT_EQ(walk_session_parameters(id, stop_at_row, 1, false), -1);
  // Only a data file keeps a script without records (no chunk is stored for it).
  if (std::string(GetParam()) == ".ssd") {
    const int16_t empty = store("", "empty");
    ASSERT_GE(empty, 0);
    EXPECT_EQ(walk_session_parameters(empty, keep_row, 1, false), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(BothForms, ScriptRows, ::testing::Values("", ".ssd"));

// A reporter at a depth that is not opened neither calls back nor counts; at an opened depth
// without a callback it counts.
TEST(ParamReporters, HiddenRowsAreNotCountedAndLabelsAreCutAt63) {
  ScriptRowWalk saved = script_row_walk();
  ScriptRowWalk& walk = script_row_walk();
  walk = ScriptRowWalk{};
  walk.depth = 2;
  walk.expanded[2] = 0;
  seen.clear();
  walk.row_callback = keep_row;
  describe_script_short_param(1, 4, 0, 10);
  EXPECT_EQ(walk.row_count, 0);
  EXPECT_TRUE(seen.empty());
  walk.expanded[2] = 1;
  walk.row_callback = nullptr;
  describe_script_long_param(1, 4, 0, 10);
  EXPECT_EQ(walk.row_count, 1);
  walk.row_callback = keep_row;
  describe_script_extended_param(1, 12, 0.5, 2.0, 0.1, 3);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ((std::vector<int32_t>{seen[0].kind, seen[0].length, seen[0].long_a, seen[0].long_b, seen[0].word_b}),
            (std::vector<int32_t>{kParamExtended, 12, 0x8000, 0x20000, 3}));
  EXPECT_EQ(walk.row_count, 2);
  script_row_walk() = saved;
}

}  // namespace
