// Every way a person opens a file ends with one window for it: a file handed over from outside (a
// drop, the command line), a file opened again while it is open, a file picked from the
// recent-files list that is already open.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "desktop.h"
#include "document/layers/CFloThumbList.h"
#include "document/tree/DocFileInfo.h"
#include "document/tree/document_changes.h"
#include "files/doc_file_types.h"
#include "files/file_commands.h"
#include "files/movies/movie_frames.h"
#include "files/open_flow.h"
#include "files/save_flow.h"
#include "files/tests/files_fixture.h"
#include "prefs/recent_files.h"
#include "QZCharset.h"
#include "tbx_dialog_answers.h"
#include "tbx_event.h"
#include "tbx_file.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using filestest::DocumentFilesTest;

class OpenWindows : public DocumentFilesTest {
 protected:
  void SetUp() override {
    DocumentFilesTest::SetUp();
    recent_files_list() = RecentFilesList{};
    path = folder + "/study.rif";
    canvas* c = make_canvas(30, 40, path, 3);
    ASSERT_NE(c, nullptr);
    c->file_info->SetType(kDocFileNative);
    c->has_file = 1;
    ASSERT_EQ(save_document(c, 1, false, false, false), 0);
    release_cruiser(c);
  }
  void TearDown() override {
    desktop.run_until_idle();
    close_all_documents(false);
    tbx_flush_events(kTbxEveryEvent, 0);
    recent_files_list() = RecentFilesList{};
    DocumentFilesTest::TearDown();
  }
  FileLocation location() const {
    FileLocation l{};
    EXPECT_EQ(tbx_path_to_file_location(path.c_str(), &l, nullptr), 0);
    return l;
  }
  // The documents open in windows (-1 when the list no longer comes back to its head, as when one
  // document was linked in twice), and the windows the program holds for them.
  static int documents() {
    int n = 0, walked = 0;
    for (ListNode* node = document_list().next; node && node != &document_list(); node = node->next) {
      if (++walked > 64) return -1;
      n += document_of_link(node)->window != nullptr;
    }
    return n;
  }
  static int windows() { return static_cast<int>(edit_area_registry().size()); }
  plat::test::Desktop desktop;
  std::string path;
};

TEST_F(OpenWindows, AFileHandedOverFromOutsideOpensInOneWindowAndAgainOnlyComesForward) {
  FileLocation l = location();
  ASSERT_EQ(open_external_file(&l, false, true, nullptr), 0);
  ASSERT_NE(current_canvas, nullptr);
  EXPECT_EQ(current_canvas->file_name, "study.rif");
  EXPECT_EQ(documents(), 1);
  EXPECT_EQ(windows(), 1);
  canvas* first = current_canvas;
  // Dropped again while it is open (or named twice on the command line).
  l = location();
  open_external_file(&l, false, true, nullptr);
  EXPECT_EQ(current_canvas, first);
  EXPECT_EQ(documents(), 1);
  EXPECT_EQ(windows(), 1);
}

TEST_F(OpenWindows, AnOpenFilePickedFromTheRecentListOnlyComesForward) {
  FileLocation l = location();
  ASSERT_EQ(open_external_file(&l, false, true, nullptr), 0);
  canvas* first = current_canvas;
  ASSERT_NE(first, nullptr);
  // Another document in front of it.
  canvas* other = make_canvas(20, 20, folder + "/other.rif", 5);
  ASSERT_TRUE(open_document_window(other, false, ""));
  ASSERT_EQ(current_canvas, other);
  RecentFilesList& list = recent_files_list();
  int16_t index = -1;
  for (int16_t i = 0; i < list.count; ++i)
    if (w_to_utf8(list.entries[i].path) == path) index = i;
  ASSERT_GE(index, 0);
  open_recent_file(static_cast<int16_t>(list.base_item + index + 1), true);
  EXPECT_EQ(current_canvas, first);
  EXPECT_EQ(documents(), 2);
  EXPECT_EQ(windows(), 2);
  EXPECT_EQ(alerts->shown(), std::vector<int16_t>{});
}

// A document saved with its current layer far down a long stack opens with the Layers list
// scrolled to that layer's row, not at its top line where no row shows highlighted.
TEST_F(OpenWindows, AnOpenedDocumentsLayersListShowsItsCurrentLayer) {
  const std::string deep = folder + "/deep.rif";
  canvas* c = make_canvas(30, 40, deep, 4);
  ASSERT_NE(c, nullptr);
  for (int i = 0; i < 10; ++i) {
    layer* l = add_layer(c, ShortRect{0, 0, 10, 10}, static_cast<uint32_t>(i + 1), "L" + std::to_string(i));
    ASSERT_NE(l, nullptr);
    c->append_child(l);
    l->selected = i == 0;  // the bottom layer, the last row but the canvas's
  }
  c->file_info->SetType(kDocFileNative);
  c->has_file = 1;
  ASSERT_EQ(save_document(c, 1, false, false, false), 0);
  release_cruiser(c);
  CFloThumbList& list = CFloThumbList::Instance();
  const int16_t kept_height = list.Height();
  list.SetHeight(static_cast<int16_t>(3 * list.RowHeight()));
  FileLocation l{};
  ASSERT_EQ(tbx_path_to_file_location(deep.c_str(), &l, nullptr), 0);
  canvas* back = open_document(&l, OpenRequest{});
  list.SetHeight(kept_height);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->current_layer, nullptr);
  EXPECT_EQ(back->current_layer->name, "L0");
  const int32_t first = back->layer_list_first_line;
  EXPECT_LE(first, 9);
  EXPECT_GT(first + 3, 9) << "the current layer's line 9 is one of the three shown";
  release_cruiser(back);
}

