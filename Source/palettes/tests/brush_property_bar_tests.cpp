// The property bar's brush section: which items a brush shows, and the rebuild on the shipped
// bar made from the shipped brush controls: labels and number fields in order after the page's
// first object, centred in the bar, bound to their controls, and replaced (not added to) by the
// next rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <tuple>
#include <utility>

#include <string>
#include <vector>

#include "brush_variant_record.h"
#include "brushes/brush_opacity.h"
#include "brushes/controls/brush_control_settings.h"
#include "brushes/controls/brush_members.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "brushes/method_categories.h"
#include "commands/control_binding.h"
#include "paint/brush_host.h"
#include "paint/brush_substitution.h"
#include "palettes/CDropDownSliderControl.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/context_menus/CContextMenu.h"
#include "palettes/objects/edit_text_object.h"
#include "palettes/objects/object_drawing.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/objects/slider_object.h"
#include "palettes/objects/palette_labels.h"
#include "palettes/palette_help_tags.h"
#include "palettes/palette_startup.h"
#include "palettes/palette_tables.h"
#include "palettes/palette_windows.h"
#include "palettes/property_bar_items.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/top_bar_docking.h"
#include "app/graphics/interface_drawing.h"
#include "tbx_textedit.h"
#include "program_alerts.h"
#include "shapes/default_shape.h"
#include "shapes/shape_attributes.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"

