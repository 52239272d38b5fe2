// The watercolour layer: its planes and geometry, compositing pigment into pixels, writing plane
// rows and one step of the wet paint.
#include <array>

#include "color_converter.h"
#include "document/compositing/layer_composite.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_commands.h"
#include "effects/liquid_ink_layer.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "shapes/item_paths.h"
#include "tbx_rect.h"
#include "water_color_fixture.h"

namespace {

using WaterColour = WaterColourFixture;

constexpr int16_t kStrokeOperation = 1;

// A canvas of six tiles, so that a step's tiles are only part of the layer.
class WaterColourUndo : public WaterColourFixture {
 protected:
  WaterColourUndo() {
    height_ = 480;
    width_ = 720;
  }
  // Every plane of the layer, whole.
  static std::vector<uint32_t> planes(water_color_layer* l) {
    std::vector<uint32_t> out;
    std::vector<uint32_t> row(static_cast<size_t>(l->width));
    for (int16_t member : {kPixelCode, kWaterPlane, kDepositedPlane, kSuspendedPlane})
      for (int16_t v = 0; v < l->height; ++v) {
        l->plane_database(member)->pb_get(v, 0, l->width, row.data());
        out.insert(out.end(), row.begin(), row.end());
      }
    return out;
  }
  // Wet pigment over the rectangle (canvas coordinates), as a brush lays it.
  static void wet(water_color_layer* l, const ShortRect& r, float water) {
    const ShortRect own{static_cast<int16_t>(r.top - l->origin_v), static_cast<int16_t>(r.left - l->origin_h),
                        static_cast<int16_t>(r.bottom - l->origin_v), static_cast<int16_t>(r.right - l->origin_h)};
    for (int16_t code : {kSuspendedCode, kDepositedCode, kWaterCode, kPixelCode}) save_water_color_plane_tiles(l, code, own);
    for (int16_t v = r.top; v < r.bottom; ++v)
      for (int16_t h = r.left; h < r.right; ++h) {
        put(l, kWaterPlane, v, h, water_bits(water));
        put(l, kSuspendedPlane, v, h, pack_pigment(300, 120, 40));
      }
    l->grow_wet_rect(own);
    l->composite_rect(&own, true);
  }
  // The dry flag and the wet rectangle as they stand.
  static std::array<int16_t, 5> wet_state(const water_color_layer* l) {
    return {l->dry, l->wet_rect.top, l->wet_rect.left, l->wet_rect.bottom, l->wet_rect.right};
  }
  // What reading the whole water plane finds, the layer's state left as it was.
  static std::array<int16_t, 5> whole_read(water_color_layer* l) {
    const uint8_t dry = l->dry;
    const ShortRect rect = l->wet_rect;
    l->find_wet_area();
    const std::array<int16_t, 5> found = wet_state(l);
    l->dry = dry;
    l->wet_rect = rect;
    return found;
  }
};

TEST_F(WaterColour, ANewLayerCoversTheCanvasWithItsMarginIsCurrentAndRecorded) {
  ASSERT_TRUE(new_water_color_layer(false));
  auto* first = as_water_color_layer(static_cast<picture*>(dynamic_cast<layer*>(c->current_layer)));
  ASSERT_NE(first, nullptr);
  // From the menu the new layer is selected alone; at a stroke's start it goes in above the
  // current layer, which is no longer selected.
  ASSERT_TRUE(new_water_color_layer(false));
  auto* l = as_water_color_layer(static_cast<picture*>(dynamic_cast<layer*>(c->current_layer)));
  ASSERT_NE(l, nullptr);
  EXPECT_NE(l, first);
  EXPECT_EQ(l->selected, 1);
  EXPECT_EQ(first->selected, 0);
  c->set_current_layer(first);
  ASSERT_TRUE(new_water_color_layer(true));
  auto* above = as_water_color_layer(static_cast<picture*>(dynamic_cast<layer*>(c->current_layer)));
  ASSERT_NE(above, nullptr);
  EXPECT_EQ(above->link.prev, &first->link);
  EXPECT_EQ(first->selected, 0);
  EXPECT_EQ(above->selected, 1);
  EXPECT_EQ(l->width, 240);  // 200 rounded up to a tile
  EXPECT_EQ(l->height, 240);
  EXPECT_EQ(l->origin_h, -50);
  EXPECT_EQ(l->dry, 1);
  EXPECT_EQ(l->plane_database(0)->GetPixel(0, 0), 0xFFFFFFFFu);
  // Recorded as "create_new_water_color_layer", a bare record of opcode 307.
  ASSERT_GE(recording_.bytes.size(), 8u);
  EXPECT_EQ(recording_.bytes[recording_.bytes.size() - 8], 307 >> 8);
  EXPECT_EQ(recording_.bytes[recording_.bytes.size() - 7], 307 & 0xFF);
  // Disguised, it is an image layer with its pixel plane alone.
  l->show_as_image_layer(true);
  EXPECT_EQ(l->kind, kind_image_layer);
  EXPECT_FALSE(l->plane_database(kWaterPlane)->IsValid());
  l->show_as_image_layer(false);
  EXPECT_EQ(l->kind, kind_watercolour_layer);
  EXPECT_TRUE(l->plane_database(kSuspendedPlane)->IsValid());
}

// A layer made for a rectangle covers the rectangle and the canvas with its margin, and is
// placed at that area's top-left corner: across by its left edge, down by its top edge.
TEST_F(WaterColour, ALayerForARectanglePlacesItselfAtTheCornerOfWhatItCovers) {
  water_color_layer* l = create_water_color_layer_for_rect(c, ShortRect{-200, 10, 20, 60});
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->origin_h, -kLayerMargin);
  EXPECT_EQ(l->origin_v, -200 - kLayerMargin);
  EXPECT_EQ(l->bounds.top, -200);
  EXPECT_EQ(l->bounds.right, 60);
  EXPECT_GE(l->origin_v + l->height, c->height + kLayerMargin);
  EXPECT_GE(l->origin_h + l->width, c->width + kLayerMargin);
  EXPECT_TRUE(l->plane_database(kWaterPlane)->IsValid());
  EXPECT_EQ(l->dry, 1);
  release_cruiser(l);
}

