// Native documents written and read back: golden bytes of the smallest files, the layer tree in
// its order and depths, every item kind with its flags and resources, and sections written by
// hand in the older forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "color/CMDocument.h"
#include "document/layers/current_layer.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_bounds.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_plugin.h"
#include "plugins/PluginEntry.h"
#include "document/tree/GuideSet.h"
#include "document/tree/RulerRecord.h"
#include "document/tree/LayerMask.h"
#include "document/tree/MosaicTile.h"
#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "files/file_commands.h"
#include "files/native/native_items.h"
#include "files/native/native_reader.h"
#include "files/native/native_records.h"
#include "files/native/native_writer.h"
#include "files/native/riff_resources.h"
#include "files/native/riff_rows.h"
#include "files/native/riff_stream_state.h"
#include "files/tests/files_fixture.h"
#include "effects/annotations/annotations.h"
#include "effects/emap_impasto.h"
#include "effects/impasto_surface.h"
#include "effects/mosaic/mosaic_model.h"
#include "mosaic_tiles.h"
#include "older_native_file.h"
#include "paint/water_color_layer.h"
#include "effects/liquid_ink_layer.h"
#include "selection/frisket.h"
#include "color/CMDocument.h"
#include "color/ICMProfile.h"
#include "colour_profiles.h"
#include "masked_parts.h"
#include "selection/layer_masks.h"
#include "selection/mask_channels.h"
#include "selection/selection_state.h"
#include "selection/masks/mask_rows.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/shape_records.h"
#include "tbx_memory.h"
#include "text/TextRecord.h"
#include "text/text_layer_records.h"
#include "text/text_record.h"
#include "text/text_rendering.h"
#include "transform/reference_layers.h"
#include "transform/transform_mapping.h"
#include "view/Guide.h"
#include "view/guides.h"
#include "windows/view/FixedAffine.h"

namespace {

using filestest::DocumentFilesTest;
using testkit::begin_grey_section;
using testkit::older_file_with_canvas_paths;

std::string write_to_string(canvas* c, bool info = false) {
  std::stringstream out;
  EXPECT_EQ(write_native_document(&out, c, info, false), 0);
  return out.str();
}

canvas* read_from_string(const std::string& bytes, bool report = true) {
  std::istringstream in(bytes);
  return read_native_document(in, TQZStringUTF8("/tmp/read.rif"), false, true, false, false, false, false, report);
}

std::vector<cruiser*> children_of(cruiser_group* g) {
  std::vector<cruiser*> out;
  for (ListNode* n = g->children.next; n && n != &g->children; n = n->next) out.push_back(cruiser::from_link(n));
  return out;
}

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

class NativeRoundTrip : public DocumentFilesTest {
 protected:
  // A closed three-point shape layer 5 to 20 pixels across, at the top of the layer tree.
  static shape* triangle(const char* name, uint32_t fill) {
    auto* s = new shape;
    s->name = name;
    s->fill_colour = fill;
    s->flags = 0x6;
    s->point_count = 3;
    s->points = tbx_alloc_handle_clear(4 * 40);
    auto* p = reinterpret_cast<ShapeControlPoint*>(*s->points);
    const int32_t xs[4] = {0x50000, 0x140000, 0x50000, 0x50000}, ys[4] = {0x50000, 0x50000, 0x140000, 0x50000};
    for (int i = 0; i < 4; ++i) {
      p[i].anchor[0] = xs[i];
      p[i].anchor[1] = ys[i];
    }
    s->bounds = ShortRect{5, 5, 21, 21};
    s->tree_level = 1;
    return s;
  }
};

TEST_F(NativeRoundTrip, TheSmallestFilesHaveTheirGoldenBytes) {
  canvas* c = make_canvas(1, 1, folder + "/one.rif");
  ASSERT_NE(c, nullptr);
  const uint32_t white = 0xFFFFFFFF;
  c->plane_database(plane_colour)->pb_put(0, 0, 1, &white);
  // The header: version, 1 x 1, flags 3, kind 7, 256 levels, plane 0 after the directory, the
  // directory after the level table, 72 ppi, no tree, the value 1.8, no resources, no next.
  const std::string header_uncompressed =
      bytes({0, 2, 0x20, 0, 0, 1, 0, 1, 0, 3, 0, 7, 1, 0, 0, 0, 0x01, 0x68, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x40, 0,
             0x48, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0xE6, 0x66, 0x66}) +
      std::string(8, '\0') + std::string(12, '\0');
  std::string levels;
  for (int i = 0; i < 256; ++i) levels.push_back(static_cast<char>(i));
  const std::string directory = bytes({0, 7, 0, 0, 0, 0, 0x01, 0x68}) + std::string(32, '\0');
  c->native_option = 1;
  std::string file = write_to_string(c);
  ASSERT_EQ(file.size(), 364u);
  EXPECT_EQ(file.substr(0, 64), header_uncompressed);
  EXPECT_EQ(file.substr(64, 256), levels);
  EXPECT_EQ(file.substr(320, 40), directory);
  EXPECT_EQ(file.substr(360), bytes({0xFF, 0xFF, 0xFF, 0xFF}));
  // Compressed: a tree of two nodes for the bytes FF, 0, 0, 0 (and the forced 1), then the row
  // coded as FF and three one-bit zeros.
  c->native_option = 0;
  file = write_to_string(c);
  ASSERT_EQ(file.size(), 374u);
  EXPECT_EQ(file.substr(8, 2), bytes({0, 2}));                            // compressed
  EXPECT_EQ(file.substr(14, 4), bytes({0, 0, 0x01, 0x70}));               // plane 0 at 368
  EXPECT_EQ(file.substr(26, 4), bytes({0, 0, 0x01, 0x48}));               // the directory at 328
  EXPECT_EQ(file.substr(34, 2), bytes({0, 2}));                           // two nodes
  // 1 and FF (weight 1 each) join first, then zero (3) with them: zero codes as "1".
  EXPECT_EQ(file.substr(320, 8), bytes({0x00, 0x04, 0x80, 0x00, 0x80, 0x01, 0x80, 0xFF}));
  EXPECT_EQ(file.substr(368), bytes({0x00, 0xFF, 0x00, 0x06, 0xE0, 0x00}));
  canvas* back = read_from_string(file);
  ASSERT_NE(back, nullptr);
  uint32_t pixel = 0;
  back->plane_database(plane_colour)->pb_get(0, 0, 1, &pixel);
  EXPECT_EQ(pixel, white);
  EXPECT_EQ(g_file_had_mask_bytes, 1);  // the top byte was not 0
  release_cruiser(back);
  release_cruiser(c);
}

// The selection lives in the canvas pixels' top bytes (0 selected, 255 not). Saved and opened
// again, it is in force and outlined once more, with the bounds it had; a picture whose top
// bytes select nothing opens without a selection.
TEST_F(NativeRoundTrip, TheSelectionInTheMaskBytesIsInForceAgainAfterOpening) {
  const ShortRect selected{4, 6, 12, 20};
  for (const bool any : {true, false}) {
    SCOPED_TRACE(any ? "a rectangle selected" : "nothing selected");
    canvas* c = make_canvas(20, 30, folder + "/selection.rif");
    ASSERT_NE(c, nullptr);
    std::vector<uint32_t> row(30);
    for (int16_t y = 0; y < 20; ++y) {
      c->plane_database(plane_colour)->pb_get(y, 0, 30, row.data());
      for (int16_t x = 0; x < 30; ++x) {
        const bool inside = any && y >= selected.top && y < selected.bottom && x >= selected.left && x < selected.right;
        row[x] = (row[x] & 0x00FFFFFF) | (inside ? 0u : 0xFF000000u);
      }
      c->plane_database(plane_colour)->pb_put(y, 0, 30, row.data());
    }
    g_file_had_mask_bytes = 0;
    canvas* back = read_from_string(write_to_string(c));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(g_file_had_mask_bytes, 1);
    current_canvas = back;
    show_mask_selection_when_found();
    EXPECT_EQ(canvas_has_selection(back, nullptr), any);
    EXPECT_EQ(back->selection_state.mask_selection, any ? 1 : 0);
    if (any) {
      EXPECT_EQ(back->mask_bounds.top, selected.top);
      EXPECT_EQ(back->mask_bounds.left, selected.left);
      EXPECT_EQ(back->mask_bounds.bottom, selected.bottom);
      EXPECT_EQ(back->mask_bounds.right, selected.right);
      EXPECT_FALSE(list_head_empty(back->selection_state.ants_outline));
    }
    current_canvas = nullptr;
    release_cruiser(back);
    release_cruiser(c);
  }
}

TEST_F(NativeRoundTrip, TheLayerTreeComesBackInItsOrderAndDepths) {
  canvas* c = make_canvas(60, 80, folder + "/tree.rif");
  ASSERT_NE(c, nullptr);
  layer* a = add_layer(c, ShortRect{5, 5, 25, 45}, 2, "A bottom");
  cruiser_group* g = create_layer_group();
  g->name = "Group";
  layer* b = add_layer(c, ShortRect{10, 20, 40, 70}, 3, "B in group");
  layer* d = add_layer(c, ShortRect{0, 0, 30, 30}, 4, "D in group, top");
  layer* e = add_layer(c, ShortRect{30, 10, 59, 79}, 5, "E top");
  ASSERT_TRUE(a && g && b && d && e);
  c->append_child(a);
  c->append_child(g);
  g->append_child(b);
  g->append_child(d);
  c->append_child(e);
  a->attributes.opacity = 0x8000;
  b->composite_method = 7;
  b->flags |= kItemHidden;
  g->flags |= kItemHidden;
  d->depth_composite_method = 2;
  e->selected = 1;
  e->note = "A note on E";
  canvas* back = read_from_string(write_to_string(c));
  ASSERT_NE(back, nullptr);
  const std::vector<cruiser*> top = children_of(back);
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0]->name, "A bottom");
  EXPECT_EQ(top[1]->name, "Group");
  EXPECT_EQ(top[1]->kind, kind_group);
  EXPECT_TRUE(top[1]->flags & kItemHidden);
  EXPECT_EQ(top[2]->name, "E top");
  EXPECT_EQ(top[2]->note, "A note on E");
  EXPECT_EQ(back->current_layer, top[2]);
  const std::vector<cruiser*> members = children_of(static_cast<cruiser_group*>(top[1]));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0]->name, "B in group");
  EXPECT_EQ(members[1]->name, "D in group, top");
  EXPECT_EQ(top[0]->attributes.opacity, 0x8000);
  EXPECT_EQ(static_cast<layer*>(members[0])->composite_method, 7);
  EXPECT_TRUE(members[0]->flags & kItemHidden);
  EXPECT_EQ(static_cast<layer*>(members[1])->depth_composite_method, 2);
  for (auto [written, read] : {std::pair<layer*, cruiser*>{a, top[0]}, {b, members[0]}, {d, members[1]}, {e, top[2]}}) {
    EXPECT_EQ(read->bounds.top, written->bounds.top) << written->name;
    EXPECT_EQ(read->bounds.left, written->bounds.left) << written->name;
    EXPECT_EQ(pixels_of(static_cast<picture*>(read)), pixels_of(written)) << written->name;
  }
  release_cruiser(back);
  release_cruiser(c);
}