namespace {

namespace T = Vantyr::Brisal::Tools;

struct ItemCase {
  const char* what;
  int32_t dab_type;
  int16_t category;
  int16_t source;
  bool grain;
  std::vector<int16_t> items;
};

TEST(BrushPropertyBar, EachDabTypeAndMethodShowsItsItems) {
  const ItemCase cases[] = {
      {"circular cover", 0, 0, 0, true, {8, 6, 4, 0, 1, 2, 3}},
      {"circular without grain", 0, 0, 0, false, {8, 6, 0, 1, 2, 3}},
      {"circular buildup", 0, 2, 0, true, {8, 6, 4, 0, 3}},
      {"circular category 3", 0, 3, 0, true, {8, 6, 4, 0, 3}},
      {"captured category 3", 3, 3, 0, true, {8, 6, 5, 0, 3}},
      {"static bristle wet", 2, 7, 0, true, {8, 6, 4, 0, 14, 15}},
      {"circular category 8", 0, 8, 0, true, {8, 6, 4, 0}},
      {"circular category 9", 0, 9, 0, true, {8, 7, 4, 0, 3}},
      {"circular category 12", 0, 12, 0, true, {8, 6, 4, 0}},
      {"single pixel", 1, 4, 0, true, {8, 6, 4, 0, 3}},
      {"single pixel category 9", 1, 9, 0, true, {8, 7, 4, 0, 3}},
      {"single pixel category 8", 1, 8, 0, true, {8, 6, 4, 0}},
      {"camel hair", 5, 1, 0, true, {8, 6, 4, 0, 1, 2, 9}},
      {"airbrush", 9, 1, 0, true, {8, 6, 4, 0, 11, 10, 9}},
      {"water colour airbrush", 23, 1, 0, true, {8, 6, 4, 0, 11, 10, 9}},
      {"line airbrush", 11, 1, 0, true, {8, 6, 4, 0, 1, 2}},
      {"rendered from colour", 13, 1, 0, true, {8, 6, 4, 0, 1, 2}},
      {"rendered from a gradient", 13, 1, 2, true, {8, 6, 4, 0}},
      {"liquid ink", 16, 1, 0, true, {8, 6, 4, 0, 12, 13, 9}},
      {"water colour", 20, 1, 0, true, {8, 6, 4, 0, 9}},
      {"blend", 24, 1, 0, true, {8, 6, 4, 0, 9, 18}},
      {"digital oil", 26, 1, 0, true, {8, 6, 4, 0, 23, 0, 17, 18, 22}},
      {"eraser", 4, 1, 0, true, {8, 6, 4, 0}},
  };
  for (const ItemCase& c : cases) EXPECT_EQ(brush_bar_items(c.dab_type, c.category, c.source, c.grain), c.items) << c.what;
}

TEST(BrushPropertyBar, OnlyTheSixBrushToolsHaveAPage) {
  EXPECT_EQ(brush_bar_page_of_tool(T::kBrushTool), 4);
  EXPECT_EQ(brush_bar_page_of_tool(T::kClonerTool), 21);
  EXPECT_EQ(brush_bar_page_of_tool(T::kDodgeTool), 23);
  EXPECT_EQ(brush_bar_page_of_tool(T::kBurnTool), 24);
  EXPECT_EQ(brush_bar_page_of_tool(T::kRubberStampTool), 20);
  EXPECT_EQ(brush_bar_page_of_tool(T::kEraserTool), 22);
  EXPECT_EQ(brush_bar_page_of_tool(T::kMagicWandTool), 0);
}

// A length-prefixed name as a string.
std::string name_text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// The object of the kind on the page that is bound by the name, or null.
template <class Object>
Object* bound_on_page(PalettePageRecord* p, int16_t kind, const std::string& bind) {
  for (TQueue* n = p->objects.next; n != &p->objects; n = n->next) {
    auto* o = static_cast<palette_obj*>(n);
    if (o->kind == kind && name_text(static_cast<Object*>(o)->bind_name) == bind) return static_cast<Object*>(o);
  }
  return nullptr;
}

class BrushSection : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_control_bindings();
    ASSERT_TRUE(program_.open());
    controls_ = read_palette_resource(kPaletteListResource);
    property_bar_ = read_palette_resource(3);
    ASSERT_NE(controls_, nullptr);
    ASSERT_NE(property_bar_, nullptr);
    property_bar_->content_rect = ShortRect{0, 0, 34, 760};
    saved_bars_ = bars_list();
    bars_list() = {nullptr, nullptr, nullptr, property_bar_};
    saved_variant_ = current_brush_variant;
    saved_category_ = current_method_category;
    current_brush_variant.pen_type = 0;
    current_brush_variant.brush_source = 0;
    switch_to_tool(T::kBrushTool);
  }
  void TearDown() override {
    bars_list() = saved_bars_;
    dispose_palette(property_bar_);
    dispose_palette(controls_);
    current_brush_variant = saved_variant_;
    current_method_category = saved_category_;
  }

  PalettePageRecord* page(int16_t id) {
    for (PalettePageRecord* p : property_bar_->pages)
      if (p->id == id) return p;
    return nullptr;
  }
  // The page's objects in list order: a label's text, "field N" for a number field bound to
  // control N, "box T" for a check box titled T, "|" for a divider, "anchor" for the fixed first
  // object.
  std::vector<std::string> shown(int16_t id) {
    std::vector<std::string> out;
    PalettePageRecord* p = page(id);
    for (TQueue* n = p->objects.next; n != &p->objects; n = n->next) {
      auto* o = static_cast<palette_obj*>(n);
      if (!(o->flags & kPaletteObjDynamic)) out.push_back("anchor");
      else if (o->kind == kVerticalDividerKind) out.push_back("|");
      else if (o->kind == kTextLabelKind) out.emplace_back(reinterpret_cast<const char*>(o->control_name + 1), o->control_name[0]);
      else if (o->kind == kEditTextKind) out.push_back("field " + std::string(reinterpret_cast<const char*>(static_cast<edit_text_object*>(o)->bind_name + 1), static_cast<edit_text_object*>(o)->bind_name[0]));
      else if (auto* box = dynamic_cast<check_box_object*>(o)) out.push_back("box " + std::string(reinterpret_cast<const char*>(box->control_name + 1), box->control_name[0]));
    }
    return out;
  }

  testkit::ProgramAlerts program_;
  PaletteRecord* controls_ = nullptr;
  PaletteRecord* property_bar_ = nullptr;
  std::vector<PaletteRecord*> saved_bars_;
  BrushVariantRecord saved_variant_{};
  int16_t saved_category_ = 0;
};

