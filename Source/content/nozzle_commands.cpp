/*
 * Moves nozzles between layer groups, documents and the nozzle library. Check-out and storing
 * share the one current nozzle state, whose layout they overwrite on the way, so both save the
 * layout and the grid flag first and put them back when the work fails. A scale change stores the
 * scale in that state and then reads the nozzle again through the selector's loader. A document
 * made here belongs to the function that made it until a window opens on it; a failure before that
 * releases it.
 */
#include "content/nozzle_commands.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/unit_fields.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/key_script.h"
#include "app/text/string_lists.h"
#include "commands/control_binding.h"
#include "commands/menu_state.h"
#include "content/current_nozzle.h"
#include "content/library_folders.h"
#include "content/library_item_cells.h"
#include "content/library_item_naming.h"
#include "content/loaded_nozzle.h"
#include "content/nozzle_selector.h"
#include "content/paper_settings.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_changes.h"
#include "document/tree/layer.h"
#include "files/file_paths.h"
#include "files/movies/movie_nozzle.h"
#include "Framework/CStringSubstitution.h"
#include "kernel_paths.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/selection_outline.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_file.h"
#include "tbx_memory.h"
#include "tbx_text.h"
#include "tbx_window.h"
#include "windows/document_lifecycle.h"

namespace {

constexpr int32_t kArrowCursor = -1;
constexpr int16_t kAlertReplaceItem = 131;
constexpr int16_t kAlertNoDialog = 217;
constexpr int16_t kAlertGroupInGroup = 352;
constexpr int16_t kMessages = 1;
constexpr int16_t kNewNozzleName = 6;
constexpr uint32_t kPaper = 0xFF000000;
constexpr int16_t kOk = 1, kCancel = 2, kField = 3;
constexpr int32_t kUnitScale = 0x10000;
constexpr int16_t kLargestSide = 8191;

std::string pstring_text(const unsigned char* name) { return std::string(reinterpret_cast<const char*>(name + 1), name[0]); }

// Text past 255 bytes is cut, as the length has a single byte. The target needs room for 256
// bytes, and no closing zero is written.
void to_pstring(const std::string& text, unsigned char* out) {
  out[0] = static_cast<unsigned char>(std::min<size_t>(text.size(), 255));
  std::memcpy(out + 1, text.data(), out[0]);
}

// A scaled cell side: 1 where the scaled size rounds to nothing or would not fit 16 bits.
int16_t scaled_cell(int16_t side, int32_t scale) {
  // The product is 64 bits wide so that it cannot overflow before the range test. The lower bound
  // is one half in 16.16, the upper the first product that would round to 32768. A side of 3 at
  // 0x8000 gives 98304, plus 32768 is 131072, shifted down 2; a side of 1 at 0x4000 gives 16384
  // and falls back to 1.
  const int64_t product = static_cast<int64_t>(scale) * side;
  if (product < 0x8000 || product >= 0x7FFF8000LL) return 1;
  return static_cast<int16_t>((product + 0x8000) >> 16);
}

// The check-out scale dialog; false when it was cancelled or is missing.
bool ask_check_out_scale() {
  TbxDialogPtr d = new_dialog_centered(kCheckOutScaleDialog, nullptr, kTbxInFront);
  if (!d) {
    error_alert(kAlertNoDialog);
    return false;
  }
  OwnedDialog owner(d);
  int32_t& scale = check_out_nozzle_scale();
  set_item_text_number(dialog_item_handle(d, kField),
                       static_cast<int16_t>((static_cast<int64_t>(scale) * 100 + 0x8000) >> 16));
  tbx_select_item_text(d, kField, 0, 32767);
  set_cursor_by_id(kArrowCursor, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  ModalMenusScope modal;
  // Left only by Cancel or by an OK whose number passes the check from 1 to 10000; a refused
  // number keeps the dialog up and the scale unchanged.
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    if (item == kCancel) return false;
    if (item != kOk) continue;
    int16_t percent = 0;
    if (!read_item_short_checked(dialog_item_handle(d, kField), &percent, 1, 10000)) continue;
    // Rounded to the nearest 16.16 value: 33 percent gives (33 * 65536 + 50) / 100 = 21627, which
    // the rounding that fills the field turns back into 33 the next time.
    scale = static_cast<int32_t>((static_cast<int64_t>(percent) * kUnitScale + 50) / 100);
    return true;
  }
}

// The checked-out document resampled to the scaled cells, carrying what the library gave it; the
// layout's cells follow the new size. The document itself when the new one cannot be made.
canvas* scaled_check_out(canvas* document, ImageHoseLayout& layout, int32_t scale) {
  // The cell sides are divisors below, so a layout without a usable cell size sends the document
  // back as it came.
  if (layout.cell_width < 1 || layout.cell_height < 1) return document;
  const int32_t columns = document->width / layout.cell_width, rows = document->height / layout.cell_height;
  if (columns < 1 || rows < 1) return document;
  // Whole cells are scaled, not the raw size: a 200 by 120 document of 40 by 40 cells has 5
  // columns and 3 rows, so at one half the cells are 20 and the new document is 100 by 60.
  const auto height = static_cast<int16_t>(std::min<int32_t>(rows * scaled_cell(layout.cell_height, scale), kLargestSide));
  const auto width = static_cast<int16_t>(std::min<int32_t>(columns * scaled_cell(layout.cell_width, scale), kLargestSide));
  canvas* scaled = create_canvas(height, width, document->folder_path() + document->name, kPaper, false);
  if (!scaled) return document;
  resample_picture_into(document, scaled);
  copy_item_fields(scaled, document);
  // Set after copy_item_fields, so that the zero origin and the new size stand whatever was
  // copied.
  scaled->origin_h = scaled->origin_v = 0;
  scaled->bounds = ShortRect{0, 0, height, width};
  scaled->frisket_state = document->frisket_state;
  scaled->frisket_value = document->frisket_value;
  scaled->current_mask_enabled = document->current_mask_enabled;
  scaled->current_mask_inverted = document->current_mask_inverted;
  // The original ends here: the caller must go on with the returned pointer, not the one it
  // passed.
  release_cruiser(document);
  // Taken from the size really made: 80 columns of 100 at double scale would be 16000 wide, are
  // held at 8191, and the cell width becomes 8191 / 80 = 102.
  layout.cell_height = static_cast<int16_t>(height / rows);
  layout.cell_width = static_cast<int16_t>(width / columns);
  layout.columns = static_cast<int16_t>(columns);
  layout.rows = static_cast<int16_t>(rows);
  return scaled;
}

void clear_selection_flags(canvas* c, bool mask_selection) {
  CanvasSelectionState& s = c->selection_state;
  s.friskets_rasterised = 0;
  s.draw_mode = 0;
  s.marquee_shown = 0;
  s.pixel_mask = 0;
  s.mask_selection = mask_selection ? 1 : 0;
}

}  // namespace

