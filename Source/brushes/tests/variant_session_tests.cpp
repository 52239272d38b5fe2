// The session commands that carry brush choices: "variant" (its record bytes, its text both ways
// and its playback, also for scripts of older versions), "variant_body" (a whole legacy record
// as hex lines, stored into the library only when the library lacks the variant) and
// "restore_current_variant".
#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "brushes/legacy/legacy_variant.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/variant_choice.h"
#include "brushes/library/variant_files.h"
#include "brushes/sessions/variant_commands.h"
#include "content/library_prompts.h"
#include "library_fixture.h"
#include "paint/brush_host.h"
#include "brushes/brush_size.h"
#include "brushes/controls/brush_control_values.h"
#include "brushes/library/default_variants.h"
#include "brushes/method_categories.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "tbx_file_sandbox.h"

namespace {

using brushtest::LibraryTest;
using tbxtest::PStr;
namespace fs = std::filesystem;

std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

ScriptSession compiled(const std::string& text) {
  ScriptSession session;
  session.flags = kSessionOpen;
  EXPECT_TRUE(compile_script_string(text, &session)) << text;
  session.read_position = 0;
  return session;
}

std::string printed(ScriptSession session) {
  session.read_position = 0;
  std::string text;
  EXPECT_TRUE(print_session(&session, &text));
  return text;
}

bool played(ScriptSession session, int16_t version = 10) {
  session.read_position = 0;
  PlaybackState state;
  state.script_version = version;
  return play_session(&session, &state);
}

// A legacy record of the current layout in stored (big-endian) order.
std::vector<uint8_t> stored_legacy_record(float radius) {
  std::vector<uint8_t> bytes(kLegacyVariantBytes, 0);
  const int16_t version = 10;
  std::memcpy(bytes.data() + kLegacyVariantVersionOffset, &version, 2);
  std::memcpy(bytes.data() + 0x06, &radius, 4);
  const int16_t method = 2, profile = 3;  // an opacity method, a profile every version knows
  std::memcpy(bytes.data() + 0x74, &method, 2);
  std::memcpy(bytes.data() + 0x36, &profile, 2);
  const float opacity = 0.5f;
  std::memcpy(bytes.data() + 0xb6, &opacity, 4);
  swap_legacy_variant_bytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  return bytes;
}

std::string hex_lines(const std::vector<uint8_t>& body) {
  std::string text;
  static const char* digits = "0123456789ABCDEF";
  for (size_t at = 0; at < body.size(); at += 64) {
    text += "  hex_data  ";
    for (size_t i = at; i < body.size() && i < at + 64; ++i) {
      text += digits[body[i] >> 4];
      text += digits[body[i] & 15];
    }
    text += "\n";
  }
  return text;
}

class VariantSession : public LibraryTest {};

TEST_F(VariantSession, AVariantRecordHoldsThreePaddedNamesAndPrintsAsItWasWritten) {
  const std::string line = "variant \"Test Brushes\" \"Pens\" \"Ink Pen\"\n";
  ScriptSession session = compiled(line);
  // Header, then each name padded to an even size: 12 characters take 14 bytes, 4 take 6, 7 take 8.
  ASSERT_EQ(session.bytes.size(), 8u + 14 + 6 + 8);
  EXPECT_EQ(std::vector<uint8_t>(session.bytes.begin(), session.bytes.begin() + 8),
            (std::vector<uint8_t>{0, 4, 0, 0, 0, 0, 0, 36}));
  EXPECT_EQ(session.bytes[8], 12);
  EXPECT_EQ(session.bytes[8 + 13], 0);  // the pad byte of an even length
  EXPECT_EQ(session.bytes[22], 4);
  EXPECT_EQ(session.bytes[28], 7);
  EXPECT_EQ(printed(session), line);
  EXPECT_EQ(script_opcode_flags(kVariantCommandOpcode), kVariantCommandFlags);
  // Characters after the names are refused.
  ScriptSession refused;
  refused.flags = kSessionOpen;
  EXPECT_FALSE(compile_script_string("variant \"Test Brushes\" \"Pens\" \"Ink Pen\" x\n", &refused));
}

// The brush commands that register themselves ask playback for what the program's table of
// built-in commands gives them, whichever registers first: a command registered on its own does
// not need more (or less) of playback than the same command in the running program.
TEST_F(VariantSession, TheBrushCommandsRegisteredOnTheirOwnNeedWhatTheBuiltInTableSays) {
  const auto table_row = [](int16_t opcode) -> uint16_t {
    for (const BuiltinScriptOpcode& o : kBuiltinScriptOpcodes)
      if (o.opcode == opcode) return o.preconditions;
    ADD_FAILURE() << "no row for " << opcode;
    return 0xFFFF;
  };
  const struct {
    ScriptCommandHandler handler;
    int16_t opcode;
  } commands[] = {{variant_command_handler, kVariantCommandOpcode},
                  {variant_body_command_handler, kVariantBodyOpcode},
                  {plugin_method_command, kPluginMethodOpcode},
                  {restore_current_variant_command, kRestoreCurrentVariantOpcode}};
  clear_script_tables();
  for (const auto& c : commands) {
    ASSERT_TRUE(c.handler(kScriptRegister, nullptr, nullptr, nullptr)) << c.opcode;
    EXPECT_EQ(script_opcode_flags(c.opcode), table_row(c.opcode)) << c.opcode;
  }
  ASSERT_TRUE(register_builtin_script_commands());
  for (const auto& c : commands) EXPECT_EQ(script_opcode_flags(c.opcode), table_row(c.opcode)) << c.opcode;
}

TEST_F(VariantSession, PlayingAVariantChoosesItAndASlashStandsForADash) {
  use_test_library();
  add_variant("Test Brushes", "Pens", "Felt-Tip", false);
  EXPECT_TRUE(played(compiled("variant \"Test Brushes\" \"Pens\" \"Ink Pen\"\n")));
  EXPECT_EQ(text_of(current_category_name), "Pens");
  EXPECT_EQ(text_of(current_variant_name), "Ink Pen");
  EXPECT_EQ(text_of(loaded_variant_name), "Ink Pen");
  EXPECT_EQ(current_brush_variant.pen_type, 1);
  EXPECT_TRUE(played(compiled("variant \"Test Brushes\" \"Pens\" \"Felt/Tip\"\n")));
  EXPECT_EQ(text_of(current_variant_name), "Felt-Tip");
}

TEST_F(VariantSession, AVariantPlayedAtTwiceTheScaleGetsTwiceItsSizeAndShowsIt) {
  use_test_library();
  ScriptSession session = compiled("variant \"Test Brushes\" \"Pencils\" \"HB Pencil\"\n");
  ASSERT_TRUE(played(session));
  const float radius = current_brush_variant.radius;
  ASSERT_TRUE(played(compiled("variant \"Test Brushes\" \"Pens\" \"Ink Pen\"\n")));
  session.read_position = 0;
  PlaybackState state;
  state.script_version = 10;
  state.mapping_active = 1;
  state.scale_h = state.scale_v = 0x20000;
  ASSERT_TRUE(play_session(&session, &state));
  EXPECT_EQ(text_of(current_variant_name), "HB Pencil");
  EXPECT_NEAR(current_brush_variant.radius, 2.0f * radius, 0.01f);
  // The brush controls ("Brush Size", 80) show the new size.
  EXPECT_NEAR(std::exp(brush_control_value(80) / 65536.0), 2.0 * radius, 0.01);
}

TEST_F(VariantSession, AMissingVariantAsksAndStopsThePlaybackUnlessTheUserGoesOn) {
  use_test_library();
  ScriptSession missing = compiled("variant \"Test Brushes\" \"Pens\" \"Quill\"\nvariant \"Test Brushes\" \"Pens\" \"Ink Pen\"\n");
  forget_alerts();
  answer({2});  // stop
  EXPECT_FALSE(played(missing));
  EXPECT_EQ(text_of(current_variant_name), "2B Pencil");
  ASSERT_EQ(shown_dialogs(), std::vector<int16_t>{kLibraryPromptDialog});
  answer({1});  // go on: the next record chooses its variant
  EXPECT_TRUE(played(missing));
  EXPECT_EQ(text_of(current_variant_name), "Ink Pen");
}

TEST_F(VariantSession, AnOlderScriptFindsItsVariantInTheLegacyLibraries) {
  use_test_library();
  add_category("Ver 5", "Pens", false);
  add_variant("Ver 5", "Pens", "Ink Pen", false, [](BrushVariantRecord& r) { r.radius = 9.0f; });
  const ScriptSession session = compiled("variant \"Test Brushes\" \"Pens\" \"Ink Pen\"\n");
  EXPECT_TRUE(played(session, 6));
  EXPECT_EQ(text_of(current_brush_library_name), "Ver 5");
  EXPECT_NEAR(current_brush_variant.radius, 9.0f, 0.01f);
  // From version 7 on the library named is the one used.
  EXPECT_TRUE(played(session, 7));
  EXPECT_EQ(text_of(current_brush_library_name), "Test Brushes");
}

TEST_F(VariantSession, AVariantBodyPrintsAsHexLinesAndStoresTheVariantOnlyWhereItIsMissing) {
  use_test_library();
  const std::vector<uint8_t> body = stored_legacy_record(14.0f);
  const std::string text = "variant_body \"Test Brushes.brs\" \"Pens\" \"Carried\" size " + std::to_string(body.size()) +
                           "\n" + hex_lines(body);
  ScriptSession session = compiled(text);
  // Header, the names' length, the names and the body. The library is stored without the
  // extension that printing gives it.
  const size_t names = 14 + 6 + 8;
  ASSERT_EQ(session.bytes.size(), 10 + names + body.size());
  EXPECT_EQ(std::vector<uint8_t>(session.bytes.end() - static_cast<long>(body.size()), session.bytes.end()), body);
  EXPECT_EQ(printed(session), text);

  const std::string carried = category_folder("Test Brushes", "Pens", true) + "Carried.xml";
  ASSERT_FALSE(exists(carried));
  EXPECT_TRUE(played(session));
  ASSERT_TRUE(exists(carried));
  BrushVariantRecord read_back{};
  ASSERT_TRUE(read_variant_definition_file(TQZStringUTF8(carried), PStr("Carried").bytes, read_back));
  EXPECT_NEAR(read_back.radius, 14.0f, 0.01f);
  EXPECT_FLOAT_EQ(read_back.opacity, 0.5f);
  // A library that has the variant keeps its file as it is.
  write(carried, "the user's own");
  EXPECT_TRUE(played(session));
  EXPECT_EQ(read(carried), "the user's own");
}

TEST_F(VariantSession, AnEmptyBodyPrintsOneLineAndALongOneGoesInPieces) {
  ScriptSession empty = compiled("variant_body \"Test Brushes.brs\" \"Pens\" \"None\" size 0\n");
  EXPECT_EQ(printed(empty), "variant_body \"Test Brushes.brs\" \"Pens\" \"None\" size 0\n");
  // More than two pieces of 32000 bytes come back whole.
  std::vector<uint8_t> body(70000);
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i * 7 + i / 256);
  const std::string text =
      "variant_body \"Test Brushes.brs\" \"Pens\" \"Long\" size 70000\n" + hex_lines(body);
  ScriptSession session = compiled(text);
  EXPECT_EQ(std::vector<uint8_t>(session.bytes.end() - 70000, session.bytes.end()), body);
  EXPECT_EQ(printed(session), text);
  // A wrong digit or a line of another command is a parse error.
  for (const std::string& bad : {std::string("variant_body \"L\" \"C\" \"V\" size 2\n  hex_data  0G\n"),
                                std::string("variant_body \"L\" \"C\" \"V\" size 2\nvariant \"L\" \"C\" \"V\"\n")}) {
    ScriptSession refused;
    refused.flags = kSessionOpen;
    EXPECT_FALSE(compile_script_string(bad, &refused)) << bad;
  }
}

TEST_F(VariantSession, RestoringTheCurrentVariantRereadsItAndDeletesNothing) {
  use_test_library();
  ScriptSession session = compiled("restore_current_variant\n");
  ASSERT_EQ(session.bytes.size(), 8u);
  EXPECT_EQ(printed(session), "restore_current_variant\n");
  ScriptSession refused;
  refused.flags = kSessionOpen;
  EXPECT_FALSE(compile_script_string("restore_current_variant x\n", &refused));
  // Saved settings are what rereading finds first; playback keeps them.
  const std::string saved = category_folder("Test Brushes", "Pencils", true) + "c_2B Pencil.xml";
  current_brush_variant.radius = 21.0f;
  ASSERT_TRUE(write_variant_definition_file(current_brush_variant, TQZStringUTF8(saved)));
  current_brush_variant.radius = 2.0f;
  EXPECT_TRUE(played(session));
  EXPECT_TRUE(exists(saved));
  EXPECT_NEAR(current_brush_variant.radius, 21.0f, 0.01f);
}

}  // namespace