TEST_F(BrushSection, ACoverBrushShowsItsItemsInOrderAfterTheAnchorAndARebuildReplacesThem) {
  current_brush_variant.dab_type = 0;
  current_method_category = 0;
  rebuild_brush_property_bar();
  rebuild_brush_property_bar();
  const std::vector<std::string> expected{
      "Size:",  "field Brush Size",         "Opacity:", "field Brush Opacity", "Grain:", "field Brush Grain", "|",
      "Resat:", "field Brush Resaturation", "Bleed:",   "field Brush Bleed",   "Jitter:", "field Dab Location Randomness",
      "anchor"};
  EXPECT_EQ(shown(4), expected);

  // Left to right from 6 pixels after the anchor, each centred in the bar, numbered by the page.
  PalettePageRecord* p = page(4);
  auto* anchor = static_cast<palette_obj*>(p->objects.prev);
  int16_t x = static_cast<int16_t>(anchor->draw_rect.right + 6);
  int16_t id = 1;
  for (TQueue* n = p->objects.next; n != anchor; n = n->next) {
    auto* o = static_cast<palette_obj*>(n);
    EXPECT_EQ(o->object_id, id++);
    EXPECT_EQ(o->draw_rect.left, x) << shown(4)[static_cast<size_t>(id - 2)];
    EXPECT_EQ(o->draw_rect.top, (34 - (o->draw_rect.bottom - o->draw_rect.top)) / 2);
    EXPECT_EQ(o->palette, property_bar_);
    x = static_cast<int16_t>(o->draw_rect.right + (o->kind == kTextLabelKind ? 2 : 6));
  }

  // The size field follows the setting: bound to "Brush Size" beside the brush controls' slider.
  int bound = 0;
  for (palette_obj* o = next_bound_control(nullptr, 80); o; o = next_bound_control(o, 80)) ++bound;
  EXPECT_EQ(bound, 2);
}

// The size keys, the wheel's ring and the context menu grow a brush up to 750 pixels; the brush
// controls' slider and the bar's field made from it must hold such a brush, or typing a size past
// their end is cut short and the next move of the slider shrinks the brush. Both move on the log
// scale of the size, from a radius of 1 (log 0) up.
TEST_F(BrushSection, TheSizeControlsHoldTheBiggestBrushTheSizeToolsMake) {
  current_brush_variant.dab_type = 0;
  rebuild_brush_property_bar();
  const auto biggest = static_cast<int32_t>(std::log(double{Vantyr::Brisal::Palettes::kContextMostBrushSize}) * 65536.0);
  int fields = 0, sliders = 0;
  for (palette_obj* o = next_bound_control(nullptr, 80); o; o = next_bound_control(o, 80)) {
    if (auto* field = dynamic_cast<edit_text_object*>(o)) {
      ++fields;
      EXPECT_GE(field->maximum, biggest);
      EXPECT_LE(field->maximum, biggest + 0x100);
      EXPECT_LE(field->minimum, 0);
    } else if (auto* slider = dynamic_cast<slider_object*>(o)) {
      ++sliders;
      EXPECT_GE(slider->max_value, biggest);
      EXPECT_LE(slider->max_value, biggest + 0x100);
      EXPECT_LE(slider->min_value, 0);
    }
  }
  EXPECT_EQ(fields, 1);
  EXPECT_EQ(sliders, 1);
}

