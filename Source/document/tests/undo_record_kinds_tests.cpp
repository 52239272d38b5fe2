// The attribute, mosaic, shape and mask-attribute kinds: each record applied twice puts the
// document and the record back as they were, and the paired kinds switch code on every
// application.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mosaic_tiles.h"
#include "commands/control_binding.h"
#include "document/layers/layer_attributes.h"
#include "document/layers/layer_controls.h"
#include "document/layers/opacity_values.h"
#include "document/tree/LayerMask.h"
#include "document/tree/MosaicTile.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/shape.h"
#include "document/undo/undo_apply.h"
#include "document/undo/undo_mosaic.h"
#include "document/undo/undo_redo.h"
#include "document/undo/undo_shapes.h"
#include "palettes/palette_obj.h"
#include "selection/frisket.h"
#include "shapes/ShapeControlPoint.h"
#include "tbx_memory.h"
#include "tbx_rect.h"
#include "program_alerts.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;

// Sets up by hand what a command leaves behind, then checks what undo and redo make of it. A test
// opens a record on the canvas, stores the old state in the record's fields, changes the object
// and applies the record in both directions. The record is not filled again between undo and redo,
// so redo can work only from what undo exchanged into it. The base fixture supplies a canvas, a
// layer and a control that writes to a shared log; the derived fixtures add mosaic tiles, a shape
// or a mask channel.
struct KindLog {
  std::vector<std::string> calls;
};

// One log for the whole program, built on first use, because the control and the tests reach it
// without a pointer to each other. SetUp replaces its content, so a test never sees values pushed
// during an earlier one.
KindLog& klog() {
  static KindLog l;
  return l;
}

// A control bound to one identifier, noting each value pushed to it into the log.
class LoggedControl : public palette_obj {
 public:
  // Constructor and destructor pass the same identifier and pointer, with true to bind and false
  // to unbind, so the binding ends with the object.
  explicit LoggedControl(int16_t id) : id_(id) { bind_control_by_id(true, id_, this); }
  ~LoggedControl() override { bind_control_by_id(false, id_, this); }
  void SetShortValue(int16_t value, bool) override {
    // called() compares whole strings, so this format, for example "controls 193=1", has to match
    // the text the tests expect.
    klog().calls.push_back("controls " + std::to_string(id_) + "=" + std::to_string(value));
  }

 private:
  int16_t id_;
};

class UndoRecordKinds : public UndoFixture {
 protected:
  // The base fixture is set up first because the canvas and layer are made through it. The layer
  // starts at h 20, v 10, and the expected positions in the tests count from there.
  void SetUp() override {
    UndoFixture::SetUp();
    klog() = KindLog{};
    c = make_canvas(400, 300);
    l = add_layer(c, 200, 100, 20, 10);
  }
  void TearDown() override {
    // Takes the first tile until the head points to itself. Each tile is unlinked before it is
    // freed, as the next round reads the head again. Tiles that an undone record took off the
    // canvas are not reached here.
    while (!list_head_empty(c->mosaic_tiles)) {
      ListNode* n = c->mosaic_tiles.next;
      list_unlink(*n);
      free_mosaic_tile(mosaic_tile_from_link(n));
    }
    UndoFixture::TearDown();
  }
  // Returns the new record for the caller to fill in; it stays linked in the canvas's undo list.
  // The check is an EXPECT because a gtest ASSERT cannot stand in a function that returns a value,
  // so after a failure the caller gets whatever record is newest.
  UndoRecord* begin(int16_t kind, int16_t op) {
    tick();
    EXPECT_TRUE(begin_undo_record(c, kind, op, false));
    return newest_undo_record(c);
  }
  // Undo, then redo: the record goes to the other state and back.
  void round_trip() {
    undo_last_operation(false);
    redo_last_operation();
  }
  // Finds an exact entry anywhere in the log; it says nothing about order or about how often the
  // value was pushed.
  bool called(const std::string& s) const {
    for (const std::string& x : klog().calls)
      if (x == s) return true;
    return false;
  }
  canvas* c = nullptr;
  layer* l = nullptr;
  // As a member it is bound before SetUp runs and unbound after TearDown, so it hears every value
  // pushed to identifier 193 during a test.
  LoggedControl masking_mode_{193};
};

