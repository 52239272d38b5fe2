// The records that carry a library item's data (a paper's, a weave's, a floater's, a path's)
// print their names in lines that the script text keeps whole: names that leave the first line
// within the limit stand quoted on it, longer ones (or ones whose quotes are doubled) are named
// there by their lengths and written out in the lines after it, and the printed text compiles
// back into the same record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/library_change_scripts.h"
#include "content/papers/paper_scripts.h"
#include "content/portfolio_place.h"
#include "effects/gradients/gradient_records.h"
#include "effects/weaves/weave_scripts.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/pstring_records.h"
#include "scripts/script_player.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "script_lines.h"
#include "selection/library/library_records.h"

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

}  // namespace
