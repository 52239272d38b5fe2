/*
 * Turns 16 by 16 Toolbox cursor records into native Windows cursors and shows them. The setters
 * build or look up a native cursor through make_native, then pass it to show, which remembers it
 * and makes it current. The lookup functions return a resource handle only if it is long enough
 * for its kind, and null otherwise.
 */
#include "tbx_cursor.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "gdi.h"
#include "tbx_globals.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "win32_user.h"

namespace {

constexpr TbxCursor kArrow{
    {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00, 0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600,
     0x0300, 0x0300, 0x0000},
    {0xC000, 0xE000, 0xF000, 0xF800, 0xFC00, 0xFE00, 0xFF00, 0xFF80, 0xFFC0, 0xFFE0, 0xFE00, 0xEF00, 0xCF00,
     0x8780, 0x0780, 0x0380},
    ShortPoint{1, 1}};

constexpr int32_t kColorPixelBytes = 16 * 16 * 4;

struct CursorState {
  std::map<std::string, HCURSOR> native;  // by the record's bytes (and colour pixels)
  // Null until a cursor is first shown or asked for; current_native_cursor then fills in the
  // arrow.
  HCURSOR current = nullptr;
};
CursorState& cs() {
  static CursorState s;
  return s;
}

// The Resource Manager hands cursors out in memory order; a record too short for what it
// claims to be is not a cursor.
bool complete(TbxHandle h, int32_t pixel_bytes) {
  return h && *h && tbx_get_handle_size(h) >= static_cast<int32_t>(sizeof(TbxCursor)) + pixel_bytes;
}

// Toolbox cursors: mask set = opaque, image set = black. The native monochrome form: an AND
// mask over an XOR image, rows of 16 bits, most significant bit first.
HCURSOR make_native(const TbxCursor& c, const uint32_t* pixels) {
  // The key includes the hot spot, so equal images with different hot spots stay apart. Colour
  // keys are longer and cannot match monochrome ones.
  std::string key(reinterpret_cast<const char*>(&c), sizeof c);
  if (pixels) key.append(reinterpret_cast<const char*>(pixels), kColorPixelBytes);
  auto it = cs().native.find(key);
  if (it != cs().native.end()) return it->second;
  if (!pixels && std::memcmp(&c, &kArrow, sizeof c) == 0) {
    HCURSOR arrow = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    cs().native[key] = arrow;
    return arrow;
  }
  unsigned char bits[64 * 2] = {};
  for (int y = 0; y < 16; ++y) {
    uint16_t and_row = static_cast<uint16_t>(~c.mask[y]);
    // Mask 1 with image 1 gives AND 0, XOR 0: black. Mask 1 with image 0 gives 0, 1: white. Mask 0
    // with image 1 gives 1, 1, which inverts the screen.
    uint16_t xor_row = pixels ? 0 : static_cast<uint16_t>(c.mask[y] ^ c.image[y]);
    // CreateBitmap reads bytes left to right, so the high byte goes first: 0x4000 becomes 0x40,
    // 0x00.
    bits[2 * y] = static_cast<unsigned char>(and_row >> 8);
    bits[2 * y + 1] = static_cast<unsigned char>(and_row);
    bits[32 + 2 * y] = static_cast<unsigned char>(xor_row >> 8);
    bits[32 + 2 * y + 1] = static_cast<unsigned char>(xor_row);
  }
  ICONINFO info{};
  info.fIcon = FALSE;
  // The native field is unsigned, so a negative hot spot would turn into a huge one.
  info.xHotspot = static_cast<DWORD>(std::max<int16_t>(c.hotSpot.h, 0));
  info.yHotspot = static_cast<DWORD>(std::max<int16_t>(c.hotSpot.v, 0));
  // Without a colour bitmap, Windows expects the mask at double height: AND rows above, XOR rows
  // below.
  info.hbmMask = CreateBitmap(16, pixels ? 16 : 32, 1, 1, bits);
  info.hbmColor = pixels ? CreateBitmap(16, 16, 1, 32, pixels) : nullptr;
  HCURSOR cursor = reinterpret_cast<HCURSOR>(CreateIconIndirect(&info));
  // CreateIconIndirect copies both bitmaps, so they are released here even if it failed.
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  // The fallback arrow is cached too, so a failed record is not tried again.
  if (!cursor) cursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  cs().native[key] = cursor;
  return cursor;
}

void show(HCURSOR cursor) {
  cs().current = cursor;
  SetCursor(cursor);
}

}  // namespace

namespace tbx {
const TbxCursor& arrow_cursor() { return kArrow; }
HCURSOR current_native_cursor() {
  if (!cs().current) cs().current = make_native(kArrow, nullptr);
  return cs().current;
}
}  // namespace tbx

TbxHandle tbx_get_cursor(int16_t id) {
  TbxHandle h = tbx_find_resource(kTbxCursorType, id);
  return complete(h, 0) ? h : nullptr;
}

TbxHandle tbx_get_color_cursor(int16_t id) {
  TbxHandle h = tbx_find_resource(kTbxColorCursorType, id);
  return complete(h, kColorPixelBytes) ? h : nullptr;
}

void tbx_set_cursor(const TbxCursor* cursor) { show(make_native(cursor ? *cursor : kArrow, nullptr)); }

void tbx_set_color_cursor(TbxHandle cursor) {
  if (!cursor || !*cursor || tbx_get_handle_size(cursor) < static_cast<int32_t>(sizeof(TbxCursor)) + kColorPixelBytes) {
    tbx_show_arrow_cursor();
    return;
  }
  TbxCursor c;
  // Works on copies, so the masking below leaves the resource's own data unchanged.
  std::memcpy(&c, *cursor, sizeof c);
  uint32_t pixels[256];
  std::memcpy(pixels, *cursor + sizeof(TbxCursor), sizeof pixels);
  // Opaque pixels only where the mask says so; the top byte is the native image's alpha.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // The leftmost pixel, x = 0, is bit 15.
      bool opaque = (c.mask[y] >> (15 - x)) & 1;
      pixels[y * 16 + x] = opaque ? (pixels[y * 16 + x] & 0x00FFFFFF) | 0xFF000000u : 0;
    }
  show(make_native(c, pixels));
}

void tbx_show_arrow_cursor() {
  if (TbxGlobalsTable* g = tbx_program_globals(); g && g->arrow) *g->arrow = kArrow;
  show(make_native(kArrow, nullptr));
}