TEST_F(UndoRecordKinds, LayerOptionsTradeNameAddressMasksAndMoveBack) {
  l->attributes.mask_present = 1;
  l->name = "Old";
  l->attributes.mask_enabled = 1;
  l->attributes.mask_inverted = 0;
  UndoRecord* r = begin(undo_layer_options, 91);
  r->second_object = l;
  r->saved_name = l->name;
  // Slot 0 keeps the enabled flag and slot 1 the inverted flag, both as they were before the
  // command.
  r->saved_masking[0] = 1;
  r->saved_masking[1] = 0;
  // The record keeps the distance moved, not the old position, with the vertical part first. Undo
  // subtracts it: h 13 + 7 = 20 and v 14 - 4 = 10. Redo adds it again and arrives at 13 and 14.
  r->short_values[0] = 4;   // the command moved the layer down 4
  r->short_values[1] = -7;  // and left 7
  l->name = "New";
  // The record's saved_address is left unset here, which stands for a layer that had no address.
  l->link_text = "written by the command";
  l->attributes.mask_inverted = 1;
  l->origin_h = static_cast<int16_t>(l->origin_h - 7);
  l->origin_v = static_cast<int16_t>(l->origin_v + 4);
  // The bounds move together with the origin, as undo shifts both by the same distance. This call
  // takes the horizontal distance first, the reverse of the order in short_values.
  tbx_offset_rect(&l->bounds, -7, 4);
  undo_last_operation(false);
  EXPECT_EQ(l->name, "Old");
  EXPECT_EQ(l->origin_h, 20);
  EXPECT_EQ(l->origin_v, 10);
  EXPECT_EQ(l->attributes.mask_inverted, 0);
  // The layer had no address before the command: taken back, it has none again.
  EXPECT_EQ(l->link_text, "");
  // Moved back by (7, -4), bounds and all.
  EXPECT_EQ(l->bounds.left, 20);
  EXPECT_EQ(l->bounds.top, 10);
  redo_last_operation();
  EXPECT_EQ(l->name, "New");
  EXPECT_EQ(l->origin_h, 13);
  EXPECT_EQ(l->origin_v, 14);
  EXPECT_EQ(l->attributes.mask_inverted, 1);
  EXPECT_EQ(l->link_text, "written by the command");
  // This kind serves both directions, so its code stays the same where the paired kinds would
  // switch.
  EXPECT_EQ(r->kind, undo_layer_options);
}

// Moved back in a document behind another, a layer in a group leaves the group around it again.
TEST_F(UndoRecordKinds, ALayerMovedBackInAGroupBehindAnotherDocumentResizesItsGroup) {
  auto* g = new cruiser_group;
  g->kind = kind_group;
  // A link can stand in one list at a time, so the layer leaves the canvas's children before it
  // joins the group.
  list_unlink(l->link);
  list_append(c->children, g->link);
  list_append(g->children, l->link);
  UndoRecord* r = begin(undo_layer_options, 91);
  r->second_object = l;
  r->saved_name = l->name;
  r->short_values[0] = 30;  // the command moved the layer down 30
  r->short_values[1] = 40;  // and right 40
  l->origin_h = static_cast<int16_t>(l->origin_h + 40);
  l->origin_v = static_cast<int16_t>(l->origin_v + 30);
  tbx_offset_rect(&l->bounds, 40, 30);
  // The layer is the group's only child, so the group's bounds equal the layer's: left 60 and top
  // 40 after the move, 20 and 10 once it is taken back.
  g->bounds = l->bounds;
  current_canvas = make_canvas(100, 50);
  // With the canvas itself as the marker, all of its records are taken back. Another canvas is
  // current at this point, so the group is resized only if the work follows the canvas passed in.
  ASSERT_TRUE(undo_to_record(c, c));
  EXPECT_EQ(l->bounds.left, 20);
  EXPECT_EQ(g->bounds.left, 20);
  EXPECT_EQ(g->bounds.top, 10);
}

// Here the record holds an address, so undo swaps it with the layer's. The record must then
// contain "after", or redo would have nothing to put back.
TEST_F(UndoRecordKinds, AKeptAddressTradesWithTheLayersAddress) {
  l->link_text = "before";
  UndoRecord* r = begin(undo_layer_options, 91);
  r->second_object = l;
  r->saved_name = l->name;
  r->saved_address = l->link_text;
  l->link_text = "after";
  undo_last_operation(false);
  EXPECT_EQ(l->link_text, "before");
  EXPECT_EQ(r->saved_address, "after");
  redo_last_operation();
  EXPECT_EQ(l->link_text, "after");
}

