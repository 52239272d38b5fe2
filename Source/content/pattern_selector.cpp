/*
 * Holds the current pattern and changes it when a list cell or a name is chosen. Both ways set the
 * scale to 1.0 and meet in load_library_pattern, which reads the picture from the library,
 * releases the one it replaces and, unless the caller keeps the clone source, passes it to
 * use_pattern_as_clone_source. The state is one static record, and its picture is often the same
 * object as the global clone_source, so code that releases one must look at the other. The two
 * selectors are built on first use and destroyed together.
 */
#include "content/pattern_selector.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/graphics/cursor_registry.h"
#include "brushes/selectors/brush_category_selector.h"
#include "commands/control_binding.h"
#include "commands/custom/CCustomPalCommand.h"
#include "commands/menu_state.h"
#include "commands/menu_table.h"
#include "content/library_folders.h"
#include "content/library_item_cells.h"
#include "content/library_change_scripts.h"
#include "content/selector_areas.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "effects/fill_settings.h"
#include "effects/impasto_surface.h"
#include "files/movies/frame_navigation.h"
#include "Framework/CStringSubstitution.h"
#include "paint/clone_points.h"
#include "palettes/quickdraw_rect_object.h"
#include "tbx_memory.h"
#include "plugins/plugin_commands.h"
#include "plugins/plugin_flags.h"
#include "selection/paint_bucket.h"
#include "scripts/script_player.h"
#include "tbx_menu.h"
#include "windows/document_lifecycle.h"

namespace {

constexpr int32_t kArrowCursor = -1;
constexpr int32_t kUnitScale = 0x10000;
constexpr int16_t kMoviePlaybackKind = 3;
constexpr const char* kCloneSourceMenu = "MenuFile|Clone_Source";

CPatternSelector*& main_selector() {
  static CPatternSelector* selector = nullptr;
  return selector;
}

CPatternSelector*& second_selector() {
  static CPatternSelector* selector = nullptr;
  return selector;
}

PortfolioFolder& pattern_item() { return library_folder_item(LibraryFolderKind::patterns); }

void copy_name(unsigned char* to, const unsigned char* from) {
  // The first byte is the length. It is cut to 63 so that the text and its length fit the 64-byte
  // name fields: a length of 80 copies 63 characters. A null source gives an empty name, and no
  // terminator is written.
  const unsigned char length = std::min<unsigned char>(from ? from[0] : 0, 63);
  to[0] = length;
  if (length) std::memcpy(to + 1, from + 1, length);
}

void set_scale_to_one() {
  CurrentPatternState& s = current_pattern_state();
  s.scale = kUnitScale;
  if (s.pattern && clone_source == s.pattern) reset_clone_points();
  set_bound_controls_long(kPatternScaleControl, s.scale, false);
}

// A script played over the frames of a movie keeps a clone source that follows the movie.
bool playback_keeps_clone_source() {
  const PlaybackNode* playing = playback_stack();
  return playing && playing->kind == kMoviePlaybackKind && movie_clone_sync().active;
}

// Both files are searched for the name; the library the search ended in is current.
bool look_up_by_name(const unsigned char* name, ItemRef* reference) {
  // A reference that already has a block wins over the name, which is then not looked at.
  if (reference->block != -1) return true;
  // The order decides between equal names: one found in the first library hides its namesake in
  // the second.
  if (find_library_item(pattern_item().GetFirstLibrary(), name, reference)) return true;
  return find_library_item(pattern_item().GetSecondLibrary(), name, reference);
}

}  // namespace

void show_pattern_on_controls() {
  const CurrentPatternState& s = current_pattern_state();
  unsigned char shown[256] = {};
  // When no substitute text is found for the name, the name itself is shown.
  if (!CStringSubstitution::Instance()->Substitute(s.name, shown)) copy_name(shown, s.name);
  set_bound_controls_text(kPatternNameControl, shown, false);
  redraw_bound_controls(kPatternPreviewControl, false);
  set_bound_controls_long(kPatternRowsControl, s.pattern ? s.pattern->height : 0, false);
  set_bound_controls_long(kPatternColumnsControl, s.pattern ? s.pattern->width : 0, false);
  set_bound_controls_long(kPatternOffsetControl, s.offset_fraction, false);
}