// A group draws nothing of its own: a file that gives one a layer mask (as earlier versions kept
// a committed shape's) reads back with the mask on the group's layers, each still hiding where
// it hid; a layer with a mask of its own hides besides by its own values.
TEST_F(NativeRoundTrip, AGroupsLayerMaskComesBackOnTheLayersItHolds) {
  canvas* c = make_canvas(60, 80, folder + "/group_mask.rif");
  ASSERT_NE(c, nullptr);
  cruiser_group* g = create_layer_group();
  layer* b = add_layer(c, ShortRect{10, 20, 40, 70}, 3, "B");
  layer* d = add_layer(c, ShortRect{0, 0, 30, 30}, 4, "D");
  ASSERT_TRUE(g && b && d);
  c->append_child(g);
  g->append_child(b);
  g->append_child(d);
  recompute_group_bounds(g);
  ASSERT_TRUE(create_layer_mask(g, g->bounds, c->bounds, 255));
  testkit::hide_left_of(g->layer_mask, 25);
  ASSERT_TRUE(create_layer_mask(d, d->bounds, c->bounds, 255));
  testkit::hide_left_of(d->layer_mask, -1, 128);
  canvas* back = read_from_string(write_to_string(c));
  ASSERT_NE(back, nullptr);
  const std::vector<cruiser*> top = children_of(back);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0]->layer_mask, nullptr);
  const std::vector<cruiser*> members = children_of(static_cast<cruiser_group*>(top[0]));
  ASSERT_EQ(members.size(), 2u);
  const struct Member {
    const char* name;
    uint8_t shown;  // right of the column
  } want[] = {{"B", 255}, {"D", 128}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(members[i]->name, want[i].name);
    ASSERT_NE(members[i]->layer_mask, nullptr);
    uint8_t values[2] = {1, 1};
    layer_mask_get_row(members[i]->layer_mask, 15, 24, 2, values);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[1], want[i].shown);
  }
  EXPECT_NE(members[0]->layer_mask, members[1]->layer_mask);
  release_cruiser(back);
  release_cruiser(c);
}

TEST_F(NativeRoundTrip, ChannelsLayerMasksAndDocumentSettingsSurvive) {
  canvas* c = make_canvas(40, 50, folder + "/masks.rif");
  ASSERT_NE(c, nullptr);
  MaskChannel* channel = new_mask_channel(c, c->height, c->width);
  ASSERT_NE(channel, nullptr);
  channel->name[0] = 5;
  std::memcpy(channel->name + 1, "Alpha", 5);
  channel->overlay_colour = 0x00FF8000;
  channel->overlay_opacity = 0x4000;
  channel->shown = 0;
  std::vector<uint8_t> mask(50);
  for (int16_t y = 0; y < 40; ++y) {
    for (int x = 0; x < 50; ++x) mask[static_cast<size_t>(x)] = static_cast<uint8_t>(x * 5 + y);
    channel->mask_plane.database()->pb_put_mask_packed(y, 0, 50, mask.data());
  }
  layer* l = add_layer(c, ShortRect{4, 4, 30, 40}, 9, "Masked");
  c->append_child(l);
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 200));
  std::vector<uint8_t> ramp(60);
  for (int x = 0; x < 60; ++x) ramp[static_cast<size_t>(x)] = static_cast<uint8_t>(x * 4);
  l->layer_mask->mask_plane.database()->pb_put_mask_packed(3, 0, 50, ramp.data());
  l->layer_mask->enabled = 0;  // disabled
  c->resolution = 300.0f;
  c->paper_colour = 0x00102030;
  c->note = "Canvas note";
  c->link_text = "https://example.org/";
  c->wrap_around = 1;
  c->wrap_values[0] = 2;
  c->wrap_values[1] = 50;
  c->flags |= kItemHidden;
  canvas* back = read_from_string(write_to_string(c, true));
  ASSERT_NE(back, nullptr);
  EXPECT_FLOAT_EQ(back->resolution, 300.0f);
  EXPECT_EQ(back->paper_colour, 0x00102030u);
  EXPECT_EQ(back->note, "Canvas note");
  EXPECT_EQ(back->link_text, "https://example.org/");
  EXPECT_EQ(back->wrap_around, 1);
  EXPECT_EQ(back->wrap_values[0], 2);
  EXPECT_EQ(back->wrap_values[1], 50);
  EXPECT_TRUE(back->flags & kItemHidden);
  ListNode* first = back->mask_channels.next;
  ASSERT_NE(first, &back->mask_channels);
  auto* m = reinterpret_cast<MaskChannel*>(first);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(m->name + 1), m->name[0]), "Alpha");
  EXPECT_EQ(m->overlay_colour, 0x00FF8000u);
  EXPECT_EQ(m->overlay_opacity, 0x4000);
  EXPECT_EQ(m->shown, 0);
  std::vector<uint8_t> row(50);
  m->mask_plane.database()->pb_get_mask_packed(17, 0, 50, row.data(), false);
  for (int x = 0; x < 50; ++x) EXPECT_EQ(row[static_cast<size_t>(x)], static_cast<uint8_t>(x * 5 + 17)) << x;
  const std::vector<cruiser*> top = children_of(back);
  ASSERT_EQ(top.size(), 1u);
  LayerMask* lm = top[0]->layer_mask;
  ASSERT_NE(lm, nullptr);
  EXPECT_EQ(lm->fill, 200);
  EXPECT_EQ(lm->placement, 1);
  EXPECT_EQ(lm->enabled, 0);
  const ShortRect written = mask_bounds_in_canvas(*l->layer_mask), read = mask_bounds_in_canvas(*lm);
  EXPECT_EQ(read.top, written.top);
  EXPECT_EQ(read.left, written.left);
  EXPECT_EQ(read.bottom, written.bottom);
  std::vector<uint8_t> got(60);
  lm->mask_plane.database()->pb_get_mask_packed(3, 0, 50, got.data(), false);
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + 50, ramp.begin()));
  // Beyond its rectangle the mask read back reads as its fill, as the one written did.
  uint8_t beyond[2] = {};
  layer_mask_get_row(lm, read.bottom, read.right - 1, 2, beyond);
  EXPECT_EQ(beyond[0], 200);
  EXPECT_EQ(beyond[1], 200);
  release_cruiser(back);
  release_cruiser(c);
}

// The canvas's default-address switch comes back whether or not the canvas is hidden; in a
// document with a profile of its own, the switch alone keeps its colour flags and leaves the
// profile its own. A file with the hidden canvas alone (as earlier versions wrote it) reopens
// with the switch off.
TEST_F(NativeRoundTrip, TheDefaultAddressSwitchComesBackBesideTheHiddenCanvas) {
  const struct {
    bool hidden, default_address;
  } cases[] = {{false, true}, {true, true}, {true, false}, {false, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "hidden " << k.hidden << ", default address " << k.default_address);
    canvas* c = make_canvas(8, 8, folder + "/mapped.rif", 11);
    ASSERT_NE(c->colour_document, nullptr);
    c->colour_document->AssignProfileFile(cmtest::linear_path());
    c->link_text = "https://example.org/home";
    if (k.hidden) c->flags |= kItemHidden;
    if (k.default_address) c->flags |= kItemCanvasAttribute;
    canvas* back = read_from_string(write_to_string(c, true));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ((back->flags & kItemCanvasAttribute) != 0, k.default_address);
    EXPECT_EQ((back->flags & kItemHidden) != 0, k.hidden);
    EXPECT_EQ(back->link_text, "https://example.org/home");
    EXPECT_FALSE(back->colour_document->HasNoProfile());
    EXPECT_EQ(back->colour_document->GetProfile()->description, cmtest::kLinearDescription);
    release_cruiser(back);
    release_cruiser(c);
  }
}

// The rulers' and guides' records keep their fields in little-endian order inside the file.
TEST_F(NativeRoundTrip, RulersAndGuidesComeBackWithTheirOrderColoursAndLocks) {
  canvas* c = make_canvas(40, 50, folder + "/guides.rif");
  ASSERT_NE(c, nullptr);
  c->rulers->visible = 1;
  c->rulers->unit = kRulerCentimetres;
  c->rulers->origin_x = 0x01020304;
  c->guides->visible = 1;
  add_guide(c, 30 << 16, true)->colour = 0x00FF0000;
  add_guide(c, 10 << 16, true)->locked = 1;
  add_guide(c, 5 << 16, false);
  const std::string file = write_to_string(c, true);
  EXPECT_NE(file.find(bytes({1, 0, 3, 0, 4, 3, 2, 1})), std::string::npos);  // 'RULR'
  EXPECT_NE(file.find(bytes({1, 0, 0, 30, 0, 0, 0, 0xFF, 0, 0})), std::string::npos);  // the first 'GUID' entry
  canvas* back = read_from_string(file);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->rulers->visible, 1);
  EXPECT_EQ(back->rulers->unit, kRulerCentimetres);
  EXPECT_EQ(back->rulers->origin_x, 0x01020304);
  EXPECT_EQ(back->guides->visible, 1);
  const auto* first = reinterpret_cast<const Guide*>(back->guides->vertical.next);
  const auto* second = reinterpret_cast<const Guide*>(first->link.next);
  EXPECT_EQ(first->position, 30 << 16);
  EXPECT_EQ(first->colour, 0x00FF0000u);
  EXPECT_EQ(second->position, 10 << 16);
  EXPECT_EQ(second->locked, 1);
  EXPECT_EQ(reinterpret_cast<const Guide*>(back->guides->horizontal.next)->position, 5 << 16);
  release_cruiser(back);
  release_cruiser(c);
}