// The brush creator's scratch pad paints into the watercolour layer it has; any other document
// gets a new one each time.
TEST_F(WaterColour, TheBrushCreatorsScratchPadKeepsItsWatercolourLayer) {
  water_color_layer* first = create_water_color_layer(c, false);
  ASSERT_NE(first, nullptr);
  water_color_layer* second = create_water_color_layer(c, false);
  EXPECT_NE(second, first);
  c->brush_creator = 1;
  EXPECT_EQ(create_water_color_layer(c, false), first);
  c->brush_creator = 0;
}

TEST_F(WaterColour, PigmentCompositesThroughTheDensityTableAndNoPigmentIsEmpty) {
  water_color_layer* l = create_water_color_layer(c, false);
  ASSERT_NE(l, nullptr);
  const uint32_t deposited[2] = {100u << 20, 0}, suspended[2] = {50u << 20 | 7, 0};
  l->plane_database(kDepositedPlane)->pb_put(3, 4, 2, deposited);
  l->plane_database(kSuspendedPlane)->pb_put(3, 4, 2, suspended);
  const ShortRect r{0, 0, 10, 10};
  ASSERT_TRUE(l->composite_rect(&r, false));
  const uint8_t* d = ColorConverter::m_dtab;
  EXPECT_EQ(l->plane_database(0)->GetPixel(3, 4),
            (static_cast<uint32_t>(d[150]) << 16) | (static_cast<uint32_t>(d[0]) << 8) | d[7]);
  EXPECT_EQ(l->plane_database(0)->GetPixel(3, 5), 0xFFFFFFFFu);
  // A rectangle wholly outside the layer changes nothing and succeeds.
  const ShortRect outside{300, 300, 310, 310};
  EXPECT_TRUE(l->composite_rect(&outside, false));
}

