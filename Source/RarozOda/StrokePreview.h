// The stroke preview: a recorded stroke painted with the current brush into a small picture,
// for the variant selector's previews and the brush creator. The stroke comes from a 'STRK'
// resource (a 16-bit count, then eight 32-bit words per sample), fitted into the picture and
// centred; each dab darkens the picture by its coverage, as the engine's dab preview does.
#pragma once

#include <cstdint>
#include <vector>

#include "brush_save_pnt.h"
#include "tbx_basics.h"

class StrokePreview {
 public:
  // The picture's size in pixels; the resolution and the last value are kept for the brush
  // creator's own views.
  StrokePreview(int16_t width, int16_t height, double resolution, int32_t value);
  ~StrokePreview();
  StrokePreview(const StrokePreview&) = delete;
  StrokePreview& operator=(const StrokePreview&) = delete;

  // The paper colour and the colour of the picture's one-pixel border (0x00RRGGBB); the value
  // is the brush creator's.
  void SetColors(uint32_t paper, uint32_t border, int16_t value);
  // Takes stroke `id` of the resource file (-1: the resource chain); centred within the
  // picture when centre is set. False when the file has no such stroke.
  bool SetStroke(int16_t id, int16_t resource_file, bool centre, int16_t h_scale, int16_t v_scale);
  // Every step-th sample is a point of the painted path (at least 1).
  void SetStep(int16_t step);
  int16_t PointCount() const { return static_cast<int16_t>(points_.size()); }
  // Paints the stroke with the current brush into the picture.
  void Draw();
  // The picture: a SmallPixmap of height rows and width columns, owned by the preview.
  TbxHandle Picture() const { return picture_; }
  // The checkerboard the stroke is painted over, from then on in place of the paper: squares of
  // `size` pixels whose first row and column are one pixel short, colour_1 where the square's row
  // and column parities agree.
  void SetBackground(uint32_t colour_1, uint32_t colour_2, int16_t size);
  // The number of samples the stroke's resource holds (its first word); 0 without the resource.
  int16_t GetStrokePointCount() const;

 private:
  int16_t width_;
  int16_t height_;
  uint32_t paper_ = 0x00FFFFFF;
  uint32_t border_ = 0x00FFFFFF;
  int16_t step_ = 1;
  bool centre_ = true;
  std::vector<BrushSavePnt> points_;
  TbxHandle picture_ = nullptr;
  uint32_t checker1_ = 0x00FFFFFF;
  uint32_t checker2_ = 0x00000000;
  int16_t checkerSize_ = 0;  // 0 while the paper is the background
  int16_t strokeId_ = 0;
  int16_t resourceFile_ = -1;
};

constexpr uint32_t kStrokeResourceType = 0x5354524B;  // 'STRK'
