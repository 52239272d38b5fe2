// The layout loader against damaged layout files: seeds that use every element class the
// program registers and the attributes they read, cut, spliced and garbled from a fixed seed
// of the random generator, so every run tries the same files. BRISAL_LAYOUT_FUZZ_SECONDS asks
// for a longer run from fresh seeds (the failing seed is printed).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "desktop.h"
#include "Framework/ItemFactory.h"
#include "tbx_file_sandbox.h"

namespace {

using Vantyr::Brisal::Framework::IFrameworkObject;
using Vantyr::Brisal::Framework::ItemFactory;

const std::vector<std::string>& seeds() {
  static const std::vector<std::string> files = {
      "<?xml version='1.0'?><brisal-ui><dialog caption='Dialogs|OK' width='30u' height='10cm' flow='auto'"
      " flow-retry='3'><label caption='General|Degrees' x='5px' y='1in' anchor='left right' text-style='center'/>"
      "<button caption='data-source:current-merge-mode' tool-tip='Dialogs|Cancel' dock='fill'"
      " visible='data-source:tools-visible' enabled='false'/></dialog></brisal-ui>",
      "<brisal-ui><label flow='ring' start-angle='-725' divisions='7' radius-factor='0.8' style='mini'>"
      "<label weight='2.5' pad-left='data-source:palette-mode-visible' pad-top='3mm'/><label/><button/>"
      "</label><window-debug-lines/><button-debug-lines/><ghost-debug/><thumbnail-debug/>"
      "<dont-save-dirty-documents/><reopen-documents/><clipboard-alpha-transparency/></brisal-ui>",
      "<brisal-ui><unknown><label os='win' enable-key='no-such-key'/></unknown><dialog presetID='P'"
      " update-category='layers' function='f'><label flow='rows-right' auto-size-children='true'"
      " offset-x='50%w' offset-y='10%h'/></dialog></brisal-ui>",
  };
  return files;
}

// Pieces that make the mutated files reach deeper into the loader than random bytes do.
const std::vector<std::string>& fragments() {
  static const std::vector<std::string> pieces = {
      "<", ">", "/>", "</label>", "</dialog>", "</brisal-ui>", "<brisal-ui>", "<label ", "<button ",
      "<dialog ", "='", "'", "\"", "data-source:", "caption='", "flow='ring' ", "divisions='0' ",
      "width='-1e40in' ", "start-angle='99999999999' ", "&amp;", "&#0;", "&undefined;", "<![CDATA[",
      "]]>", "<!--", "-->", "<?pi?>", "\xEF\xBB\xBF", "\xC3", "\xFF\xFE", "|", "~", "%w", "u", "\n",
  };
  return pieces;
}

std::string mutate(std::string text, std::mt19937& random) {
  const int steps = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < steps; ++i) {
    const size_t at = text.empty() ? 0 : random() % (text.size() + 1);
    switch (random() % 5) {
      case 0:  // cut the rest
        text.resize(at);
        break;
      case 1:  // a fragment in
        text.insert(at, fragments()[random() % fragments().size()]);
        break;
      case 2:  // a byte garbled
        if (at < text.size()) text[at] = static_cast<char>(random() % 256);
        break;
      case 3: {  // a stretch repeated, as a copied element would be
        const size_t length = text.empty() ? 0 : random() % std::min<size_t>(80, text.size() - at + 1);
        text.insert(at, text.substr(at, length));
        break;
      }
      default: {  // a stretch dropped
        const size_t length = random() % 40;
        text.erase(at, length);
        break;
      }
    }
  }
  return text;
}

class LayoutFuzz : public plat::test::DesktopTest {
 protected:
  void SetUp() override {
    tbxtest::sandbox();
    folder_ = tbxtest::test_folder("layout-fuzz-");
  }
  void TearDown() override { ItemFactory::DestroyAll(); }

  // One damaged file through the single-file loader and through the folder loader; the loader
  // must come back with its state clear every time.
  void load(const std::string& text) {
    const std::string path = folder_ + "/fuzz.xml";
    tbxtest::write_file(path, text);
    ItemFactory* factory = ItemFactory::Instance();
    delete factory->LoadFile(TQZStringUTF8(path));
    EXPECT_FALSE(factory->Parsing());
    EXPECT_EQ(factory->CurrentParent(), nullptr);
    factory->LoadFolder(TQZStringUTF8(folder_));
    EXPECT_EQ(factory->CurrentParent(), nullptr);
    ItemFactory::NotifyAll("application-loaded");
    ItemFactory::DestroyAll();
  }

  void run(uint32_t seed, int iterations) {
    std::mt19937 random(seed);
    for (int i = 0; i < iterations && !HasFailure(); ++i) {
      const std::string text = mutate(seeds()[random() % seeds().size()], random);
      load(text);
      if (HasFailure()) ADD_FAILURE() << "seed " << seed << ", file " << i << ":\n" << text;
    }
  }

  std::string folder_;
};

TEST_F(LayoutFuzz, TheSeedsThemselvesLoad) {
  for (const std::string& seed : seeds()) {
    tbxtest::write_file(folder_ + "/seed.xml", seed);
    IFrameworkObject* top = ItemFactory::Instance()->LoadFile(TQZStringUTF8(folder_ + "/seed.xml"));
    EXPECT_NE(top, nullptr) << seed;
    delete top;
  }
}

TEST_F(LayoutFuzz, DamagedLayoutFilesLeaveTheLoaderWhole) {
  run(20261219, 600);
  const char* seconds = std::getenv("BRISAL_LAYOUT_FUZZ_SECONDS");
  if (!seconds) return;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(seconds));
  std::random_device fresh;
  while (std::chrono::steady_clock::now() < end && !HasFailure()) run(fresh(), 200);
}

}  // namespace