// The layer is seen through its own transparency: the canvas shows wherever it holds no
// pigment, whichever way the layer was made.
TEST_F(WaterColour, TheCanvasShowsThroughWhereTheLayerHoldsNoPigment) {
  const uint32_t black = 0x00000000;
  c->plane_database(0)->pb_put(60, 60, 1, &black);
  c->plane_database(0)->pb_put(20, 20, 1, &black);
  water_color_layer* whole = create_water_color_layer(c, false);
  water_color_layer* part = create_water_color_layer_for_rect(c, ShortRect{10, 10, 30, 30});
  ASSERT_NE(whole, nullptr);
  ASSERT_NE(part, nullptr);
  c->append_child(part);
  const uint32_t pigment = 600u << 20 | 600u << 10 | 600u;
  put(whole, kDepositedPlane, 61, 60, pigment);
  ASSERT_TRUE(whole->composite_rect(nullptr, false));
  ASSERT_TRUE(part->composite_rect(nullptr, false));
  uint32_t row[2] = {};
  read_composite_row(c, 60, 59, 2, row);
  EXPECT_EQ(row[0], 0x00FFFFFFu);
  EXPECT_EQ(row[1], black);
  read_composite_row(c, 20, 20, 1, row);
  EXPECT_EQ(row[0], black);
  const uint8_t d = ColorConverter::m_dtab[600];
  read_composite_row(c, 61, 60, 1, row);
  EXPECT_EQ(row[0], static_cast<uint32_t>(d) << 16 | static_cast<uint32_t>(d) << 8 | d);
}

// Watercolour is a glaze: even the faintest wash darkens what lies below it and never covers it
// with the paper white of its own pixels, however the layer was made.
TEST_F(WaterColour, PigmentGlazesThePaintBelowIt) {
  const uint32_t below = 0x00204080;
  c->plane_database(0)->pb_put(61, 60, 1, &below);
  c->plane_database(0)->pb_put(20, 20, 1, &below);
  water_color_layer* whole = create_water_color_layer(c, false);
  water_color_layer* part = create_water_color_layer_for_rect(c, ShortRect{10, 10, 30, 30});
  ASSERT_NE(whole, nullptr);
  ASSERT_NE(part, nullptr);
  c->append_child(part);
  const uint32_t faint = 20u << 20 | 20u << 10 | 20u;
  put(whole, kDepositedPlane, 61, 60, faint);
  put(part, kDepositedPlane, 20, 20, faint);
  ASSERT_TRUE(whole->composite_rect(nullptr, false));
  ASSERT_TRUE(part->composite_rect(nullptr, false));
  for (const auto& [row, column] : {std::pair<int16_t, int16_t>{61, 60}, {20, 20}}) {
    uint32_t seen = 0;
    read_composite_row(c, row, column, 1, &seen);
    for (int shift : {16, 8, 0}) {
      const uint32_t channel = seen >> shift & 0xFF, under = below >> shift & 0xFF;
      EXPECT_LE(channel, under) << "at " << row << "," << column;
      EXPECT_GE(channel * 2, under) << "at " << row << "," << column;
    }
  }
}

TEST_F(WaterColour, APlaneRowStartingLeftOfTheLayerKeepsItsRightPart) {
  water_color_layer* l = create_water_color_layer(c, false);
  ASSERT_NE(l, nullptr);
  uint32_t values[10];
  for (uint32_t i = 0; i < 10; ++i) values[i] = i + 1;
  l->put_plane_row(kDepositedPlane, 2, -5, 10, values);
  EXPECT_EQ(l->plane_database(kDepositedPlane)->GetPixel(2, 0), 6u);
  EXPECT_EQ(l->plane_database(kDepositedPlane)->GetPixel(2, 4), 10u);
  EXPECT_EQ(l->plane_database(kDepositedPlane)->GetPixel(2, 5), 0u);
  l->put_plane_row(kDepositedPlane, -1, 0, 10, values);  // rows outside: nothing
}

