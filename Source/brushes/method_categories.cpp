#include "brushes/method_categories.h"

#include <algorithm>
#include <iterator>

#include "app/dialogs/legacy_popup.h"
#include "brush_variant_record.h"
#include "brushes/controls/brush_control_values.h"
#include "brushes/definition/variant_record.h"
#include "commands/control_binding.h"
#include "commands/control_groups.h"
#include "palettes/popup_object.h"
#include "dabworks.h"
#include "paint/brush_host.h"
#include "paint/brush_plugins.h"
#include "paint/paint_target.h"
#include "plugins/PluginEntry.h"
#include "plugins/plugin_host.h"
#include "scripts/session_paths.h"
#include "scripts/session_script.h"
#include "tbx_menu.h"

int16_t current_method_category = 1;
int16_t current_submethod_index = 0;

namespace {

struct CategoryMethods {
  const int16_t* methods;
  int16_t count;
};

constexpr int16_t kSubtractive[] = {3, 6, 21, 9, 10};
constexpr int16_t kCover[] = {1, 2, 4, 5, 7, 8};
constexpr int16_t kEraser[] = {15, 19, 20, 16, 34};
constexpr int16_t kDrop[] = {17, 26, 25, 27};
constexpr int16_t kCloning[] = {13, 11, 14, 12, 18};
constexpr int16_t kWatercolour[] = {22, 24, 23};
constexpr int16_t kWetPaint[] = {35, 37, 36};
constexpr int16_t kMarker[] = {38, 39};

// Category 4 shares category 1's list; category 9 takes its methods from the plug-in host.
constexpr CategoryMethods category_method_table[kMethodCategoryCount] = {
    {kSubtractive, std::size(kSubtractive)}, {kCover, std::size(kCover)},
    {kEraser, std::size(kEraser)},           {kDrop, std::size(kDrop)},
    {kCover, std::size(kCover)},             {kCloning, std::size(kCloning)},
    {kWatercolour, std::size(kWatercolour)}, {kWetPaint, std::size(kWetPaint)},
    {kMarker, std::size(kMarker)},           {nullptr, 0},
};

// The methods with a mask belong to no list; each shows as a category-1 method.
struct MaskMethod {
  int16_t method;
  int16_t index;
};
constexpr MaskMethod kMaskMethods[] = {{29, 0}, {28, 1}, {30, 5}, {31, 4}, {32, 3}, {33, 5}};

// The menu of a category's methods: category 4 shows category 1's.
int16_t submethod_menu_of(int16_t category) {
  return static_cast<int16_t>(kFirstSubmethodMenu + (category == 4 ? 1 : category));
}

// Each category's menu is loaded once and stays among the pop-up menus for the next choice.
// Category 4 shows category 1's menu but is recorded under its own number.
void show_category_menu(LegacyPopup* popup) {
  popup->menu = current_method_category == kMethodCategoryPlugin ? plugin_host_menus().brush_menu_a
                                                                 : popup_menu_kept(submethod_menu_of(current_method_category));
  popup->menu_id = static_cast<int16_t>(kFirstSubmethodMenu + current_method_category);
}

// A mask method has no place of its own in the lists and shows as the category-1 method it
// matches: while the pop-ups still show that choice the brush keeps its mask method, or a masking
// brush would paint colour as soon as the controls are brought in line with it.
bool choice_shows_the_mask_method(int16_t category, int16_t index) {
  const int16_t method = current_brush_variant.pen_type;
  const bool mask = std::any_of(std::begin(kMaskMethods), std::end(kMaskMethods),
                                [method](const MaskMethod& m) { return m.method == method; });
  if (!mask) return false;
  int16_t shown_category = 0, shown_index = 0;
  method_choice_of(method, &shown_category, &shown_index);
  return category == shown_category && index == shown_index;
}

constexpr int16_t kGrainAnimatorAngle = 3;
constexpr int16_t kOpacityMethod = 2;

}  // namespace

int16_t get_method_category() { return current_method_category; }

void set_method_category(int16_t category) {
  current_method_category = category;
  set_bound_controls_short(kBrushMethodControl, category, false);
}

void set_method_subcategory(int16_t index) {
  current_submethod_index = index;
  set_bound_controls_short(kBrushSubmethodControl, index, false);
}

const int16_t* category_methods(int16_t category, int16_t* count) {
  const bool known = category >= 0 && category < kMethodCategoryCount;
  if (count) *count = known ? category_method_table[category].count : 0;
  return known ? category_method_table[category].methods : nullptr;
}

int16_t method_for_choice(int16_t category, int16_t index) {
  if (category == kMethodCategoryPlugin) return static_cast<int16_t>(kFirstPluginMethod + index);
  int16_t count = 0;
  const int16_t* methods = category_methods(category, &count);
  if (!methods || index < 0 || index >= count) return -1;
  return methods[index];
}

void method_choice_of(int16_t method, int16_t* category, int16_t* index) {
  int16_t c = 1, i = 0;
  if (method >= kFirstPluginMethod) {
    c = kMethodCategoryPlugin;
    i = static_cast<int16_t>(method - kFirstPluginMethod);
  } else {
    bool found = false;
    for (int16_t list = 0; list < kMethodCategoryCount - 1 && !found; ++list) {
      if (list == 4) {
        for (const MaskMethod& m : kMaskMethods)
          if (m.method == method) {
            c = 1;
            i = m.index;
            found = true;
          }
        continue;
      }
      for (int16_t k = 0; k < category_method_table[list].count && !found; ++k)
        if (category_method_table[list].methods[k] == method) {
          c = list;
          i = k;
          found = true;
        }
    }
  }
  if (category) *category = c;
  if (index) *index = i;
}

