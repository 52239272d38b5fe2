/*
 * Lets the user edit one slice's JPEG or GIF export settings beside a preview that follows the
 * changes. The entry function at the end picks a dialog by the cell's format and runs it on the
 * stack. Each constructor copies the cell's options into members, the item handlers change only
 * those copies, and a refresh passes them to the preview control. Validate, reached through
 * Accept, is the one place that writes them back to the cell. The cell is looked up by index in
 * the current slicer state at each use, so the state must stay current while a dialog is open.
 */
#include "plugins/integrated/image_slicer_options.h"

#include <cmath>
#include <string>

#include "app/dialogs/legacy_popup.h"
#include "app/text/string_lists.h"
#include "files/web/gif_preview_ctrl.h"
#include "files/web/jpeg_options_dialog.h"
#include "files/web/jpeg_preview_ctrl.h"
#include "plugins/integrated/floater_host_calls.h"
#include "plugins/integrated/image_slicer_export.h"
#include "plugins/integrated/image_slicer_layer.h"
#include "plugins/integrated/slice_pack_suite.h"
#include "prefs/preview/preview_ctrl.h"
#include "tbx_cursor.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace ImageSlicer {

namespace {

constexpr int16_t kSliderTitles = 2;
constexpr int16_t kFirstSliderTitle = 150;  // quality, then the second setting
constexpr int16_t kColourSetSetting = 9;
constexpr int16_t kPreviewResolution = 5;
constexpr uint32_t kPreviewThreshold = 0x40000000;

int32_t fixed_units(float value) { return static_cast<int32_t>(std::lround(value * 65536.0)); }
float from_units(int32_t value) { return static_cast<float>(value / 65536.0); }

const SlicePackSuite* pack_suite() { return frame().suites.pack; }

}  // namespace

// Runs after the derived destructor, so the JPEG sliders are already disposed of here. The dialog
// owns the preview: its rendering and picture are released first, since both calls need the live
// object.
SliceOptionsDialog::~SliceOptionsDialog() {
  if (!preview_) return;
  preview_->FreeRendering();
  preview_->ReleasePicture();
  delete preview_;
}

// Null when there is no current state or the state has no such cell; callers check before touching
// the options.
SliceCell* SliceOptionsDialog::Slice() const {
  SlicerState* s = current_state();
  return s ? s->Cell(cell_) : nullptr;
}

// The part of the picture the slice is exported from: the preview shows what the export writes,
// also for a layer away from the picture's corner.
ShortRect SliceOptionsDialog::SliceRect() const {
  SlicerState* s = current_state();
  return s ? slice_export_rect(*s, cell_) : ShortRect{};
}

// Hands the event to the host's user suite when there is one. The command and flags it fills in
// are dropped, and the result is 0 either way.
int32_t SliceOptionsDialog::HandleEvent(TbxEventRecord* event) {
  int16_t command = 0;
  int32_t flags = 0;
  if (const KmwUserSuite* user = frame().suites.user) kmwHandleBackgroundEvent(user, event, dialog, &command, &flags);
  return 0;
}

void SliceOptionsDialog::ClickPreview(TbxEventRecord* event) {
  if (preview_ && event) preview_->TrackMouse(event);
}

// ---- JPEG

DlgJpeg::DlgJpeg(cruiser_plugin* layer, int16_t cell, TbxWindowRecord* documentWindow)
    : SliceOptionsDialog(layer, cell) {
  Init(kJpegOptionsDialog, documentWindow, nullptr, nullptr);
  SliceCell* c = Slice();
  if (!dialog || !c || !c->jpegOptions) return;
  tbx_set_current_port(&dialog->port);
  const JpegSliceOptions& o = *c->jpegOptions;
  quality_ = fixed_units(o.quality);
  // The second setting goes through the same 16.16 conversion as the quality, because both sliders
  // work on integers.
  second_ = fixed_units(o.secondSetting);
  flag_ = o.encoderFlag;
  int32_t* values[2] = {&quality_, &second_};
  // The sliders receive pointers to the members, so the starting values are copied first and can
  // be set again once each slider exists.
  const int32_t starts[2] = {quality_, second_};
  widest_label_width = 0;
  // Both titles are measured before either slider is added, so the two get the same label width.
  for (int16_t i = 0; i < 2; ++i) note_label_width(kSliderTitles, static_cast<int16_t>(kFirstSliderTitle + i), 3, 9);
  for (int16_t i = 0; i < 2; ++i) {
    const std::string title = indexed_string(kSliderTitles, static_cast<int16_t>(kFirstSliderTitle + i));
    const auto item = static_cast<int16_t>(kJpegQualityItem + i);
    sliders_[i] =
        AddItemSlider(item, 0.0, 1.0, values[i], title.c_str(), slider_text_percent, 0.01, widest_label_width);
    InstallItemDrawing(item);
    if (sliders_[i]) {
      slider_set_value(sliders_[i], starts[i], 0);
      slider_sync_to_value(sliders_[i]);
    }
  }
  preset_ = jpeg_preset_item_for(o.quality);
  SetRadio(preset_, true);
  SetControlValue(kJpegFlagItem, flag_);
  const ShortRect r = SliceRect();
  // A nonzero result leaves the preview null. The dialog still works then, as drawing, clicks and
  // refreshes all test for it.
  if (const SlicePackSuite* pack = pack_suite())
    if (pack->kmwCreateJpegPreview(layer_, &r, dialog, kJpegPreviewItem, &preview_) != 0) preview_ = nullptr;
  Refresh();
  InstallItemDrawing(kJpegPreviewItem);
}

