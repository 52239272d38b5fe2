/*
 * Runs a modal lighting dialog whose edits go straight into the shared lighting settings.
 * run_lighting_dialog fits the preview, samples the operation area once into a source map, and
 * then handles one dialog item at a time. Each edit changes a light or the global values, lights
 * the source map again into the lit map and draws that with the handles over it. The dialog's
 * values live in one static state, to which the sliders hold pointers. Lights are placed either in
 * pixmap or in dialog coordinates, and both uses write the same fields, so code that reads handle
 * positions must place the lights in the preview frame first.
 */
#include "effects/lighting/lighting_dialog.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/graphics/pixmaps.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "color/colour_picker.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "effects/focus/slider_effect_dialog.h"
#include "effects/lighting/apply_lighting.h"
#include "effects/lighting/light_library.h"
#include "paint/composited_sampling.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "selection/selection_commands.h"
#include "RgbColor16.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace {

// Items 3 to 11 must stay consecutive, because run_lighting_dialog draws them in a single loop
// from the preview to the ambient swatch.
constexpr int16_t kPreviewItem = 3, kBrightnessItem = 4, kDistanceItem = 5, kElevationItem = 6, kSpreadItem = 7,
                  kLightColourItem = 8, kExposureItem = 9, kAmbientItem = 10, kAmbientColourItem = 11,
                  kSaveSetItem = 12, kSetStripItem = 13, kOpenLibraryItem = 15, kManageLibraryItem = 16;
constexpr int16_t kFirstTitle = 41;  // brightness, distance, elevation, spread, ambient, exposure
constexpr int16_t kMessageList = 1;
constexpr int16_t kAmbientPrompt = 383, kLightPrompt = 384;
constexpr int32_t kBusyCursor = 4;
// Pi and half pi as 16.16 fixed point radians: 0x32440 is 205888, and 205888 / 65536 is about
// 3.1416.
constexpr int32_t kPiFixed = 0x32440, kHalfPiFixed = 0x19220;
constexpr char kDeleteKey = 127, kBackspaceKey = 8;

// Rounds to the nearest 16.16 value for inputs of zero or more, so 1.5 gives 98304. The cast
// truncates, which is why the half is added first.
int32_t to_fixed(double v) { return static_cast<int32_t>(v * 65536.0 + 0.5); }

// The slider fields are 16.16 fixed point, with angles in radians, while the lights and the
// settings hold floats. select_light and global_sliders_from_settings convert one way,
// take_light_sliders and take_global_sliders the other.
struct LightingDialogState {
  SliderEffectDialog frame;
  picture* target = nullptr;
  ShortRect area;
  uint8_t use_mask = 0;
  // Points into the shared light list and is null when no light is selected; it must be changed
  // before or together with removing that light.
  LightSource* current = nullptr;
  int32_t brightness = 0x10000, distance = 0x20000, elevation = 0x8000, spread = kHalfPiFixed;
  int32_t ambient = 0, exposure = 0x10000;
  // Kept apart from the light's vector because vx and vy shrink to nothing as the elevation nears
  // 90 degrees. With the heading held here, lowering the slider again turns the lamp back to the
  // same side.
  float ax = 1.0f, ay = 0.0f;           // the current light's direction in the picture's plane
  float tint[3] = {1.0f, 1.0f, 1.0f};  // the ambient colour, its largest channel 1
  // The sampled operation area and its lit version, the preview's rows by columns, shown 18
  // pixels inside the preview item.
  TbxPixMapHandle source = nullptr;
  // Both maps are null outside a run, and the drawing and lighting routines test for that.
  TbxPixMapHandle lit = nullptr;
  int16_t rows = 0, columns = 0;
  ShortRect shown{};  // where the preview lies in the dialog
};
// Static storage keeps the addresses given to the sliders valid for as long as the dialog is open.
// Values also survive from one run to the next, so run_lighting_dialog sets the ones it needs
// afresh.
LightingDialogState& state() {
  static LightingDialogState s;
  return s;
}

constexpr int16_t kPreviewInset = 18;

// Where the preview is drawn: inside the preview item, inset by 18 pixels, at the operation
// area's proportions.
ShortRect preview_frame() { return state().shown; }