// The note given to a layer that had none, or taken from one that had it, goes and comes back
// with undo and redo as a changed note does.
TEST_F(UndoRecordKinds, AnAddressAddedOrClearedComesAndGoesWithUndo) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {{"", "https://example.org/a"}, {"before", ""}, {"before", "after"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.before) + " -> " + k.after);
    l->link_text = k.before;
    UndoRecord* r = begin(undo_layer_options, 91);
    r->second_object = l;
    r->saved_name = l->name;
    r->saved_address = l->link_text;
    l->link_text = k.after;
    undo_last_operation(false);
    EXPECT_EQ(l->link_text, k.before);
    redo_last_operation();
    EXPECT_EQ(l->link_text, k.after);
    // The second undo shows that the exchange can be repeated. It also leaves the record on the
    // redo list, which the next round's begin ends, so each case starts a new step.
    undo_last_operation(false);
    EXPECT_EQ(l->link_text, k.before);
  }
}

TEST_F(UndoRecordKinds, MaskingOpacityAndFeatherExchangeWithTheirSlots) {
  // One frisket, a square, so that the feather is rendered again.
  auto* frisket = new Frisket;
  frisket->flags = kFrisketActive;
  for (auto [h, v] : {std::pair{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}})
    frisket->points.push_back(FrisketPoint{h << 16, v << 16});
  // Index of the fifth point, which repeats the first and closes the square. Coordinates are
  // shifted left by 16 bits, so the low half holds the fraction.
  frisket->last_point = 4;
  list_append(l->frisket_list, frisket->link);
  c->current_layer = l;
  l->attributes.mask_enabled = 1;
  l->attributes.mask_inverted = 1;
  l->attributes.opacity = 0x8000;
  l->attributes.feather = 3 << 16;
  // Three steps are opened in the order masking, opacity, feather, each storing the old value
  // before it changes. Undo therefore meets them in reverse, and redo in this order.
  UndoRecord* masking = begin(undo_layer_masking, 99);
  masking->second_object = l;
  masking->short_values[0] = 1;
  masking->short_values[1] = 1;
  l->attributes.mask_inverted = 0;
  UndoRecord* opacity = begin(undo_layer_opacity, 98);
  opacity->second_object = l;
  // 0x8000 turns into -32768 in the signed 16-bit slot. The layer gets 0x8000 back only if the
  // value is read as unsigned, without carrying the sign into higher bits.
  opacity->short_values[0] = static_cast<int16_t>(l->attributes.opacity);
  l->attributes.opacity = 0xFFFF;
  UndoRecord* feather = begin(undo_layer_feather, 97);
  feather->second_object = l;
  // The feather needs the long slot, since 3 << 16 is 196608 and does not fit in 16 bits.
  feather->long_value = l->attributes.feather;
  l->attributes.feather = 8 << 16;
  undo_last_operation(false);
  EXPECT_EQ(l->attributes.feather, 3 << 16);
  EXPECT_EQ(feather_choice, 3 << 16);  // the feather controls show the restored value
  // The frisket took the feather and the layer's mask was made from it again.
  EXPECT_EQ(frisket->feather_radius, 3 << 16);
  uint32_t inside = 0, outside = 0;
  l->plane_database(plane_colour)->pb_get(15, 15, 1, &inside);
  l->plane_database(plane_colour)->pb_get(50, 50, 1, &outside);
  // The top byte of a colour pixel is its mask. The point (15, 15) lies 5 pixels from every edge
  // of the square, so a feather of 3 still leaves it at 0, while (50, 50) is well outside and
  // reads 255.
  EXPECT_EQ(inside >> 24, 0u);
  EXPECT_EQ(outside >> 24, 255u);
  undo_last_operation(false);
  EXPECT_EQ(l->attributes.opacity, 0x8000);
  EXPECT_EQ(FloaterOpacity::Instance().Value(), 0x8000);  // shown, not applied to other layers
  undo_last_operation(false);
  EXPECT_EQ(l->attributes.mask_inverted, 1);
  EXPECT_TRUE(called("controls 193=1"));  // both flags: masking mode 1
  EXPECT_EQ(c->current_mask_inverted, 1);
  for (int i = 0; i < 3; ++i) redo_last_operation();
  EXPECT_EQ(l->attributes.mask_enabled, 1);
  EXPECT_EQ(l->attributes.mask_inverted, 0);
  // Redo clears the inverted flag but leaves masking enabled, which the control shows as mode 2.
  EXPECT_TRUE(called("controls 193=2"));
  EXPECT_EQ(l->attributes.opacity, 0xFFFF);
  EXPECT_EQ(l->attributes.feather, 8 << 16);
  EXPECT_EQ(feather_choice, 8 << 16);
  // The opacity object and the feather choice outlive the test, so both go back to neutral values
  // for the tests that follow.
  FloaterOpacity::Instance().SetValueQuietly(kOpaqueLayer);
  set_feather_choice(0);
}

