/*
 * Draws horizontal sliders with an arrow button at each end and runs their mouse tracking. Values
 * are 16.16 fixed point; position_of and value_of convert between them and a pixel position along
 * the track. A drag turns the position into a value in slider_move_thumb, while an arrow steps the
 * value and derives the position in slider_set_value. Both store the new position before redrawing
 * the strip between the two thumbs, because the thumb is drawn from the record. Sliders are linked
 * into one shared list, and the M width that slider_create measures is shared by them too.
 */
#include "app/dialogs/legacy_slider.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/legacy_popup.h"
#include "app/graphics/interface_fonts.h"
#include "app/graphics/port_scopes.h"
#include "app/text/pstring_helpers.h"
#include "app/values/fixed_math.h"
#include "RgbColor16.h"
#include "sys_colors.h"
#include "tbx_cursor.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_text.h"
#include "tbx_window.h"
#include "win32_user.h"

namespace {

constexpr int16_t kDefaultSliderTextSize = 11;
// Room assumed for the value text until a first text has been drawn and its length stored.
constexpr int16_t kInitialValueChars = 4;
// Ticks are sixtieths of a second: half a second before repeating starts, then a twentieth between
// steps.
constexpr uint32_t kFirstRepeatTicks = 30;
constexpr uint32_t kRepeatTicks = 3;

// The slider's colours (16-bit channels).
constexpr RgbColor16 kDarkBevel{0x5555, 0x5555, 0x5555};
constexpr RgbColor16 kLightBevel{0xE0E0, 0xE0E0, 0xE0E0};
constexpr RgbColor16 kInactiveDark{0x7777, 0x7777, 0x7777};
constexpr RgbColor16 kFace{0xDDDD, 0xDDDD, 0xDDDD};
constexpr RgbColor16 kInactiveFill{0xAAAA, 0xAAAA, 0xAAAA};
constexpr RgbColor16 kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RgbColor16 kGlyph{0x3333, 0x3333, 0x6666};
constexpr RgbColor16 kThumbLight{0xCCCC, 0xCCCC, 0xFFFF};
constexpr RgbColor16 kBlack{0, 0, 0};

ListHead g_sliders;
bool g_list_ready = false;
int16_t g_text_size = 0;  // 0 until read

// Keeps the low 16 bits without a range check, so coordinate sums must already fit a short.
int16_t s16(int32_t v) { return static_cast<int16_t>(v); }

void fore(const RgbColor16& c) { tbx_set_fore_color(&c); }

RgbColor16 highlight_colour() {
  const COLORREF c = GetSysColor(COLOR_HIGHLIGHT);  // 0x00BBGGRR
  // Multiplying by 257 repeats the byte in both halves of the 16-bit channel, so 0x33 becomes
  // 0x3333 and 0xFF becomes exactly 0xFFFF.
  return RgbColor16{static_cast<uint16_t>((c & 0xFF) * 257), static_cast<uint16_t>((c >> 8 & 0xFF) * 257),
                    static_cast<uint16_t>((c >> 16 & 0xFF) * 257)};
}

// Swaps the red and blue bytes, since COLORREF keeps red lowest and the packed colour keeps it
// highest: 0x00112233 becomes 0x332211.
PackedRgb grey_text_packed() {
  const COLORREF c = GetSysColor(COLOR_GRAYTEXT);
  return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

ShortRect grown(const ShortRect& r, int16_t by) {
  return ShortRect{s16(r.top - by), s16(r.left - by), s16(r.bottom + by), s16(r.right + by)};
}

void line(int16_t h0, int16_t v0, int16_t h1, int16_t v1) {
  tbx_move_pen_to(h0, v0);
  tbx_draw_line_to(h1, v1);
}

// A connected run of lines through the points.
void polyline(std::initializer_list<ShortPoint> points) {
  // The list must hold at least one point, because the first is read before any end check.
  const ShortPoint* p = points.begin();
  tbx_move_pen_to(p->h, p->v);
  for (++p; p != points.end(); ++p) tbx_draw_line_to(p->h, p->v);
}

// Takes h first, as the pen calls do, although ShortPoint stores v first. The 32-bit parameters
// let callers pass sums of shorts without a cast.
ShortPoint pt(int32_t h, int32_t v) { return ShortPoint{s16(v), s16(h)}; }

// One column stays free between button and track. With a frame from 1 to 199 and a track from 14
// to 186, this button spans 1 to 13 and the increment button 187 to 199, right edges excluded.
ShortRect decrement_button(const LegacySlider& s) {
  return ShortRect{s.frame_rect.top, s.frame_rect.left, s.frame_rect.bottom, s16(s.track_rect.left - 1)};
}
ShortRect increment_button(const LegacySlider& s) {
  return ShortRect{s.frame_rect.top, s16(s.track_rect.right + 1), s.frame_rect.bottom, s.frame_rect.right};
}

// Positions 0 and 1 share the track's first column: with the track's left edge at 14, positions 0,
// 1 and 5 give x 14, 14 and 18. Position 0 still differs in slider_draw, which then paints no
// highlight.
int16_t thumb_x(const LegacySlider& s) {
  return s.thumb_pos == 0 ? s.track_rect.left : s16(s.track_rect.left + s.thumb_pos - 1);
}

// Seven columns centred on x, reaching two rows below the track. It must be refreshed whenever
// thumb_pos changes, as clicks are tested against it; store_position does both together.
void update_thumb_rect(LegacySlider& s) {
  const int16_t x = thumb_x(s);
  s.thumb_rect = ShortRect{s16(s.track_rect.bottom - 4), s16(x - 3), s16(s.track_rect.bottom + 2), s16(x + 4)};
}

// Takes the value's fraction of the range times the track width, rounded to the nearest pixel.
// With a range of 0 to 1.0 and a width of 172, the value 0.1 gives 17.2 and so position 17. The
// result is not limited to the track here.
int16_t position_of(const LegacySlider& s, int32_t value) {
  const Fixed p = tbx_fixed_mul(tbx_fixed_div(value - s.min_value, s.range), s.track_width * 65536);
  return s16((p + 0x8000) >> 16);
}

// The inverse of position_of, as fine as one pixel: on a track 172 wide with a range of 0 to 1.0,
// position 86 gives 0.5 and each further pixel adds about 0.006. The clamp keeps fixed-point
// rounding from leaving the range.
int32_t value_of(const LegacySlider& s, int16_t position) {
  const int32_t v = s.min_value + tbx_fixed_mul(s.range, tbx_fixed_ratio(position, s.track_width));
  return std::clamp(v, s.min_value, s.max_value);
}

int16_t clamp_position(const LegacySlider& s, int32_t p) {
  return s16(std::clamp<int32_t>(p, 0, s.track_width));
}

void use_slider_font() {
  use_ui_font();
  tbx_set_text_size(slider_text_size());
}

// With a draw procedure, the null rectangle makes the call a measurement whose result is the
// width. Otherwise the slider font is left set in the current port, which callers have to allow
// for.
int16_t title_width(LegacySlider& s) {
  if (s.draw_proc) return s.draw_proc(s.owner, nullptr, 1, 0, 0, s.title, 0);
  use_slider_font();
  return tbx_pstr_width(s.title);
}

// Without an owner the room follows the length of the last text drawn: five characters at an M
// width of 9 end 10 + 45 = 55 pixels right of the frame. With an owner it is fixed at 35.
ShortRect value_area(const LegacySlider& s) {
  const int16_t right = s.owner ? s16(s.frame_rect.right + 35)
                                : s16(s.frame_rect.right + 10 + s.value_chars * slider_m_width);
  return ShortRect{s16(s.frame_rect.top - 3), s16(s.frame_rect.right + 5), s16(s.frame_rect.bottom + 3), right};
}

// The solid triangle of an arrow: 1-pixel columns from 2 pixels outside the track outwards,
// every second column a pixel shorter at each end.
void draw_glyph(const LegacySlider& s, bool decrement) {
  // For a frame from 1 to 13 the column heights are 10, 8, 8, 6, 6, 4, 4, 2 and 2; the tenth
  // column would be empty, which ends the loop.
  const int16_t top = s16(s.frame_rect.top + 1), bottom = s16(s.frame_rect.bottom - 1);
  const int16_t x0 = decrement ? s16(s.track_rect.left - 3) : s16(s.track_rect.right + 2);
  const int16_t dir = decrement ? -1 : 1;
  for (int16_t i = 0;; ++i) {
    const int16_t shrink = s16((i + 1) / 2);
    const int16_t y0 = s16(top + shrink), y1 = s16(bottom - shrink);
    if (y1 <= y0) break;
    // The end point of a line is itself drawn, hence y1 - 1.
    line(s16(x0 + dir * i), y0, s16(x0 + dir * i), s16(y1 - 1));
  }
}

// Paints the button in its released state, so the matching pressed flag is cleared first. An
// inactive slider gets the bare triangle without face or bevel.
void draw_arrow(const LegacySlider& s, bool decrement) {
  const ShortRect a = decrement ? decrement_button(s) : increment_button(s);
  (decrement ? slider_decrement_pressed : slider_increment_pressed) = 0;
  if (s.inactive) {
    fore(kInactiveDark);
    draw_glyph(s, decrement);
    return;
  }
  fore(kFace);
  tbx_fill_rect(&a);
  fore(kInactiveDark);
  polyline({pt(a.right - 1, a.top), pt(a.right - 1, a.bottom - 1), pt(a.left, a.bottom - 1)});
  fore(kWhite);
  polyline({pt(a.right - 2, a.top), pt(a.left, a.top), pt(a.left, a.bottom - 2)});
  fore(kGlyph);
  draw_glyph(s, decrement);
  fore(kBlack);
  if (decrement)
    line(s.frame_rect.left, s.frame_rect.bottom, s16(s.track_rect.left - 2), s.frame_rect.bottom);
  else
    line(s16(s.track_rect.right + 1), s.frame_rect.bottom, s.frame_rect.right, s.frame_rect.bottom);
}

// Takes its place from thumb_pos, so the new position must be stored first. It paints down to row
// b + 1, which is over the slider's border below the track.
void draw_thumb(const LegacySlider& s) {
  const int32_t x = thumb_x(s), b = s.track_rect.bottom;
  fore(kWhite);
  polyline({pt(x, b - 5), pt(x - 3, b - 2), pt(x - 3, b)});
  fore(kThumbLight);
  polyline({pt(x, b - 4), pt(x - 2, b - 2)});
  fore(kBlack);
  polyline({pt(x - 3, b + 1), pt(x + 3, b + 1), pt(x + 3, b - 2), pt(x + 1, b - 4)});
  fore(kGlyph);
  polyline({pt(x + 1, b - 3), pt(x + 2, b - 2)});
  fore(kInactiveFill);
  polyline({pt(x, b - 3), pt(x, b - 2), pt(x - 1, b - 2), pt(x - 1, b - 1), pt(x - 2, b - 1), pt(x - 2, b),
            pt(x + 2, b), pt(x + 2, b - 1), pt(x + 1, b - 1), pt(x + 1, b - 2), pt(x, b - 1)});
}

// The value text alone (active sliders that show one).
void draw_value_text(LegacySlider& s) {
  if (s.inactive || !s.show_value || !s.value_ptr) return;
  // Recorded even when there is no text procedure, since callers compare against it to decide
  // whether the text is out of date.
  s.last_shown_value = *s.value_ptr;
  if (!s.text_proc) return;
  unsigned char text[256] = {};
  s.text_proc(*s.value_ptr, text, 1);
  // Measured before the new length is stored below, so without an owner the erased area matches
  // the text now on screen, not the one about to replace it.
  const ShortRect area = value_area(s);
  const int16_t h = s16(s.frame_rect.right + 7), v = s.frame_rect.bottom;
  use_slider_font();
  TbxRgnHandle saved_clip = nullptr;
  // With an owner nothing is erased here; drawing is confined to the area instead, and the earlier
  // clip has to be put back and its copy freed afterwards.
  if (s.owner) {
    saved_clip = tbx_new_region();
    tbx_get_clip_region(saved_clip);
    tbx_clip_rect(&area);
  } else {
    tbx_erase_rect(&area);
  }
  fore(kBlack);
  if (s.draw_proc) {
    s.draw_proc(s.owner, &area, 1, h, v, text, 0);
  } else {
    tbx_move_pen_to(h, v);
    tbx_draw_pstr(text);
  }
  if (saved_clip) {
    tbx_set_clip_region(saved_clip);
    tbx_free_region(saved_clip);
  }
  // The length sizes the next erase. A single character counts as two, which leaves a little more
  // room for a narrow text.
  s.value_chars = text[0] == 1 ? 2 : text[0];
}

// Redraws the strip between the old and the new thumb, then the title when there is one.
void redraw_between(LegacySlider& s, int16_t old_x, int16_t new_x, int16_t position) {
  // Covers both thumb boxes in full: a move from x 50 to x 60 gives columns 47 to 64, and two rows
  // below the track are included.
  const ShortRect strip{s.track_rect.top, s16(std::min(old_x, new_x) - 3), s16(s.track_rect.bottom + 2),
                        s16(std::max(old_x, new_x) + 4)};
  slider_draw(&s, &strip, position);
  if (s.has_title) slider_draw_texts(&s);
}

// x of a thumb at the position (the thumb box's centre column).
int16_t x_at(const LegacySlider& s, int16_t position) {
  return position == 0 ? s.track_rect.left : s16(s.track_rect.left + position - 1);
}

void store_position(LegacySlider& s, int16_t position) {
  s.thumb_pos = position;
  update_thumb_rect(s);
}

void fixed_text(const char* format, int32_t value, unsigned char* out) {
  item_text_from_real(format, value / 65536.0, out);
}

// Blocks until the wait reports something other than movement. Each position is worked out from
// the starting point, not added to the last one, so dragging past an end and back brings no drift:
// base 30 pressed at h 102 gives 38 once the mouse is at 110.
void follow_mouse(LegacySlider& s, int16_t base, int16_t origin_h) {
  for (;;) {
    ShortPoint m;
    int16_t result = 0;
    wait_for_mouse_change(s.port, &m, &result);
    if (result != kMouseMoved) break;
    slider_move_thumb(&s, clamp_position(s, base + (m.h - origin_h)));
  }
}

void step_once(LegacySlider& s, bool decrement) {
  if (!s.value_ptr) return;
  // Added in 64 bits, because a value near the limits of int32 plus the step could overflow;
  // slider_set_value then clamps to the slider's own range.
  const int64_t next = int64_t(*s.value_ptr) + (decrement ? -int64_t(s.step) : int64_t(s.step));
  slider_set_value(&s, static_cast<int32_t>(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX)), 1);
  // slider_set_value does not call the action, unlike slider_move_thumb, so it is called here.
  if (s.action_proc) s.action_proc();
}

// Steps once on the press, then repeats while the button is held with the pointer inside. The
// first interval passes without a step, so an unmoved mouse gives steps at about ticks 0, 33, 36
// and 39.
void step_arrow(LegacySlider& s, bool decrement) {
  const ShortRect button = decrement ? decrement_button(s) : increment_button(s);
  uint8_t& flag = decrement ? slider_decrement_pressed : slider_increment_pressed;
  tbx_show_arrow_cursor();
  tbx_set_current_port(s.port);
  tbx_invert_rect(&button);
  flag = 1;
  bool shown = true;
  step_once(s, decrement);
  uint32_t interval = kFirstRepeatTicks;
  bool first = true;
  // Inverting twice restores the picture, so the button is inverted just when its state changes; a
  // second inversion for the same state would show the opposite.
  auto show = [&](bool pressed) {
    if (shown == pressed) return;
    tbx_set_current_port(s.port);
    tbx_invert_rect(&button);
    shown = pressed;
    flag = pressed ? 1 : 0;
  };
  for (;;) {
    const uint32_t start = tbx_ticks_since_start();
    ShortPoint m;
    int16_t result = 0;
    if (wait_for_mouse_change_timed(s.port, 0, interval / 60.0, &m, nullptr, &result) != 0) break;
    // The unsigned difference is read as signed, so a late wake-up counts as nothing left: start
    // 100, interval 30 and now 135 give -5, clamped to 0.
    const int32_t remaining = std::max<int32_t>(0, static_cast<int32_t>(start + interval - tbx_ticks_since_start()));
    const bool inside = tbx_point_in_rect(m, &button);
    if (result == kMouseReleased) {
      // A reported release ends the loop just when the button is really up; otherwise the rest of
      // the interval is waited out, at least one tick.
      if (!tbx_mouse_button_held()) break;
      interval = std::max<uint32_t>(1, static_cast<uint32_t>(remaining));
      continue;
    }
    if (result == kMouseMoved && remaining > 0) {
      show(inside);
      // Before the first repeat, movement keeps the remaining delay, so a shaking hand neither
      // shortens nor extends it. Later, each movement starts a fresh repeat interval.
      interval = first ? static_cast<uint32_t>(remaining) : kRepeatTicks;
      continue;
    }
    // The interval passed.
    if (first) {
      first = false;
      interval = kRepeatTicks;
      continue;
    }
    if (inside) {
      show(true);
      step_once(s, decrement);
      // step_once runs the slider's action, so the port is set again before this loop draws.
      tbx_set_current_port(s.port);
    } else {
      show(false);
    }
    interval = kRepeatTicks;
  }
  tbx_set_current_port(s.port);
  // Undoes the inversion if the button is still shown pressed when tracking ends.
  if (shown) tbx_invert_rect(&button);
}

}  // namespace

