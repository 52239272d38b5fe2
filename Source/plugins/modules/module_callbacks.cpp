#include "plugins/modules/module_callbacks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "Tiles/tile_manager.h"
#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "app/frame/host_globals.h"
#include "app/frame/main_window_handlers.h"
#include "app/graphics/pixmaps.h"
#include "app/text/string_lists.h"
#include "kernel_memory.h"
#include "plugins/modules/module_record.h"
#include "rip.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxCGrafPort.h"
#include "TbxEventRecord.h"
#include "win32_comdlg.h"

namespace {

constexpr char kHostFeatureMessage[] = "This plug-in requires Photoshop to run.";
constexpr int16_t kMessageList = 1;
constexpr int16_t kDisplayRefused = -4;
constexpr int16_t kDitheredCopy = 64;
constexpr uint16_t kUpdateEvent = 6;
constexpr uint16_t kActivateEvent = 8;

// The questions the host procedure answers about the host; anything else is a feature the host
// does not offer.
struct HostAnswer {
  int32_t question;
  int32_t answer;
};
// The host states nothing about itself that a module could build on, so the table is empty and
// every question counts as a feature the host does not offer.
constexpr std::array<HostAnswer, 0> kHostAnswers{};

TbxPixMapHandle& display_map() {
  static TbxPixMapHandle map = nullptr;
  return map;
}

COLORREF* custom_colours() {
  static COLORREF colours[16] = {};
  return colours;
}

uint8_t abort_proc() {
  if (!check_user_abort()) return 0;
  if (ThirdPartyModuleRecord* owner = module_callback_state().progress_owner) owner->cancelled = 1;
  return 255;
}

void progress_proc(int32_t done, int32_t total) {
  ModuleCallbackState& s = module_callback_state();
  ThirdPartyModuleRecord* owner = s.progress_owner;
  if (!owner) return;
  if (!owner->progress_shown) {
    owner->progress_shown = 1;
    unsigned char title[256] = {};
    get_indexed_pstring(title, kMessageList, s.progress_title);
    begin_progress(title);
  }
  s.in_progress_call = 1;
  set_progress(static_cast<uint16_t>(module_progress_value(done, total)), true);
  s.in_progress_call = 0;
}

void host_proc(int16_t, int32_t* value) {
  if (!value) return;
  for (const HostAnswer& a : kHostAnswers)
    if (a.question == *value) {
      *value = a.answer;
      return;
    }
  module_callback_state().host_feature_asked = 1;
}

void process_event_proc(void* event_record) {
  const auto* event = static_cast<const TbxEventRecord*>(event_record);
  if (!event || (event->what != kUpdateEvent && event->what != kActivateEvent)) return;
  auto* window = reinterpret_cast<TbxWindowRecord*>(event->message);
  if (!window) return;
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_begin_window_redraw(window);
  tbx_set_current_port(reinterpret_cast<TbxCGrafPort*>(window));
  if (WindowHandlerRecord* handlers = get_window_handlers(window)) {
    EventProc proc = event->what == kUpdateEvent ? handlers->update : handlers->activate;
    if (proc) proc(handlers, event);
  }
  tbx_end_window_redraw(window);
  tbx_set_current_port(saved);
}

ModuleResult display_pixels_proc(const PSPixelMap* source, const ModuleVRect* r, int32_t row, int32_t column,
                                 void* context) {
  if (!source || !r || source->imageMode != kModuleModeRGB) return kDisplayRefused;
  const int32_t width = r->right - r->left, height = r->bottom - r->top;
  if (width <= 0 || height <= 0) return 0;
  if (!ITileManager::instance().memory_prep(static_cast<uint64_t>(width) * height * 4 + 0x8000)) return kModuleMemFull;
  TbxPixMapHandle& map = display_map();
  if (!map) map = new_pixmap32_header();
  if (!map) return kModuleMemFull;
  auto* pixels = reinterpret_cast<uint32_t*>(tbx_alloc_block(width * height * 4));
  if (!pixels) return kModuleMemFull;
  set_pixmap32_bits(map, static_cast<int16_t>(height), static_cast<int16_t>(width), pixels);
  const int32_t plane = source->planeBytes == 1 ? 1 : source->planeBytes;
  const auto* base = static_cast<const uint8_t*>(source->baseAddr) +
                     static_cast<ptrdiff_t>(source->rowBytes) * (r->top - source->bounds.top) +
                     static_cast<ptrdiff_t>(source->colBytes) * (r->left - source->bounds.left);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* p = base + static_cast<ptrdiff_t>(source->rowBytes) * y;
    for (int32_t x = 0; x < width; ++x, p += source->colBytes)
      pixels[y * width + x] = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[plane]) << 8 | p[2 * plane];
  }
  // The context is the port to draw in; without one the current port.
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  TbxCGrafPort* port = context ? static_cast<TbxCGrafPort*>(context) : saved;
  if (port && port->portPixMap) {
    tbx_set_current_port(port);
    const ShortRect from{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
    const ShortRect to{static_cast<int16_t>(row), static_cast<int16_t>(column), static_cast<int16_t>(row + height),
                       static_cast<int16_t>(column + width)};
    tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*map), reinterpret_cast<TbxBitMap*>(*port->portPixMap), &from, &to,
                    kDitheredCopy, nullptr);
    tbx_set_current_port(saved);
  }
  tbx_free_block(pixels);
  (*map)->baseAddr = nullptr;
  return 0;
}