TEST_F(WaterColour, WaterBelowTheThresholdEvaporatesAndItsPigmentSettles) {
  water_color_layer* l = create_water_color_layer(c, false);
  ASSERT_NE(l, nullptr);
  ShortRect changed;
  EXPECT_FALSE(l->diffuse_step(changed));  // dry: nothing to do
  EXPECT_EQ(changed.right, 0);
  current_brush_variant.evaporation_threshold = 0.5f;
  current_brush_variant.pickup = 0.0f;
  const uint32_t water[1] = {water_bits(0.25f)}, suspended[1] = {200u << 20 | 100u << 10 | 50u};
  l->plane_database(kWaterPlane)->pb_put(20, 30, 1, water);
  l->plane_database(kSuspendedPlane)->pb_put(20, 30, 1, suspended);
  l->grow_wet_rect(ShortRect{20, 30, 21, 31});
  ShortRect ran;
  EXPECT_EQ(advance_wet_paint(l, ran), 1);
  EXPECT_EQ(l->dry, 1);
  EXPECT_EQ(l->rect_empty, 1);
  EXPECT_EQ(ran.left, 30);
  EXPECT_EQ(l->plane_database(kSuspendedPlane)->GetPixel(20, 30), 0u);
  EXPECT_EQ(l->plane_database(kDepositedPlane)->GetPixel(20, 30), suspended[0]);
  EXPECT_EQ(advance_wet_paint(l, ran), 0);  // no dab waits
}

// A stroke's pass after a later dab still works on the paint laid before it: what lies behind
// the pen keeps spreading and drying with the pen, not only once the stroke is over.
TEST_F(WaterColour, APassAfterANewDabKeepsWorkingOnThePaintBehindThePen) {
  water_color_layer* l = create_water_color_layer(c, false);
  ASSERT_NE(l, nullptr);
  current_brush_variant.evaporation_threshold = 0.01f;
  current_brush_variant.dry_rate = 0.5f;
  current_brush_variant.pickup = 0.0f;
  auto dab = [&](int16_t row, int16_t column) {
    const uint32_t water[1] = {water_bits(1.0f)}, suspended[1] = {200u << 20};
    l->plane_database(kWaterPlane)->pb_put(row, column, 1, water);
    l->plane_database(kSuspendedPlane)->pb_put(row, column, 1, suspended);
    l->grow_wet_rect(ShortRect{row, column, static_cast<int16_t>(row + 1), static_cast<int16_t>(column + 1)});
  };
  auto water_around = [&](int16_t row, int16_t column) {
    double sum = 0;
    for (int16_t v = static_cast<int16_t>(row - 3); v <= row + 3; ++v)
      for (int16_t h = static_cast<int16_t>(column - 3); h <= column + 3; ++h)
        sum += water_value(l->plane_database(kWaterPlane)->GetPixel(v, h));
    return sum;
  };
  ShortRect ran;
  dab(20, 30);
  ASSERT_EQ(advance_wet_paint(l, ran), 1);
  ASSERT_EQ(l->dry, 0);
  const double behind = water_around(20, 30);
  ASSERT_GT(behind, 0.0);
  // The pen has moved on a hundred pixels.
  dab(20, 130);
  ASSERT_EQ(advance_wet_paint(l, ran), 1);
  EXPECT_LE(l->wet_rect.left, 30);
  EXPECT_GE(l->wet_rect.right, 131);
  EXPECT_LT(water_around(20, 30), behind) << "the paint behind the pen went on drying";
  // What the pass may have changed, and so composites, reaches back to it too.
  EXPECT_LE(ran.left, 30);
  // A dry layer starts again from its next dab.
  current_brush_variant.evaporation_threshold = 2.0f;
  ASSERT_TRUE(l->diffuse_step(ran));
  ASSERT_EQ(l->dry, 1);
  dab(100, 100);
  EXPECT_EQ(l->wet_rect.left, 100);
  EXPECT_EQ(l->wet_rect.right, 101);
}

