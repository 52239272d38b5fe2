/*
 * Carries out the commands that save, copy and delete brush variants and that capture a new
 * category with its icon, and switches the automatic brush building preference. The commands work
 * on shared globals: the current category and variant names, the current brush record and the
 * captured dab. File paths are built from those names, so the names must be right before a save or
 * delete begins. A command asks its questions first, then changes files, then drops the selector
 * cell cache and refreshes the selectors and workspace. New files go to the user's folders, while
 * a copy may read its source from either base.
 */
#include "brushes/commands/variant_file_commands.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_popup.h"
#include "app/files/preferences.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "brush_variant_record.h"
#include "brushes/BLBrushController.h"
#include "brushes/brush_building.h"
#include "brushes/commands/library_import.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/brush_picture_files.h"
#include "brushes/library/category_data.h"
#include "brushes/library/category_lookup.h"
#include "brushes/library/variant_choice.h"
#include "brushes/library/variant_files.h"
#include "brushes/library/variant_saving.h"
#include "brushes/selectors/brush_category_selector.h"
#include "brushes/selectors/selector_cell_cache.h"
#include "brushes/selectors/variant_lists.h"
#include "commands/control_binding.h"
#include "commands/menu_conditions.h"
#include "commands/menu_state.h"
#include "content/contents_manager.h"
#include "content/workspace_manager.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/resample_rows.h"
#include "paint/brush_host.h"
#include "paint/captured_dab.h"
#include "palettes/BrushNameLabel.h"
#include "PicDB/picture_database.h"
#include "RarozOda/brush_creator_views.h"
#include "selection/operation_rect.h"
#include "tbx_alert.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tbx_text.h"
#include "tbx_window.h"
#include "win32_strings.h"

namespace {

constexpr int16_t kOkItem = 1;
constexpr int16_t kCancelItem = 2;
constexpr int16_t kNameItem = 3;
constexpr int16_t kCopyPopupItem = 4;
constexpr int16_t kKeepColoursItem = 6;
constexpr int16_t kSelectAllEnd = 32767;
constexpr int16_t kMessagesList = 1;
constexpr int16_t kOverwriteText = 129;
constexpr int16_t kFrameTextList = 400;
constexpr int16_t kFallsBackText = 225;
constexpr int16_t kCurrentVariantControl = 353;
constexpr int16_t kCurrentVariantLabelControl = 354;
constexpr int16_t kCurrentBrushControl = 134;
constexpr uint32_t kPreferenceResourceType = 0x42525351;  // 'BRSQ'
constexpr int16_t kPreferenceResourceId = 2;

// A highlight of 255 draws a control as inactive and 0 as normal. A dialog without the item is
// left alone.
void dim_ok(TbxDialogPtr dialog, bool dim) {
  if (auto* button = static_cast<TbxControlHandle>(dialog_item_handle(dialog, kOkItem)))
    tbx_set_control_highlight(button, dim ? 255 : 0);
}

bool folder_name_compliant(const unsigned char* name) {
  return TQZStringUTF8(name).IsFolderNameCompliant();
}

// The length is in byte 0 of a Pascal string, so the characters run from 1 up to and including
// that length.
void slashes_to_dashes(unsigned char* name) {
  for (int i = 1; i <= name[0]; ++i)
    if (name[i] == '/') name[i] = '-';
}

// Whether OK would take the typed name: short enough and a folder name once "/" became "-".
bool name_can_be_saved(const unsigned char* typed) {
  if (typed[0] > kNameLimit) return false;
  // The test works on a copy, so the text in the dialog's field keeps its slashes while the user
  // types: "a/b" is judged as "a-b".
  PStr255 name = {};
  pstring_copy(name, typed);
  slashes_to_dashes(name);
  return folder_name_compliant(name);
}

// Question alert 28 (or 8) about a file that exists: true to go on.
bool confirm_replacing(int16_t alert) {
  PStr255 text = {};
  get_indexed_pstring(text, kMessagesList, kOverwriteText);
  tbx_set_alert_params(text, nullptr, nullptr, nullptr);
  // Any answer other than item 2 counts as consent.
  return show_alert_style2(alert) != 2;
}

// The result is ignored, so a file that is not there needs no test beforehand.
void remove_file(const TQZStringUTF8& path) { std::remove(path.StrGet()); }

// An existing target is overwritten. With the error_code form a file system error comes back as
// false and is not thrown.
bool copy_file(const TQZStringUTF8& from, const TQZStringUTF8& to) {
  std::error_code error;
  return std::filesystem::copy_file(from.Bytes(), to.Bytes(), std::filesystem::copy_options::overwrite_existing, error);
}

// Return and Enter answer for OK even while it is dimmed for a long name, so that the name is
// refused with its alert rather than by nothing happening.
bool name_dialog_keys(TbxDialogPtr, TbxEventRecord* event, int16_t* item) {
  if (!event || (event->what != kTbxKeyDown && event->what != kTbxAutoKey)) return false;
  const auto c = static_cast<uint8_t>(event->message & 0xFF);
  // 13 is Return and 3 is Enter; other keys are left to the dialog's normal handling.
  if (c != 13 && c != 3) return false;
  *item = kOkItem;
  return true;
}

}  // namespace

