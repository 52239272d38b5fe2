// A medium folder of a test's own: the program's folder with its "Startdeck" resource folder,
// configuration files written into it, and the shared configuration slots emptied afterwards.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "QZCharset.h"
#include "utl_x.h"
#include "scratch_root.h"

namespace setup_test {

class MediumFolder {
 public:
  MediumFolder() {
    root_ = testkit::make_unique_folder("startdeck-test-");
    std::filesystem::create_directories(resources());
  }
  ~MediumFolder() {
    // Leave the shared documents empty for the next test.
    for (int slot = 0; slot < XMLFILE_COUNT; ++slot) {
      CUtlX handle;
      handle.SetFileIndex(slot);
      handle.CreateXML(utf8_to_w(root_ + "/no-such-file.xml"));
    }
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  const std::string& root() const { return root_; }
  std::string resources() const { return root_ + "/Startdeck.resources"; }
  std::wstring program() const { return utf8_to_w(root_ + "/Startdeck"); }
  void write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path path = std::filesystem::path(root_) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // A configuration with the properties given as XML text.
  static std::string configuration(const std::string& properties, const std::string& root_attributes = "",
                                   const std::string& rest = "") {
    return "<?xml version=\"1.0\"?>\n<OKB" + root_attributes + ">\n<Properties>\n" + properties + "</Properties>\n" +
           rest + "</OKB>\n";
  }
  // Loads a configuration into the default slot.
  void load(const std::string& text) const {
    write("Startdeck.resources/Startdeck.xml", text);
    CUtlX handle;
    ASSERT_EQ(0, handle.CreateXML(utf8_to_w(resources() + "/Startdeck.xml")));
  }

 private:
  std::string root_;
};

}  // namespace setup_test