TEST_F(NativeRoundTrip, TheCanvasPathsOfAnEarlierVersionAreReadAsStoredButNotActive) {
  ListHead paths;
  list_head_init(paths);
  auto* f = new Frisket;
  f->flags = kFrisketActive | kFrisketWinding | kFrisketMarked;
  for (auto [h, v] : {std::pair{2, 2}, {30, 2}, {30, 20}, {2, 20}, {2, 2}}) f->points.push_back(FrisketPoint{h << 16, v << 16});
  f->last_point = 4;
  f->name[0] = 4;
  std::memcpy(f->name + 1, "Edge", 4);
  f->feather_radius = 3 << 16;
  list_append(paths, f->link);
  std::istringstream in(older_file_with_canvas_paths(40, 50, paths));
  free_frisket_list(paths);
  canvas* back = read_native_document(in, TQZStringUTF8("/tmp/read.rif"), false, true, false, false, false, false, true);
  ASSERT_NE(back, nullptr);
  ASSERT_FALSE(list_head_empty(back->frisket_list));
  const Frisket* g = Frisket::from_link(back->frisket_list.next);
  EXPECT_EQ(g->flags, kFrisketActive | kFrisketWinding);
  EXPECT_EQ(g->last_point, 4);
  EXPECT_EQ(g->points[2].h, 30 << 16);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g->name + 1), g->name[0]), "Edge");
  EXPECT_EQ(g->feather_radius, 3 << 16);
  release_cruiser(back);
}

// Asked about a document's old paths, the user either has them converted to shape layers or
// declines; either way the document opens, without the paths. Only a question dismissed without
// an answer gives up the open.
TEST_F(NativeRoundTrip, DecliningToConvertTheOldPathsStillOpensTheDocument) {
  ListHead paths;
  list_head_init(paths);
  auto* f = new Frisket;
  f->flags = kFrisketWinding | kFrisketMarked;
  for (auto [h, v] : {std::pair{2, 2}, {30, 2}, {30, 20}, {2, 20}, {2, 2}}) f->points.push_back(FrisketPoint{h << 16, v << 16});
  f->last_point = 4;
  list_append(paths, f->link);
  const std::string file = older_file_with_canvas_paths(40, 50, paths);
  free_frisket_list(paths);
  struct Case {
    int16_t answer;  // the button
    bool opens;
    size_t shapes;
  };
  for (const Case& k : {Case{1, true, 1}, Case{2, true, 0}, Case{0, false, 0}}) {
    SCOPED_TRACE(k.answer);
    alerts->answer({k.answer});
    std::istringstream in(file);
    canvas* back = read_native_document(in, TQZStringUTF8("/tmp/read.rif"), false, true, true, false, false, false, true);
    ASSERT_EQ(back != nullptr, k.opens);
    if (!back) continue;
    EXPECT_TRUE(list_head_empty(back->frisket_list));
    size_t shapes = 0;
    for (cruiser* item : children_of(back)) shapes += item->kind == kind_shape;
    EXPECT_EQ(shapes, k.shapes);
    release_cruiser(back);
  }
}

// A document saved with a selection opens again as it was saved: no question about old paths,
// whose default answer would turn the selection into a shape layer, and no shape layer.
TEST_F(NativeRoundTrip, ADocumentSavedWithASelectionOpensWithoutAskingAboutPaths) {
  canvas* c = make_canvas(40, 50, folder + "/selected.rif");
  ASSERT_NE(c, nullptr);
  auto* f = new Frisket;
  f->flags = kFrisketActive | kFrisketWinding | kFrisketMarked;
  for (auto [h, v] : {std::pair{2, 2}, {30, 2}, {30, 20}, {2, 20}, {2, 2}}) f->points.push_back(FrisketPoint{h << 16, v << 16});
  f->last_point = 4;
  list_append(c->frisket_list, f->link);
  std::istringstream in(write_to_string(c, true));
  alerts->answer({2});  // were the question put, it would be declined
  canvas* back = read_native_document(in, TQZStringUTF8("/tmp/read.rif"), false, true, true, false, false, false, true);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(alerts->shown().empty());
  EXPECT_EQ(alerts->unanswered(), 1u);
  EXPECT_TRUE(list_head_empty(back->frisket_list));
  EXPECT_TRUE(children_of(back).empty());
  release_cruiser(back);
  release_cruiser(c);
}

// A shape's and a text layer's layer masks come back on them with their values and settings,
// and the layers after them keep theirs.
TEST_F(NativeRoundTrip, LayerMasksOfShapesAndTextLayersComeBackOnThem) {
  canvas* c = make_canvas(50, 60, folder + "/masked_shapes.rif");
  ASSERT_NE(c, nullptr);
  shape* s = triangle("Masked shape", 0x00112233);
  c->append_child(s);
  text_cruiser* t = create_text_layer(10 * 65536, 30 * 65536, c, &c->view.viewTransform);
  ASSERT_NE(t, nullptr);
  std::strcpy(t->text_record->requested_text, "Hi");
  t->text_record->retype_text();
  layout_text_layer(t);
  t->tree_level = 1;
  c->append_child(t);
  layer* after = add_layer(c, ShortRect{2, 2, 20, 20}, 7, "After");
  c->append_child(after);
  struct Case {
    cruiser* item;
    uint8_t fill, enabled, value;
    int16_t row;
  } cases[] = {{s, 255, 1, 40, 5}, {t, 0, 0, 170, 12}};
  std::vector<uint8_t> written(60);
  for (const Case& k : cases) {
    ASSERT_TRUE(create_layer_mask(k.item, k.item->bounds, c->bounds, k.fill));
    k.item->layer_mask->enabled = k.enabled;
    for (int x = 0; x < 60; ++x) written[static_cast<size_t>(x)] = static_cast<uint8_t>(x < 30 ? k.value : k.fill);
    const ShortRect at = mask_bounds_in_canvas(*k.item->layer_mask);
    k.item->layer_mask->mask_plane.database()->pb_put_mask_packed(static_cast<int16_t>(k.row - at.top),
                                                                  static_cast<int16_t>(-at.left), 60, written.data());
  }
  canvas* back = read_from_string(write_to_string(c));
  ASSERT_NE(back, nullptr);
  const std::vector<cruiser*> top = children_of(back);
  ASSERT_EQ(top.size(), 3u);
  for (size_t i = 0; i < 2; ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(top[i]->kind, k.item->kind);
    LayerMask* m = top[i]->layer_mask;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->fill, k.fill);
    EXPECT_EQ(m->enabled, k.enabled);
    const ShortRect was = mask_bounds_in_canvas(*k.item->layer_mask), is = mask_bounds_in_canvas(*m);
    EXPECT_EQ(is.top, was.top);
    EXPECT_EQ(is.left, was.left);
    EXPECT_EQ(is.bottom, was.bottom);
    EXPECT_EQ(is.right, was.right);
    std::vector<uint8_t> a(60), b(60);
    for (int16_t y = was.top; y < was.bottom; ++y) {
      layer_mask_get_row(k.item->layer_mask, y, 0, 60, a.data());
      layer_mask_get_row(m, y, 0, 60, b.data());
      ASSERT_EQ(a, b) << "row " << y;
    }
    layer_mask_get_row(m, k.row, 0, 60, b.data());
    EXPECT_EQ(b[0], k.value);
  }
  EXPECT_EQ(top[2]->name, "After");
  EXPECT_EQ(top[2]->layer_mask, nullptr);
  release_cruiser(back);
  release_cruiser(c);
}

TEST_F(NativeRoundTrip, UncompressedDocumentsReadBackTheSame) {
  canvas* c = make_canvas(33, 47, folder + "/flat.rif", 11);
  layer* l = add_layer(c, ShortRect{3, 3, 20, 40}, 12, "L");
  c->append_child(l);
  c->native_option = 1;
  const std::string file = write_to_string(c);
  EXPECT_EQ(file[9] & 1, 1);
  canvas* back = read_from_string(file);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->native_option, 1);
  EXPECT_EQ(pixels_of(back), pixels_of(c));
  ASSERT_EQ(children_of(back).size(), 1u);
  EXPECT_EQ(pixels_of(static_cast<picture*>(children_of(back)[0])), pixels_of(l));
  release_cruiser(back);
  release_cruiser(c);
}

TEST_F(NativeRoundTrip, ShapesAndTextLayersComeBackWithTheirRecords) {
  canvas* c = make_canvas(50, 50, folder + "/shapes.rif");
  shape* s = triangle("Ellipse", 0x00112233);
  s->note = "four";
  s->stroke_colour = 0x00445566;
  shape* member = new shape;
  member->name = "Member";
  s->append_member(member);
  c->append_child(s);
  text_cruiser* t = create_text_layer(10 * 65536, 30 * 65536, c, &c->view.viewTransform);
  ASSERT_NE(t, nullptr);
  std::strcpy(t->text_record->requested_text, "Hi");
  t->text_record->retype_text();
  t->text_record->set_color(0x00ABCDEF);
  layout_text_layer(t);
  t->tree_level = 1;
  t->link_text = "https://example.org/hi";
  c->append_child(t);
  canvas* back = read_from_string(write_to_string(c));
  ASSERT_NE(back, nullptr);
  const std::vector<cruiser*> top = children_of(back);
  ASSERT_EQ(top.size(), 2u);
  ASSERT_EQ(top[0]->kind, kind_shape);
  auto* rs = static_cast<shape*>(top[0]);
  EXPECT_EQ(rs->name, "Ellipse");
  EXPECT_EQ(rs->note, "four");
  EXPECT_EQ(rs->fill_colour, 0x00112233u);
  EXPECT_EQ(rs->point_count, 3);
  ASSERT_NE(rs->points, nullptr);
  EXPECT_EQ(reinterpret_cast<ShapeControlPoint*>(*rs->points)[1].anchor[0], 0x140000);
  ASSERT_FALSE(list_head_empty(rs->members));
  EXPECT_EQ(cruiser::from_link(rs->members.next)->name, "Member");
  ASSERT_EQ(top[1]->kind, kind_text);
  auto* rt = static_cast<text_cruiser*>(top[1]);
  EXPECT_EQ(std::string(rt->text_record->requested_text), "Hi");
  EXPECT_EQ(rt->text_record->color, 0x00ABCDEFu);
  EXPECT_EQ(rt->link_text, "https://example.org/hi");
  EXPECT_EQ(rt->bounds.top, t->bounds.top);
  EXPECT_EQ(rt->bounds.left, t->bounds.left);
  release_cruiser(back);
  release_cruiser(c);
}

