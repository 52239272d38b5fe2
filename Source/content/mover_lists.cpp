/*
 * Lays out, fills and draws the thumbnail lists of the library mover. A builder collects names and
 * calls make_mover_list, which installs the side's list definition, sizes the grid and stores one
 * name per cell. Drawing comes later and cell by cell: draw_library_cell takes the name from the
 * cell, finds the item in its library and paints a thumbnail that it frees at once. The two
 * definition slots are the only state kept between calls. Code that changes the current resource
 * file does so in a CurrentResourceFile scope, and drawing sets the window's port first.
 */
#include "content/mover_lists.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/dialog_services.h"
#include "app/files/resource_file_scopes.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/interface_fonts.h"
#include "app/graphics/packed_colours.h"
#include "app/text/pstring_helpers.h"
#include "brushes/looks/look_library.h"
#include "content/gradients/gradient_library.h"
#include "content/papers/paper_library.h"
#include "content/weaves/weave_library.h"
#include "effects/lighting/light_library.h"
#include "palettes/small_pixmap.h"
#include "selection/library/path_images.h"
#include "tbx_control.h"
#include "tbx_draw.h"
#include "tbx_globals.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxListRecord.h"
#include "TbxWindowRecord.h"

namespace {

constexpr int16_t kBusyCursor = 4;
constexpr int16_t kArrowCursor = -1;
constexpr int8_t kVerticalAutoScroll = 2;
constexpr int16_t kThumbnailSide = 30;
constexpr uint32_t kLookIconType = fourcc("PIKT");
constexpr uint32_t kPictureType = fourcc("PICT");
constexpr PackedRgb kNamedCell = 0xC0C0C0;
constexpr PackedRgb kEmptyCell = 0xFFFFFF;
constexpr PackedRgb kSelectedFrame = 0xFF0000;
constexpr PackedRgb kBlack = 0x000000;

// The installed definition of each side, so that a new list of the side replaces it.
TbxHandle g_definitions[2] = {nullptr, nullptr};

void set_fore(PackedRgb colour) {
  RgbColor16 c{};
  tbx_set_fore_color(rgb16_from_packed(&c, colour));
}

// The item's 30 x 30 thumbnail as a small pixmap the caller frees, or null. The current
// resource file is the library while this runs.
TbxHandle thumbnail_of(int16_t kind, TbxHandle item, const unsigned char* name) {
  int16_t id = 0;
  // Icons that belong to an item share its resource id or its name, depending on the kind; the id
  // is read here for those that go by id.
  tbx_read_resource_info(item, &id, nullptr, nullptr);
  // The result is a copy, so the caller can free it without touching the resource, whose memory is
  // released right after copying.
  auto copy_of = [](TbxHandle resource) -> TbxHandle {
    if (!resource || !load_resource_with_room(resource)) return nullptr;
    TbxHandle copy = copy_small_pixmap_handle(resource);
    tbx_release_resource_memory(resource);
    return copy;
  };
  switch (kind) {
    case 1:  // the paper's icon follows its texture's id
      return copy_of(tbx_find_resource_in_current_file(kPaperIconType, id));
    case 2: {
      // The path is drawn from the item's own data, which the caller releases after this function
      // returns.
      if (!load_resource_with_room(item)) return nullptr;
      return path_thumbnail_pixmap(reinterpret_cast<const uint8_t*>(*item), tbx_get_handle_size(item));
    }
    case 3: {
      // A look shows its icon when one has its name, and otherwise a picture of the same name
      // rendered to size.
      if (TbxHandle icon = copy_of(tbx_find_named_resource_in_current_file(kLookIconType, name))) {
        TbxHandle sized = resize_small_pixmap(icon, kThumbnailSide, kThumbnailSide);
        // Resizing may hand back the same handle, which must then not be freed. When it returns
        // another handle or null, the icon is no longer needed.
        if (sized != icon) tbx_free_handle(icon);
        return sized;
      }
      TbxHandle picture = tbx_find_named_resource_in_current_file(kPictureType, name);
      if (!picture || !load_resource_with_room(picture)) return nullptr;
      TbxHandle drawn = render_picture_scaled(picture, kThumbnailSide, kThumbnailSide);
      tbx_release_resource_memory(picture);
      return drawn;
    }
    case 4: return script_resource_thumbnail(id);
    case 6: return copy_of(tbx_find_resource_in_current_file(kGradientIconType, id));
    case 7: return copy_of(tbx_find_resource_in_current_file(kWeaveIconType, id));
    case 8: {
      TbxHandle picture = tbx_find_named_resource_in_current_file(kLightSetPictureType, name);
      if (!picture || !load_resource_with_room(picture)) return nullptr;
      TbxHandle drawn = render_picture_scaled(picture, kThumbnailSide, kThumbnailSide);
      tbx_release_resource_memory(picture);
      return drawn;
    }
    // A kind without a case, such as 5, has no thumbnail here, and its cell gets the light-grey
    // pattern.
    default: return nullptr;
  }
}

}  // namespace

