// The layer commands over real documents: the current layer, selections, group bounds, new
// layers and their names, copies, the combine set-up and composited rows, the attribute choices
// with undo and script records, stacking order, collapsing and unlinking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/layers/composite_method_choice.h"
#include "document/layers/composited_rows.h"
#include "document/layers/current_layer.h"
#include "document/layers/duplicate_items.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_combine.h"
#include "document/layers/layer_commands.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_conversion.h"
#include "document/layers/layer_creation.h"
#include "document/layers/layer_order.h"
#include "document/layers/layer_stack.h"
#include "document/layers/layers_provider.h"
#include "document/layers/current_layer.h"
#include "palettes/NativePicture.h"
#include "palettes/ThumbnailCache.h"
#include "gdiplus.h"
#include "TbxPixMap.h"
#include "document/compositing/layer_composite.h"
#include "PicDB/picture_database.h"
#include "document/layers/opacity_values.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/tree/LayerMask.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "paint/clone_points.h"
#include "rip.h"
#include "bound_control_spy.h"
#include "scoped_tool.h"
#include "scripts/session_script.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;
using undotest::ulog;

class LayerCommands : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    c = make_canvas(400, 300, 7);
    current_canvas = c;
    recording.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording);
  }
  void TearDown() override {
    detach_recording_session(&recording);
    target_picture = nullptr;
    FloaterOpacity::Instance().SetValueQuietly(kOpaqueLayer);
    store_composite_method_choice(0);
    store_depth_method_choice(0);
    UndoFixture::TearDown();
  }
  layer* image(int16_t w = 40, int16_t h = 30, int16_t x = 0, int16_t y = 0, cruiser_group* into = nullptr) {
    layer* l = add_layer(c, w, h, x, y);
    l->attributes.mask_enabled = 1;
    if (into) {
      list_unlink(l->link);
      into->append_child(l);
    }
    return l;
  }
  cruiser_group* group(bool open = true) {
    cruiser_group* g = create_layer_group();
    g->open = open ? 1 : 0;
    c->append_child(g);
    return g;
  }
  canvas* c = nullptr;
  ScriptSession recording;
};

TEST_F(LayerCommands, MakingALayerCurrentSelectsItAndTheTargetFollowsTheCurrentDocumentOnly) {
  layer* l = image();
  c->current_mask_enabled = 1;
  c->set_current_layer(l);
  EXPECT_EQ(c->current_layer, l);
  EXPECT_EQ(l->selected, 1);
  EXPECT_EQ(c->selected, 0);
  EXPECT_EQ(target_picture, l);
  EXPECT_EQ(c->document_changed.changed, 1);
  c->set_current_layer(nullptr);
  EXPECT_EQ(c->selected, 1);
  EXPECT_EQ(target_picture, nullptr);
  EXPECT_EQ(c->current_mask_enabled, 0);
  refresh_target_picture();
  EXPECT_EQ(target_picture, c);
  canvas* other = make_canvas(100, 100, 2);
  layer* elsewhere = add_layer(other, 10, 10, 0, 0);
  other->set_current_layer(elsewhere);
  EXPECT_EQ(target_picture, c);  // not the current document
}

TEST_F(LayerCommands, ARefusingToolKeepsTheCurrentLayerAndTheCloneSourceLayerEndsTracingPaper) {
  layer* l = image();
  testkit::ScopedTool<testkit::RecordingTool> tool;
  tool->ready = false;
  tool->calls.clear();
  c->set_current_layer(l);
  EXPECT_EQ(c->current_layer, nullptr);
  EXPECT_EQ(l->selected, 0);
  EXPECT_EQ(tool->calls, (std::vector<std::string>{"affected 859", "ready"}));
  tool->ready = true;
  tool->calls.clear();
  l->flags |= kItemCloneSource;
  tracing_paper_shown = 1;
  c->clone_source_stale = 0;
  c->set_current_layer(l);
  EXPECT_EQ(tracing_paper_shown, 0);
  EXPECT_EQ(c->clone_source_stale, 1);
  EXPECT_EQ(tool->calls, (std::vector<std::string>{"affected 859", "ready", "suspend", "resume"}));
}

TEST_F(LayerCommands, TheTopmostSelectedRowBecomesCurrentAndDeselectingReachesClosedGroups) {
  layer* low = image();
  cruiser_group* open = group(true);
  layer* inside = image(10, 10, 0, 0, open);
  cruiser_group* closed = group(false);
  layer* hidden_member = image(10, 10, 0, 0, closed);
  low->selected = inside->selected = hidden_member->selected = 1;
  make_first_selected_layer_current();
  EXPECT_EQ(c->current_layer, inside);  // the closed group's member is no row
  deselect_all_layers(c);
  for (cruiser* item : {static_cast<cruiser*>(low), static_cast<cruiser*>(inside), static_cast<cruiser*>(hidden_member)})
    EXPECT_EQ(item->selected, 0);
  make_first_selected_layer_current();
  EXPECT_EQ(c->current_layer, nullptr);
  EXPECT_EQ(find_layer_top_group(inside), open);
  EXPECT_EQ(find_layer_top_group(low), nullptr);
}

