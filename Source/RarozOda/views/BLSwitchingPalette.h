// The column of the stroke designer where the brush-control cards show: while the view is shown
// and the brush creator's window is active, the brush-control cards are gathered into a bar laid
// over the view, showing the card the card list chose; as soon as either ends they go back to
// their own windows. The cards keep working as they do in their windows.
#pragma once

#include "RarozOda/views/BLPixmapSurfacer.h"
#include "brushes/BLBroadcaster.h"

struct PaletteRecord;

class BLSwitchingPalette : public BLPixmapSurfacer, public BLBroadcaster {
 public:
  explicit BLSwitchingPalette(const ShortRect& frame);
  ~BLSwitchingPalette() override;

  void Attached() override;
  void VisibilityChanged(bool shown) override;
  void ActiveChanged(bool active) override;
  void DrawIntoPixmap(TbxHandle buffer, const ShortRect& rect) override;
  void AfterPixmapDraw(const ShortRect& rect) override;
  void MoveBy(int16_t dh, int16_t dv) override;
  void ResizeBy(int16_t dh, int16_t dv) override;

  void Host();
  void GiveBack();

  PaletteRecord* hostedBar = nullptr;  // the bar made over the view while the cards are here

 private:
  void PlaceBar();
};