// The added 1 lets the last cell be one pixel short: a width of 159 gives 160 / 40 = 4 columns,
// 158 gives 3. The minimum of one column also keeps mover_list_rows from dividing by zero.
MoverListGeometry mover_list_geometry(const ShortRect& rect) {
  const int16_t width = static_cast<int16_t>(rect.right - rect.left);
  const int16_t height = static_cast<int16_t>(rect.bottom - rect.top);
  return MoverListGeometry{static_cast<int16_t>(std::max(1, (width + 1) / kMoverCellSize)),
                           static_cast<int16_t>(std::max(0, (height + 1) / kMoverCellSize))};
}

int16_t mover_list_rows(const MoverListGeometry& geometry, int32_t items) {
  // Rounds up to whole rows: 9 items in 4 columns need (9 + 3) / 4 = 3 rows. With 5 visible rows
  // the list still gets 5.
  const int32_t needed = (items + geometry.columns - 1) / geometry.columns;
  return static_cast<int16_t>(std::max<int32_t>(geometry.visible_rows, needed));
}

// item_count sets the number of rows and names fills them, so the count must be at least the
// number of names or the last ones have no cell. Old lists are the builders' business and are not
// touched here.
TbxListHandle make_mover_list(TbxWindowRecord* window, const std::vector<std::vector<unsigned char>>& names,
                              int32_t item_count, bool has_library, const ShortRect& rect, int16_t side,
                              TbxListDefProc cell_procedure) {
  if (side != 1 && side != 2) {
    // The builders may have set the busy cursor, so it is reset on this early return too.
    set_cursor_by_id(kArrowCursor, 1);
    return nullptr;
  }
  const int16_t definition_id = side == 1 ? kLeftMoverListDefinition : kRightMoverListDefinition;
  // Installed anew for each list, so that the side draws through the procedure passed this time. A
  // null result means that no list is created below.
  g_definitions[side - 1] = install_list_def_stub(definition_id, cell_procedure);
  tbx_set_current_port(&window->port);
  tbx_erase_rect(&rect);
  const MoverListGeometry geometry = mover_list_geometry(rect);
  const int16_t rows = mover_list_rows(geometry, item_count);
  // The view is cut to whole cells: a rectangle of 170 x 100 holds 4 columns and 2 rows, so the
  // view is 160 x 80.
  const ShortRect view{rect.top, rect.left, static_cast<int16_t>(rect.top + kMoverCellSize * geometry.visible_rows),
                       static_cast<int16_t>(rect.left + kMoverCellSize * geometry.columns)};
  const ShortRect data{0, 0, rows, geometry.columns};
  TbxListHandle list = g_definitions[side - 1]
                           ? tbx_list_create(&view, &data, ShortPoint{kMoverCellSize, kMoverCellSize}, definition_id,
                                             window, false, false, false, true)
                           : nullptr;
  if (list) {
    // Drawing is off while the cells are filled and is still off on return, so the caller decides
    // when the list begins to draw.
    tbx_list_set_drawing(false, list);
    tbx_list_set_cell_size(ShortPoint{kMoverCellSize, kMoverCellSize}, list);
    list->listFlags = kVerticalAutoScroll;
    if (list->vScroll) {
      ShortRect bar = list->vScroll->contrlRect;
      tbx_move_control(list->vScroll, bar.left, static_cast<int16_t>(bar.top + 1));
    }
    int16_t row = 0, column = 0;
    for (const std::vector<unsigned char>& name : names) {
      // Cells fill from left to right, then downwards: with 4 columns the sixth name lands in row
      // 1, column 1, counted from 0.
      if (column == geometry.columns) {
        ++row;
        column = 0;
      }
      tbx_list_set_cell(name.data(), static_cast<int16_t>(name.size()), ShortPoint{row, column}, list);
      ++column;
    }
  }
  set_cursor_by_id(kArrowCursor, 1);
  tbx_set_current_port(&window->port);
  // Without a library the list is still returned, with empty cells; erasing and invalidating the
  // area has the window redraw it.
  if (!has_library) {
    tbx_erase_rect(&rect);
    tbx_request_redraw_rect(&rect);
  }
  return list;
}

TbxListHandle build_resource_list(TbxWindowRecord* window, TbxListHandle old_list, int16_t library,
                                  const ShortRect& rect, uint32_t item_type, int16_t, int16_t side,
                                  TbxListDefProc cell_procedure) {
  set_cursor_by_id(kBusyCursor, 1);
  if (old_list) tbx_list_free(old_list);
  // Names only: the thumbnails load cell by cell as the cells are drawn.
  std::vector<std::vector<unsigned char>> names;
  if (library != -1) {
    // The library is the current resource file only inside this block; the file that was current
    // before is back when the list is made.
    CurrentResourceFile current(library);
    const bool loading = tbx_resource_loading();
    // With loading off, finding a resource gives its handle without reading its data, so a large
    // library lists quickly. The setting is global, so the former value is put back after the
    // loop.
    tbx_set_resource_loading(0);
    const int16_t n = std::max<int16_t>(tbx_count_current_file_resources(item_type), 0);
    // Resource indexes start at 1, not 0.
    for (int16_t i = 1; i <= n; ++i) {
      TbxHandle item = tbx_find_resource_by_index_in_current_file(item_type, i);
      if (!item) continue;
      unsigned char name[256] = {};
      tbx_read_resource_info(item, nullptr, nullptr, name);
      // The name has been read by now, so a handle without data can be let go; one whose data is
      // in memory is left as it is.
      if (tbx_resource_data_size(item) <= 0 || !*item) tbx_release_resource_memory(item);
      names.emplace_back(name + 1, name + 1 + name[0]);
    }
    tbx_set_resource_loading(loading ? 1 : 0);
  }
  return make_mover_list(window, names, static_cast<int32_t>(names.size()), library != -1, rect, side,
                         cell_procedure);
}