TEST_F(LayerCommands, GroupBoundsComeFromTheMembersNestedFirst) {
  cruiser_group* outer = group();
  cruiser_group* inner = create_layer_group();
  outer->append_child(inner);
  image(10, 10, 5, 7, inner);
  layer* beside = image(20, 30, 100, 50, outer);
  EXPECT_EQ(recompute_group_bounds(outer), outer);
  EXPECT_EQ(inner->bounds.left, 5);
  EXPECT_EQ(outer->bounds.top, 7);
  EXPECT_EQ(outer->bounds.right, 120);
  EXPECT_EQ(outer->bounds.bottom, 80);
  EXPECT_EQ(outer->origin_h, 5);  // a group's origin is its bounds' corner
  EXPECT_EQ(outer->origin_v, 7);
  // An image layer holding items takes their bounds but keeps its origin; the canvas and an
  // empty group keep theirs.
  layer* holder = image(10, 10, 3, 3);
  image(5, 5, 50, 60, holder);
  recompute_group_bounds(holder);
  EXPECT_EQ(holder->bounds.left, 50);
  EXPECT_EQ(holder->origin_h, 3);
  cruiser_group* empty = group();
  empty->bounds = ShortRect{1, 2, 3, 4};
  recompute_group_bounds(empty);
  EXPECT_EQ(empty->bounds.right, 4);
  const ShortRect before = c->bounds;
  recompute_group_bounds(c);
  EXPECT_EQ(c->bounds.right, before.right);
  (void)beside;
}

TEST_F(LayerCommands, NumberedNamesGoOneAboveTheHighestNumberInThePattern) {
  struct Case {
    std::vector<std::string> names;
    std::string pattern, want;
  } const cases[] = {
      {{"Layer 1", "Layer 7", "Other 9"}, "Layer %d", "Layer 8"},
      {{}, "Layer %d", "Layer 1"},
      {{"Layer -1"}, "Layer %d", "Layer 1"},  // -1 reads as the largest unsigned number
      {{"Wash 3 copy", "Wash 4"}, "Wash %d copy", "Wash 4 copy"},
  };
  for (const Case& k : cases) {
    for (const std::string& n : k.names) image()->name = n;
    std::string out = "untouched";
    make_numbered_layer_name(c, k.pattern, out);
    EXPECT_EQ(out, k.want) << k.pattern;
    while (!list_head_empty(c->children)) {
      cruiser* item = cruiser::from_link(c->children.next);
      list_unlink(item->link);
      release_cruiser(item);
    }
  }
  cruiser_group* g = group();
  g->name = "Layer 4";  // groups count too
  std::string out;
  make_numbered_layer_name(c, "Layer %d", out);
  EXPECT_EQ(out, "Layer 5");
  out = "kept";
  make_numbered_layer_name(c, "No number", out);
  EXPECT_EQ(out, "kept");
}

TEST_F(LayerCommands, NewLayersGoOnTopAtTheBottomOrJustAboveTheCurrentOne) {
  layer* base = image();
  layer* top = create_layer_at_rect(c, 10, 20, 50, 40, false, false, kEmptyLayerPixel, false, false, false);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(c->children.prev, &top->link);
  EXPECT_EQ(top->bounds.left, 10);
  EXPECT_EQ(top->bounds.bottom, 60);
  EXPECT_EQ(top->attributes.mask_enabled, 1);
  // The rectangle lies where the bounds say in the layer's planes.
  EXPECT_EQ(top->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(20 - top->origin_v),
                                                        static_cast<int16_t>(10 - top->origin_h)),
            kEmptyLayerPixel);
  layer* bottom = create_layer_at_rect(c, 0, 0, 5, 5, false, true, kEmptyLayerPixel, false, false, false);
  EXPECT_EQ(c->children.next, &bottom->link);
  // The canvas itself current (as after turning a canvas without layers): the bottom as well,
  // not beside the canvas, which lies in no list.
  c->current_layer = c;
  layer* lowest = create_layer_at_rect(c, 0, 0, 5, 5, false, true, kEmptyLayerPixel, false, false, false);
  EXPECT_EQ(c->children.next, &lowest->link);
  EXPECT_EQ(list_count(c->children), 4);
  cruiser_group* g = group();
  layer* member = image(10, 10, 0, 0, g);
  c->current_layer = member;
  member->selected = base->selected = 1;
  layer* above = create_layer_at_rect(c, 0, 0, 5, 5, false, true, kEmptyLayerPixel, false, false, false);
  EXPECT_EQ(member->link.next, &above->link);  // inside the group
  EXPECT_EQ(base->selected, 0);                // the layers were deselected
  layer* wet = create_layer_at_rect(c, 0, 0, 5, 5, true, false, kEmptyLayerPixel, true, false, false);
  EXPECT_EQ(wet->kind, kind_watercolour_layer);
  EXPECT_EQ(wet->composite_method, 1);
  ASSERT_NE(wet->plane_database(plane_extra), nullptr);
  EXPECT_EQ(wet->plane_database(plane_extra)->GetConstValue(), 0xFFFFFFFFu);
  EXPECT_EQ(c->current_layer, wet);  // selected alone and made current
}

TEST_F(LayerCommands, ARecordedNewLayerUndoesAndGoesIntoTheSession) {
  layer* l = create_layer_at_rect(c, 10, 20, 50, 40, false, false, kEmptyLayerPixel, false, true, false);
  ASSERT_NE(l, nullptr);
  const std::vector<uint8_t> want = {0x01, 0x20, 0, 0, 0, 0, 0, 16, 0, 10, 0, 20, 0, 50, 0, 40};
  EXPECT_EQ(recording.bytes, want);
  EXPECT_EQ(list_count(c->children), 1);
  undo_last_operation(false);
  EXPECT_EQ(list_count(c->children), 0);
}