// Placing overwrites the earlier placement of every light, so the result holds only until the next
// call with another rectangle.
void place_all_lights(const ShortRect& rect) {
  ListHead& head = lighting_settings().lights;
  for (ListNode* at = head.next; at != &head; at = at->next) {
    place_light_in_rect(LightSource::from_link(at), rect);
    prepare_light_terms(LightSource::from_link(at));
  }
}

uint32_t* pixels_of(TbxPixMapHandle map) { return map ? static_cast<uint32_t*>((*map)->baseAddr) : nullptr; }

// The operation area sampled into the preview's source map; its first and last rows and
// columns fall on the area's edges.
void sample_lighting_preview_source() {
  // The output pointer runs on from row to row without a skip, so the map's rows must be exactly
  // as wide as its columns.
  LightingDialogState& st = state();
  uint32_t* out = pixels_of(st.source);
  if (!out || !st.target) return;
  const int32_t n = st.rows, m = st.columns;
  const int32_t height = st.area.bottom - st.area.top, width = st.area.right - st.area.left;
  // With a current layer on the current canvas, the samples show that layer over the paper;
  // otherwise they come straight from the target picture.
  const bool over_paper = current_canvas && canvas_has_current_layer(current_canvas);
  for (int32_t i = 0; i < n; ++i) {
    // Integer scaling with rounding that hits both ends: 101 preview rows over an area 401 high
    // take area row 4 for row 1 and row 400 for row 100. A single row takes the first one, which
    // also avoids dividing by zero.
    const int32_t row = st.area.top + (n > 1 ? (i * (height - 1) + (n - 1) / 2) / (n - 1) : 0);
    for (int32_t j = 0; j < m; ++j) {
      const int32_t column = st.area.left + (m > 1 ? (j * (width - 1) + (m - 1) / 2) / (m - 1) : 0);
      const auto h = static_cast<int16_t>(column), v = static_cast<int16_t>(row);
      *out++ = over_paper ? layer_over_paper(current_canvas, st.target, h, v) : get_picture_pixel(st.target, h, v);
    }
  }
}

// Always starts from the untouched source map, so repeated edits do not light an already lit
// picture. Without both maps it does nothing.
void relight_preview_pixmaps() {
  LightingDialogState& st = state();
  if (st.source && st.lit)
    render_lighting_pixmap(pixels_of(st.source), pixels_of(st.lit), st.rows, st.columns, st.use_mask);
}

// The lit preview in its frame with every light's handles over it.
void draw_lighting_preview();

// Clearing the pointers lets later draws see that there is no preview and keeps a second call from
// disposing of the maps again.
void release_preview_maps() {
  LightingDialogState& st = state();
  dispose_pixmap32(st.source);
  dispose_pixmap32(st.lit);
  st.source = st.lit = nullptr;
}

// A light's two handles in the dialog: the 7 x 7 aim and the 5 x 5 direction 16 pixels toward
// the lamp in the picture's plane.
struct LightHandles {
  ShortPoint aim_at, direction_at;
  ShortRect aim, direction;
};

// The light must have been placed in the preview frame.
LightHandles handles_of(const LightSource* l) {
  // Adding 0.5 before the cast rounds the position to the nearest pixel. The plane direction is
  // scaled to 16 pixels whatever the elevation: vx 0.3 and vy 0.4 have length 0.5, so the second
  // handle lies 9.6 pixels right and 12.8 down before rounding. For a lamp straight overhead the
  // length is zero, the divisor becomes 1 and both handles share one centre.
  LightHandles h;
  h.aim_at = ShortPoint{static_cast<int16_t>(l->py + 0.5f), static_cast<int16_t>(l->px + 0.5f)};
  float length = std::sqrt(l->vx * l->vx + l->vy * l->vy);
  if (length == 0.0f) length = 1.0f;
  h.direction_at = ShortPoint{static_cast<int16_t>(16.0f * l->vy / length + l->py + 0.5f),
                              static_cast<int16_t>(16.0f * l->vx / length + l->px + 0.5f)};
  // The right and bottom edges are exclusive, so 3 before and 4 after the centre make 7 pixels.
  h.aim = ShortRect{static_cast<int16_t>(h.aim_at.v - 3), static_cast<int16_t>(h.aim_at.h - 3),
                    static_cast<int16_t>(h.aim_at.v + 4), static_cast<int16_t>(h.aim_at.h + 4)};
  h.direction = ShortRect{static_cast<int16_t>(h.direction_at.v - 2), static_cast<int16_t>(h.direction_at.h - 2),
                          static_cast<int16_t>(h.direction_at.v + 3), static_cast<int16_t>(h.direction_at.h + 3)};
  return h;
}