// One width for all sliders, measured again by each slider_create; 0 until the first.
int16_t slider_m_width = 0;
uint8_t slider_decrement_pressed = 0;
uint8_t slider_increment_pressed = 0;

// Read once and kept. A missing or non-positive number falls back to 11, so the stored size is
// above 0 and 0 can stand for unread.
int16_t slider_text_size() {
  if (g_text_size == 0) {
    int32_t value = 0;
    g_text_size = font_strings_number(kSliderTextSizeItem, &value) && s16(value) > 0 ? s16(value)
                                                                                     : kDefaultSliderTextSize;
  }
  return g_text_size;
}

// May be called repeatedly: a second list_head_init would lose the sliders already linked, so the
// flag stops it.
void slider_list_init() {
  if (g_list_ready) return;
  list_head_init(g_sliders);
  g_list_ready = true;
}

ListHead& slider_list() {
  slider_list_init();
  return g_sliders;
}

// Returns null without a rectangle or memory. Without a variable the slider is set up and listed
// but not drawn. The caller keeps the variable alive, since the slider holds just its address.
LegacySlider* slider_create(const ShortRect* rect, int32_t min, int32_t max, int32_t* value_ptr, TbxCGrafPort* port,
                            SliderActionProc action, const char* title, SliderTextProc text_proc, int32_t step,
                            uint8_t show_value) {
  if (!rect) return nullptr;
  void* block = tbx_alloc_block_clear(sizeof(LegacySlider));
  if (!block) return nullptr;
  // Constructed in place inside a toolbox block, so it must be released through slider_dispose and
  // not with delete.
  auto* s = new (block) LegacySlider();
  list_append(slider_list(), *s);

  ShortRect r = *rect;
  tbx_inset_rect(&r, 1, 1);
  // The arrows' width comes from the height. An item 17 high and 200 wide at 0,0 is inset to rows
  // 1 to 16, so g is 13: the frame is 1 to 199 across and 1 to 13 down, the track 14 to 186, 172
  // pixels wide.
  const int16_t g = s16(r.bottom - r.top - 2);
  s->frame_rect = ShortRect{r.top, r.left, s16(r.bottom - 3), r.right};
  s->track_rect = ShortRect{r.top, s16(r.left + g), s16(r.bottom - 3), s16(r.right - g)};
  s->track_width = s16(s->track_rect.right - s->track_rect.left);
  s->min_value = min;
  s->max_value = max;
  s->range = max - min;
  s->value_ptr = value_ptr;
  const int32_t initial = value_ptr ? position_of(*s, *value_ptr) : (min + 0x8000) >> 16;
  store_position(*s, clamp_position(*s, initial));

  s->port = port;
  s->action_proc = action;
  s->step = step;
  s->text_proc = text_proc;
  s->show_value = show_value;
  s->has_title = title ? 1 : 0;
  if (title) {
    // The zeroed extra byte ends the string even when strncpy fills all the other characters.
    char cut[kSliderTitleChars + 1] = {};
    std::strncpy(cut, title, kSliderTitleChars);
    tbx_cstr_to_pstr(cut, s->title);
  }
  s->value_chars = kInitialValueChars;

  PortScope scope(port);
  use_slider_font();
  // Needs the slider font set just above, and must precede the first text drawing, whose value
  // area depends on this width.
  slider_m_width = tbx_char_width('M');
  if (!value_ptr) return s;
  store_position(*s, position_of(*s, *value_ptr));
  slider_draw(s, nullptr, s->thumb_pos);
  if (s->has_title) slider_draw_texts(s);
  fore(kBlack);
  return s;
}