TEST_F(LayerCommands, CopiesHaveTheirOwnPlanesAndKeepOrderAndAttributes) {
  cruiser_group* g = group();
  g->name = "G";
  layer* members[3];
  for (int i = 0; i < 3; ++i) {
    members[i] = image(20, 20, static_cast<int16_t>(10 * i), 0, g);
    members[i]->name = std::string(1, static_cast<char>('a' + i));
    members[i]->composite_method = static_cast<int16_t>(11 + i);
    const uint32_t px = 0x00010101u * static_cast<uint32_t>(i + 1);
    members[i]->plane_database(plane_colour)->pb_put(2, 3, 1, &px);
  }
  auto* copy = dynamic_cast<cruiser_group*>(duplicate_item(nullptr, g, nullptr));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "G");
  std::string order;
  int i = 0;
  for (ListNode* n = copy->children.next; n != &copy->children; n = n->next, ++i) {
    auto* l = static_cast<layer*>(cruiser::from_link(n));
    order += l->name;
    EXPECT_NE(l->plane_database(plane_colour), members[i]->plane_database(plane_colour));
    EXPECT_EQ(l->composite_method, 11 + i);
    EXPECT_EQ(l->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(2 + l->bounds.top - l->origin_v),
                                                        static_cast<int16_t>(3 + l->bounds.left - l->origin_h)),
              0x00010101u * static_cast<uint32_t>(i + 1));
  }
  EXPECT_EQ(order, "abc");
  release_cruiser(copy);
  layer target;
  const ShortRect place{0, 0, 10, 10};
  EXPECT_EQ(duplicate_item(&target, members[0], &place), nullptr);
  EXPECT_EQ(duplicate_item(&target, g, nullptr), nullptr);
}

TEST_F(LayerCommands, TheCombineSetUpFollowsTheItemsSettings) {
  layer* l = image();
  uint32_t dst[2] = {0x00112233, 0x00112233};
  const uint32_t src[2] = {0x00FF0000, 0x00FF0000};
  l->attributes.opacity = 0;
  setup_layer_combine_for_document(l, 0);
  IRIP::GetFloatCombineProc()(dst, src, 2);
  EXPECT_EQ(dst[0], 0x00112233u);  // opacity 0 leaves what lies below
  l->attributes.opacity = 0xFFFF;
  l->attributes.mask_enabled = 2;  // any non-zero byte counts
  setup_layer_combine_for_document(l, 0);
  IRIP::GetFloatCombineProc()(dst, src, 2);
  EXPECT_EQ(dst[0] & 0x00FFFFFF, 0x00FF0000u);
}

TEST_F(LayerCommands, CompositedRowsShowTheCanvasTheLayersAndTheirMasks) {
  std::vector<uint32_t> row(400);
  // No layers: the canvas row, every top byte 255.
  get_composited_row(c, 5, 0, 400, row.data(), 0, 0, 0);
  const uint32_t canvas_px = c->plane_database(plane_colour)->GetPixel(5, 8);
  EXPECT_EQ(row[8], canvas_px | 0xFF000000u);
  c->flags |= kItemHidden;
  get_composited_row(c, 5, 0, 400, row.data(), 0, 0, 0);
  EXPECT_EQ(row[8], 0xFFFFFFFFu);
  c->flags &= ~kItemHidden;
  // An opaque layer over the canvas, its mask byte 255: transparency 1, not 0.
  layer* l = image(20, 20, 0, 0);
  std::vector<uint32_t> fill(20, 0x00FF0000);
  for (int16_t y = 0; y < 20; ++y) l->plane_database(plane_colour)->pb_put(y, 0, 20, fill.data());
  auto* m = new LayerMask;
  m->enabled = 1;
  m->bounds = ShortRect{0, 0, 20, 20};
  ASSERT_TRUE(m->mask_plane.adopt(IRIP::CreatePictureDatabase(20, 20, 0xFFFFFFFF, tdt_pixel32, 0.0, 0.0), nullptr));
  l->layer_mask = m;
  std::vector<uint32_t> expected(4, canvas_px);
  get_composited_row(c, 5, 8, 1, expected.data(), 0, 0, 0);
  uint32_t layer_row = 0x01FF0000;  // the masked layer pixel
  uint32_t below = c->plane_database(plane_colour)->GetPixel(5, 8);
  setup_layer_combine_for_document(l, 0);
  IRIP::SetCombineCoordinates(8, 5);
  IRIP::GetFloatCombineProc()(&below, &layer_row, 1);
  EXPECT_EQ(expected[0] & 0x00FFFFFF, below & 0x00FFFFFF);
  // A hidden group still shows its members.
  list_unlink(l->link);
  cruiser_group* g = group();
  g->flags |= kItemHidden;
  g->append_child(l);
  std::vector<uint32_t> again(1);
  get_composited_row(c, 5, 8, 1, again.data(), 0, 0, 0);
  EXPECT_EQ(again[0], expected[0]);
  l->layer_mask = nullptr;
  m->mask_plane.release();
  delete m;
}

TEST_F(LayerCommands, TheControlsFollowTheCurrentLayerAndTheChoicesRefuseOutOfRangeValues) {
  layer* l = image();
  l->composite_method = 13;
  l->depth_composite_method = 2;
  l->attributes.opacity = 1234;
  l->attributes.feather = 5 << 16;
  c->current_layer = l;
  refresh_layer_controls(false);
  EXPECT_EQ(composite_method_choice(), 13);
  EXPECT_EQ(depth_method_choice(), 2);
  EXPECT_EQ(FloaterOpacity::Instance().Value(), 1234);
  EXPECT_EQ(feather_choice, 5 << 16);
  EXPECT_TRUE(layer_selected_source().GetValue());
  // A group shows full opacity and changes no layer.
  cruiser_group* g = group();
  c->current_layer = g;
  refresh_layer_controls(false);
  EXPECT_EQ(FloaterOpacity::Instance().Value(), kOpaqueLayer);
  EXPECT_EQ(l->attributes.opacity, 1234);
  EXPECT_EQ(composite_method_choice(), 0);
  layer_controls_frozen = 1;
  c->current_layer = l;
  refresh_layer_controls(false);
  EXPECT_EQ(composite_method_choice(), 0);
  layer_controls_frozen = 0;
  EXPECT_FALSE(store_composite_method_choice(26));
  EXPECT_FALSE(store_depth_method_choice(4));
  EXPECT_EQ(composite_method_choice(), 0);
}

