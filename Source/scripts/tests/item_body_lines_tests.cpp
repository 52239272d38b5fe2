// The records that carry a library item's data (a paper's, a weave's, a floater's, a path's),
// and those that choose a library or an item by name, print their names in lines that the
// script text keeps whole: names that leave the first line within the limit stand quoted on it,
// longer ones (or ones whose quotes are doubled) are named there by their lengths and written
// out in the lines after it, and the printed text compiles back into the same record.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/frame/app_services.h"
#include "brushes/method_categories.h"
#include "brushes/sessions/variant_commands.h"
#include "color/sets/color_set_scripts.h"
#include "content/library_change_scripts.h"
#include "content/loaded_nozzle.h"
#include "content/name_pair_records.h"
#include "content/papers/paper_scripts.h"
#include "document/layers/layer_dialog_fields.h"
#include "document/layers/layer_select_command.h"
#include "content/portfolio_place.h"
#include "effects/gradients/capture_gradient.h"
#include "effects/gradients/gradient_records.h"
#include "effects/weaves/weave_scripts.h"
#include "plugins/plugin_filter_script.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/header_commands.h"
#include "scripts/pstring_records.h"
#include "scripts/script_player.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "script_lines.h"
#include "selection/library/library_paths.h"
#include "selection/library/library_records.h"
#include "windows/clone_commands.h"

namespace {

std::vector<unsigned char> pstring_of(const std::string& text) {
  std::vector<unsigned char> p(256, 0);
  p[0] = static_cast<unsigned char>(text.size());
  std::memcpy(p.data() + 1, text.data(), text.size());
  return p;
}

TEST(ItemBodyLines, NamesOfAnyLengthARecordHoldsPrintInWholeLinesThatCompileBack) {
  ASSERT_TRUE(register_builtin_script_commands());
  const std::pair<const char*, int16_t> commands[] = {
      {"paper_body", kPaperBodyOpcode},     {"gradation_body", kGradationBodyOpcode},
      {"pattern_body", kPatternBodyOpcode}, {"weave_body", kWeaveBodyOpcode},
      {"nozzle_body", kNozzleBodyOpcode},   {"floater_body", kFloaterBodyOpcode},
      {"path_body", kPathBodyOpcode}};
  struct Names {
    std::string library, item;
    bool quoted;
  };
  const Names cases[] = {{"My Papers", "Striped", true},
                         {std::string(100, 'l'), std::string(100, 'i'), true},
                         {std::string(120, 'l'), std::string(120, 'i'), false},
                         {std::string(255, 'l'), "Short", false},
                         {std::string(255, 'l'), std::string(255, 'i'), false},
                         {std::string(20, '"'), std::string(200, '"'), false}};
  std::vector<uint8_t> data(24);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 11);
  for (const auto& [keyword, opcode] : commands) {
    for (const Names& k : cases) {
      SCOPED_TRACE(std::string(keyword) + " " + std::to_string(k.library.size()) + " " +
                   std::to_string(k.item.size()));
      const std::vector<unsigned char> library = pstring_of(k.library), item = pstring_of(k.item);
      ScriptSession made;
      session_put_name_pair_body(&made, opcode, library.data(), item.data(), data.data(),
                                 static_cast<int32_t>(data.size()));
      ScriptSession recorded;
      recorded.bytes = made.bytes;
      std::string text;
      ASSERT_TRUE(print_session(&recorded, &text));
      const std::string names = k.quoted ? quoted_script_text(k.library) + " " + quoted_script_text(k.item)
                                         : "path_bytes " + std::to_string(k.library.size()) + " path_bytes " +
                                               std::to_string(k.item.size());
      const std::string first = std::string(keyword) + " " + names + " size 24\n";
      EXPECT_EQ(text.substr(0, first.size()), first) << text;
      testkit::expect_whole_lines_compiling_to(text, made.bytes);
    }
  }
}

// A record that chooses by names, made as recording makes it.
struct NamedRecord {
  const char* keyword;
  size_t names;
  // What its first line holds after the names, its line break included.
  const char* after;
  std::function<void(ScriptSession*, const unsigned char* first, const unsigned char* second)> make;
};

std::function<void(ScriptSession*, const unsigned char*, const unsigned char*)> name_pair(int16_t opcode) {
  return [opcode](ScriptSession* s, const unsigned char* library, const unsigned char* item) {
    put_name_pair_record(s, opcode, library, item);
  };
}

void make_portfolio_place(ScriptSession* s, const unsigned char* name, const unsigned char*) {
  const std::vector<uint8_t> padded = padded_pstring(name);
  const ScriptRecordHeader record{kPortfolioPlaceOpcode, 0, static_cast<int32_t>(12 + padded.size())};
  const int16_t words[2] = {-5, 7};
  put_or_record(s, &record, 8, kScriptHeader);
  put_or_record(s, words, 4, kScriptWords);
  put_or_record(s, padded.data(), static_cast<int32_t>(padded.size()), kScriptRaw);
}

