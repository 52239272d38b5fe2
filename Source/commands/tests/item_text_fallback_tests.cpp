// A two-state item text whose key the string files lack shows the key between tildes, like any
// other text, and nothing else goes wrong.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/files/resource_files.h"
#include "commands/item_texts.h"
#include "commands/menu_conditions.h"
#include "commands/menu_state_flags.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "Framework/StringTable.h"
#include "QZStringUTF8.h"
#include "tbx_file_sandbox.h"
#include "tbx_menu.h"

namespace {

// Builds a string table that lacks the "Lock" key and reads the layer lock item's text back, first
// straight from layer_lock_item_text() and then from a real menu item. The fixture points the
// program folder at a sandbox, loads its own string file and makes a document with one selected
// layer current, since the text follows that layer's lock flag. The string table, the program
// folder and current_canvas are shared by the whole program, so TearDown resets them for later
// tests.
const unsigned char* p(const char* text) {
  static std::vector<std::string> kept;
  // The first byte is the length, so "Layers" becomes 6 and then its six letters; one byte can
  // count no more than 255.
  kept.push_back(std::string(1, static_cast<char>(std::char_traits<char>::length(text))) + text);
  return reinterpret_cast<const unsigned char*>(kept.back().c_str());
}

// The string table holds only the fixture file: the program folder has no string files.
class MissingItemTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string folder = tbxtest::test_folder("texts-");
    set_program_folder(TQZStringUTF8(folder + "/"));
    const std::string fixture = folder + "/strings.xml";
    tbxtest::write_file(fixture,
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<strings>\n  <category key=\"General\">\n"
                        "    <string key=\"Unlock\" value=\"Unlock Layer\"/>\n  </category>\n</strings>\n");
    StringTable::Release();
    ASSERT_TRUE(StringTable::Instance()->LoadFile(TQZStringUTF8(fixture), false));
    // Both tests rest on "Lock" being absent; should the table hold it after all, SetUp fails here
    // and the test body does not run.
    ASSERT_FALSE(StringTable::Instance()->Contains(L"General", L"Lock"));

    previous_canvas_ = current_canvas;
    document_ = std::make_unique<canvas>();
    document_->is_canvas = 1;
    layer_ = new layer;
    layer_->selected = 1;
    document_->append_child(layer_);
    current_canvas = document_.get();
    document_->set_current_layer(layer_);
  }
  void TearDown() override {
    // The global lets go of the document before reset() destroys it, so it never points at a freed
    // canvas.
    current_canvas = previous_canvas_;
    document_.reset();
    set_program_folder(TQZStringUTF8());
    StringTable::Release();  // the next look-up reads the program's own files again
  }

  canvas* previous_canvas_ = nullptr;
  std::unique_ptr<canvas> document_;
  layer* layer_ = nullptr;
};

TEST_F(MissingItemTexts, AMissingKeyShowsBetweenTildes) {
  std::wstring text = L"old";
  layer_lock_item_text(text);
  EXPECT_EQ(text, L"~Lock~");
  // A locked layer is offered the opposite action, so the look-up moves from the missing key to
  // the one the file has.
  layer_->flags |= kItemLocked;
  layer_lock_item_text(text);
  EXPECT_EQ(text, L"Unlock Layer") << "a key the file has is read from it";
  current_canvas = nullptr;
  text = L"kept";
  layer_lock_item_text(text);
  EXPECT_EQ(text, L"kept") << "without a layer the text stays";
}

// The fallback reaches the menu like any other text.
TEST_F(MissingItemTexts, TheFallbackIsShownOnTheMenuItem) {
  constexpr int16_t kMenuId = 3931;
  clear_menu_table();
  main_menus_disabled() = false;
  TbxMenuHandle menu = tbx_create_menu(kMenuId, p("Layers"));
  // The item starts with a text of its own, so reading ~Lock~ back proves that it was replaced.
  tbx_append_menu_item(menu, p("Unnamed Test Item"));
  add_menu_to_manager(menu);
  MenuSlot* slot = find_menu_slot(kMenuId);
  ASSERT_NE(slot, nullptr);
  add_condition_entry(35, make_condition_entry(slot, 1, 0, 0, nullptr));
  set_menu_condition(35, 1);
  wchar_t shown[64] = {};
  GetUnicodeMenuString(kMenuId, 1, shown, 64, 0);
  EXPECT_EQ(std::wstring(shown), L"~Lock~");
  EXPECT_TRUE(tbx_is_menu_item_enabled(menu, 1));
  remove_condition_entry(35, slot, 1, nullptr);
  remove_menu_from_manager(kMenuId);
  clear_menu_table();
  tbx_free_menu(menu);
}

}  // namespace