// The name is both the proposal and the result, and is written only when OK accepts it. The
// checkbox state is written through keep_colours at each click, even if the dialog is cancelled
// afterwards; a null pointer means the dialog is used without that checkbox.
bool run_brush_name_dialog(int16_t dialog_id, unsigned char* name, bool* keep_colours) {
  TbxDialogPtr dialog = new_dialog_centered(dialog_id, nullptr, kTbxInFront);
  if (!dialog) return false;
  tbx_set_item_text(dialog_item_handle(dialog, kNameItem), name);
  // The range from 0 to 32767 covers the whole proposal, so typing replaces it.
  tbx_select_item_text(dialog, kNameItem, 0, kSelectAllEnd);
  if (keep_colours) tbx_set_dialog_item_value(dialog, kKeepColoursItem, *keep_colours ? 1 : 0);
  tbx_show_window(dialog);
  disable_main_menus(true);
  bool accepted = false;
  for (;;) {
    PStr255 typed = {};
    tbx_get_item_text(dialog_item_handle(dialog, kNameItem), typed);
    // OK stays dimmed for as long as it would refuse the name, not only for a long one.
    dim_ok(dialog, !name_can_be_saved(typed));
    int16_t item = 0;
    tbx_run_modal_dialog_step(name_dialog_keys, &item);
    // The field is read again because the step just run may have changed it; OK has to judge the
    // text as it is now.
    tbx_get_item_text(dialog_item_handle(dialog, kNameItem), typed);
    // The item starts at 0 for each step, so a step that reports no item ends the dialog as Cancel
    // does.
    if (item == kCancelItem || item <= 0) break;
    if (item == kOkItem) {
      // The length is tested before anything is altered, and the alert returns to the open dialog
      // with the typed text intact.
      if (typed[0] > kNameLimit) {
        show_alert(kNameTooLongAlert);
        continue;
      }
      slashes_to_dashes(typed);
      if (folder_name_compliant(typed)) {
        pstring_copy(name, typed);
        accepted = true;
        break;
      }
      // A name that is short enough but no valid folder name gets no alert; the dialog simply
      // stays open with OK dimmed.
      dim_ok(dialog, true);
    } else if (item == kNameItem) {
      dim_ok(dialog, !name_can_be_saved(typed));
    } else if (item == kKeepColoursItem && keep_colours) {
      *keep_colours = !*keep_colours;
      tbx_set_dialog_item_value(dialog, kKeepColoursItem, *keep_colours ? 1 : 0);
    }
  }
  disable_main_menus(false);
  tbx_free_dialog(dialog);
  return accepted;
}

void save_variant_command() { save_variant_proposing(nullptr); }

