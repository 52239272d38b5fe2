// The scale slider at the bottom left of every document window: a small zoom picture, a
// slider on a logarithmic scale from 1 to 1600 percent whose thumb sticks at the view's zoom
// levels, and a percentage label that turns into a text field when clicked. The slider's value
// variable is the view's zoomExponent (log10 of the zoom, 16.16).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tbx_region.h"
#include "tbx_textedit.h"
#include "windows/controls/BrslControl.h"

class BrslEditArea;
struct LegacySlider;

class BrslDocSlider : public BrslDocCustomControl {
 public:
  explicit BrslDocSlider(const LongRect& rect);
  // The LegacySlider and the saved clip go.
  ~BrslDocSlider() override;

  void Attached() override;
  void RectChanged() override;
  void Paint() override;
  void Click(DocMousePoint* point) override;
  void AdjustCursor(DocMousePoint* point) override;

  // key: the character code; false when not taken.
  bool HandleKey(int16_t key, BrslEditArea* area);
  // A key with Control (the event message) for the open field: select all, the clipboard and
  // the field's undo; false when no field is open or the key is none of them.
  bool HandleCommandKey(uint32_t message);
  // A typed percentage takes effect (commit) or is dropped.
  void EndTextEntry(BrslEditArea* area, bool commit);
  // zoom_slider_detents from the view's zoom levels.
  void RebuildDetents(BrslEditArea* area);

  LegacySlider* GetLegacySlider() const { return slider; }
  TbxTextEditHandle TextField() const { return textField; }

  TbxTextEditHandle textField = nullptr;
  // The percentage the field opened with: the field's undo gives it back.
  std::string typedFrom;
  LegacySlider* slider = nullptr;
  TbxRgnHandle savedClip = nullptr;

 private:
  BrslEditArea* OwnEditArea();
  // The field read, parsed (and with commit applied), disposed and its area filled white.
  void CloseTextField(BrslEditArea* area, bool commit);
};

class BrslDocScaleSlider : public BrslView {
 public:
  explicit BrslDocScaleSlider(const LongRect& rect);
  // The zoom picture and the slider.
  void Attached() override;
  LegacySlider* GetZoomSlider();
  void EndTextEntry(BrslEditArea* area);
  bool HandleKey(int16_t key, BrslEditArea* area);
  bool HandleCommandKey(uint32_t message);

  BrslDocSlider* slider = nullptr;
};

// The slider's scale: log10 of 1 percent to log10 of 16, as 16.16.
constexpr int32_t kZoomSliderMinimum = -0x20000;
constexpr int32_t kZoomSliderMaximum = 78913;

// The preset levels as slider values, shared by every scale slider.
std::vector<int32_t>& zoom_slider_detents();
// The value a move from old to new stops at: the farthest preset level strictly between them,
// else new.
int32_t zoom_slider_snap(int32_t old_value, int32_t new_value);
// After each change of the slider's value: the front view takes the zoom.
int zoom_slider_changed();
// "100%" for 0.
void zoom_slider_value_text(int32_t value, unsigned char* out, uint8_t with_percent);
// The zoom of a slider value: trunc(10^(v / 65536) * 65536 + 0.5).
int32_t zoom_of_slider_value(int32_t value);
// The slider value of a zoom: trunc(log10(z / 65536) * 65536 + 0.5); a zoom of 0 or less is
// the slider's minimum (its logarithm has no finite value).
int32_t slider_value_of_zoom(int32_t zoom);
