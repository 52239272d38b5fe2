/*
 * Paints a row of menu titles into the palette's offscreen and, on a press, runs a loop that opens
 * one menu after another until something is chosen or the pointer leaves past an end. Menus are
 * looked up by id at each use, so a menu installed or removed later is noticed. Draw and the
 * highlight in Click both take a title's place from TitleLeft, which keeps them aligned. Click
 * inverts the title directly in the window and asks for a redraw when it is done.
 */
#include "palettes/objects/menu_bar_object.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/graphics/packed_colours.h"
#include "commands/menu_state.h"
#include "commands/control_groups.h"
#include "document/tree/FixedPoint.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/object_drawing.h"
#include "palettes/objects/palette_drawing_routines.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_text_entry.h"
#include "palettes/picture_text.h"
#include "palettes/records/palette_stream.h"
#include "palettes/small_pixmap.h"
#include "shapes/raster/scan_bitmap.h"
#include "sys_colors.h"
#include "text/interface_vector_font.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_resource.h"
#include "tbx_text.h"
#include "tbx_window.h"
#include "TbxMenuRecord.h"
#include "TbxWindowRecord.h"

namespace {

constexpr uint32_t kMenuType = fourcc("MENU");
constexpr int16_t kBaselineLift = 4;
// Titles are drawn in the interface vector font at 10 points, a little bolder than labels.
constexpr int32_t kTitlePixel = 0x10000;
constexpr int32_t kTitleSize = 10 * kTitlePixel;
constexpr int32_t kTitleWeight = 0x15000;
constexpr int16_t kSystemFont = 0;
constexpr int16_t kSystemFontSize = 12;
constexpr int16_t kPopupMenuFont = 1;
constexpr int16_t kPopupMenuSize = 10;
// The outermost titles have no neighbour on one side, so their roaming span is opened to the end
// of the coordinate range there.
constexpr int16_t kFarLeft = -32768;
constexpr int16_t kFarRight = 32767;

// The result points into the menu's own storage, with the length in its first byte; copy it before
// changing it.
const unsigned char* title_of(TbxMenuHandle menu) {
  return menu && *menu ? reinterpret_cast<const TbxMenuRecord*>(*menu)->menuTitle : nullptr;
}

// The small menu font for the menu and every sub-menu it names.
void use_small_font(TbxMenuHandle menu, int depth = 0) {
  // The depth limit ends the recursion when sub-menus name each other in a circle.
  if (!menu || depth > 8) return;
  tbx_set_popup_menu_font(menu, kPopupMenuFont, kPopupMenuSize);
  const int16_t items = tbx_count_menu_items(menu);
  for (int16_t i = 1; i <= items; ++i)
    if (tbx_get_menu_item_command(menu, i) == kTbxSubmenuCommand)
      use_small_font(tbx_find_menu(tbx_get_menu_item_mark(menu, i)), depth + 1);
}

// While a menu is open the pointer may roam the column above its title (from the screen's top
// to just below the bar) and everything below the bar; leaving that ends the menu.
struct Roaming {
  int16_t bar_bottom = 0;  // global
  int16_t left = 0;        // global, the span of the open title
  int16_t right = 0;
  ShortPoint last{};
};

// Answers true to end the open menu. The point is stored on each call because Click later reads
// the last one to learn which way the pointer went. With bar_bottom 41 and a span of 66 to 131,
// the point h 140, v 30 ends the menu, while h 140, v 60 does not.
bool left_roaming(ShortPoint at, void* data) {
  auto* r = static_cast<Roaming*>(data);
  r->last = at;
  if (at.v > r->bar_bottom) return false;
  return at.h < r->left || at.h >= r->right;
}

}  // namespace

MenuBarTracker& menu_bar_tracker() {
  static MenuBarTracker tracker = tbx_track_popup_menu_watched;
  return tracker;
}