std::function<void(ScriptSession*, const unsigned char*, const unsigned char*)> name_record(int16_t opcode) {
  return [opcode](ScriptSession* s, const unsigned char* name, const unsigned char*) {
    session_put_pstring_record(s, opcode, name);
  };
}

TEST(ItemBodyLines, ChoicesByNamesOfAnyLengthPrintInWholeLinesThatCompileBack) {
  ASSERT_TRUE(register_builtin_script_commands());
  const NamedRecord records[] = {
      {"texture", 2, "\n", name_pair(kTextureOpcode)},
      {"gradation", 2, "\n", name_pair(kGradationOpcode)},
      {"weaving", 2, "\n", name_pair(kWeavingOpcode)},
      {"pattern_change", 2, "\n", name_pair(kPatternChangeOpcode)},
      {"nozzle_change", 2, "\n", name_pair(kNozzleChangeOpcode)},
      {"portfolio_change", 1, "\n",
       [](ScriptSession* s, const unsigned char* name, const unsigned char*) { write_portfolio_change(s, name); }},
      {"path_library_change", 1, "\n",
       [](ScriptSession* s, const unsigned char* name, const unsigned char*) { write_path_library_change(s, name); }},
      {"portfolio_place", 1, " x -5 y 7\n", make_portfolio_place},
      {"capture_gradation", 1, "\n", name_record(kCaptureGradationOpcode)},
      {"change_file", 1, "\n", name_record(kChangeFileOpcode)},
      {"load_nozzle", 1, "\n", name_record(kLoadNozzleOpcode)},
      {"plugin_method", 1, "\n", name_record(kPluginMethodOpcode)},
      {"clone_open", 1, "\n", name_record(kCloneOpenOpcode)},
      {"open_color_set", 1, "\n", name_record(kOpenColorSetOpcode)},
      {"instruction_string", 1, "\n", name_record(kInstructionStringOpcode)},
      {"artist_name", 1, "\n", name_record(kArtistNameCommandOpcode)},
      {"playback_session", 1, "\n", name_record(kPlaybackSessionOpcode)},
      {"floating_select", 1, "\n", name_record(kOpFloatingSelect)},
      {"floating_name_and_options", 1, " top 3 left -4 algorithm 2\n",
       [](ScriptSession* s, const unsigned char* name, const unsigned char*) {
         record_layer_attributes(s, std::string(reinterpret_cast<const char*>(name + 1), name[0]), 3, -4, 2);
       }}};
  // Each case makes the names from the bytes they have together on a line of the limit, quoted.
  struct Names {
    const char* what;
    std::function<std::vector<std::string>(size_t room)> of;
    bool quoted;
  };
  const auto letters = [](size_t total) {
    return std::vector<std::string>{std::string(total - 30, 'l'), std::string(30, 'i')};
  };
  const Names cases[] = {
      {"short, with quotes", [](size_t) { return std::vector<std::string>{"My \"Best\"", "A \"B\""}; }, true},
      {"at the limit", [&](size_t room) { return letters(room); }, true},
      {"one past the limit", [&](size_t room) { return letters(room + 1); }, false},
      {"255 bytes", [](size_t) { return std::vector<std::string>{std::string(255, 'l'), std::string(255, 'i')}; },
       false},
      {"made of quotes",
       [](size_t) { return std::vector<std::string>{std::string(255, '"'), std::string(255, '"')}; }, false}};
  for (const NamedRecord& record : records) {
    for (const Names& k : cases) {
      SCOPED_TRACE(std::string(record.keyword) + ", " + k.what);
      const std::string after = record.after;
      const size_t room = static_cast<size_t>(kScriptLineLimit) - std::strlen(record.keyword) - 3 * record.names -
                          after.size();
      std::vector<std::string> names = k.of(room);
      // A record of one name takes them together.
      if (record.names == 1) names = {names[0] + names[1]};
      if (names[0].size() > 255) names[0].resize(255);
      names.resize(2);
      const std::vector<unsigned char> first = pstring_of(names[0]), second = pstring_of(names[1]);
      ScriptSession made;
      record.make(&made, first.data(), second.data());
      ScriptSession recorded;
      recorded.bytes = made.bytes;
      std::string text;
      ASSERT_TRUE(print_session(&recorded, &text));
      std::string line = record.keyword;
      for (size_t i = 0; i < record.names; ++i)
        line += " " + (k.quoted ? quoted_script_text(names[i]) : "path_bytes " + std::to_string(names[i].size()));
      line += after;
      EXPECT_EQ(text.substr(0, line.size()), line) << text;
      if (std::string(k.what) == "at the limit") {
        EXPECT_EQ(line.size(), static_cast<size_t>(kScriptLineLimit));
      }
      testkit::expect_whole_lines_compiling_to(text, made.bytes);
    }
  }
}