TEST_F(LayerCommands, WithNoLayerCurrentTheMethodPopupsShowTheDefaults) {
  testkit::BoundControlSpy method(kFloaterCompositeMethodControl), depth(kFloaterCompositeDepthControl);
  layer* l = image();
  l->composite_method = 19;
  l->depth_composite_method = 2;
  c->current_layer = l;
  refresh_layer_controls(false);
  ASSERT_FALSE(method.values.empty());
  EXPECT_EQ(method.values.back(), 19);
  EXPECT_EQ(depth.values.back(), 2);
  c->current_layer = nullptr;
  refresh_layer_controls(false);
  EXPECT_EQ(composite_method_choice(), 0);
  EXPECT_EQ(method.values.back(), 0);
  EXPECT_EQ(depth.values.back(), 0);
}

TEST_F(LayerCommands, TheCompositeMethodAppliesWithOneUndoStepAndASetting) {
  layer* l = image();
  l->composite_method = 3;
  l->depth_composite_method = 1;
  c->current_layer = l;
  set_composite_method_choice(26);  // refused: the choice stays
  EXPECT_EQ(composite_method_choice(), 0);
  set_composite_method_choice(12);
  set_depth_method_choice(2);
  apply_composite_method_to_current_layer();
  apply_depth_method_to_current_layer();
  EXPECT_EQ(l->composite_method, 12);
  EXPECT_EQ(l->depth_composite_method, 2);
  const std::vector<uint8_t> want = {0, 6, 0, 74, 0, 0, 0, 10, 0, 12, 0, 6, 0, 128, 0, 0, 0, 10, 0, 2};
  EXPECT_EQ(recording.bytes, want);
  undo_last_operation(false);
  EXPECT_EQ(l->composite_method, 12);
  EXPECT_EQ(l->depth_composite_method, 1);
  undo_last_operation(false);
  EXPECT_EQ(l->composite_method, 3);
}

TEST_F(LayerCommands, ShapesTakeTheMethodInTheirFlagsAndGroupsOfLayersNothing) {
  auto* s = new shape;
  s->flags = 0xFC000000u | kItemFilled;  // a stroke method in the top bits
  s->selected = 1;
  c->append_child(s);
  c->current_layer = s;
  set_composite_method_choice(12);
  apply_composite_method_to_current_layer();
  EXPECT_EQ((s->flags >> 20) & 0x3F, 12u);
  EXPECT_EQ(s->flags & 0xFC000000u, 0xFC000000u);
  EXPECT_EQ(shape_method_memo(), 12);
  recording.bytes.clear();
  cruiser_group* g = group();
  image(10, 10, 0, 0, g);
  c->current_layer = g;
  apply_composite_method_to_current_layer();
  EXPECT_TRUE(recording.bytes.empty());
}

TEST_F(LayerCommands, OpacityGoesToTheSelectedLayersWhenAUserChangesIt) {
  layer* a = image();
  layer* b = image();
  a->selected = 1;
  FloaterOpacity::Instance().SetValueQuietly(100);
  EXPECT_EQ(a->attributes.opacity, 0xFFFF);  // the program's own change applies nothing
  FloaterOpacity::Instance().Source().SetValue(200);  // as a slider bound to "layer-opacity" does
  EXPECT_EQ(a->attributes.opacity, 200);
  EXPECT_EQ(b->attributes.opacity, 0xFFFF);
  apply_layer_opacity(a, 0x10000);
  EXPECT_EQ(a->attributes.opacity, 0xFFFF);
  const std::vector<uint8_t> want = {0, 98, 0, 0, 0, 0, 0, 12, 0, 0, 0, 200};
  EXPECT_EQ(recording.bytes, want);
}

TEST_F(LayerCommands, BringingToTheFrontStaysInsideTheGroupAndUndoes) {
  cruiser_group* g = group();
  layer* first = image(10, 10, 0, 0, g);
  layer* second = image(10, 10, 0, 0, g);
  layer* outside = image();
  c->current_layer = first;
  bring_current_layer_to_front();
  EXPECT_EQ(g->children.prev, &first->link);
  EXPECT_EQ(c->children.prev, &outside->link);
  const std::vector<uint8_t> want = {0, 94, 0, 1, 0, 0, 0, 8};
  EXPECT_EQ(recording.bytes, want);
  undo_last_operation(false);
  EXPECT_EQ(g->children.prev, &second->link);
}

TEST_F(LayerCommands, ACollapsedGroupBecomesOneLayerOfItsContentInItsPlace) {
  layer* below = image();
  cruiser_group* g = group();
  g->name = "G";
  layer* a = image(20, 20, 0, 0, g);
  std::vector<uint32_t> red(20, 0x00FF0000);
  for (int16_t y = 0; y < 20; ++y) a->plane_database(plane_colour)->pb_put(y, 0, 20, red.data());
  image(20, 20, 30, 0, g);
  c->current_layer = g;
  g->selected = 1;
  begin_layer_list_undo(kOpCollapseGroup, c);
  collapse_group(g);
  ASSERT_EQ(list_count(c->children), 2);
  auto* made = static_cast<layer*>(cruiser::from_link(c->children.prev));
  EXPECT_EQ(made->kind, kind_image_layer);
  EXPECT_EQ(made->name, "G");
  EXPECT_EQ(c->current_layer, made);
  EXPECT_EQ(made->bounds.right, 50);
  EXPECT_EQ(made->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(5 - made->origin_v),
                                                         static_cast<int16_t>(5 - made->origin_h)) & 0x00FFFFFF,
            0x00FF0000u);
  EXPECT_EQ(made->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(5 - made->origin_v),
                                                         static_cast<int16_t>(25 - made->origin_h)),
            kEmptyLayerPixel);  // between the members nothing was drawn
  undo_last_operation(false);
  EXPECT_EQ(c->children.prev, &g->link);
  EXPECT_EQ(c->children.next, &below->link);
}

