/*
 * Gives the document tools their right-click menus: CreateToolMenu picks a class by tool id,
 * BuildMenu loads the menu and sets its items for the current state, and RunItem carries out the
 * item chosen. Item numbers are positions counted from 1, so the numbers in RunItem must keep to
 * the order of the menu resource. The brush and layer menus, whose items are added or deleted,
 * hold a copy that is renewed at each build and freed with the object. Actions run either as
 * commands by name or as direct calls on the view, brush, layers or selection.
 */
#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <numbers>
#include <string>

#include "app/files/preference_fields.h"
#include "app/text/string_lists.h"
#include "brush_variant_record.h"
#include "brushes/brush_size.h"
#include "brushes/library/default_variants.h"
#include "brushes/selectors/variant_lists.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "commands/menu_conditions.h"
#include "commands/menu_state.h"
#include "document/layers/current_layer.h"
#include "document/layers/layers_palette.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/crop_command.h"
#include "effects/fill_command.h"
#include "paint/brush_substitution.h"
#include "paint/dab_rebuild.h"
#include "palettes/context_menus/CContextMenu.h"
#include "palettes/list_context_menus.h"
#include "scripts/session_script.h"
#include "selection/floating/layer_adjuster.h"
#include "selection/floating/selection_pixel_drag.h"
#include "selection/paint_bucket.h"
#include "selection/select_none.h"
#include "selection/selection_commands.h"
#include "selection/selection_state.h"
#include "shapes/shape_attributes_dialog.h"
#include "shapes/quick_curves.h"
#include "shapes/shape_commands.h"
#include "tbx_resource.h"
#include "tools/view/view_tools.h"
#include "view/grid_commands.h"
#include "windows/BrslEditArea.h"
#include "windows/view_navigation.h"
#include "windows/view_rotation.h"
#include "windows/view_zoom.h"

namespace Vantyr::Brisal::Palettes {

namespace {

constexpr int16_t kPopupMenus = -1;
constexpr int32_t kActualPixelsZoom = 0x10000;

// Each run gets a zeroed invocation of its own, so nothing carries over from one command to the
// next.
void run(const char* command) {
  CommandInvocation invocation{};
  run_command_by_name(command, &invocation);
}

// The common build: the menu loaded and put among the pop-up menus.
TbxMenuHandle load_installed(int16_t id) {
  TbxMenuHandle menu = tbx_load_menu(id);
  // A menu that failed to load is not installed, and the null goes back to the caller, which has
  // to test it before changing items.
  if (menu) tbx_install_menu(menu, kPopupMenus);
  return menu;
}

// A menu that edits its items: a copy of its own, made afresh at every build.
TbxMenuHandle load_own_copy(int16_t id, TbxMenuHandle& kept) {
  if (kept) {
    // The old copy leaves the installed menus before it is freed, so no freed menu stays among
    // them. Clearing kept at once means that a failed load below leaves null, not a freed handle
    // that the destructor would free again.
    tbx_uninstall_menu(id);
    tbx_free_menu(kept);
    kept = nullptr;
  }
  TbxMenuHandle menu = tbx_load_menu(id);
  if (!menu) return nullptr;
  tbx_take_over_resource(menu);
  tbx_install_menu(menu, kPopupMenus);
  kept = menu;
  return menu;
}

// Steps from the current variant's radius and limits only the side it moves towards. With a step
// of 5, a radius of 748 grows to 750 rather than 753, and a radius of 3 shrinks to 1 rather than
// -2.
void change_brush_size(bool larger) {
  const double step = brush_size_step();
  const double radius = the_brush_substitution().variant().radius;
  const double wanted = larger ? std::min<double>(radius + step, kContextMostBrushSize)
                               : std::max<double>(radius - step, kContextLeastBrushSize);
  // The size is passed on in 65536ths: a radius of 2.5 becomes 163840. The upper limit of 750
  // gives 49152000, well within 32 bits.
  const auto value = static_cast<int32_t>(std::lround(wanted * 65536.0));
  set_brush_size(value, the_brush_substitution().edited_variant() != nullptr);
  // The script gets the value after limiting and rounding, the same one the brush was set to.
  record_long_setting(kBrushSizeSetting, value);
  rebuild_brush_if_dab_changed(false);
}

// A menu that edits its items keeps a copy of its own, which goes with the menu object.
class COwnCopyContextMenu : public CContextMenu {
 public:
  explicit COwnCopyContextMenu(int16_t id) : id_(id) {}
  // The order is that of load_own_copy: out of the installed menus first, then freed. An object
  // whose build never succeeded has nothing to release.
  ~COwnCopyContextMenu() override {
    if (menu) {
      tbx_uninstall_menu(id_);
      tbx_free_menu(menu);
    }
  }
  int16_t MenuId() override { return id_; }
  bool KeepsMenu() override { return true; }

