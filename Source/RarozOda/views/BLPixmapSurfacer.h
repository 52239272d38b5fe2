// A view that paints through the program's shared off-screen buffer, so that what it draws
// shows on the window at once, without flicker. A subclass draws into the buffer
// (DrawIntoPixmap) and may add, straight on the window, what goes on top (AfterPixmapDraw). When
// the buffer cannot hold the whole area, the area is drawn in bands, halved until they fit.
#pragma once

#include "RarozOda/views/BLView.h"
#include "tbx_basics.h"

class BLPixmapSurfacer : public BLView {
 public:
  explicit BLPixmapSurfacer(const ShortRect& frame) : BLView(frame) {}
  ~BLPixmapSurfacer() override = default;

  void DrawContent() override;
  // The buffer's origin is the rectangle's top-left corner (window coordinates).
  virtual void DrawIntoPixmap(TbxHandle buffer, const ShortRect& rect);
  virtual void AfterPixmapDraw(const ShortRect& rect);

 private:
  void DrawBand(const ShortRect& band);
};
