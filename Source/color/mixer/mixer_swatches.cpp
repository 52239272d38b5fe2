/*
 * Keeps one shared set of swatch colours, lays them out as a row for a given width, and draws and
 * hit-tests that row. DrawOffscreen paints from mixer_swatch_layout, and Click and GetTooltip
 * reach the same layout through swatch_index_at, so what is drawn and what answers the pointer
 * agree. Storing or resetting colours sets images_stale in the shared set, and the next
 * DrawOffscreen then drops its cached bitmap and paints afresh. A new selection sets no such flag,
 * so Click releases the cache itself before it asks the owner to refresh.
 */
#include "color/mixer/mixer_swatches.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "color/edited_colour.h"
#include "color/mixer/mixer_pad.h"
#include "color/working_colours.h"
#include "gdiplus.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/small_pixmap.h"

namespace {

constexpr float kSide = 15.0f;

}  // namespace

const std::array<uint32_t, kMixerSwatchCount>& default_mixer_swatches() {
  static const std::array<uint32_t, kMixerSwatchCount> colours = {
      0xE01D2D, 0xF1A710, 0xFAF003, 0x8ECB2E, 0x039940, 0x354F97, 0x3C0A4F, 0xF5F481, 0xF9E603, 0xEC8C36, 0xE45125,
      0xD1043A, 0xAC1C39, 0xA6242E, 0x3C0A4F, 0x531A7E, 0x03A4DD, 0x2D4374, 0x354F97, 0x2F3A7F, 0x1C5761, 0x8ECB2E,
      0x0E9C5B, 0x4D8641, 0x016F3E, 0x454F33, 0xF2C536, 0xCD8D42, 0xB94B30, 0x803629, 0x653D32, 0x433736, 0x25191D,
      0x394045, 0x000000, 0x23201F, 0x494747, 0x757575, 0x9C9998, 0xBEBCBC, 0xDFDDDD, 0xFFFFFF};
  return colours;
}

MixerSwatchSet& mixer_swatch_set() {
  static MixerSwatchSet set = [] {
    MixerSwatchSet s;
    s.colours = default_mixer_swatches();
    return s;
  }();
  return set;
}

// Past the end the answer is opaque black. As n is unsigned, a -1 cast to it becomes 65535 and
// takes that path too.
uint32_t mixer_swatch_color(uint16_t n) { return n < kMixerSwatchCount ? mixer_swatch_set().colours[n] : 0xFF000000u; }

void store_mixer_swatch(uint16_t n, uint32_t colour) {
  if (n >= kMixerSwatchCount) return;
  mixer_swatch_set().colours[n] = colour;
  mixer_swatch_set().images_stale = true;
}

void store_mixer_swatch_and_refresh(palette_obj* object, uint8_t n, uint32_t colour) {
  if (n >= kMixerSwatchCount) return;
  mixer_swatch_set().colours[n] = colour & 0xFFFFFF;
  mixer_swatch_set().images_stale = true;
  if (object) object->Refresh(true);
}

// The upper bound alone is tested: a negative n is accepted and leaves no swatch framed.
void select_mixer_swatch(int32_t n) {
  if (n < kMixerSwatchCount) mixer_swatch_set().selected = n;
}

void reset_mixer_swatches() {
  mixer_swatch_set().colours = default_mixer_swatches();
  mixer_swatch_set().images_stale = true;
}

std::vector<SwatchPlace> mixer_swatch_layout(float width) {
  std::vector<SwatchPlace> places;
  // For a width of 273, n is 15, the gaps are 48 / 14 = 3.43 and greys is 5. The row then holds 0
  // to 6, 7 to 9, black (34), 37 to 39 and white (41), which makes 15 places ending flush with the
  // right edge.
  const auto n = static_cast<int32_t>(std::floor((width - 3) / 18));
  const float gap = n > 1 ? (width - kSide * n) / static_cast<float>(n - 1) : 0.0f;
  const float step = gap + kSide;
  float x = 0;
  const auto place = [&](int32_t index) {
    places.push_back({index, x});
    x += step;
  };
  for (int32_t i = 0; i <= 6; ++i) place(i);
  // The greys keep their places however narrow the row: black, the middle greys, white.
  const auto greys = static_cast<int32_t>(std::min(static_cast<float>(n) / 3.0f, 8.0f));
  for (int32_t i = 7; i < n - greys; ++i) place(i);
  place(34);
  if (greys >= 3) {
    // The run holds greys - 2 entries, as black and white are placed separately. With greys at 8,
    // u is 3 and the run is 35 to 40, the whole grey scale.
    const int32_t u = greys / 2 - 1;
    for (int32_t i = 38 - u; i <= greys + 35 - u; ++i) place(i);
  }
  place(41);
  return places;
}

int32_t swatch_index_at(float width, float x) {
  for (const SwatchPlace& p : mixer_swatch_layout(width))
    if (p.x <= x && x <= p.x + kSide) return p.index;
  return -1;
}

// ---- the control ----------------------------------------------------------------------------

CColorSwatchBuddy::CColorSwatchBuddy(quickdraw_rect_object* owner_) : owner(owner_) {}

CColorSwatchBuddy::~CColorSwatchBuddy() { ReleaseCaches(); }

void CColorSwatchBuddy::ReleaseCaches() {
  // The Graphics draws into the bitmap, so it has to go first.
  graphics_.reset();
  bitmap_.reset();
}