 protected:
  TbxMenuHandle LoadOwnCopy() { return load_own_copy(id_, menu); }
  // Null until a build succeeds. LoadOwnCopy sets it through a reference, so it is the same handle
  // as the one returned.
  TbxMenuHandle menu = nullptr;

 private:
  int16_t id_;
};

// Items 3 and 7 have no action: they fall to the default case of RunItem, which takes only numbers
// from kFirstVariant on.
enum BrushItem : int16_t { kLarger = 1, kSmaller = 2, kSaveVariant = 4, kSetDefault = 5, kRestoreDefault = 6, kFirstVariant = 8 };

class CBrushContextMenu : public COwnCopyContextMenu {
 public:
  CBrushContextMenu() : COwnCopyContextMenu(kBrushContextMenu) {}
  TbxMenuHandle BuildMenu(const DocMousePoint&) override {
    TbxMenuHandle m = Load();
    if (!m) return nullptr;
    // The variants of the current category follow the menu's own items, the current one checked.
    const int16_t own = tbx_count_menu_items(m);
    if (CVariantSelector* variants = get_variant_selector()) {
      for (int32_t i = 0; i < variants->cell_count; ++i)
        if (const unsigned char* name = variants->GetCellName(i)) tbx_append_literal_menu_item(m, name);
      // A negative index means that no variant is selected, and then no item is checked. With
      // seven items of its own and index 2 selected, the menu gets its check mark at 7 + 1 + 2 =
      // 10.
      if (variants->selected_index >= 0)
        tbx_check_menu_item(m, static_cast<int16_t>(own + 1 + variants->selected_index), true);
    }
    return m;
  }
  void RunItem(const DocMousePoint&, int16_t item) override {
    switch (item) {
      case kLarger:
      case kSmaller:
        change_brush_size(item == kLarger);
        return;
      case kSaveVariant:
        run("MenuFile|Save_Variant");
        return;
      case kSetDefault:
        run("MenuFile|Set_Default_Variant");
        return;
      case kRestoreDefault:
        run("MenuFile|Restore_Default_Variant");
        return;
      default:
        // Variant items count from 8 and variant indices from 0, so item 10 chooses index 2.
        if (item >= kFirstVariant) choose_variant_by_index(item - kFirstVariant);
        return;
    }
  }