int16_t menu_title_offset(int16_t menu_id) {
  // Only the resource's name is wanted, so loading is switched off for the lookup and put back
  // before any return.
  const bool loading = tbx_resource_loading();
  tbx_set_resource_loading(0);
  TbxHandle resource = tbx_find_resource(kMenuType, menu_id);
  tbx_set_resource_loading(loading ? 1 : 0);
  if (!resource) return 0;
  unsigned char name[256] = {};
  tbx_read_resource_info(resource, nullptr, nullptr, name);
  char text[257] = {};
  std::memcpy(text, name + 1, name[0]);
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // The whole name must be a number: "-12" gives -12, while "12a" and an empty name give 0. A
  // value too large for 16 bits is clamped, so "40000" gives 32767.
  if (end == text || *end != '\0') return 0;
  return static_cast<int16_t>(std::clamp<long>(value, -32768, 32767));
}

menu_bar_object::menu_bar_object(PaletteRecordReader& reader) : palette_obj(reader) {
  first_title_offset = reader.Short();
  title_spacing = reader.Short();
  title_count = reader.Short();
  for (int16_t& id : menu_ids) id = reader.Short();
  reserved_a = reader.Long();
  reserved_b = reader.Long();
  reserved_c = reader.Short();
  reserved_d = reader.Short();
}

// Gaps count: with menus installed at positions 0 and 2 only, the answer is 3. All five positions
// are checked, whatever title_count says.
int16_t menu_bar_object::InstalledTitles() const {
  int16_t k = 0;
  for (int16_t i = 0; i < kMenuBarMostTitles; ++i)
    if (tbx_find_menu(menu_ids[i])) k = static_cast<int16_t>(i + 1);
  return k;
}

// With the bar at 0, a first offset of 10, a spacing of 60 and a shift of -4, title 2 begins at 10
// + 120 - 4 = 126. The caller keeps c within menu_ids.
int16_t menu_bar_object::TitleLeft(int16_t c) const {
  return static_cast<int16_t>(draw_rect.left + first_title_offset + c * title_spacing + menu_title_offset(menu_ids[c]));
}

bool menu_bar_object::Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) {
  if (pass != kPaletteDrawOffscreenPass || !offscreen || !meets(draw_rect, clip)) return false;
  const PackedRgb face = system_color_packed(COLOR_MENU);
  const PackedRgb ink = system_color_packed(COLOR_MENUTEXT);
  // The offscreen's top left pixel is the clip's corner, so window coordinates are moved by that
  // corner.
  const auto to_offscreen = [&](const ShortRect& r) {
    return tbx_moved_rect(r, static_cast<int16_t>(-clip->left), static_cast<int16_t>(-clip->top));
  };
  fill_pixmap_rect(offscreen, to_offscreen(draw_rect), face);
  fill_pixmap_rect(offscreen,
                   to_offscreen(ShortRect{static_cast<int16_t>(draw_rect.bottom - 1), draw_rect.left, draw_rect.bottom,
                                          draw_rect.right}),
                   ink);
  CFont* font = interface_vector_font();
  if (!font) return true;
  // The titles are drawn only inside the part of the bar this pass repaints.
  ShortRect shown;
  tbx_intersect_rect(&draw_rect, clip, &shown);
  const ShortRect limit = to_offscreen(shown);
  const int32_t columns = small_pixmap_columns(offscreen);
  const int32_t rows = small_pixmap_rows(offscreen);
  // The bitmap below is made by plain pointer arithmetic, so an area that is empty or reaches
  // outside the pixel map must stop here. The bar itself is already painted, hence true.
  if (limit.left < 0 || limit.top < 0 || limit.right > columns || limit.bottom > rows || limit.right <= limit.left ||
      limit.bottom <= limit.top)
    return true;
  ScanBitmap bitmap;
  // The bitmap begins at the corner of the shown part but keeps the row length of the whole pixel
  // map, four bytes a pixel. Text is thereby confined to that part.
  describe_pixel_buffer(bitmap, small_pixmap_pixels(offscreen) + int32_t{limit.top} * columns + limit.left,
                        limit.right - limit.left, limit.bottom - limit.top, columns * 4);
  // title_count comes from the record and may exceed the five ids held.
  const int16_t count = std::min<int16_t>(title_count, kMenuBarMostTitles);
  for (int16_t c = 0; c < count; ++c) {
    const unsigned char* title = title_of(tbx_find_menu(menu_ids[c]));
    if (!title || title[0] == 0) continue;
    const bool loading = tbx_resource_loading();
    tbx_set_resource_loading(0);
    const bool has_resource = tbx_find_resource(kMenuType, menu_ids[c]) != nullptr;
    tbx_set_resource_loading(loading ? 1 : 0);
    if (!has_resource) continue;
    // Measured from the shown part, where the bitmap starts: a title at 126 with the shown part
    // starting at 100 gets 26 pixels. It is negative for a title that begins further left.
    const FixedPoint origin{(TitleLeft(c) - shown.left) * kTitlePixel,
                            (draw_rect.bottom - kBaselineLift - shown.top) * kTitlePixel};
    draw_vector_text(&bitmap, font, std::string_view(reinterpret_cast<const char*>(title + 1), title[0]), kTitleSize,
                     origin, ink, kTitleWeight, false, false);
  }
  return true;
}