void draw_library_cell(TbxWindowRecord* window, uint32_t item_type, int16_t library, int16_t kind, bool data_file,
                       ItemLibraryFile* first, ItemLibraryFile* second, ScriptLibrary* scripts,
                       const unsigned char* name, int16_t name_length, const ShortRect& cell, bool selected,
                       bool hide_name) {
  if (!window) return;
  tbx_set_current_port(&window->port);
  PStr255 text = {};
  if (name && name_length >= 1) {
    // The cell's bytes carry no length, so a Pascal string is built from them, cut to 255 to fit
    // its length byte.
    text[0] = static_cast<unsigned char>(std::min<int16_t>(name_length, 255));
    std::memcpy(text + 1, name, text[0]);
  }
  set_fore(text[0] ? kNamedCell : kEmptyCell);
  tbx_fill_rect(&cell);
  set_fore(kBlack);
  if (!text[0]) return;
  // In a 40 x 40 cell this leaves a margin of 5 pixels around the 30 x 30 thumbnail.
  const ShortRect thumbnail{static_cast<int16_t>(cell.top + 5), static_cast<int16_t>(cell.left + 5),
                            static_cast<int16_t>(cell.top + 35), static_cast<int16_t>(cell.left + 35)};
  const ShortRect name_rect{static_cast<int16_t>(cell.top + 37), static_cast<int16_t>(cell.left + 2),
                            static_cast<int16_t>(cell.top + 47), static_cast<int16_t>(cell.right - 2)};
  const ShortRect missing{cell.top, cell.left, static_cast<int16_t>(cell.top + 47), static_cast<int16_t>(cell.right - 2)};
  tbx_frame_rect(&cell);
  TbxHandle small = nullptr;
  if (data_file) {
    small = kind == 4 ? script_entry_thumbnail(scripts, text) : library_item_thumbnail_pixmap(first, second, text);
  } else if (library != -1) {
    CurrentResourceFile current(library);
    // The name is the only key, so items of one type with the same name show the same thumbnail.
    if (TbxHandle item = tbx_find_named_resource_in_current_file(item_type, text)) {
      small = thumbnail_of(kind, item, text);
      tbx_release_resource_memory(item);
    }
  }
  // Drawing a thumbnail can leave another port current.
  tbx_set_current_port(&window->port);
  if (!small) {
    TbxGlobalsTable* globals = tbx_program_globals();
    if (globals && globals->lightGray) tbx_fill_rect_with_pattern(&missing, globals->lightGray);
    return;
  }
  // Script thumbnails come as 64 x 64 and item thumbnails as 32 x 32, but all go into the same 30
  // x 30 rectangle.
  draw_small_pixmap_dithered(small, thumbnail);
  tbx_free_handle(small);
  tbx_set_current_port(&window->port);
  if (!hide_name) {
    use_ui_font();
    // Truncation changes the text itself, so it must come after the lookups, which need the full
    // name. In a 40-pixel cell the name gets 36 - 3 = 33 pixels.
    truncate_pstring_to_width(text, static_cast<int16_t>(name_rect.right - name_rect.left - 3));
    const ShortRect clip{name_rect.top, name_rect.left, static_cast<int16_t>(name_rect.bottom + 2), name_rect.right};
    tbx_clip_rect(&clip);
    tbx_erase_rect(&name_rect);
    tbx_move_pen_to(static_cast<int16_t>(cell.left + 2), static_cast<int16_t>(cell.top + 47));
    tbx_draw_pstr(text);
    const ShortRect everything{-32767, -32767, 32767, 32767};
    // The clip is opened again, since later drawing in this port, the red frame included, would
    // otherwise be cut to the name's strip.
    tbx_clip_rect(&everything);
    tbx_set_text_font(0);
    tbx_set_text_size(12);
  }
  if (selected) {
    // Drawn last, over the black frame of the same rectangle; the colour then returns to black for
    // whatever draws next.
    set_fore(kSelectedFrame);
    tbx_frame_rect(&cell);
    set_fore(kBlack);
  }
}

// make_mover_list writes a side's slot before reading it, so an empty slot does no harm to the
// next list.
void free_library_list_defs() {
  // The definitions are resources shared with other lists of the same number (the lighting
  // dialog's strip lies under the mover), so they stay loaded: only the slots are emptied.
  g_definitions[0] = nullptr;
  g_definitions[1] = nullptr;
}