// What the person set on a layer of any kind (its flags: hidden, locked, its image-map area; its
// note; the address its area leads to) reopens as it was saved.
TEST_F(NativeRoundTrip, EveryLayerKindReopensWithItsFlagsNoteAndAddress) {
  PluginEntry absent;
  const char id[] = "Not Installed Here";
  absent.identifier[0] = sizeof id - 1;
  std::memcpy(absent.identifier + 1, id, sizeof id - 1);
  struct Kind {
    const char* what;
    int16_t kind_back;    // a plug-in layer without its plug-in reopens as its picture
    bool saves_the_same;  // not that picture
    cruiser* (*make)(canvas*, PluginEntry*);
  };
  const Kind kinds[] = {
      {"image layer", kind_image_layer, true,
       [](canvas* c, PluginEntry*) -> cruiser* { return add_layer(c, ShortRect{3, 4, 20, 30}, 7, "Painted"); }},
      {"group", kind_group, true,
       [](canvas*, PluginEntry*) -> cruiser* {
         cruiser_group* g = create_layer_group();
         g->name = "Group";
         return g;
       }},
      {"shape", kind_shape, true, [](canvas*, PluginEntry*) -> cruiser* { return triangle("Triangle", 0x00102030); }},
      {"text layer", kind_text, true,
       [](canvas* c, PluginEntry*) -> cruiser* {
         text_cruiser* t = create_text_layer(10 * 65536, 30 * 65536, c, &c->view.viewTransform);
         std::strcpy(t->text_record->requested_text, "Harbour");
         t->text_record->retype_text();
         layout_text_layer(t);
         return t;
       }},
      {"dynamic layer", kind_image_layer, false,
       [](canvas*, PluginEntry* plugin) -> cruiser* {
         cruiser_plugin* d = new_dynamic_layer();
         init_layer(d, 10, 12, 0xFF000000);
         d->kind = kind_dynamic_layer;
         d->plugin = plugin;
         d->bounds = ShortRect{5, 6, 15, 18};
         d->origin_v = 5;
         d->origin_h = 6;
         d->name = "Lens";
         return d;
       }},
      {"watercolour layer", kind_watercolour_layer, true,
       [](canvas* c, PluginEntry*) -> cruiser* { return create_water_color_layer_for_rect(c, ShortRect{0, 0, 20, 30}); }},
      {"liquid-ink layer", kind_liquid_ink_layer, true,
       [](canvas* c, PluginEntry*) -> cruiser* { return create_liquid_ink_layer_for_rect(c, ShortRect{0, 0, 20, 30}); }},
      {"reference layer", kind_image_layer, true,
       [](canvas*, PluginEntry*) -> cruiser* {
         layer* source = create_layer(10, 20, 0);
         source->origin_h = 30, source->origin_v = 40;
         source->bounds = ShortRect{40, 30, 50, 50};
         source->note = "the source's own note";
         layer* l = create_layer(1, 1, 0xFF000000);
         l->framed = 1;
         l->transform_state = transform_in_progress;
         l->transform_source = source;
         ++source->use_count;
         set_identity_transform(l->transform_values, 30 << 16, 40 << 16);
         render_transformed_layer(l);
         return l;
       }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.what);
    canvas* c = make_canvas(60, 80, folder + "/kinds.rif");
    ASSERT_NE(c, nullptr);
    current_canvas = c;  // an unpainted layer covers the document
    cruiser* item = k.make(c, &absent);
    ASSERT_NE(item, nullptr);
    item->tree_level = 1;
    item->flags |= kItemHidden | kItemLocked | kItemMapArea | kItemMapOval;
    item->note = "Lit at dusk";
    item->link_text = "https://example.org/harbour?light=1&a=\xC3\xA9";
    c->append_child(item);
    const uint32_t flags = item->flags;
    const std::string file = write_to_string(c);
    if (item->kind == kind_dynamic_layer) static_cast<cruiser_plugin*>(item)->plugin = nullptr;
    alerts->clear();
    alerts->answer({1});
    canvas* back = read_from_string(file);
    tbxtest_clear_answers();
    ASSERT_NE(back, nullptr);
    const std::vector<cruiser*> top = children_of(back);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]->kind, k.kind_back);
    EXPECT_EQ(top[0]->flags, flags);
    EXPECT_EQ(top[0]->note, "Lit at dusk");
    EXPECT_EQ(top[0]->link_text, "https://example.org/harbour?light=1&a=\xC3\xA9");
    if (std::string(k.what) == "reference layer") {
      picture* source = reference_source_of(top[0]);
      ASSERT_NE(source, nullptr);
      EXPECT_EQ(source->note, "the source's own note");
      // Its outline is kept though its transparency is not in use.
      EXPECT_EQ(top[0]->attributes.mask_enabled, 0);
      auto outlines = [](cruiser* l) {
        const ListHead& list = static_cast<picture*>(l)->frisket_list;
        int n = 0;
        for (const ListNode* f = list.next; f && f != &list; f = f->next) ++n;
        return n;
      };
      EXPECT_GT(outlines(item), 0);
      EXPECT_EQ(outlines(top[0]), outlines(item));
    }
    if (k.saves_the_same) {
      EXPECT_EQ(write_to_string(back), file);
    }
    current_canvas = nullptr;
    release_cruiser(back);
    release_cruiser(c);
  }
}

// A shape or text layer saved before their flags, notes and addresses were kept beside their
// records opens as it did then: with its record's flags and note, and no address.
TEST_F(NativeRoundTrip, ShapesAndTextLayersSavedWithoutTheirAddressesStillOpen) {
  canvas* c = make_canvas(50, 50, folder + "/older_items.rif");
  ASSERT_NE(c, nullptr);
  shape* s = triangle("Triangle", 0x00112233);
  s->note = "four";
  s->link_text = "https://example.org/s";
  c->append_child(s);
  text_cruiser* t = create_text_layer(10 * 65536, 30 * 65536, c, &c->view.viewTransform);
  ASSERT_NE(t, nullptr);
  std::strcpy(t->text_record->requested_text, "Hi");
  t->text_record->retype_text();
  layout_text_layer(t);
  t->tree_level = 1;
  t->flags = kItemHidden;
  t->note = "a note";
  t->link_text = "https://example.org/t";
  c->append_child(t);
  std::string file = write_to_string(c);
  // The earlier form had none of these resources: a reader finds no resource of a type it does
  // not know, as it found none of these then.
  for (const char* type : {"INET", "IPAR", "NOTE"}) {
    for (size_t at = file.find(type, 360); at != std::string::npos; at = file.find(type, at + 4)) file[at] = 'x';
  }
  canvas* back = read_from_string(file);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(alerts->messages().empty());
  const std::vector<cruiser*> top = children_of(back);
  ASSERT_EQ(top.size(), 2u);
  ASSERT_EQ(top[0]->kind, kind_shape);
  EXPECT_EQ(top[0]->flags, s->flags);
  EXPECT_EQ(top[0]->note, "four");
  EXPECT_EQ(top[0]->link_text, "");
  ASSERT_EQ(top[1]->kind, kind_text);
  EXPECT_EQ(std::string(static_cast<text_cruiser*>(top[1])->text_record->requested_text), "Hi");
  EXPECT_EQ(top[1]->flags, 0u);
  EXPECT_EQ(top[1]->note, "");
  EXPECT_EQ(top[1]->link_text, "");
  EXPECT_EQ(top[1]->tree_level, 1);
  release_cruiser(back);
  release_cruiser(c);
}

// The members of a shape group, members of members too, reopen with the addresses their
// image-map areas lead to, beside their flags and notes; a group without an address of its own
// does not take one of theirs.
TEST_F(NativeRoundTrip, ShapeGroupMembersKeepTheirAddresses) {
  for (const char* group_link : {"https://example.org/group", ""}) {
    SCOPED_TRACE(group_link);
    canvas* c = make_canvas(50, 50, folder + "/members.rif");
    ASSERT_NE(c, nullptr);
    shape* s = triangle("Group", 0x00112233);
    s->link_text = group_link;
    const struct {
      const char* name;
      const char* link;
      const char* note;
      int parent;  // -1: the group; else the member at that place
    } members[] = {{"First", "https://example.org/first", "one", -1},
                   {"Inner", "https://example.org/inner?a=\xC3\xA9", "", 0},
                   {"Plain", "", "three", -1},
                   {"Last", "https://example.org/last", "", -1}};
    std::vector<shape*> made;
    for (const auto& m : members) {
      shape* member = triangle(m.name, 0x00445566);
      member->link_text = m.link;
      member->note = m.note;
      member->flags |= kItemMapArea;
      (m.parent < 0 ? s : made[static_cast<size_t>(m.parent)])->append_member(member);
      made.push_back(member);
    }
    c->append_child(s);
    canvas* back = read_from_string(write_to_string(c));
    ASSERT_NE(back, nullptr);
    const std::vector<cruiser*> top = children_of(back);
    ASSERT_EQ(top.size(), 1u);
    ASSERT_EQ(top[0]->kind, kind_shape);
    EXPECT_EQ(top[0]->link_text, group_link);
    const std::vector<shape*> read = member_shapes_in_record_order(*static_cast<shape*>(top[0]));
    ASSERT_EQ(read.size(), made.size());
    for (size_t i = 0; i < made.size(); ++i) {
      EXPECT_EQ(read[i]->name, made[i]->name);
      EXPECT_EQ(read[i]->link_text, made[i]->link_text) << made[i]->name;
      EXPECT_EQ(read[i]->note, made[i]->note) << made[i]->name;
      EXPECT_EQ(read[i]->flags, made[i]->flags) << made[i]->name;
    }
    // Without any address the shape's section has no resources, as in files from before.
    s->link_text = "";
    for (shape* member : made) member->link_text = "";
    EXPECT_EQ(write_to_string(c).find("INET"), std::string::npos);
    release_cruiser(back);
    release_cruiser(c);
  }
}

