#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/files/preference_fields.h"
#include "brushes/brush_library_commands.h"
#include "brushes/method_categories.h"
#include "palettes/PaletteRecord.h"
#include "TbxWindowRecord.h"
#include "document/layers/layer_commands.h"
#include "document/layers/layer_indicators.h"
#include "effects/weaves/current_weave.h"
#include "paint/brush_substitution.h"
#include "paint/paint_commands.h"
#include "paint/stroke_loop.h"
#include "palettes/palette_group_hiding.h"
#include "scripts/rows/script_list_state.h"
#include "scripts/rows/scripts_palette_commands.h"
#include "selection/private_clipboard.h"
#include "shapes/shape_commands.h"
#include "shapes/shape_creation.h"
#include "shapes/compound_paths.h"
#include "document/tree/shape.h"
#include "brush_variant_record.h"
#include "app/files/preferences.h"
#include "color/color_commands.h"
#include "commands/command_condition_map.h"
#include "commands/item_texts.h"
#include "commands/menu_conditions.h"
#include "commands/menu_state_flags.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/text_cruiser.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_menu_items.h"
#include "palettes/palette_obj.h"
#include "program_strings.h"
#include "tbx_menu.h"
#include "view/current_grid.h"
#include "view/GridSettings.h"
#include "paint/clone_points.h"
#include "color/colour_controls.h"
#include "tbx_memory.h"
#include "fresh_menu_conditions.h"

namespace {

// The colour display mode, bits 0x60 of the preference record's second byte.
void set_colour_display_bits(uint8_t bits) {
  preference_record().level = static_cast<uint8_t>((preference_record().level & ~0x60) | bits);
}

const unsigned char* p(const char* text) {
  static std::vector<std::string> kept;
  kept.push_back(std::string(1, static_cast<char>(std::char_traits<char>::length(text))) + text);
  return reinterpret_cast<const unsigned char*>(kept.back().c_str());
}

// The world states the conditions are read in.
enum World {
  kNoDocument,
  kDocument,             // a fresh canvas: no layers, no selection
  kSelection,            // a rectangular selection, no layer
  kImageLayer,           // one image layer, current and alone selected
  kImageLayerSelection,  // the same with a rectangular selection
  kLockedLayer,          // one locked image layer, current and selected
  kTextLayer,            // one text layer, current and selected
  kGroup,                // a closed group holding an image layer, current and selected
  kTwoLayers,            // two image layers, both selected, the first current
  kWorldCount
};

const char* const kWorldNames[kWorldCount] = {"no document", "document",     "selection", "image layer",
                                              "layer+selection", "locked layer", "text layer", "group",
                                              "two layers"};

class WorldFixture : public ::testing::Test {
 protected:
  void SetUp() override { previous_canvas_ = current_canvas; }
  void TearDown() override {
    current_canvas = previous_canvas_;
    document_.reset();
  }

  // Builds the world and makes it current; the canvas owns every item added.
  void enter(World world) {
    current_canvas = previous_canvas_;
    document_.reset();
    if (world == kNoDocument) {
      current_canvas = nullptr;
      return;
    }
    document_ = std::make_unique<canvas>();
    document_->is_canvas = 1;
    if (world == kSelection || world == kImageLayerSelection) {
      document_->selection_active = 1;
      document_->has_sel_rect = 1;
    }
    cruiser* current = nullptr;
    switch (world) {
      case kImageLayer:
      case kImageLayerSelection:
      case kLockedLayer:
        current = add(new layer);
        if (world == kLockedLayer) current->flags |= kItemLocked;
        break;
      case kTextLayer: current = add(new text_cruiser); break;
      case kGroup: {
        auto* group = new cruiser_group;
        group->kind = kind_group;
        group->append_child(new layer);
        current = add(group);
        break;
      }
      case kTwoLayers:
        current = add(new layer);
        add(new layer);
        break;
      default: break;
    }
    current_canvas = document_.get();
    if (current) document_->set_current_layer(current);
  }

  cruiser* add(cruiser* item) {
    item->selected = 1;
    document_->append_child(item);
    return item;
  }

