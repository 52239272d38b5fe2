// Texts of the program-wide string table for one test: written as a string file of the test's
// own and read into the table, which is released again when the object ends, so that the next
// look-up reads the program's files afresh. String-list items live in category "Str#" under
// "list_item".
//
//   testkit::ProgramStrings strings({{"Str#", "17_3", "Fill"}, {"General", "Select Source Image", "Pick"}});
#pragma once

#include <atomic>
#include <initializer_list>
#include <string>

#include "Framework/StringTable.h"
#include "QZStringUTF8.h"
#include "tbx_file_sandbox.h"

namespace testkit {

class ProgramStrings {
 public:
  struct Text {
    std::string category, key, text;  // UTF-8, no XML markup characters
  };
  explicit ProgramStrings(std::initializer_list<Text> texts) {
    static std::atomic<int> files{0};
    const std::string path = tbxtest::sandbox() + "/program_strings_" + std::to_string(++files) + ".xml";
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<strings>\n";
    for (const Text& t : texts)
      xml += "  <category key=\"" + t.category + "\">\n    <string key=\"" + t.key + "\" value=\"" + t.text +
             "\"/>\n  </category>\n";
    xml += "</strings>\n";
    tbxtest::write_file(path, xml);
    StringTable::Release();
    loaded_ = StringTable::Instance()->LoadFile(TQZStringUTF8(path), false);
  }
  ~ProgramStrings() { StringTable::Release(); }
  ProgramStrings(const ProgramStrings&) = delete;
  ProgramStrings& operator=(const ProgramStrings&) = delete;

  bool loaded() const { return loaded_; }

 private:
  bool loaded_ = false;
};

}  // namespace testkit
