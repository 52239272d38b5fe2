#include "palettes/tooltip_preference.h"

#include <algorithm>

#include "app/files/preference_fields.h"
#include "app/text/text_conversions.h"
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
  if (text.empty()) return nullptr;
  unsigned char line[256] = {};
  pstring_from_wide(line, text.c_str());
  TbxCGrafPort* saved = tbx_current_port();
  ShortPoint global = point;
  if (window) {
    tbx_set_current_port(&window->port);
    tbx_port_to_screen_point(&global);
  }
  tbx_set_text_font(kHelpTagFont);
  tbx_set_text_size(kHelpTagFontSize);
  const int16_t width = static_cast<int16_t>(tbx_pstr_width(line) + 2 * kHelpTagMargin);
  const int16_t height = static_cast<int16_t>(kHelpTagFontSize + 2 * kHelpTagMargin + 2);
  const int16_t top = static_cast<int16_t>(global.v + kHelpTagOffset), left = static_cast<int16_t>(global.h + 2);
  const ShortRect bounds{top, left, static_cast<int16_t>(top + height), static_cast<int16_t>(left + width)};
  static const unsigned char kNoTitle[] = "\x00";
  TbxWindowRecord* tag = tbx_new_window(&bounds, kNoTitle, true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  if (tag) {
    tbx_set_current_port(&tag->port);
    tbx_set_text_font(kHelpTagFont);
    tbx_set_text_size(kHelpTagFontSize);
    const ShortRect& all = tag->port.portRect;
    tbx_erase_rect(&all);
    tbx_frame_rect(&all);
    tbx_move_pen_to(kHelpTagMargin, static_cast<int16_t>(all.bottom - kHelpTagMargin - 2));
    tbx_draw_pstr(line);
    tbx::present_window(tag);
  }
  tbx_set_current_port(saved);
  return tag;
}