// Unlinks first, because the list links live inside the record that is about to be freed. Null is
// ignored.
void slider_dispose(LegacySlider* slider) {
  if (!slider) return;
  list_unlink(*slider);
  slider->~LegacySlider();
  tbx_free_block(slider);
}

void slider_set_port(LegacySlider* slider, TbxCGrafPort* port) {
  if (slider) slider->port = port;
}

void slider_set_draw_proc(LegacySlider* slider, SliderDrawProc proc) {
  if (slider) slider->draw_proc = proc;
}

// For when the variable was changed elsewhere: takes the position from it and redraws the whole
// slider, without calling filter or action. Returns 0 when there is no slider or variable.
int16_t slider_sync_to_value(LegacySlider* slider) {
  if (!slider || !slider->value_ptr) return 0;
  PortScope scope(slider->port);
  store_position(*slider, position_of(*slider, *slider->value_ptr));
  slider_draw(slider, nullptr, slider->thumb_pos);
  slider_draw_texts(slider);
  return 1;
}

// Stores the clamped value and moves the thumb in the record alone, with no drawing, filter or
// action. Returns the left edge of the thumb box. The slider must not be null.
int16_t slider_set_value_silently(LegacySlider* slider, int32_t value) {
  value = std::clamp(value, slider->min_value, slider->max_value);
  if (slider->value_ptr) *slider->value_ptr = value;
  store_position(*slider, position_of(*slider, value));
  return s16(thumb_x(*slider) - 3);
}