 protected:
  // BuildMenu takes its menu from here, so a subclass can change the items it starts from.
  virtual TbxMenuHandle Load() { return LoadOwnCopy(); }
};

// The tools that paint with no variant of their own: the menu without its variant items.
class CNoVariantBrushContextMenu : public CBrushContextMenu {
 protected:
  TbxMenuHandle Load() override {
    TbxMenuHandle m = LoadOwnCopy();
    if (!m) return nullptr;
    // The last item goes each time, so the ones before it keep their numbers. The count is asked
    // anew at every step, and an empty menu ends the loop early.
    for (int k = 0; k < 5 && tbx_count_menu_items(m) > 0; ++k) tbx_delete_menu_item(m, tbx_count_menu_items(m));
    return m;
  }
};

class CSelectionContextMenu : public CContextMenu {
 public:
  TbxMenuHandle BuildMenu(const DocMousePoint&) override {
    // Chosen at the first build and then kept, because the same number means different things in
    // the two menus: item 1 selects all in one and selects none in the other. RunItem therefore
    // goes by the menu that was shown, even if the selection has changed since. Without a canvas
    // the no-selection menu is used.
    if (menu_id == 0) menu_id = current_canvas && canvas_has_selection(current_canvas, nullptr) ? kSelectionContextMenu : kNoSelectionContextMenu;
    return load_installed(menu_id);
  }
  // Before the first build no menu is chosen yet, and the answer is -1 for none.
  int16_t MenuId() override { return menu_id ? menu_id : -1; }
  void RunItem(const DocMousePoint& point, int16_t item) override {
    if (!current_canvas) return;
    if (menu_id == kNoSelectionContextMenu) {
      if (item == 1) run("MenuSelect|All");
      if (item == 2) run("MenuSelect|Load_Selection");
      return;
    }
    switch (item) {
      case 1:
        select_none(current_canvas);
        return;
      case 2:
        run("MenuSelect|Invert");
        return;
      case 3:
        run("MenuSelect|Feather");
        return;
      case 4:
        run("MenuSelect|Save_Selection");
        return;
      case 5:
        run("MenuSelect|Convert_To_Shape");
        return;
      case 6:
        run_fill(-1, true);
        return;
      case 7:
        run("MenuSelect|Stroke_Selection");
        return;
      case 8:
      case 9:
        float_selection_from_context_menu(point, item == 8 ? 1 : 0);
        return;
      default:
        return;
    }
  }
  int16_t menu_id = 0;
};

class CBucketContextMenu : public CContextMenu {
 public:
  TbxMenuHandle BuildMenu(const DocMousePoint&) override { return load_installed(kBucketContextMenu); }
  int16_t MenuId() override { return kBucketContextMenu; }
  void RunItem(const DocMousePoint&, int16_t item) override {
    // Items 1 to 3 become fill sources 0 to 2; other numbers change nothing.
    if (item >= 1 && item <= 3) set_bucket_fill_source(static_cast<int16_t>(item - 1));
  }
};

// The view items the dropper, grabber and magnifier menus share: centre, fit, actual pixels.
void run_view_item(const DocMousePoint& point, int16_t item) {
  BrslEditArea* view = point.view ? point.view : nullptr;
  // These items act on the view that was clicked, so without a view or a current canvas there is
  // nothing to do.
  if (!current_canvas || !view) return;
  switch (item) {
    case 1:
      center_view_on_image(view);
      return;
    case 2:
      // The command runs first and the centring after it, so that the view is centred at the zoom
      // it ends with.
      run("MenuWindow|Zoom_To_Fit");
      center_view_on_image(view);
      return;
    case 3:
      // A view already at actual pixels skips the zoom and is only centred.
      if (view->ViewState().zoom != kActualPixelsZoom) set_view_zoom(kActualPixelsZoom, view, true, nullptr);
      center_view_on_image(view);
      return;
    default:
      return;
  }
}

// The dropper's and the grabber's menus are the same three view items under their own ids.
class CViewContextMenu : public CContextMenu {
 public:
  explicit CViewContextMenu(int16_t id) : id_(id) {}
  TbxMenuHandle BuildMenu(const DocMousePoint&) override { return load_installed(id_); }
  int16_t MenuId() override { return id_; }
  void RunItem(const DocMousePoint& point, int16_t item) override { run_view_item(point, item); }

