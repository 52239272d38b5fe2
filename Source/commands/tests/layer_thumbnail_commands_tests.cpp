// The layer and canvas commands run as menu choices on a document whose thumbnails the Layers
// palette has made: after each, and after its undo and its redo, every thumbnail the document's
// cache still keeps shows what a thumbnail made afresh shows.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "TbxPixMap.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "commands/tests/copies_and_effects.h"
#include "commands/tests/main_resources.h"
#include "desktop.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_commands.h"
#include "document/layers/layers_provider.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "effects/canvas_size.h"
#include "effects/resize/picture_resize.h"
#include "palettes/ThumbnailCache.h"
#include "PicDB/picture_database.h"
#include "tbx_dialog_answers.h"
#include "tile_engine_run.h"
#include "windows/document_lifecycle.h"

namespace {

// Runs each row of kCases as its own test over a small document of one canvas and two overlapping
// layers. The cache is filled before the command, before the undo and before the redo, so that
// each step meets a full set of thumbnails it could leave stale. After each step expect_current()
// compares the thumbnails still in the cache with those of a new ThumbnailCache. One that was
// dropped is passed over, so a command may either drop a thumbnail or keep it up to date.
constexpr int16_t kSize = 48;

struct Case {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  // Menu rows run in turn, or a step of its own where the row would ask in a dialog.
  std::vector<const char*> rows;
  bool canvas_current = false;
  std::function<void()> step = nullptr;
};

// The right and bottom edges are left out: {2, 2, 12, 12} writes rows 2 to 11, ten pixels each.
// The rectangle counts from the picture's own corner, so for a layer it is not in canvas
// coordinates.
void fill(picture* p, ShortRect r, uint32_t value) {
  std::vector<uint32_t> row(static_cast<size_t>(r.right - r.left), value);
  for (int16_t y = r.top; y < r.bottom; ++y) p->plane_database(plane_colour)->pb_put(y, r.left, r.right - r.left, row.data());
}

// Every item of the document with its thumbnail kept, and the canvas itself.
std::vector<cruiser*> items_of(canvas* c) {
  // The canvas is put in by hand because the walk starts at its children.
  std::vector<cruiser*> out{c};
  LayerWalker walk;
  walk.Init(&c->children, true, true);
  for (cruiser* item = walk.Next(); item; item = walk.Next()) out.push_back(item);
  return out;
}

bool same_pixels(TbxPixMap** a, TbxPixMap** b) {
  if (!a || !*a || !b || !*b) return !a == !b;
  const TbxPixMap &x = **a, &y = **b;
  // The bounds must agree before any pixel is read, since the row count and width taken from x are
  // used for y as well.
  if (std::memcmp(&x.bounds, &y.bounds, sizeof x.bounds) != 0) return false;
  const int32_t rows = x.bounds.bottom - x.bounds.top, width = x.bounds.right - x.bounds.left;
  for (int32_t r = 0; r < rows; ++r) {
    // Only the low 14 bits of rowBytes count as the row's length in bytes; a quarter of it is the
    // step in 32-bit pixels, so 192 bytes step 48. Each map steps by its own rowBytes, as rows may
    // be longer than the width compared.
    const auto* p = static_cast<const uint32_t*>(x.baseAddr) + r * ((x.rowBytes & 0x3FFF) / 4);
    const auto* q = static_cast<const uint32_t*>(y.baseAddr) + r * ((y.rowBytes & 0x3FFF) / 4);
    // The top byte of a pixel is masked out, so 0xFF3060A0 and 0x003060A0 count as the same
    // colour.
    for (int32_t i = 0; i < width; ++i)
      if ((p[i] & 0x00FFFFFF) != (q[i] & 0x00FFFFFF)) return false;
  }
  return true;
}

// GoogleTest finds this by the type's namespace and prints the case's name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const Case& k, std::ostream* out) { *out << k.name; }

class LayerThumbnailCommands : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    ASSERT_GE(resources.ref(), 0);
    ASSERT_TRUE(tiles_.start("layer_thumbnails", 0, 50));
    install_undo_pool();
    set_undo_levels(8);
    tbxtest_clear_answers();
    c = create_canvas(64, 96, "Thumbnails", 0x00FFFFFF, false);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(open_document_window(c, false, ""));
    ASSERT_NE(c->thumbnails, nullptr);
    fill(c, ShortRect{0, 0, 64, 96}, 0xFF3060A0);
    fill(c, ShortRect{10, 10, 30, 50}, 0xFF20C040);
    // The layers overlap on canvas rows 20 to 39 and columns 30 to 59, so a change in their order
    // shows in the document's thumbnail.
    below = add(ShortRect{4, 8, 40, 60}, 0x00D02020, "Below");
    top = add(ShortRect{20, 30, 60, 90}, 0x002020D0, "Top");
    if (GetParam().canvas_current) {
      deselect_all_layers(c);
      c->set_current_layer(nullptr);
    } else {
      select_layer(c, top, true, false, false);
      c->set_current_layer(top);
    }
  }
  void TearDown() override {
    // The documents close while the tile engine still runs; it is stopped last.
    close_all_documents(false);
    forget_copies_and_effects();
    tbxtest_clear_answers();
    tiles_.stop();
  }
  layer* add(ShortRect r, uint32_t value, const char* name) {
    layer* l = create_layer(r.bottom - r.top, r.right - r.left, value);
    l->name = name;
    l->origin_h = r.left;
    l->origin_v = r.top;
    l->bounds = r;
    c->append_child(l);
    // The block sits near one corner, so a flip or a turn moves it and a stale thumbnail differs.
    fill(l, ShortRect{2, 2, 12, 12}, 0x00F0F000);
    return l;
  }
  // What the palette asks of the cache: every item's thumbnail and the document's.
  void make_all() {
    for (cruiser* item : items_of(c)) c->thumbnails->GetLayerThumbnail(item, kSize);
    c->thumbnails->GetDocumentThumbnail(c, kSize);
  }
  void run(const Case& k) {
    for (const char* name : k.rows) {
      const CommandTableRow* row = program_command_table().find_name(name);
      // A failed assertion leaves only run(), not the test that called it.
      ASSERT_NE(row, nullptr) << name;
      // Eight answers are queued for whatever dialogs the row may show; those left over are
      // cleared after the action, so that they cannot answer the next row's dialogs.
      for (int i = 0; i < 8; ++i) tbxtest_push_answer(1);
      CommandInvocation invocation = performed_invocation(0, 1, 0);
      row->action(&invocation);
      tbxtest_clear_answers();
    }
    if (k.step) k.step();
  }
  // Every thumbnail still kept shows what one made now shows.
  void expect_current(const std::string& when) {
    canvas* d = current_canvas;
    ASSERT_EQ(d, c) << when;
    ThumbnailCache fresh(d);
    for (cruiser* item : items_of(d)) {
      // Find() is asked first because GetLayerThumbnail() would otherwise be called for a dropped
      // thumbnail too, and the check is meant for those that outlived the command.
      if (!d->thumbnails->Find(item, kSize)) continue;
      EXPECT_TRUE(same_pixels(d->thumbnails->GetLayerThumbnail(item, kSize), fresh.GetLayerThumbnail(item, kSize)))
          << when << ": the kept thumbnail of " << (item == d ? std::string("the canvas") : item->name);
    }
    if (d->thumbnails->FindComposite(kSize)) {
      EXPECT_TRUE(same_pixels(d->thumbnails->GetDocumentThumbnail(d, kSize), fresh.GetDocumentThumbnail(d, kSize)))
          << when << ": the document's thumbnail";
    }
  }
  plat::test::Desktop desktop;
  MainResources resources;
  riptest::TileEngineRun tiles_;
  canvas* c = nullptr;
  layer* below = nullptr;
  layer* top = nullptr;
};