// Sets the value and lets the thumb follow it. The filter receives the old and the clamped new
// value, and its answer is what gets stored and shown; it is not clamped again, so it should stay
// within the range. The action is left to the caller.
void slider_set_value(LegacySlider* slider, int32_t value, uint8_t apply_filter) {
  if (!slider) return;
  LegacySlider& s = *slider;
  PortScope port(s.port);
  FontScope font;
  value = std::clamp(value, s.min_value, s.max_value);
  if (apply_filter && s.filter_proc)
    value = s.filter_proc(s.value_ptr ? *s.value_ptr : 0, value);
  else if (s.value_ptr)
    *s.value_ptr = value;
  // Worked out after the filter, so the thumb shows the value it allowed.
  const int16_t position = position_of(s, value);
  // The thumb is drawn where the slider now says it is, over the strip it left.
  const int16_t old_x = thumb_x(s);
  const bool moved = position != s.thumb_pos;
  store_position(s, position);
  if (moved) redraw_between(s, old_x, x_at(s, position), position);
  if (s.value_ptr) {
    *s.value_ptr = value;
    if (*s.value_ptr != s.last_shown_value && !s.inactive) draw_value_text(s);
  }
}

// Moves the thumb to the position and derives the value from it. A filter may alter the stored
// value, yet the thumb stays where the pointer put it. An unchanged position returns early with
// that position and no action; otherwise the result is the action's, or 0 without one.
int slider_move_thumb(LegacySlider* slider, int16_t position) {
  LegacySlider& s = *slider;
  PortScope port(s.port);
  FontScope font;
  if (position == s.thumb_pos) return position;
  const int16_t old_x = thumb_x(s);
  store_position(s, position);
  redraw_between(s, old_x, x_at(s, position), position);
  int32_t value = value_of(s, position);
  if (s.value_ptr) {
    if (s.filter_proc) value = s.filter_proc(*s.value_ptr, value);
    *s.value_ptr = value;
    if (value != s.last_shown_value) draw_value_text(s);
  }
  return s.action_proc ? s.action_proc() : 0;
}

