// The Options button of the slicer dialog: the current slice's JPEG or GIF export options edited
// with a preview of the slice as the host's encoder would write it. The options reach the slice
// only through OK.
#pragma once

#include <cstdint>

#include "app/dialogs/dialog_handler.h"
#include "app/dialogs/legacy_slider.h"
#include "plugins/integrated/image_slicer_state.h"

class IPreviewCtrl;
struct TbxWindowRecord;
struct cruiser_plugin;

namespace ImageSlicer {

constexpr int16_t kGifOptionsDialog = 15402;
constexpr int16_t kJpegOptionsDialog = 15403;

enum : int16_t {
  kJpegFirstPresetItem = 3,  // 1.0, 0.8, 0.65, 0.25 down to item 6
  kJpegLastPresetItem = 6,
  kJpegQualityItem = 7,
  kJpegSecondItem = 8,
  kJpegFlagItem = 9,
  kJpegPreviewItem = 11,
};
constexpr int16_t kJpegOptionsItems = 11;

enum : int16_t {
  kGifPreviewItem = 3,
  kGifFirstColourItem = 4,  // colour setting 2 to 9: item = setting + 2
  kGifLastColourItem = 11,
  kGifOptionAOffItem = 12,
  kGifOptionAOnItem = 13,
  kGifOptionBItem = 14,
  kGifOptionCOnItem = 15,
  kGifOptionCOffItem = 16,
  kGifOptionDItem = 18,
};
constexpr int16_t kGifOptionsItems = 18;

// The base of both: the slice they edit and the preview control the host made for it.
class SliceOptionsDialog : public CDialogHandler {
 public:
  SliceOptionsDialog(cruiser_plugin* layer, int16_t cell) : layer_(layer), cell_(cell) {}
  ~SliceOptionsDialog() override;

  int32_t HandleEvent(TbxEventRecord* event) override;
  void ClickInOwner(TbxEventRecord*, ShortPoint) override {}
  void TrackInOwner(TbxEventRecord*, ShortPoint) override {}
  void Cancel() override {}

  IPreviewCtrl* Preview() const { return preview_; }

 protected:
  SliceCell* Slice() const;
  ShortRect SliceRect() const;
  // A click on the preview item goes to the control.
  void ClickPreview(TbxEventRecord* event);
  void SetRadio(int16_t item, bool on) { SetControlValue(item, on ? 1 : 0); }

  cruiser_plugin* layer_;
  int16_t cell_;
  IPreviewCtrl* preview_ = nullptr;
};

class DlgJpeg final : public SliceOptionsDialog {
 public:
  // Opens dialog 15403 over the document window with the cell's options; dialog stays null
  // when the template is missing.
  DlgJpeg(cruiser_plugin* layer, int16_t cell, TbxWindowRecord* documentWindow);
  ~DlgJpeg() override;

  int32_t DrawItem(int16_t item) override;
  int32_t ItemHit(int16_t item, TbxEventRecord* event) override;
  bool Accept() override { return Validate(); }
  bool Validate();

  int16_t Preset() const { return preset_; }
  int32_t Quality() const { return quality_; }  // 16.16
  int32_t Second() const { return second_; }    // 16.16
  const LegacySlider* Slider(int16_t i) const { return sliders_[i]; }

 private:
  void SelectPreset(int16_t item);
  void Refresh();

  uint8_t flag_ = 0;
  int16_t preset_ = kJpegFirstPresetItem;
  int32_t quality_ = 0;
  int32_t second_ = 0;
  LegacySlider* sliders_[2] = {};
};

class DlgGif final : public SliceOptionsDialog {
 public:
  // Opens dialog 15402 over the document window with the cell's options.
  DlgGif(cruiser_plugin* layer, int16_t cell, TbxWindowRecord* documentWindow);

  int32_t DrawItem(int16_t item) override;
  int32_t ItemHit(int16_t item, TbxEventRecord* event) override;
  bool Accept() override { return Validate(); }
  bool Validate();

  const GifSliceOptions& Options() const { return options_; }

 private:
  void ShowOptionB();
  void Refresh();

  GifSliceOptions options_;
};

// The dialog for the cell's format (JPEG or GIF; nothing for the others), run and destroyed;
// true when the options were changed with OK.
bool run_slice_options_dialog(cruiser_plugin* layer, int16_t cell, TbxWindowRecord* documentWindow);

}  // namespace ImageSlicer
