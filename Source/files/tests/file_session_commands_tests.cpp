// The File menu's session commands as text and records: each line parses into its record (opcode,
// sub-code and total length), prints back as its line, and the printed line parses into the same
// bytes again; damaged lines write nothing and short records print nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/text/string_lists.h"
#include "described_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser.h"
#include "document/tree/document_globals.h"
#include "files/file_commands.h"
#include "files/native/native_reader.h"
#include "files/new_image_settings.h"
#include "program_alerts.h"
#include "script_lines.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_player.h"
#include "scripts/script_text.h"
#include "scripts/session_paths.h"
#include "scripts/session_script.h"

namespace {

struct CommandCase {
  const char* keyword;
  ScriptCommandHandler handler;
  const char* arguments;  // what follows the keyword on the line
  int16_t opcode;
  int16_t sub_code;
  size_t length;  // the record's total length, header included
  const char* printed;
};

std::vector<uint8_t> parsed(ScriptCommandHandler handler, const std::string& arguments) {
  ScriptSession session;
  ScriptTextCursor cursor = script_cursor(arguments, &session);
  if (!handler(kScriptParse, &session, nullptr, &cursor)) return {};
  return session.bytes;
}

std::string printed(ScriptCommandHandler handler, const std::vector<uint8_t>& bytes, ScriptRecordHeader* header_out) {
  ScriptSession session;
  session.bytes = bytes;
  ScriptRecordHeader header;
  if (session_get_bytes(&session, &header, 8, kScriptHeader) != 0) return "(no header)";
  if (header_out) *header_out = header;
  std::string text;
  set_script_print_target(&text);
  const bool ok = handler(kScriptPrint, &session, &header, nullptr);
  set_script_print_target(nullptr);
  return ok ? text : "(print failed)";
}

TEST(FileSessionCommands, EveryLineParsesPrintsAndParsesBackToTheSameRecord) {
  // "picture.rif" is 11 characters: its stored form is 12 bytes; "/tmp/a b.rif" (12) takes 14.
  const CommandCase cases[] = {
      {"new", new_command,
       " width 640 height 480 resolution 300 width_unit 1 height_unit 1 resolution_unit 1 paper_color red 255 green 128 blue 0",
       kNewOpcode, 0, 34,
       "new width 640 height 480 resolution  300.00000 width_unit 1 height_unit 1 resolution_unit 1 paper_color red 255 "
       "green 128 blue 0\n"},
      {"new_3", new_3_command,
       " \"picture.rif\" width 20 height 10 resolution 72 width_unit 1 height_unit 1 resolution_unit 1 paper_color red 1 "
       "green 2 blue 3 movie 0 frames 1",
       kNew3Opcode, 0, 38 + 12,
       "new_3 \"picture.rif\" width 20 height 10 resolution   72.00000 width_unit 1 height_unit 1 resolution_unit 1 "
       "paper_color red 1 green 2 blue 3 movie 0 frames 1\n"},
      {"open", open_command, " \"/tmp/a b.rif\"", kOpenOpcode, 1, 10 + 14,
       "brisal5_open convert_paths 0 \"/tmp/a b.rif\"\n"},
      {"brisal5_open", brisal5_open_command, " convert_paths 2 \"/tmp/a b.rif\"", kOpenOpcode, 1, 10 + 14,
       "brisal5_open convert_paths 2 \"/tmp/a b.rif\"\n"},
      {"save", save_command, "", kSaveOpcodeRecord, 0, 8, "save\n"},
      {"save_as", save_as_script_command, " \"picture.rif\" type 3 flags 1", kSaveAsOpcode, 0, 12 + 12,
       "save_as \"picture.rif\" type 3 flags 1\n"},
      {"save_as_eps", save_as_eps_command, " \"picture.rif\" type 10 flags 3 flags2 127 spot_type 4", kSaveAsEpsOpcode,
       0, 16 + 12, "save_as_eps \"picture.rif\" type 10 flags 3 flags2 127 spot_type 4\n"},
      {"close", close_command, "", kCloseOpcode, 0, 8, "close\n"},
      {"revert", revert_command, "", kRevertOpcode, 0, 8, "revert\n"},
  };
  for (const CommandCase& k : cases) {
    if (script_command_handler(k.keyword) != k.handler) {
      ASSERT_TRUE(k.handler(kScriptRegister, nullptr, nullptr, nullptr)) << k.keyword;
    }
    EXPECT_EQ(script_command_handler(k.keyword), k.handler) << k.keyword;
  }
  for (const CommandCase& k : cases) {
    SCOPED_TRACE(k.keyword);
    const std::vector<uint8_t> bytes = parsed(k.handler, k.arguments);
    ASSERT_EQ(bytes.size(), k.length);
    ScriptRecordHeader header{};
    const std::string line = printed(k.handler, bytes, &header);
    EXPECT_EQ(header.opcode, k.opcode);
    EXPECT_EQ(header.sub_code, k.sub_code);
    EXPECT_EQ(header.length, static_cast<int32_t>(k.length));
    EXPECT_EQ(line, k.printed);
    // The printed line, keyword and all, is itself a line the command reads.
    const std::string keyword = line.substr(0, line.find_first_of(" \n"));
    const std::string again = line.substr(keyword.size(), line.size() - keyword.size() - 1);
    ScriptCommandHandler reader = script_command_handler(keyword);
    ASSERT_NE(reader, nullptr) << keyword;
    EXPECT_EQ(parsed(reader, again), bytes) << line;
  }
}

TEST(FileSessionCommands, DamagedLinesWriteNothingAndShortRecordsPrintNothing) {
  struct Bad {
    ScriptCommandHandler handler;
    const char* arguments;
  };
  const Bad lines[] = {
      {new_command, " width 640 height 480 resolution 300 width_unit 1 height_unit 1 resolution_unit 1 paper_color red 1 green 2"},
      {open_command, " /tmp/unquoted.rif"},
      {open_command, " \"/tmp/a.rif\" extra"},
      {save_as_script_command, " \"a.rif\" type 3"},
      {save_as_eps_command, " \"a.eps\" type 10 flags 3 flags2 1"},
      {close_command, " now"},
      {revert_command, " please"},
  };
  for (const Bad& b : lines) {
    SCOPED_TRACE(b.arguments);
    EXPECT_TRUE(parsed(b.handler, b.arguments).empty());
  }
  // Numbers out of range are brought into it, not refused.
  EXPECT_EQ(printed(brisal5_open_command, parsed(brisal5_open_command, " convert_paths 3 \"a.rif\""), nullptr),
            "brisal5_open convert_paths 2 \"a.rif\"\n");
  EXPECT_EQ(printed(new_command,
                    parsed(new_command, " width 0 height 480 resolution 300 width_unit 1 height_unit 9 resolution_unit 1 "
                                        "paper_color red 1 green 2 blue 3"),
                    nullptr)
                .substr(0, 60),
            "new width 1 height 480 resolution  300.00000 width_unit 1 he");
  // Records cut short after their header: the print fails and writes no line.
  const std::pair<ScriptCommandHandler, int16_t> records[] = {{new_command, kNewOpcode},
                                                            {new_3_command, kNew3Opcode},
                                                            {brisal5_open_command, kOpenOpcode},
                                                            {save_as_script_command, kSaveAsOpcode},
                                                            {save_as_eps_command, kSaveAsEpsOpcode}};
  for (auto [handler, opcode] : records) {
    SCOPED_TRACE(opcode);
    std::vector<uint8_t> bytes = {0, static_cast<uint8_t>(opcode), 0, 1, 0, 0, 0, 40, 0, 1};
    EXPECT_EQ(printed(handler, bytes, nullptr), "(print failed)");
  }
}

// The Script List's rows of a Save As and a Save As EPS record: the name over the path, then the
// type and the flags after it (the EPS fields after those), each with its label and its range.
TEST(FileSessionCommands, TheSaveRecordsDescribeTheirFieldsWhereTheyLie) {
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  struct Row {
    int16_t kind, label;
    int32_t position, lower, upper;
  };
  struct SaveCase {
    ScriptCommandHandler handler;
    const char* arguments;
    std::vector<Row> rows;
  };
  // The header takes bytes 0-7; "picture.rif" is stored in the 12 bytes after it.
  const SaveCase cases[] = {
      {save_as_script_command,
       " \"picture.rif\" type 3 flags 1",
       {{kParamLong, 93, 8, 0, -1}, {kParamShort, 6, 20, 0, 12}, {kParamShort, 95, 22, 0, 3}}},
      {save_as_eps_command,
       " \"picture.rif\" type 10 flags 3 flags2 127 spot_type 4",
       {{kParamLong, 93, 8, 0, -1},
        {kParamShort, 94, 20, 0, 12},
        {kParamShort, 95, 22, 0, 3},
        {kParamShort, 343, 24, 0, 127},
        {kParamShort, 344, 26, 0, 32767}}},
  };
  for (const SaveCase& k : cases) {
    SCOPED_TRACE(k.arguments);
    ScriptSession session;
    session.bytes = parsed(k.handler, k.arguments);
    ScriptRecordHeader header;
    ASSERT_EQ(session_get_bytes(&session, &header, 8, kScriptHeader), 0);
    DescribedRows described;
    ASSERT_TRUE(k.handler(kScriptDescribe, &session, &header, nullptr));
    ASSERT_EQ(described.rows.size(), k.rows.size());
    for (size_t i = 0; i < k.rows.size(); ++i) {
      const ScriptParamDescription& d = described.rows[i];
      const Row& want = k.rows[i];
      SCOPED_TRACE(i);
      EXPECT_EQ(d.kind, want.kind);
      EXPECT_EQ(DescribedRows::label(d), indexed_string(kParamLabelList, want.label));
      EXPECT_EQ(d.position, want.position);
      if (want.kind == kParamLong) {
        EXPECT_EQ(d.long_a, want.lower);
        EXPECT_EQ(d.long_b, want.upper);
      } else {
        EXPECT_EQ(d.word_a, want.lower);
        EXPECT_EQ(d.word_b, static_cast<uint16_t>(want.upper));
      }
    }
  }
}

}  // namespace