// Left and top are inside, right and bottom outside, matching the way the handle rectangles are
// built.
bool contains(const ShortRect& r, ShortPoint p) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }

// Multiplying by 257 repeats the byte in both halves of the 16-bit channel: 0x80 becomes 0x8080
// and 0xFF becomes 0xFFFF, so full white stays full. The top byte of the colour is ignored.
RgbColor16 ink_of(uint32_t colour) {
  return RgbColor16{static_cast<uint16_t>((colour >> 16 & 0xFF) * 257), static_cast<uint16_t>((colour >> 8 & 0xFF) * 257),
                    static_cast<uint16_t>((colour & 0xFF) * 257)};
}

// Every light's handles over the preview: a black line with the light's colour along it from
// the aim to the direction handle, both handles filled in the light's colour and framed black.
void draw_handles() {
  // Lighting the preview leaves the lights placed from a zero origin in the pixmap, so they are
  // placed again in the dialog's frame before their handles are computed.
  place_all_lights(preview_frame());
  const RgbColor16 black{0, 0, 0};
  ListHead& head = lighting_settings().lights;
  for (ListNode* at = head.next; at != &head; at = at->next) {
    const LightSource* l = LightSource::from_link(at);
    const LightHandles h = handles_of(l);
    const RgbColor16 ink = ink_of(l->color);
    tbx_set_fore_color(&black);
    tbx_set_pen_size(3, 3);
    // Starting one pixel up and left centres the 3-pixel black line on the 1-pixel coloured line
    // drawn over it, which leaves a black edge on both sides.
    tbx_move_pen_to(static_cast<int16_t>(h.aim_at.h - 1), static_cast<int16_t>(h.aim_at.v - 1));
    tbx_draw_line_to(static_cast<int16_t>(h.direction_at.h - 1), static_cast<int16_t>(h.direction_at.v - 1));
    tbx_set_pen_size(1, 1);
    tbx_set_fore_color(&ink);
    tbx_move_pen_to(h.aim_at.h, h.aim_at.v);
    tbx_draw_line_to(h.direction_at.h, h.direction_at.v);
    for (const ShortRect* oval : {&h.aim, &h.direction}) {
      tbx_set_fore_color(&ink);
      tbx_fill_oval(oval);
      tbx_set_fore_color(&black);
      tbx_frame_oval(oval);
    }
  }
  tbx_set_fore_color(&black);
}

// Can run before the lit map exists: the border is still erased and the handles are still drawn.
// The handles come last because the copied picture would cover them.
void draw_lighting_preview() {
  LightingDialogState& st = state();
  const ShortRect item = st.frame.item_rect(kPreviewItem);
  const ShortRect inner = preview_frame();
  // The frame between the item's edge and the picture.
  for (const ShortRect& band : {ShortRect{item.top, item.left, inner.top, item.right},
                                ShortRect{inner.bottom, item.left, item.bottom, item.right},
                                ShortRect{inner.top, item.left, inner.bottom, inner.left},
                                ShortRect{inner.top, inner.right, inner.bottom, item.right}})
    tbx_erase_rect(&band);
  if (st.lit) {
    RgbColor16 back;
    tbx_get_back_color(&back);
    const RgbColor16 white{0xFFFF, 0xFFFF, 0xFFFF};
    // The copy runs against a white background colour, and the port's own colour is put back
    // afterwards for the drawing that follows.
    tbx_set_back_color(&white);
    const ShortRect from = (*st.lit)->bounds;
    tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*st.lit),
                    reinterpret_cast<TbxBitMap*>(*st.frame.dialog()->port.portPixMap), &from, &inner, kTbxDitherCopy,
                    nullptr);
    tbx_set_back_color(&back);
  }
  draw_handles();
}

// The lit preview made again from its source, and redrawn with the next update.
void refresh_lighting_preview() {
  set_cursor_by_id(kBusyCursor, 0);
  relight_preview_pixmaps();
  set_cursor_by_id(kDefaultCursorId, 0);
  const ShortRect r = state().frame.item_rect(kPreviewItem);
  tbx_request_redraw_rect(&r);
}

