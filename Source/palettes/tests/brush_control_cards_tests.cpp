// The brush-control cards as shipped: every expressive property's card carries the pop-up that
// chooses what drives it, the switch that inverts it and the slider of the direction it reads,
// and the Well card its dryout and two-dimensional well; each row performs its member's command
// and is bound to the member's control, so that the member table moves it.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "app/graphics/interface_drawing.h"
#include "app/graphics/interface_fonts.h"
#include "commands/slider_procedures.h"
#include "tbx_draw.h"
#include "palettes/palette_redraw.h"
#include "TbxTextEditRecord.h"
#include "brushes/controls/brush_members.h"
#include "commands/control_names.h"
#include "commands/menu_commands.h"
#include "palettes/PaletteObjectKind.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/objects/palette_labels.h"
#include "palettes/objects/program_area_object.h"
#include "palettes/objects/slider_object.h"
#include "palettes/palette_windows.h"
#include "palettes/popup_object.h"
#include "paint/brush_host.h"
#include "paint/brush_substitution.h"
#include "brushes/method_categories.h"
#include "paint/clone_points.h"
#include "content/current_nozzle.h"
#include "content/loaded_nozzle.h"
#include "paint/captured_dab.h"
#include "paint/dab_preview.h"
#include "palettes/small_pixmap.h"
#include "desktop.h"
#include "program_alerts.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// One row of a card: what kind of object, the command it performs, the control it is bound to
// (by name and number) and the member setting that control belongs to.
struct Row {
  int16_t page;
  int16_t kind;
  const char* command;
  const char* bind;
  int16_t control;
  int16_t setting;
};

constexpr int16_t kSize = 12, kGeneral = 24, kWell = 19, kRandom = 20, kAirbrush = 23, kLiquidInk = 27,
                  kAngle = 25, kImpasto = 26, kImageHose = 28, kColorExpression = 11;

// The expression pop-up, its direction slider and its invert switch of one property.
#define EXPRESSION(page, prop, dir, popup_control, setting, invert_setting, dir_control, dir_setting)                  \
  Row{page, kPopupKind, "Set Expression " prop, "Expression " prop, popup_control, setting},                           \
      Row{page, kCheckBoxKind, "Toggle Expression " prop " Invert", "Expression " prop " Invert", popup_control + 1,    \
          invert_setting},                                                                                              \
      Row{page, kSliderKind, "Set Direction " dir, "Direction " dir, dir_control, dir_setting}

const Row kRows[] = {
    EXPRESSION(kSize, "Size", "Size", 176, 19, 85, 40, 163),
    EXPRESSION(kGeneral, "Opacity", "Opacity", 172, 22, 87, 37, 160),
    EXPRESSION(kGeneral, "Grain", "Grain", 168, 21, 88, 35, 158),
    EXPRESSION(kRandom, "Jitter", "Jitter", 170, 20, 86, 36, 159),
    EXPRESSION(kAngle, "Angle", "Angle", 156, 24, 90, 29, 152),
    EXPRESSION(kWell, "Resaturation", "Resaturation", 174, 47, 91, 39, 162),
    EXPRESSION(kWell, "Bleed", "Bleed", 158, 48, 92, 30, 153),
    EXPRESSION(kLiquidInk, "Feature Size", "Feature", 164, 82, 93, 33, 156),
    EXPRESSION(kAirbrush, "Flow", "Flow", 166, 83, 94, 34, 157),
    EXPRESSION(kImpasto, "Depth", "Depth", 162, 114, 115, 32, 155),
    EXPRESSION(kLiquidInk, "Volume", "Volume", 178, 135, 136, 41, 164),
    EXPRESSION(kColorExpression, "Color", "Color", 160, 23, 89, 31, 154),
    Row{kAirbrush, kSliderKind, "Set Min Flow", "Min Flow", 57, 98},
    Row{kImageHose, kSliderKind, "Set Direction Rank", "Direction Rank", 38, 161},
    Row{kWell, kSliderKind, "Set Brush Dryout", "Brush Dryout", 44, 44},
    Row{kWell, kCheckBoxKind, "Toggle Two-Dimensional Well", "Two-Dimensional Well", 325, 84},
};

#undef EXPRESSION