namespace {

// A path longer than a record holds is not recorded cut, as the path of another file: the person
// is told once for each step left out, and nothing is recorded. A path that fits is recorded
// whole, and its line reads back into the same record. With no script being recorded, or only the
// background session of the run, nobody is told anything.
TEST(FileSessionCommands, APathLongerThanARecordHoldsIsToldAndLeftOutNotCut) {
  const std::string folder = "/tmp/" + std::string(120, 'f') + "/" + std::string(120, 'g') + "/";
  const std::string too_long = folder + std::string(300 - folder.size() - 4, 'p') + ".rif";
  ASSERT_EQ(too_long.size(), 300u);
  const std::string fits = "/tmp/" + std::string(200, 'q') + ".rif";
  {
    testkit::ProgramAlerts alerts;
    record_open(too_long);
    EXPECT_TRUE(alerts.message_texts().empty());
  }
  // The background session of every run leaves the step out without stopping the person.
  ScriptSession background;
  background.flags = kSessionOpen | kSessionRecording | kSessionBackground;
  attach_recording_session(&background);
  {
    testkit::ProgramAlerts alerts;
    record_open(too_long);
    record_save_as(too_long, 1, 0);
    EXPECT_TRUE(alerts.message_texts().empty());
    EXPECT_TRUE(background.bytes.empty());
  }
  ScriptSession session;
  session.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&session);
  {
    testkit::ProgramAlerts alerts({1, 1, 1});
    record_open(too_long);
    record_save_as(too_long, 1, 0);
    record_save_as_eps(too_long, 1, 0);
    ASSERT_EQ(alerts.message_texts().size(), 3u);
    EXPECT_NE(alerts.message_texts()[0].find("longer than 255 characters"), std::string::npos);
    EXPECT_TRUE(session.bytes.empty());
    record_open(fits);
    EXPECT_TRUE(alerts.message_texts().size() == 3u);
  }
  detach_recording_session(&session);
  detach_recording_session(&background);
  ScriptRecordHeader header;
  const std::string line = printed(brisal5_open_command, session.bytes, &header);
  std::string colon = fits;
  std::replace(colon.begin(), colon.end(), '/', ':');
  EXPECT_EQ(line, "brisal5_open convert_paths " + std::to_string(remembered_frisket_answer) + " \"" + colon + "\"\n");
  EXPECT_LE(line.size(), static_cast<size_t>(kScriptLineLimit));
  EXPECT_EQ(parsed(brisal5_open_command, line.substr(std::string("brisal5_open").size())), session.bytes);
}