namespace {

// The variant files' folder takes names without regard to case: "ink pen" is the file of "Ink Pen".
bool same_variant_name(const unsigned char* a, const unsigned char* b) {
  // A null name matches nothing, so cells without a label can be compared without a test at the
  // caller.
  return a && b && plat::iequals(pstr_bytes(a), pstr_bytes(b));
}

// The variant of the current category named so, by its file name or its label; -1 when none is.
int32_t listed_variant_named(const unsigned char* name) {
  // The search goes by cell order, testing file name and label of a cell together, so an earlier
  // cell's label wins over a later cell's file name.
  CVariantSelector* variants = get_variant_selector();
  for (int32_t i = 0; i < variants->cell_count; ++i)
    if (same_variant_name(variants->GetCellName(i), name) || same_variant_name(variants->GetCellLabel(i), name))
      return i;
  return -1;
}

}  // namespace

// Saves the current brush under a name the user confirms. A null proposal offers the current
// variant's label and allows that variant to be saved over itself; a given proposal marks the
// brush as a different one, so taking a listed name needs consent.
void save_variant_proposing(const unsigned char* proposed) {
  CVariantSelector* variants = get_variant_selector();
  if (variants->cell_count > kVariantsPerCategoryLimit) {
    show_alert(kTooManyVariantsAlert);
    return;
  }
  bool keep_colours = false;
  if (variants->cell_count > 0) {
    set_current_variant_by_number(current_variant_number);
    // Bit 0x2 of the current variant's flags supplies the checkbox's starting state; an empty
    // category starts with it off.
    keep_colours = (current_brush_variant.pen_control_flags & 0x2) != 0;
  }
  PStr255 own = {};
  // This copy keeps the proposal as it was before the dialog, so that a changed name can be
  // recognised when saving.
  pstring_copy(own, proposed ? proposed : current_variant_label);
  PStr255 name = {};
  pstring_copy(name, own);
  if (!run_brush_name_dialog(kVariantNameDialog, name, &keep_colours)) return;
  const int32_t listed = listed_variant_named(name);
  if (listed >= 0) {
    const unsigned char* file_name = get_variant_selector()->GetCellName(listed);
    // Another letter case names the listed variant's own file, as the folder would take it: the
    // save replaces that variant instead of writing a second file beside it.
    if (same_variant_name(file_name, name)) pstring_copy(name, file_name);
    // A brush saved under the name of another of the category's variants takes that variant's
    // place: the artist is asked first. Only the variant in use saved under its own name is not
    // another brush. A user definition of that name is asked about once, when it is replaced.
    const bool variant_in_use = !proposed && (same_variant_name(name, current_variant_name) ||
                                              same_variant_name(name, current_variant_label));
    // A listed variant without a user definition has to be asked about here, because
    // save_variant_as asks only when a user definition file exists.
    TQZStringUTF8 definition;
    variant_definition_path(current_category_name, name, definition, kUserBase);
    if (!variant_in_use && !path_is_file(definition) && !confirm_replacing(kReplaceDefinitionAlert)) return;
  }
  // The last argument is true when the final name differs from the proposal, which makes the save
  // drop the record's name reference.
  save_variant_as(current_brush_library_name, name, keep_colours, !pstring_equal(name, own));
  // The cache goes first, so that the views rebuilt below do not draw cells from before the save.
  delete_selector_cell_cache();
  reload_brushes_workspace_element();
  refresh_variant_selector();
}

