/*
 * Keeps current_brush_plugin in step with current_brush_variant and moves names and settings
 * between the two. Selection looks the variant's number up in the registered list and passes the
 * entry to make_current, which sends the unlock and lock selectors. As numbers differ from run to
 * run, a stored variant needs assign_brush_plugin_id to turn its plug-in's name into this run's
 * number before select_brush_plugin can find it. Packing and unpacking talk to the locked plug-in,
 * so they come after selection.
 */
#include "paint/brush_plugins.h"

#include <cstring>

#include "brush_variant_record.h"
#include "plugin/brush_plugin_suite.h"
#include "paint/brush_host.h"
#include "plugins/plugin_host.h"
#include "plugins/plugin_selectors.h"

PluginEntry* current_brush_plugin = nullptr;

namespace {

constexpr char kOptionsSelector[] = "Plugin Brush Options";
constexpr char kPackSelector[] = "Plugin Brush Pack";
constexpr char kUnpackSelector[] = "Plugin Brush Unpack";
constexpr size_t kNameField = sizeof(BrushVariantRecord::identifier);
constexpr size_t kDataField = sizeof(BrushVariantRecord::private_data);
// The record's field holds its length byte too, so the longest string it can keep is one
// character short of what the plug-ins may send; such answers are dropped rather than cut.
bool storable(const unsigned char* s) { return s[0] < kBrushPluginDataLimit && s[0] < kDataField; }

uint32_t flags_of(PluginEntry* entry) { return entry ? entry->flags : 0; }

int16_t identifier_of(PluginEntry* entry) { return entry ? entry->brush_number : 0; }

const unsigned char* name_of(PluginEntry* entry) { return entry ? entry->identifier : nullptr; }

// A null name matches nothing, not even another null. The length bytes are compared first, so
// memcmp reads no further than either string reaches.
bool same_name(const unsigned char* a, const unsigned char* b) {
  return a && b && a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// The lock and unlock sends report their own failures; nobody here looks at the results.
int32_t send(PluginEntry* entry, const char* selector, void* message) {
  return send_plugin_selector(entry, selector, message);
}

template <typename Match>
PluginEntry* first_entry(Match match) {
  for (PluginEntry* e = brush_plugin_list().first; e; e = e->next)
    if (match(e)) return e;
  return nullptr;
}

PluginEntry* entry_named(const unsigned char* name) {
  return first_entry([name](PluginEntry* e) { return same_name(name_of(e), name); });
}

// A method plug-in wins over a stroke-type plug-in: only the method one is looked for.
PluginEntry* plugin_of_current_variant() {
  const BrushVariantRecord& v = current_brush_variant;
  if (v.pen_type >= kFirstPluginMethod) {
    return first_entry([&v](PluginEntry* e) {
      // The flag is tested with the number, so a stroke-type plug-in numbered 103 cannot answer
      // for method 103.
      return (flags_of(e) & kBrushPluginServesMethod) && identifier_of(e) == v.pen_type;
    });
  }
  if (v.stroke_type >= kFirstPluginStrokeType) {
    return first_entry([&v](PluginEntry* e) {
      return (flags_of(e) & kBrushPluginServesStrokeType) && identifier_of(e) == v.stroke_type;
    });
  }
  return nullptr;
}

// Order matters: the old plug-in is unlocked, then the engine's procedures are cleared, and only
// then is the new one locked; clearing after the Lock would wipe what it had just installed.
// Choosing the same entry again sends nothing.
void make_current(PluginEntry* p) {
  if (p == current_brush_plugin) return;
  if (current_brush_plugin) send(current_brush_plugin, kUnlockSelector, nullptr);
  // The engine forgets the old variant's procedure: only the new Lock installs one.
  Dabworks_kmwClearBrushProcs();
  if (p) send(p, kLockSelector, nullptr);
  current_brush_plugin = p;
}

// The field is zeroed first, so nothing of a longer earlier string remains, and a null source
// leaves length 0. Text is cut to fit beside its length byte: 40 characters into a 32-byte field
// keep 31.
void copy_pstring(unsigned char* to, size_t field, const unsigned char* from) {
  std::memset(to, 0, field);
  if (!from) return;
  const size_t n = from[0] < field ? from[0] : field - 1;
  to[0] = static_cast<unsigned char>(n);
  std::memcpy(to + 1, from + 1, n);
}

}  // namespace

namespace {
bool plugins_awaited = false;
}  // namespace

void set_brush_plugins_awaited(bool awaited) { plugins_awaited = awaited; }
bool brush_plugins_awaited() { return plugins_awaited; }

bool plugin_brush_active() {
  const BrushVariantRecord& v = current_brush_variant;
  return (v.pen_type >= kFirstPluginMethod || v.stroke_type >= kFirstPluginStrokeType) &&
         current_brush_plugin != nullptr;
}

bool current_brush_plugin_has_options() {
  return current_brush_plugin && (flags_of(current_brush_plugin) & kBrushPluginHasOptions);
}

bool show_brush_plugin_options() {
  if (!current_brush_plugin) return false;
  send(current_brush_plugin, kOptionsSelector, nullptr);
  return true;
}

bool brush_plugin_exists(const unsigned char* name) { return entry_named(name) != nullptr; }

void select_brush_plugin() { make_current(plugin_of_current_variant()); }

void release_brush_plugin() { make_current(nullptr); }

bool select_brush_plugin_by_name(const unsigned char* name) {
  PluginEntry* e = entry_named(name);
  if (!e || !(flags_of(e) & kBrushPluginServesMethod)) return false;
  // Selection works from the record, so the number must be written before it.
  current_brush_variant.pen_type = identifier_of(e);
  select_brush_plugin();
  return true;
}

// Only a number already in the plug-in range is replaced, and only one field per call: a stored
// stroke_type of 12 becomes 10 if the named plug-in got 10 this run. False means neither field was
// changed.
bool assign_brush_plugin_id(const unsigned char* name, BrushVariantRecord& variant) {
  PluginEntry* e = entry_named(name);
  if (!e) return false;
  const uint32_t flags = flags_of(e);
  if (variant.stroke_type > kFirstPluginStrokeType - 1 && (flags & kBrushPluginServesStrokeType)) {
    variant.stroke_type = identifier_of(e);
    return true;
  }
  if (variant.pen_type >= kFirstPluginMethod && (flags & kBrushPluginServesMethod)) {
    variant.pen_type = identifier_of(e);
    return true;
  }
  return false;
}

void pack_brush_plugin_data(BrushVariantRecord& variant) {
  if (!plugin_brush_active()) return;
  variant.pen_control_flags |= kVariantCarriesBrushPluginData;
  copy_pstring(variant.identifier, kNameField, name_of(current_brush_plugin));
  if (!(flags_of(current_brush_plugin) & kBrushPluginKeepsSettings)) return;
  // Zeroed, so a plug-in that writes no answer yields length 0, which clears private_data; an
  // answer that is too long leaves the previous data standing.
  alignas(PluginMessage) unsigned char message[kPackMessageBytes] = {};
  send(current_brush_plugin, kPackSelector, message);
  const unsigned char* answer = message + kPluginMessageHeadBytes;
  if (storable(answer)) copy_pstring(variant.private_data, kDataField, answer);
}

void unpack_brush_plugin_data(const BrushVariantRecord& variant) {
  if (!plugin_brush_active() || !(flags_of(current_brush_plugin) & kBrushPluginKeepsSettings)) return;
  const unsigned char* data = variant.private_data;
  if (!storable(data)) return;
  alignas(PluginMessage) unsigned char message[kUnpackMessageBytes] = {};
  // Length byte and text go together: at most 44 characters plus one make 45 bytes, within the 48
  // after the head.
  std::memcpy(message + kPluginMessageHeadBytes, data, size_t(data[0]) + 1);
  send(current_brush_plugin, kUnpackSelector, message);
}