// A recorded path of any length a record holds prints in lines that the script text keeps whole,
// and the printed text compiles back into the same records: a path that leaves its line within
// the limit stands quoted on it, a longer one (or one whose quotes are doubled) is named there by
// its length and written out in the lines after it.
TEST(FileSessionCommands, ARecordedPathOfAnyLengthPrintsInWholeLinesThatCompileBack) {
  const std::pair<const char*, ScriptCommandHandler> commands[] = {{"brisal5_open", brisal5_open_command},
                                                                   {"open", open_command},
                                                                   {"save_as", save_as_script_command},
                                                                   {"save_as_eps", save_as_eps_command}};
  for (const auto& [keyword, handler] : commands)
    if (script_command_handler(keyword) != handler) {
      ASSERT_TRUE(handler(kScriptRegister, nullptr, nullptr, nullptr));
    }
  // Besides the path, the open record's line takes 31 characters and its line break, the save
  // record's 25 and its line break.
  struct Case {
    std::string path;
    bool open_line_quoted, save_line_quoted;
  };
  const auto of_length = [](size_t length) { return "/tmp/" + std::string(length - 9, 'q') + ".rif"; };
  const Case cases[] = {{of_length(223), true, true},
                        {of_length(224), true, true},
                        {of_length(225), false, true},
                        {of_length(255), false, false},
                        {"/tmp/" + std::string(150, '"') + ".rif", false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.path.size());
    ScriptSession session;
    session.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&session);
    record_open(k.path);
    record_save_as(k.path, 1, 0);
    record_save_as_eps(k.path, 1, 0);
    detach_recording_session(&session);
    ASSERT_FALSE(session.bytes.empty());
    ScriptSession recorded;
    recorded.bytes = session.bytes;
    std::string text;
    ASSERT_TRUE(print_session(&recorded, &text));
    std::string colon = k.path;
    std::replace(colon.begin(), colon.end(), '/', ':');
    const std::string length = "path_bytes " + std::to_string(k.path.size());
    const std::string open_line = "brisal5_open convert_paths " + std::to_string(remembered_frisket_answer) + " " +
                                  (k.open_line_quoted ? quoted_script_text(colon) : length) + "\n";
    EXPECT_EQ(text.substr(0, open_line.size()), open_line);
    const std::string save_line = "\nsave_as " + (k.save_line_quoted ? quoted_script_text(colon) : length) +
                                  " type 1 flags 0\n";
    EXPECT_NE(text.find(save_line), std::string::npos) << text;
    if (!k.open_line_quoted) {
      EXPECT_EQ(text.substr(open_line.size(), 13 + quoted_script_text(colon.substr(0, kPrintedPathPiece)).size()),
                "  path_data  " + quoted_script_text(colon.substr(0, kPrintedPathPiece)));
    }
    testkit::expect_whole_lines_compiling_to(text, session.bytes);
  }
}