// Writes the current brush record into the current category under the given name. The library
// argument serves only the redrawing of pictures; the file paths come from the current category. A
// refusal or a failed definition write returns before the settings, picture and category data are
// touched.
void save_variant_as(const unsigned char* library, const unsigned char* name, bool keep_colours,
                     bool reset_name_reference) {
  TQZStringUTF8 settings, definition;
  variant_current_settings_path(current_category_name, name, settings);
  variant_definition_path(current_category_name, name, definition, kUserBase);
  if (path_is_file(definition) && !confirm_replacing(kReplaceDefinitionAlert)) return;
  if (keep_colours) current_brush_variant.pen_control_flags |= 0x2;
  // A renamed brush must not keep the name reference of the variant it came from, so both parts of
  // it are set to -1.
  if (reset_name_reference) {
    current_brush_variant.substitution_table = -1;
    current_brush_variant.substitution_index = -1;
  }
  // The new definition replaces the old whole; the old saved settings go once it is written.
  if (!write_variant_definition_file(current_brush_variant, definition)) return;
  remove_file(settings);
  if (current_brush_variant.dab_type == brush::kDabCaptured && the_captured_dab.handle) {
    TQZStringUTF8 picture;
    variant_picture_path(current_category_name, name, picture, kUserBase);
    // The handle stays locked while the JPEG writer uses a direct pointer into it, because an
    // unlocked block may move.
    tbx_lock_handle(the_captured_dab.handle);
    write_grey_pixels_as_jpeg_file(the_captured_dab.height, the_captured_dab.width,
                                   reinterpret_cast<const uint8_t*>(*the_captured_dab.handle), picture);
    tbx_unlock_handle(the_captured_dab.handle);
  }
  TQZStringUTF8 data;
  category_data_path(current_category_name, data);
  // The category's data file now names the saved variant as its current one.
  write_category_current_variant(name, data);
  save_current_variant();
  redraw_variant_pictures(library, name);
}

// Lets the user pick another category from a popup and copies the current variant there. At least
// two categories are needed, since the current one is disabled in the list.
void copy_variant_command() {
  if (!ensure_brush_category_selector()) return;
  CBrushCategorySelector* categories = brush_category_selector_slot();
  if (categories->cell_count < 2) return;
  TbxMenuHandle menu = tbx_load_menu(kCategoryMenu);
  if (!menu) menu = tbx_create_menu(kCategoryMenu, reinterpret_cast<const unsigned char*>("\0"));
  if (!menu) return;
  // Categories follow whatever items the menu already has. In an empty menu first is 1, so cell 3
  // becomes item 4.
  const int16_t first = static_cast<int16_t>(tbx_count_menu_items(menu) + 1);
  for (int32_t i = 0; i < categories->cell_count; ++i) {
    PStr255 label = {};
    // The cell labels are system text already, as the menu shows it.
    pstring_copy(label, categories->GetCellLabel(i));
    // Each item is appended as a plain "x" and named afterwards, because appending would read
    // characters such as "(" or ";" in a label as menu formatting.
    tbx_append_menu_item(menu, reinterpret_cast<const unsigned char*>("\x01x"));
    tbx_set_menu_item_text(menu, static_cast<int16_t>(first + i), label);
  }
  const int16_t disabled = static_cast<int16_t>(first + categories->selected_index);
  tbx_disable_menu_item(menu, disabled);
  // The preset choice must not be the disabled category. When that is the first one, the second is
  // marked, which exists because there are at least two.
  int16_t marked = disabled == first ? static_cast<int16_t>(first + 1) : first;
  TbxDialogPtr dialog = new_dialog_centered(kCopyVariantDialog, nullptr, kTbxInFront);
  if (!dialog) {
    tbx_free_menu(menu);
    return;
  }
  LegacyPopup popup;
  popup_attach(&popup, -1, dialog, 0, kCopyPopupItem, -1, kCategoryMenu, menu, &marked, nullptr, 1, 0);
  tbx_show_window(dialog);
  disable_main_menus(true);
  int16_t item = 0;
  for (;;) {
    tbx_run_modal_dialog_step(nullptr, &item);
    if (item == kOkItem || item == kCancelItem || item <= 0) break;
    if (item == kCopyPopupItem) popup_track_click(&popup);
  }
  PStr255 target = {};
  if (item == kOkItem) {
    PStr255 text = {};
    tbx_get_menu_item_text(menu, marked, text);
    // The menu shows labels, while the copy needs a folder name; a label the lookup does not know
    // is used as the folder name itself. This has to happen before the menu is freed.
    if (!get_brush_category_lookup()->FolderName(text, target)) pstring_copy(target, text);
  }
  // The popup lets go of the menu before it is disposed of, because the menu is freed here a few
  // steps later.
  popup.menu = nullptr;
  dispose_dialog_popups(dialog);
  tbx_free_dialog(dialog);
  tbx_free_menu(menu);
  disable_main_menus(false);
  if (item == kOkItem && target[0] != 0) copy_variant_to_category(target);
}