bool track_slider_under_pointer(TbxDialogPtr dialog, LegacySlider* slider) {
  if (!dialog) return false;
  // Set before the mouse is read, because the pointer is reported in the current port's
  // coordinates; it stays current afterwards.
  tbx_set_current_port(&dialog->port);
  ShortPoint at{};
  tbx_mouse_position(&at);
  if (!slider || !slider_hit_test(at, slider)) return false;
  slider_track_click(slider, &at);
  return true;
}

// Returns when the mouse tracking is over. The point is altered for a click on the track: its h
// becomes relative to the track's left edge.
void slider_track_click(LegacySlider* slider, ShortPoint* point) {
  if (!slider || !point) return;
  LegacySlider& s = *slider;
  PortScope port(s.port);
  const ShortPoint p = *point;
  // Tested before the track, which the thumb overlaps: grabbing the thumb keeps its offset from
  // the pointer, whereas a click on the track makes it jump there.
  if (tbx_point_in_rect(p, &s.thumb_rect)) {
    tbx_show_arrow_cursor();
    follow_mouse(s, s.thumb_pos, p.h);
  } else if (tbx_point_in_rect(p, &s.track_rect)) {
    tbx_show_arrow_cursor();
    point->h = s16(p.h - s.track_rect.left);
    slider_move_thumb(&s, clamp_position(s, point->h));
    // From here the thumb follows the mouse's distance from the track's left edge.
    follow_mouse(s, 0, s.track_rect.left);
  } else if (tbx_point_in_rect(p, &s.frame_rect)) {
    // These limits match the two button rectangles, so the free column beside each button does
    // nothing.
    if (p.h < s.track_rect.left - 1) step_arrow(s, true);
    else if (p.h > s.track_rect.right) step_arrow(s, false);
  }
}