// A text typed in a zoomed view has a rectangle that takes in the caret and frame as that view
// draws them; the document opens in a view of its own, and its text stays where it was typed.
TEST_F(NativeRoundTrip, TextTypedInAZoomedViewOpensWhereItWasTyped) {
  for (const int32_t zoom : {0x8000, 0x10000, 0x40000}) {
    SCOPED_TRACE(zoom);
    canvas* c = make_canvas(200, 300, folder + "/zoomed.rif");
    const int32_t identity[4] = {0x10000, 0, 0, 0x10000};
    c->view.viewTransform.Build(FixedPoint{150 << 16, 100 << 16}, FixedPoint{150 << 16, 100 << 16}, zoom, identity);
    text_cruiser* t = create_text_layer(40 * 65536, 120 * 65536, c, &c->view.viewTransform);
    ASSERT_NE(t, nullptr);
    std::strcpy(t->text_record->requested_text, "Hello Brisal");
    t->text_record->retype_text();
    t->text_record->set_point_size(24);
    layout_text_layer(t);
    t->tree_level = 1;
    c->append_child(t);
    const std::string bytes = write_to_string(c);
    canvas* back = read_from_string(bytes);
    ASSERT_NE(back, nullptr);
    const std::vector<cruiser*> top = children_of(back);
    ASSERT_EQ(top.size(), 1u);
    ASSERT_EQ(top[0]->kind, kind_text);
    FloatPoint typed, opened;
    t->text_record->get_origin(&typed);
    static_cast<text_cruiser*>(top[0])->text_record->get_origin(&opened);
    EXPECT_FLOAT_EQ(opened.x, typed.x);
    EXPECT_FLOAT_EQ(opened.y, typed.y);
    release_cruiser(back);
    release_cruiser(c);
  }
}

// A text's blur settings come back each in its own field: a soft-blurred text opens with the
// soft amount it was given (not its motion direction) and draws as it did before it was saved.
TEST_F(NativeRoundTrip, ASoftBlurredTextOpensWithItsAmountAndDrawsAsSaved) {
  canvas* c = make_canvas(120, 80, folder + "/blurred.rif");
  text_cruiser* t = create_text_layer(20 * 65536, 50 * 65536, c, &c->view.viewTransform);
  ASSERT_NE(t, nullptr);
  TextRecord* r = t->text_record;
  if (!r->font) GTEST_SKIP() << "no font installed";
  std::strcpy(r->requested_text, "Hi");
  r->retype_text();
  r->set_point_size(24);
  r->set_blur_method(1);
  r->set_blur(6);
  r->set_motion_direction(0.25f);
  r->set_blur_method(0);
  layout_text_layer(t);
  t->tree_level = 1;
  c->append_child(t);
  canvas* back = read_from_string(write_to_string(c));
  ASSERT_NE(back, nullptr);
  const std::vector<cruiser*> top = children_of(back);
  ASSERT_EQ(top.size(), 1u);
  ASSERT_EQ(top[0]->kind, kind_text);
  auto* rt = static_cast<text_cruiser*>(top[0]);
  const TextRecord* rb = rt->text_record;
  EXPECT_EQ(rb->blur_method, 0);
  EXPECT_FLOAT_EQ(rb->blur, 6);
  EXPECT_FLOAT_EQ(rb->motion_direction, 0.25f);
  EXPECT_FLOAT_EQ(rb->placement->soft_blur * 36, 6);
  EXPECT_FLOAT_EQ(rb->placement->motion_blur, 0);
  const int16_t w = 120, h = 80;
  auto drawn = [&](cruiser* text) {
    std::vector<uint32_t> band(w * h, 0x00FFFFFF);
    render_text_to_buffer(text, FixedAffine{}, band.data(), h, w);
    return band;
  };
  const std::vector<uint32_t> saved = drawn(t), opened = drawn(rt);
  EXPECT_TRUE(opened == saved);
  r->set_blur(0);
  EXPECT_FALSE(drawn(t) == saved);  // the blur shows in what was compared
  release_cruiser(back);
  release_cruiser(c);
}

// A group that was saved selected is the current layer when the document is opened again, as a
// selected layer of any other kind is, not the canvas beside a selected group.
TEST_F(NativeRoundTrip, ASelectedGroupComesBackAsTheCurrentLayer) {
  canvas* c = make_canvas(60, 80, folder + "/group-current.rif");
  ASSERT_NE(c, nullptr);
  layer* below = add_layer(c, ShortRect{5, 5, 25, 45}, 2, "Below");
  cruiser_group* g = create_layer_group();
  layer* member = add_layer(c, ShortRect{10, 20, 40, 70}, 3, "Member");
  ASSERT_TRUE(below && g && member);
  g->name = "Group";
  c->append_child(below);
  c->append_child(g);
  g->append_child(member);
  g->selected = 1;
  c->current_layer = g;
  canvas* back = read_from_string(write_to_string(c));
  ASSERT_NE(back, nullptr);
  const std::vector<cruiser*> top = children_of(back);
  ASSERT_EQ(top.size(), 2u);
  ASSERT_EQ(top[1]->kind, kind_group);
  EXPECT_EQ(top[1]->selected, 1);
  EXPECT_EQ(top[0]->selected, 0);
  EXPECT_EQ(back->current_layer, top[1]);
  release_cruiser(back);
  release_cruiser(c);
}

// Reading a text layer lays it out as the document's current layer for a moment; the document
// still comes back with the layer that was current and only the selected layers selected.
TEST_F(NativeRoundTrip, TextLayersComeBackSelectedAndCurrentOnlyAsTheyWereSaved) {
  for (const int current : {0, 1, -1}) {  // which of the two text layers was current; -1: the canvas
    canvas* c = make_canvas(50, 50, folder + "/texts.rif");
    text_cruiser* texts[2] = {};
    for (int i = 0; i < 2; ++i) {
      texts[i] = create_text_layer((10 + 20 * i) * 65536, 30 * 65536, c, &c->view.viewTransform);
      ASSERT_NE(texts[i], nullptr);
      std::strcpy(texts[i]->text_record->requested_text, i ? "B" : "A");
      texts[i]->text_record->retype_text();
      layout_text_layer(texts[i]);
      texts[i]->tree_level = 1;
      texts[i]->selected = i == current;
      c->append_child(texts[i]);
    }
    c->current_layer = current >= 0 ? texts[current] : nullptr;
    canvas* back = read_from_string(write_to_string(c));
    ASSERT_NE(back, nullptr);
    const std::vector<cruiser*> top = children_of(back);
    ASSERT_EQ(top.size(), 2u);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(top[i]->selected, i == current ? 1 : 0) << current << " layer " << i;
    EXPECT_EQ(back->current_layer, current >= 0 ? top[current] : nullptr) << current;
    release_cruiser(back);
    release_cruiser(c);
  }
}

// The file keeps no shape counter: a document read back numbers its next shapes above the
// default names its shapes carry, members too, so that no second "Rectangle 4" comes.
TEST_F(NativeRoundTrip, AReadDocumentsShapeCounterStartsAboveItsShapesNumbers) {
  canvas* c = make_canvas(50, 50, folder + "/numbers.rif");
  shape* s = triangle("Rectangle 4", 0x00112233);
  shape* member = new shape;
  member->name = "Oval 9";
  s->append_member(member);
  c->append_child(s);
  c->append_child(triangle("Rectangle 12 copy", 0x00445566));
  c->shape_counter = 2;  // what the counter was is not in the file either way
  canvas* back = read_from_string(write_to_string(c));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->shape_counter, 9);
  release_cruiser(back);
  release_cruiser(c);
}

// A document holding every kind of record at once: the canvas's guides, rulers, annotations,
// friskets, mosaic and paper texture, an image layer with its own annotations, friskets and a
// shown channel, a shape and a text layer. What is read back saves to the same bytes.
class EveryRecordKind : public NativeRoundTrip {
 protected:
  static Frisket* square_frisket(int32_t size, const char* name) {
    auto* f = new Frisket;
    f->flags = kFrisketWinding;
    for (auto [h, v] : {std::pair{2, 2}, {size, 2}, {size, size}, {2, size}, {2, 2}})
      f->points.push_back(FrisketPoint{h << 16, v << 16});
    f->last_point = 4;
    f->name[0] = static_cast<unsigned char>(std::strlen(name));
    std::memcpy(f->name + 1, name, f->name[0]);
    return f;
  }
  canvas* make_document() {
    canvas* c = make_canvas(60, 80, folder + "/every.rif");
    if (!c) return nullptr;
    c->rulers->visible = 1;
    c->rulers->unit = kRulerCentimetres;
    c->guides->visible = 1;
    add_guide(c, 30 << 16, true)->colour = 0x00FF0000;
    add_guide(c, 12 << 16, false)->locked = 1;
    Annotation a;
    a.source_v = 4;
    a.source_h = 9;
    std::strcpy(a.label, "Canvas");
    c->annotations = {a};
    list_append(c->frisket_list, square_frisket(30, "Edge")->link);
    find_or_add_tile_style(c, TileStyleValues{{8 << 16, 12 << 16, 1 << 15, 1 << 16, 3, 4, 5, 6}});
    MosaicTile* tile = testkit::rectangle_tile(LongRect{2 << 16, 3 << 16, 9 << 16, 7 << 16}, 0x00345678);
    tile->style_id = 1;
    list_append(c->mosaic_tiles, tile->link);
    const char texture[] = "grain record";
    c->paper_texture.assign(texture, texture + sizeof texture);

    layer* l = add_layer(c, ShortRect{3, 4, 40, 50}, 21, "Painted");
    l->attributes.mask_enabled = 1;  // the layer's friskets are in use
    Annotation b;
    b.source_v = 7;
    b.label_h = 3;
    std::strcpy(b.label, "Layer");
    l->annotations = {b};
    list_append(l->frisket_list, square_frisket(20, "Inner")->link);
    MaskChannel* m = new_mask_channel(l, l->height, l->width);
    m->shown = 1;
    m->flags = 1;
    c->append_child(l);
    c->append_child(triangle("Triangle", 0x00102030));
    text_cruiser* t = create_text_layer(10 * 65536, 30 * 65536, c, &c->view.viewTransform);
    std::strcpy(t->text_record->requested_text, "Words");
    t->text_record->retype_text();
    layout_text_layer(t);
    t->tree_level = 1;
    c->append_child(t);
    return c;
  }
};

