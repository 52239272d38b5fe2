#include "RarozOda/views/BLSwitchingPalette.h"

#include "TbxWindowRecord.h"
#include "RarozOda/views/brush_control_cards.h"
#include "palettes/PaletteRecord.h"
#include "palettes/card_palettes.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_windows.h"
#include "sys_colors.h"
#include "tbx_rect.h"
#include "tbx_window.h"

namespace {

constexpr int16_t kBarTop = 0;  // the bar's content starts at the view's top

ShortRect screen_frame(TbxWindowRecord* window, const ShortRect& frame) {
  ShortRect content{};
  tbx_window_screen_rect(window, kTbxContentRect, &content);
  ShortRect r = frame;
  tbx_offset_rect(&r, content.left, static_cast<int16_t>(content.top + kBarTop));
  return r;
}

}  // namespace

BLSwitchingPalette::BLSwitchingPalette(const ShortRect& f) : BLPixmapSurfacer(f) {}

BLSwitchingPalette::~BLSwitchingPalette() { GiveBack(); }

void BLSwitchingPalette::Host() {
  if (hostedBar != nullptr || brush_control_bar() != nullptr) return;
  TbxWindowRecord* window = GetPort();
  if (window == nullptr) return;
  const ShortRect r = screen_frame(window, frame);
  hostedBar = new_palette_record(ShortPoint{r.top, r.left}, ShortPoint{r.bottom, r.right});
  if (hostedBar == nullptr) return;
  make_palette_frameless(hostedBar);
  brush_control_bar() = hostedBar;
  gather_brush_control_palettes(true);
  PlaceBar();
}

void BLSwitchingPalette::GiveBack() {
  if (hostedBar == nullptr) return;
  gather_brush_control_palettes(false);
  brush_control_bar() = nullptr;
  brush_control_column() = ShortRect{};
  dispose_palette(hostedBar);
  hostedBar = nullptr;
}

// The bar fits its card and lies at the column's top-left corner, so that nothing of it covers
// the row above the view; a card wider than the column is cut at the column's right edge, as the
// view would cut what it draws, and never reaches over the pane beside the column.
void BLSwitchingPalette::PlaceBar() {
  TbxWindowRecord* window = GetPort();
  if (hostedBar == nullptr || hostedBar->window == nullptr || window == nullptr) return;
  brush_control_column() = screen_frame(window, frame);
  place_brush_control_bar();
}

void BLSwitchingPalette::Attached() {
  if (visibility == kOn && active) Host();
}

void BLSwitchingPalette::VisibilityChanged(bool shown) {
  if (!active) return;
  shown ? Host() : GiveBack();
}

void BLSwitchingPalette::ActiveChanged(bool a) {
  if (visibility != kOn) return;
  a ? Host() : GiveBack();
}

void BLSwitchingPalette::DrawIntoPixmap(TbxHandle buffer, const ShortRect& rect) {
  ShortRect local = rect;
  tbx_offset_rect(&local, static_cast<int16_t>(-rect.left), static_cast<int16_t>(-rect.top));
  fill_pixmap_rect(buffer, local, system_color_packed(COLOR_BTNFACE));
}

// The card the list chose shows in the bar by the time the view is drawn again.
void BLSwitchingPalette::AfterPixmapDraw(const ShortRect&) {
  show_current_brush_control_card();
  PlaceBar();
}

void BLSwitchingPalette::MoveBy(int16_t dh, int16_t dv) {
  BLPixmapSurfacer::MoveBy(dh, dv);
  PlaceBar();
}

void BLSwitchingPalette::ResizeBy(int16_t dh, int16_t dv) {
  BLPixmapSurfacer::ResizeBy(dh, dv);
  PlaceBar();
}