 private:
  int16_t id_;
};

class CDropperContextMenu : public CViewContextMenu {
 public:
  CDropperContextMenu() : CViewContextMenu(kDropperContextMenu) {}
};

class CGrabberContextMenu : public CViewContextMenu {
 public:
  CGrabberContextMenu() : CViewContextMenu(kGrabberContextMenu) {}
};

// The crop tool's: crop to the rectangle, or drop it.
class CCropContextMenu : public CContextMenu {
 public:
  TbxMenuHandle BuildMenu(const DocMousePoint&) override { return load_installed(kCropContextMenu); }
  int16_t MenuId() override { return kCropContextMenu; }
  void RunItem(const DocMousePoint& point, int16_t item) override {
    if (item == 1) apply_crop_rect(point.doc, point.view);
    if (item == 2) cancel_crop_rect(point.doc, point.view);
  }
};

class CMagnifierContextMenu : public CContextMenu {
 public:
  TbxMenuHandle BuildMenu(const DocMousePoint&) override { return load_installed(kMagnifierContextMenu); }
  int16_t MenuId() override { return kMagnifierContextMenu; }
  void RunItem(const DocMousePoint& point, int16_t item) override {
    if (!current_canvas || !point.view) return;
    if (item == 1 || item == 2) {
      // The zoom is given a copy, so the caller's point stays as it was.
      DocMousePoint at = point;
      zoom_view_at_point(at, item == 1);
      return;
    }
    // The two zoom items come first here, so items 3, 4 and 5 are the shared items 1, 2 and 3.
    run_view_item(point, static_cast<int16_t>(item - 2));
  }
};

class CRotateContextMenu : public CContextMenu {
 public:
  TbxMenuHandle BuildMenu(const DocMousePoint&) override {
    TbxMenuHandle m = load_installed(kRotateContextMenu);
    // Item 1 sets the rotation to 0, which leaves it nothing to do when the readout is 0 already.
    if (m && rotation_readout() == 0) tbx_disable_menu_item(m, 1);
    return m;
  }
  int16_t MenuId() override { return kRotateContextMenu; }
  void RunItem(const DocMousePoint& point, int16_t item) override {
    if (!current_canvas || !point.view) return;
    if (item == 1) {
      set_view_rotation(0.0);
      return;
    }
    // The readout is in 65536ths of a radian and is brought to radians first. A readout of 65536
    // is 1 radian: item 3 goes on to pi / 2, item 2 back to 0.
    if (item == 2 || item == 3) set_view_rotation(next_quarter_turn(normalised_rotation(rotation_readout()) / 65536.0, item == 3));
  }
};

// The layer adjuster's menu: the layers under the press by name, front to back, then the canvas.
class CLayerAdjusterContextMenu : public COwnCopyContextMenu {
 public:
  CLayerAdjusterContextMenu() : COwnCopyContextMenu(kLayerAdjusterContextMenu) {}
  TbxMenuHandle BuildMenu(const DocMousePoint& point) override {
    // The result is only tested, because the same handle is now in the member menu, which the
    // lines below and RunItem use.
    if (!LoadOwnCopy()) return nullptr;
    // The pick menu installs the menu once its items are in.
    tbx_uninstall_menu(kLayerAdjusterContextMenu);
    build_layer_pick_menu(point, menu, tbx_count_menu_items(menu));
    return menu;
  }
  void RunItem(const DocMousePoint&, int16_t item) override {
    canvas* c = current_canvas;
    if (!c || !menu) return;
    // The canvas is the last item, however many layers were listed, so it is known by the count.
    // This needs the menu as BuildMenu left it, and the object keeps that copy until the next
    // build.
    if (item == tbx_count_menu_items(menu)) {
      // The canvas: no layer stays current.
      deselect_layers_and_points(c, true);
      refresh_layers_palette();
      return;
    }
    // Room for a length byte and up to 255 characters; the name starts at text + 1.
    unsigned char text[256] = {};
    tbx_get_menu_item_text(menu, item, text);
    // The layer is looked up again by its name, not through a pointer kept from the build. If no
    // layer is found, the selection stays as it is.
    if (cruiser* layer = find_pickable_layer_by_name(std::string(reinterpret_cast<const char*>(text + 1), text[0])))
      select_layer(c, layer, true, false, true);
  }
};

// The shape tools' menus. Items that act on shape layers are out of use unless the current layer
// is one (or a group of them); converting to a selection needs shapes that can become one.
bool shape_layer_current() {
  // All four conditions must hold; the first that fails settles the answer.
  for (int16_t condition : {2, 46, 47, 4})
    if (!query_menu_condition(condition)) return false;
  return true;
}
bool shapes_can_become_selection() { return query_menu_condition(48) != 0; }

void run_shape_attributes() {
  run_shape_attributes_dialog(shape_layer_current() ? 0 : 1);
  if (!current_canvas) update_menu_state();
}

class CShapeDesignContextMenu : public CContextMenu {
 public:
  TbxMenuHandle BuildMenu(const DocMousePoint&) override {
    TbxMenuHandle m = load_installed(kShapeDesignContextMenu);
    if (!m) return nullptr;
    // Items 1, 2 and 4 need a current shape layer, while item 3 has a condition of its own below.
    // Item 5 is left alone, as the attributes dialog also runs without a shape layer.
    if (!shape_layer_current())
      for (int16_t item : {1, 2, 4}) tbx_disable_menu_item(m, item);
    if (!shapes_can_become_selection()) tbx_disable_menu_item(m, 3);
    return m;
  }
  int16_t MenuId() override { return kShapeDesignContextMenu; }
  void RunItem(const DocMousePoint&, int16_t item) override {
    switch (item) {
      case 1:
        run("MenuOther|Delete_SelectionNode");
        return;
      case 2:
        close_quick_curves();
        return;
      case 3:
        // The condition that disabled the item in BuildMenu is asked again here, so the state at
        // the time of running decides, not the one the menu was built under.
        if (shapes_can_become_selection()) run("MenuShapes|Convert_To_Selection");
        return;
      case 4:
        if (shape_layer_current()) run("MenuShapes|Convert_To_Layer");
        return;
      case 5:
        run_shape_attributes();
        return;
      default:
        return;
    }
  }
};

// The items are the last three of the shape design menu under other numbers: 1, 2 and 3 here do
// what 3, 4 and 5 do there.
class CShapeContextMenu : public CContextMenu {
 public:
  TbxMenuHandle BuildMenu(const DocMousePoint&) override {
    TbxMenuHandle m = load_installed(kShapeContextMenu);
    if (!m) return nullptr;
    if (!shape_layer_current()) tbx_disable_menu_item(m, 2);
    if (!shapes_can_become_selection()) tbx_disable_menu_item(m, 1);
    return m;
  }
  int16_t MenuId() override { return kShapeContextMenu; }
  void RunItem(const DocMousePoint&, int16_t item) override {
    if (item == 1 && shapes_can_become_selection()) run("MenuShapes|Convert_To_Selection");
    if (item == 2 && shape_layer_current()) run("MenuShapes|Convert_To_Layer");
    if (item == 3) run_shape_attributes();
  }
};

// The composition grids' menus: item 1 shows or hides the grid, its text saying which.
class CGridContextMenu : public CContextMenu {
 public:
  // Only the pointers are kept, so the command name has to outlive the object; the subclasses
  // below pass string literals.
  CGridContextMenu(int16_t id, bool (*shown)(), const char* toggle) : id_(id), shown_(shown), toggle_(toggle) {}
  TbxMenuHandle BuildMenu(const DocMousePoint&) override {
    menu_ = load_installed(id_);
    // Runs after a failed load as well, since SetToggleText does nothing while menu_ is null.
    SetToggleText();
    return menu_;
  }
  int16_t MenuId() override { return id_; }
  void RunItem(const DocMousePoint&, int16_t item) override {
    if (item != 1) return;
    run(toggle_);
    // The command may have changed what shown_ answers, so the text is worked out once more.
    SetToggleText();
  }