bool menu_bar_object::Click(TbxEventRecord* event) {
  if (!event || !palette || !palette->window) return false;
  make_palette_current(this);
  TbxWindowRecord* window = palette->window;
  // Waiting updates are painted first, because the highlight inverts whatever pixels are there.
  // The region is in global coordinates and is moved into the window's own.
  if (window->updateRgn && !tbx_region_is_empty(window->updateRgn)) {
    ShortRect pending{};
    tbx_region_bounds(window->updateRgn, &pending);
    pending = tbx_moved_rect(pending, -window->port.globalOriginH, -window->port.globalOriginV);
    redraw_palette_rect(palette, &pending, 0);
  }
  const int16_t k = InstalledTitles();
  // Also keeps the division below from meeting a zero spacing.
  if (k == 0 || title_spacing <= 0) return false;
  end_palette_text_entry();

  // A first guess that ignores the titles' own shifts; the block below corrects it by at most one
  // title.
  int16_t c = static_cast<int16_t>(std::clamp((event->where.h - first_title_offset) / title_spacing, 0, k - 1));
  {
    const int16_t own = menu_title_offset(menu_ids[c]);
    const int16_t u = static_cast<int16_t>(draw_rect.left + first_title_offset + c * title_spacing + std::min<int16_t>(own, 0));
    int16_t right = static_cast<int16_t>(u + title_spacing + 1);
    if (c + 1 < kMenuBarMostTitles) {
      const int16_t next = menu_title_offset(menu_ids[c + 1]);
      // A next title shifted further left takes over part of this one's span. With the bar at 0,
      // offset 10, spacing 60, c 1, own 0 and next -20, right is 131 - 20 = 111, so a press at 115
      // moves on to title 2.
      if (next < own) right = static_cast<int16_t>(right - (own - next));
    }
    if (event->where.h < u - 4 && c > 0) --c;
    else if (event->where.h >= right && c < k - 1) ++c;
  }

  ShortRect highlight{};
  bool lit = false;
  int16_t reference = event->where.h;
  // Each turn opens one menu; only a move to a neighbour goes round again.
  while (c >= 0 && c < k) {
    TbxMenuHandle menu = tbx_find_menu(menu_ids[c]);
    unsigned char title[256] = {};
    // Works on a copy, since fitting shortens the text in place and the menu must keep its title.
    if (const unsigned char* own = title_of(menu)) std::memcpy(title, own, static_cast<size_t>(own[0]) + 1);
    // The last title has no follower to run into, so it is not shortened. With a spacing of 60,
    // others measuring 58 or more are fitted to 58.
    if (c + 1 != title_count && measure_label_width(title) >= title_spacing - 2)
      fit_text_with_ellipsis(title, static_cast<int16_t>(title_spacing - 2));
    const int16_t width = measure_label_width(title);
    tbx_set_text_font(kSystemFont);
    tbx_set_text_size(kSystemFontSize);

    const int16_t x = TitleLeft(c);
    highlight = ShortRect{draw_rect.top, static_cast<int16_t>(x - 2), static_cast<int16_t>(draw_rect.bottom - 1),
                          static_cast<int16_t>(x + width + 2)};
    // Inverting the same pixels twice restores them; lit records whether the title is inverted
    // now.
    tbx_invert_rect(&highlight);
    lit = true;

    // The roaming area in screen coordinates.
    ShortPoint span_left{draw_rect.bottom, static_cast<int16_t>(draw_rect.left + first_title_offset + c * title_spacing - 4)};
    // The span overlaps the neighbours a little: with the bar at 0, offset 10, spacing 60 and c 1
    // it runs from 66 to 131.
    ShortPoint span_right{draw_rect.bottom, static_cast<int16_t>(span_left.h + title_spacing + 5)};
    tbx_port_to_screen_point(&span_left);
    tbx_port_to_screen_point(&span_right);
    Roaming roaming{static_cast<int16_t>(span_left.v + 1), c == 0 ? kFarLeft : span_left.h,
                    c == k - 1 ? kFarRight : span_right.h, {}};

    use_small_font(menu);
    ShortPoint corner{highlight.bottom, static_cast<int16_t>(highlight.left + 1)};
    tbx_port_to_screen_point(&corner);
    bool ended = false;
    // Without a menu the choice is 0 and ended stays false, so the loop stops below.
    const int32_t choice = menu ? menu_bar_tracker()(menu, corner.v, corner.h, 0, left_roaming, &roaming, &ended) : 0;
    make_palette_current(this);
    if (ended) {
      ShortPoint pointer = roaming.last;
      tbx_screen_to_port_point(&pointer);
      const int16_t next = pointer.h < reference ? static_cast<int16_t>(c - 1) : static_cast<int16_t>(c + 1);
      // Past either end there is nothing to open; the title is still lit and is cleared by the
      // redraw after the loop.
      if (next < 0 || next >= k) break;
      c = next;
      // The next move is judged from about the middle of the new title, not from the press:
      // spacing 60 and c 2 give 30 + 120 = 150, kept within the bar.
      reference = std::clamp<int16_t>(static_cast<int16_t>(title_spacing / 2 + c * title_spacing),
                                      static_cast<int16_t>(draw_rect.left - 1), static_cast<int16_t>(draw_rect.right - 2));
      tbx_invert_rect(&highlight);
      lit = false;
      continue;
    }
    // The low word is the item number, 0 when nothing was chosen.
    if ((choice & 0xFFFF) != 0) {
      if (menu_choice_captured()) captured_menu_selection() = choice;
      else handle_menu_selection(choice, static_cast<int16_t>(event->modifiers), this);
    }
    break;
  }
  // A redraw is right even if the command has repainted the bar, where a second inversion would
  // light the title again.
  if (lit || !tbx_empty_rect(highlight)) {
    make_palette_current(this);
    tbx_request_redraw_rect(&highlight);
  }
  return true;
}

// Same order as the constructor, 28 bytes in all; the reserved values go back as they were read.
void menu_bar_object::WriteRecord(uint8_t*& cursor, bool big_endian) {
  PaletteRecordWriter writer(cursor, static_cast<size_t>(RecordSize()), big_endian);
  writer.Short(first_title_offset);
  writer.Short(title_spacing);
  writer.Short(title_count);
  for (int16_t id : menu_ids) writer.Short(id);
  writer.Long(reserved_a);
  writer.Long(reserved_b);
  writer.Short(reserved_c);
  writer.Short(reserved_d);
  cursor += RecordSize();
}