CurrentPatternState& current_pattern_state() {
  static CurrentPatternState state;
  return state;
}

CPatternSelector::CPatternSelector() : CDropDownListControl(0) {
  popup_menu = selector_options_menu(kPatternSelectorMenu);
  menu_offset = kPatternSelectorFixedItems;
  settings_id = kPatternSelectorSettings;
  selector_kind = kPatternSelectorKind;
}

void CPatternSelector::ApplySelection() {
  select_pattern_by_index(static_cast<int16_t>(selected_index));
  redraw_bound_controls(kCurrentPatternControl, true);
}

void CPatternSelector::LoadCells() {
  ReadCells();
  ApplySelection();
}

void CPatternSelector::ReadCells() { fill_library_selector(*this, pattern_item()); }

// Null for an index without a cell, and also when memory runs out, because of the nothrow new;
// callers must be ready for both.
Vantyr::Brisal::Commands::CCommand* CPatternSelector::CreateCommand(int32_t index) {
  if (index == -1 || index >= cell_count) return nullptr;
  return new (std::nothrow)
      Vantyr::Brisal::Commands::CCmdSetPattern(pattern_library_name(), GetCellName(index), GetCellName(index));
}

const std::string& CPatternSelector::GetWorkspaceKey() {
  static const std::string key = "patterns";
  return key;
}

CPatternSelector* pattern_selector() {
  if (!main_selector()) {
    // Stored before LoadCells because that call comes back here: it applies the selection, and
    // select_pattern_by_index asks for pattern_selector(). With the pointer still null, each such
    // call would build another selector without end.
    main_selector() = new CPatternSelector();
    main_selector()->LoadCells();
    main_selector()->ApplyWorkspaceOrder();
  }
  return main_selector();
}

CPatternSelector* pattern_catalog_selector() {
  if (!second_selector()) {
    second_selector() = new CPatternSelector();
    // Only listed: its selection resolves against the main list, and applying it would make the
    // main list's first item current in place of the user's.
    second_selector()->ReadCells();
  }
  return second_selector();
}

void destroy_pattern_selectors() {
  delete main_selector();
  // Cleared so that a later request builds a new selector instead of returning the deleted one.
  main_selector() = nullptr;
  delete second_selector();
  second_selector() = nullptr;
}

void select_pattern_by_index(int16_t index) {
  CPatternSelector* main = pattern_selector();
  LibraryItemCell* cell = library_cell_at(main, index);
  // The cell's library has to be made current first, since the record, the item and the stamp
  // below are all read through GetCurrentLibrary.
  if (!cell || !pattern_item().SelectLibraryOf(cell->library)) return;
  CurrentPatternState& s = current_pattern_state();
  s.reference = cell->reference;
  uint32_t type = 0;
  TbxHandle record = read_library_record(pattern_item().GetCurrentLibrary(), s.reference, &type);
  if (!record) return;
  // The name lies inside the record, so it is copied out before the handle is freed.
  copy_name(s.name, reinterpret_cast<const unsigned char*>(*record) + kItemNameAt);
  tbx_free_handle(record);
  // Comes before the load, which scales the picture by the stored scale; a new choice is thus
  // loaded at its own size.
  set_scale_to_one();
  picture* before = s.pattern;
  load_library_pattern(s.name, &s.reference, playback_keeps_clone_source());
  // The new picture is read before the old one is released, so an unchanged pointer means that
  // nothing was loaded. The old pattern then stays, and a stamp of 0 ties it to no library entry.
  s.library_entry = s.pattern != before ? library_item_stamp(pattern_item().GetCurrentLibrary(), s.reference) : 0;
  set_cursor_by_id(kArrowCursor, 0);
  show_pattern_on_controls();
  // A choice from the list also makes the pattern the bucket's fill source; a choice by name only
  // redraws the fill preview.
  set_bucket_fill_source(kPatternFillSource);
  // Stored types count from 1 and the control from 0: type 3 is shown as index 2.
  set_bound_controls_short(kPatternTypeControl, s.pattern ? static_cast<int16_t>(s.pattern->wrap_values[0] - 1) : 1, false);
  record_pattern_change(pattern_library_name(), s.name);
}