TEST_F(UndoRecordKinds, ApplyLayerFeatherNeedsFrisketsAndOpensItsOwnRecord) {
  testkit::ProgramAlerts alerts({1, 1});
  ASSERT_TRUE(alerts.open());
  // The earlier choice is set to something other than the current one, so that the refused call
  // can be seen to return the control from 3 << 16 to 1 << 16.
  previous_feather_choice = 1 << 16;
  set_feather_choice(3 << 16);
  EXPECT_FALSE(apply_layer_feather(l, 5 << 16, true));  // no friskets: nothing
  EXPECT_EQ(feather_choice, 1 << 16);  // the control goes back
  EXPECT_EQ(newest_undo_record(c), nullptr);
  auto* frisket = new Frisket;
  // A frisket without points is enough here, because the test reads its radius and not any drawn
  // pixels.
  list_append(l->frisket_list, frisket->link);
  l->attributes.feather = 2 << 16;
  EXPECT_TRUE(apply_layer_feather(l, 5 << 16, true));
  EXPECT_EQ(frisket->feather_radius, 5 << 16);
  UndoRecord* r = newest_undo_record(c);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, undo_layer_feather);
  EXPECT_EQ(r->operation, 97);
  // The record must hold the layer's value from before the call, 2 << 16, and not the requested 5
  // << 16.
  EXPECT_EQ(r->long_value, 2 << 16);
  undo_last_operation(false);
  EXPECT_EQ(l->attributes.feather, 2 << 16);
  c->selection_state.mask_selection = 1;  // a mask selection keeps the feather off the friskets
  EXPECT_FALSE(apply_layer_feather(l, 9 << 16, false));
  EXPECT_EQ(l->attributes.feather, 2 << 16);
  // One alert for each refused call: first the layer without friskets, then the mask selection.
  // The call that succeeded shows none.
  EXPECT_EQ(alerts.messages(), (std::vector<int16_t>{kNoPathToFeatherAlert, kNoPathToFeatherAlert}));
  set_feather_choice(0);
  previous_feather_choice = 0;
}

class UndoMosaicKinds : public UndoRecordKinds {
 protected:
  // Takes whole pixels and shifts them into 16-bit fixed point. The tile goes to the end of the
  // canvas's list, and TearDown frees it from there. Adding it to the list draws nothing.
  MosaicTile* lay(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
    MosaicTile* t = testkit::rectangle_tile(LongRect{left << 16, top << 16, right << 16, bottom << 16}, colour);
    list_append(c->mosaic_tiles, t->link);
    return t;
  }
  // Gives the colours in list order. Where each tile has its own colour, the result shows both
  // which tiles are present and where they stand.
  std::vector<uint32_t> colours() const {
    std::vector<uint32_t> out;
    for (ListNode* n = c->mosaic_tiles.next; n != &c->mosaic_tiles; n = n->next)
      out.push_back(mosaic_tile_from_link(n)->colour);
    return out;
  }
  // The canvas pixel as the mosaic drew it (the mask byte is the canvas's own).
  uint32_t shown(int16_t x, int16_t y) const {
    // GetPixel takes the row first, so x and y change places here.
    return c->plane_database(plane_colour)->GetPixel(y, x) & 0x00FFFFFF;
  }
};