 private:
  void SetToggleText() {
    unsigned char text[256] = {};
    // The text names what the item will do, not the present state: a visible grid gets the hide
    // text. If the text cannot be fetched, the item keeps the one it has.
    if (menu_ && get_indexed_pstring(text, kFrameTextList, shown_() ? kHideGridText : kShowGridText))
      tbx_set_menu_item_text(menu_, 1, text);
  }
  int16_t id_;
  bool (*shown_)();
  const char* toggle_;
  TbxMenuHandle menu_ = nullptr;
};

bool golden_grid_shown() { return golden_section_visible(); }
bool layout_grid_shown() { return layout_grid_visible(); }

class CGoldenGridContextMenu : public CGridContextMenu {
 public:
  CGoldenGridContextMenu()
      : CGridContextMenu(kGoldenGridContextMenu, golden_grid_shown, "MenuCompositionLayouts|SHDivProp") {}
};

class CProportionalGridContextMenu : public CGridContextMenu {
 public:
  CProportionalGridContextMenu()
      : CGridContextMenu(kLayoutGridContextMenu, layout_grid_shown, "MenuCompositionLayouts|SHLayout_Grid") {}
};

class CPerspectiveGridContextMenu : public CGridContextMenu {
 public:
  CPerspectiveGridContextMenu()
      : CGridContextMenu(kPerspectiveGridContextMenu, perspective_grid_shown, "MenuPerspGrid|Show_Grid") {}
};

}  // namespace

double next_quarter_turn(double angle, bool forward) {
  const double quarter = std::numbers::pi / 2;
  const double turns = angle / quarter;
  // The 0.01 moves an angle off an exact multiple. At 1 turn, forward gives ceil(1.01) = 2 and
  // back gives floor(0.99) = 0; without it both would stay at 1. The result is not folded into 0
  // to 2 pi: going back from 0 gives -pi / 2.
  return (forward ? std::ceil(turns + 0.01) : std::floor(turns - 0.01)) * quarter;
}

}  // namespace Vantyr::Brisal::Palettes