// A brush variant's choice names its library, category and variant on one line: all three
// stand quoted while the line keeps within the limit, and all by their lengths once it would not.
TEST(ItemBodyLines, VariantChoicesOfAnyLengthPrintInWholeLinesThatCompileBack) {
  ASSERT_TRUE(register_builtin_script_commands());
  // The keyword, three blanks, six quotes and the line break leave this much for the names.
  const size_t room = static_cast<size_t>(kScriptLineLimit) - std::strlen("variant") - 10;
  const struct {
    std::string library, category, variant;
    bool quoted;
  } cases[] = {{"My \"Pens\"", "A \"B\"", "C", true},
               {std::string(room - 20, 'l'), std::string(10, 'c'), std::string(10, 'v'), true},
               {std::string(room - 19, 'l'), std::string(10, 'c'), std::string(10, 'v'), false},
               {std::string(255, 'l'), std::string(255, 'c'), std::string(255, 'v'), false},
               {std::string(255, '"'), "c", std::string(200, '"'), false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.library.size()));
    ScriptSession made;
    write_variant_record(&made, pstring_of(k.library).data(), pstring_of(k.category).data(),
                         pstring_of(k.variant).data());
    ScriptSession recorded;
    recorded.bytes = made.bytes;
    std::string text;
    ASSERT_TRUE(print_session(&recorded, &text));
    std::string line = "variant";
    for (const std::string* name : {&k.library, &k.category, &k.variant})
      line += " " + (k.quoted ? quoted_script_text(*name) : "path_bytes " + std::to_string(name->size()));
    line += "\n";
    EXPECT_EQ(text.substr(0, line.size()), line) << text;
    testkit::expect_whole_lines_compiling_to(text, made.bytes);
  }
}

// A path's placing and a plug-in filter's step, read from lines whose names are long (as a
// recording could hold them), print back in whole lines that compile into the same records.
TEST(ItemBodyLines, PlacedPathsAndPluginFiltersOfAnyLengthPrintInWholeLinesThatCompileBack) {
  ASSERT_TRUE(register_builtin_script_commands());
  const auto quoted = [](const std::string& name) { return quoted_script_text(name); };
  const std::string place_after = " x    1.500 y   -2.000\n";
  const size_t place_room = static_cast<size_t>(kScriptLineLimit) - std::strlen("place_path ") - 2 - place_after.size();
  const size_t filter_room = static_cast<size_t>(kScriptLineLimit) - std::strlen("plugin_filter ") - 6 - 7;
  const struct {
    ScriptCommandHandler handler;
    std::string keyword, rest, printed_names;
  } cases[] = {
      {place_path_handler, "place_path", quoted("My \"Path\"") + place_after, quoted("My \"Path\"")},
      {place_path_handler, "place_path", quoted(std::string(place_room, 'p')) + place_after,
       quoted(std::string(place_room, 'p'))},
      {place_path_handler, "place_path", quoted(std::string(place_room + 1, 'p')) + place_after,
       "path_bytes " + std::to_string(place_room + 1)},
      {place_path_handler, "place_path", quoted(std::string(255, 'p')) + place_after, "path_bytes 255"},
      {record_plugin_filter, "plugin_filter", quoted("A \"B\"") + " " + quoted("C") + " size 0\n",
       quoted("A \"B\"") + " " + quoted("C")},
      {record_plugin_filter, "plugin_filter",
       quoted(std::string(filter_room - 10, 'c')) + " " + quoted(std::string(10, 'n')) + " size 0\n",
       quoted(std::string(filter_room - 10, 'c')) + " " + quoted(std::string(10, 'n'))},
      {record_plugin_filter, "plugin_filter",
       quoted(std::string(filter_room - 9, 'c')) + " " + quoted(std::string(10, 'n')) + " size 0\n",
       "path_bytes " + std::to_string(filter_room - 9) + " path_bytes 10"},
      {record_plugin_filter, "plugin_filter",
       quoted(std::string(255, 'c')) + " " + quoted(std::string(255, 'n')) + " size 0\n",
       "path_bytes 255 path_bytes 255"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.keyword + " " + k.printed_names.substr(0, 40));
    const std::vector<uint8_t> records = testkit::parse_script_line(k.handler, k.rest);
    ASSERT_FALSE(records.empty());
    ScriptSession recorded;
    recorded.bytes = records;
    std::string text;
    ASSERT_TRUE(print_session(&recorded, &text));
    const std::string first = k.keyword + " " + k.printed_names;
    EXPECT_EQ(text.substr(0, first.size()), first) << text;
    testkit::expect_whole_lines_compiling_to(text, records);
  }
}

}  // namespace