  canvas* previous_canvas_ = nullptr;
  std::unique_ptr<canvas> document_;
};

// 2 stands for "no rule", as the conditions answer it.
struct ConditionRow {
  int16_t condition;
  int16_t expected[kWorldCount];
};

// no doc, doc, sel, image, image+sel, locked, text, group, two
const std::vector<ConditionRow>& condition_rows() {
  static const std::vector<ConditionRow> rows = {
      {2, {0, 1, 1, 1, 1, 1, 1, 1, 1}},    // a document
      {3, {0, 1, 1, 1, 1, 0, 1, 1, 1}},    // the paint target is not locked
      {4, {2, 2, 2, 1, 1, 0, 1, 1, 1}},    // no selected item locked
      {5, {2, 2, 2, 1, 1, 0, 1, 1, 1}},    // no item of the stack locked
      {6, {0, 0, 0, 1, 1, 1, 1, 1, 1}},    // unsaved changes: making a layer current is one
      {7, {2, 0, 0, 0, 0, 0, 0, 0, 0}},    // a movie
      {9, {0, 0, 0, 0, 0, 0, 0, 0, 0}},    // a file to revert to
      {8, {0, 0, 0, 0, 0, 0, 0, 0, 0}},    // a pattern document
      {10, {0, 0, 0, 0, 0, 0, 0, 0, 0}},   // impasto shown
      {16, {0, 0, 1, 0, 1, 0, 0, 0, 0}},   // SEL
      {17, {0, 0, 0, 0, 0, 0, 0, 0, 1}},   // MANY
      {18, {2, 2, 1, 2, 1, 2, 2, 2, 2}},   // a rectangular selection
      {19, {0, 0, 0, 0, 0, 0, 0, 0, 0}},   // the selection marquee shown
      {20, {2, 0, 0, 0, 0, 0, 0, 0, 0}},   // an active selection or path: no frisket here
      {21, {2, 2, 0, 2, 0, 2, 2, 2, 2}},   // a selection that is not rectangular
      {22, {2, 0, 0, 0, 0, 0, 0, 0, 0}},   // something to reselect
      {23, {0, 0, 1, 0, 1, 0, 0, 0, 0}},   // a selection, and at most one image layer
      {24, {2, 0, 0, 0, 0, 0, 0, 0, 0}},   // mask channels
      {25, {2, 2, 2, 2, 2, 2, 2, 2, 2}},   // the current channel's mask type: no channel
      {26, {2, 2, 2, 2, 2, 2, 2, 2, 2}},
      {27, {0, 0, 1, 1, 1, 1, 1, 1, 1}},   // SEL or HL
      {28, {2, 2, 0, 1, 0, 1, 0, 0, 0}},   // ONE without a selection
      {29, {0, 0, 0, 0, 0, 0, 0, 0, 0}},   // an image layer inside an image layer
      {30, {0, 0, 0, 0, 0, 0, 0, 0, 0}},   // an image layer holding items
      {31, {2, 0, 0, 1, 1, 1, 1, 1, 1}},   // top-level layers
      {32, {0, 0, 0, 1, 1, 1, 1, 1, 1}},   // HL
      {33, {2, 2, 2, 0, 0, 0, 0, 1, 0}},   // a selected group
      {34, {2, 2, 2, 1, 1, 1, 0, 1, 1}},   // all shapes, all image layers or all plug-ins
      {36, {0, 0, 0, 1, 1, 1, 1, 1, 1}},   // HL and no locked plug-in
      {37, {0, 0, 0, 0, 0, 0, 0, 0, 0}},   // a reference layer
      {38, {2, 2, 2, 0, 0, 0, 0, 0, 0}},   // a plug-in layer
      {39, {2, 0, 0, 0, 0, 0, 1, 0, 0}},   // a text layer
      {40, {2, 0, 0, 0, 0, 0, 1, 1, 0}},   // not a plain image layer
      {41, {2, 2, 2, 2, 2, 2, 2, 2, 2}},   // plug-in flag 0x1
      {43, {2, 2, 2, 0, 0, 0, 0, 0, 0}},   // a layer a plug-in works on: no plug-in current
      {46, {2, 0, 0, 0, 0, 0, 0, 0, 0}},   // shapes selected
      {47, {2, 2, 2, 2, 2, 2, 0, 0, 0}},   // shape attributes
      {80, {2, 0, 0, 0, 0, 0, 0, 0, 0}},   // a watercolour layer
      {81, {2, 0, 0, 0, 0, 0, 0, 0, 0}},   // wet digital watercolour: no wet paint
      {82, {2, 2, 2, 2, 2, 2, 2, 2, 2}},   // the watercolour layer's state
      {83, {2, 0, 0, 0, 0, 0, 0, 0, 0}},   // an impasto depth map
      {86, {2, 0, 0, 0, 0, 0, 0, 0, 0}},   // tracing paper with a document
      {87, {0, 0, 0, 0, 0, 0, 0, 0, 0}},   // rulers
      {88, {0, 0, 0, 0, 0, 0, 0, 0, 0}},   // rulers' snap and shown flags: no rulers
      {89, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {90, {0, 0, 0, 0, 0, 0, 0, 0, 0}},   // guides
      {91, {0, 0, 0, 0, 0, 0, 0, 0, 0}},   // guides' snap and shown flags: no guides
      {92, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {96, {0, 0, 0, 0, 0, 0, 0, 0, 0}},   // full screen: no edit area
      {97, {2, 1, 1, 1, 1, 1, 1, 1, 1}},   // annotations shown: on from the start
      {101, {2, 0, 0, 0, 0, 0, 0, 0, 0}},  // something to undo
      {102, {2, 2, 2, 2, 2, 2, 2, 2, 2}},  // fade: nothing to undo
      {103, {2, 0, 0, 0, 0, 0, 0, 0, 0}},  // something to redo
      {107, {2, 0, 0, 0, 0, 0, 0, 0, 0}},  // a pattern
      {108, {2, 2, 2, 2, 2, 2, 0, 2, 2}},  // a text layer with an effect
      {109, {2, 2, 2, 2, 2, 2, 2, 2, 2}},  // the edit area's document state: no edit area
      {117, {2, 2, 2, 2, 2, 2, 2, 2, 2}},  // clear new frames: no movie
      {118, {2, 1, 1, 1, 1, 1, 1, 1, 1}},  // no selected watercolour layer
      {119, {2, 1, 1, 1, 1, 1, 1, 1, 1}},  // no active selection or path
      {120, {1, 1, 1, 1, 1, 1, 1, 1, 1}},  // no open group selected
      {170, {2, 0, 0, 1, 1, 1, 0, 0, 1}},  // something to mask
      {174, {1, 1, 1, 0, 0, 0, 0, 1, 0}},  // no layer that can take a mask
      {175, {1, 1, 1, 0, 0, 0, 1, 1, 0}},  // not a plain image layer without a mask
      {176, {1, 1, 1, 1, 1, 1, 1, 1, 1}},  // no layer mask
      {177, {2, 2, 2, 2, 2, 2, 2, 2, 2}},  // a layer mask
      {178, {2, 2, 2, 2, 2, 2, 2, 2, 2}},  // a channel of mask type 4: no channel
      {180, {2, 0, 0, 0, 0, 0, 0, 1, 1}},  // several layers, or a group
      {182, {0, 0, 0, 0, 0, 0, 0, 0, 0}},  // the transform tool
      {183, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {184, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  return rows;
}

TEST_F(WorldFixture, EachConditionAnswersItsRuleInEachWorld) {
  for (int w = 0; w < kWorldCount; ++w) {
    enter(static_cast<World>(w));
    for (const ConditionRow& row : condition_rows())
      EXPECT_EQ(query_menu_condition(row.condition), row.expected[w])
          << "condition " << row.condition << " with " << kWorldNames[w];
  }
}


// The conditions that read one flag of the document or of the program: each follows its flag,
// and those of the document answer their no-document value without one.
TEST_F(WorldFixture, EachFlagConditionFollowsItsFlag) {
  struct FlagCondition {
    int16_t condition;
    std::function<void(bool)> set;
    int16_t without_document;  // -1: the flag is the program's, read without a document too
  };
  auto canvas_flag = [this](uint8_t canvas::*field) {
    return [this, field](bool on) { document_.get()->*field = on ? 1 : 0; };
  };
  const FlagCondition kConditions[] = {
      // Define Pattern and a checked-out pattern set the picture's own pattern flag.
      {8, canvas_flag(&canvas::wrap_around), 0},
      {107, canvas_flag(&canvas::wrap_around), kNoRule},
      {9, canvas_flag(&canvas::has_file), 0},
      {10, canvas_flag(&canvas::impasto_lit), 0},
      {19, [this](bool on) { document_->selection_state.marquee_shown = on ? 1 : 0; }, 0},
      {95, [](bool on) { grid_flags().snap = on ? 1 : 0; }, 0},
      {121, [](bool on) { set_info_rgb_format(on ? 0 : 2); }, -1},
      {122, [](bool on) { set_info_rgb_format(on ? 1 : 0); }, -1},
      {123, [](bool on) { set_info_rgb_format(on ? 2 : 1); }, -1},
      {124, [](bool on) { set_info_preview_mode(on ? 0 : 1); }, -1},
      {125, [](bool on) { set_info_preview_mode(on ? 1 : 0); }, -1},
      {64, [](bool on) { set_colour_display_bits(on ? 0x00 : 0x20); }, -1},
      {65, [](bool on) { set_colour_display_bits(on ? 0x20 : 0x40); }, -1},
      {66, [](bool on) { set_colour_display_bits(on ? 0x40 : 0x00); }, -1},
      {172, [](bool on) { color_commands_state().color_set_grid_shown = on ? 1 : 0; }, -1},
      {173, [](bool on) { color_commands_state().color_set_names_shown = on ? 1 : 0; }, -1},
  };
  const GridFlags kept_grid = grid_flags();
  const int16_t kept_unit = info_rgb_mode(), kept_preview = info_preview_mode();
  const uint8_t kept_level = preference_record().level;
  const ColorCommandsState kept_colours = color_commands_state();
  for (const FlagCondition& c : kConditions) {
    SCOPED_TRACE(c.condition);
    enter(kDocument);
    c.set(true);
    EXPECT_EQ(query_menu_condition(c.condition), 1);
    c.set(false);
    EXPECT_EQ(query_menu_condition(c.condition), 0);
    c.set(true);
    enter(kNoDocument);
    EXPECT_EQ(query_menu_condition(c.condition), c.without_document < 0 ? 1 : c.without_document);
    enter(kDocument);
    c.set(false);
  }
  grid_flags() = kept_grid;
  set_info_rgb_format(kept_unit);
  set_info_preview_mode(kept_preview);
  preference_record().level = kept_level;
  color_commands_state() = kept_colours;
}

// The conditions that read a setting of the program, the brush, the palettes or the clipboard
// rather than the document: each follows its setting, with a document or without one.
TEST_F(WorldFixture, EachProgramConditionFollowsItsSetting) {
  struct ProgramCondition {
    int16_t condition;
    std::function<void(bool)> set;
  };
  BrushVariantRecord& brush = the_brush_substitution().variant();
  const BrushVariantRecord kept_brush = brush;
  const LayerCommandsState kept_layers = layer_commands_state();
  const uint8_t kept_indicators = show_layer_indicators();
  const ShapeCommandsState kept_shapes = shape_commands_state();
  const ScriptListState kept_list = script_list_state();
  const uint8_t kept_hidden = palettes_hidden();
  const uint8_t kept_auto_build = preference_record().auto_build_brush;
  const PaintCommandsState kept_paint = paint_commands_state();
  const StrokeState kept_stroke = stroke_state;
  const StoredStroke kept_stored = stored_stroke;
  const uint8_t kept_weave = current_weave_state().weave_defined;
  const BrushLibraryCommandsState kept_library = brush_library_commands_state();
  const ColorCommandsState kept_colours = color_commands_state();
  const uint8_t kept_refused = clipboard_import_refused;
  const int16_t kept_category = get_method_category();
  // The first four bars, each with a window of its own.
  const std::vector<PaletteRecord*> kept_bars = palette_bar_list();
  TbxWindowRecord bar_window[4]{};
  PaletteRecord bars[4];
  palette_bar_list().clear();
  for (int i = 0; i < 4; ++i) {
    bars[i].window = &bar_window[i];
    palette_bar_list().push_back(&bars[i]);
  }
  const ProgramCondition kConditions[] = {
      {44, [](bool on) { show_layer_indicators() = on ? 1 : 0; }},
      {45, [](bool on) { layer_commands_state().drop_with_mask = on ? 1 : 0; }},
      {54, [](bool on) { shape_commands_state().shape_marquee_shown = on ? 1 : 0; }},
      {55, [](bool on) { script_list_state().shown_script = on ? 3 : -1; }},
      {56, [](bool on) {
         script_list_state().shown_script = 3;
         script_list_state().selection_present = on ? 1 : 0;
       }},
      {57, [](bool on) {
         empty_script_palette_clipboard();
         if (!on) return;
         script_palette_clipboard().clip_handle = tbx_alloc_handle_clear(12);
         script_palette_clipboard().clip_length = 12;
       }},
      {68, [](bool on) { color_commands_state().color_set_edits_blocked = on ? 1 : 0; }},
      {69, [](bool on) { set_palettes_hidden_flag(on ? 0 : 1); }},
      {71, [](bool on) { preference_record().auto_build_brush = on ? 1 : 0; }},
      {72, [&brush](bool on) { brush.stroke_type = on ? 2 : 0; }},
      {73, [&brush](bool on) { brush.wet = on ? 1 : 0; }},
      {75, [&brush](bool on) { brush.dab_type = on ? 2 : 0; }},
      {77, [&brush](bool on) { brush.dab_type = on ? 5 : 2; }},
      {79, [](bool on) { clipboard_import_refused = on ? 1 : 0; }},
      {84, [](bool on) {
         stroke_recording_active() = 0;
         stored_stroke.count = on ? 40 : 0;
       }},
      {85, [](bool on) { stroke_state.playback_stroke_on = on ? 1 : 0; }},
      {99, [](bool on) { current_weave_state().weave_defined = on ? 1 : 0; }},
      {105, [&brush](bool on) { brush.clone_sample = on ? 1 : 0; }},
      {106, [](bool on) { stroke_state.use_stroke_data = on ? 1 : 0; }},
      {171, [](bool on) { color_commands_state().color_info_hsv = on ? 1 : 0; }},
      {181, [](bool on) { brush_library_commands_state().look_selected = on ? 1 : 0; }},
      {74, [&brush](bool on) { set_method_category(on ? 5 : 1); brush.clone_sample = 0; }},
      {74, [&brush](bool on) { set_method_category(1); brush.clone_sample = on ? 1 : 0; }},
      {59, [&bar_window](bool on) { bar_window[1].visible = on ? 1 : 0; }},
      {60, [&bar_window](bool on) { bar_window[2].visible = on ? 1 : 0; }},
      {61, [&bar_window](bool on) { bar_window[3].visible = on ? 1 : 0; }},
  };
  // A stroke still being recorded is not yet one to play back.
  stored_stroke.count = 40;
  stroke_recording_active() = 1;
  EXPECT_EQ(query_menu_condition(84), 0);
  for (const ProgramCondition& c : kConditions) {
    SCOPED_TRACE(c.condition);
    for (World world : {kDocument, kNoDocument}) {
      enter(world);
      c.set(true);
      EXPECT_EQ(query_menu_condition(c.condition), 1) << kWorldNames[world];
      c.set(false);
      EXPECT_EQ(query_menu_condition(c.condition), 0) << kWorldNames[world];
    }
  }
  brush = kept_brush;
  layer_commands_state() = kept_layers;
  show_layer_indicators() = kept_indicators;
  shape_commands_state() = kept_shapes;
  script_list_state() = kept_list;
  empty_script_palette_clipboard();
  set_palettes_hidden_flag(kept_hidden);
  preference_record().auto_build_brush = kept_auto_build;
  paint_commands_state() = kept_paint;
  stroke_state = kept_stroke;
  stored_stroke = kept_stored;
  current_weave_state().weave_defined = kept_weave;
  brush_library_commands_state() = kept_library;
  color_commands_state() = kept_colours;
  clipboard_import_refused = kept_refused;
  set_method_category(kept_category);
  palette_bar_list() = kept_bars;
  // Without its bar a bar's condition has no rule.
  palette_bar_list().resize(1);
  for (int16_t n : {59, 60, 61}) EXPECT_EQ(query_menu_condition(n), kNoRule) << n;
  palette_bar_list() = kept_bars;
}

// The shape conditions ask the shapes of the document: two selected closed shapes can be
// converted to a selection and made one compound, which then can be released; a lone open path
// whose two ends are selected can be joined.
TEST_F(WorldFixture, TheShapeConditionsFollowTheSelectedShapes) {
  enter(kDocument);
  for (int16_t n : {46, 48, 49, 52, 53}) EXPECT_EQ(query_menu_condition(n), 0) << n;
  shape* a = add_shape_to_canvas(document_.get(), rectangle_points(ShortRect{10, 10, 30, 30}), false);
  shape* b = add_shape_to_canvas(document_.get(), rectangle_points(ShortRect{50, 50, 70, 70}), false);
  ASSERT_TRUE(a && b);
  a->selected = b->selected = 1;
  document_->set_current_layer(b);
  EXPECT_EQ(query_menu_condition(46), 1) << "shapes selected";
  EXPECT_EQ(query_menu_condition(48), 1) << "closed shapes convert to a selection";
  EXPECT_EQ(query_menu_condition(52), 1) << "two shapes make a compound";
  EXPECT_EQ(query_menu_condition(53), 0) << "nothing to release yet";
  EXPECT_EQ(query_menu_condition(49), 0) << "no end points selected";
  make_compound(nullptr);
  EXPECT_EQ(query_menu_condition(53), 1) << "the compound can be released";
  EXPECT_EQ(query_menu_condition(52), 0);
}

// The constant conditions, and the register conditions that never apply, in every world.
TEST_F(WorldFixture, ConstantAndRegisterConditionsNeverChange) {
  std::set<int16_t> registers = {35, 62, 63, 100, 179};
  for (int16_t n = 110; n <= 116; ++n) registers.insert(n);
  for (int16_t n = 126; n <= 169; ++n) registers.insert(n);
  for (int w = 0; w < kWorldCount; ++w) {
    enter(static_cast<World>(w));
    for (int16_t n : {0, 12, 98}) EXPECT_EQ(query_menu_condition(n), 1) << n;
    for (int16_t n : {1, 13, 14, 15}) EXPECT_EQ(query_menu_condition(n), 0) << n;
    for (int16_t n : registers) EXPECT_EQ(query_menu_condition(n), kNoRule) << n << " with " << kWorldNames[w];
    for (int16_t n : {-1, -32768, 185, 32767}) EXPECT_EQ(query_menu_condition(n), kNoRule) << n;
    EXPECT_EQ(query_menu_condition(93), query_menu_condition(94)) << kWorldNames[w];
    for (int16_t n = 0; n < kMenuConditionCount; ++n) {
      const int16_t value = query_menu_condition(n);
      EXPECT_TRUE(value == 0 || value == 1 || value == 2 || n == 104) << n << " answered " << value;
    }
  }
}

// Refreshes and reads back a managed menu whose items no command governs, with entries
// attached by hand.
class ConditionRefresh : public WorldFixture {
 protected:
  static constexpr int16_t kMenuId = 3907;

  void SetUp() override {
    WorldFixture::SetUp();
    clear_menu_table();
    commandstest::forget_menu_conditions();
    main_menus_disabled() = false;
    menu_ = tbx_create_menu(kMenuId, p("Conditions"));
    for (int i = 0; i < 4; ++i) tbx_append_menu_item(menu_, p("Unnamed Test Item"));
    add_menu_to_manager(menu_);
    slot_ = find_menu_slot(kMenuId);
  }
  void TearDown() override {
    for (const auto& [condition, item] : attached_) remove_condition_entry(condition, slot_, item, nullptr);
    remove_menu_from_manager(kMenuId);
    clear_menu_table();
    tbx_free_menu(menu_);
    WorldFixture::TearDown();
  }

  void attach(int16_t condition, int16_t item, int16_t check_rule, int16_t disable_rule) {
    add_condition_entry(static_cast<uint16_t>(condition),
                        make_condition_entry(slot_, item, check_rule, disable_rule, nullptr));
    attached_.emplace_back(condition, item);
  }
  bool enabled(int16_t item) const { return tbx_is_menu_item_enabled(menu_, item); }
  bool checked(int16_t item) const { return tbx_get_menu_item_mark(menu_, item) == kTbxCheckMark; }
  std::wstring text(int16_t item) const {
    wchar_t buffer[128] = {};
    GetUnicodeMenuString(kMenuId, item, buffer, 128, 0);
    return buffer;
  }

  TbxMenuHandle menu_ = nullptr;
  MenuSlot* slot_ = nullptr;
  std::vector<std::pair<int16_t, int16_t>> attached_;
};

TEST_F(ConditionRefresh, TheRefreshEnablesFirstThenAppliesEachRule) {
  ASSERT_NE(slot_, nullptr);
  attach(2, 1, 0, 2);   // needs a document
  attach(32, 2, 0, 1);  // out of use while a layer is current
  attach(21, 3, 2, 0);  // checked while the selection is rectangular; 2 without one
  attach(16, 4, 1, 0);  // checked while there is a selection

  tbx_check_menu_item(menu_, 3, true);
  enter(kNoDocument);
  update_all_menu_conditions();
  EXPECT_FALSE(enabled(1));
  EXPECT_TRUE(enabled(2));
  EXPECT_TRUE(checked(3)) << "no rule leaves the mark alone";
  EXPECT_FALSE(checked(4));
  EXPECT_TRUE(enabled(3) && enabled(4)) << "check rules never disable";

  enter(kImageLayerSelection);
  update_all_menu_conditions();
  EXPECT_TRUE(enabled(1)) << "the refresh enables what an earlier one disabled";
  EXPECT_FALSE(enabled(2));
  EXPECT_TRUE(checked(3)) << "a rectangular selection makes condition 21 false";
  EXPECT_TRUE(checked(4));

  tbx_check_menu_item(menu_, 3, false);
  enter(kDocument);
  update_all_menu_conditions();
  EXPECT_TRUE(enabled(1) && enabled(2));
  EXPECT_FALSE(checked(3));
  EXPECT_FALSE(checked(4));
  EXPECT_EQ(menu_bar_needs_redraw(), 1);
}

// set_menu_condition only ever disables: enabling waits for the next full refresh.
TEST_F(ConditionRefresh, SettingAConditionAtOnceNeverEnables) {
  attach(2, 1, 0, 2);
  enter(kNoDocument);
  update_all_menu_conditions();
  ASSERT_FALSE(enabled(1));
  set_menu_condition(2, 1);
  EXPECT_FALSE(enabled(1));
  enter(kDocument);
  update_all_menu_conditions();
  EXPECT_TRUE(enabled(1));
  set_menu_condition(2, 0);
  EXPECT_FALSE(enabled(1));
}

TEST_F(ConditionRefresh, TextEntriesTakeTheirTextOnlyWhenTheirConditionApplies) {
  attach(69, 1, 0, 0);
  attach(126, 2, 0, 0);
  SetMenuItemTextUnicode(menu_, 2, L"Kept Text");
  enter(kDocument);
  update_all_menu_conditions();
  std::wstring palettes;
  palettes_item_text(palettes);
  ASSERT_FALSE(palettes.empty());
  EXPECT_EQ(text(1), palettes);
  EXPECT_EQ(text(2), L"Kept Text") << "126 never applies in a refresh";
  std::wstring shown;
  palette_menu_state(126, shown);
  if (!shown.empty()) {
    set_menu_condition(126, 1);
    EXPECT_EQ(text(2), shown);
  }
}

// A palette control that notes what the conditions ask of it.
class NotingControl : public palette_obj {
 public:
  void SetEnabled(bool enabled, bool now) override { calls.push_back(std::string(enabled ? "enable" : "disable") + (now ? " now" : "")); }
  std::vector<std::string> calls;
};

TEST_F(ConditionRefresh, ControlsAreEnabledByTheRefreshAndDisabledByTheirRuleOnly) {
  NotingControl disabled_by_many, checked_by_sel;
  add_condition_entry(17, make_condition_entry(nullptr, 0, 0, 1, &disabled_by_many));
  add_condition_entry(16, make_condition_entry(nullptr, 0, 1, 0, &checked_by_sel));
  enter(kImageLayer);
  update_all_menu_conditions();
  EXPECT_EQ(disabled_by_many.calls, (std::vector<std::string>{"enable"}));
  enter(kTwoLayers);
  disabled_by_many.calls.clear();
  update_all_menu_conditions();
  EXPECT_EQ(disabled_by_many.calls, (std::vector<std::string>{"enable", "disable"}));
  enter(kSelection);
  checked_by_sel.calls.clear();
  update_all_menu_conditions();
  EXPECT_EQ(checked_by_sel.calls, (std::vector<std::string>{"enable"})) << "a check rule never disables a control";
  remove_condition_entry(17, nullptr, 0, &disabled_by_many);
  remove_condition_entry(16, nullptr, 0, &checked_by_sel);
}

TEST_F(ConditionRefresh, AControlsTitleIsCutTo63AndItsShortTitleTo31) {
  const std::string long_text(80, 'x');
  testkit::ProgramStrings strings({{"General", "Hide Palettes", long_text}, {"General", "Show Palettes", long_text}});
  ASSERT_TRUE(strings.loaded());
  NotingControl control;
  add_condition_entry(69, make_condition_entry(nullptr, 0, 0, 0, &control));
  update_all_menu_conditions();
  EXPECT_EQ(control.title[0], 63);
  EXPECT_EQ(control.short_title[0], 31);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(control.title + 1), 63), long_text.substr(0, 63));
  remove_condition_entry(69, nullptr, 0, &control);
}

// The command condition map, read back through the entries it attaches.
class ConditionMap : public ConditionRefresh {
 protected:
  // The entries of the condition that refer to the item, in slot order.
  std::vector<MenuConditionEntry*> entries(int16_t condition, int16_t item, palette_obj* control = nullptr) {
    std::vector<MenuConditionEntry*> found;
    for (MenuConditionEntry* e : menu_condition_table()[condition].slots)
      if (e && e->menu == (control ? nullptr : slot_) && e->item == item && e->control == control) found.push_back(e);
    return found;
  }
  void detach_all(const char* name, int16_t item) {
    for (int i = 0; i < 4; ++i) apply_command_condition_map(kConditionMapDetach, slot_, static_cast<uint16_t>(item), nullptr, p(name), nullptr);
  }
};

TEST(ConditionMapRows, RowsAreOrderedAndWellFormed) {
  const auto rows = command_condition_rows();
  ASSERT_EQ(rows.size(), 296u);
  int16_t previous = -1;
  for (const CommandConditionRow& row : rows) {
    EXPECT_GT(row.number, previous);
    previous = row.number;
    ASSERT_GE(row.count, 1) << row.number;
    ASSERT_LE(row.count, kMostConditionRegistrations) << row.number;
    for (int16_t i = 0; i < row.count; ++i) {
      const ConditionRegistration& r = row.registrations[i];
      EXPECT_GE(r.condition, 0) << row.number;
      EXPECT_LT(r.condition, kMenuConditionCount) << row.number;
      EXPECT_NE(std::string("EDCT").find(r.letter), std::string::npos) << row.number;
    }
    EXPECT_EQ(find_command_condition_row(row.number), &row);
  }
  EXPECT_EQ(find_command_condition_row(1), nullptr);
  EXPECT_EQ(find_command_condition_row(-1), nullptr);
}

TEST_F(ConditionMap, OneEntryServesEveryConditionOfItsLetter) {
  apply_command_condition_map(kConditionMapAttach, slot_, 3, nullptr, p("Cut"), nullptr);
  const auto enabling = entries(27, 3);
  const auto disabling17 = entries(17, 3);
  const auto disabling28 = entries(28, 3);
  ASSERT_EQ(enabling.size(), 1u);
  ASSERT_EQ(disabling17.size(), 1u);
  ASSERT_EQ(disabling28.size(), 1u);
  EXPECT_EQ(disabling17[0], disabling28[0]);
  EXPECT_NE(enabling[0], disabling17[0]);
  EXPECT_EQ(enabling[0]->disable_rule, 2);
  EXPECT_EQ(enabling[0]->check_rule, 0);
  EXPECT_EQ(disabling17[0]->disable_rule, 1);
  EXPECT_EQ(disabling17[0]->check_rule, 0);

  // Cut then follows the world: a selection enables it, a layer alone without one does not.
  enter(kSelection);
  update_all_menu_conditions();
  EXPECT_TRUE(enabled(3));
  enter(kImageLayer);
  update_all_menu_conditions();
  EXPECT_FALSE(enabled(3));
  enter(kNoDocument);
  update_all_menu_conditions();
  EXPECT_FALSE(enabled(3));
  detach_all("Cut", 3);
  EXPECT_TRUE(entries(27, 3).empty());
  EXPECT_TRUE(entries(17, 3).empty());
}

TEST_F(ConditionMap, CheckAndTextLettersMakeTheirEntries) {
  apply_command_condition_map(kConditionMapAttach, slot_, 1, nullptr, p("Record Script"), nullptr);
  const auto text_entries = entries(58, 1);
  ASSERT_EQ(text_entries.size(), 1u);
  EXPECT_EQ(text_entries[0]->check_rule, 0);
  EXPECT_EQ(text_entries[0]->disable_rule, 0);
  detach_all("Record Script", 1);
}

TEST_F(ConditionMap, LookUpAnswersTheRowsLookupCondition) {
  struct Case {
    const char* name;
    int16_t lookup;
  };
  for (const Case& c : {Case{"Paste Normal", 79}, Case{"Paste In New Image", 79}, Case{"Record Script", 58},
                        Case{"Undo", 101}, Case{"Cut", 27}, Case{"Set Brush", -1}, Case{"Find Color", -1},
                        Case{"No Such Command", -1}, Case{"", -1}}) {
    int16_t lookup = 1234;
    apply_command_condition_map(kConditionMapLookUp, slot_, 1, nullptr, p(c.name), &lookup);
    EXPECT_EQ(lookup, c.lookup) << c.name;
  }
  int16_t lookup = 1234;
  apply_command_condition_map(kConditionMapLookUp, slot_, 1, nullptr, nullptr, &lookup);
  EXPECT_EQ(lookup, -1);
  lookup = 1234;
  apply_command_condition_map(7, slot_, 1, nullptr, p("Undo"), &lookup);
  EXPECT_EQ(lookup, -1) << "an unknown mode answers nothing";
  EXPECT_TRUE(entries(101, 1).empty()) << "and attaches nothing";
}

TEST_F(ConditionMap, NamesOfOneCommandShareTheirRow) {
  for (const char* name : {"New Swatch Set from Image", "Make Image Color Set"}) {
    apply_command_condition_map(kConditionMapAttach, slot_, 2, nullptr, p(name), nullptr);
    const auto attached = entries(2, 2);
    ASSERT_EQ(attached.size(), 1u) << name;
    EXPECT_EQ(attached[0]->disable_rule, 2) << name;
    detach_all(name, 2);
    EXPECT_TRUE(entries(2, 2).empty()) << name;
  }
}

TEST_F(ConditionMap, TwoAttachmentsNeedTwoDetachments) {
  apply_command_condition_map(kConditionMapAttach, slot_, 4, nullptr, p("Undo"), nullptr);
  apply_command_condition_map(kConditionMapAttach, slot_, 4, nullptr, p("Undo"), nullptr);
  EXPECT_EQ(entries(2, 4).size(), 2u);
  EXPECT_EQ(entries(101, 4).size(), 2u);
  apply_command_condition_map(kConditionMapDetach, slot_, 4, nullptr, p("Undo"), nullptr);
  EXPECT_EQ(entries(2, 4).size(), 1u);
  EXPECT_EQ(entries(101, 4).size(), 1u);
  apply_command_condition_map(kConditionMapDetach, slot_, 4, nullptr, p("Undo"), nullptr);
  EXPECT_TRUE(entries(2, 4).empty());
  EXPECT_TRUE(entries(101, 4).empty());
  // Detaching what was never attached changes nothing.
  const int16_t slots = menu_condition_table()[101].slot_count;
  apply_command_condition_map(kConditionMapDetach, slot_, 4, nullptr, p("Undo"), nullptr);
  EXPECT_EQ(menu_condition_table()[101].slot_count, slots);
}

// The two-state item texts name what choosing the item would do in each state; "unchanged"
// rows leave the caller's text as it was, since their state cannot be read there.
TEST_F(WorldFixture, EachTwoStateTextNamesWhatTheItemWouldDoNow) {
  struct TextRow {
    const char* what;
    World world;
    std::function<void()> state;
    std::function<void(std::wstring&)> produce;
    const wchar_t* expected;  // null: the text stays as passed
  };
  auto lock = [] { current_canvas->current_layer->flags |= kItemLocked; };
  auto none = [] {};
  auto grid = [](uint8_t shown, uint8_t perspective) {
    return [=] {
      grid_flags().visible = shown;
      current_grid().perspective_mode = perspective;
    };
  };
  auto mode = [](int16_t m) { return [=] { color_commands_state().colors_display_mode = m; }; };
  const std::vector<TextRow> rows = {
      {"palettes hidden", kNoDocument, [] { set_palettes_hidden_flag(1); }, palettes_item_text, L"Show Palettes"},
      {"palettes shown", kNoDocument, [] { set_palettes_hidden_flag(0); }, palettes_item_text, L"Hide Palettes"},
      {"plain grid shown", kDocument, grid(1, 0), grid_item_text, L"Hide Grid"},
      {"plain grid shown, perspective item", kDocument, grid(1, 0), perspective_grid_item_text, L"Show Grid"},
      {"perspective grid shown", kDocument, grid(1, 1), perspective_grid_item_text, L"Hide Grid"},
      {"perspective grid shown, plain item", kDocument, grid(1, 1), grid_item_text, L"Show Grid"},
      {"no grid, perspective mode", kDocument, grid(0, 1), perspective_grid_item_text, L"Show Grid"},
      {"no grid, plain item", kDocument, grid(0, 1), grid_item_text, L"Show Grid"},
      {"tracing paper on but unavailable", kDocument, [] { tracing_paper_shown = 1; }, tracing_paper_item_text,
       L"Show Tracing Paper"},
      {"locked layer", kImageLayer, lock, layer_lock_item_text, L"Unlock"},
      {"unlocked layer", kImageLayer, none, layer_lock_item_text, L"Lock"},
      {"lock without a document", kNoDocument, none, layer_lock_item_text, nullptr},
      {"lock without a layer", kDocument, none, layer_lock_item_text, nullptr},
      {"impasto shown", kDocument, [] { current_canvas->impasto_lit = 1; }, impasto_item_text, L"Hide Impasto"},
      {"impasto hidden", kDocument, none, impasto_item_text, L"Show Impasto"},
      {"impasto without a document", kNoDocument, none, impasto_item_text, nullptr},
      {"mask of a layer without one", kImageLayer, none, [](std::wstring& t) { layer_mask_item_text(t, nullptr); },
       L"Disable Layer Mask"},
      {"mask without a layer", kDocument, none, [](std::wstring& t) { layer_mask_item_text(t, nullptr); }, L""},
      {"mask without a document", kNoDocument, none, [](std::wstring& t) { layer_mask_item_text(t, nullptr); },
       L""},
      {"shape attributes without a document", kNoDocument, none, shape_attributes_item_text,
       L"Set Default Shape Attributes..."},
      {"shape attributes of an image layer", kImageLayer, none, shape_attributes_item_text,
       L"Set Default Shape Attributes..."},
      {"no script recorded", kNoDocument, none, record_script_item_text, L"Record Script"},
      {"colours square mode 0", kNoDocument, mode(0), colors_palette_mode_item_text, L"Display as RGB"},
      {"colours square mode 1", kNoDocument, mode(1), colors_palette_mode_item_text, L"Display as HSV"},
      {"colours square mode 2", kNoDocument, mode(2), colors_palette_mode_item_text, L"Display as HSV"},
      {"colour info in HSV", kNoDocument, [] { color_commands_state().color_info_hsv = 1; },
       color_info_hsv_item_text, L"Display as RGB"},
      {"colour info in RGB", kNoDocument, [] { color_commands_state().color_info_hsv = 0; },
       color_info_hsv_item_text, L"Display as HSV"},
  };
  const GridFlags saved_flags = grid_flags();
  const uint8_t saved_perspective = current_grid().perspective_mode;
  const uint8_t saved_hidden = palettes_hidden();
  const uint8_t saved_tracing = tracing_paper_shown;
  const auto saved_colours = color_commands_state();
  for (const TextRow& row : rows) {
    enter(row.world);
    row.state();
    std::wstring text = L"As Passed";
    row.produce(text);
    if (!row.expected)
      EXPECT_EQ(text, L"As Passed") << row.what;
    else if (!*row.expected)
      EXPECT_TRUE(text.empty()) << row.what;
    else  // the string files give the key itself, or the key between tildes without them
      EXPECT_TRUE(text == row.expected || text == std::wstring(L"~") + row.expected + L"~")
          << row.what << ": " << std::string(text.begin(), text.end());
    grid_flags() = saved_flags;
    current_grid().perspective_mode = saved_perspective;
    set_palettes_hidden_flag(saved_hidden);
    tracing_paper_shown = saved_tracing;
    color_commands_state() = saved_colours;
  }
}

}  // namespace
