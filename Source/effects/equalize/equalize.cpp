/*
 * Turns a black point, a white point and a gamma thumb position into one 256-entry lookup table
 * and runs it over the current target, for the dialog or for a script. One static
 * EqualizeParameters carries the state: measuring writes the points, playback overwrites them, and
 * the map builder and the recorder read them back. equalize_levels takes no levels as arguments,
 * so its caller must have stored them first. A stopped pass shows in the global abort flag, which
 * has to be tested before recording.
 */
#include "effects/equalize/equalize.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "color/adjust/colour_target.h"
#include "color/adjust/tonal_tables.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "PicDB/picture_database.h"
#include "commands/menu_state.h"
#include "document/tree/LayerMask.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "selection/masks/edited_mask.h"
#include "selection/operation_rect.h"

namespace {

constexpr int16_t kMessageList = 1;
constexpr int16_t kEqualizingTitle = 166;
constexpr int16_t kMeasuringTitle = 167;
constexpr int32_t kBusyCursor = 4;
enum : int16_t { kEntireImageLabel = 109, kBlackLabel, kWhiteLabel, kGammaLabel, kGammaWidthLabel };

// True when the current channel entry is one of the mask kinds, so the histogram may count mask
// values instead of colour. A null canvas or no current channel gives false.
bool channel_mode(const canvas* c) {
  const ChannelEntry* e = c ? c->current_channel : nullptr;
  return e && (e->kind == kChannelEntryCanvasMask || e->kind == kChannelEntryLayerMaskChannel ||
               e->kind == kChannelEntryLayerMask);
}

// The share done as a 16-bit fraction: 50 of 200 rows give 16384. The product is taken in 64 bits
// because 32768 * 65536 no longer fits in 32. A finished count would give 65536, which wraps to 0
// in 16 bits, hence the cap at 0xFFFF. A total of 0 gives 0.
uint16_t progress_share(int32_t done, int32_t total) {
  const int64_t share = total > 0 ? int64_t{done} * 65536 / total : 0;
  return static_cast<uint16_t>(std::min<int64_t>(share, 0xFFFF));
}

// Ties the progress display to a scope, so begin_progress is matched by end_progress on whichever
// way the scope is left. Copying is deleted because a copy would end it twice.
class Progress {
 public:
  explicit Progress(int16_t title_item) {
    unsigned char title[256] = {};
    get_indexed_pstring(title, kMessageList, title_item);
    begin_progress(title);
  }
  ~Progress() { end_progress(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
};

// The script form of the settings. put_record writes the fields in this order and equalize_command
// reads them back in the same order, so neither may change alone.
struct EqualizeRecord {
  int16_t entire_image = 0;
  int16_t black = 0, white = 0, gamma = 0, gamma_width = 0;
};

bool read_short(ScriptSession* session, int16_t* value) {
  return session_get_bytes(session, value, sizeof *value, kScriptWords) == kSessionDelivered;
}

// Into the session, or with none into every recording session; the short form only when asked
// for a gamma width of 0.
void put_record(ScriptSession* session, const EqualizeRecord& r, bool whole) {
  const bool with_width = whole || r.gamma_width != 0;
  // The header's length tells a reader whether a fifth word follows. The two lengths differ by 2,
  // the size of the gamma width.
  const ScriptRecordHeader h{kEqualizeOpcode, 0, with_width ? kEqualizeRecordLength : kEqualizeShortRecordLength};
  const int16_t fields[] = {r.entire_image, r.black, r.white, r.gamma, r.gamma_width};
  put_or_record(session, &h, sizeof h, kScriptHeader);
  put_or_record(session, fields, static_cast<int32_t>((with_width ? 5 : 4) * sizeof(int16_t)), kScriptWords);
}

}  // namespace

EqualizeParameters& equalize_parameters() {
  // Built on the first call and shared from then on by the dialog, the pass and the script
  // command.
  static EqualizeParameters parameters;
  return parameters;
}

void build_equalize_map() {
  uint8_t* map = tonal_tables.red;
  // Only the red table is tested; the other three are copied from it at the end.
  if (!map) return;
  const EqualizeParameters& p = equalize_parameters();
  const int16_t black = p.black_point, white = p.white_point;
  const double range = static_cast<double>(white - black);
  double exponent = 1.0;
  // The number of levels strictly between the points. At 0 there is nothing to bend, and the
  // exponent stays 1.
  const auto span = static_cast<int16_t>(white - black - 1);
  const auto n = static_cast<int16_t>(p.gamma_width - 1);
  // A track of one pixel or none has no positions to divide by: the curve stays straight.
  if (span != 0 && n > 0) {
    // Spreads the thumb's positions over the levels between the points, rounded to the nearest.
    // With points 0 and 255, a width of 178 and the thumb at 88: (88 * 254 + 88) / 177 = 126.
    const int32_t q = (p.gamma_position * span + n / 2) / n;
    auto g = static_cast<int16_t>(black + q);
    // A gamma level on either point would make the logarithm below infinite or zero and flatten
    // every level between the points. The thumb at 0 lands on black, and a position equal to the
    // width of 178 can reach white.
    if (g == black)
      g = static_cast<int16_t>(black + 1);
    else if (g == white)
      g = static_cast<int16_t>(white - 1);
    // Solves ((g - black) / range) ^ exponent = 1/2, so level g comes out at half intensity. A
    // gamma level a quarter of the way up has log2 = -2, which gives an exponent of 0.5, and the
    // square root of 0.25 is 0.5.
    exponent = -1.0 / (std::log((g - black) / range) / std::log(2.0));
  }
  if (black >= 0)
    for (int32_t j = 0; j <= std::min<int32_t>(black, 255); ++j) map[j] = 0;
  // The bounds keep the index inside the table even when a record brings points outside 0 .. 255.
  for (int32_t j = std::max<int32_t>(black + 1, 0); j < white && j < kEqualizeLevels; ++j) {
    const double v = std::pow((j - black) / range, exponent) * 255.0 + 0.5;
    // The exponent of a gamma outside the points is negative or not a number: such levels are
    // held to the ends instead of being converted out of range.
    map[j] = v >= 255.0 ? 255 : (v >= 0.0 ? static_cast<uint8_t>(static_cast<int32_t>(v)) : 0);
  }
  for (int32_t j = std::max<int32_t>(white, 0); j < kEqualizeLevels; ++j) map[j] = 255;
  std::memcpy(tonal_tables.green, map, kTonalTableSize);
  std::memcpy(tonal_tables.blue, map, kTonalTableSize);
  std::memcpy(tonal_tables.master, map, kTonalTableSize);
}

void equalize_levels(bool entire_image) {
  canvas* c = current_canvas;
  if (!c || !tonal_tables.red) return;
  // A flag left from an earlier stop would otherwise make the callers skip the record of this
  // pass.
  clear_user_abort();
  ColourTarget t;
  if (!choose_colour_target(c, LayerConversion::ask, &t)) return;
  if (entire_image) {
    // Without the merge the change is not weighted by the selection. A layer target keeps the area
    // chosen for it; a channel or the canvas itself gets the whole extent.
    t.merge = false;
    const ShortRect whole{0, 0, c->height, c->width};
    if (t.mode == ColourTargetMode::channel)
      t.area = edited_mask_area(c, t.mask, whole);
    else if (t.target == c)
      t.area = whole;
  }
  // Built here again because playback stores only the parameters and has filled no table.
  build_equalize_map();
  const RowPass pass = apply_tonal_tables_to_target(t, kEqualizeOpcode, kEqualizingTitle);
  // After an abort the tables stay as they are and the abort flag tells the dialog not to
  // record; the partial change has been undone already.
  if (pass == RowPass::stopped) return;
  if (pass == RowPass::no_memory) return;
  if (entire_image || (t.mode == ColourTargetMode::channel && t.merge))
    update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
  else
    update_canvas_area(c, c->operation_rect);
  set_document_changed(c->document_changed, true);
  // The pixels now hold the change. Tables left as they are would apply the curve a second time
  // wherever the canvas is shown through them.
  set_tonal_tables_identity();
  update_menu_state();
}

// Counts must hold kEqualizeLevels entries. Both points must be set beforehand, since an empty
// histogram leaves them unwritten and they are still compared below.
void place_equalize_points(const uint32_t* counts, int16_t* black, int16_t* white) {
  uint64_t total = 0;
  for (int i = 0; i < kEqualizeLevels; ++i) total += counts[i];
  // Rounded down: 250 pixels give a clip of 2, so the third pixel from an end decides the point.
  // Below 100 pixels the clip is 0 and the outermost occupied levels win.
  const uint64_t clip = total / 100;
  uint64_t sum = 0;
  for (int k = 0; k < kEqualizeLevels; ++k) {
    sum += counts[k];
    if (sum > clip) {
      *black = static_cast<int16_t>(k);
      break;
    }
  }
  sum = 0;
  for (int l = kEqualizeLevels - 1; l >= 0; --l) {
    sum += counts[l];
    if (sum > clip) {
      *white = static_cast<int16_t>(l);
      break;
    }
  }
  // An area of one level puts both points on it. They are moved one apart because the map divides
  // by their distance: 90 and 90 become 89 and 90, while 0 and 0 become 0 and 1.
  if (*black == *white) {
    if (*black == 0)
      ++*white;
    else
      --*black;
  }
  // Counted pixels cannot cross the points, as each side leaves out at most one percent. This
  // catches an empty histogram whose earlier points, such as those of a played record, were
  // already out of order.
  if (*white <= *black) {
    *black = 0;
    *white = 255;
  }
}

// Reads the area one row at a time into 32-bit pixels, counts a level for each, and then places
// the shared points. The early returns leave the points where they were.
void compute_equalize_histogram(picture* target, const ShortRect& area) {
  EqualizeParameters& p = equalize_parameters();
  if (!p.histogram) p.histogram.reset(new (std::nothrow) uint32_t[kEqualizeLevels]);
  if (!p.histogram || !target) return;
  uint32_t* counts = p.histogram.get();
  std::fill(counts, counts + kEqualizeLevels, 0u);
  canvas* c = current_canvas;
  EditedMask mask;
  // Mask values are counted only when the current entry is a mask and edited_mask_of finds it;
  // otherwise the target's colour is.
  const bool channel = channel_mode(c) && edited_mask_of(c->current_channel, &mask);
  const int32_t width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return;
  std::vector<uint32_t> row;
  try {
    row.resize(static_cast<size_t>(width));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  const auto n = static_cast<int16_t>(width);
  IPictureDatabase* pixels = target->plane_database(plane_colour);
  IPictureDatabase* values = channel ? mask.object.channel->mask_plane.database() : nullptr;
  // Only a layer with transparency has pixels to leave out. The coverage sits in the top byte, and
  // its inverted flag decides whether 0 or 255 there means empty.
  const bool skip_empty = target != c && target->layer_flag && target->transparency_flag();
  const uint32_t empty = target->transparency_inverted() ? 0u : 255u;
  set_cursor_by_id(kBusyCursor, 0);
  {
    Progress progress(kMeasuringTitle);
    for (int16_t y = area.top; y < area.bottom; ++y) {
      if (values) {
        // The area is shifted by the mask's offsets into the mask's own coordinates. The level is
        // then taken from the top byte of each value.
        values->pb_get_mask(static_cast<int16_t>(y - mask.offset_v), static_cast<int16_t>(area.left - mask.offset_h), n,
                            row.data(), 3, false);
        for (uint32_t v : row) ++counts[v >> 24];
      } else {
        pixels->pb_get(y, area.left, n, row.data());
        for (uint32_t v : row) {
          // An empty pixel of a layer holds black under no coverage: counted, it would pull the
          // black point down to 0 wherever the layer has holes.
          if (skip_empty && (v >> 24) == empty) continue;
          const uint32_t red = v >> 16 & 0xFF, green = v >> 8 & 0xFF, blue = v & 0xFF;
          // Weighted luminance, rounded by the 50. The weights add up to 100, so white gives 25550
          // / 100 = 255 and the index stays inside the table; pure red gives 7700 / 100 = 77.
          ++counts[(red * 30 + green * 59 + blue * 11 + 50) / 100];
        }
      }
      // The pass runs to its end; a stop asked for meanwhile stays in the abort flag.
      set_progress(progress_share(y - area.top, height), true);
    }
  }
  place_equalize_points(counts, &p.black_point, &p.white_point);
}

// Writes a Pascal string: the length in byte 0, then six characters, so text needs at least 7
// bytes. The three branches pad to a fixed width, and 5 gives "  0.5%".
void format_tenths_percent(int32_t tenths, unsigned char* text) {
  const uint8_t separator = decimal_separator();
  // A negative value would produce characters below '0', so it is shown as zero.
  const int32_t v = std::max<int32_t>(tenths, 0);
  unsigned char* s = text + 1;
  if (v < 100) {
    *s++ = ' ';
    *s++ = ' ';
    *s++ = static_cast<unsigned char>('0' + v / 10);
  } else if (v < 1000) {
    *s++ = ' ';
    *s++ = static_cast<unsigned char>('0' + v / 100);
    *s++ = static_cast<unsigned char>('0' + v % 100 / 10);
  } else {
    *s++ = static_cast<unsigned char>('0' + v / 1000 % 10);
    *s++ = static_cast<unsigned char>('0' + v % 1000 / 100);
    *s++ = static_cast<unsigned char>('0' + v % 100 / 10);
  }
  *s++ = separator;
  *s++ = static_cast<unsigned char>('0' + v % 10);
  *s++ = '%';
  text[0] = 6;
}

void format_gamma_percent(int32_t value, unsigned char* text, uint8_t) {
  // Scales the 16.16 value to thousandths, rounded: 0x8000 * 1000 + 0x8000, shifted right by 16,
  // is 500, shown as " 50.0%".
  format_tenths_percent(static_cast<int32_t>((int64_t{value} * 1000 + 0x8000) >> 16), text);
}

// Stores the gamma as thumb position and track width, the pair build_equalize_map works from, not
// as the slider's value. The width is always written, so playback does not depend on the track
// length in force then.
void record_equalize(bool entire_image) {
  const EqualizeParameters& p = equalize_parameters();
  put_record(nullptr,
             EqualizeRecord{static_cast<int16_t>(entire_image ? 1 : 0), p.black_point, p.white_point, p.gamma_position,
                            p.gamma_width},
             true);
}

bool equalize_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  EqualizeParameters& p = equalize_parameters();
  EqualizeRecord r;
  // A missing header counts as the short form.
  const bool long_form = header && header->length == kEqualizeRecordLength;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!script_parse_short_arg(cursor, "black_point", &r.black, 0, 255) ||
          !script_parse_short_arg(cursor, "white_point", &r.white, 0, 255) ||
          !script_parse_short_arg(cursor, "gamma", &r.gamma, 0, 300) ||
          !script_parse_short_arg(cursor, "gamma_width", &r.gamma_width, 50, 300))
        return false;
      // The keyword is optional and comes last, as the print case writes it.
      r.entire_image = script_match_keyword(cursor, "entire_image") ? 1 : 0;
      if (!script_expect_end_of_line(cursor)) return false;
      put_record(session, r, false);
      return true;
    }
    case kScriptPrint: {
      if (!read_short(session, &r.entire_image) || !read_short(session, &r.black) || !read_short(session, &r.white) ||
          !read_short(session, &r.gamma))
        return false;
      if (long_form && !read_short(session, &r.gamma_width)) return false;
      char line[128];
      // Four 16-bit values at their longest, with the keyword, make 92 characters, which fit the
      // buffer.
      std::snprintf(line, sizeof line, "equalize black_point %d white_point %d gamma %d gamma_width %d%s\n", r.black,
                    r.white, r.gamma, r.gamma_width, r.entire_image ? " entire_image" : "");
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      // Playback reads straight into the shared parameters because equalize_levels builds its map
      // from them.
      if (!read_short(session, &r.entire_image) || !read_short(session, &p.black_point) ||
          !read_short(session, &p.white_point) || !read_short(session, &p.gamma_position))
        return false;
      // A short record carries no width, so the one in force stays.
      if (long_form && !read_short(session, &p.gamma_width)) return false;
      equalize_levels(r.entire_image != 0);
      if (!user_abort_requested) record_equalize(r.entire_image != 0);
      // A stopped pass also returns true; false is left to reads that fail.
      return true;
    }
    case kScriptDescribe:
      // Each position is taken before its value is read, so the description points at the value's
      // own place in the record. The read then moves on to the next field.
      describe_script_flag_param(kEntireImageLabel, session_tell(session));
      if (!read_short(session, &r.entire_image)) return false;
      describe_script_short_param(kBlackLabel, session_tell(session), 0, 255);
      if (!read_short(session, &r.black)) return false;
      describe_script_short_param(kWhiteLabel, session_tell(session), 0, 255);
      if (!read_short(session, &r.white)) return false;
      describe_script_short_param(kGammaLabel, session_tell(session), 0, 300);
      if (!read_short(session, &r.gamma)) return false;
      if (!long_form) return true;
      describe_script_short_param(kGammaWidthLabel, session_tell(session), 50, 300);
      return read_short(session, &r.gamma_width);
    default:
      return true;
  }
}
