// The command table's rows run against a small document: the steps that
// choose a source image, and the guards that make a command end quietly without a document,
// without a current layer or without the perform flag.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tile_engine_run.h"
#include "bound_control_spy.h"
#include "commands/actions/command_actions.h"
#include "commands/command_table.h"
#include "commands/CommandInvocation.h"
#include "desktop.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "files/doc_file_types.h"
#include "files/save_flow.h"
#include "main_resources.h"
#include "palettes/bars_list.h"
#include "palettes/objects/program_area_object.h"
#include "PicDB/picture_database.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

const CommandTableRow* row_named(const std::string& name) {
  for (const CommandTableRow& row : command_table)
    if (name == row.name) return &row;
  return nullptr;
}

// The row's action itself, past the menus' enable checks, so that its own guards are what stops it.
void run_named(const std::string& name, bool perform, int32_t modifiers = 0) {
  const CommandTableRow* row = row_named(name);
  ASSERT_NE(row, nullptr) << name;
  CommandInvocation invocation = performed_invocation(0, 1, 0);
  invocation.perform = perform ? 1 : 0;
  invocation.modifiers = modifiers;
  row->action(&invocation);
}

size_t item_count(const canvas* c) {
  size_t n = 0;
  for (const ListNode* node = c->children.next; node != &c->children; node = node->next) ++n;
  return n;
}

bool has_source_image_layer(const canvas* c) {
  for (const ListNode* node = c->children.next; node != &c->children; node = node->next)
    if (cruiser::from_link(const_cast<ListNode*>(node))->flags & kItemCloneSource) return true;
  return false;
}

class CommandSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    // The documents' pixels live in the tile engine: without it every row would be lost, and
    // the commands that watch for lost rows would take their work back.
    ASSERT_TRUE(tiles_.start("command_steps"));
    ASSERT_GE(resources.ref(), 0);
    tbxtest_clear_answers();
    tbxtest_clear_shown_dialogs();
    if (bars_list().size() < kBarCount) palette_setup();
  }
  void TearDown() override {
    close_all_documents(false);
    tbxtest_clear_answers();
    // The bars' windows go with this test's desktop: the next test makes its own.
    release_palette_bars();
    tiles_.stop();
  }
  canvas* open_window(const char* name) {
    canvas* c = create_canvas(64, 96, name, 0x00FFFFFF, false);
    if (!c) return nullptr;
    c->set_file_name(name);
    return open_document_window(c, false, "") ? c : nullptr;
  }
  // A native file of 40 by 30.
  std::string write_source_file(const char* name) {
    const std::string path = tbxtest::sandbox() + "/" + name;
    canvas* c = create_canvas(30, 40, path, 0x00336699, false);
    EXPECT_NE(c, nullptr);
    if (!c) return path;
    c->file_info->SetType(kDocFileNative);
    EXPECT_EQ(save_document(c, 0, false, false, false), kSaveWritten);
    release_cruiser(c);
    return path;
  }
  riptest::TileEngineRun tiles_;
  plat::test::Desktop desktop;
  MainResources resources;
};

// With a document the chosen file becomes its source image, under the command's own title, and
// opens no window of its own.
TEST_F(CommandSteps, SourceImageSelectGivesTheCurrentDocumentTheChosenFileAsItsSourceImage) {
  const std::string path = write_source_file("source.rif");
  canvas* doc = open_window("Rows");
  ASSERT_NE(doc, nullptr);
  tbxtest_clear_shown_dialogs();
  tbxtest_push_file_answer(1, path.c_str());
  run_named("MenuUnknown|SourceImageSelect", true);
  EXPECT_EQ(current_canvas, doc);
  EXPECT_EQ(window_menu_documents().size(), 1u);
  EXPECT_TRUE(has_source_image_layer(doc));
  bool titled = false;
  for (const TbxShownDialog& d : tbxtest_shown_dialogs())
    if (d.text.find("Select Source Image") != std::string::npos) titled = true;
  EXPECT_TRUE(titled);
}

// Without a document the chosen file opens as a document of its own and becomes a painting of
// itself; a cancelled choice opens nothing.
TEST_F(CommandSteps, SourceImageSelectWithoutADocumentOpensTheFileAsAPaintingOfItself) {
  const std::string path = write_source_file("pier.rif");
  ASSERT_EQ(current_canvas, nullptr);
  tbxtest_push_file_answer(2, "");
  run_named("MenuUnknown|SourceImageSelect", true);
  EXPECT_EQ(current_canvas, nullptr);

  tbxtest_push_file_answer(1, path.c_str());
  run_named("MenuUnknown|SourceImageSelect", true);
  ASSERT_NE(current_canvas, nullptr);
  EXPECT_TRUE(has_source_image_layer(current_canvas));
  // The painting's name: the file's name before its point, then the painting suffix.
  EXPECT_EQ(current_canvas->file_name.rfind("pier", 0), 0u);
  EXPECT_EQ(current_canvas->file_name.find(".rif"), std::string::npos);
  EXPECT_EQ(current_canvas->width, 40);
}