// Copies the current variant's files into the target category's user folder under the same variant
// name. Nothing is written if the current category has no variants or the user declines to replace
// a definition.
void copy_variant_to_category(const unsigned char* target) {
  if (get_variant_selector()->cell_count < 1) return;
  set_current_variant_by_number(current_variant_number);
  // The settings file is only brought up to date when the variant is left; the copy is to paint
  // as the brush does now.
  save_current_variant();
  // The base tells which copy of the definition is in use, and the picture is read from the same
  // base so that the two belong together. The destination is the user base in either case.
  const int16_t base = variant_definition_base(current_brush_library_name, current_category_name, current_variant_name);
  TQZStringUTF8 definition, settings, picture;
  variant_definition_path(current_category_name, current_variant_name, definition, base);
  variant_picture_path(current_category_name, current_variant_name, picture, base);
  variant_current_settings_path(current_category_name, current_variant_name, settings);
  TQZStringUTF8 to_definition, to_settings, to_picture;
  variant_definition_path(target, current_variant_name, to_definition, kUserBase);
  variant_current_settings_path(target, current_variant_name, to_settings);
  variant_picture_path(target, current_variant_name, to_picture, kUserBase);
  if (path_is_file(to_definition) && !confirm_replacing(kReplaceDefinitionAlert)) return;
  // The target's old files give way only to a copied definition.
  if (!copy_file(definition, to_definition)) return;
  // Old settings and picture are removed even if the source has none to put in their place;
  // otherwise the copied definition would be combined with another brush's files.
  remove_file(to_settings);
  remove_file(to_picture);
  if (path_is_file(settings)) copy_file(settings, to_settings);
  if (path_is_file(picture)) copy_file(picture, to_picture);
  delete_selector_cell_cache();
  resync_brush_selectors();
  reload_brushes_workspace_element();
}

void delete_variant_command() {
  // An empty category passes this test, but delete_current_variant then returns without doing
  // anything.
  if (get_variant_selector()->cell_count == 1) {
    show_alert(kOnlyVariantAlert);
    return;
  }
  delete_current_variant();
  reload_brushes_workspace_element();
  refresh_variant_selector();
}

// Looks at the user's folder alone, so a variant that exists only as a shipped definition also
// counts as missing here.
bool variant_file_missing() {
  TQZStringUTF8 definition;
  variant_definition_path(current_category_name, current_variant_name, definition, kUserBase);
  return !path_is_file(definition);
}

// Returns true only when a user definition was actually removed. A variant with just a shipped
// definition is not asked about: its saved settings, user icon and preview are removed, and the
// result is false.
bool delete_current_variant() {
  CVariantSelector* variants = get_variant_selector();
  if (variants->cell_count < 1) return false;
  set_current_variant_by_number(current_variant_number);
  TQZStringUTF8 definition;
  variant_definition_path(current_category_name, current_variant_name, definition, kUserBase);
  bool deleted = false;
  if (path_is_file(definition)) {
    PStr255 text = {}, falls_back = {};
    get_indexed_pstring(text, kMessagesList, kOverwriteText);
    TQZStringUTF8 shipped;
    variant_definition_path(current_category_name, current_variant_name, shipped, kApplicationBase);
    // The fourth alert text is filled only if a shipped definition of the same name exists, so it
    // stays empty when the variant would be gone for good.
    if (path_is_file(shipped)) get_indexed_pstring(falls_back, kFrameTextList, kFallsBackText);
    tbx_set_alert_params(text, current_variant_name, current_category_name, falls_back);
    // Only item 1 confirms, and any other answer leaves before a file is touched.
    if (show_alert_style2(kDeleteVariantAlert) != 1) return false;
    deleted = std::remove(definition.StrGet()) == 0;
  }
  TQZStringUTF8 settings, icon, preview, picture;
  variant_current_settings_path(current_category_name, current_variant_name, settings);
  variant_icon_path(current_brush_library_name, current_category_name, current_variant_name, icon, kUserBase);
  variant_stroke_preview_path(current_brush_library_name, current_category_name, current_variant_name, preview,
                              kUserBase);
  remove_file(settings);
  remove_file(icon);
  remove_file(preview);
  if (current_brush_variant.dab_type == brush::kDabCaptured && the_captured_dab.handle) {
    variant_picture_path(current_category_name, current_variant_name, picture, kUserBase);
    remove_file(picture);
  }
  delete_selector_cell_cache();
  if (variants->cell_count > 0) {
    // The number is cleared first, so that the deleted variant no longer counts as current when
    // number 1 is selected.
    current_variant_number = -1;
    if (select_variant_by_number(1)) {
      TQZStringUTF8 data;
      category_data_path(current_category_name, data);
      write_category_current_variant(current_variant_name, data);
      // The brush creator's preview would go on showing the deleted variant's dab.
      BLBrushController::Instance()->BroadcastBrushChange();
    }
  }
  refresh_variant_selector();
  return deleted;
}