TEST_F(UndoMosaicKinds, LaidTilesLeaveAndComeBackInPlaceRedrawingTheirUnion) {
  lay(0, 0, 10, 10, 1);
  UndoRecord* r = begin(undo_mosaic_lay_tiles, 157);
  r->target = c;
  // Two tiles laid between existing ones, one at the end.
  MosaicTile* a = lay(20, 30, 40, 50, 2);
  lay(100, 0, 110, 5, 3);
  MosaicTile* b = testkit::rectangle_tile(LongRect{5 << 16, 60 << 16, 15 << 16, 70 << 16}, 4);
  list_prepend(a->link, b->link);  // right after a
  // Only a and b are noted in the record. The tile of colour 3 was laid in the same period but not
  // noted, so it has to survive the undo.
  for (MosaicTile* t : {a, b}) ASSERT_TRUE(note_mosaic_tile(r, t));
  ASSERT_EQ(colours(), (std::vector<uint32_t>{1, 2, 4, 3}));
  c->paper_colour = 0x0000FF;
  // Samples just outside the union, one pixel beyond its right edge at 40 and its bottom edge at
  // 70. They show that the redraw stays within the union.
  const uint32_t right_of = shown(41, 40), below = shown(10, 71);
  undo_last_operation(false);
  EXPECT_EQ(colours(), (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(r->kind, undo_mosaic_erase_tiles);
  // The union of the two tiles, (5, 30) to (40, 70), is drawn again: grout where they were.
  EXPECT_EQ(shown(25, 40), 0x0000FFu);
  EXPECT_EQ(shown(10, 65), 0x0000FFu);
  // This corner belongs to neither tile: a begins at x 20 and b at y 60. Grout here shows that the
  // whole union was painted, not just the two tile areas.
  EXPECT_EQ(shown(5, 30), 0x0000FFu);
  EXPECT_EQ(shown(41, 40), right_of);
  EXPECT_EQ(shown(10, 71), below);
  redo_last_operation();
  EXPECT_EQ(colours(), (std::vector<uint32_t>{1, 2, 4, 3}));
  EXPECT_EQ(r->kind, undo_mosaic_lay_tiles);
  EXPECT_EQ(shown(25, 40), 2u);
  EXPECT_EQ(shown(10, 65), 4u);
}

TEST_F(UndoMosaicKinds, ErasedTilesAreFreedWithTheRecordThatHoldsThem) {
  MosaicTile* t = lay(0, 0, 10, 10, 7);
  UndoRecord* r = begin(undo_mosaic_lay_tiles, 157);
  r->target = c;
  // Noting the tile lets undo take it off the canvas's list. From then on the record is its only
  // holder and has to free it.
  ASSERT_TRUE(note_mosaic_tile(r, t));
  undo_last_operation(false);  // the tile stands in no list now
  tick();
  ASSERT_TRUE(begin_undo_record(c, undo_selection, 1, false));  // drops the redo list
  EXPECT_TRUE(list_head_empty(c->mosaic_tiles));
  // LeakSanitizer finds the tile if the record did not free it.
}

TEST_F(UndoMosaicKinds, ColoursAndGroutExchangeAndAnEmptyRecordRedrawsNothing) {
  MosaicTile* a = lay(0, 0, 10, 10, 0x111111);
  MosaicTile* b = lay(50, 50, 60, 60, 0x222222);
  UndoRecord* r = begin(undo_mosaic_color_tiles, 159);
  r->target = c;
  // The colour is noted while the tile still has its old value; noted after the assignment below,
  // the record would hold 0x999999.
  ASSERT_TRUE(note_mosaic_colour(r, a));
  ASSERT_TRUE(note_mosaic_colour(r, b));
  a->colour = b->colour = 0x999999;
  c->paper_colour = 0x0A0B0C;
  UndoRecord* g = begin(undo_mosaic_grout_color, 161);
  g->target = c;
  g->long_value = static_cast<int32_t>(c->paper_colour);
  c->paper_colour = 0x00FFFF;
  UndoRecord* empty = begin(undo_mosaic_lay_tiles, 157);
  empty->target = c;
  // Neither the new tile colour nor the new grout has been drawn yet. If undoing the empty record
  // redrew these places, the grout 0x00FFFF would appear at (200, 150).
  const uint32_t middle = shown(200, 150), corner = shown(5, 5);
  undo_last_operation(false);
  EXPECT_EQ(shown(200, 150), middle);  // nothing to draw
  EXPECT_EQ(shown(5, 5), corner);
  undo_last_operation(false);
  EXPECT_EQ(c->paper_colour, 0x0A0B0Cu);
  // The grout changed everywhere: the whole canvas is drawn, grout first, then the tiles.
  EXPECT_EQ(shown(200, 150), 0x0A0B0Cu);
  EXPECT_EQ(shown(399, 299), 0x0A0B0Cu);
  // The colour step is not undone yet, so redrawing for the grout shows the tiles in their new
  // colour.
  EXPECT_EQ(shown(5, 5), 0x999999u);
  EXPECT_EQ(shown(55, 55), 0x999999u);
  undo_last_operation(false);
  EXPECT_EQ(colours(), (std::vector<uint32_t>{0x111111, 0x222222}));
  // The two recoloured tiles, drawn within their union (0, 0) to (60, 60).
  EXPECT_EQ(shown(5, 5), 0x111111u);
  EXPECT_EQ(shown(55, 55), 0x222222u);
  // This point lies between the two tiles but inside their union, so it shows the grout restored
  // by the previous undo.
  EXPECT_EQ(shown(30, 30), 0x0A0B0Cu);
  for (int i = 0; i < 3; ++i) redo_last_operation();
  EXPECT_EQ(colours(), (std::vector<uint32_t>{0x999999, 0x999999}));
  EXPECT_EQ(c->paper_colour, 0x00FFFFu);
}

// Adds a shape to the canvas for the shape records. The canvas made by the base SetUp has to exist
// before the shape can be appended to it.
class UndoShapeKinds : public UndoRecordKinds {
 protected:
  void SetUp() override {
    UndoRecordKinds::SetUp();
    s = new shape;
    s->name = "Outline";
    c->append_child(s);
  }
  shape* s = nullptr;
};

TEST_F(UndoShapeKinds, AttributesAndANameOf31CharactersComeBack) {
  const std::string long_name(40, 'x');
  // 35 characters, of which the snapshot keeps the first 31, so undo brings the name back without
  // "tail".
  s->name = std::string(31, 'n') + "tail";
  s->flags = 0x11;
  s->style_bytes[0] = 0x21;
  s->fill_colour = 0x123456;
  s->stroke_width = 3 << 16;
  s->style_values[2] = -5;
  // Two points, (10, 20) and (30, 40): the bounds follow them when the attributes come back.
  s->point_count = 2;
  // Room for three entries although the count is 2: the extra entry repeats the first point and
  // closes the outline.
  s->points = tbx_alloc_handle(3 * kShapePointBytes);
  auto* p = reinterpret_cast<ShapeControlPoint*>(*s->points);
  const int32_t at[3][2] = {{10 << 16, 20 << 16}, {30 << 16, 40 << 16}, {10 << 16, 20 << 16}};
  for (int i = 0; i < 3; ++i) {
    p[i] = ShapeControlPoint{};
    p[i].point_flags = kSegmentLeaves;
    // Index of the point the segment leads to: 0 gives 1, 1 gives 0, and the closing entry 2 gives
    // 1 like the first. All controls sit on anchors, so the segments are straight and the bounds
    // are those of the anchors.
    const int32_t next = (i + 1) % 2;
    p[i].anchor[0] = p[i].out_control[0] = at[i][0];
    p[i].anchor[1] = p[i].out_control[1] = at[i][1];
    p[i].in_control_next[0] = at[next][0];
    p[i].in_control_next[1] = at[next][1];
  }
  // The record has to be open before the snapshot, which is given only the shape and no record.
  begin(undo_shape_attributes, 214);
  ASSERT_TRUE(snapshot_shape_attributes(s));
  s->name = long_name;
  s->flags = 0x22;
  s->style_bytes[0] = 0x43;
  s->fill_colour = 0xABCDEF;
  s->stroke_width = 7 << 16;
  s->style_values[2] = 9;
  // Cleared so that the bounds checked after undo cannot be left over from before the edit. With
  // the horizontal value first in each anchor, the points give left 10, top 20, right 30 and
  // bottom 40.
  s->bounds = ShortRect{};
  undo_last_operation(false);
  EXPECT_EQ(s->name, std::string(31, 'n'));  // the snapshot keeps 31 characters
  EXPECT_EQ(s->flags, 0x11u);
  EXPECT_EQ(s->style_bytes[0], 0x21);
  EXPECT_EQ(s->fill_colour, 0x123456u);
  EXPECT_EQ(s->stroke_width, 3u << 16);
  EXPECT_EQ(s->style_values[2], -5);
  EXPECT_EQ(s->bounds.left, 10);
  EXPECT_EQ(s->bounds.top, 20);
  EXPECT_EQ(s->bounds.right, 30);
  EXPECT_EQ(s->bounds.bottom, 40);
  redo_last_operation();
  // Undo stored the edited name in the same 31-character field, so redo returns 31 of its 40
  // characters.
  EXPECT_EQ(s->name, std::string(31, 'x'));
  EXPECT_EQ(s->fill_colour, 0xABCDEFu);
  EXPECT_EQ(s->style_values[2], 9);
}

TEST_F(UndoShapeKinds, PointSnapshotsExchangeWithTheShapeOnALayerListRecord) {
  s->point_count = 2;
  s->points = tbx_alloc_handle(3 * kShapePointBytes);
  std::memset(*s->points, 0x5A, 3 * kShapePointBytes);
  // The fields run top, left, bottom, right, which is why undo is expected to give origin_v 10,
  // origin_h 20 and a bottom of 30.
  s->bounds = ShortRect{10, 20, 30, 40};
  s->exact_bounds[0] = 10 << 16;
  begin_layer_list_undo(210, c);
  ASSERT_TRUE(snapshot_shape_points(s));
  // The snapshot made its own copy of the points, so this block belongs to the test once the shape
  // points elsewhere. It is freed at the end.
  TbxHandle before = s->points;
  // The edit gives the shape a new point block and new bounds.
  TbxHandle after = tbx_alloc_handle(4 * kShapePointBytes);
  std::memset(*after, 0x33, 4 * kShapePointBytes);
  s->points = after;
  s->point_count = 3;
  s->bounds = ShortRect{0, 0, 50, 60};
  s->exact_bounds[0] = 0;
  UndoRecord* r = newest_undo_record(c);
  undo_last_operation(false);
  EXPECT_EQ(s->point_count, 2);
  EXPECT_EQ(s->origin_h, 20);
  EXPECT_EQ(s->origin_v, 10);
  EXPECT_EQ(s->bounds.bottom, 30);
  EXPECT_EQ(s->exact_bounds[0], 10 << 16);
  EXPECT_EQ(static_cast<unsigned char>((*s->points)[0]), 0x5A);
  EXPECT_NE(s->points, before);  // the copy, not the shape's first block
  EXPECT_EQ(r->kind, undo_layer_list_redo);
  redo_last_operation();
  // Redo returns the very block the edit installed. The exchange passes handles between shape and
  // record and does not copy the points again.
  EXPECT_EQ(s->points, after);
  EXPECT_EQ(s->point_count, 3);
  EXPECT_EQ(s->bounds.right, 60);
  tbx_free_handle(before);
}

// Each test runs twice, with the temporary file closed and open, and has to give the same result
// both times.
class UndoMaskAttributes : public UndoRecordKinds,
                           public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    UndoRecordKinds::SetUp();
    if (GetParam()) open_temp_file();
    channel = new MaskChannel;
    // 8-bit values packed four to a 32-bit value.
    IPictureDatabase* db = IRIP::CreatePictureDatabase(100, 300, 0u, tdt_pixel32, 0.0, 0.0);
    ASSERT_TRUE(db && channel->mask_plane.adopt(db, c));
    std::vector<uint8_t> row(400);
    for (int16_t y = 0; y < 300; ++y) {
      for (int i = 0; i < 400; ++i) row[i] = static_cast<uint8_t>(undotest::pattern_value(i, y, 3));
      db->pb_put_mask_packed(y, 0, 400, row.data());
    }
    list_append(c->mask_channels, channel->link);
  }
  void TearDown() override {
    // The fixture made the channel and deletes it, so it leaves the canvas's list before the base
    // fixture tears down. Otherwise the list would still lead to a deleted channel.
    list_unlink(channel->link);
    list_head_init(c->mask_channels);
    delete channel;
    UndoRecordKinds::TearDown();
  }
  // Reads the whole plane row by row; the byte for column x of row y is at y * 400 + x.
  std::vector<uint8_t> mask_bytes() {
    std::vector<uint8_t> out(400 * 300);
    for (int16_t y = 0; y < 300; ++y)
      channel->mask_plane.database()->pb_get_mask_packed(y, 0, 400, out.data() + y * 400, false);
    return out;
  }
  // Writes a name as a length byte followed by the characters, without a closing zero: "Mask"
  // becomes 4 and four letters. The length must fit in one byte and the text in the array.
  static void set_name(unsigned char* to, const char* text) {
    to[0] = static_cast<unsigned char>(std::strlen(text));
    std::memcpy(to + 1, text, to[0]);
  }
  // Stores the channel's state in a new record, so it must be called before the test changes
  // anything. The name is copied as a whole array, length byte included.
  UndoRecord* note(MaskChannel* m) {
    UndoRecord* r = begin(undo_mask_attributes, 290);
    r->channel = m;
    r->channel_flags = m->flags;
    r->channel_opacity = static_cast<int16_t>(m->overlay_opacity);
    r->channel_colour = m->overlay_colour;
    std::memcpy(r->channel_name, m->name, sizeof m->name);
    return r;
  }
  MaskChannel* channel = nullptr;
};