class BrushControlCards : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program_.open());
    controls_ = read_palette_resource(kPaletteListResource);
    ASSERT_NE(controls_, nullptr);
  }
  void TearDown() override { dispose_palette(controls_); }

  // The page's object of the kind that performs the command, or null.
  palette_obj* find(int16_t page, int16_t kind, const std::string& command) const {
    for (PalettePageRecord* p : controls_->pages) {
      if (p->id != page) continue;
      for (TQueue* n = p->objects.next; n != &p->objects; n = n->next) {
        auto* o = static_cast<palette_obj*>(n);
        if (o->kind != kind) continue;
        if (command_of(o) == command) return o;
      }
    }
    return nullptr;
  }
  static std::string command_of(palette_obj* o) {
    if (auto* s = dynamic_cast<slider_object*>(o)) return text_of(s->command_name);
    if (auto* c = dynamic_cast<check_box_object*>(o)) return text_of(c->command_name);
    if (auto* p = dynamic_cast<popup_object*>(o)) return text_of(p->command_name);
    return "";
  }
  static std::string bind_of(palette_obj* o) {
    if (auto* s = dynamic_cast<slider_object*>(o)) return text_of(s->bind_name);
    if (auto* c = dynamic_cast<check_box_object*>(o)) return text_of(c->bind_name);
    if (auto* p = dynamic_cast<popup_object*>(o)) return text_of(p->bind_name);
    return "";
  }

  testkit::ProgramAlerts program_;
  PaletteRecord* controls_ = nullptr;
};

TEST_F(BrushControlCards, EachExpressiveRowIsOnItsCardAndBoundToItsMember) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.command);
    palette_obj* o = find(r.page, r.kind, r.command);
    ASSERT_NE(o, nullptr) << "no row on page " << r.page;
    EXPECT_EQ(bind_of(o), r.bind);
    EXPECT_EQ(control_id_from_name(r.bind), r.control);
    // The control belongs to the member the row moves: a controller's pop-up, or a slider's or
    // a switch's member.
    if (r.kind == kPopupKind) EXPECT_TRUE(is_brush_controller(r.setting));
    else EXPECT_EQ(brush_member_of_control(r.control), r.setting);
  }
}

