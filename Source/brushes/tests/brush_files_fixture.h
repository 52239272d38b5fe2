// What the brush-file tests run under: the shipped brush-file resources (alert 540 and its string
// lists) open in the resource chain of a headless desktop, and every alert they show answered and
// read back as the message number it came from.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "TbxInitRecord.h"
#include "app/text/string_lists.h"
#include "brushes/definition/definition_reader.h"
#include "brushes/definition/definition_writer.h"
#include "brushes/definition/read_alerts.h"
#include "desktop.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_resource.h"

namespace brushtest {

// One alert 540 as shown: its location line and the message's item number in its list (0 when
// the text is no item of the list the test names).
struct ShownAlert {
  std::string location;
  std::string message;
};

class BrushFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    folder_ = tbxtest::test_folder("brushfiles-");
    ref_ = tbxtest::open_resource_file_copy_in(folder_, "brushfiles.rsr", BRISAL_BRUSH_FILES_RESOURCES, 1);
    ASSERT_GE(ref_, 0);
    tbxtest_clear_answers();
    tbxtest_clear_shown_dialogs();
  }
  void TearDown() override {
    tbxtest_clear_answers();
    tbx_close_resource_file(ref_);
  }

  // Answers the next alerts (OK) so that none is left waiting.
  static void answer_alerts(int count = 64) {
    for (int i = 0; i < count; ++i) tbxtest_push_answer(1);
  }
  static std::vector<ShownAlert> alerts() {
    std::vector<ShownAlert> out;
    for (const TbxShownDialog& d : tbxtest_shown_dialogs()) {
      if (d.kind != "alert" || d.id != kBrushReadAlert) continue;
      // The items' texts, joined by line breaks: the button, the location, the message.
      std::vector<std::string> items;
      std::stringstream in(d.text);
      for (std::string line; std::getline(in, line);) items.push_back(line);
      out.push_back({items.size() > 1 ? items[1] : "", items.size() > 2 ? items[2] : ""});
    }
    return out;
  }
  static std::string item(int16_t list, int16_t index) {
    unsigned char text[256];
    get_indexed_pstring(text, list, index);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  // The item numbers of list 502 that the alerts shown so far carried, in order.
  static std::vector<int> messages(int16_t list = kDefinitionMessageList) {
    std::vector<int> numbers;
    for (const ShownAlert& a : alerts()) {
      int found = 0;
      for (int16_t i = 1; i <= 60 && !found; ++i)
        if (item(list, i) == a.message) found = i;
      numbers.push_back(found);
    }
    return numbers;
  }
  static void forget_alerts() { tbxtest_clear_shown_dialogs(); }

  // Reads text into the record, answering whatever alerts come.
  static bool read(BrushVariantRecord& record, const std::string& text, const char* label = "Test") {
    answer_alerts();
    std::istringstream in(text);
    const bool ok = read_definition(record, in, label);
    tbxtest_clear_answers();
    return ok;
  }
  static std::string written(BrushVariantRecord record, bool without_declaration = false) {
    std::ostringstream out;
    write_definition(record, out, without_declaration);
    return out.str();
  }

  plat::test::Desktop desktop{{.screen = {1280, 1024}, .monitors = {{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}, true}}}};
  std::string folder_;
  int16_t ref_ = -1;
};

// A read in progress around single conversions, so that their messages have somewhere to go.
class ReadInProgress {
 public:
  explicit ReadInProgress(BrushVariantRecord& record, const char* label = "Values") : record_(record) {
    EXPECT_TRUE(begin_definition_parse(record_, context_, label));
  }
  ~ReadInProgress() {
    XML_ParserFree(static_cast<XML_Parser>(record_.xml_parser));
    record_.xml_parser = nullptr;
  }
  BrushDefinitionParseContext& context() { return context_; }

 private:
  BrushVariantRecord& record_;
  BrushDefinitionParseContext context_;
};

// A record with every field set to something a definition can carry, the names given.
BrushVariantRecord sample_record(const char* name = "Sample");

}  // namespace brushtest