void draw_swatch(int16_t item, uint32_t colour) {
  const ShortRect r = state().frame.item_rect(item);
  const RgbColor16 c = ink_of(colour);
  tbx_set_fore_color(&c);
  tbx_fill_rect(&r);
  const RgbColor16 black{0, 0, 0};
  tbx_set_fore_color(&black);
  tbx_frame_rect(&r);
}

// Packs the tint as 0xRRGGBB. Channels lie between 0 and 1, so each product stays within 255; the
// fraction is dropped.
uint32_t tint_colour() {
  const float* t = state().tint;
  return static_cast<uint32_t>(t[0] * 255) << 16 | static_cast<uint32_t>(t[1] * 255) << 8 | static_cast<uint32_t>(t[2] * 255);
}

// Items without a case of their own are taken to be sliders. With no current light the light
// swatch is white.
void draw_apply_lighting_item(TbxDialogPtr, int16_t item) {
  LightingDialogState& st = state();
  if (item == kPreviewItem)
    draw_lighting_preview();
  else if (item == kLightColourItem)
    draw_swatch(item, st.current ? st.current->color & 0xFFFFFF : 0xFFFFFF);
  else if (item == kAmbientColourItem)
    draw_swatch(item, tint_colour());
  else if (item == kSetStripItem)
    draw_light_library_strip();
  else
    st.frame.sync_slider(item);
}

// The ambient intensity is the largest channel, the tint each channel over it.
void global_sliders_from_settings() {
  LightingDialogState& st = state();
  const LightingSettings& s = lighting_settings();
  // For ambient red 0.2, green 0.1 and blue 0.05 the slider gets 0.2 and the tint becomes 1, 0.5
  // and 0.25, so take_global_sliders can multiply them back together.
  const float largest = std::max({s.ambient_red, s.ambient_green, s.ambient_blue});
  st.ambient = to_fixed(largest);
  if (largest > 0.0f) {
    st.tint[0] = s.ambient_red / largest;
    st.tint[1] = s.ambient_green / largest;
    st.tint[2] = s.ambient_blue / largest;
  } else {
    // Black ambient light has no hue to recover and would divide by zero; a white tint makes the
    // slider bring up neutral light.
    st.tint[0] = st.tint[1] = st.tint[2] = 1.0f;
  }
  st.exposure = static_cast<int32_t>(0.5 + 65536.0 * s.exposure);
}

// Makes a light current, brings the sliders, the swatch and the heading in line with it, and
// lights the preview again. Null is allowed: the sliders then keep their last values and the
// swatch turns white.
void select_light(LightSource* light) {
  LightingDialogState& st = state();
  st.current = light;
  if (light) {
    st.brightness = to_fixed(light->brightness);
    st.distance = to_fixed(light->dist);
    // Rounding can leave vz slightly above 1, for which asin would return NaN, so it is clamped
    // first.
    const float e = std::asin(std::clamp(light->vz, -1.0f, 1.0f));
    st.elevation = to_fixed(e);
    st.spread = to_fixed(light->spread);
    // Straight up there is no heading, and the division below would be by a cosine of almost zero;
    // the heading then defaults to the right.
    if (light->vz == 1.0f) {
      st.ax = 1.0f;
      st.ay = 0.0f;
    } else {
      // Dividing by the cosine undoes the shortening in the plane: vx 0.6 with vz 0.8 gives a
      // cosine of 0.6 and a heading of 1.
      st.ax = light->vx / std::cos(e);
      st.ay = light->vy / std::cos(e);
    }
    for (int16_t item : {kBrightnessItem, kDistanceItem, kElevationItem, kSpreadItem}) st.frame.sync_slider(item);
  }
  draw_apply_lighting_item(st.frame.dialog(), kLightColourItem);
  refresh_lighting_preview();
}

// Does no work itself, because the event loop takes the new values after track_slider returns
// true.
int slider_moved() { return 0; }