void select_pattern_by_name(const unsigned char* name, bool keep_clone_source) {
  CurrentPatternState& s = current_pattern_state();
  unsigned char chosen[64] = {};
  // A local copy, because the caller may pass current_pattern_name(), which is the very buffer
  // written below.
  copy_name(chosen, name);
  set_scale_to_one();
  // Emptied so that the lookup goes by the name; the previous choice's reference would otherwise
  // be taken in its place.
  s.reference = ItemRef{};
  picture* before = s.pattern;
  load_library_pattern(chosen, &s.reference, keep_clone_source);
  s.library_entry = s.pattern != before ? library_item_stamp(pattern_item().GetCurrentLibrary(), s.reference) : 0;
  set_cursor_by_id(kArrowCursor, 0);
  copy_name(s.name, chosen);
  record_pattern_change(pattern_library_name(), s.name);
  show_pattern_on_controls();
  redraw_bound_controls(kFillPreviewControl, false);
}

// Changes the current pattern only once a new picture is in hand: an item that is missing or is
// not a picture leaves the state's pattern and the clone source as they were. On success the state
// takes over the picture, and the clone source may share it.
void load_library_pattern(const unsigned char* name, ItemRef* reference, bool keep_clone_source) {
  CurrentPatternState& s = current_pattern_state();
  look_up_by_name(name, reference);
  cruiser* item = reference->block >= 0
                      ? read_library_item(pattern_item().GetCurrentLibrary(), *reference, true, 1, true, nullptr)
                      : nullptr;
  auto* pattern = dynamic_cast<picture*>(item);
  if (!pattern) {
    release_cruiser(item);
    update_menu_state();
    return;
  }
  if (s.scale != kUnitScale) {
    // At a scale of 0x8000, one half, 300 rows become 150. The limits keep a tiny scale from
    // giving an empty tile and a large one within 8191.
    const auto height = static_cast<int16_t>(std::clamp<int32_t>(scale_16_16(pattern->height, s.scale), 1, 8191));
    const auto width = static_cast<int16_t>(std::clamp<int32_t>(scale_16_16(pattern->width, s.scale), 1, 8191));
    // Without a scaled copy the picture goes on at its own size.
    if (picture* scaled = scaled_library_picture(pattern, height, width)) {
      scaled->wrap_around = pattern->wrap_around;
      scaled->wrap_values[0] = pattern->wrap_values[0];
      // Entry 0 is the tiling type and is copied as it is. The offset shrinks or grows with the
      // tile to keep its proportion: 20 on a width of 100 becomes 10 on 50 at one half.
      for (int i = 1; i < 4; ++i)
        scaled->wrap_values[i] = static_cast<int16_t>(scale_16_16(pattern->wrap_values[i], s.scale));
      release_cruiser(pattern);
      pattern = scaled;
    }
  }
  // A document serving as the clone source is not released here, merely replaced further down; any
  // other picture is released.
  if (!keep_clone_source && clone_source && !dynamic_cast<canvas*>(clone_source)) {
    picture* previous = clone_source;
    clone_source = nullptr;
    // When both pointers name the same picture, both are cleared, or the release below would free
    // it a second time.
    if (previous == s.pattern) s.pattern = nullptr;
    release_cruiser(previous);
  }
  // A pattern the clone source did not hold goes when the next one comes.
  if (s.pattern && s.pattern != clone_source) release_cruiser(s.pattern);
  s.pattern = pattern;
  if (!keep_clone_source) use_pattern_as_clone_source(pattern);
  update_menu_state();
}