// The standard conversions, on 0..1 values.
void hsb_to_rgb(double h, double s, double v, double* r, double* g, double* b) {
  if (s <= 0.0) {
    *r = *g = *b = v;
    return;
  }
  h = std::fmod(h, 360.0) / 60.0;
  const int sector = static_cast<int>(h);
  const double f = h - sector, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0: *r = v, *g = t, *b = p; break;
    case 1: *r = q, *g = v, *b = p; break;
    case 2: *r = p, *g = v, *b = t; break;
    case 3: *r = p, *g = q, *b = v; break;
    case 4: *r = t, *g = p, *b = v; break;
    default: *r = v, *g = p, *b = q; break;
  }
}

// The colour as 16-bit red, green and blue.
void to_rgb16(int16_t space, const int16_t* c, uint16_t* out) {
  switch (space) {
    case kColorSpaceRGB:
      for (int i = 0; i < 3; ++i) out[i] = static_cast<uint16_t>((c[i] & 0xFF) * 257);
      break;
    case kColorSpaceGray:
      for (int i = 0; i < 3; ++i) out[i] = static_cast<uint16_t>((c[0] & 0xFF) * 257);
      break;
    case kColorSpaceCMYK:
      for (int i = 0; i < 3; ++i) out[i] = static_cast<uint16_t>((255 - (c[i] & 0xFF)) * 257);
      break;
    case kColorSpaceHSB: {
      double r, g, b;
      hsb_to_rgb((c[0] & 0xFF) * 257 / 65535.0 * 360.0, (c[1] & 0xFF) * 257 / 65535.0, (c[2] & 0xFF) * 257 / 65535.0,
                 &r, &g, &b);
      out[0] = static_cast<uint16_t>(r * 65535.9);
      out[1] = static_cast<uint16_t>(g * 65535.9);
      out[2] = static_cast<uint16_t>(b * 65535.9);
      break;
    }
    default: out[0] = out[1] = out[2] = 0; break;
  }
}

void set_components(int16_t* c, int16_t a, int16_t b, int16_t d, int16_t e) {
  c[0] = a, c[1] = b, c[2] = d, c[3] = e;
}

