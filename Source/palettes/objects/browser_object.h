// The browser area (kind 31): a rectangle of a palette over which an embedded web control shows.
// The control exists only while the area's page and palette are shown; it is made on demand over
// the palette's window and navigates to the area's address, which nothing sets (an empty page).
#pragma once

#include "palettes/PaletteObjectKind.h"

#include <cstdint>
#include <memory>

#include "palettes/palette_obj.h"

class CWebControl;

constexpr int kBrowserUrlBytes = 1024;

class browser_object : public palette_obj {
 public:
  explicit browser_object(PaletteRecordReader& reader);
  ~browser_object() override;

  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  void Moved(int16_t dh, int16_t dv) override;
  void PageShown(bool shown) override;
  void PaletteShown(bool shown) override;
  void SetEnabled(bool enabled, bool now) override;
  // The control is made again in the (new) palette's window; an area outside a container keeps
  // the palette.
  void SetPalette(PaletteRecord* palette) override;

  std::unique_ptr<CWebControl> web_control;
  char url[kBrowserUrlBytes] = {};
  uint8_t hidden = 0;
  uint8_t show_pending = 0;

 private:
  // The palette the area shows in: its container's, else its own.
  PaletteRecord* Host() const;
  // Made and navigated when the host's window exists, has a native window and shows.
  void EnsureControl();
  void ReleaseControl();
  void Place();
};