// The caller owns the new object, and tools that share a menu get separate objects of the same
// class. No menu is loaded here; that waits for BuildMenu. An id not listed has no context menu
// and gives null.
std::unique_ptr<Vantyr::Brisal::Palettes::CContextMenu> ListContextMenuHolder::CreateToolMenu(int16_t tool_id) {
  using namespace Vantyr::Brisal::Palettes;
  switch (tool_id) {
    case 1:
    case 26:
      return std::make_unique<CBrushContextMenu>();
    case 21:
    case 22:
    case 27:
    case 28:
      return std::make_unique<CNoVariantBrushContextMenu>();
    case 4:
    case 5:
    case 6:
    case 8:
    case 10:
      return std::make_unique<CSelectionContextMenu>();
    case 9:
      return std::make_unique<CCropContextMenu>();
    case 29:
      return std::make_unique<CDropperContextMenu>();
    case 30:
      return std::make_unique<CBucketContextMenu>();
    case 31:
      return std::make_unique<CMagnifierContextMenu>();
    case 32:
      return std::make_unique<CGrabberContextMenu>();
    case 33:
      return std::make_unique<CRotateContextMenu>();
    case 2:
      return std::make_unique<CLayerAdjusterContextMenu>();
    case 11:
    case 12:
      return std::make_unique<CShapeDesignContextMenu>();
    case 13:
    case 14:
    case 17:
    case 18:
    case 19:
    case 20:
    case 34:
      return std::make_unique<CShapeContextMenu>();
    case 23:
      return std::make_unique<CGoldenGridContextMenu>();
    case 24:
      return std::make_unique<CProportionalGridContextMenu>();
    case 25:
      return std::make_unique<CPerspectiveGridContextMenu>();
    default:
      return nullptr;
  }
}
