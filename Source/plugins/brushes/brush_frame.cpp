/*
 * Runs a brush plug-in's side of the host's calls, steered by its traits record. Startup acquires
 * the suites, allocates the globals block through one of them and registers the variants. Unload
 * hands the block's address to the host; Reload and Lock take it back from the message and refill
 * the suite pointers and the random generator's state from it. Lock and Unlock then pass control
 * to the action in the row that the message's number selects.
 */
#include "plugins/brushes/brush_frame.h"

#include "plugins/integrated/floater_host_calls.h"
#include <algorithm>
#include <cstring>
#include <string>

#include "app/text/pstring_helpers.h"
#include "app/text/ui_texts.h"
#include "app/values/random_numbers.h"

namespace {

constexpr char kBlockSuiteName[] = "AI Block Suite";
constexpr char kBrushSuiteName[] = "KMW Go Plugin Brush";
constexpr char kPictureSuiteName[] = "KMW Picture Suite";
constexpr int32_t kFrameSuiteVersion = 2;

bool is(const char* selector, const char* name) { return std::strcmp(selector, name) == 0; }

// A length-prefixed copy of a C string (at most 255 characters).
void to_pstring(const char* text, unsigned char* out) {
  const size_t n = std::min<size_t>(std::strlen(text), 255);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, text, n);
}

}  // namespace

BrushPluginFrame::BrushPluginFrame(const BrushPluginTraits& traits) : traits_(traits) {}

// Startup is the one selector that reports a missing message as an error; the others answer 0.
int32_t BrushPluginFrame::entry(const char* selector, void* message) {
  if (!selector) return 0;
  auto* m = static_cast<PluginMessage*>(message);
  if (is(selector, kUnloadSelector)) {
    if (m) m->globals = reinterpret_cast<uintptr_t>(globals);
    return 0;
  }
  if (is(selector, kReloadSelector)) {
    if (!m || !m->globals) return 0;
    globals = reinterpret_cast<BrushPluginGlobals*>(m->globals);
    restore_from(globals, true);
    if (traits_.restore_globals) traits_.restore_globals(*this);
    return 0;
  }
  if (is(selector, kStartupSelector)) return m ? startup(m) : kPluginErrorParameter;
  if (is(selector, kShutdownSelector)) return shutdown(m);
  if (is(selector, kAboutSelector)) return 0;
  if (is(selector, kLockSelector)) return m ? lock(m) : 0;
  if (is(selector, kUnlockSelector)) return m ? unlock(m) : 0;
  return 0;
}

// With picture false the frame's current picture suite pointer stays. The random generator goes
// back to the state the block holds, whatever was drawn since it was saved.
void BrushPluginFrame::restore_from(const BrushPluginGlobals* g, bool picture) {
  block_suite = g->block_suite;
  brush_suite = g->brush_suite;
  if (picture) picture_suite = g->picture_suite;
  g_random_seeded = g->saved_random_seeded != 0 ? 1 : 0;
  g_random_state = g->saved_random_state;
}

int32_t BrushPluginFrame::startup(PluginMessage* m) {
  const BasicSuite* basic = m->basic_suite;
  if (!basic) return kPluginErrorParameter;
  struct Row {
    const char* name;
    const void** receiver;
  };
  const Row rows[] = {{kBlockSuiteName, reinterpret_cast<const void**>(&block_suite)},
                      {kBrushSuiteName, reinterpret_cast<const void**>(&brush_suite)},
                      {kPictureSuiteName, reinterpret_cast<const void**>(&picture_suite)}};
  // The picture suite has to stay the last row, because leaving it out only shortens the count.
  const size_t count = traits_.picture_suite ? 3 : 2;
  for (size_t i = 0; i < count; ++i)
    if (const int32_t r = basic->acquire(rows[i].name, kFrameSuiteVersion, rows[i].receiver)) return r;
  void* block = nullptr;
  // Needs the block suite acquired just above. The new block is obtained before the old one is
  // freed, so a failed allocation leaves the earlier globals in place.
  if (const int32_t r = allocate(static_cast<int32_t>(traits_.globals_size), &block)) return r;
  // A plug-in started again (the host emptied and refilled) gives up its earlier block: its
  // shutdown leaves the block alone.
  (void)free(globals);
  // Fields a later Lock fills stay as the allocation left them; the head is the frame's.
  globals = static_cast<BrushPluginGlobals*>(block);
  globals->block_suite = block_suite;
  globals->brush_suite = brush_suite;
  globals->picture_suite = traits_.picture_suite ? picture_suite : nullptr;
  globals->saved_random_state = g_random_state;
  globals->saved_random_seeded = g_random_seeded;
  if (traits_.fill_globals) traits_.fill_globals(*this);
  return register_variants(m);
}