// What a collapse keeps is what the group showed: a member the artist hid stays out of the
// pixels. A group hidden as a whole collapses into a hidden layer that keeps all it holds.
TEST_F(LayerCommands, ACollapsedGroupLeavesOutTheMembersHiddenInItAndStaysHiddenWhenHidden) {
  auto colour_at = [](layer* l, int16_t h, int16_t v) {
    return l->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(v - l->origin_v), static_cast<int16_t>(h - l->origin_h));
  };
  auto paint_all = [](layer* l, uint32_t colour) {
    const std::vector<uint32_t> row(static_cast<size_t>(l->bounds.right - l->bounds.left), colour);
    for (int16_t y = 0; y < l->bounds.bottom - l->bounds.top; ++y)
      l->plane_database(plane_colour)->pb_put(y, 0, static_cast<int16_t>(row.size()), row.data());
  };
  for (const bool whole_group_hidden : {false, true}) {
    SCOPED_TRACE(whole_group_hidden ? "the group hidden" : "one member hidden");
    cruiser_group* g = group();
    layer* shown = image(20, 20, 0, 0, g);
    layer* hidden = image(20, 20, 30, 0, g);
    paint_all(shown, 0x00FF0000);
    paint_all(hidden, 0x0000FF00);
    hidden->flags |= kItemHidden;
    if (whole_group_hidden) g->flags |= kItemHidden, shown->flags |= kItemHidden;
    c->current_layer = g;
    g->selected = 1;
    begin_layer_list_undo(kOpCollapseGroup, c);
    collapse_group(g);
    auto* made = static_cast<layer*>(cruiser::from_link(c->children.prev));
    ASSERT_EQ(made->kind, kind_image_layer);
    EXPECT_EQ(colour_at(made, 5, 5) & 0x00FFFFFF, 0x00FF0000u);
    EXPECT_EQ((made->flags & kItemHidden) != 0, whole_group_hidden);
    if (whole_group_hidden)
      EXPECT_EQ(colour_at(made, 35, 5) & 0x00FFFFFF, 0x0000FF00u);
    else
      EXPECT_EQ(colour_at(made, 35, 5), kEmptyLayerPixel);
    undo_last_operation(false);
    EXPECT_EQ(c->children.prev, &g->link);
    list_unlink(g->link);
    release_cruiser(g);
    c->current_layer = nullptr;
  }
}

TEST_F(LayerCommands, UnlinkingTheCurrentLayerMakesTheLayerBelowItCurrent) {
  layer* a = image();
  layer* hidden = image();
  hidden->flags |= kItemHidden;
  layer* gone = image();
  // The levels the last walk of the stack wrote.
  for (cruiser* item : {static_cast<cruiser*>(a), static_cast<cruiser*>(hidden), static_cast<cruiser*>(gone)})
    item->tree_level = 1;
  c->current_layer = gone;
  begin_layer_list_undo(49, c);
  unlink_layer_from_stack(c, gone);
  EXPECT_EQ(list_count(c->children), 2);
  // The layer below, shown or not.
  EXPECT_EQ(c->current_layer, hidden);
  undo_last_operation(false);
  EXPECT_EQ(list_count(c->children), 3);
}

TEST_F(LayerCommands, TheLayersPaletteListsTheDocumentThenItsLayersWithOpenGroupsGivingMembers) {
  layer* a = image();
  cruiser_group* open = group(true);
  layer* member = image(10, 10, 0, 0, open);
  cruiser_group* closed = group(false);
  image(10, 10, 0, 0, closed);
  Layers::Instance().Rebuild();
  std::vector<cruiser*> items;
  for (const NativePicturePromise& p : Layers::Instance().ThumbnailSource().GetValue())
    items.push_back(Layers::Instance().Items().at(p.Key()).item);
  EXPECT_EQ(items, (std::vector<cruiser*>{c, a, member, closed}));
  Layers::Instance().ReleaseAll();
}

// Counts the times a source tells its listeners.
class Told : public Vantyr::Brisal::Framework::IDataListener {
 public:
  explicit Told(Vantyr::Brisal::Framework::IDataSource& source) : source_(source) {
    source_.AddListener(this, false);
  }
  ~Told() override { source_.RemoveListener(this); }
  void DataChanged(Vantyr::Brisal::Framework::IDataSource*) override { ++count; }
  int count = 0;

 private:
  Vantyr::Brisal::Framework::IDataSource& source_;
};

std::wstring key(const cruiser* item) { return std::wstring(item->id.begin(), item->id.end()); }