void use_pattern_as_clone_source(picture* pattern) {
  const MenuItemRef& ref = menu_item_ref_by_name(kCloneSourceMenu);
  if (ref.menu) {
    tbx_check_menu_item(ref.menu, 1, true);
    // Item 1 carries the mark and the items after it lose theirs, so the menu shows a single
    // source.
    for (int16_t item = tbx_count_menu_items(ref.menu); item >= 2; --item) tbx_check_menu_item(ref.menu, item, false);
  }
  if (tracing_paper_shown) {
    // Cleared before the redraw, so that the documents are drawn with the flag already off.
    tracing_paper_shown = 0;
    redraw_all_documents();
  }
  clone_source_is_movie = 0;
  movie_clone_sync().active = 0;
  clone_source = pattern;
  pending_change_flags |= kPendingCloneSourceChanged;
  reset_clone_points();
  redraw_if_impasto_lit();
  // A null picture still clears the clone source and its movie link; only the tiling work is left
  // out.
  if (!pattern) return;
  pattern->wrap_around = 1;
  CurrentPatternState& s = current_pattern_state();
  const int32_t offset = pattern->wrap_values[1];
  switch (pattern->wrap_values[0]) {
    case 1: s.offset_fraction = 0; break;
    case 2:
      // Type 2 shifts rows sideways, so the offset is measured against the width, and type 3
      // against the height. An offset of 50 on a width of 200 gives (50 << 16) / 200 = 16384, a
      // quarter in 16.16. A size of zero keeps the previous fraction instead of dividing by it.
      if (pattern->width > 0) s.offset_fraction = static_cast<int32_t>((static_cast<int64_t>(offset) << 16) / pattern->width);
      break;
    case 3:
      if (pattern->height > 0) s.offset_fraction = static_cast<int32_t>((static_cast<int64_t>(offset) << 16) / pattern->height);
      break;
    default: break;
  }
}

void set_pattern_scale(int32_t scale) {
  CurrentPatternState& s = current_pattern_state();
  s.scale = scale;
  // The clone points are reset only while the pattern is the clone source; another source keeps
  // its own.
  if (s.pattern && clone_source == s.pattern) reset_clone_points();
  set_bound_controls_long(kPatternScaleControl, scale, false);
}

void release_current_pattern() {
  CurrentPatternState& s = current_pattern_state();
  if (!s.pattern) return;
  // A clone source that is another picture stays; one that is this pattern is cleared first, so it
  // is not left pointing at a released object.
  if (clone_source == s.pattern) clone_source = nullptr;
  release_cruiser(s.pattern);
  s.pattern = nullptr;
}

ItemLibraryFile* pattern_library_first_file() { return pattern_item().GetFirstLibrary(); }
ItemLibraryFile* pattern_library_second_file() { return pattern_item().GetSecondLibrary(); }

const unsigned char* pattern_library_name() { return library_folder_state(LibraryFolderKind::patterns).library_name; }
const unsigned char* current_pattern_name() { return current_pattern_state().name; }
// The state keeps ownership: the pointer can go stale at the next load or at
// release_current_pattern, so ask again after either.
picture* current_pattern_picture() { return current_pattern_state().pattern; }
int32_t pattern_scale() { return current_pattern_state().scale; }
int32_t pattern_offset_fraction() { return current_pattern_state().offset_fraction; }
int16_t pattern_first_volume() { return library_folder_state(LibraryFolderKind::patterns).first_volume; }
int32_t pattern_first_folder() { return library_folder_state(LibraryFolderKind::patterns).first_folder; }
int16_t pattern_second_volume() { return library_folder_state(LibraryFolderKind::patterns).second_volume; }
int32_t pattern_second_folder() { return library_folder_state(LibraryFolderKind::patterns).second_folder; }