void convert_colour(ColorServicesInfo* info) {
  const int16_t from = info->sourceSpace, to = info->resultSpace;
  if (from == to || from > kColorSpaceHSL || from < 0) return;
  int16_t* c = info->colorComponents;
  const int16_t r = c[0] & 0xFF, g = c[1] & 0xFF, b = c[2] & 0xFF, k = c[3] & 0xFF;
  if (from == kColorSpaceRGB && to == kColorSpaceCMYK) return set_components(c, 255 - r, 255 - g, 255 - b, 0);
  if (from == kColorSpaceRGB && to == kColorSpaceGray)
    return set_components(c, static_cast<int16_t>((30 * r + 59 * g + 11 * b) / 100), 0, 0, 0);
  if (from == kColorSpaceRGB && to == kColorSpaceHSB) {
    uint16_t rgb[3];
    to_rgb16(kColorSpaceRGB, c, rgb);
    const uint16_t hi = std::max({rgb[0], rgb[1], rgb[2]}), lo = std::min({rgb[0], rgb[1], rgb[2]});
    if ((rgb[0] >> 8) == (rgb[1] >> 8) && (rgb[1] >> 8) == (rgb[2] >> 8))
      return set_components(c, 0, 0, static_cast<int16_t>(rgb[0] >> 8), 0);
    const double d = hi - lo;
    double hue = rgb[0] == hi ? (rgb[1] - rgb[2]) / d : rgb[1] == hi ? 2.0 + (rgb[2] - rgb[0]) / d : 4.0 + (rgb[0] - rgb[1]) / d;
    hue *= 60.0;
    if (hue < 0) hue += 360.0;
    const auto h16 = static_cast<uint32_t>(hue / 360.0 * 65535.0);
    const auto s16 = static_cast<uint32_t>(d / hi * 65535.0);
    return set_components(c, static_cast<int16_t>(h16 >> 8), static_cast<int16_t>(s16 >> 8), static_cast<int16_t>(hi >> 8), 0);
  }
  if (to == kColorSpaceRGB && (from == kColorSpaceHSB || from == kColorSpaceCMYK || from == kColorSpaceGray)) {
    uint16_t rgb[3];
    to_rgb16(from, c, rgb);
    return set_components(c, static_cast<int16_t>(rgb[0] >> 8), static_cast<int16_t>(rgb[1] >> 8),
                          static_cast<int16_t>(rgb[2] >> 8), 0);
  }
  if (from == kColorSpaceCMYK && to == kColorSpaceGray) {
    const int16_t gray = r == 0 && g == 0 && b == 0
                             ? static_cast<int16_t>(255 - k)
                             : static_cast<int16_t>((30 * (255 - r) + 59 * (255 - g) + 11 * (255 - b)) / 100);
    return set_components(c, gray, 0, 0, 0);
  }
  if (from == kColorSpaceGray && to == kColorSpaceCMYK) return set_components(c, 0, 0, 0, static_cast<int16_t>(255 - r));
  // Conversions the host has none for give black.
  if ((from == kColorSpaceRGB && to == kColorSpaceHSL) || (from == kColorSpaceHSL && to == kColorSpaceRGB) ||
      (from == kColorSpaceGray && (to == kColorSpaceHSB || to == kColorSpaceHSL)))
    set_components(c, 0, 0, 0, 0);
}

void choose_colour(ColorServicesInfo* info) {
  uint16_t rgb[3];
  to_rgb16(info->sourceSpace, info->colorComponents, rgb);
  CHOOSECOLORA cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = host_globals().mainWindow;
  cc.rgbResult = RGB(rgb[0] >> 8, rgb[1] >> 8, rgb[2] >> 8);
  cc.lpCustColors = custom_colours();
  cc.Flags = CC_FULLOPEN | CC_RGBINIT;
  if (!ChooseColorA(&cc)) return;
  set_components(info->colorComponents, GetRValue(cc.rgbResult), GetGValue(cc.rgbResult), GetBValue(cc.rgbResult),
                 info->colorComponents[3]);
  info->resultSpace = kColorSpaceRGB;
}

ModuleResult color_services_proc(ColorServicesInfo* info) {
  if (!info) return 0;
  switch (info->selector) {
    case kChooseColor: choose_colour(info); break;
    case kConvertColor: convert_colour(info); break;
    case kSamplePoint: set_components(info->colorComponents, 255, 255, 255, 255); break;
    case kGetSpecialColor:
      if (info->selectorParameter.specialColorID == 0) set_components(info->colorComponents, 255, 255, 255, 255);
      else if (info->selectorParameter.specialColorID == 1) set_components(info->colorComponents, 0, 0, 0, 0);
      break;
    default: break;
  }
  return 0;
}

bool in_buffer_range(ModuleBufferID id) {
  const ModuleCallbackState& s = module_callback_state();
  const auto v = reinterpret_cast<uintptr_t>(id);
  return id && v >= s.lowest_buffer && v <= s.highest_buffer;
}

