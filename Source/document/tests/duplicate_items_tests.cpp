// Deep copies of items: every plane and member is copied, the copy owns its own pixels, and the
// calls that cannot make a copy give null.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/layers/current_layer.h"
#include "document/layers/duplicate_items.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "text/TextRecord.h"
#include "text/text_record.h"
#include "effects/liquid_ink_layer.h"
#include "paint/water_color_layer.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/frisket.h"
#include "selection/layer_masks.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_fields.h"
#include "tbx_memory.h"
#include "tbx_rect.h"
#include "transform/ReferenceRecord.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;

// The sources stand in the canvas, while the copies are never linked into it by the tests. The
// fixture therefore owns the copies and has to release them itself.
class DuplicateItems : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    c = make_canvas(300, 200, 4);
    current_canvas = c;
  }
  void TearDown() override {
    // The copies go before the base class takes its part down, in the reverse of the order in
    // which SetUp built things.
    for (cruiser* copy : copies) release_cruiser(copy);
    UndoFixture::TearDown();
  }
  // Makes a layer 40 wide and 30 high with its left edge at x and its top at y, filled with one
  // value. The name takes the low byte in decimal, so 0x00222222 gives "layer 34"; tests that
  // compare names rely on the low bytes being different.
  layer* painted(int16_t x, int16_t y, uint32_t value) {
    layer* l = add_layer(c, 40, 30, x, y);
    std::vector<uint32_t> row(40, value);
    // The same buffer serves for each row; pb_put takes the row, the first column, the number of
    // pixels and the pixels.
    for (int16_t r = 0; r < 30; ++r) l->plane_database(plane_colour)->pb_put(r, 0, 40, row.data());
    l->name = "layer " + std::to_string(value & 0xFF);
    return l;
  }
  // Registers a copy as soon as it is made, so that an assertion failing later in the test still
  // leaves it to TearDown. Null passes through unregistered, for the caller to assert on.
  cruiser* kept(cruiser* copy) {
    if (copy) copies.push_back(copy);
    return copy;
  }
  // Gathers the children in list order. The cast is unchecked, so the holder must be an item that
  // has a child list, as the groups and image layers passed here do.
  static std::vector<cruiser*> members(cruiser* holder) {
    std::vector<cruiser*> out;
    auto* g = static_cast<cruiser_group*>(holder);
    // The list is a ring through its head, so the walk ends when it comes back to the head. The
    // null test covers a head that was never linked.
    for (ListNode* n = g->children.next; n && n != &g->children; n = n->next) out.push_back(cruiser::from_link(n));
    return out;
  }
  canvas* c = nullptr;
  std::vector<cruiser*> copies;
};

TEST_F(DuplicateItems, AGroupOfThreeGivesThreeCopiesInOrderWithTheirOwnPixels) {
  cruiser_group* g = create_layer_group();
  ASSERT_NE(g, nullptr);
  std::vector<layer*> sources;
  for (uint32_t v : {0x00100001u, 0x00200002u, 0x00300003u}) {
    // The low digit sets the left edge: 10, 20 and 30 for the three layers, each with its top at
    // 5. Different edges, names and colours make a wrong order show.
    layer* l = painted(static_cast<int16_t>(10 * (v & 0xF)), 5, v);
    // An item has one link, so it must leave its present list before the group takes it.
    list_unlink(l->link);
    g->append_child(l);
    sources.push_back(l);
  }
  c->append_child(g);
  g->open = 1;
  cruiser* copy = kept(duplicate_item(nullptr, g, nullptr));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->kind, kind_group);
  EXPECT_EQ(copy->open, 1);
  const std::vector<cruiser*> got = members(copy);
  ASSERT_EQ(got.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    auto* l = dynamic_cast<layer*>(got[i]);
    ASSERT_NE(l, nullptr);
    EXPECT_NE(l, sources[i]);
    EXPECT_EQ(l->name, sources[i]->name);
    EXPECT_EQ(l->bounds.left, sources[i]->bounds.left);
    // Both sides read the same canvas point through different planes. For the first layer that is
    // row 12, column 13: in the source 12 - 5 = 7 and 13 - 10 = 3. The copy's planes may start
    // elsewhere, so its own origin is subtracted instead of assuming 7 and 3.
    EXPECT_EQ(l->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(12 - l->origin_v),
                                                        static_cast<int16_t>(sources[i]->bounds.left + 3 - l->origin_h)),
              sources[i]->plane_database(plane_colour)->GetPixel(7, 3));
    // Equal pixels alone would also be found if both layers shared one database, so the pointers
    // must differ as well.
    EXPECT_NE(l->plane_database(plane_colour), sources[i]->plane_database(plane_colour));
  }
  // Painting the copy leaves the source as it was.
  auto* first = dynamic_cast<layer*>(got[0]);
  const uint32_t red = 0x00FF0000;
  // Canvas row 5, column 10 is the top left corner of the first source, its pixel (0, 0), which is
  // the one read back below.
  first->plane_database(plane_colour)->pb_put(static_cast<int16_t>(5 - first->origin_v),
                                              static_cast<int16_t>(10 - first->origin_h), 1, &red);
  EXPECT_EQ(sources[0]->plane_database(plane_colour)->GetPixel(0, 0), 0x00100001u);
}