// A brush-control slider spans the values its member holds: a library value past its end shows
// the slider pinned and a wrong number, and the first touch cuts the value down to the end.
TEST_F(BrushSection, TheBrushSlidersSpanTheValuesOfTheirMembers) {
  struct Span {
    int16_t control;
    double least, most;
  };
  constexpr double kPi = 3.14159265;
  for (const Span& s : {Span{48, 1.0, 1200.0},          // "Flow": droplets a dab
                        Span{85, 0.0, 1.0},             // "Spread"
                        Span{47, 0.0, 1.0},             // "Feature Size"
                        Span{214, 0.0, 3.0},            // "Impasto Depth"
                        Span{219, 0.0, 1.0},            // "Impasto Smoothing"
                        Span{220, 0.0, 1.0},            // "Impasto Plow"
                        Span{83, 0.0, 1.0},             // "Brush Smoothness"
                        Span{89, 0.0, 1.0},             // "Brush Volume"
                        Span{281, 0.0, kPi},            // "Rake Contact Angle"
                        Span{280, 0.0, 25.0},           // "Rake Brush Scale"
                        Span{284, 0.0, 2.0},            // "Rake Turn Amount"
                        Span{10, 0.0, 2.0 * kPi},       // "Brush Angle"
                        Span{11, 0.0, kPi}}) {          // "Brush Angle Range"
    auto* slider = dynamic_cast<slider_object*>(find_bound_slider(s.control));
    ASSERT_NE(slider, nullptr) << s.control;
    EXPECT_NEAR(slider->min_value / 65536.0, s.least, 0.001) << s.control;
    EXPECT_NEAR(slider->max_value / 65536.0, s.most, 0.001) << s.control;
  }
}

// The oil tool's own settings take their number fields from the Artists' Oils palette's sliders,
// and its dirty mode the palette's check box, which names itself once.
TEST_F(BrushSection, ADigitalOilToolShowsItsOilSettingsAsFields) {
  current_brush_variant.dab_type = 26;
  rebuild_brush_property_bar();
  EXPECT_EQ(shown(4), (std::vector<std::string>{"Size:", "field Brush Size", "Opacity:", "field Brush Opacity", "Grain:",
                                                "field Brush Grain", "|", "box Dirty Mode", "|", "Viscosity:",
                                                "field Digital Oil Viscosity", "Blend:", "field Digital Oil Blend",
                                                "Wetness:", "field Digital Oil Wetness", "anchor"}));
}

TEST_F(BrushSection, AnotherToolLeavesTheBarAloneAndTheBrushPageKeepsItsSection) {
  current_brush_variant.dab_type = 9;
  rebuild_brush_property_bar();
  const std::vector<std::string> airbrush = shown(4);
  ASSERT_EQ(airbrush.size(), 12u);  // an airbrush ignores the grain
  switch_to_tool(T::kMagicWandTool);
  current_brush_variant.dab_type = 0;
  rebuild_brush_property_bar();
  EXPECT_EQ(shown(4), airbrush);
  EXPECT_EQ(shown(21), (std::vector<std::string>{"anchor"}));
  switch_to_tool(T::kBrushTool);
}

// The eraser paints with a variant of its own: the number fields of its page give their sizes to
// that variant; the brush's and the cloner's pages give them to the brush.
TEST_F(BrushSection, TheFieldsOfAToolWithASubstitutedVariantApplyToThatVariant) {
  current_brush_variant.dab_type = 0;
  current_method_category = 0;
  auto substituting_fields = [&](int16_t id) {
    int fields = 0, substituting = 0;
    PalettePageRecord* p = page(id);
    for (TQueue* n = p->objects.next; n != &p->objects; n = n->next)
      if (auto* field = dynamic_cast<edit_text_object*>(static_cast<palette_obj*>(n)); field && field->flags & kPaletteObjDynamic) {
        ++fields;
        substituting += field->substitute;
      }
    return std::make_pair(fields, substituting);
  };
  for (const auto& [tool, page_id, substitutes] :
       {std::tuple{T::kEraserTool, int16_t{22}, true}, std::tuple{T::kClonerTool, int16_t{21}, false},
        std::tuple{T::kBrushTool, int16_t{4}, false}}) {
    switch_to_tool(tool);
    rebuild_brush_property_bar();
    const auto [fields, substituting] = substituting_fields(page_id);
    EXPECT_GT(fields, 0) << page_id;
    EXPECT_EQ(substituting, substitutes ? fields : 0) << page_id;
  }
  EXPECT_EQ(substitute_binding_flag(), 0);  // set only while the fields are made
  switch_to_tool(T::kBrushTool);
}