// The first refusal ends the loop and becomes Startup's answer; variants registered before it are
// not withdrawn here.
int32_t BrushPluginFrame::register_variants(PluginMessage*) {
  for (size_t i = 0; i < traits_.variant_count; ++i) {
    const BrushVariant& v = traits_.variants[i];
    BrushRegistration record;
    std::wstring name;
    look_up_ui_text(v.ui_key, name);
    // A longer localised name is cut to what the record holds.
    const size_t units = std::min<size_t>(name.size(), kRegistrationNameUnits);
    for (size_t k = 0; k < units; ++k) record.name[k] = static_cast<uint16_t>(name[k]);
    unsigned char identifier[256];
    to_pstring(v.identifier, identifier);
    // The length byte takes one place of the field, so a 32-byte field would keep 31 characters.
    // The cut comes first so that the string handed to the copy fits.
    if (identifier[0] >= sizeof record.identifier) identifier[0] = sizeof record.identifier - 1;
    pstring_copy(record.identifier, identifier);
    record.options = kRegisterAsMethod;
    if (const int32_t r = brush_suite->kmwRegisterBrush(v.number, &record)) return r;
  }
  return 0;
}

const BrushVariant* BrushPluginFrame::variant_of(const PluginMessage* m) const {
  // With the top bit masked off, 0x80000003 and 3 both find the row numbered 3.
  const uint32_t number = m->plugin_value & kVariantNumberMask;
  for (size_t i = 0; i < traits_.variant_count; ++i)
    if (traits_.variants[i].number == number) return &traits_.variants[i];
  return nullptr;
}

// A message without globals leaves the frame as it stands. The pointers are restored before the
// variant's action, which gets the frame to work with; an unknown number or a row without an
// action answers 0.
int32_t BrushPluginFrame::lock(PluginMessage* m) {
  if (m->globals) {
    globals = reinterpret_cast<BrushPluginGlobals*>(m->globals);
    restore_from(globals, traits_.lock_restores_picture);
  }
  const BrushVariant* v = variant_of(m);
  return v && v->lock ? v->lock(*this) : 0;
}

int32_t BrushPluginFrame::unlock(PluginMessage* m) {
  const BrushVariant* v = variant_of(m);
  return v && v->unlock ? v->unlock(*this) : 0;
}

// Stops at the first suite whose release fails, yet still answers 0. Suites that were not acquired
// are null and skipped.
int32_t BrushPluginFrame::shutdown(const PluginMessage* m) {
  const BasicSuite* basic = m ? m->basic_suite : nullptr;
  if (!basic) return 0;
  for (const void* suite : {static_cast<const void*>(block_suite), static_cast<const void*>(brush_suite),
                            static_cast<const void*>(traits_.picture_suite ? picture_suite : nullptr)}) {
    if (suite && basic->release_suite(suite) != 0) break;
  }
  return 0;
}

int32_t BrushPluginFrame::allocate(int32_t size, void** block) const {
  if (!block) return kPluginErrorParameter;
  *block = nullptr;
  if (!block_suite) return kPluginErrorMemory;
  return block_suite_allocate(block_suite, size, block);
}

// Having nothing to free counts as success, which lets Startup call this on a first start, when
// globals is still null.
int32_t BrushPluginFrame::free(void* block) const {
  if (!block || !block_suite) return 0;
  return block_suite->kmwDisposeBlock(block);
}

int32_t BrushPluginFrame::install_pixel_proc(BrushPixelProc proc, int32_t kind) const {
  return brush_suite->kmwSetPixelProc(proc, kind);
}

int32_t BrushPluginFrame::install_dab_proc(BrushDabProc proc) const { return brush_suite->kmwSetDabProc(proc); }

void setup_dab_rows(int32_t, const ShortRect* area, int32_t offsets, int32_t, int32_t, void* context) {
  if (!area || !context) return;
  auto* head = static_cast<DabRowHead*>(context);
  head->stride = static_cast<int16_t>(area->right - area->left);
  head->area = *area;
  // The vertical offset is the low half and the horizontal one the high half, each signed:
  // 0x0005FFFE gives v -2 and h 5.
  head->offset_v = static_cast<int16_t>(offsets & 0xFFFF);
  head->offset_h = static_cast<int16_t>((static_cast<uint32_t>(offsets) >> 16) & 0xFFFF);
}