TEST_F(DuplicateItems, ADepthPlaneIsCopiedOnlyWhenTheSourceHasOne) {
  layer* plain = painted(0, 0, 0x00404040);
  auto* copy = dynamic_cast<layer*>(kept(duplicate_item(nullptr, plain, nullptr)));
  ASSERT_NE(copy, nullptr);
  // A source without a depth plane must not cause an empty one to be made for the copy.
  EXPECT_EQ(copy->plane_database(plane_depth), nullptr);

  layer* deep = painted(50, 50, 0x00505050);
  ASSERT_TRUE(deep->planes[plane_depth].adopt(make_db(40, 30, kEmptyDepthOrWetValue), deep));
  const uint32_t height = 0xFF080123;
  // One marked pixel in row 4, column 6 of the plane. With the layer at 50, 50 it lies at canvas
  // row 54, column 56, which is where the copy is read.
  deep->plane_database(plane_depth)->pb_put(4, 6, 1, &height);
  auto* deep_copy = dynamic_cast<layer*>(kept(duplicate_item(nullptr, deep, nullptr)));
  ASSERT_NE(deep_copy, nullptr);
  IPictureDatabase* d = deep_copy->plane_database(plane_depth);
  ASSERT_NE(d, nullptr);
  EXPECT_NE(d, deep->plane_database(plane_depth));
  EXPECT_EQ(d->GetPixel(static_cast<int16_t>(54 - deep_copy->origin_v), static_cast<int16_t>(56 - deep_copy->origin_h)),
            height);
}

// An impasto depth plane is signed, with the limits 0 to 65535; a copy without those limits would
// take the whole signed range, and a cubic resample of the copy would overshoot past them.
TEST_F(DuplicateItems, ACopiedDepthPlaneKeepsItsTypeConstantAndLimits) {
  layer* deep = painted(50, 50, 0x00505050);
  // No pixel is written to this plane: the test is about the properties of the database, which a
  // copy of the pixels alone would not carry over.
  ASSERT_TRUE(deep->planes[plane_depth].adopt(IRIP::CreatePictureDatabase(40, 30, 0x8000, tdt_int32, 0.0, 65535.0), deep));
  auto* copy = dynamic_cast<layer*>(kept(duplicate_item(nullptr, deep, nullptr)));
  ASSERT_NE(copy, nullptr);
  IPictureDatabase* d = copy->plane_database(plane_depth);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetType(), tdt_int32);
  EXPECT_EQ(d->GetConstValue(), 0x8000u);
  EXPECT_EQ(d->GetMinVal(), 0.0);
  EXPECT_EQ(d->GetMaxVal(), 65535.0);
}

TEST_F(DuplicateItems, ATargetRefusesAPlaceAndAGroup) {
  layer* l = painted(0, 0, 0x00123456);
  // The rectangle reads top, left, bottom, right and equals the source's own bounds. The refusal
  // therefore comes from giving a place together with a target, not from a place that would move
  // or scale the layer.
  const ShortRect place{0, 0, 30, 40};
  layer target;
  EXPECT_EQ(duplicate_item(&target, l, &place), nullptr);
  cruiser_group* g = create_layer_group();
  ASSERT_NE(g, nullptr);
  c->append_child(g);
  // No place is given this time, so the group is the sole reason for the null.
  EXPECT_EQ(duplicate_item(&target, g, nullptr), nullptr);
  EXPECT_EQ(duplicate_item(nullptr, nullptr, nullptr), nullptr);
}