// The reverse of select_light. The elevation splits the unit vector: 0.5 radian gives vz about
// 0.479 and leaves about 0.878 for the plane, shared between vx and vy by the stored heading.
// Without a current light nothing changes.
void take_light_sliders() {
  LightingDialogState& st = state();
  LightSource* l = st.current;
  if (!l) return;
  l->brightness = static_cast<float>(st.brightness / 65536.0);
  l->dist = static_cast<float>(st.distance / 65536.0);
  const auto e = static_cast<float>(st.elevation / 65536.0);
  l->vz = std::sin(e);
  l->vx = st.ax * std::cos(e);
  l->vy = st.ay * std::cos(e);
  l->spread = static_cast<float>(st.spread / 65536.0);
}

// The settings hold only the product of intensity and tint, so this must run after either one
// changes.
void take_global_sliders() {
  LightingDialogState& st = state();
  LightingSettings& s = lighting_settings();
  s.exposure = static_cast<float>(st.exposure / 65536.0);
  const auto intensity = static_cast<float>(st.ambient / 65536.0);
  s.ambient_red = intensity * st.tint[0];
  s.ambient_green = intensity * st.tint[1];
  s.ambient_blue = intensity * st.tint[2];
}

// The dialog point, held inside the preview frame, as a fraction of it.
void fraction_of(ShortPoint p, float* x, float* y) {
  const ShortRect f = preview_frame();
  // The clamp stops at the last pixel inside the frame, so a frame 200 pixels wide gives fractions
  // from 0 to 0.995 and never 1.
  const auto h = static_cast<float>(std::clamp<int16_t>(p.h, f.left, static_cast<int16_t>(f.right - 1)) - f.left);
  const auto v = static_cast<float>(std::clamp<int16_t>(p.v, f.top, static_cast<int16_t>(f.bottom - 1)) - f.top);
  *x = h / static_cast<float>(std::max(f.right - f.left, 1));
  *y = v / static_cast<float>(std::max(f.bottom - f.top, 1));
}

// Draws immediately, since the mouse loop in edit_lights_at lets no update event through until the
// button is released.
void redraw_during_drag() {
  relight_preview_pixmaps();
  draw_lighting_preview();
}

// A click in the preview: the first light whose aim handle holds the point follows the mouse,
// one whose direction handle holds it turns toward the mouse; elsewhere a new light is aimed
// there and turned toward the mouse until the button comes up.
void edit_lights_at(ShortPoint p) {
  // Lights are tried in list order and the first hit wins, so the direction handle of an earlier
  // light beats the aim handle of a later one. Within one light the aim is tested first, which
  // settles the case where both handles overlap.
  LightingDialogState& st = state();
  const ShortRect frame = preview_frame();
  place_all_lights(frame);
  LightSource* hit = nullptr;
  bool moving = false;
  ListHead& head = lighting_settings().lights;
  for (ListNode* at = head.next; at != &head && !hit; at = at->next) {
    LightSource* l = LightSource::from_link(at);
    const LightHandles h = handles_of(l);
    if (contains(h.aim, p)) {
      hit = l;
      moving = true;
    } else if (contains(h.direction, p)) {
      hit = l;
    }
  }
  // Handles near the edge can stick out of the frame and may still be grabbed there, but a new
  // light is added only inside it.
  if (!hit && !contains(frame, p)) return;
  if (!hit) {
    const auto e = static_cast<float>(st.elevation / 65536.0);
    float x = 0, y = 0;
    fraction_of(p, &x, &y);
    // A new light copies distance, spread, brightness and colour from the current light, or takes
    // fixed defaults when there is none. It starts out facing right at the slider's elevation.
    const LightSource* model = st.current;
    hit = add_light(x, y, model ? model->dist : 2.0f, static_cast<float>(std::cos(static_cast<double>(e))), 0.0f,
                    std::sin(e), model ? model->spread : 1.5707964f, model ? model->brightness : 1.0f,
                    model ? model->color : 0xFFFFFFFF);
    if (!hit) return;
    redraw_during_drag();
  }
  const auto c = static_cast<float>(std::cos(st.elevation / 65536.0));
  place_all_lights(frame);
  // Read once, because turning a light does not move its aim; all headings of this drag are
  // measured from this point.
  const ShortPoint aim = handles_of(hit).aim_at;
  ShortPoint last = p;
  for (;;) {
    ShortPoint now{};
    int16_t result = 0;
    wait_for_mouse_change(&st.frame.dialog()->port, &now, &result);
    // Result 2 is the only way out of the loop.
    if (result == 2) break;
    // Lighting the whole preview is costly, so a report without movement is skipped.
    if (now.h == last.h && now.v == last.v) continue;
    last = now;
    if (moving) {
      fraction_of(now, &hit->x, &hit->y);
    } else if (now.h != p.h || now.v != p.v) {
      const float dh = static_cast<float>(now.h - aim.h), dv = static_cast<float>(now.v - aim.v);
      float length = std::sqrt(dh * dh + dv * dv);
      if (length == 0.0f) length = 1.0f;
      hit->vx = dh / length * c;
      hit->vy = dv / length * c;
    }
    redraw_during_drag();
  }
  // Selected only after the drag, so until then the previously current light stays current and its
  // slider values stay in place.
  select_light(hit);
}

