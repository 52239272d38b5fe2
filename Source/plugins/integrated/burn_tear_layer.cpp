/*
 * Registers the burn, tear and bevel layer kinds with the host and carries out their commands:
 * creating a layer, editing its options and rendering it again after undo or redo. A new layer
 * gets a record filled from defaults, and run_burn_tear_settings then renders it, runs the dialog
 * and stores the result on the layer. Editing takes the same route but starts from the stored
 * record and pushes an undo record before replacing it. Records are in native byte order in memory
 * and swapped on the layer, so data passes through stored_handle and read_layer_record. The host's
 * suites are reached through the shared frame().
 */
#include "plugins/integrated/burn_tear_layer.h"
#include "plugins/integrated/floater_host_calls.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/text/string_lists.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "QZStringUTF8.h"
#include "tbx_memory.h"

namespace BurnAndTear {

namespace {

struct KindRow {
  const char* identifier;
  const char* ui_key;
};
// A kind's row is its number minus 1, so the order must follow kBurn to kBevelWorld. The
// identifier is also the name under which saved defaults are stored; changing it would lose them.
constexpr KindRow kKinds[] = {
    {"KMW ZDK Burn Floater", "Plugins|Burn"},
    {"KMW ZDK Tear Floater", "Plugins|Tear"},
    {"KMW ZDK Bevel Floater", "Plugins|Bevel_World"},
};

// The end is exclusive, so this block is 8 bytes. Bytes 0 to 9 and 18 to 23 fall in neither block
// and are never overwritten by copy_settings.
constexpr int32_t kSettingsFrom = 10, kSettingsTo = 18;  // the dialog flags and position
constexpr int32_t kFieldsFrom = 24;

int32_t entry_proc(const char* selector, void* message) { return frame().entry(selector, message); }

int32_t do_nothing(PluginMessage*) { return 0; }

// Describes the plugin to the frame through the burn row; the separate kinds are registered by
// burn_tear_startup.
const FloaterPluginTraits kTraits{kKinds[0].identifier, -1, kKinds[0].ui_key, kPictureBase + 1, false, true, false,
                                  false, burn_tear_menu_hit, burn_tear_options, do_nothing, nullptr,
                                  /*art_material_row*/ 0, burn_tear_startup, burn_tear_undo_redo, do_nothing,
                                  /*shutdown_returns_release*/ true};

FloaterSelectorMessage* selector_message(PluginMessage* message) {
  return reinterpret_cast<FloaterSelectorMessage*>(message);
}

uint16_t swapped_u16(uint16_t v) { return static_cast<uint16_t>(swapped16(static_cast<int16_t>(v))); }

// The saved defaults of a kind, read into the record's settings; false when there are none
// (a saved copy too short to be a record counts as none).
bool load_saved_defaults(BurnAndTearParams& record) {
  const char* id = kind_identifier(record.kind);
  if (!id) return false;
  unsigned char name[256] = {0};
  name[0] = static_cast<unsigned char>(std::strlen(id));
  std::memcpy(name + 1, id, name[0]);
  TbxHandle saved = nullptr;
  if (kmwLoadPluginPreset(frame().suites.floater, name, &saved) != 0 || !saved) return false;
  const bool usable = *saved && tbx_get_handle_size(saved) >= kRecordBytes;
  // Goes through a copy so that just the settings are taken and the record keeps its own kind and
  // size. The bytes aren't swapped, because save_as_default writes them in native order.
  if (usable) {
    BurnAndTearParams copy;
    std::memcpy(&copy, *saved, kRecordBytes);
    copy_settings(record, copy);
  }
  tbx_free_handle(saved);
  return usable;
}

// Swaps a copy, so the caller's record stays usable. The caller owns the handle until a layer
// takes it; null means there was no memory.
TbxHandle stored_handle(const BurnAndTearParams& record) {
  TbxHandle h = tbx_alloc_handle(kRecordBytes);
  if (!h) return nullptr;
  BurnAndTearParams stored = record;
  stored.floater = 0;
  swap_stored_record(stored);
  std::memcpy(*h, &stored, kRecordBytes);
  return h;
}

// On failure the record is left untouched. The handle still belongs to the layer and must not be
// freed here.
bool read_layer_record(cruiser_plugin* layer, BurnAndTearParams& record) {
  TbxHandle data = nullptr;
  if (frame().suites.floater->kmwGetFloaterData(layer, &data) != 0 || !data || !*data ||
      tbx_get_handle_size(data) < kRecordBytes)
    return false;
  std::memcpy(&record, *data, kRecordBytes);
  swap_stored_record(record);
  record.floater = 0;
  return true;
}

}  // namespace

Plugin::Plugin() : AI_Integrated_Plugin(entry_proc) {}
Plugin::~Plugin() = default;

FloaterPluginFrame& frame() {
  static FloaterPluginFrame f(kTraits);
  return f;
}

const char* kind_identifier(int32_t kind) { return kind >= 1 && kind <= 3 ? kKinds[kind - 1].identifier : nullptr; }
const char* kind_ui_key(int32_t kind) { return kind >= 1 && kind <= 3 ? kKinds[kind - 1].ui_key : nullptr; }

// Swapping twice restores the values, so one function serves both storing and reading. Kind and
// the one-byte flags aren't listed and keep their order; a new field wider than a byte has to be
// added to the list that fits its type.
void swap_stored_record(BurnAndTearParams& r) {
  for (int16_t* f : {&r.dialogH, &r.dialogV, &r.rows, &r.columns, &r.size}) *f = swapped16(*f);
  for (uint16_t* f : {&r.color.red, &r.color.green, &r.color.blue, &r.lightColor.red, &r.lightColor.green,
                      &r.lightColor.blue})
    *f = swapped_u16(*f);
  for (int32_t* f : {&r.width, &r.margin, &r.jaggedness, &r.strength, &r.direction, &r.windStrength,
                     &r.outsidePortion, &r.cliffHeight, &r.rimSlope, &r.cliffPortion, &r.cliffWallSlope,
                     &r.cliffBaseSlope, &r.smoothing, &r.lightHeight, &r.scatter, &r.shine, &r.reflection})
    *f = swapped32(*f);
}

void copy_settings(BurnAndTearParams& to, const BurnAndTearParams& from) {
  auto* out = reinterpret_cast<uint8_t*>(&to);
  const auto* in = reinterpret_cast<const uint8_t*>(&from);
  std::memcpy(out + kSettingsFrom, in + kSettingsFrom, kSettingsTo - kSettingsFrom);
  std::memcpy(out + kFieldsFrom, in + kFieldsFrom, kRecordBytes - kFieldsFrom);
}

// Fractions and angles are 16.16: 0x3333 is about 0.2, 0x0CCC about 0.05 and 0x780000 is 120
// degrees. Fields that a kind doesn't set here keep whatever value they had.
int32_t set_builtin_defaults(BurnAndTearParams& r) {
  if (r.kind < kBurn || r.kind > kBevelWorld) return kPluginErrorParameter;
  r.preview = 1, r.testPattern = 0, r.reviewOriginal = 0, r.dialogH = -1, r.dialogV = -1;
  r.interiorEdges = 1, r.tearColor = 1, r.paperGrain = 0, r.outsidePortion = 0;
  switch (r.kind) {
    case kBurn:
      r.width = 0x3333, r.margin = 0x0CCC, r.jaggedness = 0x8000, r.color = {0xC0C0, 0x9090, 0x4040};
      r.strength = 0x8000, r.direction = 0, r.windStrength = 0;
      break;
    case kTear:
      r.paperGrain = 1, r.width = 0x3333, r.margin = 0, r.jaggedness = 0x8000, r.color = {0xD2D2, 0xCDCD, 0xC2C2};
      r.strength = 0x8000;
      break;
    default:
      r.width = 0x4000, r.color = {0xE0E0, 0x1010, 0x1010}, r.strength = 0x10000, r.direction = 0x780000;
      r.cliffHeight = 0x8000, r.rimSlope = 0, r.cliffPortion = 0x8000, r.cliffWallSlope = 0x2D0000;
      r.cliffBaseSlope = 0x2D0000, r.smoothing = 0, r.lightColor = {0xFFFF, 0xFFFF, 0xF0F0};
      r.lightHeight = 0x3C0000, r.scatter = 0x8000, r.shine = 0x8000, r.reflection = 0;
      break;
  }
  return 0;
}

// Saved defaults win; an unknown kind has none and ends in the parameter error of
// set_builtin_defaults.
int32_t burn_tear_set_defaults(BurnAndTearParams& record) {
  if (load_saved_defaults(record)) return 0;
  return set_builtin_defaults(record);
}

// The number registered for each kind comes back as plugin_value in the messages, where it is used
// as the kind. The first failure ends the loop, leaving earlier kinds registered.
int32_t burn_tear_startup() {
  for (int32_t kind = kBurn; kind <= kBevelWorld; ++kind) {
    if (const int32_t result =
            register_floater_kind(frame().suites.floater, static_cast<uint32_t>(kind), kKinds[kind - 1].ui_key,
                                  kKinds[kind - 1].identifier, static_cast<int16_t>(kPictureBase + kind),
                                  kRegistrationFlags))
      return result;
  }
  return 0;
}

int32_t burn_tear_menu_hit(PluginMessage* message) {
  FloaterSelectorMessage* m = selector_message(message);
  // Noted before the layer is created, so that cancelling the dialog can undo the creation too.
  // Other errors leave the layer in place.
  void* mark = newest_undo_record_or_canvas();
  BurnAndTearParams record;
  record.kind = static_cast<int32_t>(m->head.plugin_value);
  if (const int32_t bad = burn_tear_set_defaults(record)) return bad;
  TbxHandle handle = stored_handle(record);
  if (!handle) return kPluginErrorMemory;
  const TQZStringUTF8 name(indexed_string(kNameList, static_cast<int16_t>(record.kind)));
  const int32_t created = kmwCreatePluginFloater(frame().suites.floater, m->head.plugin_value, &m->layer, &name,
                                                                kFloaterFromCurrentLayer, 0, 0, handle);
  if (created != 0 || !m->layer) {
    // Once there is a layer the handle counts as the layer's own; it is freed here only if none
    // was made.
    if (!m->layer) tbx_free_handle(handle);
    return created != 0 ? created : kPluginErrorCannot;
  }
  const int32_t result = run_burn_tear_settings(record.kind, m->layer, 0);
  if (result == kPluginStopped) undo_to_record(mark);
  return result;
}

int32_t burn_tear_options(PluginMessage* message) {
  FloaterSelectorMessage* m = selector_message(message);
  if (!m->layer) return kPluginErrorParameter;
  return run_burn_tear_settings(static_cast<int32_t>(m->head.plugin_value), m->layer, 1);
}

// Mode 0 finishes a layer just created, mode 1 edits an existing one. In mode 1 a result other
// than 0 from the dialog returns before anything is stored, so the layer keeps its old record.
int32_t run_burn_tear_settings(int32_t kind, cruiser_plugin* layer, int32_t mode) {
  const FloaterPluginGlobals& g = frame().suites;
  BurnAndTearParams record;
  if (mode == 1) {
    if (!read_layer_record(layer, record)) return kPluginErrorCannot;
    if (record.kind != kBevelWorld) record.outsidePortion = 0;
  } else {
    ShortRect size{};
    if (const int32_t bad = g.floater->kmwGetFloaterSize(layer, &size)) return bad;
    record.rows = static_cast<int16_t>(size.bottom - size.top);
    record.columns = static_cast<int16_t>(size.right - size.left);
    // The longer side, which widths are fractions of; at least 1 even for an empty layer.
    record.size = std::max<int16_t>(1, std::max(record.rows, record.columns));
  }
  // Must come before the dialog, whose light marker looks up sines and cosines in tables.
  build_trig_tables();
  if (mode == 0) {
    record.kind = kind;
    if (const int32_t bad = burn_tear_set_defaults(record)) return bad;
    record.renderedOk = render_burn_tear(layer, record) == 0 ? 1 : 0;
    // If the first render fails the dialog is skipped, yet the record is still stored with
    // renderedOk at 0. Opening the options later then shows the failure alert instead of the
    // dialog.
    if (record.renderedOk && burn_tear_options_dialog(layer, record) == kPluginStopped) return kPluginStopped;
  } else {
    if (!record.renderedOk) {
      error_alert_text(kMessageList, kFailureItem, nullptr);
      return kPluginErrorCannot;
    }
    if (const int32_t result = burn_tear_options_dialog(layer, record)) return result;
  }
  TbxHandle fresh = stored_handle(record);
  if (!fresh) return kPluginErrorMemory;
  if (mode == 0) return g.floater->kmwSetFloaterData(layer, fresh, nullptr);

  TbxHandle present = nullptr;
  if (const int32_t bad = g.floater->kmwGetFloaterData(layer, &present)) {
    tbx_free_handle(fresh);
    return bad;
  }
  const std::string label = indexed_string(kNameList, static_cast<int16_t>(record.kind));
  KmwFloaterUndo undo;
  undo.layer = layer;
  undo.data = present;
  // The undo record needs its own copy, since the layer's data is replaced below. If the copy
  // fails, the undo record is pushed without data.
  if (undo.data && tbx_duplicate_handle(&undo.data) != 0) undo.data = nullptr;
  ShortRect size{};
  g.floater->kmwGetFloaterSize(layer, &size);
  undo.rect = ShortRect{0, 0, size.bottom, size.right};
  undo.label = label.c_str();
  undo.flag = 0;
  // Pushed before the new data is set, while the old settings are still current. On failure both
  // handles are freed here and the layer keeps its old record.
  if (const int32_t bad = kmwPushUndoRecord(g.floater, &undo)) {
    if (undo.data) tbx_free_handle(undo.data);
    tbx_free_handle(fresh);
    return bad;
  }
  return g.floater->kmwSetFloaterData(layer, fresh, nullptr);
}

// Renders from the record now on the layer. An unreadable record leaves the picture alone, and the
// result is 0 in either case.
int32_t burn_tear_undo_redo(PluginMessage* message) {
  FloaterSelectorMessage* m = selector_message(message);
  build_trig_tables();
  BurnAndTearParams record;
  if (!read_layer_record(m->layer, record)) return 0;
  render_burn_tear(m->layer, record);
  return 0;
}

}  // namespace BurnAndTear

namespace {
// Constructed during static initialization, which hands entry_proc to the base class; nothing else
// here refers to the object.
BurnAndTear::Plugin burn_tear_plugin;
}