// Placing a file that a window shows reads it again for the place: the open window is not
// merely brought forward (which left Place doing nothing at all), and stays the only window.
TEST_F(OpenWindows, AFileOpenInAWindowIsStillReadForPlacing) {
  FileLocation l = location();
  ASSERT_EQ(open_external_file(&l, false, true, nullptr), 0);
  canvas* first = current_canvas;
  ASSERT_NE(first, nullptr);
  l = location();
  std::string name = "study.rif";
  canvas* placed = open_document(&l, false, false, true, 0, 0, 1, true, true, &name, nullptr);
  ASSERT_NE(placed, nullptr);
  ASSERT_NE(placed, kChoseForPlace);
  EXPECT_NE(placed, first);
  EXPECT_EQ(placed->bounds.right - placed->bounds.left, first->bounds.right - first->bounds.left);
  EXPECT_EQ(placed->bounds.bottom - placed->bounds.top, first->bounds.bottom - first->bounds.top);
  EXPECT_EQ(current_canvas, first);
  EXPECT_EQ(documents(), 1);
  EXPECT_EQ(windows(), 1);
  EXPECT_EQ(alerts->shown(), std::vector<int16_t>{});
  release_cruiser(placed);
}

// Save As onto a file that another window shows is refused: that window would show what the file
// no longer holds, and saving it later would put its contents back over the new work. The file
// and both documents stay as they were; once that window is closed the same save goes through.
TEST_F(OpenWindows, SaveAsOntoAFileOpenInAnotherWindowIsRefusedAndLosesNothing) {
  const auto contents = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = contents(path);
  FileLocation l = location();
  ASSERT_EQ(open_external_file(&l, false, true, nullptr), 0);
  canvas* first = current_canvas;
  ASSERT_NE(first, nullptr);
  canvas* other = make_canvas(20, 20, folder + "/other.rif", 5);
  other->file_info->SetType(kDocFileNative);
  ASSERT_TRUE(open_document_window(other, false, ""));
  set_document_changed(other->document_changed, true);
  alerts->clear();
  plat::message_box_answers().clear();
  plat::message_box_answers().push(IDYES);  // the dialog's question: replace the file
  tbxtest_push_file_answer(1, path.c_str());
  alerts->answer({1});
  tbxtest_push_file_answer(2, "");  // the dialog comes back: Cancel
  EXPECT_FALSE(save_as_interactive(other));
  EXPECT_EQ(tbxtest_pending_answers(), 0u) << "the dialog did not come back";
  EXPECT_EQ(alerts->message_texts(),
            std::vector<std::string>{"\"study.rif\" is open in another window, so it was not replaced. Close that "
                                     "window first, or save under another name."});
  EXPECT_TRUE(contents(path) == before) << "the file was replaced";
  EXPECT_EQ(other->file_name, "other.rif");
  EXPECT_TRUE(other->document_changed.changed);
  EXPECT_EQ(first->file_name, "study.rif");
  // The window's own file is saved over as ever.
  alerts->clear();
  plat::message_box_answers().push(IDYES);
  tbxtest_push_file_answer(1, path.c_str());
  EXPECT_TRUE(save_as_interactive(first));
  EXPECT_EQ(alerts->shown(), std::vector<int16_t>{});
  // With that window closed the file is free to be replaced, even while an untitled window
  // carries its name (no file lies behind that one).
  make_canvas_current(first);
  ASSERT_TRUE(close_current_document(false));
  ASSERT_TRUE(open_document_window(make_canvas(10, 10, path, 7), false, ""));
  plat::message_box_answers().push(IDYES);
  tbxtest_push_file_answer(1, path.c_str());
  EXPECT_TRUE(save_as_interactive(other));
  EXPECT_EQ(other->file_name, "study.rif");
  EXPECT_FALSE(contents(path) == before);
  EXPECT_EQ(plat::message_box_answers().shown().size(), 3u);
  plat::message_box_answers().clear();
}

// A frame stack opened again while its movie is open only brings that window forward, also when
// the document carries another name (as a movie built from numbered files does): a second movie
// over the same file would write its frames and its header over the first's.
TEST_F(OpenWindows, AFrameStackOpenInAWindowOnlyComesForward) {
  const std::string stack = folder + "/walk.frm";
  ASSERT_TRUE(create_frame_stack_file(stack, 12, 16, 1, 0));
  MovieRecord* writer = open_movie_record(stack, false, 2, 1);
  ASSERT_NE(writer, nullptr);
  canvas* frame = make_canvas(12, 16, folder + "/frame.rif", 9);
  ASSERT_TRUE(movie_write_frame(writer, 0, frame));
  ASSERT_TRUE(movie_append_frame(writer));
  movie_close_file(writer);
  delete writer;
  release_cruiser(frame);
  FileLocation l{};
  ASSERT_EQ(tbx_path_to_file_location(stack.c_str(), &l, nullptr), 0);
  tbxtest_push_answer(1);  // the onion skin as it is
  open_external_file(&l, false, true, nullptr);
  canvas* first = current_canvas;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->frame_stack, nullptr);
  first->set_file_name("walk01.rif");
  canvas* other = make_canvas(20, 20, folder + "/other.rif", 5);
  ASSERT_TRUE(open_document_window(other, false, ""));
  ASSERT_EQ(tbx_path_to_file_location(stack.c_str(), &l, nullptr), 0);
  open_external_file(&l, false, true, nullptr);
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  EXPECT_EQ(current_canvas, first);
  EXPECT_EQ(documents(), 2);
  EXPECT_EQ(windows(), 2);
  tbxtest_clear_answers();
}

}  // namespace
