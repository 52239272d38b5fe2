// The mixer's two painting tools: a ribbon of 100 bristles dragged over the pad along a smoothed
// pen path. The base keeps the stroke life cycle, the dab placement every 2.1 pad units, the
// painting of the quadrilateral between two ribbon edges and the bristle bookkeeping; the oil-paint
// tool lays the active colour and picks up what lies on the pad, the smear tool starts empty and
// only drags paint along. Error codes: 0 success, 5 out of memory, 6 no usable scratch buffer.
// Interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "QZLongRect.h"

struct MixerPadState;
class palette_obj;

constexpr int32_t kMixerOk = 0;
constexpr int32_t kMixerNoMemory = 5;
constexpr int32_t kMixerNoBuffer = 6;
constexpr int32_t kBristleCount = 100;
constexpr int32_t kFullLoad = 20000;

struct MixerPenSample {
  float x = 0, y = 0;  // pad units, pixel centres at whole numbers
  float pressure = 0, tilt = 0, bearing = 0;
};

struct MixerPoint {
  float x = 0, y = 0;
};

struct RibbonEdge {
  MixerPoint left, right;
};

struct MixerDabRecord {
  float x = 0, y = 0, pressure = 0, tilt = 0, bearing = 0;
  float dx = 0, dy = 0;  // unit stroke direction
};

// The seed holder of the texture noise and the dirty-brush noise.
class gCRandom {
 public:
  virtual ~gCRandom() = default;
  virtual void SetSeed(int32_t value) { seed = value; }
  int64_t seed = 0;
};

// A rectangle of the pad kept aside while a press blob lies over it.
struct MixerScratch {
  std::vector<uint32_t> pixels;
  int32_t width = 0, height = 0;
  bool Ready() const { return !pixels.empty(); }
};

// The non-premultiplied over rule on 0xAARRGGBB words: the source laid on the destination.
uint32_t mixer_over(uint32_t source, uint32_t destination);
// The smooth value noise of 16.16 coordinates, 0 .. 65535.
uint32_t mixer_texture_noise(uint32_t seed, int32_t p, int32_t q);
bool rect_empty(const LongRect& r);

class CColorMixToolBase {
 public:
  CColorMixToolBase();
  virtual ~CColorMixToolBase() = default;
  CColorMixToolBase(const CColorMixToolBase&) = delete;
  CColorMixToolBase& operator=(const CColorMixToolBase&) = delete;

  virtual int32_t Activate() { return kMixerOk; }
  virtual int32_t GetKind() const { return kind; }
  virtual void SetSize(float value) { size = value; }
  virtual float GetSize() const { return size; }
  virtual void ToggleSubtractiveMixing() { subtractive = subtractive ? 0 : 1; }
  virtual uint8_t IsSubtractiveMixing() const { return subtractive; }
  virtual void SetMirrored(uint8_t value) { mirrored = value; }
  virtual int32_t StartStroke(MixerPadState& pad, const MixerPenSample& sample, LongRect& rect) = 0;
  virtual int32_t PaintDab(MixerPadState& pad, const MixerDabRecord& dab, LongRect& rect) = 0;
  virtual int32_t EndStroke(MixerPadState& pad, const MixerPenSample& sample, LongRect& rect) = 0;
  virtual void PaintPixel(MixerPadState& pad, uint32_t* pixel, float u, float v, float width, int32_t x, int32_t y,
                          float coverage) = 0;
  virtual void MarkDirtyRows(MixerPadState& pad, const LongRect& rect);
  virtual int32_t PaintSegment(MixerPadState& pad, MixerPoint left, MixerPoint right, LongRect& rect);
  virtual int32_t FillQuad(MixerPadState& pad, MixerPoint a, MixerPoint b, MixerPoint c, MixerPoint d);
  virtual void IntersectSegments(MixerPoint& out, MixerPoint a1, MixerPoint a2, MixerPoint b1, MixerPoint b2) const;
  virtual float EdgeXAtRowInRange(MixerPoint p1, MixerPoint p2, float row) const;
  virtual float EdgeXAtRow(MixerPoint p1, MixerPoint p2, float row) const;
  virtual void DiffuseBristles();
  virtual int32_t SaveOrRestoreArea(MixerPadState& pad, LongRect& rect, bool restore);
  virtual int32_t Press(palette_obj* control, MixerPadState& pad, const MixerPenSample& sample);
  virtual int32_t Drag(palette_obj* control, MixerPadState& pad, const MixerPenSample& sample);
  virtual int32_t Release(palette_obj* control, MixerPadState& pad, const MixerPenSample& sample);
  virtual int32_t FeedSample(MixerPadState& pad, const MixerPenSample& sample);
  virtual void PickUp(MixerPadState& pad, MixerPoint left, MixerPoint right) = 0;