TEST_F(WaterColour, ConversionPutsAnImageLayerOfItsPixelsInItsPlace) {
  ASSERT_TRUE(new_water_color_layer(false));
  water_color_layer* l = current_water_color_layer();
  ASSERT_NE(l, nullptr);
  put(l, kDepositedPlane, 10, 10, pack_pigment(600, 0, 0));
  l->composite_rect(nullptr, false);
  const uint32_t shown = at(l, 0, 10, 10);
  ASSERT_NE(shown, 0xFFFFFFFFu);
  begin_layer_list_undo(284, c);
  ASSERT_TRUE(convert_water_color_layer_to_image_layer(l));
  end_undo_checkpoint();
  auto* copy = dynamic_cast<layer*>(c->current_layer);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->kind, kind_image_layer);
  EXPECT_EQ(copy->plane_database(kWaterPlane), nullptr);  // the pixels alone
  EXPECT_EQ(copy->plane_database(0)->GetPixel(static_cast<int16_t>(10 - copy->origin_v), static_cast<int16_t>(10 - copy->origin_h)),
            shown);
  EXPECT_EQ(c->children.next, &copy->link);  // in the old layer's place
  EXPECT_EQ(c->children.prev, &copy->link);
  // One undo gives the watercolour layer back.
  undo_last_operation(false);
  EXPECT_EQ(current_water_color_layer(), l);
}

// Convert to Default Layer on a watercolour or a liquid-ink layer is recorded, and the recording
// replayed on the document as it was converts that layer again and nothing else: alone selected,
// and with another such layer selected beside it, whose selection the script gives back.
TEST_F(WaterColour, ConvertToDefaultLayerIsRecordedAndItsReplayConvertsTheSameLayer) {
  ASSERT_TRUE(register_builtin_script_commands());
  attach_recording_session(&recording_);  // the registry starts without sessions
  ASSERT_TRUE(new_water_color_layer(false));
  water_color_layer* other = current_water_color_layer();
  ASSERT_NE(other, nullptr);
  for (bool ink : {false, true}) {
    for (bool with_other : {false, true}) {
      SCOPED_TRACE(std::string(ink ? "liquid ink" : "watercolour") + (with_other ? ", another selected" : ""));
      cruiser* target = nullptr;
      if (ink) {
        target = add_liquid_ink_layer(c, true);
      } else if (new_water_color_layer(true)) {
        target = c->current_layer;
        put(current_water_color_layer(), kDepositedPlane, 10, 10, pack_pigment(600, 0, 0));
        current_water_color_layer()->composite_rect(nullptr, false);
      }
      ASSERT_NE(target, nullptr);
      const int16_t kind = target->kind;
      deselect_all_layers(c);
      target->selected = 1;
      other->selected = with_other ? 1 : 0;
      c->set_current_layer(target);
      const auto shown = [&](cruiser* item) {
        auto* l = dynamic_cast<layer*>(item);
        return l->plane_database(0)->GetPixel(static_cast<int16_t>(10 - l->origin_v),
                                              static_cast<int16_t>(10 - l->origin_h));
      };
      const uint32_t before = shown(target);
      const size_t mark = recording_.bytes.size();

      convert_to_default_layer();
      cruiser* made = c->current_layer;
      ASSERT_NE(made, nullptr);
      ASSERT_EQ(made->kind, kind_image_layer);
      EXPECT_EQ(shown(made), before);
      EXPECT_EQ(other->kind, kind_watercolour_layer);
      const std::string selected = build_item_path(made) + "," + build_item_path(other);  // topmost first
      ScriptSession script;
      script.bytes.assign(recording_.bytes.begin() + static_cast<std::ptrdiff_t>(mark), recording_.bytes.end());
      std::string text;
      ASSERT_TRUE(print_session(&script, &text));
      EXPECT_EQ(text, with_other ? "floating_select \"" + build_item_path(made) + "\"\nconvert_to_floater\n" +
                                       "floating_select \"" + selected + "\"\n"
                                 : std::string("convert_to_floater\n"));

      // Undone, the layer is back as it was, selection and all; the replay converts it again.
      undo_last_operation(false);
      ASSERT_EQ(c->current_layer, target);
      ASSERT_EQ(target->kind, kind);
      target->selected = 1;
      other->selected = with_other ? 1 : 0;
      detach_recording_session(&recording_);
      PlaybackState state;
      script.read_position = 0;
      EXPECT_TRUE(play_session(&script, &state));
      attach_recording_session(&recording_);
      made = c->current_layer;
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(made->kind, kind_image_layer);
      EXPECT_EQ(shown(made), before);
      EXPECT_EQ(other->kind, kind_watercolour_layer);
      EXPECT_EQ(other->selected, with_other ? 1 : 0);
      EXPECT_EQ(made->selected, 1);
    }
  }
}