// The thumb is tested as well because it hangs two rows below the frame.
bool slider_hit_test(ShortPoint point, const LegacySlider* slider) {
  return slider && (tbx_point_in_rect(point, &slider->frame_rect) || tbx_point_in_rect(point, &slider->thumb_rect));
}

void slider_set_title(LegacySlider* slider, const unsigned char* title) {
  if (!slider || !slider->has_title || !title) return;
  LegacySlider& s = *slider;
  PortScope port(s.port);
  FontScope font;
  // Measured before the title is overwritten, so the redraw area also covers a longer old title.
  // Widths of 40 and 60 with the frame at 100 give columns 33 to 95.
  const int16_t old_width = title_width(s);
  // The record holds at most 31 characters.
  const uint8_t length = std::min<uint8_t>(title[0], kSliderTitleChars);
  s.title[0] = length;
  std::memcpy(s.title + 1, title + 1, length);
  const int16_t new_width = title_width(s);
  const ShortRect area{s16(s.frame_rect.top - 3), s16(s.frame_rect.left - std::max(old_width, new_width) - 7),
                       s16(s.frame_rect.bottom + 3), s16(s.frame_rect.left - 5)};
  tbx_request_redraw_rect(&area);
}

void slider_invalidate(LegacySlider* slider) {
  if (!slider || !slider->port) return;
  LegacySlider& s = *slider;
  PortScope port(s.port);
  const ShortRect& f = s.frame_rect;
  tbx_request_redraw_rect(&f);
  // Text areas are estimated from the M width, five characters for the value and the title's
  // length below, so no font has to be set for measuring.
  const ShortRect value{s16(f.top - 1), s16(f.right + 5), s16(f.bottom + 1), s16(f.right + 5 * slider_m_width + 5)};
  tbx_request_redraw_rect(&value);
  const ShortRect title{s16(f.top - 1), s16(f.left - slider_m_width * s.title[0]), s16(f.bottom + 1), s16(f.left - 2)};
  tbx_request_redraw_rect(&title);
}

