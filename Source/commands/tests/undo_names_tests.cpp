// The names the Edit menu gives the steps of floating, dropping and masking, taken from the
// records those commands really make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PicDB/picture_database.h"
#include "app/text/ui_texts.h"
#include "commands/edit_menu.h"
#include "document/layers/layer_commands.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/layer.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "selection/floating/lift_selection.h"
#include "selection/floating_selections.h"
#include "tile_engine_run.h"
#include "windows/tests/windows_fixture.h"

namespace {

using windowstest::WindowsTest;

// Fixture with a white 60 by 40 document open in a window, its colour plane filled with one flat
// colour so that lifts and drops have pixels to work on.
class UndoNames : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    // A failed assertion here skips the test body, but TearDown still runs.
    ASSERT_TRUE(tiles_.start("undo_names"));
    c = create_document_canvas(60, 40, "/tmp/undo_names.rif", 72.0, 0, 0, 0, 0x00FFFFFF, false);
    ASSERT_TRUE(open_document_window(c, false, ""));
    std::vector<uint32_t> row(60, 0x00204060);
    // The same 60-pixel row is written to each of the 40 lines.
    for (int16_t y = 0; y < 40; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 60, row.data());
  }
  void TearDown() override {
    // The base goes first here as well, so the tile engine is still running while it tears down.
    WindowsTest::TearDown();
    tiles_.stop();
  }
  void select_rectangle() {
    c->selection_active = 1;
    c->has_sel_rect = 1;
    // Top, left, bottom, right: 10 rows by 20 columns, well inside the document.
    c->selection_state.marquee = ShortRect{10, 10, 20, 30};
  }
  static UndoRecord* newest(ListHead& list) {
    // The head of the list is the latest record; an empty list gives null.
    return list_head_empty(list) ? nullptr : undo_record_from_link(list.next);
  }
  static std::wstring ui(const std::string& number) {
    std::wstring t;
    // Number "11" is looked up as "ScriptExtName|11".
    look_up_ui_text(("ScriptExtName|" + number).c_str(), t);
    return t;
  }

  riptest::TileEngineRun tiles_;
  canvas* c = nullptr;
};

// A lift that copies is named by its own items, one for undo and one for redo; a lift that cuts,
// a drop and a change of masking keep the number they were recorded under.
TEST_F(UndoNames, LiftsDropsAndMaskingAreNamedByWhatTheyDid) {
  struct Case {
    const char* what;
    void (*step)(canvas*);
    const char* undo_key;
    const char* redo_key;
  };
  const Case cases[] = {
      {"a copy lifted", [](canvas* d) { make_floating_selection(d, d, true, true, true, true); }, "11", "7"},
      {"a cut lifted", [](canvas* d) { make_floating_selection(d, d, true, false, true, true); }, "31", "31"},
      {"a lift dropped",
       [](canvas* d) {
         make_floating_selection(d, d, true, false, false, true);
         // Dropping comes last, so the record read back is the drop's, 89, not the lift's.
         drop_all_selected_layers(d, true);
       },
       "89", "89"},
      {"a layer's masking",
       [](canvas* d) {
         layer* l = create_layer(40, 60, 0x00112233);
         l->bounds = ShortRect{0, 0, 40, 60};
         d->append_child(l);
         d->set_current_layer(l);
         // Takes no layer argument, hence the layer is made current first.
         set_layer_mask_view_mode(1);
       },
       "99", "99"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The cases share one canvas, so each starts by setting the selection again.
    select_rectangle();
    k.step(c);
    UndoRecord* done = newest(c->undo_records);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(undo_operation_name(*done, false), ui(k.undo_key));
    undo_last_operation(false);
    UndoRecord* undone = newest(c->redo_records);
    // Undoing moves the very same record to the redo list, so both names come from one record.
    ASSERT_EQ(undone, done);
    EXPECT_EQ(undo_operation_name(*undone, true), ui(k.redo_key));
  }
}

}  // namespace