// The palette area named "CS Select Image" clicks through the source-image button: nothing
// without a document or while the clone source is a picture that is no source-image layer, else
// the chosen file becomes the document's source image and the click counts as handled.
TEST_F(CommandSteps, TheSourceImageAreaClicksThroughTheSourceImageButton) {
  register_source_image_button();
  const unsigned char kClickName[] = "\x0f" "CS Select Image";
  const ProgramClickProc click = program_click_proc(kClickName);
  ASSERT_NE(click, nullptr);

  tbxtest_clear_shown_dialogs();
  EXPECT_EQ(click(nullptr, nullptr), 0);
  EXPECT_TRUE(tbxtest_shown_dialogs().empty());

  const std::string path = write_source_file("button.rif");
  canvas* doc = open_window("Button");
  ASSERT_NE(doc, nullptr);
  picture* kept = clone_source;
  clone_source = doc;
  tbxtest_clear_shown_dialogs();
  EXPECT_EQ(click(nullptr, nullptr), 0) << "the clone source is the document itself";
  EXPECT_TRUE(tbxtest_shown_dialogs().empty());
  clone_source = kept;

  tbxtest_push_file_answer(1, path.c_str());
  EXPECT_EQ(click(nullptr, nullptr), 1);
  EXPECT_TRUE(has_source_image_layer(doc));
}

// Rows that need a document end at once without one: no dialog, no document.
TEST_F(CommandSteps, DocumentRowsDoNothingWithoutADocument) {
  const char* kRows[] = {
      "MenuOther|Next_Document",    "MenuOther|Previous_Document",      "MenuOther|Close_All_Windows",
      "MenuCanvas|90_CW",           "MenuCanvas|180",                   "MenuCanvas|Rotate_Arbitrary",
      "MenuCanvas|Flip_Horizontal", "MenuCanvas|Resize",                "MenuCanvas|Set_Paper_Color",
      "MenuCanvas|Surface_Lighting", "MenuCanvas|CM_ColorProofingToggle", "MenuFile|Print",
      "MenuFile|Email",             "MenuLayers|Lock",                  "MenuLayers|Options",
      "MenuLayers|Drop",            "MenuLayers|Layer_Attributes",      "MenuLayers|Diffuse_Digital_WC",
      "MenuSelect|Float",           "MenuOther|Float_Copy",             "MenuEdit|Clear",
      "MenuGrid|Grid_Options",      "MenuUnknown|UseOpenImage",         "MenuOther|Tightest_Enclosing_Group",
      "MenuOther|Nudge_Selection_Up", "MenuOther|Move_Selection_Left",  "MenuOther|Zoom_to_Actual_Pixels",
      "MenuOther|Play_Movie",       "MenuUnknown|CommitPluginFloater",  "MenuCanvas|Tracing_Paper",
  };
  for (const char* name : kRows) {
    SCOPED_TRACE(name);
    tbxtest_clear_shown_dialogs();
    tbxtest_clear_answers();
    run_named(name, true, 0x0800);
    EXPECT_EQ(current_canvas, nullptr);
    EXPECT_TRUE(tbxtest_shown_dialogs().empty());
  }
}

// Rows that need a current layer, or the perform flag, leave the document as it was.
TEST_F(CommandSteps, LayerAndFlagRowsLeaveTheDocumentAlone) {
  canvas* doc = open_window("Rows");
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->current_layer, nullptr);
  testkit::BoundControlSpy lock(389);
  const uint32_t flags = doc->flags;
  for (const char* name : {"MenuLayers|Lock", "MenuLayers|Options", "MenuLayers|Drop",
                           "MenuOther|Tightest_Enclosing_Group", "MenuOther|Make_Nozzle_From_Group"}) {
    SCOPED_TRACE(name);
    tbxtest_clear_shown_dialogs();
    run_named(name, true);
    EXPECT_EQ(doc->flags, flags);
    EXPECT_EQ(item_count(doc), 0u);
    EXPECT_TRUE(tbxtest_shown_dialogs().empty());
  }
  EXPECT_TRUE(lock.bool_values.empty());

  canvas* second = open_window("Second");
  ASSERT_NE(second, nullptr);
  for (const char* name : {"MenuCanvas|90_CW", "MenuCanvas|90_CCW", "MenuCanvas|180", "MenuCanvas|Flip_Vertical",
                           "MenuCanvas|Rotate_Arbitrary", "MenuCanvas|Resize", "MenuOther|Previous_Document",
                           "MenuOther|Close_All_Windows", "MenuEdit|Paste_In_Place", "MenuLayers|Collapse"}) {
    SCOPED_TRACE(name);
    tbxtest_clear_shown_dialogs();
    run_named(name, false);
    EXPECT_EQ(current_canvas, second);
    EXPECT_EQ(window_menu_documents().size(), 2u);
    EXPECT_EQ(second->width, 96);
    EXPECT_EQ(second->height, 64);
    EXPECT_EQ(item_count(second), 0u);
    EXPECT_TRUE(tbxtest_shown_dialogs().empty());
  }
}

}  // namespace