DlgJpeg::~DlgJpeg() {
  for (LegacySlider*& s : sliders_) {
    slider_dispose(s);
    s = nullptr;
  }
}

int32_t DlgJpeg::DrawItem(int16_t item) {
  if (item == kJpegQualityItem || item == kJpegSecondItem) {
    // The two slider items are consecutive, so item 7 maps to slider 0 and item 8 to slider 1.
    if (LegacySlider* s = sliders_[item - kJpegQualityItem]) slider_sync_to_value(s);
    return 1;
  }
  if (item == kJpegPreviewItem) {
    if (preview_) preview_->Draw();
    return 1;
  }
  return 0;
}

void DlgJpeg::SelectPreset(int16_t item) {
  SetRadio(preset_, false);
  preset_ = item;
  SetRadio(item, true);
}

int32_t DlgJpeg::ItemHit(int16_t item, TbxEventRecord* event) {
  switch (item) {
    case kJpegPreviewItem:
      ClickPreview(event);
      break;
    case kJpegFlagItem:
      // No refresh follows, because the preview is given only the quality and the second setting.
      flag_ = flag_ ? 0 : 1;
      SetControlValue(kJpegFlagItem, flag_);
      break;
    case kJpegQualityItem:
      if (sliders_[0]) track_slider_under_pointer(dialog, sliders_[0]);
      // Tracking changes the quality through the pointer the slider was given, so the preset is
      // chosen from the new value afterwards.
      SelectPreset(jpeg_preset_item_for(from_units(quality_)));
      Refresh();
      break;
    case kJpegSecondItem:
      if (sliders_[1]) track_slider_under_pointer(dialog, sliders_[1]);
      Refresh();
      break;
    default:
      if (item >= kJpegFirstPresetItem && item <= kJpegLastPresetItem && item != preset_) {
        SelectPreset(item);
        // With a slider, the new quality is set through it so that the control and the number
        // agree; without one, the member is written directly.
        if (sliders_[0]) slider_set_value(sliders_[0], fixed_units(jpeg_preset_quality(item)), 0);
        else quality_ = fixed_units(jpeg_preset_quality(item));
        Refresh();
      }
      break;
  }
  return 0;
}

void DlgJpeg::Refresh() {
  // The cast also yields null for a missing preview, so this one test covers both cases.
  if (auto* jpeg = dynamic_cast<IJPEGPreviewCtrl*>(preview_)) {
    jpeg->SetOptions(from_units(quality_), from_units(second_));
    preview_->Draw();
  }
}

// Returns true even if the cell or its options are gone; nothing is stored in that case.
bool DlgJpeg::Validate() {
  SliceCell* c = Slice();
  if (!c || !c->jpegOptions) return true;
  c->jpegOptions->quality = from_units(quality_);
  c->jpegOptions->secondSetting = from_units(second_);
  c->jpegOptions->encoderFlag = flag_;
  return true;
}

// ---- GIF

DlgGif::DlgGif(cruiser_plugin* layer, int16_t cell, TbxWindowRecord* documentWindow)
    : SliceOptionsDialog(layer, cell) {
  Init(kGifOptionsDialog, documentWindow, nullptr, nullptr);
  SliceCell* c = Slice();
  if (!dialog || !c || !c->gifOptions) return;
  options_ = *c->gifOptions;
  // Colour settings 2 to 9 sit on items 4 to 11, so setting 5 selects item 7.
  SetRadio(static_cast<int16_t>(options_.colourSetting + 2), true);
  SetRadio(kGifOptionAOnItem, options_.optionA != 0);
  SetRadio(kGifOptionAOffItem, options_.optionA == 0);
  ShowOptionB();
  SetRadio(kGifOptionCOnItem, options_.optionC != 0);
  SetRadio(kGifOptionCOffItem, options_.optionC == 0);
  SetControlValue(kGifOptionDItem, options_.optionD);
  tbx_show_window(dialog);
  tbx_set_current_port(&dialog->port);
  tbx_show_arrow_cursor();
  const ShortRect r = SliceRect();
  if (const SlicePackSuite* pack = pack_suite())
    if (pack->kmwCreateGifPreview(layer_, &r, dialog, kGifPreviewItem, &preview_) != 0) preview_ = nullptr;
  Refresh();
  InstallItemDrawing(kGifPreviewItem);
}