int32_t& check_out_nozzle_scale() {
  static int32_t scale = kUnitScale;
  return scale;
}

bool make_nozzle_from_group(cruiser* group_item) {
  auto* group = dynamic_cast<cruiser_group*>(group_item);
  if (!group) return false;
  // The items are the image layers, one a cell: a layer of another kind takes no cell, and counted
  // among the items it would make the hose spray an empty cell in its turn.
  int32_t count = 0;
  int16_t cell_height = 0, cell_width = 0;
  // First pass: counts the cells and finds the largest height and width. The list is circular with
  // the group's own node as its end, so the walk stops on coming back to it.
  for (ListNode* n = group->children.next; n && n != &group->children; n = n->next) {
    cruiser* child = cruiser::from_link(n);
    if (child->kind == kind_group) {
      error_alert(kAlertGroupInGroup);
      return false;
    }
    if (child->kind != kind_image_layer) continue;
    auto* l = dynamic_cast<layer*>(child);
    if (!l) continue;
    ++count;
    update_layer_bounds(l, true);
    cell_height = std::max<int16_t>(cell_height, static_cast<int16_t>(l->bounds.bottom - l->bounds.top));
    cell_width = std::max<int16_t>(cell_width, static_cast<int16_t>(l->bounds.right - l->bounds.left));
  }
  if (count == 0 || cell_height < 1 || cell_width < 1) return false;
  const NozzleGrid grid = nozzle_grid_for_frames(count);
  // Tested before the sizes are narrowed to 16 bits for create_canvas. Nothing has been made yet,
  // so a refusal has nothing to release.
  if (!nozzle_grid_fits(grid, cell_height, cell_width)) return false;
  set_cursor_by_id(4, 1);
  unsigned char untitled[256] = {};
  get_indexed_pstring(untitled, kMessages, kNewNozzleName);
  TQZStringUTF8 path;
  path_in_contents_folder(path, TQZStringUTF8(pstring_text(untitled)));
  canvas* nozzle = create_canvas(static_cast<int16_t>(grid.rows * cell_height), static_cast<int16_t>(grid.columns * cell_width),
                                 path.Bytes(), kPaper, true);
  // One buffer serves each row copied, as no layer is wider than the cell. Running out of memory
  // for it releases the new canvas and joins the common failure exit below.
  std::vector<uint32_t> row;
  if (nozzle) {
    try {
      row.resize(static_cast<size_t>(cell_width));
    } catch (const std::bad_alloc&) {
      release_cruiser(nozzle);
      nozzle = nullptr;
    }
  }
  if (!nozzle) {
    set_cursor_by_id(-1, 1);
    return false;
  }
  IPictureDatabase* out = nozzle->plane_database(plane_colour);
  // The last child is the bottom of the stack and takes the first cell.
  int32_t t = 0;
  for (ListNode* n = group->children.prev; n && n != &group->children; n = n->prev) {
    cruiser* child = cruiser::from_link(n);
    // The same test as in the first pass; if the two differed, t could run past the cells the grid
    // was made for.
    auto* l = child->kind == kind_image_layer ? dynamic_cast<layer*>(child) : nullptr;
    if (!l) continue;
    IPictureDatabase* in = l->plane_database(plane_colour);
    const auto h = static_cast<int16_t>(l->bounds.bottom - l->bounds.top);
    const auto w = static_cast<int16_t>(l->bounds.right - l->bounds.left);
    // Cells fill row by row: with 3 columns, t = 4 is row 1, column 1. A layer 20 high in a cell
    // 50 high starts 15 below the cell's top.
    const auto top = static_cast<int16_t>((t / grid.columns) * cell_height + (cell_height - h) / 2);
    const auto left = static_cast<int16_t>((t % grid.columns) * cell_width + (cell_width - w) / 2);
    // Bounds are turned into plane positions by taking off the layer's origin: bounds.top 10 with
    // origin_v 4 reads from row 6.
    const auto source_top = static_cast<int16_t>(l->bounds.top - l->origin_v);
    const auto source_left = static_cast<int16_t>(l->bounds.left - l->origin_h);
    // Advanced before the skip below, so that a layer without pixels keeps its empty cell and the
    // caption's count stays true.
    ++t;
    if (!in || w < 1) continue;
    for (int16_t y = 0; y < h; ++y) {
      in->pb_get(static_cast<int16_t>(source_top + y), source_left, w, row.data());
      out->pb_put(static_cast<int16_t>(top + y), left, w, row.data());
    }
  }
  set_cursor_by_id(-1, 1);
  if (!open_document_window(nozzle, false, std::string())) {
    release_cruiser(nozzle);
    return false;
  }
  clear_selection_flags(nozzle, true);
  nozzle->mask_bounds = ShortRect{0, 0, nozzle->height, nozzle->width};
  set_document_changed(nozzle->document_changed, true);
  ImageHoseLayout layout;
  layout.item_count[0] = static_cast<int16_t>(std::min<int32_t>(count, 32767));
  layout.cell_height = cell_height;
  layout.cell_width = cell_width;
  nozzle->set_note(format_image_hose_caption(layout));
  rebuild_channels_list();
  refresh_layer_controls(true);
  update_menu_state();
  return true;
}

