/*
 * Captures a picture area as a repeating grey paper and files it in the paper library.
 * capture_paper checks the area and the library, asks for a name and band width, builds the
 * texture, clears any paper of the same name and stores the new one. add_paper_to_library takes
 * the same storing path for a texture that already exists. Both share make_room_for and
 * store_texture, which must run in that order, and both flush the library after trying to store.
 * The band width is kept between dialogs.
 */
#include "content/papers/paper_capture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_slider.h"
#include "app/files/resource_files.h"
#include "app/files/volumes.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "commands/event_change_flags.h"
#include "commands/menu_state.h"
#include "content/current_paper.h"
#include "content/papers/paper_grain.h"
#include "content/papers/paper_library.h"
#include "content/papers/paper_scripts.h"
#include "content/papers/paper_selector.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "PicDB/picture_database.h"
#include "QZStringUTF8.h"
#include "selection/operation_rect.h"
#include "tbx_alert.h"
#include "tbx_control.h"
#include "tbx_draw.h"
#include "tbx_window.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_text.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr int16_t kOkItem = 1, kCancelItem = 2, kNameItem = 3, kSliderItem = 4;
constexpr int16_t kMessageList = 1, kProposedNameItem = 6;
constexpr int16_t kSliderTitleList = 2, kCrossfadeTitleItem = 66;
constexpr int16_t kArrowCursor = -1;
constexpr int32_t kWidestBand = 100 << 16;
constexpr uint64_t kCaptureMargin = 128022;
// π/2 in 16.16.
constexpr int32_t kQuarterTurn = 102944;

// The item draw procedure receives just a dialog and an item number, so the slider it has to
// redraw is kept here. There is one pointer, hence room for one such dialog at a time.
LegacySlider* shown_slider = nullptr;

void crossfade_slider_item_draw(TbxDialogPtr, int16_t item) {
  if (item == kSliderItem) slider_sync_to_value(shown_slider);
}

void item_text(TbxDialogPtr d, int16_t item, unsigned char* out) {
  out[0] = 0;
  if (void* handle = dialog_item_handle(d, item)) tbx_get_item_text(handle, out);
}

void hilite_item(TbxDialogPtr d, int16_t item, int16_t state) {
  if (void* handle = dialog_item_handle(d, item)) tbx_set_control_highlight(static_cast<TbxControlHandle>(handle), state);
}

// The slider in its item, less the room its title takes on the left and its value on the right.
struct CrossfadeSlider {
  // The band width in 16.16. The slider is given this field's address, so the object must stay
  // where it was built, which is why copying is deleted.
  int32_t value;
  LegacySlider* slider = nullptr;

  CrossfadeSlider(TbxDialogPtr d, int16_t width) : value(static_cast<int32_t>(width) << 16) {
    ShortRect r{};
    int16_t kind = 0;
    void* handle = nullptr;
    tbx_get_dialog_item(d, kSliderItem, &kind, &handle, &r);
    unsigned char title[256] = {};
    if (!get_indexed_pstring(title, kSliderTitleList, kCrossfadeTitleItem) || title[0] == 0)
      tbx_cstr_to_pstr("Crossfade", title);
    char title_text[256] = {};
    tbx_pstr_to_cstr(title, title_text);
    unsigned char widest[256] = {};
    slider_text_fixed2(kWidestBand, widest, 1);
    // The dialog's port is made current before the texts are measured. For an item from 10 to 210
    // with a title 50 wide and a widest value 30 wide, the track runs from 60 to 180.
    tbx_set_current_port(&d->port);
    ShortRect track{static_cast<int16_t>(r.top + 1), static_cast<int16_t>(r.left + tbx_pstr_width(title)),
                    static_cast<int16_t>(r.bottom - 1), static_cast<int16_t>(r.right - tbx_pstr_width(widest))};
    slider = slider_create(&track, 0, kWidestBand, &value, &d->port, nullptr, title_text, slider_text_fixed2, 0x10000, 1);
    shown_slider = slider;
    tbx_set_dialog_item(d, kSliderItem, kind, reinterpret_cast<void*>(&crossfade_slider_item_draw), &r);
  }
  ~CrossfadeSlider() {
    // Cleared first, so that the draw procedure is not left holding a disposed slider.
    shown_slider = nullptr;
    if (slider) slider_dispose(slider);
  }
  CrossfadeSlider(const CrossfadeSlider&) = delete;
  CrossfadeSlider& operator=(const CrossfadeSlider&) = delete;