TEST_P(UndoMaskAttributes, ASwitchedViewFlagInvertsThePlaneBackAndAKeptOneDoesNot) {
  set_name(channel->name, "Alpha 1");
  channel->overlay_opacity = 50;
  channel->overlay_colour = 0xFF0000;
  const std::vector<uint8_t> before = mask_bytes();
  note(channel);
  set_name(channel->name, "Edges");
  channel->overlay_opacity = 80;
  channel->overlay_colour = 0x00FF00;
  undo_last_operation(false);
  EXPECT_EQ(mask_bytes(), before);  // the flag stayed: the plane is not touched
  EXPECT_EQ(std::string(reinterpret_cast<char*>(channel->name) + 1, channel->name[0]), "Alpha 1");
  EXPECT_EQ(channel->overlay_opacity, 50);
  redo_last_operation();
  EXPECT_EQ(channel->overlay_colour, 0x00FF00u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(channel->name) + 1, channel->name[0]), "Edges");
  // The command switched the inverted view and inverted the plane.
  note(channel);
  // The flag and the plane change together, as the command does it. Undo finds 0 in the record and
  // 1 in the channel and inverts once more; two inversions give the original bytes.
  channel->flags = 1;
  channel->mask_plane.database()->invert_mask_database(300, 400);
  const std::vector<uint8_t> inverted = mask_bytes();
  // If inversion left the bytes unchanged, the comparisons below would pass without proving
  // anything.
  ASSERT_NE(inverted, before);
  undo_last_operation(false);
  EXPECT_EQ(channel->flags, 0);
  EXPECT_EQ(mask_bytes(), before);
  redo_last_operation();
  EXPECT_EQ(channel->flags, 1);
  EXPECT_EQ(mask_bytes(), inverted);
}