void check_out_nozzle() {
  // Cancelling comes before any nozzle state is touched, so there is nothing to restore.
  if (!ask_check_out_scale()) return;
  CurrentNozzleState& s = current_nozzle_state();
  // Reading the item fills the nozzle layout it carries; what the hose and the library had is
  // given back at the end, whatever happens.
  const ImageHoseLayout kept_layout = s.layout;
  const uint8_t kept_grid = s.use_brush_grid;
  const auto restore = [&] {
    s.layout = kept_layout;
    s.use_brush_grid = kept_grid;
    update_menu_state();
  };
  canvas* document = check_out_library_document(LibraryFolderKind::nozzles, s.name, &s.reference);
  if (!document) {
    restore();
    return;
  }
  // A copy, since restore puts the state's layout back while the caption needs the item's own. It
  // is fitted to the document before scaling divides by its cells.
  ImageHoseLayout layout = s.layout;
  fit_image_hose_layout(layout, document->width, document->height);
  if (check_out_nozzle_scale() != kUnitScale) document = scaled_check_out(document, layout, check_out_nozzle_scale());
  // Named only now, because scaling may have replaced the document.
  name_checked_out_document(document, s.name);
  clear_selection_flags(document, false);
  document->set_note(format_image_hose_caption(layout));
  if (!open_document_window(document, false, std::string())) {
    release_cruiser(document);
    restore();
    return;
  }
  const ShortRect whole{0, 0, document->height, document->width};
  rebuild_marquee_outline(&whole);
  // Recorded once the window is open, so a cancelled or failed check-out leaves no record. The
  // record is a bare header without the scale; playing it asks for the scale again.
  const ScriptRecordHeader header{kCheckOutNozzleOpcode, 0, kRecordHeaderBytes};
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  restore();
}