  void hit(TbxDialogPtr d) {
    ShortPoint at{};
    // The port is set before the mouse is read, so that the point is in the dialog's coordinates,
    // like the track.
    tbx_set_current_port(&d->port);
    tbx_mouse_position(&at);
    if (slider_hit_test(at, slider)) slider_track_click(slider, &at);
  }
};

// The paper library's resource of that name, its data not loaded; null when there is none.
TbxHandle paper_named(int16_t library, const unsigned char* name) {
  ResFileScope scope(library);
  const bool loading = tbx_resource_loading();
  // The search needs the handle alone, so loading is off while it runs and then goes back to what
  // it was.
  tbx_set_resource_loading(0);
  TbxHandle found = tbx_find_named_resource_in_current_file(kPaperTextureType, name);
  tbx_set_resource_loading(loading ? 1 : 0);
  return found;
}

// Adds the texture under the name (the earlier paper of that name already gone); the block stays
// the caller's.
bool store_texture(int16_t library, TbxHandle texture, const unsigned char* name) {
  ResFileScope scope(library);
  tbx_add_resource_to_file(texture, kPaperTextureType, tbx_unused_resource_id_in_current_file(kPaperTextureType), name);
  if (tbx_last_resource_result() != kTbxNoErr) return false;
  tbx_save_resource(texture);
  // From here the block is no longer the library's. Callers can therefore free it with
  // tbx_free_handle whether storing worked or not.
  tbx_take_over_resource(texture);
  paper_library_modified() = 1;
  return true;
}

void paper_added() {
  update_paper_thumbnails();
  refresh_paper_selector();
  record_current_paper_choice();
  event_change_flags |= kPaperChangedEventFlag;
}

void finish_library(int16_t library) {
  tbx_flush_resource_file(library);
  flush_volume(paper_library_item().GetVolume());
}

// A paper of the name is there already: with asking, button 1 replaces it and button 2 keeps it.
// A library that cannot be written keeps the old paper, and its handle stays the library's (others
// may hold it still); with asking the artist is told the paper was not added.
bool make_room_for(int16_t library, const unsigned char* name, bool ask) {
  TbxHandle old = paper_named(library, name);
  if (!old) return true;
  if (ask) {
    tbx_set_alert_params(name, nullptr, nullptr, nullptr);
    if (show_alert_style2(kPaperExistsAlert) == 2) {
      tbx_release_resource_memory(old);
      return false;
    }
  }
  tbx_detach_resource(old);
  if (tbx_last_resource_result() != kTbxNoErr) {
    if (ask) error_alert(kPaperNotAddedMessage);
    return false;
  }
  tbx_free_handle(old);
  return true;
}

}  // namespace

// Returned by reference: capture_paper hands its address to the dialog, so OK changes the
// remembered width and Cancel leaves it alone.
int16_t& paper_crossfade_width() {
  static int16_t width = 16;
  return width;
}

