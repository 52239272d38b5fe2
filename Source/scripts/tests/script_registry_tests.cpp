// The three command tables: what registration refuses, and what the built-in registration leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>
#include <string>

#include "paint/stroke_records.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/header_commands.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"

namespace {

// The two handlers have the same body and are told apart by address, so a lookup shows which
// registration holds a row.
bool spy(int16_t, ScriptSession*, ScriptRecordHeader*, void*) { return true; }
bool other(int16_t, ScriptSession*, ScriptRecordHeader*, void*) { return true; }

// The tables belong to the process and keep what earlier cases put there, so the case empties them
// before it claims rows by number.
TEST(ScriptRegistry, RegistrationRefusesWhatIsTakenReservedOrOutOfRange) {
  clear_script_tables();
  // Opcode 348 is one past the last row and -1 is below the first; 347 is accepted further down,
  // which pins the upper edge exactly.
  EXPECT_EQ(register_script_opcode(348, spy, 0), kScriptErrorBadOpcode);
  EXPECT_EQ(register_script_opcode(-1, spy, 0), kScriptErrorBadOpcode);
  EXPECT_EQ(set_script_opcode_flags(348, 1), kScriptErrorBadOpcode);
  EXPECT_EQ(register_script_opcode(347, spy, 0x102), 0);
  // A refused registration must change nothing: after it the row still holds spy and 0x102, not
  // other and 0.
  EXPECT_EQ(register_script_opcode(347, other, 0), kScriptErrorOpcodeTaken);
  EXPECT_EQ(script_opcode_handler(347), &spy);
  EXPECT_EQ(script_opcode_flags(347), 0x102);
  // A reserved row has no handler and still counts as taken, so the real handler offered next is
  // refused.
  EXPECT_EQ(register_script_opcode(5, nullptr, kOpcodeReserved), 0);
  EXPECT_EQ(register_script_opcode(5, spy, 0), kScriptErrorOpcodeTaken);
  // Playback flags are ORed in, with or without a handler.
  set_script_opcode_flags(200, 0x1);
  // 0x1 and 0x8 together give 0x9; a setter that replaced the flags would leave 0x8.
  set_script_opcode_flags(200, 0x8);
  EXPECT_EQ(script_opcode_playback_flags(200), 0x9);

  EXPECT_EQ(register_script_setting_handler(194, spy, false), kScriptErrorBadSetting);
  // A null handler claims the setting row too, which is why spy is refused for 40 afterwards.
  EXPECT_EQ(register_script_setting_handler(40, nullptr, false), 0);
  EXPECT_EQ(register_script_setting_handler(40, spy, false), kScriptErrorSettingTaken);
  EXPECT_EQ(register_script_setting_handler(41, spy, true), 0);
  // Row 41 was registered for long records, so the same index in a short record finds no handler.
  EXPECT_EQ(script_setting_handler(ScriptRecordHeader{kOpcodeLongSetting, 41, 12}), &spy);
  EXPECT_EQ(script_setting_handler(ScriptRecordHeader{kOpcodeShortSetting, 41, 10}), nullptr);
  // Only the low byte of the sub-code names the setting, and 194 and above have none.
  EXPECT_EQ(script_setting_handler(ScriptRecordHeader{kOpcodeLongSetting, 0x0129, 12}), &spy);
  // In the line above, 0x0129 keeps its low byte 0x29, which is 41. Here 250 fits in the low byte
  // but lies past the last row, so the lookup must answer null and not read beyond the table.
  EXPECT_EQ(script_setting_handler(ScriptRecordHeader{kOpcodeLongSetting, 250, 12}), nullptr);
}

TEST(ScriptRegistry, KeywordsKeepDuplicatesUnlessUniqueAndStopAtFiveHundred) {
  clear_script_tables();
  EXPECT_EQ(register_script_command_name("twice", spy), 0);
  EXPECT_EQ(register_script_command_name("twice", other), 0);
  EXPECT_EQ(script_keyword_count(), 2);
  EXPECT_EQ(script_command_handler("twice"), &spy);  // the first row wins
  // The plain registration accepted this name twice; the unique one refuses it as soon as one row
  // has it, even for a handler that is already among those rows.
  EXPECT_EQ(register_script_command_name_unique("twice", other, false), kScriptErrorNameTaken);
  EXPECT_EQ(register_script_command_name_unique("pair_a", other, true), 0);
  bool extra = false;
  // The third argument of the unique registration comes back through the lookup's optional out
  // parameter.
  EXPECT_EQ(script_command_handler("pair_a", &extra), &other);
  EXPECT_TRUE(extra);
  // Three rows exist by now, so the made-up names start at k3 and do not repeat. The assertion
  // also ends the loop: if a registration failed, the count would stop growing and the condition
  // would stay true.
  while (script_keyword_count() < kScriptCommandNameRows)
    ASSERT_EQ(register_script_command_name(("k" + std::to_string(script_keyword_count())).c_str(), spy), 0);
  EXPECT_EQ(register_script_command_name("one_too_many", spy), kScriptErrorNamesFull);
  EXPECT_EQ(script_keyword_count(), kScriptCommandNameRows);
}

TEST(ScriptRegistry, TheBuiltInRegistrationFillsTheTablesAsTheCommandTableSays) {
  // No clearing is needed first, because the built-in registration empties the tables itself. The
  // totals below are literal, so adding or dropping a built-in row means changing them too.
  ASSERT_TRUE(register_builtin_script_commands());
  EXPECT_EQ(script_keyword_count(), 494);
  int handlers = 0, reserved = 0;
  for (int16_t op = 0; op < kScriptOpcodeCount; ++op) {
    if (script_opcode_handler(op)) ++handlers;
    if (script_opcode_reserved(op)) ++reserved;
  }
  EXPECT_EQ(handlers, 293);
  EXPECT_EQ(reserved, 53);
  EXPECT_EQ(script_opcode_handler(0), nullptr);
  EXPECT_FALSE(script_opcode_reserved(347));
  int settings = 0, reserved_settings = 0;
  for (int16_t i = 0; i < kScriptSettingRows; ++i) {
    if (script_setting_flags(i) & kSettingReserved) ++reserved_settings;
    // A lookup in the wrong width returns null, so each index is asked in the width its own flags
    // name; otherwise the long settings would drop out of the count.
    const bool wide = (script_setting_flags(i) & kSettingLong) != 0;
    if (script_setting_handler(ScriptRecordHeader{wide ? kOpcodeLongSetting : kOpcodeShortSetting, i, 10})) ++settings;
  }
  EXPECT_EQ(settings, 190);
  EXPECT_EQ(reserved_settings, 3);

  // The order, the duplicates and the unique pairs.
  EXPECT_EQ(script_keyword_at(0), "adjust_dye_concentration");
  EXPECT_EQ(script_keyword_at(493), "transform");
  // A multiset keeps equal words apart, so the keywords that stand in two rows can be counted
  // below.
  std::multiset<std::string> words;
  int flagged = 0;
  for (int32_t row = 0; row < script_keyword_count(); ++row) {
    bool extra = false;
    words.insert(script_keyword_at(row, nullptr, &extra));
    if (extra) ++flagged;
  }
  EXPECT_EQ(words.count("stroke_playback"), 2u);
  EXPECT_EQ(words.count("n_multi_slider"), 2u);
  EXPECT_EQ(flagged, 15);
  bool extra = false;
  script_command_handler("color", &extra);
  EXPECT_TRUE(extra);
  // The variable still holds true from "color", so this also proves that the lookup writes the
  // flag when it is false.
  script_command_handler("background_color", &extra);
  EXPECT_FALSE(extra);

  // What the built commands play and what is missing fails loudly.
  EXPECT_EQ(script_opcode_handler(1), &stroke_start_command);
  EXPECT_EQ(script_command_handler("pnt9"), &pnt9_command);
  EXPECT_EQ(script_opcode_handler(kScriptVersionNumberOpcode), &script_version_number_command);
  EXPECT_EQ(script_opcode_flags(35), 0x42);
  EXPECT_EQ(script_opcode_playback_flags(19), 0x9);
  // Any keyword row whose command is not built yet serves as the example.
  const BuiltinScriptKeyword* unbuilt = nullptr;
  // Both ways in must lead to the placeholder: the keyword is compiled below and the opcode is
  // played and printed. Rows that name a setting have a negative opcode and are passed over.
  for (const BuiltinScriptKeyword& k : kBuiltinScriptKeywords)
    if (k.opcode >= 0 && script_command_handler(k.keyword) == &unavailable_script_command &&
        script_opcode_handler(k.opcode) == &unavailable_script_command) {
      unbuilt = &k;
      break;
    }
  // At least one unbuilt command is required; without one the case ends here and does not follow a
  // null pointer.
  ASSERT_NE(unbuilt, nullptr);
  ScriptSession compiled;
  EXPECT_FALSE(compile_script_string(std::string(unbuilt->keyword) + "\n", &compiled));
  EXPECT_EQ(script_error_code, kScriptErrorCommandUnavailable);
  ScriptSession recorded;
  session_put_opcode(&recorded, unbuilt->opcode);
  PlaybackState state;
  EXPECT_FALSE(play_session(&recorded, &state));
  std::string text;
  // Playback reads from the same position as printing, so it is set back for the printer to meet
  // the record again.
  recorded.read_position = 0;
  EXPECT_FALSE(print_session(&recorded, &text));

  // A second run starts from empty tables.
  ASSERT_TRUE(register_builtin_script_commands());
  EXPECT_EQ(script_keyword_count(), 494);
}

// A command that registers itself asks playback for what the built-in table gives its opcode,
// whether it registers before the table, after it or alone: a stored script plays alike in
// the program and wherever the command is registered on its own.
TEST(ScriptRegistry, EveryCommandRegisteredOnItsOwnNeedsWhatTheBuiltInTableSays) {
  ASSERT_TRUE(register_builtin_script_commands());
  std::vector<ScriptCommandHandler> commands;
  for (const BuiltinScriptOpcode& o : kBuiltinScriptOpcodes) {
    ScriptCommandHandler h = script_opcode_handler(o.opcode);
    // One handler may serve several opcodes and is collected once; the placeholder is left out
    // because it stands for commands that are not built.
    if (h && h != &unavailable_script_command && std::find(commands.begin(), commands.end(), h) == commands.end())
      commands.push_back(h);
  }
  ASSERT_FALSE(commands.empty());
  int compared = 0;
  for (ScriptCommandHandler h : commands) {
    // The tables are emptied for each command, so the rows found afterwards are those it
    // registered itself.
    clear_script_tables();
    // In the register mode a command gets no session, header or data, so it must not touch them.
    h(kScriptRegister, nullptr, nullptr, nullptr);
    for (const BuiltinScriptOpcode& o : kBuiltinScriptOpcodes) {
      // Opcodes the command did not claim are skipped. A command that claims none compares nothing
      // and would pass unnoticed, which is why the total is checked after the loop.
      if (script_opcode_handler(o.opcode) != h) continue;
      ++compared;
      EXPECT_EQ(script_opcode_flags(o.opcode), o.preconditions) << "opcode " << o.opcode;
    }
  }
  EXPECT_GT(compared, 100);
  // The loop leaves just the last command's rows, so the full tables are put back for later cases.
  ASSERT_TRUE(register_builtin_script_commands());
}

TEST(ScriptRegistry, EveryBuiltInRowIsWellFormed) {
  std::set<int16_t> opcodes, settings;
  for (const BuiltinScriptOpcode& o : kBuiltinScriptOpcodes) {
    // The insertion reports false for an opcode already seen, which catches a row listed twice.
    EXPECT_TRUE(opcodes.insert(o.opcode).second) << o.opcode;
    EXPECT_GT(o.opcode, 0);
    EXPECT_LT(o.opcode, 347);
  }
  for (int16_t r : kReservedScriptOpcodes) EXPECT_FALSE(opcodes.count(r)) << r;
  for (const BuiltinScriptSetting& s : kBuiltinScriptSettings) EXPECT_TRUE(settings.insert(s.index).second) << s.index;
  for (const BuiltinScriptKeyword& k : kBuiltinScriptKeywords) {
    // Exactly one of the two numbers must be zero or more. A row with both, or with neither, makes
    // the two sides equal and fails.
    EXPECT_TRUE((k.opcode >= 0) != (k.setting >= 0)) << k.keyword;
    if (k.opcode >= 0) {
      EXPECT_TRUE(opcodes.count(k.opcode)) << k.keyword;
    } else {
      EXPECT_TRUE(settings.count(k.setting)) << k.keyword;
    }
  }
}

}  // namespace
