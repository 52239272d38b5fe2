/*
 * Runs the full New Image dialog: lengths in a choice of units, resolution, paper colour, and
 * still image or movie. Lengths typed in the fields are turned into pixels through the resolution
 * per inch, and these pixels decide whether OK is enabled and what is returned. The state is local
 * to one run, but the drawing callback reaches it through a file-wide pointer, so only one such
 * dialog can be open at a time. Confirmed settings are kept in a fixed-layout resource and read
 * back on the next run, unless the caller supplies its own values.
 */
#include "windows/new_image_dialog.h"

#include <cmath>
#include <cstring>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/unit_fields.h"
#include "app/files/preferences.h"
#include "app/files/volumes.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/packed_colours.h"
#include "app/text/key_script.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "color/colour_picker.h"
#include "commands/menu_state.h"
#include "content/contents_manager.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_file.h"
#include "tbx_text.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "windows/document_lifecycle.h"

namespace {

constexpr int16_t kWidthUnitMenu = 52, kHeightUnitMenu = 53, kResolutionUnitMenu = 54;
constexpr int16_t kMessageList = 1;
constexpr int16_t kInfoItem = 522, kKilobytesItem = 83, kMegabytesItem = 84, kPaperPromptItem = 86;
constexpr double kSmallestLength = 0.2, kLargestLength = 100000.0, kLargestResolution = 10000.0;
constexpr int16_t kPixelsPerCentimetre = 2;
constexpr double kCentimetresPerInch = 2.54;
constexpr int16_t kSelectAll = 32767;

// Low byte first whatever the machine's own order, so the resource reads the same everywhere:
// 0x00480000 is stored as 00 00 48 00.
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Adding a half before cutting rounds values of zero or more to the nearest 1/65536; 72 becomes
// 4718592.
int32_t fixed_of(double v) { return static_cast<int32_t>(std::trunc(v * 65536.0 + 0.5)); }
int16_t round_half_away(double v) { return static_cast<int16_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

// The dialog's working state: the outputs change only on OK.
struct NewImageState {
  TbxDialogPtr dialog = nullptr;
  double width = 0, height = 0;  // pixels
  double resolution = 72;        // per inch
  // The popups are given the addresses of these units, so the state must stay where it is while
  // the dialog is open.
  int16_t width_unit = 1, height_unit = 1, resolution_unit = 1;
  // A popup replaces the unit itself when a choice is made, so the old one is kept here for
  // reading the number that is still in the field.
  int16_t previous_width_unit = 1, previous_height_unit = 1;
  uint32_t paper = 0xFFFFFF;
  uint8_t movie = 0;
  int16_t frames = 1;
  unsigned char frames_text[256] = {};  // the frame count as last seen, to tell a change from a visit
  LegacyPopup popups[3];
};

// draw_item is handed only a dialog and an item number and finds the paper colour through this
// pointer. It is set once the dialog exists and cleared when DialogScope ends.
NewImageState* g_state = nullptr;

ShortRect rect_of(TbxDialogPtr d, int16_t item) {
  ShortRect r{};
  get_dialog_item(d, item, nullptr, nullptr, &r);
  return r;
}

// 100 per centimetre becomes 254 per inch; any other unit code is taken as per inch already.
double resolution_per_inch(double shown, int16_t unit) { return unit == kPixelsPerCentimetre ? shown * kCentimetresPerInch : shown; }

void show_kind(NewImageState& s) {
  tbx_set_dialog_item_value(s.dialog, kNewImageImageRadio, s.movie ? 0 : 1);
  tbx_set_dialog_item_value(s.dialog, kNewImageMovieRadio, s.movie ? 1 : 0);
}

// Installed as the draw procedure of the swatch and the two frames, and also called directly to
// repaint one of them after a change.
void draw_item(TbxDialogPtr d, int16_t item) {
  if (!g_state) return;
  const ShortRect r = rect_of(d, item);
  tbx_set_current_port(&d->port);
  if (item == kNewImageSwatch) {
    set_fore_color_packed(g_state->paper & 0x00FFFFFFu);
    tbx_fill_rect(&r);
    set_fore_color_packed(0);
    tbx_frame_rect(&r);
  } else {
    draw_group_frame(d, r, item, true);
  }
}

// The sizes in pixels from the fields, the OK button and the memory text.
void recompute(NewImageState& s) {
  TbxDialogPtr d = s.dialog;
  // The resolution is read first because both lengths may need it to become pixels.
  const double shown_resolution = read_item_real(dialog_item_handle(d, kNewImageResolution));
  const double ppi = resolution_per_inch(shown_resolution, s.resolution_unit);
  const double w = units_to_pixels(read_item_real(dialog_item_handle(d, kNewImageWidth)), s.width_unit, ppi, 0);
  const double h = units_to_pixels(read_item_real(dialog_item_handle(d, kNewImageHeight)), s.height_unit, ppi, 0);
  void* ok = dialog_item_handle(d, kNewImageOk);
  // The limits apply before rounding, so 0.8 of a pixel is refused although it would round to 1.
  // Out of range, OK is dimmed (255 is the inactive highlight) and the memory text keeps the last
  // valid size.
  if (w < 1 || w > kLargestImageSide || h < 1 || h > kLargestImageSide) {
    if (ok) tbx_set_control_highlight(static_cast<TbxControlHandle>(ok), 255);
  } else {
    if (ok) tbx_set_control_highlight(static_cast<TbxControlHandle>(ok), 0);
    int16_t unit_item = kKilobytesItem;
    const int32_t size = new_image_memory_size(round_half_away(w), round_half_away(h), &unit_item);
    unsigned char text[256] = {}, unit[256] = {}, number[256] = {};
    get_indexed_pstring(text, kMessageList, kInfoItem);
    get_indexed_pstring(unit, kMessageList, unit_item);
    item_text_from_long(size, number);
    pstring_append_clamped(text, number);
    // A Pascal string: a length byte of 1, then the space.
    static const unsigned char space[] = "\x01 ";
    pstring_append_clamped(text, space);
    pstring_append_clamped(text, unit);
    tbx_set_item_text(dialog_item_handle(d, kNewImageInfo), text);
  }
  draw_item(d, kNewImageSizeFrame);
  int16_t frames = s.frames;
  unsigned char text[256] = {};
  tbx_get_item_text(dialog_item_handle(d, kNewImageFrames), text);
  int32_t value = 0;
  tbx_pstr_to_number(text, &value);
  // A count outside 1 to 32767 leaves the last valid one in place.
  if (value >= 1 && value <= 32767) frames = static_cast<int16_t>(value);
  s.frames = frames;
}

// A new unit for the width or height: the value read in the old unit, shown in the new one.
void convert_length(NewImageState& s, int16_t item, int16_t old_unit, int16_t new_unit) {
  TbxDialogPtr d = s.dialog;
  const double ppi = resolution_per_inch(read_item_real(dialog_item_handle(d, kNewImageResolution)), s.resolution_unit);
  // Pixels are the common step between the two units: 2 inches at 72 per inch are 144 pixels,
  // which are then written out in the new unit. The size of the image stays the same apart from
  // the rounding of the displayed text.
  const double pixels = units_to_pixels(read_item_real(dialog_item_handle(d, item)), old_unit, ppi, 0);
  set_item_units_text(dialog_item_handle(d, item), pixels_to_units(pixels, new_unit, ppi, 0), new_unit);
  // The dialog counts its edit field from zero and items from one. The text is selected again only
  // if the user is in this field, so the cursor is not pulled out of another.
  if (tbx_dialog_edit_field(d) == item - 1) tbx_select_item_text(d, item, 0, kSelectAll);
}

// Only puts the arguments into the order dialog_key_filter takes.
bool filter(TbxDialogPtr d, TbxEventRecord* e, int16_t* item) { return dialog_key_filter(e, d, item); }

// The 'NEWP' resource of the content file (else of the program's files after it).
bool read_defaults(NewImageDefaults* out) {
  // The selected resource file is shared by the whole program, so it is put back as soon as the
  // search is over, before the early returns.
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(preference_resource_file());
  TbxHandle r = tbx_find_resource(kNewImageResourceType, kNewImageResourceId);
  tbx_select_resource_file(saved);
  if (!r) return false;
  tbx_load_resource_data(r);
  // A resource that did not load or is too short is refused, so decoding cannot read past its end.
  if (!*r || tbx_get_handle_size(r) < kNewImageResourceSize) return false;
  *out = decode_new_image_defaults(reinterpret_cast<const uint8_t*>(*r));
  return true;
}

void write_defaults(const NewImageDefaults& d) {
  const int16_t saved = tbx_selected_resource_file();
  const int16_t file = preference_resource_file();
  tbx_select_resource_file(file);
  // Searches this one file, unlike the read, which may fall through to later files; the defaults
  // are thus written to the preference file and not over a resource found further on.
  TbxHandle r = tbx_find_resource_in_current_file(kNewImageResourceType, kNewImageResourceId);
  // A resource of exactly the right size is overwritten in place; one of another size is dropped
  // and a new one added.
  if (r && tbx_resource_data_size(r) == kNewImageResourceSize) {
    tbx_load_resource_data(r);
  } else {
    if (r) {
      // The handle belongs to the resource file until it is detached, and must not be freed before
      // that.
      tbx_detach_resource(r);
      tbx_free_handle(r);
    }
    r = tbx_alloc_handle(kNewImageResourceSize);
    if (r) {
      static const unsigned char kNoName[1] = {0};
      tbx_add_resource_to_file(r, kNewImageResourceType, kNewImageResourceId, kNoName);
      // Once added, the handle belongs to the resource file, so it is freed here only when adding
      // failed.
      if (tbx_last_resource_result() != 0) {
        tbx_free_handle(r);
        r = nullptr;
      }
    }
  }
  if (r && *r) {
    encode_new_image_defaults(d, reinterpret_cast<uint8_t*>(*r));
    // Marking has to come before saving, because an unmarked resource is not written.
    tbx_mark_resource_changed(r);
    tbx_save_resource(r);
    tbx_flush_resource_file(file);
    int16_t volume = 0;
    uint32_t folder = 0;
    if (tbx_get_open_file_location(file, &volume, &folder) == 0) flush_volume(volume);
  }
  tbx_select_resource_file(saved);
}

// Undoes the dialog's set-up on leaving run_new_image_dialog, whether by OK or Cancel. The popups
// go before the dialog they are attached to, and the state is only referred to, so it must be
// declared earlier than the scope.
class DialogScope {
 public:
  DialogScope(NewImageState& s, int16_t script) : s_(s), script_(script) {}
  ~DialogScope() {
    restore_key_script(script_);
    dispose_dialog_popups(s_.dialog);
    tbx_free_dialog(s_.dialog);
    disable_main_menus(false);
    g_state = nullptr;
  }
  DialogScope(const DialogScope&) = delete;
  DialogScope& operator=(const DialogScope&) = delete;

 private:
  NewImageState& s_;
  int16_t script_;
};

}  // namespace

uint32_t new_image_paper_colour() {
  NewImageDefaults stored;
  // Without a usable resource the colour comes from a default-constructed NewImageDefaults.
  return read_defaults(&stored) ? stored.paper_color : NewImageDefaults{}.paper_color;
}

// The layout takes 22 bytes: width at 0, height at 4, two unit slots at 8 and 10, resolution at
// 12, its unit at 16 and paper at 18. Sizes are 16.16, so a width of 640 is stored as 0x02800000,
// and values must stay below 32768.
void encode_new_image_defaults(const NewImageDefaults& d, uint8_t out[kNewImageResourceSize]) {
  put32(out + 0, static_cast<uint32_t>(fixed_of(d.width)));
  put32(out + 4, static_cast<uint32_t>(fixed_of(d.height)));
  // Both unit slots are written as 1 whatever the user chose; decoding skips them and the dialog
  // takes its length units from default_unit_code.
  put16(out + 8, 1);
  put16(out + 10, 1);
  put32(out + 12, static_cast<uint32_t>(fixed_of(d.resolution)));
  put16(out + 16, static_cast<uint16_t>(d.resolution_unit));
  put32(out + 18, d.paper_color);
}

NewImageDefaults decode_new_image_defaults(const uint8_t in[kNewImageResourceSize]) {
  NewImageDefaults d;
  d.width = static_cast<int32_t>(get32(in + 0)) / 65536.0;
  d.height = static_cast<int32_t>(get32(in + 4)) / 65536.0;
  d.resolution = static_cast<int32_t>(get32(in + 12)) / 65536.0;
  d.resolution_unit = static_cast<int16_t>(get16(in + 16));
  d.paper_color = get32(in + 18);
  return d;
}

int32_t new_image_memory_size(int32_t width, int32_t height, int16_t* unit_item) {
  // Taken in 64 bits, as the product of two large sides can exceed 32.
  const int64_t n = static_cast<int64_t>(width) * height;
  // 262144 pixels of 4 bytes are exactly 1 MB, where the unit changes. Both branches round up: 500
  // by 400 is 800,000 bytes, or 782 KB, and 1000 by 1000 is 4,000,000 bytes, or 4 MB.
  if (n < 262144) {
    if (unit_item) *unit_item = kKilobytesItem;
    return static_cast<int32_t>((n * 4 + 1023) / 1024);
  }
  if (unit_item) *unit_item = kMegabytesItem;
  return static_cast<int32_t>((n * 4 + 1048575) / 1048576);
}

// Returns 1 on OK, and 0 on Cancel or if the dialog cannot be made, with the outputs untouched.
// With use_given the caller's values and units fill the fields and nothing is stored; otherwise
// the stored defaults win over the caller's size, resolution and paper.
int16_t run_new_image_dialog(int16_t* width, int16_t* height, double* resolution, int16_t* width_unit,
                             int16_t* height_unit, int16_t* resolution_unit, uint32_t* paper_color, uint8_t* movie,
                             int16_t* frames, std::string* name, bool use_given) {
  set_cursor_by_id(-1, 0);
  NewImageState s;
  s.dialog = new_dialog_centered(kNewImageDialog, nullptr, kTbxInFront);
  if (!s.dialog) return 0;
  // Set before the dialog is shown, since draw_item draws nothing while the pointer is null.
  g_state = &s;
  EditControlHelper helper(s.dialog);
  helper.AddNewItem(kNewImageWidth, kSmallestLength, kLargestLength, 1.0, &s.width_unit, &s.resolution);
  helper.AddNewItem(kNewImageHeight, kSmallestLength, kLargestLength, 1.0, &s.height_unit, &s.resolution);
  helper.AddNewItem(kNewImageResolution, kSmallestLength, kLargestResolution, 1.0, nullptr, nullptr);
  helper.AddNewIntItem(kNewImageFrames, 1, 32767, 1);

  NewImageDefaults stored;
  if (!use_given && read_defaults(&stored)) {
    s.width = stored.width;
    s.height = stored.height;
    s.resolution = stored.resolution;
    s.width_unit = s.height_unit = default_unit_code();
    s.resolution_unit = stored.resolution_unit;
    s.paper = stored.paper_color;
  } else {
    s.width = *width;
    s.height = *height;
    s.resolution = *resolution;
    s.width_unit = use_given ? *width_unit : default_unit_code();
    s.height_unit = use_given ? *height_unit : default_unit_code();
    s.resolution_unit = *resolution_unit;
    s.paper = *paper_color;
  }
  // Unit codes that cannot be used, from the resource or from the caller, fall back to 1 before
  // the popups and conversions see them.
  if (s.resolution_unit != kPixelsPerCentimetre) s.resolution_unit = 1;
  if (s.width_unit < 1 || s.width_unit > 7) s.width_unit = 1;
  if (s.height_unit < 1 || s.height_unit > 7) s.height_unit = 1;
  s.previous_width_unit = s.width_unit;
  s.previous_height_unit = s.height_unit;
  s.movie = *movie;
  s.frames = *frames < 1 ? 1 : *frames;
  TbxDialogPtr d = s.dialog;
  set_item_units_text(dialog_item_handle(d, kNewImageWidth), pixels_to_units(s.width, s.width_unit, s.resolution, 0), s.width_unit);
  set_item_units_text(dialog_item_handle(d, kNewImageHeight), pixels_to_units(s.height, s.height_unit, s.resolution, 0),
                      s.height_unit);
  unsigned char shown[256] = {};
  item_text_from_real("%7.1f",
                      s.resolution_unit == kPixelsPerCentimetre ? s.resolution / kCentimetresPerInch : s.resolution,
                      shown);
  tbx_set_item_text(dialog_item_handle(d, kNewImageResolution), shown);

  const int16_t file = tbx_selected_resource_file();
  popup_attach(&s.popups[0], file, d, kNewImageDialog, kNewImageWidthUnit, -1, kWidthUnitMenu, nullptr, &s.width_unit,
               nullptr, 1, 0);
  popup_attach(&s.popups[1], file, d, kNewImageDialog, kNewImageHeightUnit, -1, kHeightUnitMenu, nullptr,
               &s.height_unit, nullptr, 1, 0);
  popup_attach(&s.popups[2], file, d, kNewImageDialog, kNewImageResolutionUnit, -1, kResolutionUnitMenu, nullptr,
               &s.resolution_unit, nullptr, 1, 0);
  for (int16_t item : {kNewImageSwatch, kNewImageSizeFrame, kNewImageKindFrame})
    tbx_set_dialog_item(d, item, kTbxUserItem, reinterpret_cast<void*>(&draw_item), nullptr);
  tbx_hide_dialog_item(d, kNewImageSizeTitle);
  tbx_hide_dialog_item(d, kNewImageKindTitle);
  show_kind(s);
  set_item_text_number(dialog_item_handle(d, kNewImageFrames), s.frames);
  // Read back from the field so that later comparisons are made against the text exactly as the
  // dialog holds it.
  tbx_get_item_text(dialog_item_handle(d, kNewImageFrames), s.frames_text);
  tbx_select_item_text(d, kNewImageWidth, 0, kSelectAll);
  int16_t script = 0;
  force_roman_key_script(&script);
  // From here both ways out of the loop are cleaned up by this object; it needs the script saved
  // by the call above.
  DialogScope scope(s, script);
  disable_main_menus(true);
  tbx_show_window(d);
  // Sets the OK button and the memory text for the starting values, before any event arrives.
  recompute(s);

  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(filter, &item);
    switch (item) {
      case kNewImageOk: {
        double w = 0, h = 0, r = 0;
        int16_t count = 0;
        // A break here leaves only the switch, so a refused field keeps the dialog open with
        // nothing returned.
        if (!read_item_units(dialog_item_handle(d, kNewImageWidth), &w, kSmallestLength, kLargestLength, true)) break;
        if (!read_item_units(dialog_item_handle(d, kNewImageHeight), &h, kSmallestLength, kLargestLength, true)) break;
        if (!read_item_units(dialog_item_handle(d, kNewImageResolution), &r, kSmallestLength, kLargestResolution, true)) break;
        if (!read_item_short_checked(dialog_item_handle(d, kNewImageFrames), &count, 1, 32767)) break;
        const double ppi = resolution_per_inch(r, s.resolution_unit);
        const double pw = units_to_pixels(w, s.width_unit, ppi, 0), ph = units_to_pixels(h, s.height_unit, ppi, 0);
        // The field limits apply to the number in its own unit, so the pixels are tested
        // separately: 0.5 of a pixel passes the field's minimum of 0.2 but is stopped here.
        if (pw < 1 || pw > kLargestImageSide || ph < 1 || ph > kLargestImageSide) break;
        *width = round_half_away(pw);
        *height = round_half_away(ph);
        *resolution = ppi;
        *width_unit = s.width_unit;
        *height_unit = s.height_unit;
        *resolution_unit = s.resolution_unit;
        *paper_color = s.paper;
        *movie = s.movie;
        *frames = count;
        if (name) default_document_name(*name);
        // Stored in pixels and per inch, whatever units were on display, which is the form the
        // next run expects.
        if (!use_given) write_defaults(NewImageDefaults{pw, ph, ppi, s.resolution_unit, s.paper});
        return 1;
      }
      case kNewImageCancel:
        return 0;
      case kNewImageWidth:
      case kNewImageHeight:
      case kNewImageResolution:
        recompute(s);
        break;
      case kNewImageWidthUnit:
      case kNewImageHeightUnit: {
        const bool is_width = item == kNewImageWidthUnit;
        LegacyPopup& p = s.popups[is_width ? 0 : 1];
        int16_t& previous = is_width ? s.previous_width_unit : s.previous_height_unit;
        if (popup_track_click(&p)) {
          // By now the popup has stored the new unit, while the field still holds a number in the
          // old one, which previous supplies. It is brought up to date only after the conversion.
          convert_length(s, is_width ? kNewImageWidth : kNewImageHeight, previous, *p.value_ptr);
          previous = *p.value_ptr;
        }
        recompute(s);
        break;
      }
      case kNewImageResolutionUnit:
        // The typed number stays and its meaning changes: 100 per inch becomes 100 per centimetre,
        // or 254 per inch. Lengths in physical units therefore come to more pixels, and the size
        // is worked out again.
        if (popup_track_click(&s.popups[2])) recompute(s);
        break;
      case kNewImageWidthLabel:
      case kNewImageHeightLabel:
      case kNewImageResolutionLabel:
        // One fixed offset leads from a label to its field, which requires the three labels to be
        // numbered in the same order and spacing as the three fields.
        tbx_select_item_text(d, static_cast<int16_t>(item - (kNewImageWidthLabel - kNewImageWidth)), 0, kSelectAll);
        break;
      case kNewImageImageRadio:
        s.movie = 0;
        show_kind(s);
        break;
      case kNewImageMovieRadio:
        s.movie = 1;
        show_kind(s);
        break;
      case kNewImageFrames: {
        // Tabbing or clicking into the box only visits it; a frame count typed or stepped there
        // is what asks for a movie.
        unsigned char now[256] = {};
        tbx_get_item_text(dialog_item_handle(d, kNewImageFrames), now);
        // Compares the length byte together with the characters it counts, so "12" is a comparison
        // of 3 bytes and leftovers beyond the text play no part.
        if (std::memcmp(now, s.frames_text, now[0] + 1u) != 0) {
          std::memcpy(s.frames_text, now, sizeof now);
          s.movie = 1;
          show_kind(s);
        }
        recompute(s);
        break;
      }
      case kNewImageFramesLabel:
        tbx_select_item_text(d, kNewImageFrames, 0, kSelectAll);
        // Clicking the label chooses a movie at once, without waiting for the count to change as
        // the box does.
        s.movie = 1;
        show_kind(s);
        break;
      case kNewImageSwatch: {
        unsigned char prompt[256] = {};
        get_indexed_pstring(prompt, kMessageList, kPaperPromptItem);
        uint32_t chosen = 0;
        // If the picker is cancelled the paper stays as it was; a new colour is painted straight
        // away, but reaches the caller only on OK.
        if (ask_user_for_color(s.paper & 0x00FFFFFFu, &chosen, prompt)) {
          s.paper = chosen;
          draw_item(d, kNewImageSwatch);
        }
        break;
      }
      default:
        break;
    }
  }
}
