// The digital wet paint of one picture. The wet paint lives in the picture's fourth plane, one
// 32-bit value per pixel: water in the top byte (1 ... 254), then the red, green and blue pigment
// densities in absorption units divided by four; 0 and 0xFFFFFFFF are dry. The picture's colour
// plane holds the dry paint; the wet paint shows through ApplyWetPaint until it dries.
#pragma once

#include <cstdint>

#include "Tiles/rip_rect.h"

class picture;
class canvas;
class IPictureDatabase;

class DirezazIda {
 public:
  // The host tests this first byte: set when wet paint was laid and awaits its effects; the
  // number of spreading passes they take.
  uint8_t effects_pending = 0;
  // The diffusion the effects add after those: the post-diffuse of the brush that laid the paint
  // (0 to 20). Each step runs four diffusing passes, each of which lets the water run one pixel
  // further into the paper.
  uint8_t diffusion_pending = 0;

  static constexpr int16_t kWetPlane = 3;

  // setting is the host's wet-paint setting number; intermediate marks the wet state of a
  // rotate or scale intermediate, which never spreads.
  DirezazIda(picture* owner, int16_t setting, bool intermediate);
  DirezazIda(const DirezazIda& other) = default;
  DirezazIda& operator=(const DirezazIda& other) = default;
  ~DirezazIda() = default;

  // Spreads and partly dries the wet paint over rect (grown by the spread), one pass for each
  // pending effect, then diffuses it by the pending diffusion, and clears both. With
  // preserve_transparency water does not run into clear pixels of the picture.
  void ApplyEffects(picture* p, canvas* c, const Rect& rect, bool redraw, bool final_pass,
                    bool preserve_transparency);
  // One more spreading pass over the whole wet area.
  void PostDiffuse(picture* p, canvas* c, bool preserve_transparency);

  // Dry row -> visible row in place; fringe (16.16) darkens the thin edges of wet areas. The
  // canvas form keeps the top byte; the layer form also makes clear pixels as opaque as the
  // pigment on them.
  static void ApplyWetPaint(uint32_t* row, const uint32_t* wet, int32_t count, int32_t fringe);
  static void ApplyWetPaintLayer(uint32_t* row, const uint32_t* wet, int32_t count, int32_t fringe);

  bool AllDry() const;
  // Merges all wet paint into the colour plane and empties the wet plane; the host records the
  // drying in its session scripts. False, with the wet area and the pending effects kept and
  // nothing recorded, when the tile engine could not serve some row: the rows before it are dried,
  // the rest still wet.
  bool DryAll(picture* p, int32_t fringe);
  // Merges the wet paint of area (clipped to height x width) into the colour rows, in the canvas
  // or the layer form, and empties the wet rows. False, at the first row the tile engine could
  // not serve in whole, with that row and those after it as they were.
  static bool MergeWetRows(IPictureDatabase* colour, IPictureDatabase* wet, const Rect& area, int32_t height,
                           int32_t width, bool layer_form, int32_t fringe);
  // Paint was laid over r (plane coordinates): the wet area takes it in.
  void AddWetRect(const Rect& r);

  Rect GetWetRect() const { return wet_rect_; }
  // Finds the wet area again from the plane (after the host copied rows in).
  void SetWetRect(picture* p);
  // The same after the host changed the plane over changed alone (an undo gave tiles back): the
  // wet area is read again there and where it lay around it, so paint the change took away no
  // longer counts as wet.
  void SetWetRectAfterChange(picture* p, const Rect& changed);
  void Translate(int16_t h, int16_t v);
  // Lowers the transparency of plane 'plane' of p where wet paint lies.
  void ActivateTransparency(picture* p, int16_t plane);

  int16_t setting() const { return setting_; }
  picture* owner() const { return owner_; }

 private:
  // One pass: rate is the share of a water difference that runs to a drier neighbour (divided
  // among the four), evaporation the water each wet pixel loses; a nonzero dither_seed (the pass)
  // keeps whole units of water by a dither instead of by rounding.
  void spread(picture* p, const Rect& area, bool preserve_transparency, double rate, double evaporation,
              uint32_t dither_seed);

  picture* owner_ = nullptr;
  int16_t setting_ = 0;
  bool intermediate_ = false;
  Rect wet_rect_{0, 0, 0, 0};
};