// A new document's name longer than its record holds is not recorded cut, as a name the script's
// later steps would not find: the person who records is told once and nothing is recorded, and
// the background session leaves it out without a word. A name of any length the record holds is
// recorded whole and prints in lines that the script text keeps whole (named by its length where
// the quoted name would take the line past the limit), which compile back into the same record.
TEST(FileSessionCommands, ANewDocumentsNameIsRecordedWholeOrToldAndLeftOut) {
  if (script_command_handler("new_3") != new_3_command) {
    ASSERT_TRUE(new_3_command(kScriptRegister, nullptr, nullptr, nullptr));
  }
  NewImageSettings settings;
  settings.width = 20;
  settings.height = 10;
  settings.paper_color = 0x00010203;
  canvas* doc = create_canvas(10, 20, "/tmp/picture.rif", 0x00FFFFFF, false);
  ASSERT_NE(doc, nullptr);
  canvas* const previous = current_canvas;
  current_canvas = doc;
  ScriptSession background;
  background.flags = kSessionOpen | kSessionRecording | kSessionBackground;
  attach_recording_session(&background);
  doc->set_file_name(std::string(300, 'n'));
  {
    testkit::ProgramAlerts alerts;
    record_new_3(settings);
    EXPECT_TRUE(alerts.message_texts().empty());
    EXPECT_TRUE(background.bytes.empty());
  }
  ScriptSession person;
  person.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&person);
  {
    testkit::ProgramAlerts alerts({1});
    record_new_3(settings);
    ASSERT_EQ(alerts.message_texts().size(), 1u);
    EXPECT_NE(alerts.message_texts()[0].find("name is longer than 255 characters"), std::string::npos);
    EXPECT_TRUE(person.bytes.empty());
  }
  detach_recording_session(&background);
  // Besides the quoted name, the line takes 143 characters, its line break included.
  struct Case {
    std::string name;
    bool quoted;
  };
  const Case cases[] = {{"picture.rif", true},        {std::string(111, 'n'), true}, {std::string(112, 'n'), false},
                        {std::string(255, 'n'), false}, {std::string(60, '"'), false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name.size());
    person.bytes.clear();
    person.read_position = 0;
    doc->set_file_name(k.name);
    record_new_3(settings);
    ASSERT_FALSE(person.bytes.empty());
    ScriptSession recorded;
    recorded.bytes = person.bytes;
    std::string text;
    ASSERT_TRUE(print_session(&recorded, &text));
    const std::string named =
        k.quoted ? quoted_script_text(k.name) : "path_bytes " + std::to_string(k.name.size());
    EXPECT_EQ(text.substr(0, 16 + named.size()), "new_3 " + named + " width 20 ") << text;
    testkit::expect_whole_lines_compiling_to(text, person.bytes);
  }
  detach_recording_session(&person);
  current_canvas = previous;
  release_cruiser(doc);
}

// The path lines are read as the path's length says: too few lines, or lines holding more than
// it, fail the line and write nothing.
TEST(FileSessionCommands, PathLinesThatDoNotMakeTheNamedLengthFail) {
  if (script_command_handler("save_as") != save_as_script_command) {
    ASSERT_TRUE(save_as_script_command(kScriptRegister, nullptr, nullptr, nullptr));
  }
  const std::string head = "save_as path_bytes 5 type 1 flags 0\n";
  ScriptSession whole;
  ASSERT_TRUE(compile_script_string(head + "  path_data  \":tmp\"\n  path_data  \":\"\n", &whole));
  ScriptSession quoted;
  ASSERT_TRUE(compile_script_string("save_as \":tmp:\" type 1 flags 0\n", &quoted));
  EXPECT_EQ(whole.bytes, quoted.bytes);
  for (const std::string& lines : {std::string("  path_data  \":tmp\"\n"), std::string("  path_data  \":tmp:ab\"\n"),
                                   std::string("  hex_data  \":tmp:\"\n")}) {
    ScriptSession session;
    EXPECT_FALSE(compile_script_string(head + lines, &session)) << lines;
    EXPECT_TRUE(session.bytes.empty()) << lines;
  }
}

}  // namespace