int16_t method_category_of(int16_t method) {
  int16_t category = 1;
  method_choice_of(method, &category, nullptr);
  return category;
}

bool method_is_subtractive(int16_t m) {
  return m == 3 || m == 6 || m == 9 || m == 10 || (m >= 19 && m <= 24) || (m >= 35 && m <= 39);
}

int16_t set_method_controls(int16_t method) {
  method_choice_of(method, &current_method_category, &current_submethod_index);
  set_bound_controls_short(kBrushMethodControl, current_method_category, false);
  set_bound_controls_short(kBrushSubmethodControl, current_submethod_index, false);
  return current_method_category;
}

void prepare_brush_method_popup(LegacyPopup* popup) {
  if (!popup) return;
  popup->menu_id = kBrushMethodMenu;
  popup->menu = popup_menu_kept(kBrushMethodMenu);
  if (popup->value_ptr) *popup->value_ptr = static_cast<int16_t>(current_method_category + 1);
  popup_sync_marks(popup, 0);
}

void prepare_brush_submethod_popup(LegacyPopup* popup) {
  if (!popup) return;
  show_category_menu(popup);
  if (popup->value_ptr) *popup->value_ptr = static_cast<int16_t>(current_submethod_index + 1);
  popup_sync_marks(popup, 0);
}

void choose_method_category() {
  current_submethod_index = 0;
  set_bound_controls_short(kBrushSubmethodControl, 0, false);
  if (!find_bound_popup(kBrushSubmethodControl)) return;
  // The new menu marks the first method, which the index now names.
  each_bound_popup(kBrushSubmethodControl, [](popup_object* bound) {
    show_category_menu(&bound->popup);
    popup_sync_marks(&bound->popup, 0);
  });
  set_bound_controls_short(kBrushMethodControl, current_method_category, false);
  apply_method_change();
}

namespace {

// The method the choices give goes into the brush and the engine, and the controls that depend on
// it follow; only a choice of the user's is recorded, never the controls being brought in line
// with a brush that came from elsewhere (a variant, a look, a played record), which records itself.
void put_chosen_method(bool record) {
  BrushVariantRecord& b = current_brush_variant;
  const int16_t category = current_method_category;
  if (category == kMethodCategoryPlugin) {
    b.pen_type = static_cast<int16_t>(kFirstPluginMethod + current_submethod_index);
  } else if (category >= 0 && category < kMethodCategoryPlugin &&
             !choice_shows_the_mask_method(category, current_submethod_index)) {
    const int16_t method = method_for_choice(category, current_submethod_index);
    if (method > 0) b.pen_type = method;
  }
  set_pen_type();
  if (record) record_current_method();
  refresh_impasto_draw_to_menu();
  enable_watercolor_controls(b.wet || (b.dab_type >= 19 && b.dab_type <= 23), false);
  enable_clone_controls(category == kMethodCategoryCloning || b.clone_sample, false);
  const bool grain = uses_grain(b);
  enable_bound_controls(grain, 168, false);
  enable_bound_controls(grain, 169, false);
  enable_bound_controls(grain && b.grain_animator == kGrainAnimatorAngle, 35, false);
  enable_bound_controls(grain, 50, false);
  enable_bound_controls(grain, 49, false);
  select_brush_plugin();
  pack_brush_plugin_data(b);
  update_paint_layer_mismatch();
}

}  // namespace

void apply_method_change() { put_chosen_method(true); }

void record_current_method() {
  const BrushVariantRecord& b = current_brush_variant;
  if (b.pen_type < kFirstPluginMethod) {
    record_short_setting(kMethodSetting, b.pen_type);
    return;
  }
  select_brush_plugin();
  if (current_brush_plugin) record_pstring(kPluginMethodOpcode, current_brush_plugin->identifier);
  else record_short_setting(kMethodSetting, kOpacityMethod);
}

int16_t sync_method_controls() {
  if (!find_bound_popup(kBrushSubmethodControl)) return 0;
  each_bound_popup(kBrushSubmethodControl, [](popup_object* bound) { show_category_menu(&bound->popup); });
  const BrushVariantRecord& b = current_brush_variant;
  bool on = false;
  if (b.dab_type >= 0 && b.dab_type <= 4) on = b.stroke_type != 3;
  else if (b.dab_type == 13) on = b.brush_source == 5;
  set_bound_controls_short(kBrushMethodControl, current_method_category, false);
  enable_bound_controls(on, kBrushMethodControl, false);
  set_bound_controls_short(kBrushSubmethodControl, current_submethod_index, false);
  each_bound_popup(kBrushSubmethodControl, [](popup_object* bound) { popup_sync_marks(&bound->popup, 0); });
  enable_bound_controls(on, kBrushSubmethodControl, false);
  put_chosen_method(false);
  return 1;
}

void refresh_method_controls() {
  set_method_controls(current_brush_variant.pen_type);
  sync_method_controls();
}

int16_t apply_method_index_choice() {
  apply_method_change();
  return 1;
}