namespace {

// The operation area of the current document, or false.
bool capture_area(ShortRect* area) {
  canvas* c = current_canvas;
  uint8_t rectangular = 0, layer = 0;
  if (!c || !compute_operation_rect(c, &rectangular, &layer, nullptr, nullptr, true)) return false;
  *area = c->operation_rect;
  return area->bottom > area->top && area->right > area->left && !layer;
}

// The row counter advances with each call, so rows must be asked for once each from top to bottom.
// With area.top at 100, the third call reads image row 102.
struct AreaReader {
  IPictureDatabase* pixels;
  ShortRect area;
  int32_t row = 0;
};

void read_area_row(void* context, uint32_t* out) {
  auto* r = static_cast<AreaReader*>(context);
  r->pixels->pb_get(static_cast<int16_t>(r->area.top + r->row++), r->area.left,
                    static_cast<int16_t>(r->area.right - r->area.left), out);
}

struct IconWriter {
  uint32_t* pixels;
  int32_t row = 0;
};

int16_t write_icon_row(void* context, const uint32_t* pixels) {
  auto* w = static_cast<IconWriter*>(context);
  // Rows are packed without gaps: the third one starts at 2 * kVariantIconSide. The block must
  // therefore have room for kVariantIconSide rows.
  std::memcpy(w->pixels + w->row++ * kVariantIconSide, pixels, sizeof(uint32_t) * kVariantIconSide);
  return 0;
}

}  // namespace

// Makes a category from the selected image area, with the current brush as its first variant under
// the same name. The area is tested before the dialog, so nobody types a name for a capture that
// cannot happen.
void capture_brush_category_command() {
  ShortRect area;
  if (!capture_area(&area)) {
    show_alert(kNoCaptureAreaAlert);
    return;
  }
  PStr255 name = {};
  pstring_copy(name, current_category_label);
  if (!run_brush_name_dialog(kCategoryNameDialog, name, nullptr)) return;
  // If the user declines to replace an existing icon, only the icon step ends; the command still
  // goes on to save the variant.
  capture_category_icon(name);
  // These names must change before save_variant_as, which builds its paths from the current
  // category name.
  pstring_copy(current_category_name, name);
  pstring_copy(current_category_label, name);
  pstring_copy(current_variant_name, name);
  pstring_copy(current_variant_label, name);
  delete_selector_cell_cache();
  save_variant_as(current_brush_library_name, name, false, true);
  reload_brushes_workspace_element();
  resync_brush_selectors();
  if (name[0] != 0 && brush_category_selector_slot()) {
    CBrushCategorySelector* categories = brush_category_selector_slot();
    categories->SelectCellByName(name);
    // The change handler has to run with the selected cell's names in place. While categories are
    // merely being browsed, the names kept here are put back afterwards.
    PStr255 kept_name = {}, kept_label = {};
    pstring_copy(kept_name, current_category_name);
    pstring_copy(kept_label, current_category_label);
    pstring_copy(current_category_name, categories->GetCellName(categories->selected_index));
    if (const unsigned char* label = categories->GetCellLabel(categories->selected_index))
      pstring_copy(current_category_label, label);
    pstring_copy(shown_category_name, name);
    on_brush_category_changed();
    if (category_browsing) {
      pstring_copy(current_category_name, kept_name);
      pstring_copy(current_category_label, kept_label);
    }
    // The label and the bound controls are updated after the names are settled, so they show the
    // final ones.
    BrushNameLabel::Instance().SetFirstLine(current_category_label);
    BrushNameLabel::Instance().SetSecondLine(current_variant_label);
    redraw_bound_controls(kCurrentVariantControl, false);
    redraw_bound_controls(kCurrentVariantLabelControl, false);
    redraw_bound_controls(kCurrentBrushControl, false);
  }
  refresh_variant_selector();
  refresh_brush_creator_views(true);
}