// Undo and redo of wet paint read the water again only in the tiles they give back and the wet
// rectangle around them: they find the dry flag and the wet rectangle that reading the whole
// plane finds, and give every plane back exactly.
TEST_F(WaterColourUndo, UndoAndRedoOfWetPaintFindTheWetAreaAWholeReadFinds) {
  struct Case {
    const char* name;
    ShortRect wash;    // wet before the stroke (canvas coordinates); empty: the layer is dry
    ShortRect stroke;  // what the stroke wets
    bool brush_stroke; // the record a brush stroke opens, else a layer command's
    bool spreads;      // a pass of the wet paint runs before the stroke ends
  };
  const Case cases[] = {
      {"on a dry layer", {}, {20, 30, 60, 90}, true, false},
      {"beside a wash in other tiles", {400, 600, 430, 660}, {20, 30, 60, 90}, true, false},
      {"over a wash it half covers", {200, 200, 280, 260}, {100, 100, 220, 230}, false, false},
      {"spreading past the water", {300, 20, 310, 40}, {20, 300, 60, 330}, true, true},
  };
  current_brush_variant.evaporation_threshold = 0.01f;
  current_brush_variant.dry_rate = 0.9f;
  current_brush_variant.pickup = 0.0f;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    water_color_layer* l = create_water_color_layer(c, false);
    ASSERT_NE(l, nullptr);
    if (!tbx_empty_rect(k.wash)) {
      c->undo_off = 1;
      wet(l, k.wash, 1.5f);
      c->undo_off = 0;
    }
    const std::vector<uint32_t> before = planes(l);
    const std::array<int16_t, 5> wet_before = whole_read(l);
    ASSERT_TRUE(begin_layer_undo(c, l, false, kStrokeOperation, nullptr));
    if (k.brush_stroke) newest_undo_record(c)->stroke = 1;
    wet(l, k.stroke, 2.0f);
    if (k.spreads) {
      ShortRect ran;
      ASSERT_EQ(advance_wet_paint(l, ran), 1);
    }
    end_undo_checkpoint();
    const std::vector<uint32_t> painted = planes(l);
    const std::array<int16_t, 5> wet_painted = whole_read(l);
    ASSERT_EQ(wet_painted[0], 0);

    undo_last_operation(false);
    EXPECT_EQ(planes(l), before);
    EXPECT_EQ(wet_state(l), whole_read(l));
    EXPECT_EQ(wet_state(l)[0], wet_before[0]);
    redo_last_operation();
    EXPECT_EQ(planes(l), painted);
    EXPECT_EQ(wet_state(l), wet_painted);
    undo_last_operation(false);
    EXPECT_EQ(wet_state(l), whole_read(l));
  }
}

}  // namespace
