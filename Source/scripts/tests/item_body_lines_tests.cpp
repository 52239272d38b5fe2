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
#include "files/type_extensions.h"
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

// The names of a record, as length-prefixed strings.
using RecordNames = std::vector<const unsigned char*>;

// A record that chooses by names, made as recording makes it.
struct NamedRecord {
  const char* keyword;
  size_t names;
  // What its first line holds after the names, its line break included.
  const char* after;
  std::function<void(ScriptSession*, const RecordNames&)> make;
  // How its line shows the name of that place; as it stands unless told.
  std::function<std::string(size_t place, const std::string& name)> shown = {};
};

std::function<void(ScriptSession*, const RecordNames&)> name_pair(int16_t opcode) {
  return [opcode](ScriptSession* s, const RecordNames& n) { put_name_pair_record(s, opcode, n[0], n[1]); };
}

void make_portfolio_place(ScriptSession* s, const RecordNames& n) {
  const std::vector<uint8_t> padded = padded_pstring(n[0]);
  const ScriptRecordHeader record{kPortfolioPlaceOpcode, 0, static_cast<int32_t>(12 + padded.size())};
  const int16_t words[2] = {-5, 7};
  put_or_record(s, &record, 8, kScriptHeader);
  put_or_record(s, words, 4, kScriptWords);
  put_or_record(s, padded.data(), static_cast<int32_t>(padded.size()), kScriptRaw);
}

std::function<void(ScriptSession*, const RecordNames&)> name_record(int16_t opcode) {
  return [opcode](ScriptSession* s, const RecordNames& n) { session_put_pstring_record(s, opcode, n[0]); };
}

// A variant carried whole: its library, category and variant, and a body of 24 bytes.
void make_variant_body(ScriptSession* s, const RecordNames& n) {
  std::vector<uint8_t> names;
  for (const unsigned char* name : n) {
    const std::vector<uint8_t> padded = padded_pstring(name);
    names.insert(names.end(), padded.begin(), padded.end());
  }
  std::vector<uint8_t> body(24);
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(0xF0 - i * 7);
  const ScriptRecordHeader record{kVariantBodyOpcode, 0, static_cast<int32_t>(10 + names.size() + body.size())};
  const auto names_length = static_cast<int16_t>(names.size());
  put_or_record(s, &record, 8, kScriptHeader);
  put_or_record(s, &names_length, 2, kScriptWords);
  put_or_record(s, names.data(), static_cast<int32_t>(names.size()), kScriptRaw);
  put_or_record(s, body.data(), static_cast<int32_t>(body.size()), kScriptRaw);
}

// A script names a carried variant's library as a legacy library file, with its extension, where
// the name has room for it.
std::string legacy_library_file_name(size_t place, const std::string& name) {
  const std::string ending = std::string(".") + extension_of_file_type(kLegacyBrushLibraryType);
  return place == 0 && name.size() + ending.size() <= 255 ? name + ending : name;
}

TEST(ItemBodyLines, ChoicesByNamesOfAnyLengthPrintInWholeLinesThatCompileBack) {
  ASSERT_TRUE(register_builtin_script_commands());
  const NamedRecord records[] = {
      {"texture", 2, "\n", name_pair(kTextureOpcode)},
      {"gradation", 2, "\n", name_pair(kGradationOpcode)},
      {"weaving", 2, "\n", name_pair(kWeavingOpcode)},
      {"pattern_change", 2, "\n", name_pair(kPatternChangeOpcode)},
      {"nozzle_change", 2, "\n", name_pair(kNozzleChangeOpcode)},
      {"portfolio_change", 1, "\n", [](ScriptSession* s, const RecordNames& n) { write_portfolio_change(s, n[0]); }},
      {"path_library_change", 1, "\n",
       [](ScriptSession* s, const RecordNames& n) { write_path_library_change(s, n[0]); }},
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
       [](ScriptSession* s, const RecordNames& n) {
         record_layer_attributes(s, std::string(reinterpret_cast<const char*>(n[0] + 1), n[0][0]), 3, -4, 2);
       }},
      {"variant_body", 3, " size 24\n", make_variant_body, legacy_library_file_name}};
  // Each case makes three names from the bytes they have together on a line of the limit, quoted;
  // a record of fewer names takes the last ones together.
  struct Names {
    const char* what;
    std::function<std::vector<std::string>(size_t room)> of;
    bool quoted;
  };
  const auto letters = [](size_t total) {
    return std::vector<std::string>{std::string(total - 30, 'l'), std::string(20, 'i'), std::string(10, 'v')};
  };
  const Names cases[] = {
      {"short, with quotes",
       [](size_t) { return std::vector<std::string>{"My \"Best\"", "A \"B\"", "C"}; }, true},
      {"at the limit", [&](size_t room) { return letters(room); }, true},
      {"one past the limit", [&](size_t room) { return letters(room + 1); }, false},
      {"255 bytes",
       [](size_t) {
         return std::vector<std::string>{std::string(255, 'l'), std::string(255, 'i'), std::string(255, 'v')};
       },
       false},
      {"made of quotes",
       [](size_t) { return std::vector<std::string>(3, std::string(255, '"')); }, false},
      // A carried variant's library shows with the extension added once more, so that the one
      // the name has stays when compiling takes an extension off.
      {"ending in the legacy library extension",
       [](size_t) {
         const std::string ending = std::string(".") + extension_of_file_type(kLegacyBrushLibraryType);
         return std::vector<std::string>{"My Papers" + ending, "A" + ending, "C"};
       },
       true}};
  for (const NamedRecord& record : records) {
    const auto shown = [&](size_t place, const std::string& name) {
      return record.shown ? record.shown(place, name) : name;
    };
    for (const Names& k : cases) {
      SCOPED_TRACE(std::string(record.keyword) + ", " + k.what);
      const std::string after = record.after;
      size_t room = static_cast<size_t>(kScriptLineLimit) - std::strlen(record.keyword) - 3 * record.names -
                    after.size();
      for (size_t i = 0; i < record.names; ++i) room -= shown(i, "").size();
      std::vector<std::string> names = k.of(room);
      while (names.size() > record.names) {
        names[names.size() - 2] += names.back();
        names.pop_back();
      }
      for (std::string& name : names)
        if (name.size() > 255) name.resize(255);
      std::vector<std::vector<unsigned char>> strings;
      RecordNames pointers;
      for (const std::string& name : names) strings.push_back(pstring_of(name));
      for (const std::vector<unsigned char>& string : strings) pointers.push_back(string.data());
      ScriptSession made;
      record.make(&made, pointers);
      ScriptSession recorded;
      recorded.bytes = made.bytes;
      std::string text;
      ASSERT_TRUE(print_session(&recorded, &text));
      std::string line = record.keyword;
      for (size_t i = 0; i < record.names; ++i) {
        const std::string name = shown(i, names[i]);
        line += " " + (k.quoted ? quoted_script_text(name) : "path_bytes " + std::to_string(name.size()));
      }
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
