// The document record and the plug-in messages of a dynamic layer.
#include <cstring>
#include <new>

#include "document/layers/dynamic_layers.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_pool.h"
#include "plugins/plugin_host.h"
#include "tbx_memory.h"

namespace {

constexpr int32_t kNameBytes = 32;
constexpr int32_t kFlagsAt = 34;
constexpr int32_t kInputAreaAt = 38;
constexpr int32_t kDataSizeAt = 46;
// One more than the 50 bytes in front of the data: a layer with 10 data bytes gets a 61-byte
// record, whose last byte stays zero.
constexpr int32_t kRecordExtra = 51;
constexpr uint32_t kHoldsUseMask = kPluginLayerHoldsUse | kPluginLayerLive;
constexpr char kLegacyTextPlugin[] = "QZN Dynamic Text Floater";

int32_t send(cruiser_plugin* d, const char* selector, void* message) {
  return d ? send_keeping_current_plugin(d->plugin, selector, message) : 0;
}

// Values are copied bytewise because offsets such as 34 and 46 are not multiples of four. They
// keep the machine's own byte order.
template <typename T>
void put(uint8_t* at, T v) {
  std::memcpy(at, &v, sizeof v);
}
template <typename T>
T get(const uint8_t* at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

TbxHandle copy_into_handle(const uint8_t* data, int32_t n) {
  TbxHandle h = tbx_alloc_handle(n);
  if (h) std::memcpy(*h, data, static_cast<size_t>(n));
  return h;
}

}  // namespace

// The rectangle travels as four numbers in the order top, left, bottom, right and is read back
// after the send, so whatever the plug-in writes there reaches the caller. Without a plug-in it
// comes back unchanged.
void notify_plugin_layer_undo(cruiser_plugin* layer, TbxHandle* saved_data, ShortRect& rect,
                              bool redo) {
  if (!layer) return;
  PluginFloaterUndoMessage m;
  m.layer = layer;
  m.saved_data = saved_data;
  m.rect[0] = rect.top, m.rect[1] = rect.left, m.rect[2] = rect.bottom, m.rect[3] = rect.right;
  m.has_data = saved_data && *saved_data ? 1 : 0;
  send(layer, redo ? "Plugin Floater Redo" : "Plugin Floater Undo", &m);
  rect = ShortRect{m.rect[0], m.rect[1], m.rect[2], m.rect[3]};
}

cruiser_plugin* new_dynamic_layer() { return new (std::nothrow) cruiser_plugin; }

bool init_dynamic_layer_message(cruiser_plugin* layer, const char* /*selector*/,
                                PluginFloaterLayerMessage& message) {
  message = PluginFloaterLayerMessage{};
  message.layer = layer;
  return true;
}

TbxHandle dynamic_layer_record_size(const cruiser_plugin* layer) {
  const int32_t n = layer && layer->plugin_data ? tbx_get_handle_size(layer->plugin_data) : 0;
  return tbx_alloc_handle_clear(n + kRecordExtra);
}

// The record should come from dynamic_layer_record_size: the fixed fields are written without
// looking at its size, and only the data is cut to the room left. Name bytes that are not written
// keep what the record held, which is zero in a fresh one.
void write_dynamic_layer_record(const cruiser_plugin* d, TbxHandle record, uint8_t first,
                                uint8_t second) {
  if (!d || !record || !*record) return;
  uint8_t* b = reinterpret_cast<uint8_t*>(*record);
  const int32_t room = tbx_get_handle_size(record);
  b[0] = first;
  b[1] = second;
  const unsigned char* name = d->plugin ? d->plugin->identifier : nullptr;
  // The name field has 32 bytes, the length byte included. A length of 5 fills offsets 2 to 7, and
  // the loop can never reach the flags at 34.
  if (name) {
    // Length byte first, byte by byte up to the first zero byte.
    for (int32_t i = 0; i < kNameBytes && (i == 0 || name[i] != 0) && i <= name[0]; ++i) b[2 + i] = name[i];
  }
  put<uint32_t>(b + kFlagsAt, d->plugin_flags);
  put<int16_t>(b + kInputAreaAt, d->input_area.top);
  put<int16_t>(b + kInputAreaAt + 2, d->input_area.left);
  put<int16_t>(b + kInputAreaAt + 4, d->input_area.bottom);
  put<int16_t>(b + kInputAreaAt + 6, d->input_area.right);
  // The size is taken again here, since the data may have grown after the record was made. A
  // 61-byte record has room for 11 bytes, so data that is now 20 long is stored as 11, and the
  // stored size says 11 too.
  int32_t n = d->plugin_data ? tbx_get_handle_size(d->plugin_data) : 0;
  // A record made for a smaller layer takes only what fits.
  if (n > room - kRecordExtra + 1) n = room - kRecordExtra + 1;
  if (n < 0) n = 0;
  put<int32_t>(b + kDataSizeAt, n);
  if (n > 0) std::memcpy(b + kDataSizeAt + 4, *d->plugin_data, static_cast<size_t>(n));
}

// False does not mean the layer is untouched: the flags and input area are set before the data
// size and the plug-in name are checked. The layer should hold no plug-in data yet, because
// plugin_data is overwritten without being released.
bool read_dynamic_layer_record(TbxHandle record, cruiser_plugin* d, uint8_t* first, uint8_t* second,
                               uint8_t* legacy_text) {
  if (!record || !*record || !d) return false;
  const uint8_t* b = reinterpret_cast<const uint8_t*>(*record);
  const int32_t size = tbx_get_handle_size(record);
  if (size < kDataSizeAt + 4) return false;
  if (first) *first = b[0];
  if (second) *second = b[1];
  d->plugin_flags = get<uint32_t>(b + kFlagsAt);
  d->input_area = ShortRect{get<int16_t>(b + kInputAreaAt), get<int16_t>(b + kInputAreaAt + 2),
                            get<int16_t>(b + kInputAreaAt + 4), get<int16_t>(b + kInputAreaAt + 6)};
  int32_t n = get<int32_t>(b + kDataSizeAt);
  // A size that runs past the record is refused rather than read beyond it.
  if (n < 0 || n > size - kDataSizeAt - 4) return false;
  unsigned char name[kNameBytes + 1] = {};
  std::memcpy(name, b + 2, kNameBytes);
  // The field holds at most 31 characters after the length byte, so a larger stored length is cut
  // to 31 before the name is looked up.
  if (name[0] > kNameBytes - 1) name[0] = kNameBytes - 1;
  d->plugin = find_plugin_by_name(name);
  const uint8_t* data = b + kDataSizeAt + 4;
  if (d->plugin) {
    // The flags read from the record claim a use of the plug-in, so it is taken here, just as
    // duplicate_dynamic_layer does for a copy.
    if (d->plugin_flags & kHoldsUseMask) take_plugin_use(d->plugin);
    if (d->plugin_flags & kPluginLayerLive) count_live_dynamic_layer(1);
    d->plugin_data = nullptr;
    if (n > 0) {
      d->plugin_data = copy_into_handle(data, n);
      if (!d->plugin_data) return false;
    }
    return true;
  }
  const size_t legacy_length = sizeof kLegacyTextPlugin - 1;
  // When no plug-in of the stored name is found, this one 24-character name is still accepted if
  // there is data. The data is kept, plugin stays null and legacy_text tells the caller which case
  // it was. Any other unknown name fails.
  if (n > 0 && name[0] == legacy_length && std::memcmp(name + 1, kLegacyTextPlugin, legacy_length) == 0) {
    d->plugin_data = copy_into_handle(data, n);
    if (!d->plugin_data) return false;
    if (legacy_text) *legacy_text = 1;
    return true;
  }
  return false;
}

// The values are not sent in parameter order: arguments 1, 2, 3, 4 go out as 1, 3, 4, 2. The
// plug-in's answer is dropped and the result is true even when nothing was sent.
bool resize_dynamic_layer(cruiser_plugin* d, int16_t a, int16_t b, int16_t c, int16_t e) {
  PluginFloaterResizeMessage m;
  m.layer = d;
  m.values[0] = a, m.values[1] = c, m.values[2] = e, m.values[3] = b;
  send(d, "Plugin Floater Resize", &m);
  return true;
}

void show_dynamic_layer_options(cruiser* item) {
  if (!item || item->kind != kind_dynamic_layer) return;
  auto* d = dynamic_cast<cruiser_plugin*>(item);
  if (!d) return;
  PluginFloaterLayerMessage m;
  m.layer = d;
  // The layer may grow or shrink while its options are shown; with the options' own step that
  // is one operation to undo.
  const UndoGroupScope one_step(d->owner_canvas ? d->owner_canvas : current_canvas);
  send(d, "Plugin Floater Options", &m);
}

int32_t lock_layer_plugin(cruiser_plugin* d) {
  PluginFloaterLayerMessage m;
  m.layer = d;
  return send(d, "AI Lock Plug-in", &m);
}

int32_t unlock_layer_plugin(cruiser_plugin* d) {
  PluginFloaterLayerMessage m;
  m.layer = d;
  return send(d, "AI Unlock Plug-in", &m);
}

// The result is 1 for every item, including null and layers of other kinds, which are simply
// skipped.
int32_t notify_plugin_layer_resize(cruiser* item) {
  if (auto* d = item && item->kind == kind_dynamic_layer ? dynamic_cast<cruiser_plugin*>(item) : nullptr)
    resize_dynamic_layer(d, 0, 0, 0, 0);
  return 1;
}