// Returns true for both delete keys even when there is no light to remove, and false for other
// keys.
bool delete_current_light(char key) {
  if (key != kDeleteKey && key != kBackspaceKey) return false;
  LightingDialogState& st = state();
  if (!st.current) return true;
  remove_light(st.current);
  // The pointer is dropped before a successor is chosen, so nothing refers to the removed light.
  // The first light left becomes current, or none when the list is empty.
  st.current = nullptr;
  ListHead& head = lighting_settings().lights;
  select_light(list_head_empty(head) ? nullptr : LightSource::from_link(head.next));
  return true;
}

void choose_colour(int16_t item) {
  LightingDialogState& st = state();
  unsigned char prompt[256] = {};
  get_indexed_pstring(prompt, kMessageList, item == kLightColourItem ? kLightPrompt : kAmbientPrompt);
  uint32_t chosen = 0;
  if (item == kLightColourItem) {
    // Nothing changes when there is no current light or the picker returns false. The mask removes
    // the top byte, which the default colour 0xFFFFFFFF of a new light has set.
    if (!st.current || !ask_user_for_color(st.current->color & 0xFFFFFF, &chosen, prompt)) return;
    st.current->color = chosen & 0xFFFFFF;
  } else {
    if (!ask_user_for_color(tint_colour(), &chosen, prompt)) return;
    st.tint[0] = static_cast<float>(chosen >> 16 & 0xFF) / 255.0f;
    st.tint[1] = static_cast<float>(chosen >> 8 & 0xFF) / 255.0f;
    st.tint[2] = static_cast<float>(chosen & 0xFF) / 255.0f;
    // The light's colour is stored in the light itself, but the ambient colour reaches the
    // settings only through its product with the intensity.
    take_global_sliders();
  }
  draw_apply_lighting_item(st.frame.dialog(), item);
  refresh_lighting_preview();
}

bool strip_mouse_down(const TbxEventRecord* event) {
  TbxDialogPtr dialog = state().frame.dialog();
  if (!dialog) return false;
  // The conversion from screen coordinates works on the current port, so the dialog's port has to
  // be selected first.
  tbx_set_current_port(&dialog->port);
  ShortPoint local = event->where;
  tbx_screen_to_port_point(&local);
  return click_light_library_strip(local, event->modifiers);
}

// Idle time turns the strip's drawing on once it has been built.
bool strip_idle(const TbxEventRecord& event) {
  if (event.what == kTbxNullEvent) turn_light_library_drawing_on();
  return false;
}

// The strip is released while the dialog it belongs to still exists; the frame closes last.
void close_lighting_dialog() {
  free_light_library_list();
  release_preview_maps();
  state().frame.close();
}

}  // namespace

// Compares the proportions by cross-multiplying in 64 bits, which avoids fractions and overflow.
// An area 400 by 100 in a room 200 by 200 is the wider one: it gets the full width and (100 * 200
// + 200) / 400 = 50 rows, starting 75 below the top. At least one row or column remains for
// extremely thin areas, and a height of zero returns the whole room.
ShortRect fit_lighting_preview(const ShortRect& room, int32_t width, int32_t height) {
  const int32_t aw = std::max(room.right - room.left, 1), ah = std::max(room.bottom - room.top, 1);
  ShortRect r{room.top, room.left, room.bottom, room.right};
  // The wider of the two decides which side fills the room, so the picture is never stretched
  // and never spills over the controls around the preview.
  if (width > 0 && height > 0 && static_cast<int64_t>(width) * ah > static_cast<int64_t>(height) * aw) {
    const auto rows = static_cast<int32_t>(std::max<int64_t>((static_cast<int64_t>(height) * aw + width / 2) / width, 1));
    r.top = static_cast<int16_t>(room.top + (ah - rows) / 2);
    r.bottom = static_cast<int16_t>(r.top + rows);
  } else if (height > 0) {
    const auto columns =
        static_cast<int32_t>(std::max<int64_t>((static_cast<int64_t>(width) * ah + height / 2) / height, 1));
    r.left = static_cast<int16_t>(room.left + (aw - columns) / 2);
    r.right = static_cast<int16_t>(r.left + columns);
  }
  return r;
}