TEST_F(LayerCommands, TheLayersListNamesTheCurrentLayerAndEachItemsVisibility) {
  Layers& layers = Layers::Instance();
  layers.Rebuild();
  ASSERT_EQ(layers.ThumbnailSource().GetValue().size(), 1u);  // a document without layers
  EXPECT_EQ(layers.Items().size(), 1u);
  EXPECT_EQ(static_cast<std::wstring>(layers.CurrentLayerSource().GetValue()), key(c));
  layer* a = image();
  layer* b = image();
  b->flags |= kItemHidden;
  select_layer(c, a, true, false, false);
  select_layer(c, b, false, true, false);
  layers.Rebuild();
  // With two selected layers the later one in list order is the current one.
  EXPECT_EQ(static_cast<std::wstring>(layers.CurrentLayerSource().GetValue()), key(b));
  ASSERT_NE(layers.FindVisibilitySource(key(a)), nullptr);
  EXPECT_TRUE(layers.FindVisibilitySource(key(a))->GetValue());
  EXPECT_FALSE(layers.FindVisibilitySource(key(b))->GetValue());
  EXPECT_EQ(layers.FindVisibilitySource(L"no such item"), nullptr);
  // A layer listed again keeps its source, so rebuilding the list makes no new ones.
  Layers::VisibilitySource* first = layers.FindVisibilitySource(key(a));
  layers.Rebuild();
  EXPECT_EQ(layers.FindVisibilitySource(key(a)), first);
  {
    Told told(*layers.FindVisibilitySource(key(b)));
    layers.SetItemVisible(b, false);  // the value it has: nobody is told
    EXPECT_EQ(told.count, 0);
    layers.ToggleVisibilityByKey(key(b));
    EXPECT_EQ(told.count, 1);
    EXPECT_EQ(b->flags & kItemHidden, 0u);
    EXPECT_TRUE(layers.FindVisibilitySource(key(b))->GetValue());
  }
  // A key that names nothing selects nothing but still becomes the current layer's key.
  Told told(layers.CurrentLayerSource());
  layers.SelectByKey(L"12345");
  EXPECT_EQ(told.count, 1);
  EXPECT_EQ(static_cast<std::wstring>(layers.CurrentLayerSource().GetValue()), L"12345");
  layers.SelectByKey(key(a));
  EXPECT_TRUE(a->selected);
  EXPECT_EQ(static_cast<std::wstring>(layers.CurrentLayerSource().GetValue()), key(a));
  // Texts: a plain key as it stands, a category key the table lacks between tildes.
  EXPECT_EQ(layers.GetKeyText(L"4711"), L"4711");
  EXPECT_EQ(layers.GetKeyText(L"NoSuchCategory_NoSuchKey"), L"~NoSuchKey~");
  Layers::ReleaseAll();
  EXPECT_TRUE(layers.ThumbnailSource().GetValue().empty());
}

// The list points into the document of its last rebuild: while another document is current its
// entries are not followed, and when the listed document goes the list goes with it.
TEST_F(LayerCommands, TheLayersListFollowsOnlyItsOwnDocumentAndGoesWithIt) {
  Layers& layers = Layers::Instance();
  layer* a = image();
  layers.Rebuild();
  const std::wstring listed = key(a);
  ASSERT_NE(layers.FindVisibilitySource(listed), nullptr);
  auto* other = new canvas;
  other->is_canvas = 1;
  current_canvas = other;
  EXPECT_EQ(layers.FindVisibilitySource(listed), nullptr);
  layers.ToggleVisibilityByKey(listed);
  EXPECT_EQ(a->flags & kItemHidden, 0u);
  layers.SelectByKey(listed);
  EXPECT_FALSE(a->selected);
  current_canvas = c;
  EXPECT_NE(layers.FindVisibilitySource(listed), nullptr);
  // A document that is not the listed one goes without touching the list.
  current_canvas = other;
  release_cruiser(other);
  current_canvas = c;
  EXPECT_EQ(layers.Items().size(), 2u);
  auto* listed_then_closed = new canvas;
  listed_then_closed->is_canvas = 1;
  current_canvas = listed_then_closed;
  layers.Rebuild();
  EXPECT_EQ(layers.Items().size(), 1u);
  Told told(layers.ThumbnailSource());
  release_cruiser(listed_then_closed);
  EXPECT_TRUE(layers.Items().empty());
  EXPECT_TRUE(layers.ThumbnailSource().GetValue().empty());
  EXPECT_EQ(told.count, 1);
  current_canvas = c;
  layers.Rebuild();
  EXPECT_EQ(layers.Items().size(), 2u);
  Layers::ReleaseAll();
}

TEST_F(LayerCommands, TheTickRemakesTheDocumentsAndTheCurrentLayersThumbnailsOnlyAfterAStroke) {
  ULONG_PTR gdiplus = 0;
  Gdiplus::GdiplusStartupInput input;
  ASSERT_EQ(Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr), Gdiplus::Ok);
  Layers& layers = Layers::Instance();
  c->thumbnails = ThumbnailCache::Create(c);  // the document owns it
  image(200, 100, 0, 0);
  layer* current = image(100, 50, 10, 10);
  select_layer(c, current, true, false, false);
  layers.Rebuild();
  std::vector<NativePicturePromise>& promises = layers.ThumbnailSource().MutableValue();
  ASSERT_EQ(promises.size(), 3u);
  for (NativePicturePromise& p : promises)
    ASSERT_NE(p.GetPicture(), nullptr) << "the thumbnail of item " << &p - &promises[0];
  // Thumbnails keep the document's proportions, the longer side 256 pixels.
  EXPECT_EQ(promises[1].GetPicture()->GetWidth(), 256);
  EXPECT_EQ(promises[1].GetPicture()->GetHeight(), 192);
  NativePicture* before[3] = {promises[0].GetPicture(), promises[1].GetPicture(), promises[2].GetPicture()};
  Told told(layers.ThumbnailSource());
  layers.thumbnailsChanged = true;
  layers.refreshSuspended = true;
  layers.OnTimer();
  EXPECT_EQ(told.count, 0);
  layers.refreshSuspended = false;
  layers.OnTimer();
  EXPECT_EQ(told.count, 1);
  EXPECT_FALSE(layers.thumbnailsChanged);
  // The document's and the current layer's are asked for again; the other keeps its picture.
  EXPECT_EQ(layers.UseCount(key(c)), 0);
  EXPECT_EQ(layers.UseCount(key(current)), 0);
  EXPECT_EQ(promises[1].GetPicture(), before[1]);
  EXPECT_NE(promises[0].GetPicture(), nullptr);
  EXPECT_NE(promises[2].GetPicture(), nullptr);
  // An empty list still tells its listeners.
  Layers::ReleaseAll();
  layers.thumbnailsChanged = true;
  layers.OnTimer();
  EXPECT_EQ(told.count, 2);
  EXPECT_FALSE(layers.thumbnailsChanged);
  layers.DeleteAllPictures();  // before the graphics library goes
  Gdiplus::GdiplusShutdown(gdiplus);
}

