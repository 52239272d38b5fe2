/*
 * Checks a canvas on its own and then with windows, undo records and grids around it: its
 * defaults, path splitting, the mapping between document and window, the overlay grids and the
 * order of its teardown. Document positions are 16.16 fixed point, and the mapping tests fill in
 * the view's fields before they call build_view and convert. Overlay positions are fractions of
 * the canvas measured from its centre, and overlay sizes are percentages. Small test classes write
 * to a shared log from their destructors, and SetUp empties that log, so a test can compare the
 * order in which things went.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "app/files/preferences.h"
#include "CEmap.h"
#include "color/CMDocument.h"
#include "desktop.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_grid_records.h"
#include "document/tree/layer.h"
#include "document/undo/undo_pool.h"
#include "document_fixture.h"
#include "palettes/ThumbnailCache.h"
#include "tbx_memory.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "view/current_grid.h"
#include "win32_user.h"
#include "windows/BrslWinEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

using doctest::log;

namespace {

constexpr int32_t kOne = 0x10000;

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doctest::reset_document_log();
    // The preference record outlives the test, so its units are kept here and put back in
    // TearDown. The defaults test expects the 5 set next to turn up in a new canvas's
    // resolution_units.
    saved_units_ = preference_record().default_units;
    preference_record().default_units = 5;  // the General preferences' default units
  }
  void TearDown() override {
    // Cleared so that no later test finds a canvas this one has destroyed.
    paint_canvas = nullptr;
    preference_record().default_units = saved_units_;
  }
  int16_t saved_units_ = 0;
};

TEST_F(CanvasTest, NewCanvasHasTheDocumentDefaults) {
  canvas c;
  EXPECT_EQ(c.header_word_a, 256);
  EXPECT_EQ(c.header_word_b, 7);
  EXPECT_EQ(c.resolution, 72.0f);
  EXPECT_EQ(c.resolution_units[0], 0);
  EXPECT_EQ(c.resolution_units[1], 5);
  EXPECT_EQ(c.resolution_units[2], 5);
  EXPECT_EQ(c.resolution_units[3], 1);
  EXPECT_EQ(c.layout_words[7], 1);
  EXPECT_EQ(c.clone_source_stale, 1);
  ASSERT_NE(c.file_info, nullptr);
  EXPECT_EQ(c.file_info->file_type, 1);
  EXPECT_NE(c.colour_document, nullptr);
  EXPECT_EQ(c.view.viewRect.top, 100);
  EXPECT_EQ(c.view.viewRect.right, 300);
  EXPECT_EQ(c.view.viewCentre, (FixedPoint{200 * kOne, 200 * kOne}));
  EXPECT_EQ(c.view.zoom, kOne);
  EXPECT_EQ(c.divine_proportion.orientation, 2);
  EXPECT_EQ(c.divine_proportion.lines[1].colour, 0x02993Cu);
  EXPECT_EQ(c.divine_proportion.opacity, 75);
  EXPECT_EQ(c.divine_proportion.levels, 15);
  EXPECT_EQ(c.layout_grid.divisions_h, 3);
  EXPECT_EQ(c.layout_grid.lines[0].colour, 0x45398Cu);
  EXPECT_EQ(c.layout_grid.opacity, 100);
  EXPECT_EQ(c.document_changed.changed, 0);
  EXPECT_TRUE(list_head_empty(c.undo_records));
  EXPECT_EQ(c.current_pixels(), nullptr);
}

struct FolderCase {
  const char* given;
  const char* folder;
};

class FolderPathTest : public CanvasTest, public ::testing::WithParamInterface<FolderCase> {};

// A bare name such as "a" counts as no folder, whereas "C:" is kept and gets its separator.
// Because the stored folder ends with the separator or is empty, full_path can be the folder and
// the file name simply joined.
TEST_P(FolderPathTest, FolderEndsWithOneSeparatorOrIsEmpty) {
  canvas c;
  c.set_file_name("a.rif");
  c.set_folder_path(GetParam().given);
  EXPECT_EQ(c.folder_path(), GetParam().folder);
  EXPECT_EQ(c.full_path(), std::string(GetParam().folder) + "a.rif");
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderPathTest,
                         ::testing::Values(FolderCase{"C:", "C:/"}, FolderCase{"a", ""},
                                           FolderCase{"", ""}, FolderCase{"/x", "/x/"},
                                           FolderCase{"/home/u/", "/home/u/"}));

TEST_F(CanvasTest, FullPathSplitsAtTheLastSeparator) {
  canvas c;
  c.set_path("/home/u/art/pic.rif");
  EXPECT_EQ(c.folder, "/home/u/art/");
  EXPECT_EQ(c.file_name, "pic.rif");
  // Without a separator the whole text is the file name, and the folder from the earlier call is
  // emptied instead of being kept.
  c.set_path("loose.rif");
  EXPECT_EQ(c.folder, "");
  EXPECT_EQ(c.file_name, "loose.rif");
  const unsigned char pstr[] = {3, 'a', 'b', 'c'};
  c.set_file_name_from_pstring(pstr);
  EXPECT_EQ(c.file_name, "abc");
}

TEST_F(CanvasTest, WindowBoundsTextWithoutAPortUsesCommas) {
  canvas c;
  EXPECT_EQ(c.window_bounds_text(), "0,0,0,0");
  TbxWindowRecord window;
  window.port.globalOriginH = 10;
  window.port.globalOriginV = -20;
  window.port.portRect = ShortRect{0, 0, 60, 30};
  c.port = &window;
  ShortRect frame;
  // The structure rectangle takes in the window's frame as well as its content, so its left and
  // top may lie outside the port's origin of (10, -20) but not inside it.
  tbx_window_screen_rect(&window, kTbxStructureRect, &frame);
  EXPECT_EQ(c.window_bounds_text(), std::to_string(frame.left) + " " + std::to_string(frame.top) +
                                        " " + std::to_string(frame.right) + " " +
                                        std::to_string(frame.bottom));
  EXPECT_LE(frame.left, 10);
  EXPECT_LE(frame.top, -20);
  // window is declared after c and so is destroyed first; c lets go of the pointer before either
  // destructor runs.
  c.port = nullptr;
}

class CountedMap : public CEmap {
 public:
  // Logged from the destructor, so the entry appears just when the canvas deletes the map it holds
  // as a CEmap.
  ~CountedMap() override { log().calls.push_back("delete_lighting_map"); }
};

// A cached thumbnail that notes, as its cache lets it go, whose it was.
class NotedThumbnail : public CThumbnail {
 public:
  explicit NotedThumbnail(const char* note) : note_(note) {}
  ~NotedThumbnail() override { log().calls.push_back(note_); }
  void ReadRow(int16_t, int16_t, int16_t, uint32_t*) override {}

 private:
  const char* note_;
};

// The document's own thumbnail notes how many undo records are free by then.
class CountingThumbnail : public CThumbnail {
 public:
  ~CountingThumbnail() override {
    // Counting here, in the destructor, catches the pool as it stands at the moment the cache lets
    // the thumbnail go.
    log().calls.push_back("thumbnails, " + std::to_string(undo_free_count()) + " free");
  }
  void ReadRow(int16_t, int16_t, int16_t, uint32_t*) override {}
};

TEST_F(CanvasTest, DocumentTearsDownInItsOrder) {
  plat::test::Desktop desktop;
  auto* c = new canvas;
  // Every canvas is made with its colour state, colour-managed and embedding its profile.
  ASSERT_NE(c->colour_document, nullptr);
  EXPECT_TRUE(c->colour_document->IsColorManaged());
  EXPECT_EQ(c->colour_document->EmbedProfile(), 1);
  c->is_canvas = 1;
  paint_canvas = c;
  // The private copy lives in a hidden document window, which goes first and takes the copy.
  c->clone_copy = new canvas;
  canvas* copy = c->clone_copy;
  copy->is_canvas = 1;
  copy->width = copy->height = 20;
  copy->thumbnails = new ThumbnailCache;
  copy->thumbnails->InsertComposite(new NotedThumbnail("copy's thumbnails"), 32);
  BrslWinDocWindow* hidden = new_hidden_doc_window(copy);
  ASSERT_NE(hidden, nullptr);
  TbxWindowRecord* hidden_window = hidden->GetToolboxWindow();
  ASSERT_EQ(edit_area_for_window(hidden_window), hidden->GetEditArea());
  EXPECT_FALSE(hidden_window->visible);
  c->impasto_map = new CountedMap;
  c->thumbnails = new ThumbnailCache;
  c->thumbnails->Insert(new CountingThumbnail, c, 32);
  // Each record is on its list before the next is taken, as a begin leaves it: a record taken
  // and not yet listed could be handed out again as the oldest when nothing is free.
  UndoRecord* undo[2] = {};
  for (UndoRecord*& r : undo) {
    r = allocate_undo_record();
    ASSERT_NE(r, nullptr);
    list_append(c->undo_records, r->link);
  }
  UndoRecord* redo = allocate_undo_record();
  ASSERT_NE(redo, nullptr);
  list_append(c->redo_records, redo->link);
  // Taken after the three records have left the pool, so their full return shows as this count
  // plus 3.
  const int32_t free_before = undo_free_count();
  c->window_handle_data = tbx_alloc_handle(8);
  c->append_child(new layer);
  release_cruiser(c);
  EXPECT_EQ(paint_canvas, nullptr);
  // The undo records go back to the pool before the thumbnails go.
  std::vector<std::string> expected = {"copy's thumbnails", "delete_lighting_map",
                                       "thumbnails, " + std::to_string(free_before + 3) + " free"};
  EXPECT_EQ(log().calls, expected);
  EXPECT_EQ(edit_area_for_window(hidden_window), nullptr);  // the window went with the copy
  EXPECT_EQ(tbx::first_window(), nullptr);
  // Freed in list order, undo before redo: each went to the front of the free list, so they come
  // back the other way round.
  EXPECT_EQ(undo_free_count(), free_before + 3);
  UndoRecord* again[3] = {allocate_undo_record(), allocate_undo_record(), allocate_undo_record()};
  EXPECT_EQ(again[0], redo);
  EXPECT_EQ(again[1], undo[1]);
  EXPECT_EQ(again[2], undo[0]);
  for (UndoRecord* r : again) free_undo_record(r);
}

TEST_F(CanvasTest, ZoomHelpers) {
  canvas c;
  c.view.zoom = kOne / 2;
  EXPECT_EQ(c.doc_step_per_screen_pixel(), 2 * kOne);
  EXPECT_EQ(c.inverse_zoom(), 2 * kOne);
  int16_t pair[2] = {3, -7};
  c.scale_by_zoom(pair);
  EXPECT_EQ(pair[0], 2);  // (3 × 0.5 + 0.5) rounded
  // -7 x 0.5 + 0.5 is exactly -3, so halves go upwards for negative values too: -3.5 becomes -3,
  // not -4.
  EXPECT_EQ(pair[1], -3);
  c.view.zoom = 4 * kOne;
  EXPECT_EQ(c.doc_step_per_screen_pixel(), kOne);
  EXPECT_EQ(c.inverse_zoom(), kOne / 4);
}

TEST_F(CanvasTest, VisibleWindowRectIsClippedToTheWindow) {
  canvas c;
  c.width = 400, c.height = 300;
  c.view.docCentre = {200 * kOne, 150 * kOne};
  c.build_view();
  ShortRect inside{150, 150, 160, 170};  // window (200, 200) shows document (200, 150)
  ShortRect r = c.doc_rect_to_visible_window_rect(&inside);
  EXPECT_EQ(r.top, 200);
  EXPECT_EQ(r.left, 150);
  // At zoom 1 rows shift by 50 and columns by 0: the far edges 160 and 170 map to 210 and 170, and
  // come out one pixel further.
  EXPECT_EQ(r.bottom, 211);
  EXPECT_EQ(r.right, 171);
  ShortRect outside{0, 0, 10, 10};
  r = c.doc_rect_to_visible_window_rect(&outside);
  // Rows 50 to 60 and columns 0 to 10 of the window lie wholly outside its view of 100 to 300.
  // Edges that meet or cross in either direction mean an empty result; the values themselves are
  // not fixed.
  EXPECT_TRUE(r.bottom <= r.top || r.right <= r.left);
  r = c.doc_rect_to_visible_window_rect(nullptr);  // the whole canvas, clipped
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.bottom, 300);
  EXPECT_EQ(r.right, 300);
}

TEST_F(CanvasTest, AboutCentreMappingPutsTheCanvasCentreInTheMiddleOfTheView) {
  canvas c;
  c.width = 400, c.height = 300;
  c.view.zoom = kOne / 4;
  c.view.scrollExtent.bottom = 100;  // view height
  c.view.scrollExtent.right = 120;  // view width
  c.build_view();
  int32_t yx[2];
  // The middle of the view is half the scroll extent, 100 / 2 = 50 down and 120 / 2 = 60 across,
  // without the view rectangle's own offset of 100. Results come vertical first.
  c.doc_point_to_window_about_centre({200 * kOne, 150 * kOne}, yx);
  EXPECT_EQ(yx[0], 50);
  EXPECT_EQ(yx[1], 60);
  int32_t box[4];
  c.doc_rect_to_window_bounds_about_centre(nullptr, box);
  EXPECT_EQ(box[0], 50 - 37);  // 150 / 4 = 37.5, rounded half up from −37.5
  EXPECT_EQ(box[1], 60 - 50);
  EXPECT_EQ(box[2], 50 + 38);
  EXPECT_EQ(box[3], 60 + 50);
}

TEST_F(CanvasTest, TheLayoutGridRecordKeepsBothSyncFlagsAndSizesInTheirOwnPlaces) {
  canvas c;
  LayoutGridParam& g = c.layout_grid;
  g.enabled = 1;
  g.first_switch = 1;  // rows follow columns; the sizes are left free
  g.square_cells = 0;
  g.divisions_h = g.divisions_v = 6;
  g.height = 80.0;
  g.width = 60.0;
  g.angle = 1.0;
  uint8_t record[kLayoutGridRecordBytes];
  ASSERT_TRUE(get_layout_grid_record(c, record));
  // Fields are read by byte offset with memcpy, because a plain byte array promises no alignment
  // for a double. The two flags hold different values, and so do the two sizes, so a swapped pair
  // would be caught.
  auto u32 = [&](int at) { uint32_t v; std::memcpy(&v, record + at, 4); return v; };
  auto f64 = [&](int at) { double v; std::memcpy(&v, record + at, 8); return v; };
  EXPECT_EQ(u32(8), 1u);  // sync
  EXPECT_EQ(u32(12), 0u);  // size sync
  EXPECT_EQ(f64(16), 80.0);  // vertical size first
  EXPECT_EQ(f64(24), 60.0);

  canvas reopened;
  set_layout_grid_settings(&reopened, record);
  EXPECT_EQ(reopened.layout_grid, g);

  // A file's angle outside one turn is brought back into it.
  const double turned = 1.0 - 2.0 * std::numbers::pi;
  // The angle sits at byte 48. The stored value is one turn below 1.0 and comes back as 1.0.
  std::memcpy(record + 48, &turned, 8);
  set_layout_grid_settings(&reopened, record);
  EXPECT_NEAR(reopened.layout_grid.angle, 1.0, 1e-12);
}

// The divine-proportion grid's file record comes back as it was saved; an angle a file gives
// beyond one turn either way is brought into it, as the grid's own turns keep it, so that the
// Angle slider shows where the figure lies.
TEST_F(CanvasTest, TheGoldenGridRecordComesBackWithItsAngleWithinOneTurn) {
  canvas c;
  GoldenGridParam& g = c.divine_proportion;
  g.enabled = 1;
  g.orientation = 5;
  g.size = 80.0;
  g.angle = 1.0;
  g.x = 0.25;
  g.levels = 7;
  uint8_t record[kGoldenGridRecordBytes];
  ASSERT_TRUE(get_golden_grid_record(c, record));
  canvas reopened;
  set_golden_grid_settings(&reopened, record);
  EXPECT_EQ(reopened.divine_proportion, g);

  constexpr double kTurn = 2.0 * std::numbers::pi;
  const struct {
    // Angles come back between 0 and one turn: 3π loses a turn and gives π, and -0.5 gains one and
    // gives about 5.78.
    double stored, opened;
  } cases[] = {{1.0 + kTurn, 1.0}, {1.0 - kTurn, 1.0}, {3.0 * std::numbers::pi, std::numbers::pi}, {-0.5, kTurn - 0.5}};
  for (const auto& k : cases) {
    std::memcpy(record + 16, &k.stored, 8);
    set_golden_grid_settings(&reopened, record);
    EXPECT_NEAR(reopened.divine_proportion.angle, k.opened, 1e-9) << k.stored;
  }
}

TEST_F(CanvasTest, OverlaysStayPutWhenDisabled) {
  canvas c;
  c.width = c.height = 100;
  // Both grids are off in a new canvas, and then none of these three calls changes the fields
  // checked or logs anything.
  c.rotate_overlays(1.0, 100, 100);
  c.flip_overlays(overlay_flip_horizontal);
  c.crop_overlays(10, 10, 10, 10);
  EXPECT_EQ(c.divine_proportion.angle, 0.0);
  EXPECT_EQ(c.layout_grid.width, 100.0);
  EXPECT_TRUE(log().calls.empty());
}

TEST_F(CanvasTest, WholeTurnsLeaveOverlayAnglesAndFlipsUndoThemselves) {
  canvas c;
  c.width = 400, c.height = 200;
  c.divine_proportion.enabled = c.layout_grid.enabled = 1;
  c.divine_proportion.angle = 1.0;
  c.layout_grid.x = 0.2, c.layout_grid.y = -0.1;
  c.divine_proportion.x = -0.3;
  // Two whole turns with the size unchanged, so angles and positions come back to where they began
  // but for rounding.
  c.rotate_overlays(4.0 * std::numbers::pi, 400, 200);
  EXPECT_NEAR(c.divine_proportion.angle, 1.0, 1e-9);
  EXPECT_NEAR(c.layout_grid.angle, 0.0, 1e-9);
  EXPECT_NEAR(c.layout_grid.x, 0.2, 1e-9);
  EXPECT_NEAR(c.layout_grid.y, -0.1, 1e-9);
  // A flip is its own inverse for each of the eight orientations. The pairs also leave the offsets
  // with the signs they had, which the single flips below start from.
  for (uint8_t o = 0; o < 8; ++o) {
    for (overlay_flip f : {overlay_flip_horizontal, overlay_flip_vertical}) {
      c.divine_proportion.orientation = o;
      c.flip_overlays(f);
      c.flip_overlays(f);
      EXPECT_EQ(c.divine_proportion.orientation, o);
    }
  }
  c.divine_proportion.orientation = 0;
  c.flip_overlays(overlay_flip_horizontal);
  EXPECT_EQ(c.divine_proportion.orientation, 4);
  EXPECT_NEAR(c.divine_proportion.x, 0.3, 1e-12);
  EXPECT_NEAR(c.layout_grid.x, -0.2, 1e-12);
  // This flip starts from the orientation 4 left by the one before, so 2 is the result of both
  // together, not of a vertical flip of 0.
  c.flip_overlays(overlay_flip_vertical);
  EXPECT_EQ(c.divine_proportion.orientation, 2);
  EXPECT_NEAR(c.layout_grid.y, 0.1, 1e-12);
}

TEST_F(CanvasTest, QuarterTurnOfAWideCanvasMovesAndRescalesTheOverlays) {
  canvas c;
  c.width = 400, c.height = 200;
  c.layout_grid.enabled = 1;
  c.layout_grid.square_cells = 1;
  c.layout_grid.x = 0.25;  // 100 px right of the centre
  c.divine_proportion.enabled = 1;
  c.divine_proportion.orientation = 1;  // measured against the height
  // The last two arguments are the size after the turn, while the canvas still holds its size from
  // before it, 400 x 200; positions and percentages are carried over from the one to the other.
  c.rotate_overlays(std::numbers::pi / 2, 200, 400);
  // (300, 100) about (200, 100) turns to (200, 200), then moves by (−100, 100): (100, 200).
  EXPECT_NEAR(c.layout_grid.x, 100.0 / 200 - 0.5, 1e-9);
  // This comes to 0.25: row 300 of the new 400, measured from the middle.
  EXPECT_NEAR(c.layout_grid.y, 200.0 / 400 - 0.5 + 0.25, 1e-9);
  // The percentages are worked out again for the new sides: 100% of 400 is 200% of 200, and 100%
  // of 200 is 50% of 400. The two sizes are no longer equal, and square_cells goes off.
  EXPECT_NEAR(c.layout_grid.width, 200.0, 1e-9);
  EXPECT_NEAR(c.layout_grid.height, 50.0, 1e-9);
  EXPECT_EQ(c.layout_grid.square_cells, 0);
  EXPECT_NEAR(c.divine_proportion.size, 50.0, 1e-9);
  EXPECT_NEAR(c.layout_grid.angle, std::numbers::pi / 2, 1e-12);
}

TEST_F(CanvasTest, CropScalesPercentagesAndPositionsByTheRemainingSize) {
  canvas c;
  c.width = 200, c.height = 100;
  c.layout_grid.enabled = 1;
  c.layout_grid.x = 0.5;
  plat::test::Desktop desktop;
  const ShortRect bounds{40, 40, 240, 340};
  // The title is a Pascal string, a length of 1 and then D. The literal is split because in one
  // piece the D would be read as another digit of the hex escape.
  TbxWindowRecord* window = tbx_new_window(&bounds, reinterpret_cast<const unsigned char*>("\x01" "D"), true,
                                           kTbxPlainBoxProc, kTbxInFront, false, 0);
  BrslWinEditArea area(LongRect{0, 0, 300, 200}, &c, window, false);
  // The new window's own first drawing is done before the crop, so the update area found below
  // comes from the crop.
  desktop.run_until_idle();
  set_current_edit_area(&area);
  current_canvas = &c;
  // The cuts read top, left, bottom, right: 200 - 20 - 40 leaves 140 across, and 100 - 10 - 30
  // leaves 60 down. The position goes through the same numbers: x 0.5 is the right edge, 1.0 x 140
  // + 20 = 160, and 160 / 200 - 0.5 = 0.3.
  c.crop_overlays(10, 20, 30, 40);
  EXPECT_NEAR(c.layout_grid.width, 100.0 * 140 / 200, 1e-9);
  EXPECT_NEAR(c.layout_grid.height, 100.0 * 60 / 100, 1e-9);
  EXPECT_NEAR(c.layout_grid.x, (1.0 * 140 + 20) / 200 - 0.5, 1e-12);
  EXPECT_NEAR(c.layout_grid.y, (0.5 * 60 + 10) / 100 - 0.5, 1e-12);
  // The front view is drawn again with the grid where it now is.
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(tbx_get_native_window(window), &update, FALSE));
  EXPECT_EQ(update.right - update.left, 300);
  // The area and the canvas are locals, so the shared pointers are cleared before the two go out
  // of scope.
  set_current_edit_area(nullptr);
  current_canvas = nullptr;
  tbx_dispose_window(window);
}

TEST_F(CanvasTest, CopyingOverlaysInNormalisesTheirAngles) {
  canvas c;
  GoldenGridParam d;
  LayoutGridParam g;
  d.angle = -std::numbers::pi / 2;
  g.angle = 7.0;
  c.copy_overlays_in(d, g);
  // -π/2 gains a turn, and 7.0 loses one to leave about 0.717.
  EXPECT_NEAR(c.divine_proportion.angle, 1.5 * std::numbers::pi, 1e-12);
  EXPECT_NEAR(c.layout_grid.angle, 7.0 - 2 * std::numbers::pi, 1e-12);
  GoldenGridParam d2;
  LayoutGridParam g2;
  c.copy_overlays_out(d2, g2);
  EXPECT_EQ(d2.angle, c.divine_proportion.angle);
}

TEST_F(CanvasTest, CollectSelectedFillsTheCanvasVector) {
  canvas c;
  auto* l = new layer;
  l->selected = 1;
  c.append_child(l);
  c.append_child(new layer);
  // One layer is selected and one is not, so the result shows that the unselected one is left out.
  c.collect_selected();
  EXPECT_EQ(c.selected_items, std::vector<cruiser*>{l});
}

}  // namespace

namespace {

TEST_F(CanvasTest, WindowOperationsReachTheWindowOnlyWhenThereIsOne) {
  plat::test::Desktop desktop;
  auto* c = new canvas;
  c->width = 200, c->height = 100;
  c->set_file_name("Sketch");
  EXPECT_EQ(c->invalidate_window(), 0);
  c->invalidate_rect({1, 2, 3, 4});
  c->update_window_title();  // nothing to reach
  const ShortRect bounds{40, 40, 240, 340};
  TbxWindowRecord* window = tbx_new_window(&bounds, reinterpret_cast<const unsigned char*>("\x01" "D"), true,
                                           kTbxPlainBoxProc, kTbxInFront, false, 0);
  auto* document = new BrslWinDocWindow(window, c, false);
  EXPECT_EQ(c->get_doc_window(), document);
  HWND native = tbx_get_native_window(window);
  desktop.run_until_idle();
  // Clears the update area left from opening the window, so the rectangle read next is the one
  // asked for here.
  ValidateRect(native, nullptr);
  c->invalidate_rect({1, 2, 3, 4});  // top, left, bottom, right
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(native, &update, FALSE));
  // A RECT lists left, top, right, bottom and a ShortRect top, left, bottom, right, so the 1 and 2
  // change places here.
  EXPECT_EQ(update.left, 2);
  EXPECT_EQ(update.top, 1);
  EXPECT_EQ(update.right, 4);
  EXPECT_EQ(update.bottom, 3);
  EXPECT_NE(c->invalidate_window(), 0);
  ASSERT_TRUE(GetUpdateRect(native, &update, FALSE));
  EXPECT_EQ(update.right, 300);
  EXPECT_EQ(update.bottom, 200);
  c->update_window_title();
  wchar_t title[64] = {};
  GetWindowTextW(native, title, 64);
  EXPECT_NE(std::wstring(title).find(L"Sketch"), std::wstring::npos);
  document->Close(false);
  EXPECT_EQ(tbx::first_window(), nullptr);
}

TEST_F(CanvasTest, SnappingGoesThroughTheDocumentAndBack) {
  current_grid().spacing_x = current_grid().spacing_y = 10.0f;  // a 10-pixel grid, shown
  grid_flags().visible = 1;
  canvas c;
  c.width = 400, c.height = 300;
  c.view.zoom = 2 * kOne;
  c.view.docCentre = {100 * kOne, 100 * kOne};
  c.build_view();
  ShortPoint p{205, 213};  // v, h: document (106.5, 102.5)
  FixedPoint doc;
  // The point goes to the document, 100 + (213 - 200) / 2 = 106.5 across, snaps to the nearest
  // multiple of 10, 110, and goes back to the window as 200 + (110 - 100) x 2 = 220. Down, 102.5
  // snaps to 100 and returns as 200.
  c.snap_window_point_to_grid(p, &doc);
  EXPECT_EQ(doc, (FixedPoint{110 * kOne, 100 * kOne}));
  EXPECT_EQ(p.h, 220);
  EXPECT_EQ(p.v, 200);
  grid_flags().snap = 0;  // snapping off: the point stays
  p = ShortPoint{205, 213};
  c.snap_window_point_to_grid(p, &doc);
  EXPECT_EQ(doc, (FixedPoint{106 * kOne + kOne / 2, 102 * kOne + kOne / 2}));
  // The grid settings are shared, and the fixture does not restore them. The checks above are
  // EXPECTs, which do not leave the test when they fail, so these lines are still reached.
  current_grid() = GridSettings{};
  grid_flags() = GridFlags{};
}

}  // namespace