TEST_F(EveryRecordKind, ADocumentWithEveryRecordReadsBackAndSavesTheSameBytes) {
  canvas* c = make_document();
  ASSERT_NE(c, nullptr);
  const std::string file = write_to_string(c, true);
  canvas* back = read_from_string(file);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(alerts->messages().empty());
  EXPECT_EQ(back->paper_texture, c->paper_texture);
  ASSERT_EQ(back->annotations.size(), 1u);
  EXPECT_STREQ(back->annotations.front().label, "Canvas");
  // The canvas's selection paths are not kept; a layer's friskets are (below).
  EXPECT_TRUE(list_head_empty(back->frisket_list));
  EXPECT_FALSE(list_head_empty(back->mosaic_tiles));
  EXPECT_EQ(back->rulers->unit, kRulerCentimetres);
  EXPECT_EQ(reinterpret_cast<const Guide*>(back->guides->horizontal.next)->locked, 1);
  const std::vector<cruiser*> top = children_of(back);
  ASSERT_EQ(top.size(), 3u);
  ASSERT_EQ(top[0]->kind, kind_image_layer);
  auto* l = static_cast<layer*>(top[0]);
  EXPECT_EQ(l->name, "Painted");
  ASSERT_EQ(l->annotations.size(), 1u);
  EXPECT_STREQ(l->annotations.front().label, "Layer");
  ASSERT_FALSE(list_head_empty(l->frisket_list));
  const Frisket* f = Frisket::from_link(l->frisket_list.next);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f->name + 1), f->name[0]), "Inner");
  ASSERT_EQ(mask_channels_of(*l).size(), 1u);
  // The layer's mask display follows its shown channel.
  EXPECT_EQ(l->mask_state[0], 1);
  EXPECT_EQ(top[1]->kind, kind_shape);
  EXPECT_EQ(top[1]->name, "Triangle");
  ASSERT_EQ(top[2]->kind, kind_text);
  EXPECT_EQ(std::string(static_cast<text_cruiser*>(top[2])->text_record->requested_text), "Words");
  EXPECT_EQ(write_to_string(back, true), file);
  release_cruiser(back);
  release_cruiser(c);
}

// A file cut short anywhere is refused as damaged, or opens with what comes before the cut and
// says the file is damaged; it never opens looking whole with layers, shapes or settings missing.
// The flat document is mostly its canvas's resources (the preview and the composite).
TEST_F(EveryRecordKind, AFileCutShortAnywhereIsToldAsDamaged) {
  canvas* layered = make_document();
  ASSERT_NE(layered, nullptr);
  canvas* flat = make_canvas(30, 40, folder + "/flat.rif", 6);
  ASSERT_NE(flat, nullptr);
  for (canvas* c : {layered, flat}) {
    const std::string file = write_to_string(c, true);
    const size_t items = children_of(c).size();
    release_cruiser(c);
    SCOPED_TRACE(testing::Message() << items << " items");
    const auto be32_at = [&](size_t at) {
      return uint32_t(uint8_t(file[at])) << 24 | uint32_t(uint8_t(file[at + 1])) << 16 |
             uint32_t(uint8_t(file[at + 2])) << 8 | uint8_t(file[at + 3]);
    };
    // Cuts through the whole file, and around the start and end of every section: inside its
    // header, just after it, half-way, and with its last byte missing.
    std::vector<size_t> cuts;
    for (size_t k = 1; k < 50; ++k) cuts.push_back(file.size() * k / 50);
    std::vector<size_t> starts{0};
    while (const uint32_t next = be32_at(starts.back() + 56)) starts.push_back(starts.back() + next);
    EXPECT_EQ(starts.size(), items + 1) << "each item has a section";
    for (size_t i = 0; i < starts.size(); ++i) {
      const size_t from = starts[i], to = i + 1 < starts.size() ? starts[i + 1] : file.size();
      for (size_t cut : {from + 1, from + 64, from + 66, (from + to) / 2, to - 4, to - 1}) cuts.push_back(cut);
    }
    for (const size_t cut : cuts) {
      SCOPED_TRACE(testing::Message() << "cut at " << cut << " of " << file.size());
      alerts->clear();
      alerts->answer({1, 1, 1});
      canvas* back = read_from_string(file.substr(0, cut));
      const std::vector<int16_t> told = alerts->messages();
      tbxtest_clear_answers();
      EXPECT_FALSE(told.empty()) << (back ? "opened as if whole" : "refused without a word");
      if (back) {
        EXPECT_EQ(told, std::vector<int16_t>{17});
        if (items > 0) {
          EXPECT_LT(children_of(back).size(), items);
        }
        release_cruiser(back);
      }
    }
    // The whole file still opens without a word.
    alerts->clear();
    canvas* whole = read_from_string(file);
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(alerts->messages().empty());
    EXPECT_EQ(children_of(whole).size(), items);
    release_cruiser(whole);
  }
}

// A file cut short inside a later layer's section, wherever the cut falls in it (its header,
// its code tree, its rows, its resources), opens with the layers before it whole and says the
// file is damaged: the damage in one layer does not cost the user the rest of the document.
TEST_F(NativeRoundTrip, AFileCutInsideALaterLayerKeepsTheLayersBeforeIt) {
  canvas* c = make_canvas(40, 60, folder + "/two.rif", 3);
  ASSERT_NE(c, nullptr);
  layer* first = add_layer(c, ShortRect{2, 3, 30, 50}, 11, "First");
  ASSERT_NE(first, nullptr);
  c->append_child(first);
  layer* second = add_layer(c, ShortRect{5, 6, 38, 58}, 29, "Second");
  ASSERT_NE(second, nullptr);
  c->append_child(second);
  const std::vector<uint32_t> first_pixels = pixels_of(first);
  const std::string file = write_to_string(c);
  release_cruiser(c);
  const auto be32_at = [&](size_t at) {
    return uint32_t(uint8_t(file[at])) << 24 | uint32_t(uint8_t(file[at + 1])) << 16 |
           uint32_t(uint8_t(file[at + 2])) << 8 | uint8_t(file[at + 3]);
  };
  std::vector<size_t> starts{0};
  while (const uint32_t next = be32_at(starts.back() + 56)) starts.push_back(starts.back() + next);
  ASSERT_EQ(starts.size(), 3u);
  const size_t from = starts[2], to = file.size();
  for (size_t cut = from + 1; cut < to; cut += std::max<size_t>(1, (to - from) / 60)) {
    SCOPED_TRACE(testing::Message() << "cut at +" << cut - from << " of " << to - from);
    alerts->clear();
    alerts->answer({1, 1, 1});
    canvas* back = read_from_string(file.substr(0, cut));
    const std::vector<int16_t> told = alerts->messages();
    tbxtest_clear_answers();
    ASSERT_NE(back, nullptr) << "the whole document was refused";
    EXPECT_EQ(told, std::vector<int16_t>{17});
    const std::vector<cruiser*> top = children_of(back);
    ASSERT_GE(top.size(), 1u);
    ASSERT_LE(top.size(), 2u);
    auto* kept = static_cast<layer*>(top[0]);
    EXPECT_EQ(kept->name, "First");
    EXPECT_EQ(pixels_of(kept), first_pixels);
    release_cruiser(back);
  }
}

TEST_F(EveryRecordKind, ADamagedShapeRecordIsRefusedAndWhatCameBeforeItStays) {
  canvas* c = make_document();
  ASSERT_NE(c, nullptr);
  std::string file = write_to_string(c, true);
  // The shape's record starts with its own length: make it longer than a record may be.
  uint8_t record[kShapeHeaderBytes];
  int16_t size = 0;
  encode_shape_header(record, *static_cast<shape*>(children_of(c)[1]), size);
  const size_t at = file.find(std::string(reinterpret_cast<const char*>(record), static_cast<size_t>(size)));
  ASSERT_NE(at, std::string::npos);
  file[at] = 0x03;
  file[at + 1] = 0x00;
  alerts->answer({1});
  canvas* back = read_from_string(file);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(alerts->messages(), std::vector<int16_t>{549});
  // The reading ends at the shape: the image layer and the document's records are kept.
  const std::vector<cruiser*> top = children_of(back);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0]->name, "Painted");
  EXPECT_EQ(pixels_of(static_cast<picture*>(top[0])), pixels_of(static_cast<picture*>(children_of(c)[0])));
  EXPECT_EQ(back->paper_texture, c->paper_texture);
  EXPECT_FALSE(list_head_empty(back->mosaic_tiles));
  release_cruiser(back);
  release_cruiser(c);
}

TEST_F(EveryRecordKind, APlugInLayerWhosePlugInIsMissingReopensAsItsPicture) {
  canvas* c = make_canvas(30, 40, folder + "/plugin.rif");
  ASSERT_NE(c, nullptr);
  PluginEntry absent;
  const char id[] = "Not Installed Here";
  absent.identifier[0] = sizeof id - 1;
  std::memcpy(absent.identifier + 1, id, sizeof id - 1);
  cruiser_plugin* d = new_dynamic_layer();
  ASSERT_NE(init_layer(d, 10, 12, 0xFF000000), nullptr);
  d->kind = kind_dynamic_layer;
  d->plugin = &absent;
  d->bounds = ShortRect{5, 6, 15, 18};
  d->origin_v = 5;
  d->origin_h = 6;
  std::vector<uint32_t> row(12);
  for (int16_t y = 0; y < 10; ++y) {
    for (int16_t x = 0; x < 12; ++x) row[static_cast<size_t>(x)] = pattern(x, y, 5) | 0xFF000000;
    d->plane_database(plane_colour)->pb_put(y, 0, 12, row.data());
  }
  d->name = "Lens";
  d->tree_level = 1;
  c->append_child(d);
  const std::string file = write_to_string(c, true);
  d->plugin = nullptr;  // the entry is the test's own
  alerts->answer({1});
  canvas* back = read_from_string(file);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(alerts->messages(), std::vector<int16_t>{565});
  const std::vector<cruiser*> top = children_of(back);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0]->kind, kind_image_layer);
  EXPECT_EQ(top[0]->name, "Lens");
  EXPECT_EQ(top[0]->bounds.top, 5);
  EXPECT_EQ(top[0]->bounds.left, 6);
  EXPECT_EQ(top[0]->bounds.bottom, 15);
  EXPECT_EQ(top[0]->bounds.right, 18);
  auto* shown = static_cast<picture*>(top[0]);
  for (int16_t y = 0; y < 10; y += 3) {
    uint32_t got[12];
    shown->plane_database(plane_colour)->pb_get(y, 0, 12, got);
    for (int16_t x = 0; x < 12; ++x) ASSERT_EQ(got[x], pattern(x, y, 5) | 0xFF000000) << x << "," << y;
  }
  release_cruiser(back);
  release_cruiser(c);
}