// A number typed into the eraser's opacity field, or one its drop-down slider is moved to, is the
// eraser's: the user's brush keeps its own opacity.
TEST_F(BrushSection, AValueGivenToAToolsFieldGoesToThatToolsVariantAlone) {
  current_brush_variant.dab_type = 0;
  current_method_category = 0;
  current_brush_variant.opacity = 0.55f;
  switch_to_tool(T::kEraserTool);
  rebuild_brush_property_bar();
  auto* field = bound_on_page<edit_text_object>(page(22), kEditTextKind, "Brush Opacity");
  ASSERT_NE(field, nullptr);
  ASSERT_NE(field->drop_down, nullptr);
  const unsigned char typed[] = "\x03" "30%";
  field->SetText(typed, false);
  field->CommitTyping();
  EXPECT_NEAR(the_brush_substitution().variant().opacity, 0.30f, 0.001f);
  EXPECT_FLOAT_EQ(current_brush_variant.opacity, 0.55f);
  field->drop_down->MoveTo(0x4000);
  EXPECT_NEAR(the_brush_substitution().variant().opacity, 0.25f, 0.001f);
  EXPECT_FLOAT_EQ(current_brush_variant.opacity, 0.55f);
  switch_to_tool(T::kBrushTool);
  EXPECT_FLOAT_EQ(current_brush_variant.opacity, 0.55f);
}