// The Image Hose card shows the brush-grid setting: its box follows the setting, which the loaded
// nozzle hands to the hose.
TEST_F(BrushControlCards, TheImageHoseCardShowsTheBrushGridSetting) {
  auto* grid = dynamic_cast<check_box_object*>(find(kImageHose, kCheckBoxKind, "Toggle Nozzle Use Brush Grid"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(bind_of(grid), "Nozzle Use Brush Grid");
  EXPECT_EQ(control_id_from_name("Nozzle Use Brush Grid"), 232);
  for (const bool on : {true, false}) {
    set_nozzle_use_brush_grid(0, on);
    EXPECT_EQ(grid->GetBoolValue(), on);
    EXPECT_EQ(loaded_nozzle().use_brush_grid, on ? 1 : 0);
  }
}

// The direction sliders move through the fraction the engine weighs the stroke's direction by,
// shown as a percentage; the dryout moves on its log scale up to the end that means none.
TEST_F(BrushControlCards, TheDirectionAndDryoutSlidersCoverTheirMembersRanges) {
  for (const Row& r : kRows) {
    if (r.kind != kSliderKind) continue;
    SCOPED_TRACE(r.command);
    auto* s = dynamic_cast<slider_object*>(find(r.page, r.kind, r.command));
    ASSERT_NE(s, nullptr);
    const bool dryout = r.control == 44;
    EXPECT_EQ(s->min_value, 0);
    EXPECT_EQ(s->max_value, dryout ? 0xA0000 : 0x10000);
    EXPECT_EQ(s->value_format, dryout ? 8 : 7);
  }
}

// Every expression pop-up offers the inputs in their stored order, Direction third.
TEST_F(BrushControlCards, TheExpressionPopUpsOfferTheInputs) {
  for (const Row& r : kRows) {
    if (r.kind != kPopupKind) continue;
    SCOPED_TRACE(r.command);
    auto* p = dynamic_cast<popup_object*>(find(r.page, r.kind, r.command));
    ASSERT_NE(p, nullptr);
    TbxMenuHandle menu = p->popup.menu ? p->popup.menu : tbx_find_menu(p->popup.menu_id);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(tbx_count_menu_items(menu), 10);
    unsigned char item[256] = {};
    tbx_get_menu_item_text(menu, 3, item);
    EXPECT_EQ(text_of(item), "Direction");
  }
}

// The Liquid Ink card offers what the ink lays, in the order of the brush's liquid-ink types, so
// that every type (Resist and Erase among them) can be chosen for an ink brush.
TEST_F(BrushControlCards, TheLiquidInkCardOffersEveryInkType) {
  const char* const kTypes[] = {"Ink Plus Color",    "Ink Only", "Color Only", "Soften Ink Plus Color",
                                "Soften Ink Only",   "Soften Color Only", "Resist", "Erase",
                                "Presoftened Ink Plus Color"};
  auto* p = dynamic_cast<popup_object*>(find(kLiquidInk, kPopupKind, "Set Brush Liquid Ink Type"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(bind_of(p), "Brush Liquid Ink Type");
  EXPECT_EQ(control_id_from_name("Brush Liquid Ink Type"), 52);
  TbxMenuHandle menu = p->popup.menu ? p->popup.menu : tbx_find_menu(p->popup.menu_id);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(tbx_count_menu_items(menu), static_cast<int16_t>(std::size(kTypes)));
  for (int16_t i = 0; i < static_cast<int16_t>(std::size(kTypes)); ++i) {
    unsigned char item[256] = {};
    tbx_get_menu_item_text(menu, static_cast<int16_t>(i + 1), item);
    EXPECT_EQ(text_of(item), kTypes[i]);
  }
}

// The Cloning card chooses the clone type: one item for each type, in the order of their numbers,
// each naming as many reference points as the type maps the source through.
TEST_F(BrushControlCards, TheCloningCardChoosesTheCloneType) {
  constexpr int16_t kCloning = 22;
  auto* p = dynamic_cast<popup_object*>(find(kCloning, kPopupKind, "Set Clone Type"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(bind_of(p), "Clone Type");
  EXPECT_EQ(control_id_from_name("Clone Type"), 102);
  TbxMenuHandle menu = p->popup.menu ? p->popup.menu : tbx_find_menu(p->popup.menu_id);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(tbx_count_menu_items(menu), kCloneTypeCount);
  for (int16_t type = 0; type < kCloneTypeCount; ++type) {
    unsigned char item[256] = {};
    tbx_get_menu_item_text(menu, static_cast<int16_t>(type + 1), item);
    const std::string text = text_of(item);
    SCOPED_TRACE(text);
    const int16_t points = kClonePointCounts[type];
    if (points == 0) EXPECT_EQ(text, "No Offset");
    else EXPECT_NE(text.find("(" + std::to_string(points) + (points == 1 ? " Point)" : " Points)")), std::string::npos);
  }
}

// The Cloning card's switches set the brush's clone flags, each its own bit, and show them.
TEST_F(BrushControlCards, TheCloningCardsSwitchesSetTheCloneFlags) {
  constexpr int16_t kCloning = 22;
  struct Switch {
    const char* command;
    const char* bind;
    int16_t control;
    uint8_t flag;
  };
  const Switch switches[] = {
      {"Toggle Obey Source Selection", "Obey Source Selection", 242, kCloneObeySourceSelection},
      {"Toggle Copy Source Selection", "Copy Source Selection", 114, kCloneCopySourceSelection},
      {"Toggle 4-Point Tiling", "4-Point Tiling", 0, kClone4PtTiling},
  };
  const uint8_t saved = current_brush_variant.clone_flags;
  current_brush_variant.clone_flags = 0;
  for (const Switch& sw : switches) {
    SCOPED_TRACE(sw.command);
    auto* box = dynamic_cast<check_box_object*>(find(kCloning, kCheckBoxKind, sw.command));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(bind_of(box), sw.bind);
    EXPECT_EQ(control_id_from_name(sw.bind), sw.control);
    for (int16_t on : {1, 0}) {
      box->value = on;
      perform_menu_command_by_text(box->command_name, box, 0, 0);
      EXPECT_EQ(current_brush_variant.clone_flags, on ? sw.flag : 0);
    }
    // A brush that brings the flag with it shows it in the switch.
    current_brush_variant.clone_flags = sw.flag;
    set_clone_type(current_brush_variant.clone_type, true, true);
    EXPECT_EQ(box->value, 1);
    current_brush_variant.clone_flags = 0;
    set_clone_type(current_brush_variant.clone_type, true, true);
    EXPECT_EQ(box->value, 0);
  }
  current_brush_variant.clone_flags = saved;
}

// The Size card shows the current dab: an area bound to the preview control, which the brush
// engine fills on the offscreen pass (and only then), and whose click steps the view from the
// profile to the squeeze and angle, to the dab and back.
TEST_F(BrushControlCards, TheSizeCardShowsTheDabPreviewAndAClickStepsItsView) {
  rect_program_object* area = nullptr;
  for (PalettePageRecord* p : controls_->pages) {
    if (p->id != kSize) continue;
    for (TQueue* n = p->objects.next; n != &p->objects; n = n->next) {
      auto* o = dynamic_cast<rect_program_object*>(static_cast<palette_obj*>(n));
      if (o && text_of(o->bind_name) == "Brush Dab Preview") area = o;
    }
  }
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(control_id_from_name("Brush Dab Preview"), kControlBrushDabPreview);
  ASSERT_NE(area->picture, nullptr);

  register_dab_preview_procedures();
  const ProgramDrawProc draw = program_draw_proc(area->draw_name);
  const ProgramClickProc click = program_click_proc(area->click_name);
  ASSERT_NE(draw, nullptr);
  ASSERT_NE(click, nullptr);

  static std::vector<std::string> views;
  const DabPreviewEngine saved_engine = dab_preview_engine();
  const DabPreviewMode saved_mode = dab_preview_mode;
  dab_preview_engine().brush_fpu = [](uint32_t*, int16_t, int16_t, int16_t, int32_t) { views.push_back("profile"); };
  dab_preview_engine().display_brush_squeeze = [](uint32_t*, int16_t, int16_t, int16_t, int32_t) { views.push_back("squeeze"); };
  dab_preview_engine().display_brush_dab = [](void*, int32_t, int32_t, uint32_t*, int16_t, int16_t, int16_t) { views.push_back("dab"); };
  dab_preview_mode = {};
  const uint8_t saved_dab_type = current_brush_variant.dab_type;
  current_brush_variant.dab_type = 0;

  views.clear();
  small_pixmap_pixels(area->picture)[0] = 0x123456;
  draw(area->picture, nullptr, kPaletteDrawWindowPass, nullptr);
  EXPECT_TRUE(views.empty());
  draw(area->picture, nullptr, kPaletteDrawOffscreenPass, nullptr);
  EXPECT_EQ(small_pixmap_pixels(area->picture)[0], 0x00FFFFFFu) << "drawn on white";
  TbxEventRecord event{};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(click(area, &event), 0);
    draw(area->picture, nullptr, kPaletteDrawOffscreenPass, nullptr);
  }
  EXPECT_EQ(views, (std::vector<std::string>{"profile", "squeeze", "dab", "profile"}));

  current_brush_variant.dab_type = saved_dab_type;
  dab_preview_mode = saved_mode;
  dab_preview_engine() = saved_engine;
}

// While a tool paints with a variant of its own (the rubber stamp's), the Cloning card shows that
// variant and its choices go into it, swapped in so that the points follow its type; the user's
// brush keeps its own, and the card shows it again once the tool lets its variant go.
TEST_F(BrushControlCards, TheCloningCardShowsAndEditsTheVariantOfATool) {
  constexpr int16_t kCloning = 22;
  auto* type_popup = dynamic_cast<popup_object*>(find(kCloning, kPopupKind, "Set Clone Type"));
  auto* obey = dynamic_cast<check_box_object*>(find(kCloning, kCheckBoxKind, "Toggle Obey Source Selection"));
  auto* tiling = dynamic_cast<check_box_object*>(find(kCloning, kCheckBoxKind, "Toggle 4-Point Tiling"));
  ASSERT_NE(type_popup, nullptr);
  ASSERT_NE(obey, nullptr);
  ASSERT_NE(tiling, nullptr);
  const BrushVariantRecord saved_brush = current_brush_variant;
  const int16_t saved_category = current_method_category;
  // The user's brush: a perspective clone type with a cover method (no cloning).
  current_brush_variant.pen_type = 1;
  current_brush_variant.clone_sample = 0;
  current_brush_variant.clone_flags = 0;
  current_method_category = 1;
  set_clone_type(8, false, true);
  BrushVariantRecord tool = current_brush_variant;
  tool.pen_type = 11;  // a cloning method
  tool.clone_type = 1;

  BrushSubstitution& substitution = the_brush_substitution();
  substitution.set_substitute(&tool);
  EXPECT_EQ(type_popup->GetShortValue(), 1);
  EXPECT_EQ(type_popup->disabled, 0);

  // A brush chosen under the tool applies its type as every variant load does; the card keeps
  // the tool's.
  current_brush_variant.clone_type = 6;
  set_clone_type(current_brush_variant.clone_type, true, true);
  EXPECT_EQ(type_popup->GetShortValue(), 1);
  EXPECT_EQ(type_popup->disabled, 0);
  set_clone_type(8, true, true);

  type_popup->item_value = 5;  // "Rotate (2 Points)"
  perform_menu_command_by_text(type_popup->command_name, type_popup, 0, 0);
  EXPECT_EQ(tool.clone_type, 4);
  EXPECT_EQ(current_brush_variant.clone_type, 8);
  EXPECT_EQ(clone_points.point_count, 2);
  EXPECT_EQ(type_popup->GetShortValue(), 4);

  obey->value = 1;
  perform_menu_command_by_text(obey->command_name, obey, 0, 0);
  EXPECT_EQ(tool.clone_flags, kCloneObeySourceSelection);
  EXPECT_EQ(current_brush_variant.clone_flags, 0);
  EXPECT_EQ(obey->value, 1);

  // A four-point type offers the tool its tiling, though the user's brush does not clone.
  type_popup->item_value = 8;  // "Bilinear (4 Points)"
  perform_menu_command_by_text(type_popup->command_name, type_popup, 0, 0);
  EXPECT_EQ(tool.clone_type, 7);
  EXPECT_EQ(tiling->disabled, 0);

  // A stroke swaps the variant in and out; the card goes on showing the tool's.
  substitution.swap_in();
  substitution.swap_out();
  EXPECT_EQ(type_popup->GetShortValue(), 7);
  EXPECT_EQ(obey->value, 1);

  substitution.clear_substitute();
  EXPECT_EQ(type_popup->GetShortValue(), 8);
  EXPECT_EQ(obey->value, 0);
  EXPECT_NE(type_popup->disabled, 0);  // the user's brush does not clone
  current_brush_variant = saved_brush;
  current_method_category = saved_category;
  set_clone_type(current_brush_variant.clone_type, false, true);
}

}  // namespace

namespace {

// Titles are measured as the palettes draw them, in a window's port at the interface's label
// size: outside a window the text comes out narrower than on screen.
class WindowPort {
 public:
  WindowPort() {
    const ShortRect place{100, 100, 300, 400};
    host_ = tbx_new_window(&place, reinterpret_cast<const unsigned char*>("\x04Host"), true, kTbxPlainBoxProc,
                           kTbxInFront, false, 0);
    EXPECT_NE(host_, nullptr);
    if (host_) tbx_set_current_port(&host_->port);
  }
  ~WindowPort() {
    if (host_) tbx_dispose_window(host_);
  }
  WindowPort(const WindowPort&) = delete;
  WindowPort& operator=(const WindowPort&) = delete;

 private:
  TbxWindowRecord* host_ = nullptr;
};

// Every slider's title is drawn ending five pixels before the slider, inside the row the object
// covers: a title wider than the room left of its slider starts before the row and loses its
// first letters to the palette's edge.
TEST_F(BrushControlCards, EverySlidersTitleFitsLeftOfItsSlider) {
  plat::test::Desktop desktop;
  WindowPort port;
  int checked = 0;
  for (PalettePageRecord* p : controls_->pages) {
    for (TQueue* n = p->objects.next; n != &p->objects; n = n->next) {
      auto* s = dynamic_cast<slider_object*>(static_cast<palette_obj*>(n));
      if (!s || s->control_name[0] == 0) continue;
      const int16_t width = static_cast<int16_t>(measure_ui_label(s->control_name, 6) >> 16);
      ++checked;
      EXPECT_GE(s->bounds.left - width - 5, s->draw_rect.left)
          << "page " << p->id << ": \"" << text_of(s->control_name) << "\" is " << width
          << " pixels wide, the slider starts at " << s->bounds.left << ", the row at " << s->draw_rect.left;
    }
  }
  EXPECT_GT(checked, 0);
}

// A push button draws its title four pixels in from each side and cuts what does not fit.
TEST_F(BrushControlCards, EveryPushButtonsTitleFitsInsideIt) {
  plat::test::Desktop desktop;
  WindowPort port;
  int checked = 0;
  for (PalettePageRecord* p : controls_->pages) {
    for (TQueue* n = p->objects.next; n != &p->objects; n = n->next) {
      auto* b = dynamic_cast<push_btn_object*>(static_cast<palette_obj*>(n));
      if (!b || b->control_name[0] == 0) continue;
      const int16_t width = static_cast<int16_t>(measure_ui_label(b->control_name, 6) >> 16);
      ++checked;
      EXPECT_LE(width + 8, b->bounds.right - b->bounds.left)
          << "page " << p->id << ": \"" << text_of(b->control_name) << "\" is " << width
          << " pixels wide, the button " << b->bounds.right - b->bounds.left;
    }
  }
  EXPECT_GT(checked, 0);
}

// On the tools' pages of the property bar a slider's title stands left of its slider, where the
// controls before it end: a title running under a button beside it loses its first letters.
TEST(ToolPages, EverySlidersTitleClearsTheObjectsBesideIt) {
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  plat::test::Desktop desktop;
  WindowPort port;
  PaletteRecord* bar = read_palette_resource(3);
  ASSERT_NE(bar, nullptr);
  int checked = 0;
  for (PalettePageRecord* p : bar->pages) {
    for (TQueue* n = p->objects.next; n != &p->objects; n = n->next) {
      auto* s = dynamic_cast<slider_object*>(static_cast<palette_obj*>(n));
      if (!s || s->control_name[0] == 0) continue;
      ++checked;
      const int16_t width = static_cast<int16_t>(measure_ui_label(s->control_name, 6) >> 16);
      const int16_t left = static_cast<int16_t>(s->bounds.left - width - 5), right = static_cast<int16_t>(s->bounds.left - 5);
      EXPECT_GE(left, s->draw_rect.left) << "page " << p->id << ": \"" << text_of(s->control_name) << "\"";
      for (TQueue* m = p->objects.next; m != &p->objects; m = m->next) {
        auto* o = static_cast<palette_obj*>(m);
        if (o == s) continue;
        const ShortRect& r = o->draw_rect;
        const bool beside = r.top < s->bounds.bottom && r.bottom > s->bounds.top;
        EXPECT_FALSE(beside && r.left < right && r.right > left)
            << "page " << p->id << ": \"" << text_of(s->control_name) << "\" (" << left << " to " << right
            << ") runs under \"" << text_of(o->control_name) << "\" (" << r.left << " to " << r.right << ")";
      }
    }
  }
  EXPECT_GT(checked, 0);
  dispose_palette(bar);
}

// The Rotate Page tool's angle reads and is typed in whole degrees, though the view keeps it in
// radians.
TEST(ToolPages, TheRotatePagesAngleIsInDegrees) {
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  PaletteRecord* bar = read_palette_resource(3);
  ASSERT_NE(bar, nullptr);
  slider_object* angle = nullptr;
  for (PalettePageRecord* p : bar->pages)
    for (TQueue* n = p->objects.next; p->id == 3 && n != &p->objects; n = n->next)
      if (auto* s = dynamic_cast<slider_object*>(static_cast<palette_obj*>(n))) angle = s;
  ASSERT_NE(angle, nullptr);
  EXPECT_EQ(text_of(angle->command_name), "Set Rotation Angle");
  SliderTextProc text_proc = value_text_proc(angle->value_format);
  ASSERT_NE(text_proc, nullptr);
  unsigned char text[256] = {};
  text_proc(368968, text, 0);  // 5.63 radians
  EXPECT_EQ(text_of(text), "323");
  text_proc(angle->max_value, text, 0);
  EXPECT_EQ(text_of(text), "360");
  EXPECT_EQ(slider_value_from_typed(angle->value_format, 15.0), 17157);  // 0.2618 radians
  dispose_palette(bar);
}

}  // namespace

namespace {

// The clone types' names differ only after "Rotate & " or at their point counts: cut to the
// room the pop-up gives it, between its left margin and its arrow, the chosen type must still
// show its whole name; only the point count after it may give way.
TEST_F(BrushControlCards, TheCloneTypePopUpShowsTheChosenTypesName) {
  plat::test::Desktop desktop;
  WindowPort port;
  auto* type_popup = dynamic_cast<popup_object*>(find(22, kPopupKind, "Set Clone Type"));
  ASSERT_NE(type_popup, nullptr);
  const ShortRect& box = type_popup->popup.box_rect;
  const int16_t arrow_left = static_cast<int16_t>(box.right - (box.bottom - box.top) + 2);
  const int16_t room = static_cast<int16_t>(arrow_left - 2 - (box.left + 6));
  const int16_t kept = type_popup->item_value;
  for (int16_t item = 1; item <= kCloneTypeCount; ++item) {
    type_popup->item_value = item;
    unsigned char text[256] = {};
    type_popup->GetText(text);
    ASSERT_GT(text[0], 0) << "item " << item;
    const std::string whole = text_of(text);
    const std::string name = whole.substr(0, whole.find(" ("));
    measure_ui_label(text, 6);  // the label font, as the pop-up draws in it
    tbx_truncate_text(text, room);
    EXPECT_EQ(text_of(text).compare(0, name.size(), name), 0)
        << "\"" << whole << "\" shows as \"" << text_of(text) << "\" in " << room << " pixels";
  }
  type_popup->item_value = kept;
}

// A label draws its text inside its rectangle and cuts what does not fit with an ellipsis.
TEST_F(BrushControlCards, EveryLabelsTextFitsItsRectangle) {
  plat::test::Desktop desktop;
  WindowPort port;
  int checked = 0;
  for (PalettePageRecord* p : controls_->pages) {
    for (TQueue* n = p->objects.next; n != &p->objects; n = n->next) {
      auto* o = dynamic_cast<text_object*>(static_cast<palette_obj*>(n));
      if (!o || o->control_name[0] == 0) continue;
      const int16_t width = static_cast<int16_t>(measure_ui_label(o->control_name, 6) >> 16);
      ++checked;
      EXPECT_LE(width, o->bounds.right - o->bounds.left)
          << "page " << p->id << ": \"" << text_of(o->control_name) << "\" is " << width << " pixels wide, its label "
          << o->bounds.right - o->bounds.left;
    }
  }
  EXPECT_GT(checked, 0);
}

// A slider's number box centres its value in the box's text rectangle in the interface font:
// the widest value the slider can show, at either end of its range, must fit there, and the
// box must draw in that font whatever another object left in the port (a larger font cut the
// last column of the Airbrush card's "1200.0").
TEST_F(BrushControlCards, EverySlidersNumberBoxHoldsItsWidestValueInItsOwnFont) {
  plat::test::Desktop desktop;
  WindowPort port;
  use_ui_font();
  const int16_t ui_font = tbx_current_port()->txFont, ui_size = tbx_current_port()->txSize;
  int checked = 0;
  for (PalettePageRecord* p : controls_->pages) {
    for (TQueue* n = p->objects.next; n != &p->objects; n = n->next) {
      auto* s = dynamic_cast<slider_object*>(static_cast<palette_obj*>(n));
      if (!s || !s->number_box) continue;
      SliderTextProc proc = value_text_proc(s->value_format);
      if (!proc) continue;
      ++checked;
      const int16_t room = static_cast<int16_t>(s->number_box->destRect.right - s->number_box->destRect.left);
      for (const int32_t end : {s->min_value, s->max_value}) {
        unsigned char text[256] = {};
        proc(end, text, 1);
        int blanks = 0;
        while (blanks < text[0] && text[1 + blanks] == ' ') ++blanks;
        const int16_t width = tbx_text_width(reinterpret_cast<const char*>(text + 1 + blanks), text[0] - blanks);
        EXPECT_LE(width, room) << "page " << p->id << ": " << text_of(s->control_name) << " shows \""
                               << std::string(reinterpret_cast<const char*>(text + 1 + blanks), text[0] - blanks)
                               << "\", " << width << " pixels wide, in a box with " << room;
      }
    }
  }
  EXPECT_GT(checked, 0);

  auto* flow = dynamic_cast<slider_object*>(find(kAirbrush, kSliderKind, "Set Flow"));
  ASSERT_NE(flow, nullptr);
  // The card's own palette has no window here: the box draws in the host window's port.
  ASSERT_TRUE(!flow->palette || !flow->palette->window);
  TbxCGrafPort* card_port = tbx_current_port();
  tbx_set_text_size(static_cast<int16_t>(ui_size + 6));
  flow->Draw(nullptr, &flow->draw_rect, kPaletteDrawWindowPass);
  EXPECT_EQ(card_port->txFont, ui_font);
  EXPECT_EQ(card_port->txSize, ui_size);
}

}  // namespace