// A take-back in a document behind another inverts the channel over its own document, not over
// the smaller one in front.
TEST_P(UndoMaskAttributes, AnInvertedViewTakenBackBehindAnotherDocumentInvertsTheWholePlane) {
  const std::vector<uint8_t> before = mask_bytes();
  note(channel);
  channel->flags = 1;
  channel->mask_plane.database()->invert_mask_database(300, 400);
  // The canvas in front is only 100 by 50. Inverting back over that size would leave most of the
  // 400 by 300 plane inverted, and the comparison with the earlier bytes would fail.
  current_canvas = make_canvas(100, 50);
  ASSERT_TRUE(undo_to_record(c, c));
  EXPECT_EQ(channel->flags, 0);
  EXPECT_EQ(mask_bytes(), before);
}

TEST_P(UndoMaskAttributes, ALayerMaskKeepsItsNameAndFlagsAndTradesTheRest) {
  auto* mask = new LayerMask;
  l->layer_mask = mask;
  set_name(mask->name, "Mask");
  mask->enabled = 1;
  mask->overlay_opacity = 10;
  UndoRecord* r = note(mask);
  // note() fills the record as for a channel. Clearing the channel and naming the layer instead
  // directs the record to that layer's mask, with the enabled state kept in channel_flag.
  r->channel = nullptr;
  r->second_mask_owner = l;
  r->channel_flag = mask->enabled;
  r->channel_flags = 1;  // whatever the record holds, a layer mask's flags stay
  // A name the mask never had, so that undo would reveal itself if it copied the record's name.
  set_name(r->channel_name, "Other");
  mask->enabled = 0;
  mask->overlay_opacity = 90;
  undo_last_operation(false);
  EXPECT_EQ(mask->enabled, 1);
  EXPECT_EQ(mask->overlay_opacity, 10);
  EXPECT_EQ(mask->flags, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(mask->name) + 1, mask->name[0]), "Mask");
  redo_last_operation();
  EXPECT_EQ(mask->enabled, 0);
  EXPECT_EQ(mask->overlay_opacity, 90);
}

// The parameter says whether SetUp opens the temporary file; the function below turns it into a
// readable suffix for the test's name.
INSTANTIATE_TEST_SUITE_P(TempFile, UndoMaskAttributes, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return i.param ? std::string("Open") : std::string("Closed");
                         });

}  // namespace