// A command can change a layer other than the current one: the layer marked changed, or every
// thumbnail forgotten as a step of undo does, has its picture made anew at the next tick too;
// one left alone keeps its picture.
TEST_F(LayerCommands, TheTickRemakesTheThumbnailsOfChangedLayersThatAreNotCurrent) {
  ULONG_PTR gdiplus = 0;
  Gdiplus::GdiplusStartupInput input;
  ASSERT_EQ(Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr), Gdiplus::Ok);
  Layers& layers = Layers::Instance();
  c->thumbnails = ThumbnailCache::Create(c);
  layer* below = image(200, 100, 0, 0);
  layer* other = image(50, 50, 100, 100);
  layer* current = image(100, 50, 10, 10);
  select_layer(c, current, true, false, false);
  layers.Rebuild();
  std::vector<NativePicturePromise>& promises = layers.ThumbnailSource().MutableValue();
  ASSERT_EQ(promises.size(), 4u);
  for (NativePicturePromise& p : promises) ASSERT_NE(p.GetPicture(), nullptr);
  auto tick = [&] {
    layers.thumbnailsChanged = true;
    layers.OnTimer();
  };
  const uint32_t green = 0x0000FF00;
  below->plane_database(plane_colour)->pb_put(3, 4, 1, &green);
  below->mark_changed(1);
  EXPECT_TRUE(c->thumbnails->IsMissing(below, 256));
  tick();
  EXPECT_EQ(layers.UseCount(key(below)), 0);
  EXPECT_EQ(layers.UseCount(key(other)), 1);
  for (NativePicturePromise& p : promises) ASSERT_NE(p.GetPicture(), nullptr);
  // A command keeping the pixels of a layer below for undo is about to change them.
  ASSERT_TRUE(begin_undo_record(c, undo_pixels, 0, false));
  checkpoint_more_picture_rect(c, other, ShortRect{0, 0, 10, 10}, false);
  end_undo_checkpoint();
  EXPECT_TRUE(c->thumbnails->IsMissing(other, 256));
  tick();
  EXPECT_EQ(layers.UseCount(key(other)), 0);
  for (NativePicturePromise& p : promises) ASSERT_NE(p.GetPicture(), nullptr);
  c->thumbnails->ForgetAllLayers();
  tick();
  EXPECT_EQ(layers.UseCount(key(below)), 0);
  EXPECT_EQ(layers.UseCount(key(other)), 0);
  Layers::ReleaseAll();
  layers.DeleteAllPictures();
  Gdiplus::GdiplusShutdown(gdiplus);
}

// A layer's thumbnail samples its own pixels over a checkerboard where it lies on the document
// and the board around it, at the rounded running sums of the step; the canvas's samples the
// canvas alone; a group has none.
TEST_F(LayerCommands, ThumbnailsSampleTheNearestPixelOfTheItemOrOfTheCanvas) {
  c->thumbnails = ThumbnailCache::Create(c);
  layer* l = image(100, 50, 10, 10);
  cruiser_group* g = group(true);
  ThumbnailCache& cache = *c->thumbnails;
  EXPECT_EQ(cache.GetLayerThumbnail(g, 256), nullptr);
  EXPECT_EQ(cache.GetLayerThumbnail(nullptr, 256), nullptr);
  TbxPixMap** layer_map = cache.GetLayerThumbnail(l, 256);
  ASSERT_NE(layer_map, nullptr);
  EXPECT_EQ(cache.GetLayerThumbnail(l, 256), layer_map);  // kept
  const TbxPixMap& m = **layer_map;
  ASSERT_EQ(m.bounds.right - m.bounds.left, 256);
  ASSERT_EQ(m.bounds.bottom - m.bounds.top, 192);
  auto at = [](const TbxPixMap& map, int x, int y) {
    return static_cast<const uint32_t*>(map.baseAddr)[y * ((map.rowBytes & 0x3FFF) / 4) + x];
  };
  EXPECT_EQ(at(m, 0, 0) & 0x00FFFFFF, 0x00CCCCCCu) << "the board's light grey at the top left";
  EXPECT_EQ(at(m, 41, 20) & 0x00FFFFFF, 0x00FFFFFFu) << "clear paint shows the board";
  // Thumbnail (40, 20) takes document pixel (63, 31) (steps of 1.5625 summed and rounded), which
  // is the layer's (53, 21): half clear red over the board's white there.
  const uint32_t half_clear_red = 0x80FF0000;
  l->plane_database(plane_colour)->pb_put(21, 53, 1, &half_clear_red);
  cache.ForgetLayer(l);
  const TbxPixMap& again = **cache.GetLayerThumbnail(l, 256);
  uint32_t expected = 0x00FFFFFF;
  RIP_fc_max_mask_flat(&expected, &half_clear_red, 1);
  EXPECT_EQ(at(again, 40, 20) & 0x00FFFFFF, expected & 0x00FFFFFF);
  EXPECT_NE(expected & 0x00FFFFFF, 0x00FFFFFFu);
  TbxPixMap** canvas_map = cache.GetLayerThumbnail(c, 256);
  ASSERT_NE(canvas_map, nullptr);
  uint32_t own = 0;
  get_canvas_row_with_wet_paint(c, 31, 63, 1, &own);
  EXPECT_EQ(at(**canvas_map, 40, 20) & 0x00FFFFFF, own & 0x00FFFFFF);
}