// Finds the area again for itself and returns quietly without one. The existing icon is left
// untouched unless replacing it is confirmed.
void capture_category_icon(const unsigned char* name) {
  ShortRect area;
  if (!capture_area(&area)) return;
  TQZStringUTF8 icon;
  category_icon_path(current_brush_library_name, name, icon);
  if (path_is_file(icon) && !confirm_replacing(kReplaceIconAlert)) return;
  std::vector<uint32_t> block;
  try {
    block.resize(size_t{kVariantIconSide} * kVariantIconSide);
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  AreaReader reader{current_canvas->plane_database(plane_colour), area};
  if (!reader.pixels) return;
  IconWriter writer{block.data()};
  // Rows are pulled through the reader and pushed through the writer. Both target sides are
  // kVariantIconSide, so the proportions are not kept: an area 300 wide and 100 high is squeezed
  // into a square.
  resample_image_rows(true, area.bottom - area.top, area.right - area.left, kVariantIconSide, kVariantIconSide,
                      read_area_row, &reader, write_icon_row, &writer, false, kResampleColour, 0.0, 0.0);
  write_pixels_as_jpeg_file(kVariantIconSide, kVariantIconSide, block.data(), icon);
  TQZStringUTF8 folder;
  brush_category_folder_path(current_brush_library_name, name, folder, kUserBase);
  std::error_code error;
  // The error_code form keeps a failure to create the folder from throwing out of the command.
  if (!path_is_folder(folder)) std::filesystem::create_directories(folder.Bytes(), error);
}

// The record in memory and the menu's condition change first, so the switch takes effect for this
// session even if the preferences cannot be written.
void toggle_auto_build_brush() {
  PreferenceRecord& record = preference_record();
  record.auto_build_brush = record.auto_build_brush ? 0 : 1;
  set_menu_condition(kAutoBuildCondition, record.auto_build_brush);
  const int16_t preferences = preference_resource_file();
  if (preferences == -1) return;
  // The resource needs a handle of its own, since the record lives in ordinary memory. The early
  // returns up to here come before another resource file is selected, so they have nothing to
  // restore.
  TbxHandle copy = tbx_alloc_handle(sizeof(PreferenceRecord));
  if (!copy) return;
  // The selected resource file is shared state; it is noted here and put back at the end for the
  // code that runs next.
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(preferences);
  std::memcpy(*copy, &record, sizeof record);
  if (TbxHandle old = tbx_find_resource_in_current_file(kPreferenceResourceType, kPreferenceResourceId)) {
    tbx_detach_resource(old);
    tbx_free_handle(old);
  }
  static const unsigned char kNoName[1] = {0};
  tbx_add_resource_to_file(copy, kPreferenceResourceType, kPreferenceResourceId, kNoName);
  if (tbx_last_resource_result() == 0) {
    tbx_mark_resource_changed(copy);
    tbx_save_resource(copy);
    // The record stays in the file; the handle is ours to free.
    tbx_take_over_resource(copy);
  }
  // One free serves both outcomes: after a failed add the handle was never given away, and after a
  // successful one it has been taken back.
  tbx_free_handle(copy);
  tbx_flush_resource_file(preferences);
  tbx_select_resource_file(saved);
}