// Draws everything, or with a partial rectangle mainly the track inside it. The borders are
// redrawn in full either way, because the old thumb covered two of their rows below the track.
void slider_draw(LegacySlider* slider, const ShortRect* partial, int16_t position) {
  if (!slider) return;
  LegacySlider& s = *slider;
  PortScope port(s.port);
  const bool active = !s.inactive;
  const ShortRect& f = s.frame_rect;
  const ShortRect& t = s.track_rect;

  const ShortRect outer = grown(f, 3);
  fore(active ? kDarkBevel : kInactiveDark);
  polyline({pt(outer.right - 1, outer.top), pt(outer.left, outer.top), pt(outer.left, outer.bottom - 1)});
  fore(active ? kLightBevel : kFace);
  polyline({pt(outer.left + 1, outer.bottom - 1), pt(outer.right - 1, outer.bottom - 1), pt(outer.right - 1, outer.top + 1)});
  const ShortRect inner = grown(f, 2);
  fore(active ? kDarkBevel : kInactiveFill);
  tbx_frame_rect(&inner);

  if (active) {
    const ShortRect edge = grown(f, 1);
    fore(kBlack);
    tbx_frame_rect(&edge);
    fore(kFace);
    // In a partial draw the face runs from the position to the track's end, which clears the
    // highlight a thumb moving left leaves behind.
    const ShortRect well = partial ? ShortRect{f.top, s16(t.left + position), f.bottom, t.right} : f;
    tbx_fill_rect(&well);
    if (position != 0) {
      ShortRect fill{t.top, t.left, t.bottom, s16(t.left + position)};
      if (partial) {
        // The highlight is limited to the strip. With the track at 14, a move from x 50 to x 60
        // means position 47 and columns 47 to 61, enough to cover the old thumb.
        fill.left = std::max(fill.left, partial->left);
        fill.right = std::min(fill.right, partial->right);
      }
      const RgbColor16 highlight = highlight_colour();
      fore(highlight);
      if (fill.right > fill.left) tbx_fill_rect(&fill);
    }
  } else {
    const ShortRect edge = grown(f, 1);
    fore(kInactiveFill);
    tbx_fill_rect(&edge);
  }

  for (bool decrement : {true, false}) {
    const ShortRect a = decrement ? decrement_button(s) : increment_button(s);
    // Near an end the thumb's box reaches into the arrow, so that arrow is redrawn too: with the
    // track at 14, a thumb at x 14 starts its strip at 11, inside a button ending at 13.
    if (partial && (partial->right <= a.left || partial->left >= a.right)) continue;
    draw_arrow(s, decrement);
  }
  // Last, so that the thumb lies over the track, border and arrows.
  if (active) draw_thumb(s);
  fore(kBlack);
}