  // The ribbon's edge at a point, across the edge direction.
  RibbonEdge EdgeAt(float x, float y) const;

  int32_t kind = -1;
  int32_t dab_count = 0;
  float size = 40;
  uint8_t mirrored = 0;
  uint8_t subtractive = 0;
  MixerScratch scratch;
  MixerDabRecord last{400, 400, 0, 0, 0, 0, 0};
  MixerPoint edge_direction;
  RibbonEdge previous_edge;
  MixerDabRecord previous;
  uint8_t history_seeded = 0;
  std::array<MixerPoint, 4> history{};  // newest first
  std::array<uint32_t, kBristleCount> colours{};
  std::array<int32_t, kBristleCount> loads{};
  std::array<uint32_t, kBristleCount> previous_colours{};
  std::array<int32_t, kBristleCount> previous_loads{};

 protected:
  // After a press or a release painted: the rows are marked and the control redraws them.
  void ShowChange(palette_obj* control, MixerPadState& pad, const LongRect& rect);
};

enum MixerPhase : int32_t { kPressBlob = 0, kStartCap = 1, kOrdinaryDab = 2, kTurnCap = 3, kEndCap = 4 };

class CColorMixOilPaint : public CColorMixToolBase {
 public:
  CColorMixOilPaint();
  int32_t Activate() override;
  int32_t StartStroke(MixerPadState& pad, const MixerPenSample& sample, LongRect& rect) override;
  int32_t PaintDab(MixerPadState& pad, const MixerDabRecord& dab, LongRect& rect) override;
  int32_t EndStroke(MixerPadState& pad, const MixerPenSample& sample, LongRect& rect) override;
  void PaintPixel(MixerPadState& pad, uint32_t* pixel, float u, float v, float width, int32_t x, int32_t y,
                  float coverage) override;
  void PickUp(MixerPadState& pad, MixerPoint left, MixerPoint right) override;

  int32_t noise_offset = 0;
  MixerPenSample press_sample;
  int32_t phase = kOrdinaryDab;
  gCRandom random;
  std::array<float, kBristleCount> edge_profile{};
  std::array<float, kBristleCount> load_profile{};

 protected:
  // The bristles' share of paint and how little each takes from the pad; the smear tool has its own.
  virtual const std::array<float, kBristleCount>& DepositProfile() const { return edge_profile; }
  // The texture of the caps: the noise scale and divisor of the tool.
  virtual double CapNoiseScale(float width) const { return width * 10000.0 + 400000.0; }
  virtual double CapNoiseDivisor() const { return 65535.0; }
  // The square around the press sample that the press blob covers.
  LongRect BlobSquare() const;
  // The first dab restores what the press blob covered.
  virtual int32_t RemovePressBlob(MixerPadState& pad, LongRect& square);
};

class CColorMixSmearTool : public CColorMixOilPaint {
 public:
  CColorMixSmearTool();
  int32_t Activate() override;
  int32_t StartStroke(MixerPadState& pad, const MixerPenSample& sample, LongRect& rect) override;
  void PickUp(MixerPadState& pad, MixerPoint left, MixerPoint right) override;

  std::array<float, kBristleCount> smear_edge_profile{};
  std::array<float, kBristleCount> smear_load_profile{};

 protected:
  const std::array<float, kBristleCount>& DepositProfile() const override { return smear_edge_profile; }
  double CapNoiseScale(float width) const override { return width * 100000.0 + 4000000.0; }
  double CapNoiseDivisor() const override { return 1048575.0; }
  int32_t RemovePressBlob(MixerPadState&, LongRect& square) override {
    square = LongRect{};
    return kMixerOk;
  }
};