int32_t DlgGif::DrawItem(int16_t item) {
  if (item != kGifPreviewItem) return 0;
  if (preview_) preview_->Draw();
  return 1;
}

// Option C's two buttons are active only while option B is on. Switching B off leaves C's value as
// it was.
void DlgGif::ShowOptionB() {
  SetControlValue(kGifOptionBItem, options_.optionB);
  for (int16_t item : {kGifOptionCOnItem, kGifOptionCOffItem}) {
    if (options_.optionB) ActivateControl(item);
    else DeactivateControl(item);
  }
}

int32_t DlgGif::ItemHit(int16_t item, TbxEventRecord* event) {
  switch (item) {
    case kGifPreviewItem:
      ClickPreview(event);
      return 0;
    case kGifOptionAOffItem:
    case kGifOptionAOnItem:
      options_.optionA = options_.optionA ? 0 : 1;
      SetRadio(kGifOptionAOnItem, options_.optionA != 0);
      SetRadio(kGifOptionAOffItem, options_.optionA == 0);
      break;
    case kGifOptionBItem:
      options_.optionB = options_.optionB ? 0 : 1;
      ShowOptionB();
      break;
    case kGifOptionCOnItem:
    case kGifOptionCOffItem:
      options_.optionC = options_.optionC ? 0 : 1;
      SetRadio(kGifOptionCOnItem, options_.optionC != 0);
      SetRadio(kGifOptionCOffItem, options_.optionC == 0);
      break;
    case kGifOptionDItem:
      options_.optionD = options_.optionD ? 0 : 1;
      SetControlValue(kGifOptionDItem, options_.optionD);
      return 0;
    default: {
      // The reverse mapping: a click on item 9 stores setting 7. Items outside the colour range,
      // and the button already selected, return before the refresh.
      const auto current = static_cast<int16_t>(options_.colourSetting + 2);
      if (item < kGifFirstColourItem || item > kGifLastColourItem || item == current) return 0;
      SetRadio(current, false);
      SetRadio(item, true);
      options_.colourSetting = static_cast<int16_t>(item - 2);
      break;
    }
  }
  Refresh();
  return 0;
}

void DlgGif::Refresh() {
  SlicerState* s = current_state();
  options_.sharedPaletteUse = s ? s->sharedPalette : 0;
  // A nonzero flag implies a state, since it is set to 0 without one. The shared palette is
  // collected before the preview draws and ended only afterwards.
  if (options_.sharedPaletteUse) s->CollectSharedPalette();
  if (auto* gif = dynamic_cast<IGIFPreviewCtrl*>(preview_)) {
    gif->SetOptions(options_.colourSetting, options_.colourSetting == kColourSetSetting ? 1 : 0, kPreviewResolution,
                    options_.optionA, options_.optionB, options_.optionC, kPreviewThreshold);
    preview_->Draw();
  }
  if (options_.sharedPaletteUse)
    if (const SlicePackSuite* pack = pack_suite()) pack->kmwEndSharedPalette();
}

bool DlgGif::Validate() {
  SliceCell* c = Slice();
  if (c && c->gifOptions) *c->gifOptions = options_;
  return true;
}

// ----

bool run_slice_options_dialog(cruiser_plugin* layer, int16_t cell, TbxWindowRecord* documentWindow) {
  SlicerState* s = current_state();
  const SliceCell* c = s ? s->Cell(cell) : nullptr;
  if (!c) return false;
  // The menus stay as the slicer dialog left them.
  if (c->format == kJpeg) {
    DlgJpeg d(layer, cell, documentWindow);
    // The constructor returns early without a window or options, so both are tested before the
    // modal loop runs.
    return d.dialog && c->jpegOptions && d.RunModal(true);
  }
  if (c->format == kGif) {
    DlgGif d(layer, cell, documentWindow);
    return d.dialog && c->gifOptions && d.RunModal(true);
  }
  return false;
}

}  // namespace ImageSlicer