// An older plug-in text layer kept its text record as its plug-in's data and the picture it drew
// of the text; it opens as a text layer whose drawn text starts at that picture's corner.
TEST_F(EveryRecordKind, AnOlderPlugInTextLayerOpensAsTextWhereItsPictureWas) {
  canvas* c = make_canvas(200, 300, folder + "/older_text.rif");
  ASSERT_NE(c, nullptr);
  text_cruiser* typed = create_text_layer(40 * 65536, 120 * 65536, c, &c->view.viewTransform);
  ASSERT_NE(typed, nullptr);
  std::strcpy(typed->text_record->requested_text, "Hello Brisal");
  typed->text_record->retype_text();
  typed->text_record->set_point_size(24);
  layout_text_layer(typed);
  PluginEntry floater;
  const char id[] = "QZN Dynamic Text Floater";
  floater.identifier[0] = sizeof id - 1;
  std::memcpy(floater.identifier + 1, id, sizeof id - 1);
  cruiser_plugin* d = new_dynamic_layer();
  ASSERT_NE(init_layer(d, 30, 150, 0xFF000000), nullptr);
  d->kind = kind_dynamic_layer;
  d->plugin = &floater;
  d->plugin_data = typed->text_record->write_to_block();
  release_cruiser(typed);
  ASSERT_NE(d->plugin_data, nullptr);
  d->bounds = ShortRect{60, 20, 90, 170};
  d->origin_v = 60;
  d->origin_h = 20;
  d->name = "Hello Brisal";
  d->tree_level = 1;
  d->flags = kItemHidden | kItemMapArea;
  d->note = "greeting";
  d->link_text = "hello.html";
  c->append_child(d);
  const std::string file = write_to_string(c, true);
  d->plugin = nullptr;  // the entry is the test's own
  canvas* back = read_from_string(file);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(alerts->messages().empty());
  const std::vector<cruiser*> top = children_of(back);
  ASSERT_EQ(top.size(), 1u);
  ASSERT_EQ(top[0]->kind, kind_text);
  EXPECT_EQ(top[0]->flags, kItemHidden | kItemMapArea);
  EXPECT_EQ(top[0]->note, "greeting");
  EXPECT_EQ(top[0]->link_text, "hello.html");
  FloatPoint drawn{};
  text_layer_offset(static_cast<text_cruiser*>(top[0])->text_record, &drawn);
  EXPECT_NEAR(drawn.x, 20.0, 0.5);
  EXPECT_NEAR(drawn.y, 60.0, 0.5);
  release_cruiser(back);
  release_cruiser(c);
}

TEST_F(NativeRoundTrip, AGreyFileOpensAsAColourDocument) {
  std::stringstream out;
  RiffStreamState* s = begin_grey_section(out, 2, 3);
  const uint8_t rows[2][3] = {{0, 100, 255}, {10, 20, 30}};
  for (const auto& r : rows) riff_write_row(s, r);
  riff_finish_section(s, false);
  canvas* back = read_from_string(out.str());
  ASSERT_NE(back, nullptr);
  uint32_t got[3];
  back->plane_database(plane_colour)->pb_get(0, 0, 3, got);
  EXPECT_EQ(got[0], 0xFFFFFFFFu);
  EXPECT_EQ(got[1], 0xFF9B9B9Bu);
  EXPECT_EQ(got[2], 0xFF000000u);
  release_cruiser(back);
}

TEST_F(NativeRoundTrip, AFileWithAnotherPlaneKindIsRefused) {
  canvas* c = make_canvas(2, 2, folder + "/k.rif");
  std::string file = write_to_string(c);
  file[11] = 3;  // plane kind 3
  alerts->answer({1});
  EXPECT_EQ(read_from_string(file), nullptr);
  EXPECT_EQ(alerts->messages(), std::vector<int16_t>{210});
  release_cruiser(c);
}

}  // namespace

namespace {

// The document's profile goes into the file while its embedding is on; without it the file
// opens standing on the default profile.
TEST_F(NativeRoundTrip, TheProfileIsEmbeddedOnlyWhileEmbeddingIsOn) {
  canvas* c = make_canvas(8, 8, folder + "/profiled.rif", 11);
  ASSERT_NE(c->colour_document, nullptr);
  c->colour_document->AssignProfileFile(cmtest::linear_path());
  ASSERT_EQ(c->colour_document->GetProfile()->description, cmtest::kLinearDescription);
  canvas* back = read_from_string(write_to_string(c, true));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->colour_document->GetProfile()->description, cmtest::kLinearDescription);
  EXPECT_FALSE(back->colour_document->HasNoProfile());
  release_cruiser(back);
  c->colour_document->EmbedProfile() = 0;
  back = read_from_string(write_to_string(c, true));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->colour_document->HasNoProfile());
  EXPECT_EQ(back->colour_document->GetProfile()->description, cmtest::kSrgbDescription);
  release_cruiser(back);
  release_cruiser(c);
}

}  // namespace

// The document-level records a person sets up and expects back after reopening: the canvas's
// annotations, its mosaic with the tiles' styles, and the impasto lighting, field by field.
TEST_F(NativeRoundTrip, AnnotationsMosaicAndImpastoLightingComeBackFieldByField) {
  canvas* c = make_canvas(60, 80, folder + "/records.rif");
  ASSERT_NE(c, nullptr);
  Annotation first;
  first.source_v = 12;
  first.source_h = 34;
  first.label_v = -5;
  first.label_h = 70;
  std::strcpy(first.label, "Warm Red");
  Annotation second;
  second.source_v = 59;
  second.source_h = 0;
  second.label_v = 300;
  second.label_h = 2;
  std::memset(second.label, 'x', sizeof second.label);  // longer than the 32 bytes a file keeps
  c->annotations = {first, second};

  ASSERT_EQ(find_or_add_tile_style(c, TileStyleValues{{8 << 16, 12 << 16, 1 << 15, 1 << 16, 3, 4, 5, 6}}), 1);
  MosaicTile* tile = testkit::rectangle_tile(LongRect{2 << 16, 3 << 16, 9 << 16, 7 << 16}, 0x00345678);
  ASSERT_NE(tile, nullptr);
  tile->style_id = 1;
  list_append(c->mosaic_tiles, tile->link);

  ASSERT_TRUE(ensure_impasto_map(c));
  auto* lighting = dynamic_cast<emap_impasto*>(c->impasto_map);
  ASSERT_NE(lighting, nullptr);
  lighting->light_count = 0;
  const float toward[3] = {0.6f, -0.48f, 0.64f}, colour[3] = {0.9f, 0.7f, 0.25f};
  ASSERT_TRUE(lighting->add_light(0.8f, toward, colour, 9));
  lighting->exposure = 1.25f;
  lighting->depth_scale = 0.003f;
  lighting->amount = 140;
  lighting->picture = 2048;
  lighting->shine = 512;
  lighting->refl = 33;
  c->impasto_lit = 0;

  canvas* back = read_from_string(write_to_string(c, true));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->annotations.size(), 2u);
  const Annotation& a = back->annotations.front();
  EXPECT_EQ(a.source_v, 12);
  EXPECT_EQ(a.source_h, 34);
  EXPECT_EQ(a.label_v, -5);
  EXPECT_EQ(a.label_h, 70);
  EXPECT_STREQ(a.label, "Warm Red");
  const Annotation& b = back->annotations.back();
  EXPECT_EQ(b.source_v, 59);
  EXPECT_EQ(b.label_v, 300);
  EXPECT_EQ(b.label_h, 2);
  EXPECT_EQ(std::string(b.label, kAnnotationStoredLabelBytes), std::string(kAnnotationStoredLabelBytes, 'x'));

  ASSERT_NE(back->mosaic_grout.next, nullptr);
  ASSERT_NE(back->mosaic_grout.next, &back->mosaic_grout);
  const TileStyle* s = tile_style_from_link(back->mosaic_grout.next);
  EXPECT_EQ(s->link.next, &back->mosaic_grout) << "one style";
  EXPECT_EQ(s->id, 1);
  EXPECT_EQ(s->width, 8 << 16);
  EXPECT_EQ(s->length, 12 << 16);
  EXPECT_EQ(s->pressure, 1 << 15);
  EXPECT_EQ(s->grout, 1 << 16);
  EXPECT_EQ(s->random_cut, 3);
  EXPECT_EQ(s->length_random, 4);
  EXPECT_EQ(s->width_random, 5);
  EXPECT_EQ(s->grout_random, 6);
  ASSERT_NE(back->mosaic_tiles.next, &back->mosaic_tiles);
  const MosaicTile* t = mosaic_tile_from_link(back->mosaic_tiles.next);
  EXPECT_EQ(t->link.next, &back->mosaic_tiles) << "one tile";
  EXPECT_EQ(t->colour, 0x00345678u);
  EXPECT_EQ(t->style_id, 1);
  ASSERT_NE(t->outline, nullptr);
  ASSERT_EQ(t->outline->count, 4);
  EXPECT_EQ(t->outline->bounds.left, 2 << 16);
  EXPECT_EQ(t->outline->bounds.top, 3 << 16);
  EXPECT_EQ(t->outline->bounds.right, 9 << 16);
  EXPECT_EQ(t->outline->bounds.bottom, 7 << 16);

  const auto* lit = dynamic_cast<const emap_impasto*>(back->impasto_map);
  ASSERT_NE(lit, nullptr);
  ASSERT_EQ(lit->light_count, 1);
  const emap_light& l = lit->lights[0];
  EXPECT_EQ(l.concentration, 9);
  EXPECT_FLOAT_EQ(l.brightness, 0.8f);
  EXPECT_FLOAT_EQ(l.direction_x, lighting->lights[0].direction_x);
  EXPECT_FLOAT_EQ(l.direction_y, lighting->lights[0].direction_y);
  EXPECT_FLOAT_EQ(l.direction_z, lighting->lights[0].direction_z);
  EXPECT_FLOAT_EQ(l.red, 0.9f);
  EXPECT_FLOAT_EQ(l.green, 0.7f);
  EXPECT_FLOAT_EQ(l.blue, 0.25f);
  EXPECT_FLOAT_EQ(lit->exposure, 1.25f);
  EXPECT_FLOAT_EQ(lit->depth_scale, 0.003f);
  EXPECT_EQ(lit->amount, 140);
  EXPECT_EQ(lit->picture, 2048);
  EXPECT_EQ(lit->shine, 512);
  EXPECT_EQ(lit->refl, 33);
  EXPECT_EQ(back->impasto_lit, 1);
  release_cruiser(back);
  release_cruiser(c);
}