// So does the stamp's jitter, typed or slid: the user's brush keeps its own.
TEST_F(BrushSection, TheJitterGivenToTheStampsFieldIsTheStampsAlone) {
  current_method_category = 0;
  current_brush_variant.dab_type = 0;
  current_brush_variant.jitter = 0.0f;
  rebuild_brush_property_bar();
  switch_to_tool(T::kRubberStampTool);
  auto* field = bound_on_page<edit_text_object>(page(20), kEditTextKind, "Dab Location Randomness");
  ASSERT_NE(field, nullptr);
  ASSERT_NE(field->drop_down, nullptr);
  const unsigned char typed[] = "\x03" "1.5";
  field->SetText(typed, false);
  field->CommitTyping();
  EXPECT_NEAR(the_brush_substitution().variant().jitter, 1.5f, 0.01f);
  EXPECT_FLOAT_EQ(current_brush_variant.jitter, 0.0f);
  field->drop_down->MoveTo(0x8000);
  EXPECT_NEAR(the_brush_substitution().variant().jitter, 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(current_brush_variant.jitter, 0.0f);
  switch_to_tool(T::kBrushTool);
  EXPECT_FLOAT_EQ(current_brush_variant.jitter, 0.0f);
  auto* brushs = bound_on_page<edit_text_object>(page(4), kEditTextKind, "Dab Location Randomness");
  ASSERT_NE(brushs, nullptr);
  EXPECT_NEAR(brushs->GetFixedValue() / 65536.0, 0.0, 0.01) << "the brush's page shows the brush's own jitter";
}

// Played back while the stamp is current, the jitter and the opacity recorded from its fields go
// to the stamp's variant as they did when set; the user's brush keeps its own.
TEST_F(BrushSection, TheStampsFieldsPlayBackIntoTheStampsVariant) {
  current_method_category = 0;
  current_brush_variant.dab_type = 0;
  current_brush_variant.jitter = 0.0f;
  current_brush_variant.opacity = 0.55f;
  switch_to_tool(T::kRubberStampTool);
  ASSERT_NE(the_brush_substitution().substitute, nullptr);
  ASSERT_TRUE(register_brush_control_settings());
  ScriptSession recorded;
  session_put_long_setting(&recorded, brush_member_of_control(152), 0x18000);  // jitter 1.5
  session_put_long_setting(&recorded, kSettingBrushOpacity, 0x4000);
  PlaybackState state{};
  ASSERT_TRUE(play_session(&recorded, &state));
  EXPECT_NEAR(the_brush_substitution().variant().jitter, 1.5f, 0.01f);
  EXPECT_NEAR(the_brush_substitution().variant().opacity, 0.25f, 0.001f);
  EXPECT_FLOAT_EQ(current_brush_variant.jitter, 0.0f);
  EXPECT_FLOAT_EQ(current_brush_variant.opacity, 0.55f);
  switch_to_tool(T::kBrushTool);
  EXPECT_FLOAT_EQ(current_brush_variant.jitter, 0.0f);
}

// The rubber stamp paints with a cloning variant of its own: its page shows that variant's items
// whatever brush the user had before, also when the bar is rebuilt while the stamp is current.
TEST_F(BrushSection, TheRubberStampsPageShowsItsOwnVariantsItems) {
  const std::vector<std::string> cloning{"Size:", "field Brush Size", "Opacity:", "field Brush Opacity", "|",
                                         "Jitter:", "field Dab Location Randomness", "anchor"};
  for (const auto& [category, dab_type] : {std::pair{int16_t{0}, 0}, std::pair{int16_t{1}, 9}}) {
    SCOPED_TRACE(category);
    current_method_category = category;
    current_brush_variant.dab_type = dab_type;
    current_brush_variant.pen_type = category == 0 ? 3 : 1;
    switch_to_tool(T::kRubberStampTool);
    EXPECT_EQ(shown(20), cloning);
    rebuild_brush_property_bar();
    EXPECT_EQ(shown(20), cloning);
    EXPECT_EQ(current_method_category, category);
    switch_to_tool(T::kBrushTool);
  }
}

// Arranging the shipped bar leaves the text page's font pop-up the room its record gives it, so
// that a font's name shows in it, and sets the next item after it.
TEST_F(BrushSection, TheTextPagesFontPopupKeepsItsWidthWhenTheBarIsArranged) {
  std::vector<PaletteRecord*>& table = palette_window_table();
  const std::vector<PaletteRecord*> saved_table = table;
  if (table.size() < 4) table.resize(4, nullptr);
  table[3] = property_bar_;
  arrange_property_bar();
  table = saved_table;
  PalettePageRecord* text = page(12);
  ASSERT_NE(text, nullptr);
  palette_obj* font = nullptr;
  for (TQueue* n = text->objects.next; n != &text->objects && !font; n = n->next)
    if (static_cast<palette_obj*>(n)->kind == kPopupKind) font = static_cast<palette_obj*>(n);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->draw_rect.right - font->draw_rect.left, 160);
  ASSERT_NE(font->next, &text->objects);
  EXPECT_EQ(static_cast<palette_obj*>(font->next)->draw_rect.left, font->draw_rect.right + 6);
}

// Every tool has a page of its own on the shipped bar, so that choosing it never leaves the bar
// showing the controls of the tool before; a page without settings still names its tool.
TEST_F(BrushSection, EveryToolsPageIsOnTheBar) {
  for (const ToolboxEntry& entry : kToolboxEntries) {
    SCOPED_TRACE(entry.id);
    show_palette_page(property_bar_, entry.page, false);
    ASSERT_NE(property_bar_->page_record, nullptr);
    const TQueue& objects = property_bar_->page_record->objects;
    ASSERT_NE(objects.next, &objects);
  }
  auto* title = static_cast<palette_obj*>(page(6)->objects.next);
  EXPECT_EQ(title->kind, kTextLabelKind);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(title->control_name + 1), title->control_name[0]), "Selection");
  show_palette_page(property_bar_, 4, false);
}