void CColorSwatchBuddy::DrawSwatch(int32_t index, float x, float y) {
  const Gdiplus::SolidBrush fill(Gdiplus::Color(0xFF000000u | (mixer_swatch_color(static_cast<uint16_t>(index)) & 0xFFFFFF)));
  graphics_->FillRectangle(&fill, x, y, kSide, kSide);
  if (index == mixer_swatch_set().selected) {
    // Both pens are 2 wide and centred on their rectangles, so the white frame covers the inner
    // half of the black one. One pixel of black stays outside two of white, and nothing leaves the
    // 15-pixel square.
    const Gdiplus::Pen black(Gdiplus::Color(0xFF000000u), 2.0f);
    graphics_->DrawRectangle(&black, x + 1, y + 1, 13.0f, 13.0f);
    const Gdiplus::Pen white(Gdiplus::Color(0xFFFFFFFFu), 2.0f);
    graphics_->DrawRectangle(&white, x + 2, y + 2, 11.0f, 11.0f);
  } else {
    const Gdiplus::Pen grey(Gdiplus::Color(0xFF666666u), 1.0f);
    graphics_->DrawRectangle(&grey, x + 0.5f, y + 0.5f, 14.0f, 14.0f);
  }
}

void CColorSwatchBuddy::DrawOffscreen(TbxHandle pixmap, const ShortRect* part, const ShortRect& area) {
  if (!pixmap || !part) return;
  width = static_cast<int16_t>(area.right - area.left);
  height = static_cast<int16_t>(area.bottom - area.top);
  if (width <= 0 || height <= 0) return;
  if (mixer_swatch_set().images_stale) ReleaseCaches();
  if (!bitmap_) {
    bitmap_ = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
    if (bitmap_->GetLastStatus() != Gdiplus::Ok) {
      bitmap_.reset();
      return;
    }
  }
  if (!graphics_) {
    graphics_.reset(Gdiplus::Graphics::FromImage(bitmap_.get()));
    if (!graphics_) return;
    graphics_->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics_->Clear(Gdiplus::Color(0x00FFFFFFu));
    for (const SwatchPlace& p : mixer_swatch_layout(width)) DrawSwatch(p.index, p.x, 0);
    mixer_swatch_set().images_stale = false;
  }
  Gdiplus::BitmapData bits;
  const Gdiplus::Rect whole(0, 0, width, height);
  if (bitmap_->LockBits(&whole, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &bits) != Gdiplus::Ok) return;
  const int16_t columns = small_pixmap_columns(pixmap);
  uint32_t* out = small_pixmap_pixels(pixmap);
  // The part rectangle and the cached bitmap share coordinates, but the pixmap's first pixel is
  // the part's top left corner, hence the subtraction when writing. The loop bounds keep reads
  // inside the bitmap when the part reaches beyond it.
  for (int32_t y = std::max<int32_t>(part->top, 0); y < std::min<int32_t>(part->bottom, height); ++y)
    for (int32_t x = std::max<int32_t>(part->left, 0); x < std::min<int32_t>(part->right, width); ++x) {
      const uint32_t s = static_cast<const uint32_t*>(bits.Scan0)[static_cast<size_t>(y) * (bits.Stride / 4) + static_cast<size_t>(x)];
      const double alpha = (s >> 24) / 255.0;
      if (alpha <= 0) continue;
      uint32_t& d = out[static_cast<size_t>(y - part->top) * static_cast<size_t>(columns) + static_cast<size_t>(x - part->left)];
      uint32_t mixed = 0;
      // The bitmap's colours are not premultiplied, so both sides are weighted here. At alpha 128,
      // a swatch value of 100 over 200 gives 149. The high byte of the result is zero.
      for (int shift : {16, 8, 0})
        mixed |= static_cast<uint32_t>((1 - alpha) * (d >> shift & 0xFF) + alpha * (s >> shift & 0xFF)) << shift;
      d = mixed;
    }
  bitmap_->UnlockBits(&bits);
}

bool CColorSwatchBuddy::Click(TbxCGrafPort*, const ShortRect& area, const ShortPoint* point, uint32_t, uint16_t modifiers) {
  if (!point) return true;
  const int32_t i = swatch_index_at(static_cast<float>(area.right - area.left), static_cast<float>(point->h - area.left));
  if (i < 0) return true;
  bool changed = i != mixer_swatch_set().selected;
  select_mixer_swatch(i);
  if (modifiers & 0x100) {
    mixer_changed() = true;
    // With no active colour set, black is stored. The null object below skips the refresh there,
    // because the owner is refreshed once at the end.
    const uint32_t active = edited_colour().rgb ? *edited_colour().rgb : 0;
    store_mixer_swatch_and_refresh(nullptr, static_cast<uint8_t>(i), active & 0xFFFFFF);
    changed = true;
  } else {
    set_active_color(mixer_swatch_color(static_cast<uint16_t>(i)) & 0xFFFFFF, false);
  }
  if (changed) {
    ReleaseCaches();
    if (owner) owner->Refresh(true);
  }
  return true;
}

bool CColorSwatchBuddy::GetTooltip(const ShortRect& area, const ShortPoint* point, unsigned char* text) {
  if (!text || !point) return false;
  text[0] = 0;
  const int32_t i = swatch_index_at(static_cast<float>(area.right - area.left), static_cast<float>(point->h - area.left));
  if (i < 0) return false;
  const uint32_t c = mixer_swatch_color(static_cast<uint16_t>(i));
  char line[64];
  const int n = std::snprintf(line, sizeof line, "R:%u G:%u B:%u", c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF);
  // The text is a Pascal string: a length byte, then the characters without a closing zero. The
  // longest line, with three values of 255, takes 17 characters.
  text[0] = static_cast<unsigned char>(std::clamp(n, 0, 63));
  std::memcpy(text + 1, line, text[0]);
  return false;
}