// Undoing a drop gives the canvas its pixels back while the dropped layer is current again; the
// canvas's thumbnail in the Layers palette showed the dropped paint until the canvas changed again.
TEST_F(LayerCommands, UndoAndRedoOfADropRemakeTheCanvasThumbnail) {
  c->thumbnails = ThumbnailCache::Create(c);
  ThumbnailCache& cache = *c->thumbnails;
  layer* l = image(40, 30);
  std::vector<uint32_t> red(40, 0x00FF0000);
  for (int16_t y = 0; y < 30; ++y) l->plane_database(plane_colour)->pb_put(y, 0, 40, red.data());
  l->selected = 1;
  c->set_current_layer(l);
  auto canvas_thumbnail_pixel = [&] {
    const TbxPixMap& m = **cache.GetLayerThumbnail(c, 32);
    return static_cast<const uint32_t*>(m.baseAddr)[1 * ((m.rowBytes & 0x3FFF) / 4) + 1] & 0x00FFFFFF;
  };
  const uint32_t before = canvas_thumbnail_pixel();
  drop_and_select_layers();  // Layers > Drop
  ASSERT_EQ(list_count(c->children), 0);
  const uint32_t dropped = canvas_thumbnail_pixel();
  ASSERT_NE(dropped, before);
  undo_last_operation(false);
  ASSERT_EQ(c->current_layer, l);
  EXPECT_EQ(canvas_thumbnail_pixel(), before);
  redo_last_operation();
  EXPECT_EQ(canvas_thumbnail_pixel(), dropped);
}

// A reported change forgets the thumbnails of the document that changed: the canvas's own with
// the composite even while a layer is current (the canvas's pixels may be what changed), and in
// a document that is not in front its selected layers too, in its own cache, the front
// document's thumbnails staying as they are.
TEST_F(LayerCommands, AReportedChangeForgetsTheCanvasAndTheLayersOfTheDocumentThatChanged) {
  c->thumbnails = ThumbnailCache::Create(c);
  layer* l = image(40, 30);
  select_layer(c, l, true, false, false);
  c->set_current_layer(l);
  canvas* other = make_canvas(100, 80, 3);
  other->thumbnails = ThumbnailCache::Create(other);
  layer* behind = add_layer(other, 20, 20, 5, 5);
  select_layer(other, behind, true, false, false);
  other->set_current_layer(behind);
  ASSERT_EQ(current_canvas, c);
  auto make_all = [](canvas* d, cruiser* item) {
    ASSERT_NE(d->thumbnails->GetLayerThumbnail(d, 32), nullptr);
    ASSERT_NE(d->thumbnails->GetLayerThumbnail(item, 32), nullptr);
    ASSERT_NE(d->thumbnails->GetDocumentThumbnail(d, 32), nullptr);
  };
  make_all(c, l);
  make_all(other, behind);
  const uint32_t blue = 0x000000FF;
  c->plane_database(plane_colour)->pb_put(3, 4, 1, &blue);  // the canvas, under the current layer
  set_document_changed(c->document_changed, true);
  EXPECT_TRUE(c->thumbnails->IsMissing(c, 32));
  EXPECT_EQ(c->thumbnails->FindComposite(32), nullptr);
  EXPECT_TRUE(c->thumbnails->IsMissing(l, 32)) << "the selected layer";
  make_all(c, l);
  behind->plane_database(plane_colour)->pb_put(3, 4, 1, &blue);
  set_document_changed(other->document_changed, true);
  EXPECT_EQ(other->document_changed.changed, 1);
  EXPECT_TRUE(other->thumbnails->IsMissing(behind, 32));
  EXPECT_TRUE(other->thumbnails->IsMissing(other, 32));
  EXPECT_EQ(other->thumbnails->FindComposite(32), nullptr);
  EXPECT_FALSE(c->thumbnails->IsMissing(c, 32)) << "the front document did not change";
  EXPECT_FALSE(c->thumbnails->IsMissing(l, 32));
  EXPECT_NE(c->thumbnails->FindComposite(32), nullptr);
  // An item marked changed has its thumbnail forgotten in its own document's cache.
  make_all(other, behind);
  behind->mark_changed(1);
  EXPECT_TRUE(other->thumbnails->IsMissing(behind, 32));
  EXPECT_FALSE(c->thumbnails->IsMissing(l, 32));
}

// A change of the document's size leaves every kept thumbnail laid out for the old one, the
// layers' too although their pixels stayed: the cache counts them missing, and the next request
// makes them in the new frame.
TEST_F(LayerCommands, ThumbnailsKeptForAnotherDocumentSizeAreMadeAgain) {
  c->thumbnails = ThumbnailCache::Create(c);
  ThumbnailCache& cache = *c->thumbnails;
  layer* l = image(40, 30);
  TbxPixMap** map = cache.GetLayerThumbnail(l, 32);
  ASSERT_NE(map, nullptr);
  ASSERT_NE(cache.GetDocumentThumbnail(c, 32), nullptr);
  EXPECT_EQ((*map)->bounds.right - (*map)->bounds.left, 32);
  EXPECT_EQ((*map)->bounds.bottom - (*map)->bounds.top, 24);
  EXPECT_FALSE(cache.IsMissing(l, 32));
  c->width = 300;  // now square, as a crop leaves it
  EXPECT_TRUE(cache.IsMissing(l, 32));
  EXPECT_TRUE(cache.IsMissing(c, 32));
  map = cache.GetLayerThumbnail(l, 32);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ((*map)->bounds.right - (*map)->bounds.left, 32);
  EXPECT_EQ((*map)->bounds.bottom - (*map)->bounds.top, 32);
  EXPECT_EQ(cache.FindComposite(32), nullptr) << "the composite went with the rest";
  EXPECT_FALSE(cache.IsMissing(l, 32));
  EXPECT_TRUE(cache.IsMissing(c, 32)) << "never asked for in the new size";
}

}  // namespace