// A colour selector's tag names its colour in words, not by the name the program binds it by.
TEST_F(BrushSection, TheColourSelectorsTagsNameTheirColour) {
  const struct {
    int16_t page;
    const char* bind;
    const char* tag;
  } selectors[] = {
      {9, "PB Default Shape Stroke Color", "Stroke Color"},
      {9, "PB Default Shape Fill Color", "Fill Color"},
      {12, "PB Text Color Selector", "Text Color"},
      {14, "PB Shape Stroke Color", "Stroke Color"},
      {14, "PB Shape Fill Color", "Fill Color"},
      {19, "Grid Horizontal Color", "Horizontal Color"},
      {19, "Grid Vertical Color", "Vertical Color"},
      {8, "Color Bucket Tool", "Color"},
  };
  for (const auto& k : selectors) {
    SCOPED_TRACE(k.bind);
    PalettePageRecord* p = page(k.page);
    ASSERT_NE(p, nullptr);
    auto* area = bound_on_page<quickdraw_rect_object>(p, kQuickdrawRectKind, k.bind);
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->buddy, nullptr);
    unsigned char tag[256] = {};
    const ShortPoint middle{static_cast<int16_t>((area->bounds.top + area->bounds.bottom) / 2),
                            static_cast<int16_t>((area->bounds.left + area->bounds.right) / 2)};
    palette_object_help_text(area, tag, middle);
    EXPECT_EQ(name_text(tag), k.tag);
  }
}

// An owner-drawn area whose control gives no text of its own, and a picture, are tagged with their
// help text or else their name, so that tag must be words a person reads, never the bind name that
// picks the control: no palette's prefix, no word for the kind of widget, no underscore.
TEST_F(BrushSection, NoAreaTaggedByItsNameShowsABindName) {
  PaletteRecord* brush_selector = read_palette_resource(2);
  ASSERT_NE(brush_selector, nullptr);
  const auto check = [](TQueue& objects, const std::string& where) {
    for (TQueue* n = objects.next; n != &objects; n = n->next) {
      auto* o = static_cast<palette_obj*>(n);
      if (o->kind != kQuickdrawRectKind && o->kind != kPictureButtonKind) continue;
      unsigned char tag[256] = {};
      const ShortPoint middle{static_cast<int16_t>((o->bounds.top + o->bounds.bottom) / 2),
                              static_cast<int16_t>((o->bounds.left + o->bounds.right) / 2)};
      palette_object_help_text(o, tag, middle);
      const std::string text = name_text(tag);
      if (text.empty()) continue;
      SCOPED_TRACE(where + ": " + name_text(o->control_name) + " tagged " + text);
      for (const char* prefix : {"PB ", "Info "}) EXPECT_NE(text.rfind(prefix, 0), 0u);
      for (const std::string suffix : {" Label", " Icon", " Menu"})
        EXPECT_FALSE(text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0);
      EXPECT_EQ(text.find('_'), std::string::npos);
      if (o->kind == kQuickdrawRectKind && static_cast<quickdraw_rect_object*>(o)->buddy) {
        EXPECT_NE(text, name_text(static_cast<quickdraw_rect_object*>(o)->bind_name));
      }
    }
  };
  for (PaletteRecord* palette : {controls_, property_bar_})
    for (PalettePageRecord* p : palette->pages) check(p->objects, "page " + std::to_string(p->id));
  check(brush_selector->objects, "brush selector");
  dispose_palette(brush_selector);
}