// A watercolour wash saved while wet reopens wet: its water, both pigments and the area the
// drying step works in, so that it goes on spreading and a Dry after reopening can be undone.
TEST_F(NativeRoundTrip, AWetWatercolourLayerReopensWetWithItsWaterAndPigment) {
  canvas* c = make_canvas(60, 80, folder + "/wash.rif");
  ASSERT_NE(c, nullptr);
  water_color_layer* l = create_water_color_layer_for_rect(c, ShortRect{0, 0, 60, 80});
  ASSERT_NE(l, nullptr);
  l->tree_level = 1;
  c->append_child(l);
  // Runs of values at canvas positions, in and out of a layer's planes.
  auto put = [](water_color_layer* to, int16_t member, int16_t v, int16_t h, std::vector<uint32_t> values) {
    to->put_plane_row(member, static_cast<int16_t>(v - to->origin_v), static_cast<int16_t>(h - to->origin_h),
                      static_cast<int16_t>(values.size()), values.data());
  };
  auto row_of = [](picture* p, int16_t member, int16_t v, int16_t h, int16_t n) {
    std::vector<uint32_t> out(n);
    p->plane_database(member)->pb_get_extended(static_cast<int16_t>(v - p->origin_v),
                                               static_cast<int16_t>(h - p->origin_h), n, out.data());
    return out;
  };
  // A wet run across row 20 and a dried patch on row 40 that holds no water.
  put(l, kWaterPlane, 20, 30, {water_bits(0.5f), water_bits(2.0f), water_bits(0.25f), water_bits(1.0f)});
  put(l, kSuspendedPlane, 20, 30, {pack_pigment(100, 0, 0), pack_pigment(0, 200, 0), pack_pigment(3, 4, 5), 0});
  put(l, kDepositedPlane, 40, 10, {pack_pigment(0, 0, 900), pack_pigment(1023, 1023, 1023)});
  l->dry = 0;
  l->wet_rect = ShortRect{static_cast<int16_t>(20 - l->origin_v), static_cast<int16_t>(30 - l->origin_h),
                          static_cast<int16_t>(21 - l->origin_v), static_cast<int16_t>(34 - l->origin_h)};
  l->composite_rect(nullptr, false);

  canvas* back = read_from_string(write_to_string(c));
  ASSERT_NE(back, nullptr);
  const std::vector<cruiser*> top = children_of(back);
  ASSERT_EQ(top.size(), 1u);
  water_color_layer* r = as_water_color_layer(static_cast<picture*>(top[0]));
  ASSERT_NE(r, nullptr);
  for (auto [member, v, h, n] : {std::tuple<int16_t, int16_t, int16_t, int16_t>{kWaterPlane, 20, 28, 8},
                                 {kSuspendedPlane, 20, 28, 8}, {kDepositedPlane, 40, 8, 6}, {plane_colour, 20, 28, 8},
                                 {plane_colour, 40, 8, 6}})
    EXPECT_EQ(row_of(r, member, v, h, n), row_of(l, member, v, h, n)) << "plane " << member << " row " << v;
  EXPECT_NE(row_of(r, plane_colour, 40, 10, 1)[0], 0xFFFFFFFFu) << "the settled pigment shows";
  EXPECT_EQ(r->dry, 0);
  const ShortRect& w = r->wet_rect;
  EXPECT_EQ(std::tuple(w.top + r->origin_v, w.left + r->origin_h, w.bottom + r->origin_v, w.right + r->origin_h),
            std::tuple(20, 30, 21, 34));

  // The dried layer reopens dry.
  put(l, kWaterPlane, 20, 30, std::vector<uint32_t>(4, 0));
  l->dry = 1;
  canvas* dried = read_from_string(write_to_string(c));
  ASSERT_NE(dried, nullptr);
  EXPECT_EQ(as_water_color_layer(static_cast<picture*>(children_of(dried)[0]))->dry, 1);
  release_cruiser(dried);
  release_cruiser(back);
  release_cruiser(c);
}

// A liquid ink layer reopens with its ink, the ink's colours, the pixels drawn from them and its
// threshold and amount, so that the next stroke draws it as it was.
TEST_F(NativeRoundTrip, ALiquidInkLayerReopensWithItsInkAndItsSettings) {
  canvas* c = make_canvas(60, 80, folder + "/ink.rif");
  ASSERT_NE(c, nullptr);
  liquid_ink_layer* l = create_liquid_ink_layer_for_rect(c, ShortRect{0, 0, 60, 80});
  ASSERT_NE(l, nullptr);
  l->tree_level = 1;
  c->append_child(l);
  l->threshold = 0.25f;
  l->amount = 0.5f;
  const std::vector<uint32_t> ink(6, water_bits(1.5f)), colour(6, 0x00123456);
  l->plane_database(kInkAmountPlane)->pb_put(static_cast<int16_t>(20 - l->origin_v), static_cast<int16_t>(30 - l->origin_h), 6, ink.data());
  l->plane_database(kInkColourPlane)->pb_put(static_cast<int16_t>(20 - l->origin_v), static_cast<int16_t>(30 - l->origin_h), 6, colour.data());
  render_liquid_ink_layer(l, nullptr);
  canvas* back = read_from_string(write_to_string(c));
  ASSERT_NE(back, nullptr);
  const std::vector<cruiser*> top = children_of(back);
  ASSERT_EQ(top.size(), 1u);
  liquid_ink_layer* r = as_liquid_ink_layer(static_cast<picture*>(top[0]));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->threshold, 0.25f);
  EXPECT_EQ(r->amount, 0.5f);
  for (int16_t member : {int16_t{plane_colour}, kInkColourPlane, kInkAmountPlane})
    for (int16_t h : {28, 30, 33}) {
      EXPECT_EQ(r->plane_database(member)->GetPixel(static_cast<int16_t>(20 - r->origin_v), static_cast<int16_t>(h - r->origin_h)),
                l->plane_database(member)->GetPixel(static_cast<int16_t>(20 - l->origin_v), static_cast<int16_t>(h - l->origin_h)))
          << member << " " << h;
    }
  release_cruiser(back);
  release_cruiser(c);
}

// Impasto paint keeps its height: the depth of an image layer and of the canvas reopens value for
// value at its place, beside a channel whose plane comes before it in the file, and a layer that
// was painted flat reopens without a depth plane of its own.
TEST_F(NativeRoundTrip, ImpastoDepthOfALayerAndOfTheCanvasReopensAsPainted) {
  canvas* c = make_canvas(40, 50, folder + "/thick.rif");
  ASSERT_NE(c, nullptr);
  layer* thick = add_layer(c, ShortRect{4, 6, 30, 44}, 2, "Thick paint");
  layer* flat = add_layer(c, ShortRect{0, 0, 10, 10}, 3, "Flat");
  ASSERT_TRUE(thick && flat);
  c->append_child(thick);
  c->append_child(flat);
  ASSERT_TRUE(ensure_impasto_map(c));
  ASSERT_TRUE(ensure_depth_database(thick));
  ASSERT_NE(new_mask_channel(thick, thick->height, thick->width), nullptr);
  // Runs of depth at canvas positions: ridges on the layer, a trough on the canvas.
  auto put = [](picture* p, int16_t v, int16_t h, std::vector<uint32_t> values) {
    p->plane_database(plane_depth)->pb_put_nomask(static_cast<int16_t>(v - p->origin_v),
                                                  static_cast<int16_t>(h - p->origin_h),
                                                  static_cast<int16_t>(values.size()), values.data());
  };
  auto row_of = [](picture* p, int16_t v, int16_t h, int16_t n) {
    std::vector<uint32_t> out(n);
    p->plane_database(plane_depth)->pb_get_extended(static_cast<int16_t>(v - p->origin_v),
                                                    static_cast<int16_t>(h - p->origin_h), n, out.data());
    return out;
  };
  put(thick, 5, 10, {0x9000, 0xA000, 0xC000, 0xFFFF});
  put(thick, 29, 40, {0x8100, 0x8200, 0x8300, 0x8400});
  put(c, 12, 14, {0x4000, 0x7000, 0x8000});

  canvas* back = read_from_string(write_to_string(c));
  ASSERT_NE(back, nullptr);
  const std::vector<cruiser*> top = children_of(back);
  ASSERT_EQ(top.size(), 2u);
  auto* thick_back = static_cast<picture*>(top[0]);
  ASSERT_NE(thick_back->plane_database(plane_depth), nullptr) << "the painted layer keeps its depth";
  EXPECT_EQ(row_of(thick_back, 5, 8, 8), row_of(thick, 5, 8, 8));
  EXPECT_EQ(row_of(thick_back, 29, 38, 6), row_of(thick, 29, 38, 6)) << "the last row and column";
  EXPECT_EQ(mask_channels_of(*thick_back).size(), 1u);
  ASSERT_NE(back->plane_database(plane_depth), nullptr) << "the canvas keeps its depth";
  EXPECT_EQ(row_of(back, 12, 12, 6), row_of(c, 12, 12, 6));
  EXPECT_EQ(static_cast<picture*>(top[1])->plane_database(plane_depth), nullptr);
  release_cruiser(back);
  release_cruiser(c);
}

namespace {

// A shape group opened and saved again unchanged writes the very bytes it was opened from, its
// members' points in the order they were saved, members of members too; the fixture's contours
// enclose nothing, which no orientation may turn round.
TEST_F(NativeRoundTrip, AShapeGroupOpenedAndSavedAgainWritesTheSameBytes) {
  canvas* c = make_canvas(50, 50, folder + "/resave.rif");
  shape* s = triangle("Group", 0x00112233);
  shape* member = triangle("Member", 0x00445566);
  member->link_text = "https://example.org/member";
  s->append_member(member);
  member->append_member(triangle("Inner", 0x00778899));
  s->append_member(triangle("Last", 0x00445566));
  c->append_child(s);
  orient_shape_contours(s, 1);  // as every shape is when it is made
  const std::string saved = write_to_string(c);
  canvas* back = read_from_string(saved);
  ASSERT_NE(back, nullptr);
  const std::string again = write_to_string(back);
  EXPECT_EQ(again.size(), saved.size());
  EXPECT_EQ(std::mismatch(saved.begin(), saved.end(), again.begin(), again.end()).first - saved.begin(),
            static_cast<std::ptrdiff_t>(saved.size()));
  release_cruiser(back);
  release_cruiser(c);
}

}  // namespace
