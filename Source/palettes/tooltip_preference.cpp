/*
 * Reads and stores the tooltip preference, and builds help-tag windows. A tag is made in two
 * passes: the lines are measured first, because their widest one sizes the window, and are drawn
 * once the window exists. Both passes switch the current port, which is put back at the end.
 */
#include "palettes/tooltip_preference.h"

#include <algorithm>
#include <vector>

#include "app/files/preference_fields.h"
#include "app/graphics/packed_colours.h"
#include "app/graphics/screen_geometry.h"
#include "app/text/text_conversions.h"
#include "commands/menu_state.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

bool show_tooltips_preference() { return show_tooltips_byte() != 0; }

void set_tooltips_preference(bool value) {
  show_tooltips_byte() = value ? 1 : 0;
  save_preference_records();
}

TbxWindowRecord* show_help_tag(const std::wstring& text, ShortPoint point, TbxWindowRecord* window) {
  if (text.empty() || main_menus_disabled()) return nullptr;
  std::vector<std::wstring> lines(1);
  for (wchar_t c : text) {
    // "a\rb" gives two lines; a return at the end leaves an empty last line that still takes its
    // height.
    if (c == L'\r') lines.emplace_back();
    else lines.back() += c;
  }
  TbxCGrafPort* saved = tbx_current_port();
  ShortPoint global = point;
  if (window) {
    tbx_set_current_port(&window->port);
    tbx_port_to_screen_point(&global);
  }
  // Widths are measured in the same font and size the tag is drawn with below.
  tbx_set_text_font(kHelpTagFont);
  tbx_set_text_size(kHelpTagFontSize);
  std::vector<std::vector<unsigned char>> texts;
  int16_t width = 0;
  for (const std::wstring& line : lines) {
    std::vector<unsigned char> bytes(256, 0);
    pstring_from_wide(bytes.data(), line.c_str());
    width = std::max<int16_t>(width, tbx_pstr_width(bytes.data()));
    texts.push_back(std::move(bytes));
  }
  // With the global point at v 100, h 200 and two lines, the wider 60 pixels, the tag spans 120 to
  // 146 down and 205 to 269 across.
  const auto top = static_cast<int16_t>(global.v + kHelpTagBelow), left = static_cast<int16_t>(global.h + kHelpTagRight);
  ShortRect bounds{top, left, static_cast<int16_t>(top + kHelpTagLineHeight * static_cast<int16_t>(lines.size())),
                   static_cast<int16_t>(left + width + 2 * kHelpTagMargin)};
  move_rect_onto_monitor(get_screen_geometry(), bounds);
  static const unsigned char kNoTitle[] = "\x00";
  TbxWindowRecord* tag = tbx_new_window(&bounds, kNoTitle, true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  if (tag) {
    tbx_set_current_port(&tag->port);
    tbx_set_text_font(kHelpTagFont);
    tbx_set_text_size(kHelpTagFontSize);
    const ShortRect& all = tag->port.portRect;
    tbx_erase_rect(&all);
    set_fore_color_packed(0);
    tbx_frame_rect(&all);
    for (size_t i = 0; i < texts.size(); ++i) {
      tbx_move_pen_to(kHelpTagMargin, static_cast<int16_t>(kHelpTagBaseline + kHelpTagLineHeight * static_cast<int16_t>(i)));
      tbx_draw_pstr(texts[i].data());
    }
    tbx::present_window(tag);
  }
  // Reached without a tag as well, so the caller's port comes back either way.
  tbx_set_current_port(saved);
  return tag;
}