void add_nozzle_to_library() {
  LoadedNozzle& n = loaded_nozzle();
  PortfolioFolder& folder = library_folder_item(LibraryFolderKind::nozzles);
  // Only a nozzle read from its own file is stored: the library's own nozzle is there already.
  if (!n.nozzle || n.nozzle == current_nozzle_picture() || !dynamic_cast<canvas*>(n.nozzle)) return;
  ItemLibraryFile* library = folder.GetSecondLibrary();
  if (!library || library->read_only) return;
  std::string name = n.file_name.empty() ? n.nozzle->name : n.file_name;
  if (!ask_library_item_name(kNozzleNameDialog, name, nullptr)) return;
  unsigned char item_name[256] = {};
  to_pstring(name, item_name);
  if (!may_store_library_item(library, item_name, kAlertReplaceItem)) return;
  // The library stores the nozzle with the layout of the nozzle being stored. Until the new item
  // is chosen the library's current nozzle is still the one before, and on every failure it keeps
  // its own layout: painting with it by another's grid would spray the wrong cells.
  CurrentNozzleState& s = current_nozzle_state();
  const ImageHoseLayout kept_layout = s.layout;
  const uint8_t kept_use_brush_grid = s.use_brush_grid;
  const auto put_back = [&] {
    s.layout = kept_layout;
    s.use_brush_grid = kept_use_brush_grid;
  };
  s.layout = n.layout;
  s.use_brush_grid = n.use_brush_grid;
  // The library stores layers: the nozzle document goes in as a layer of its pixels.
  layer* item = library_layer_of(n.nozzle);
  if (!item) {
    put_back();
    error_alert(kOutOfMemoryAlert);
    return;
  }
  ItemRef stored;
  add_library_item(library, item, item_name, true, 0, 0, &stored);
  release_cruiser(item);
  if (stored.block < 0) {
    // add_library_item has said why.
    put_back();
    return;
  }
  // n refers to the loaded nozzle's state, so its layout and name must have been used by now. The
  // selector is refreshed before the lookup, so that the new item has a cell to be found by.
  release_loaded_nozzle();
  refresh_nozzle_selector();
  // Choosing the cell reads the item, which brings its own layout; the earlier layout goes back
  // only when no cell was chosen.
  if (!select_nozzle_cell_by_name(item_name)) put_back();
  use_library_nozzle();
  update_menu_state();
}

bool select_nozzle_cell_by_name(const unsigned char* name) {
  if (!name || name[0] == 0) return false;
  CNozzleSelector* selector = nozzle_selector();
  if (!selector || selector->SelectCellByName(name) < 0) return false;
  selector->ApplySelection();
  return true;
}

void apply_nozzle_scale() { set_bound_controls_long(kNozzleScaleControl, nozzle_scale(), true); }

void reload_nozzle_at_scale() {
  CurrentNozzleState& s = current_nozzle_state();
  set_bound_controls_long(kNozzleScaleControl, s.scale, false);
  // The reference is passed as it stands, and a block other than -1 skips the name lookup. The
  // load reads the scale from the state, so callers must store a new scale before coming here.
  load_library_nozzle(s.name, &s.reference);
  record_long_setting(kNozzleScaleSetting, s.scale);
}

void set_nozzle_scale_from_slider(int32_t scale) {
  current_nozzle_state().scale = scale;
  reload_nozzle_at_scale();
}

bool check_out_nozzle_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // The command takes no arguments, so anything left on the line fails the parse.
      if (!cursor || !script_expect_end_of_line(cursor)) return false;
      const ScriptRecordHeader header{kCheckOutNozzleOpcode, 0, kRecordHeaderBytes};
      put_or_record(cursor->session ? cursor->session : session, &header, kRecordHeaderBytes, kScriptHeader);
      return true;
    }
    case kScriptPrint:
      script_print_line("check_out_nozzle\n");
      return true;
    case kScriptPlay:
      check_out_nozzle();
      return true;
    default:
      return true;
  }
}