ModuleResult buffer_allocate(int32_t size, ModuleBufferID* out) {
  if (!out || size < 0) return -1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(size));
  if (!block) return -1;
  *out = block;
  ModuleCallbackState& s = module_callback_state();
  const auto v = reinterpret_cast<uintptr_t>(block);
  s.lowest_buffer = std::min(s.lowest_buffer, v);
  s.highest_buffer = std::max(s.highest_buffer, v);
  return 0;
}
void* buffer_lock(ModuleBufferID id, uint8_t) { return in_buffer_range(id) ? GlobalLock(id) : nullptr; }
void buffer_unlock(ModuleBufferID id) {
  if (in_buffer_range(id)) GlobalUnlock(id);
}
void buffer_free(ModuleBufferID id) {
  if (in_buffer_range(id)) GlobalFree(id);
}

ModuleHandleRef handle_new(int32_t size) {
  return size < 0 ? nullptr : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(size));
}
void handle_dispose(ModuleHandleRef h) {
  if (h) GlobalFree(h);
}
int32_t handle_get_size(ModuleHandleRef h) { return h ? static_cast<int32_t>(GlobalSize(h)) : 0; }
ModuleResult handle_set_size(ModuleHandleRef h, int32_t size) {
  if (!h || size < 0) return -1;
  return GlobalReAlloc(h, static_cast<SIZE_T>(size), 0) ? 0 : -1;
}
void* handle_lock(ModuleHandleRef h, uint8_t) { return h ? GlobalLock(h) : nullptr; }
void handle_unlock(ModuleHandleRef h) {
  if (h) GlobalUnlock(h);
}
void handle_recover_space(int32_t) {}

}  // namespace

ModuleCallbackState& module_callback_state() {
  static ModuleCallbackState state;
  return state;
}

int16_t module_progress_value(int32_t done, int32_t total) {
  int64_t v;
  if (done >= total) v = 0xFFFF;
  else if (total <= 32766) v = int64_t{done} * 65536 / total;
  else if (total > 0x7FFFFE) v = int64_t{done} * 16 / (total >> 12);
  else v = int64_t{done} * 256 / (total >> 8);
  return static_cast<int16_t>(v);
}

TestAbortProc module_abort_proc() { return &abort_proc; }

ProgressProc module_progress_proc(ThirdPartyModuleRecord* record) {
  ModuleCallbackState& s = module_callback_state();
  if (!s.progress_owner) s.progress_owner = record;
  return &progress_proc;
}

HostProc module_host_proc() { return &host_proc; }
ProcessEventProc module_process_event_proc() { return &process_event_proc; }
DisplayPixelsProc module_display_pixels_proc() { return &display_pixels_proc; }
ColorServicesProc module_color_services_proc() { return &color_services_proc; }

BufferProcs* fill_buffer_procs(ThirdPartyModuleRecord*, BufferProcs* table) {
  ModuleCallbackState& s = module_callback_state();
  s.lowest_buffer = UINTPTR_MAX;
  s.highest_buffer = 0;
  *table = BufferProcs{2, 5, &buffer_allocate, &buffer_lock, &buffer_unlock, &buffer_free, &module_free_memory};
  return table;
}

HandleProcs* fill_handle_procs(ThirdPartyModuleRecord*, HandleProcs* table) {
  *table = HandleProcs{1,           7,           &handle_new,    &handle_dispose,       &handle_get_size,
                       &handle_set_size, &handle_lock, &handle_unlock, &handle_recover_space};
  return table;
}

int32_t module_free_memory() {
  return static_cast<int32_t>(std::min<uint64_t>(IRIP::GetTotalMemForApp(), INT32_MAX));
}

bool prepare_module_memory(int64_t bytes) {
  ITileManager& tiles = ITileManager::instance();
  const int64_t wanted = std::max<int64_t>(bytes, int64_t{4} * tiles.GetDesiredFreeMem());
  return tiles.memory_prep(static_cast<uint64_t>(wanted));
}

ModulePlatformData* module_platform_data() {
  ModulePlatformData& d = module_callback_state().platform_data;
  d.hwnd = host_globals().mainWindow;
  return &d;
}

void end_module_progress(ThirdPartyModuleRecord* record) {
  if (!record || !record->progress_shown) return;
  end_progress();
  record->progress_shown = 0;
}

void release_module_progress(ThirdPartyModuleRecord* record) {
  ModuleCallbackState& s = module_callback_state();
  if (s.progress_owner == record) s.progress_owner = nullptr;
}

void show_module_host_feature_message() { alert_message_text(kHostFeatureMessage); }

void release_module_display_map() {
  TbxPixMapHandle& map = display_map();
  if (map) dispose_pixmap32(map);
  map = nullptr;
}