// Children are not confined to groups: an image layer can hold them too, and a copy that handled
// its planes alone would lose them.
TEST_F(DuplicateItems, AnImageLayerWithMembersCopiesThem) {
  layer* holder = painted(0, 0, 0x00111111);
  layer* member = painted(20, 20, 0x00222222);
  list_unlink(member->link);
  holder->append_child(member);
  cruiser* copy = kept(duplicate_item(nullptr, holder, nullptr));
  ASSERT_NE(copy, nullptr);
  const std::vector<cruiser*> got = members(copy);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NE(got[0], member);
  // The holder is named "layer 17" and the member "layer 34", so the name shows that the member
  // was copied and not the holder a second time.
  EXPECT_EQ(got[0]->name, member->name);
}

TEST_F(DuplicateItems, TheReferenceCopyIsAPlainUnlistedLayerWithTheSourcePixels) {
  layer* source = painted(30, 40, 0x00654321);
  // These settings are given values that the reference copy is expected to drop, so that a plain
  // duplicate would fail the checks below.
  source->composite_method = 3;
  source->attributes.mask_enabled = 1;
  source->attributes.opacity = 0x4000;
  // The member covers canvas columns 35 to 74 and rows 45 to 74, so it lies over the point that is
  // read from the copy further down.
  layer* member = painted(35, 45, 0x00777777);
  list_unlink(member->link);
  source->append_child(member);
  layer* copy = copy_layer_for_reference(source);
  ASSERT_NE(copy, nullptr);
  // The copy is in no list, so nothing but this entry gets it released.
  copies.push_back(copy);
  EXPECT_EQ(copy->link.next, nullptr);  // in no list
  EXPECT_TRUE(members(copy).empty());
  EXPECT_EQ(copy->composite_method, kReferenceCopyMethod);
  EXPECT_EQ(copy->attributes.mask_enabled, 0);
  // The source has 0x4000 here, so zero shows that the value was reset and not carried over.
  EXPECT_EQ(copy->attributes.opacity, 0);
  EXPECT_EQ(copy->name, source->name);
  EXPECT_EQ(copy->bounds.top, 40);
  EXPECT_EQ(copy->bounds.left, 30);
  EXPECT_NE(copy->plane_database(plane_colour), source->plane_database(plane_colour));
  // Canvas row 50, column 60 is pixel (10, 30) of the source and lies under the member. Finding
  // the source's colour shows that the member was neither copied nor merged into the pixels.
  EXPECT_EQ(copy->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(50 - copy->origin_v),
                                                         static_cast<int16_t>(60 - copy->origin_h)),
            0x00654321u);
  EXPECT_EQ(copy_layer_for_reference(nullptr), nullptr);
}

TEST_F(DuplicateItems, ACopyOfAPlacedReferenceCountsAsOneMoreUseOfItsImage) {
  layer* source = painted(0, 0, 0x00333333);
  ReferenceRecord pyramid{};
  // The one use stands for the source, which is tied to the record by hand in the next two lines.
  pyramid.use_count = 1;
  source->transform_state = transform_reference;
  source->reference_record = &pyramid;
  auto* copy = dynamic_cast<layer*>(kept(duplicate_item(nullptr, source, nullptr)));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform_state, transform_reference);
  // The record is shared, unlike the planes: the copy points at the same one and adds to its
  // count, which goes from 1 to 2. Without that, releasing one layer could end the record while
  // the other still uses it.
  EXPECT_EQ(copy->reference_record, &pyramid);
  EXPECT_EQ(pyramid.use_count, 2);
  // The record lives on the stack here: neither layer may give its use back to it.
  for (layer* l : {source, copy}) {
    l->transform_state = transform_none;
    l->reference_record = nullptr;
  }
}

}  // namespace

namespace {

// A copy has its own layer mask and annotations, and a shape is copied whole: outline, paint and members.
TEST_F(DuplicateItems, CopiesGetTheirOwnLayerMaskAndShapesTheirOwnOutline) {
  layer* l = painted(10, 10, 0x00203040);
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
  Annotation note;
  note.source_v = 5;
  note.source_h = 7;
  note.label[0] = 'A';
  l->annotations.push_back(note);
  auto* copy = dynamic_cast<layer*>(kept(duplicate_item(nullptr, l, nullptr)));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->layer_mask, nullptr);
  // A shared mask would be changed by edits to either layer and released twice.
  EXPECT_NE(copy->layer_mask, l->layer_mask);
  ASSERT_EQ(copy->annotations.size(), 1u);
  EXPECT_EQ(copy->annotations.front().source_v, 5);  // the copy's planes lie as the source's
  EXPECT_EQ(copy->annotations.front().source_h, 7);
  EXPECT_EQ(copy->annotations.front().label[0], 'A');