// The shape pages switch stroke and fill on and off beside their colours: a closed path drawn
// with only a fill colour in sight would otherwise come out stroked and unfilled.
TEST_F(BrushSection, TheShapePagesSwitchStrokeAndFillBesideTheirColours) {
  const uint32_t saved_flags = curve_paint_flags();
  struct Switch {
    int16_t page;
    const char* command;
    const char* bind;
    const char* colour;
  };
  const Switch switches[] = {
      {9, "Toggle PB Default Shape Stroke", "PB Default Shape Stroke", "PB Default Shape Stroke Color"},
      {9, "Toggle PB Default Shape Fill", "PB Default Shape Fill", "PB Default Shape Fill Color"},
      {14, "Toggle PB Shape Stroke", "PB Shape Stroke", "PB Shape Stroke Color"},
      {14, "Toggle PB Shape Fill", "PB Shape Fill", "PB Shape Fill Color"},
  };
  for (const Switch& sw : switches) {
    SCOPED_TRACE(sw.bind);
    PalettePageRecord* p = page(sw.page);
    ASSERT_NE(p, nullptr);
    auto* box = bound_on_page<check_box_object>(p, kCheckBoxKind, sw.bind);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(name_text(box->command_name), sw.command);
    ASSERT_NE(box->next, &p->objects);
    auto* colour = static_cast<palette_obj*>(box->next);
    ASSERT_EQ(colour->kind, kQuickdrawRectKind);
    EXPECT_EQ(name_text(static_cast<quickdraw_rect_object*>(colour)->bind_name), sw.colour);
  }
  // With the pen current, the fill switch turns on the fill of new and of closed paths.
  switch_to_tool(T::kPenTool);
  set_curve_paint_flags(0xA);
  for (TQueue* n = page(9)->objects.next; n != &page(9)->objects; n = n->next) {
    auto* o = static_cast<palette_obj*>(n);
    if (o->kind != kCheckBoxKind || name_text(static_cast<check_box_object*>(o)->bind_name) != "PB Default Shape Fill") continue;
    static_cast<check_box_object*>(o)->value = 1;
    perform(static_cast<check_box_object*>(o)->command_name, o, nullptr);
  }
  EXPECT_EQ(curve_paint_flags(), 0xFu);
  set_curve_paint_flags(saved_flags);
}

}  // namespace

namespace {

// Every brush's row ends inside the width the bar is given docked beside the Brush Selector,
// and the selector keeps beside the bar only where the screen leaves that width: on a 1024-pixel
// screen it goes below the bar, on a 1600-pixel one it stays at the top right.
TEST_F(BrushSection, EveryBrushsRowFitsTheBarBesideTheSelectorOnSmallAndLargeScreens) {
  for (int32_t dab_type = 0; dab_type <= 26; ++dab_type) {
    for (int16_t category = 0; category <= 9; ++category) {
      current_brush_variant.dab_type = dab_type;
      current_method_category = category;
      rebuild_brush_property_bar();
      PalettePageRecord* p = page(4);
      int16_t right = 0;
      for (TQueue* n = p->objects.next; n != &p->objects; n = n->next) {
        auto* o = static_cast<palette_obj*>(n);
        if (o->flags & kPaletteObjDynamic) right = std::max(right, o->draw_rect.right);
      }
      EXPECT_LE(right + 6, kUndockedPropertyBarWidth) << "dab type " << dab_type << ", category " << category;
    }
  }
  PaletteRecord* selector = read_palette_resource(2);
  ASSERT_NE(selector, nullptr);
  // The selector's frame is at least its content.
  EXPECT_FALSE(brush_selector_fits_beside_bar(1024, selector->width));
  EXPECT_TRUE(brush_selector_fits_beside_bar(1600, static_cast<int16_t>(selector->width + 8)));
  dispose_palette(selector);
}

// The number field holds its widest value whole: the text edit's line starts a pixel in and the
// caret stands a pixel past the last character.
TEST_F(BrushSection, TheFlowFieldShowsItsWidestValueWhole) {
  current_brush_variant.dab_type = 9;
  rebuild_brush_property_bar();
  edit_text_object* flow = nullptr;
  PalettePageRecord* p = page(4);
  for (TQueue* n = p->objects.next; n != &p->objects; n = n->next)
    if (auto* field = dynamic_cast<edit_text_object*>(static_cast<palette_obj*>(n));
        field && std::string(reinterpret_cast<const char*>(field->bind_name + 1), field->bind_name[0]) == "Flow")
      flow = field;
  ASSERT_NE(flow, nullptr);
  ASSERT_NE(flow->text_record, nullptr);
  const auto* widest = reinterpret_cast<const unsigned char*>("\x06" "1200.0");
  const int16_t text_width = static_cast<int16_t>(measure_ui_label(widest, 6) >> 16);
  const ShortRect& view = flow->text_record->viewRect;
  EXPECT_GE(view.right - view.left, text_width + 2) << "the field is " << flow->bounds.right - flow->bounds.left << " wide";
}

}  // namespace