TbxDialogPtr lighting_dialog_window() { return state().frame.dialog(); }

void show_loaded_lighting_settings() {
  LightingDialogState& st = state();
  // Without an open dialog there is nothing to bring in line, and the settings alone carry the
  // loaded values.
  if (!st.frame.dialog()) return;
  global_sliders_from_settings();
  st.frame.sync_slider(kExposureItem);
  st.frame.sync_slider(kAmbientItem);
  ListHead& head = lighting_settings().lights;
  // select_light lights the preview again and marks it for redrawing.
  select_light(list_head_empty(head) ? nullptr : LightSource::from_link(head.next));
  for (int16_t item : {kLightColourItem, kAmbientColourItem}) {
    const ShortRect r = st.frame.item_rect(item);
    tbx_request_redraw_rect(&r);
  }
}

bool run_lighting_dialog(picture* target, const ShortRect& area, uint8_t use_mask) {
  LightingDialogState& st = state();
  st.target = target;
  st.area = area;
  st.use_mask = use_mask;
  if (!st.frame.open_plain(kLightingDialog, draw_apply_lighting_item)) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  for (int16_t item = kPreviewItem; item <= kAmbientColourItem; ++item) st.frame.draw_user_item(item);
  st.frame.draw_user_item(kSetStripItem);
  // The margin of 18 pixels leaves space for the direction handle, which reaches 16 pixels from
  // the aim, and for most of its own size.
  ShortRect room = st.frame.item_rect(kPreviewItem);
  room.top = static_cast<int16_t>(room.top + kPreviewInset);
  room.left = static_cast<int16_t>(room.left + kPreviewInset);
  room.bottom = static_cast<int16_t>(room.bottom - kPreviewInset);
  room.right = static_cast<int16_t>(room.right - kPreviewInset);
  st.shown = fit_lighting_preview(room, area.right - area.left, area.bottom - area.top);
  // One map pixel for each dialog pixel, so the lit map is copied to the screen without scaling.
  st.rows = static_cast<int16_t>(st.shown.bottom - st.shown.top);
  st.columns = static_cast<int16_t>(st.shown.right - st.shown.left);
  st.source = new_pixmap32(st.rows, st.columns);
  st.lit = new_pixmap32(st.rows, st.columns);
  // Either map may have failed alone; releasing handles both before the alert.
  if (!st.source || !st.lit) {
    release_preview_maps();
    st.frame.close();
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  sample_lighting_preview_source();
  relight_preview_pixmaps();
  st.frame.pan_preview = false;
  st.frame.key_handler = delete_current_light;
  st.frame.mouse_handler = strip_mouse_down;
  st.frame.other_event_handler = strip_idle;
  st.frame.activate_handler = activate_light_library_strip;
  LightingSettings& s = lighting_settings();
  global_sliders_from_settings();
  // Starting values of 1.0, 2.0, 0.5 radian and 90 degrees for an empty light list. When there is
  // a light, select_light replaces them below.
  st.brightness = 0x10000;
  st.distance = 0x20000;
  st.elevation = 0x8000;
  st.spread = kHalfPiFixed;
  st.ax = 1.0f;
  st.ay = 0.0f;
  st.current = list_head_empty(s.lights) ? nullptr : LightSource::from_link(s.lights.next);
  // Limits are 16.16 values: brightness and exposure 0 to 2, distance about 0.1 to 10, elevation 1
  // to 90 degrees, spread about 0.01 radian to pi, ambient 0 to 1. Exposure takes the title after
  // ambient's although its row comes first.
  const std::vector<EffectSliderRow> sliders = {
      {kBrightnessItem, kFirstTitle, 0, 0x20000, 512, slider_text_fixed2, slider_moved, &st.brightness},
      {kDistanceItem, kFirstTitle + 1, 0x1999, 0xA0000, tbx_fixed_ratio(1, 10), slider_text_fixed2, slider_moved,
       &st.distance},
      {kElevationItem, kFirstTitle + 2, tbx_fixed_div(kPiFixed, 0xB40000), kHalfPiFixed, tbx_fixed_ratio(1, 100),
       slider_text_degrees, slider_moved, &st.elevation},
      {kSpreadItem, kFirstTitle + 3, 0x28F, kPiFixed, tbx_fixed_ratio(1, 100), slider_text_degrees, slider_moved,
       &st.spread},
      {kExposureItem, kFirstTitle + 5, 0, 0x20000, tbx_fixed_ratio(1, 100), slider_text_fixed2, slider_moved,
       &st.exposure},
      {kAmbientItem, kFirstTitle + 4, 0, 0x10000, tbx_fixed_ratio(1, 100), slider_text_fixed2, slider_moved,
       &st.ambient},
  };
  if (!st.frame.add_sliders(sliders, {41, 42, 43, 44, 45, 46}, "99.00")) {
    release_preview_maps();
    return false;
  }
  // Has to follow add_sliders, because selecting a light sets the sliders to its values.
  if (st.current) select_light(st.current);
  // The remembered set replaces the lights when the library holds it.
  build_light_library_list(nullptr, light_library_selection());
  st.frame.show();
  for (;;) {
    const int16_t item = st.frame.next_item();
    switch (item) {
      case SliderEffectDialog::kOk:
        // The settings already hold all edits, so OK has nothing to copy; the return value is what
        // tells it from Cancel.
        close_lighting_dialog();
        update_menu_state();
        return true;
      case SliderEffectDialog::kCancel:
        close_lighting_dialog();
        return false;
      case kSaveSetItem:
        save_light_set_clicked();
        break;
      case kOpenLibraryItem:
        open_light_library_clicked();
        break;
      case kManageLibraryItem:
        manage_light_library_clicked();
        break;
      case kPreviewItem: {
        ShortPoint p{};
        tbx_set_current_port(&st.frame.dialog()->port);
        tbx_mouse_position(&p);
        edit_lights_at(p);
        break;
      }
      case kBrightnessItem:
      case kDistanceItem:
      case kElevationItem:
      case kSpreadItem:
        // With no current light the slider still moves but no light changes; the elevation left
        // there is used for the next light added.
        if (st.frame.track_slider(item) && st.current) {
          take_light_sliders();
          refresh_lighting_preview();
        }
        break;
      case kExposureItem:
      case kAmbientItem:
        if (st.frame.track_slider(item)) {
          take_global_sliders();
          refresh_lighting_preview();
        }
        break;
      case kLightColourItem:
      case kAmbientColourItem:
        choose_colour(item);
        break;
      default:
        break;
    }
  }
}

// Each row is copied, lit in place and then, if asked, merged with its source. Null maps and empty
// sizes are ignored.
void render_lighting_pixmap(const uint32_t* source, uint32_t* destination, int16_t rows, int16_t columns,
                            uint8_t use_mask) {
  if (!source || !destination || rows <= 0 || columns <= 0) return;
  // Places the shared lights for this map's size, so a caller that needs them in dialog
  // coordinates must place them again afterwards.
  place_all_lights(ShortRect{0, 0, rows, columns});
  // The shared effect preview, when one runs, tells where the rows lie for the mask merge.
  picture* shown = nullptr;
  ShortRect at{};
  if (use_mask) preview_source_rect(&shown, &at, false);
  for (int16_t i = 0; i < rows; ++i) {
    const uint32_t* in = source + static_cast<size_t>(i) * columns;
    uint32_t* out = destination + static_cast<size_t>(i) * columns;
    std::copy(in, in + columns, out);
    light_row(out, columns, static_cast<float>(i), 0.0f);
    // Without a running effect preview there is no picture to take the selection from, and the row
    // stays fully lit.
    if (use_mask && shown)
      merge_row_by_mask(shown, static_cast<int16_t>(at.top + i), at.left, columns, out, in, false);
  }
}