  // The rectangle is given as top 4, left 4, bottom 16, right 30; the copy's right and bottom
  // edges are compared with the source's at the end.
  shape* s = add_shape_to_canvas(c, rectangle_points(ShortRect{4, 4, 16, 30}), false);
  ASSERT_NE(s, nullptr);
  s->fill_colour = 0x00FF0000;
  s->flags |= SHAPE_FILL;
  shape* member = add_shape_to_canvas(c, rectangle_points(ShortRect{20, 20, 24, 24}), false);
  // The new shape stands in the canvas's list and must leave it before it can become a member of
  // the other shape.
  list_unlink(member->link);
  s->append_member(member);
  auto* shape_copy = dynamic_cast<shape*>(kept(duplicate_item(nullptr, s, nullptr)));
  ASSERT_NE(shape_copy, nullptr);
  EXPECT_EQ(shape_copy->fill_colour, 0x00FF0000u);
  EXPECT_EQ(shape_copy->flags, s->flags);
  EXPECT_EQ(shape_copy->point_count, s->point_count);
  ASSERT_NE(shape_copy->points, nullptr);
  EXPECT_NE(shape_copy->points, s->points);
  // Compares the whole outline block, with the length taken from the source's handle. The pointers
  // were checked to differ first, since a block compared with itself would match in any case.
  EXPECT_EQ(std::memcmp(*shape_copy->points, *s->points, static_cast<size_t>(tbx_get_handle_size(s->points))), 0);
  EXPECT_FALSE(list_head_empty(shape_copy->members));
  // Copying the list head as plain data would leave the new shape pointing at the source's member.
  // A different first link shows that the member was copied too.
  EXPECT_NE(shape_copy->members.next, s->members.next);
  EXPECT_EQ(shape_copy->bounds.right, s->bounds.right);
  EXPECT_EQ(shape_copy->bounds.bottom, s->bounds.bottom);
}

}  // namespace

namespace {

// A watercolour or liquid ink layer is copied into a layer of its own kind with its settings.
TEST_F(DuplicateItems, WatercolourAndLiquidInkLayersCopyIntoLayersOfTheirOwnKind) {
  water_color_layer* water = create_water_color_layer_for_rect(c, ShortRect{10, 10, 50, 60});
  ASSERT_NE(water, nullptr);
  c->append_child(water);
  water->dry = 0;
  // The wet rectangle is in the layer's own coordinates, and the layer's planes, with their
  // margin, lie elsewhere than its copy's, which covers its paint alone: the rectangle goes
  // where the copy's planes put the wet paint.
  water->wet_rect = tbx_moved_rect(ShortRect{12, 13, 18, 19}, -water->origin_h, -water->origin_v);
  // The place is the layer's own bounds, so the copy stays where the source is and only the extent
  // of its planes changes.
  auto* water_copy = dynamic_cast<layer*>(kept(duplicate_item(nullptr, water, &water->bounds)));
  ASSERT_NE(water_copy, nullptr);
  water_color_layer* as_water = as_water_color_layer(water_copy);
  ASSERT_NE(as_water, nullptr);
  // The check on the wet rectangle means something only if the origins differ; with equal origins
  // a rectangle copied unchanged would pass as well.
  ASSERT_NE(as_water->origin_h, water->origin_h);
  EXPECT_EQ(as_water->dry, 0);
  // Adding the copy's origin undoes the subtraction made for the source, so the result must be the
  // canvas rectangle 12, 13, 18, 19 again.
  const ShortRect wet_in_canvas = tbx_moved_rect(as_water->wet_rect, as_water->origin_h, as_water->origin_v);
  EXPECT_EQ(wet_in_canvas.top, 12);
  EXPECT_EQ(wet_in_canvas.left, 13);
  EXPECT_EQ(wet_in_canvas.bottom, 18);
  EXPECT_EQ(wet_in_canvas.right, 19);
  EXPECT_EQ(water_copy->kind, kind_watercolour_layer);

  liquid_ink_layer* ink = create_liquid_ink_layer_for_rect(c, ShortRect{10, 10, 50, 60});
  ASSERT_NE(ink, nullptr);
  c->append_child(ink);
  // 0.25 and 0.75 have exact float values, so they can be compared for equality below.
  ink->threshold = 0.25f;
  ink->amount = 0.75f;
  ink->shading_entry.shine = 1234;
  ink->shading_flag = 1;
  // The cast is to the derived type, so a copy made as a plain layer gives null here and stops the
  // test.
  auto* ink_copy = dynamic_cast<liquid_ink_layer*>(kept(duplicate_item(nullptr, ink, &ink->bounds)));
  ASSERT_NE(ink_copy, nullptr);
  EXPECT_EQ(ink_copy->threshold, 0.25f);
  EXPECT_EQ(ink_copy->amount, 0.75f);
  EXPECT_EQ(ink_copy->shading_entry.shine, 1234);
  EXPECT_EQ(ink_copy->shading_flag, 1);
  EXPECT_EQ(ink_copy->kind, kind_liquid_ink_layer);
}

}  // namespace