bool ask_paper_name_and_crossfade(unsigned char* name, int16_t* width) {
  TbxDialogPtr d = new_dialog_centered(kPaperCaptureDialog, nullptr, kTbxInFront);
  if (!d) return false;
  OwnedDialog owner(d);
  if (void* field = dialog_item_handle(d, kNameItem)) tbx_set_item_text(field, name);
  tbx_select_item_text(d, kNameItem, 0, 32767);
  // Declared after the dialog's owner and so destroyed before it: the slider is disposed of while
  // its window still exists, on every way out.
  CrossfadeSlider crossfade(d, *width);
  if (!crossfade.slider) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  set_cursor_by_id(kArrowCursor, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  ModalMenusScope modal;
  for (;;) {
    unsigned char typed[256] = {};
    item_text(d, kNameItem, typed);
    // Worked out again on each pass: 255 dims the OK button while the name is empty, 0 enables it.
    hilite_item(d, kOkItem, typed[0] == 0 ? 255 : 0);
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    // The text is read again because the step just run may have changed it, and the checks under
    // OK must see the latest name.
    item_text(d, kNameItem, typed);
    switch (item) {
      case kOkItem:
        if (typed[0] == 0) break;
        if (typed[0] > kPaperNameLimitChars) {
          show_alert(kPaperNameTooLongAlert);
          break;
        }
        // Copies the length byte and the text, at most 32 bytes in all. The width is then rounded
        // to the nearest whole number: 16.5 is 0x108000, adding 0x8000 gives 0x110000, so 17.
        std::memcpy(name, typed, static_cast<size_t>(typed[0]) + 1);
        *width = static_cast<int16_t>((crossfade.value + 0x8000) >> 16);
        return true;
      case kCancelItem:
        return false;
      case kSliderItem:
        crossfade.hit(d);
        break;
      default:
        break;
    }
  }
}

TbxHandle capture_paper_texture(canvas* c, const ShortRect& area, int16_t width) {
  IPictureDatabase* db = c ? c->plane_database(plane_colour) : nullptr;
  const int32_t rows = area.bottom - area.top, columns = area.right - area.left;
  if (!db || rows <= 0 || columns <= 0) return nullptr;
  // With at most half of each side, the near and far bands cannot overlap, so blending in place
  // still reads unblended far texels in each pass. An area 100 by 20 with width 16 gets a band of
  // 10. A side of one pixel gives 0, and then no blending is done.
  const int32_t band = std::max<int32_t>(0, std::min<int32_t>({width, columns / 2, rows / 2}));
  const int32_t kept_rows = rows - band, kept_columns = columns - band;
  // Adds up the buffers about to be made: one pixel row, the full grey area, the weights and the
  // smaller result, plus a margin.
  const uint64_t wanted = 4ull * columns + static_cast<uint64_t>(columns) * rows + 4ull * band +
                          static_cast<uint64_t>(kept_rows) * kept_columns + kCaptureMargin;
  if (!ITileManager::instance().memory_prep(wanted)) return nullptr;
  std::vector<uint8_t> grey;
  std::vector<int32_t> weights;
  std::vector<uint32_t> row;
  try {
    grey.resize(static_cast<size_t>(columns) * rows);
    weights.resize(static_cast<size_t>(band) + 1);
    row.resize(static_cast<size_t>(columns));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  for (int32_t y = 0; y < rows; ++y) {
    db->pb_get(static_cast<int16_t>(area.top + y), area.left, static_cast<int16_t>(columns), row.data());
    for (int32_t x = 0; x < columns; ++x) {
      const uint32_t p = row[static_cast<size_t>(x)];
      // Weighted grey, with 50 added to round to nearest. Pure red gives (255 * 30 + 50) / 100 =
      // 77, and white stays 255.
      grey[static_cast<size_t>(y) * columns + x] =
          static_cast<uint8_t>((((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11 + 50) / 100);
    }
  }
  // This is the last step that can fail, so no later return has to free the block.
  TbxHandle result = tbx_alloc_handle(static_cast<int32_t>(sizeof(PaperTextureRecord)) + kept_rows * kept_columns);
  if (!result) return nullptr;
  // The weights fall from 1 at the band's near edge to nearly 0 at its far one, as cos squared.
  for (int32_t j = 0; j < band; ++j) {
    // The shift brings the cosine to 16.16 before it is squared. With a band of 16, j = 8 is an
    // eighth of a turn and the weight comes out near 0x8000, one half. A band of 0 does not enter
    // the loop, so nothing is divided by zero.
    const int32_t c16 = tbx_fixed_cos(j * kQuarterTurn / band) >> 14;
    weights[static_cast<size_t>(j)] = tbx_fixed_mul(c16, c16);
  }
  // Moves the near texel towards the far one by w, rounding to nearest. With near 200, far 100 and
  // w 0x8000 the step is 50 and the result 150. A full weight of 0x10000 replaces near by far.
  const auto blend = [&](uint8_t& near, uint8_t far, int32_t w) {
    const int32_t v = near, u = far;
    near = static_cast<uint8_t>(v - ((w * (v - u) + 0x7FFF) >> 16));
  };
  // Left and right edges first. With 100 columns and a band of 16, columns 0 to 83 are kept and
  // column 0 becomes the old column 84, the one that followed 83 in the picture, so the repeat
  // joins up. The rows of the bottom band are blended too, since the next pass reads them.
  for (int32_t y = 0; y < rows; ++y) {
    uint8_t* line = grey.data() + static_cast<size_t>(y) * columns;
    for (int32_t k = 0; k < band; ++k) blend(line[k], line[columns - band + k], weights[static_cast<size_t>(k)]);
  }
  // The same for top and bottom, working on rows already blended sideways, so the corners join in
  // both directions.
  for (int32_t x = 0; x < columns; ++x)
    for (int32_t l = 0; l < band; ++l)
      blend(grey[static_cast<size_t>(l) * columns + x], grey[static_cast<size_t>(rows - band + l) * columns + x],
            weights[static_cast<size_t>(l)]);
  PaperTextureRecord header;
  header.kind = 2;
  header.columns = static_cast<int16_t>(kept_columns);
  header.rows = static_cast<int16_t>(kept_rows);
  header.reserved_a = 0;
  header.reserved_b = 1;
  header.resolution = 0x480000;
  header.reserved_c = 0;
  header.texel_offset = sizeof(PaperTextureRecord);
  auto* out = reinterpret_cast<uint8_t*>(*result);
  std::memcpy(out, &header, sizeof header);
  // Copies the kept part of each row, dropping the far bands at the right and bottom. Rows are
  // packed with no padding, directly behind the header.
  for (int32_t y = 0; y < kept_rows; ++y)
    std::memcpy(out + sizeof header + static_cast<size_t>(y) * kept_columns, grey.data() + static_cast<size_t>(y) * columns,
                static_cast<size_t>(kept_columns));
  return result;
}

// The texture is freed on every path once it is known not to be null, so the caller must not use
// it afterwards. False means that there is no library, that the old paper was kept or that storing
// failed.
bool add_paper_to_library(TbxHandle texture, const unsigned char* name, bool rebuild, bool interactive) {
  if (!texture) return false;
  const int16_t library = paper_library_item().GetRefNum();
  bool stored = false;
  if (library != kNoResourceFile && make_room_for(library, name, interactive)) {
    stored = store_texture(library, texture, name);
    if (!stored && interactive) error_alert(kPaperNotAddedMessage);
    if (stored && rebuild) paper_added();
  }
  tbx_free_handle(texture);
  if (library == kNoResourceFile) return false;
  if (rebuild) update_paper_thumbnails();
  finish_library(library);
  return stored;
}

void capture_paper() {
  canvas* c = current_canvas;
  if (!c) return;
  uint8_t rectangular = 0, has_layer = 0;
  if (!compute_operation_rect(c, &rectangular, &has_layer, nullptr, nullptr, false) || has_layer) return;
  // A copy is taken because the dialog runs between here and the capture.
  const ShortRect area = c->operation_rect;
  if (area.bottom <= area.top || area.right <= area.left) return;
  const int16_t volume = paper_library_item().GetVolume();
  const int16_t library = paper_library_item().GetRefNum();
  if (library == kNoResourceFile || volume_free_bytes(volume) == 0 || volume_is_locked(volume)) {
    error_alert(kPaperVolumeFullMessage);
    return;
  }
  unsigned char name[256] = {};
  if (!get_indexed_pstring(name, kMessageList, kProposedNameItem)) name[0] = 0;
  int16_t& width = paper_crossfade_width();
  if (!ask_paper_name_and_crossfade(name, &width)) return;
  // Built before make_room_for, so running out of memory here leaves an existing paper of that
  // name in place.
  TbxHandle texture = capture_paper_texture(c, area, width);
  if (!texture) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  if (!make_room_for(library, name, true)) {
    tbx_free_handle(texture);
    return;
  }
  const bool stored = store_texture(library, texture, name);
  if (stored) paper_added();
  else error_alert(kPaperNotAddedMessage);
  tbx_free_handle(texture);
  update_paper_thumbnails();
  finish_library(library);
  if (!stored) return;
  CPaperSelector* selector = paper_selector();
  refresh_paper_selector();
  // The selector has just been refreshed, so the new paper can be found by name. It is applied as
  // the current paper only if its cell was selected.
  if (name[0] && selector->SelectCellByName(name) == 1) selector->ApplySelection();
  rebuild_paper_catalog();
}
