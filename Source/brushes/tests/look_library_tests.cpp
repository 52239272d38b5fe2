// Looks: the current brush saved as a look into the user's default look library (its session and
// its two previews, sampled from the document), listed by the look selector, played back into the
// same brush, and still there when the library is opened again.
#include <gtest/gtest.h>

#include "shown_document.h"

#include <string>
#include <vector>

#include "app/frame/winmain.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/looks/look_library.h"
#include "brushes/looks/look_selector.h"
#include "commands/tests/user_files_folder_cases.h"
#include "content/library_open_dialog.h"
#include "content/startup_library_steps.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "app/text/string_lists.h"
#include "files/file_paths.h"
#include "files/saved_sf_state.h"
#include "library_fixture.h"
#include "paint/brush_host.h"
#include "palettes/small_pixmap.h"
#include "scripts/script_registry.h"
#include "scripts/stored_sessions.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_stdfile.h"
#include "tbx_resource.h"

namespace {

using brushtest::LibraryTest;
using tbxtest::PStr;

std::string text_of(const unsigned char* p) { return p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : ""; }

class LookLibrary : public LibraryTest {
 protected:
  testkit::ShownDocument shown_{false};  // the library test's desktop
  void SetUp() override {
    LibraryTest::SetUp();
    // A look carries the whole tool state: every command a playback may meet is registered.
    ASSERT_TRUE(register_builtin_script_commands());
    use_test_library();
    ASSERT_TRUE(open_default_look_library());
    document_ = create_canvas(80, 100, "/tmp/looks.rif", 0x00C08040, false);
    ASSERT_NE(document_, nullptr);
    ASSERT_TRUE(shown_.show(document_));
    previous_ = current_canvas;
    current_canvas = document_;
    forget_alerts();
  }
  void TearDown() override {
    current_canvas = previous_;
    shown_.close();
    destroy_look_selectors();
    LibraryTest::TearDown();
  }
  // The resources of one type in the open look library.
  static int16_t count_of(uint32_t type) {
    const int16_t saved = tbx_selected_resource_file();
    tbx_select_resource_file(get_look_library_refnum());
    const int16_t n = tbx_count_current_file_resources(type);
    if (saved != -1) tbx_select_resource_file(saved);
    return n;
  }
  canvas* document_ = nullptr;
  canvas* previous_ = nullptr;
};

TEST_F(LookLibrary, ASavedLookIsListedPlaysBackIntoTheBrushAndStaysInTheFile) {
  current_brush_variant.radius = 13.0f;
  tbxtest_push_text_answer(1, "Broad Pencil");
  save_look();
  EXPECT_EQ(shown_alerts(), std::vector<int16_t>{});
  EXPECT_EQ(count_of(kLookPictType), 1);
  EXPECT_EQ(count_of(kLookPiktType), 1);
  EXPECT_EQ(count_of(kLookFirstChunkType), 1);
  CLookSelector* looks = get_look_selector();
  ASSERT_EQ(looks->cell_count, 1);
  EXPECT_EQ(text_of(looks->GetCellLabel(0)), "Broad Pencil");

  // Playing the look brings back the variant and the size it was saved with.
  current_brush_variant.radius = 2.0f;
  EXPECT_NE(apply_look_at(0), 0);
  EXPECT_EQ(text_of(current_variant_name), "2B Pencil");
  EXPECT_NEAR(current_brush_variant.radius, 13.0f, 0.01f);

  // Listing the looks takes nothing out of the file: opened again, the look is still there.
  ASSERT_TRUE(open_default_look_library());
  EXPECT_EQ(count_of(kLookPictType), 1);
  EXPECT_EQ(count_of(kLookFirstChunkType), 1);
  EXPECT_EQ(get_look_selector()->cell_count, 1);
}

// At start-up the looks are listed and the one selected stays selected, but none is played: the
// libraries its session names are not open yet, and the brush is the one of the last run.
TEST_F(LookLibrary, TheStartUpListsTheLooksWithoutPlayingOne) {
  current_brush_variant.radius = 13.0f;
  tbxtest_push_text_answer(1, "Broad Pencil");
  save_look();
  ASSERT_EQ(get_look_selector()->cell_count, 1);
  current_brush_variant.radius = 2.0f;
  current_look_name[0] = 0;
  forget_alerts();
  open_start_look_library();
  EXPECT_EQ(get_look_selector()->cell_count, 1);
  EXPECT_EQ(get_look_selector()->selected_index, 0);
  EXPECT_NEAR(current_brush_variant.radius, 2.0f, 0.01f);
  EXPECT_EQ(text_of(current_look_name), "");
  EXPECT_EQ(shown_alerts(), std::vector<int16_t>{});
  // Chosen afterwards, the look plays as ever.
  select_look_by_name(PStr("Broad Pencil"));
  EXPECT_NEAR(current_brush_variant.radius, 13.0f, 0.01f);
  EXPECT_EQ(text_of(current_look_name), "Broad Pencil");
}

// A preview cut short in a damaged library is left out of the list; the whole one is listed.
TEST_F(LookLibrary, APreviewCutShortIsLeftOutOfTheList) {
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(get_look_library_refnum());
  TbxHandle whole = new_small_pixmap(40, 40);
  ASSERT_NE(whole, nullptr);
  tbx_add_resource_to_file(whole, kLookPiktType, 200, PStr("Whole").bytes);
  TbxHandle cut = new_small_pixmap(40, 40);
  ASSERT_NE(cut, nullptr);
  tbx_set_handle_size(cut, 64);  // the header still names 40 by 40 pixels
  tbx_add_resource_to_file(cut, kLookPiktType, 201, PStr("Cut").bytes);
  if (saved != -1) tbx_select_resource_file(saved);
  ASSERT_EQ(count_of(kLookPiktType), 2);

  CLookSelector* looks = get_look_selector();
  looks->LoadCells();
  ASSERT_EQ(looks->cell_count, 1);
  EXPECT_EQ(text_of(looks->GetCellName(0)), "Whole");
}

TEST_F(LookLibrary, AnExportedLookCompiledBackIntoTheLibraryAppliesItsBrush) {
  current_brush_variant.radius = 9.0f;
  tbxtest_push_text_answer(1, "Soft");
  save_look();
  CLookSelector* looks = get_look_selector();
  ASSERT_EQ(looks->cell_count, 1);
  ASSERT_NE(apply_look_at(0), 0);
  ASSERT_EQ(text_of(current_look_name), "Soft");

  // The look's session as text: one record a line.
  const std::string text_path = folder_ + "/Soft look.txt";
  tbxtest_push_file_answer(1, text_path.c_str());
  export_look();
  const std::string text = read(text_path);
  ASSERT_FALSE(text.empty());

  // The text compiled into a second look of the library under the name the user gives it; the
  // open dialog knows text files as at start-up.
  const TbxFileTypeEntry* kept = tbx_file_types();
  tbx_set_file_types(file_type_table(), 0);
  tbxtest_push_file_answer(1, text_path.c_str());
  tbxtest_push_text_answer(1, "Soft Again");
  import_look();
  tbx_set_file_types(kept, 0);
  EXPECT_EQ(shown_alerts(), std::vector<int16_t>{});
  EXPECT_EQ(count_of(kLookFirstChunkType), 2);
  EXPECT_EQ(count_of(kLookPiktType), 2);
  looks = get_look_selector();
  ASSERT_EQ(looks->cell_count, 2);
  const int32_t imported = looks->FindCellByName(PStr("Soft Again").bytes);
  ASSERT_GE(imported, 0);

  current_brush_variant.radius = 2.0f;
  EXPECT_NE(apply_look_at(imported), 0);
  EXPECT_EQ(text_of(current_look_name), "Soft Again");
  EXPECT_EQ(text_of(current_variant_name), "2B Pencil");
  EXPECT_NEAR(current_brush_variant.radius, 9.0f, 0.01f);
}

TEST_F(LookLibrary, WithoutADocumentNoLookIsSaved) {
  current_canvas = nullptr;
  answer({1});
  save_look();
  EXPECT_EQ(shown_alerts().size(), 1u);
  EXPECT_EQ(count_of(kLookFirstChunkType), 0);
  EXPECT_EQ(get_look_selector()->cell_count, 0);
}

// A look's text is the person's own file: importing and exporting one opens the documents folder
// until the person has chosen another, and the folder the dialog ends in is kept.
TEST_F(LookLibrary, TheTextDialogsStartInTheDocumentsFolderUntilThePersonChoosesAnother) {
  pstring_copy(current_look_name, PStr("Broad Pencil").bytes);
  expect_dialogs_start_in_user_files_folder({{"import", import_look}, {"export", export_look}});
}

// Opening another look library asks with the content libraries' own dialog for looks: its
// template and question, in the folder that dialog remembers for looks, not the content folder.
TEST_F(LookLibrary, ChoosingALibraryAsksWithTheLooksLibraryDialog) {
  constexpr int16_t kLooksLibraryKind = 3;
  TQZStringUTF8 path;
  ASSERT_TRUE(path_from_folder_and_name(path, get_look_library_volume(), get_look_library_folder_id(),
                                        get_look_library_name()));
  const SavedFolderSlot content_slot = SavedSFState::Instance()->Slot(kContentFolderSlot);
  SavedFolderSlot& looks_slot = *SavedSFState::Instance()->Folder(kLooksLibraryKind);
  looks_slot = SavedFolderSlot{};
  tbxtest_clear_shown_dialogs();
  tbxtest_push_file_answer(1, path.Bytes().c_str());
  EXPECT_EQ(choose_look_library(), 1);
  const std::vector<TbxShownDialog> shown = tbxtest_shown_dialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, "open");
  EXPECT_EQ(shown[0].id, kLibraryOpenTemplate);
  unsigned char prompt[256] = {};
  ASSERT_TRUE(get_indexed_pstring(prompt, 400, library_file_kind(kLooksLibraryKind)->prompt_item));
  EXPECT_NE(shown[0].text.find(text_of(prompt)), std::string::npos) << shown[0].text;
  EXPECT_EQ(get_look_library_name()[0], path.Bytes().size() - path.Bytes().rfind('/') - 1);
  // The folder is remembered for looks; the content folder's slot is left alone. (The slots are
  // packed as they are stored, so their fields are read out as values before they are compared.)
  const uint32_t remembered_for_looks = looks_slot.folder_id;
  EXPECT_EQ(remembered_for_looks, get_look_library_folder_id());
  const SavedFolderSlot content_after = SavedSFState::Instance()->Slot(kContentFolderSlot);
  EXPECT_EQ(uint32_t{content_after.folder_id}, uint32_t{content_slot.folder_id});
  EXPECT_EQ(int32_t{content_after.volume}, int32_t{content_slot.volume});
  // Cancelled, the library stays.
  tbxtest_push_answer(2);
  EXPECT_EQ(choose_look_library(), 0);
  EXPECT_EQ(get_look_library_folder_id(), remembered_for_looks);
}

}  // namespace