namespace {

// A text layer is copied with a text record of its own.
// A copy placed elsewhere gets planes of their own offsets; its paths stay on its pixels.
TEST_F(DuplicateItems, APlacedCopyKeepsItsPathsOnTheSamePixels) {
  layer* l = painted(10, 10, 0x00333333);
  auto* outline = new Frisket;
  outline->flags = kFrisketActive;
  // One pixel in the path's 16.16 fixed-point coordinates; the layer origins are whole pixels and
  // must be multiplied by it before they are added.
  const int32_t one = 0x10000;
  // The path is closed by repeating its first point, so there are four entries and last_point is
  // the index 3, not the count.
  outline->points = {{2 * one, 3 * one}, {12 * one, 3 * one}, {12 * one, 9 * one}, {2 * one, 3 * one}};
  outline->last_point = 3;
  // The bounds are derived from the points and so are computed after the points are set.
  compute_frisket_bounds(outline);
  list_append(l->frisket_list, outline->link);
  // The place is 30 high and 40 wide like the source, so the copy is moved, 110 down and 140 to
  // the right, but not scaled.
  const ShortRect place{120, 150, 150, 190};
  auto* copy = dynamic_cast<layer*>(kept(duplicate_item(nullptr, l, &place)));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->origin_h, l->origin_h);  // the copy's planes lie elsewhere
  ASSERT_FALSE(list_head_empty(copy->frisket_list));
  const Frisket* moved = Frisket::from_link(copy->frisket_list.next);
  ASSERT_EQ(moved->points.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    // The sum of plane origin and point must be the same for both layers. If the copy's origin_h
    // is larger by n pixels, each h must be smaller by n * 0x10000; points copied unchanged would
    // miss by that amount.
    EXPECT_EQ(moved->points[i].h + copy->origin_h * one, outline->points[i].h + l->origin_h * one) << i;
    EXPECT_EQ(moved->points[i].v + copy->origin_v * one, outline->points[i].v + l->origin_v * one) << i;
  }
}

TEST_F(DuplicateItems, ATextLayerGetsItsOwnCopyOfItsTextRecord) {
  auto* t = new text_cruiser;
  t->name = "Title";
  t->text_record = new TextRecord();
  // Binds the record to its layer and canvas before any text goes in.
  t->text_record->construct(t, c, nullptr);
  ASSERT_NE(t->text_record, nullptr);
  for (char ch : std::string("Harbour")) t->text_record->insert_character(static_cast<uint8_t>(ch), false);
  t->text_record->set_opacity(0.5f);
  t->text_record->set_shadow_method(2);
  c->append_child(t);
  auto* copy = dynamic_cast<text_cruiser*>(kept(duplicate_item(nullptr, t, nullptr)));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->text_record, nullptr);
  EXPECT_NE(copy->text_record, t->text_record);
  // The placement hangs off the record through a pointer of its own, so a new record that took
  // over the old pointer would still share the text.
  EXPECT_NE(copy->text_record->placement, t->text_record->placement);
  // The record points back to its layer, and this must name the copy; otherwise the copied record
  // would still refer to the source layer.
  EXPECT_EQ(copy->text_record->layer, copy);
  EXPECT_STREQ(copy->text_record->laid_out_text, "Harbour");
  EXPECT_EQ(copy->text_record->placement->character_count(), 7);
  EXPECT_EQ(copy->text_record->opacity, 0.5f);
  EXPECT_EQ(copy->text_record->shadow_method, 2);
  EXPECT_EQ(copy->name, "Title");
  EXPECT_EQ(copy->kind, kind_text);
}

}  // namespace