TEST_P(LayerThumbnailCommands, KeptThumbnailsShowTheDocumentAfterTheCommandItsUndoAndItsRedo) {
  const Case& k = GetParam();
  make_all();
  // With no undo record at the start, a record found after run() must come from the command, which
  // rules out a case that passes because nothing happened.
  ASSERT_EQ(newest_undo_record(c), nullptr);
  run(k);
  ASSERT_NE(newest_undo_record(c), nullptr) << "the command did nothing";
  expect_current(std::string(k.name) + " done");
  // The check may have left gaps where thumbnails were dropped; filling them again lets the undo
  // be tested against every item the document now has.
  make_all();
  undo_last_operation(false);
  expect_current(std::string(k.name) + " undone");
  make_all();
  redo_last_operation();
  expect_current(std::string(k.name) + " redone");
}

// Rows of one case run in turn with no refill of the cache between them, and undo and redo are
// then called once each. A leading MenuSelect|All prepares the selection for the row after it.
// Cases that leave out the third value run with the layer "Top" current; true runs them on the
// canvas, as in ClearAll and ClearAllOfTheCanvas.
const Case kCases[] = {
    {"NewLayer", {"MenuLayers|New_Layer"}},
    {"DuplicateLayer", {"MenuLayers|Duplicate_Layer"}},
    {"DeleteLayer", {"MenuLayers|Delete_Layer"}},
    {"MoveDown", {"MenuLayers|Move_Down_One_Layer"}},
    {"Group", {"MenuLayers|Group"}},
    {"Drop", {"MenuLayers|Drop"}},
    {"DropAll", {"MenuLayers|Drop_All"}},
    {"CreateLayerMask", {"MenuLayers|Create_Layer_Mask"}},
    {"LayerMaskFromTransparency", {"MenuLayers|Create_LM_From_Transp"}},
    {"LiftCanvasToWatercolour", {"MenuLayers|Lift_Canvas_To_WC_Layer"}},
    {"ClearAll", {"MenuSelect|All", "MenuEdit|Clear"}},
    {"ClearAllOfTheCanvas", {"MenuSelect|All", "MenuEdit|Clear"}, true},
    {"FlipLayer", {"MenuCanvas|Flip_Horizontal"}},
    {"FlipAllOfTheLayer", {"MenuSelect|All", "MenuCanvas|Flip_Vertical"}},
    {"FlipCanvas", {"MenuCanvas|Flip_Canvas_Horizontal"}},
    {"RotateCanvas", {"MenuCanvas|90_CW"}},
    {"Float", {"MenuSelect|All", "MenuSelect|Float"}, true},
    {"Ungroup", {"MenuLayers|Group", "MenuLayers|Ungroup"}},
    {"Collapse", {}, false, [] {
       // children.next is the first link of the canvas's child list, which from_link() turns back
       // into the item.
       select_layer(current_canvas, cruiser::from_link(current_canvas->children.next), false, true, false);
       collapse_layers();
     }},
    {"ApplyLayerMask", {"MenuLayers|Create_LM_From_Transp", "MenuLayers|Apply_Layer_Mask"}},
    {"DeleteLayerMask", {"MenuLayers|Create_LM_From_Transp", "MenuLayers|Delete_Layer_Mask"}},
    {"FillAllOfTheLayer", {"MenuSelect|All", "MenuEffects|Fill"}},
    {"FillAllOfTheCanvas", {"MenuSelect|All", "MenuEffects|Fill"}, true},
    {"Negative", {"MenuTonalControl|Negative"}},
    {"NegativeOfTheCanvas", {"MenuTonalControl|Negative"}, true},
    {"Soften", {"MenuSelect|All", "MenuFocus|Soften"}},
    {"OrientationFlip", {"MenuSelect|All", "MenuOrientation|Flip_Horizontal"}},
    {"ResizeTheImage", {}, true, [] { resize_current_canvas(0.5); }},
    {"CanvasSize", {}, true, [] { change_canvas_size(true, 8, 16, 0, 0); }},
    {"CanvasCrop", {}, true, [] { change_canvas_size(true, -8, -16, 0, 0); }},
    {"LayerSize", {}, false, [] { change_canvas_size(true, 4, 4, 4, 4); }},
};

// The name function replaces the running number, so a test ends in /NewLayer rather than /0 and
// can be picked by that name in a filter.
INSTANTIATE_TEST_SUITE_P(Commands, LayerThumbnailCommands, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