void slider_draw_texts(LegacySlider* slider) {
  if (!slider) return;
  LegacySlider& s = *slider;
  PortScope port(s.port);
  if (s.has_title) {
    const int16_t w = title_width(s);
    const ShortRect area{s16(s.frame_rect.top - 3), s16(s.frame_rect.left - w - 7), s16(s.frame_rect.bottom + 3),
                         s16(s.frame_rect.left - 5)};
    // The title ends 5 pixels left of the frame, and its area starts 2 pixels before the text.
    const int16_t h = s16(s.frame_rect.left - w - 5), v = s.frame_rect.bottom;
    if (s.draw_proc) {
      s.draw_proc(s.owner, &area, 1, h, v, s.title, s.inactive ? grey_text_packed() : 0);
    } else {
      use_slider_font();
      tbx_erase_rect(&area);
      fore(s.inactive ? kInactiveDark : kBlack);
      tbx_move_pen_to(h, v);
      tbx_draw_pstr(s.title);
    }
  }
  draw_value_text(s);
  // The port is left with font 0 at size 12, not the font it had on entry; callers that need
  // theirs must keep it.
  tbx_set_text_font(0);
  tbx_set_text_size(12);
}

void slider_text_fixed3(int32_t value, unsigned char* out, uint8_t) { fixed_text("%4.3f", value, out); }
void slider_text_fixed2(int32_t value, unsigned char* out, uint8_t) { fixed_text("%4.2f", value, out); }
void slider_text_fixed1(int32_t value, unsigned char* out, uint8_t) { fixed_text("%4.1f", value, out); }

void slider_text_pixels(int32_t value, unsigned char* out, uint8_t with_unit) {
  char text[32];
  // Adding 0x8000 rounds to the nearest pixel: 2.5 is stored as 163840 and gives "3 px" with the
  // unit.
  std::snprintf(text, sizeof text, with_unit ? "%d px" : "%d", (value + 0x8000) >> 16);
  tbx_cstr_to_pstr(text, out);
}

void slider_text_percent_unpadded(int32_t value, unsigned char* out, uint8_t with_unit) {
  // The value is a fraction, so 0.5, stored as 32768, gives 50.
  pstring_from_int(round_float_to_short(static_cast<float>(value / 65536.0 * 100.0)), out, with_unit != 0);
}

void slider_text_percent(int32_t value, unsigned char* out, uint8_t with_unit) {
  pstring_from_int_padded(round_float_to_short(static_cast<float>(value / 65536.0 * 100.0)), out, with_unit != 0);
}

// Leaves the slider what the widest title and the readout do not need: an item from 10 to 210 with
// a title of 50 and a readout of 30 gives a well from 60 to 180.
ShortRect slider_well_rect(TbxDialogPtr dialog, int16_t item, int16_t title_list, std::initializer_list<int16_t> titles,
                           const unsigned char* value_room) {
  constexpr int16_t kTitleFont = 3, kValueFont = 4, kLabelSize = 9;
  ShortRect r = dialog_item_rect(dialog, item);
  // note_label_width raises this shared maximum, so a width left from another column would shift
  // the well. With no titles it stays 0.
  widest_label_width = 0;
  for (int16_t title : titles) note_label_width(title_list, title, kTitleFont, kLabelSize);
  // The length byte is a separate literal because a hex escape would take the following 9s as
  // further digits.
  const unsigned char* readout = value_room ? value_room : reinterpret_cast<const unsigned char*>("\x05" "99.00");
  r.top = static_cast<int16_t>(r.top + 1);
  r.bottom = static_cast<int16_t>(r.bottom - 1);
  r.left = static_cast<int16_t>(r.left + widest_label_width);
  r.right = static_cast<int16_t>(r.right - measure_text_in_font(readout, kValueFont, kLabelSize));
  return r;
}
