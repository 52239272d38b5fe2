/*
 * Turns presses, moves and releases over a document into changes of the edited colour. A press
 * fixes in the shared state what is read, the composited picture or the current channel row, and
 * takes the first sample; a move to a new window point takes another the same way, writing the RGB
 * and HLS pair and committing it live. The release has to follow, because it records the colour
 * and closes the text layer's colour step that the live commits leave open. With multi-colour
 * loading no sample is taken at any stage.
 */
#include "color/dropper.h"

#include "app/graphics/cursor_registry.h"
#include "color/edited_colour.h"
#include "color/packed_hls.h"
#include "color/working_colours.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "effects/working_colours_gradient.h"
#include "paint/composited_sampling.h"
#include "paint/picture_sampling.h"
#include "selection/ChannelEntry.h"
#include "document/tree/LayerMask.h"
#include "selection/masks/mask_pixel.h"
#include "tbx_event.h"
#include "text/text_record.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "TbxEventRecord.h"
#include "windows/BrslEditArea.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

constexpr int32_t kDropperCursor = 204;
// Key-map bits: held with the first, the second or the third picks the brush engine's main or
// background colour as the target.
constexpr int kRoleKey = 34;
constexpr int kMainRoleKey = 98;
constexpr int kBackgroundRoleKey = 96;

struct DropperState {
  bool active = false;
  int16_t window_v = 0, window_h = 0;  // the point of the last sample
  // Settled at the press and kept for the whole drag, so letting go of Shift midway does not
  // change what is sampled.
  bool sample_target = false;
  bool load_multi = false;  // as the press had it
};

DropperState& state() {
  static DropperState s;
  return s;
}

// Each byte holds eight keys, lowest bit first: key 34 is bit 2 of keys[4].
bool key_held(const uint8_t keys[16], int bit) { return (keys[bit / 8] >> (bit % 8)) & 1; }

// 0 leaves the choice to whichever colour is being edited; the main key wins when the background
// key is held as well.
int32_t colour_role() {
  uint8_t keys[16] = {};
  tbx_read_key_states(keys);
  if (!key_held(keys, kRoleKey)) return 0;
  return key_held(keys, kMainRoleKey) ? 1 : key_held(keys, kBackgroundRoleKey) ? 2 : 0;
}

void make_port_current(const DocMousePoint& point) {
  if (point.port) tbx_set_current_port(&point.port->port);
}

// A layer mask being edited that is shown forces its own values to be taken.
bool target_forced(const canvas* c) {
  const ChannelEntry* entry = c ? c->current_channel : nullptr;
  return entry && entry->kind == kChannelEntryLayerMask && entry->selected && entry->mask && entry->mask->shown;
}

void take_sample(canvas* c, int16_t h, int16_t v) {
  // The writes below go through both pointers, so a colour must have been chosen for editing.
  if (!edited_colour().IsSet()) return;
  const uint32_t sample = dropper_sample(c, h, v, state().sample_target);
  *edited_colour().rgb = sample;
  *edited_colour().hls = rgb_to_hls(sample);
  // A text being edited follows the pointer in one colour step, which the release closes.
  apply_color_change(colour_role(), true);
}

}  // namespace

bool dropper_active() { return state().active; }

bool dropper_loading_multi() { return state().load_multi; }

uint32_t dropper_sample(canvas* c, int16_t h, int16_t v, bool sample_target) {
  if (!c) return 0;
  if (!sample_target) return sample_composited_pixel(c, h, v) & 0x00FFFFFFu;
  const ChannelEntry* entry = c->current_channel;
  uint32_t value = edited_colour().rgb ? *edited_colour().rgb : 0;
  if (entry && entry->kind == kChannelEntryLayer) {
    // The point is the canvas's; a layer's pixels start at its offset.
    if (const auto* item = dynamic_cast<const picture*>(entry->owner))
      value = get_picture_pixel(item, static_cast<int16_t>(h - item->origin_h), static_cast<int16_t>(v - item->origin_v));
  } else if (entry && entry->kind == kChannelEntryCanvasMask) {
    value = mask_pixel_at(c, entry->mask, h, v);
  } else if (entry && entry->kind == kChannelEntryLayerMask) {
    value = layer_mask_pixel_at(c, static_cast<const LayerMask*>(entry->mask), h, v);
  }
  // The row's value sits in the top byte, and the multiplication spreads it over the three
  // channels: 0x80 gives 0x808080.
  return (value >> 24) * 0x010101u;
}

void dropper_mouse_down(DocMousePoint& point, bool load_multi) {
  DropperState& s = state();
  s.active = true;
  s.load_multi = load_multi;
  s.window_v = static_cast<int16_t>(point.window_v);
  s.window_h = static_cast<int16_t>(point.window_h);
  make_port_current(point);
  if (load_multi) {
    multi_color_loading_setup(EnginePoint{static_cast<int16_t>(point.doc_v), static_cast<int16_t>(point.doc_h)});
    return;
  }
  set_cursor_by_id(kDropperCursor, 0);
  canvas* c = point.doc;
  // The comparison is for equality, so Shift together with another masked modifier does not count
  // and the canvas option decides.
  s.sample_target = (point.modifiers & kTbxModifierMask) == kTbxShiftKey || (c && c->sample_target_option);
  if (target_forced(c)) s.sample_target = true;
  take_sample(c, static_cast<int16_t>(point.doc_h), static_cast<int16_t>(point.doc_v));
}

void dropper_mouse_drag(DocMousePoint& point, bool load_multi) {
  DropperState& s = state();
  make_port_current(point);
  const auto v = static_cast<int16_t>(point.window_v), h = static_cast<int16_t>(point.window_h);
  // A move event at the same window point is dropped, which spares a full colour commit.
  if (v == s.window_v && h == s.window_h) return;
  s.window_v = v;
  s.window_h = h;
  ShortPoint doc{static_cast<int16_t>(point.doc_v), static_cast<int16_t>(point.doc_h)};
  if (point.view) point.view->WindowPointToDoc(ShortPoint{v, h}, doc);
  if (load_multi) return;
  take_sample(point.doc, doc.h, doc.v);
}

void dropper_mouse_up(DocMousePoint&, bool load_multi) {
  // Cleared before the early return, so that a multi-colour press ends too.
  state().active = false;
  if (load_multi) return;
  record_active_color();
  end_text_layer_color_drag();
  refresh_current_colors_gradient();
}
