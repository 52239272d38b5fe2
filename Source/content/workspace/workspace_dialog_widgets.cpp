/*
 * Binds widgets to dialog items and turns mouse events into hover, press and redraw. Install must
 * run first, as it fills in the bounds that the drawing and hit tests use. A button's look is not
 * stored: FaceState derives it from the enabled flag, the hot and pressed pointers shared by all
 * buttons, and the live mouse button, so handlers change those and then draw. The preview area
 * keeps its own press flag and requests a redraw of its bounds instead of drawing at once.
 */
#include "content/workspace/workspace_dialog_widgets.h"

#include "app/dialogs/dialog_items.h"
#include "app/graphics/packed_colours.h"
#include "content/workspace/CWSMElement.h"
#include "sys_colors.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_icon.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_theme.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"

CWSMIconButton* CWSMIconButton::hot_ = nullptr;
CWSMIconButton* CWSMIconButton::pressed_ = nullptr;

void CWSMControl::Install(TbxDialogPtr dialog, int16_t item, TbxUserItemProc procedure) {
  // The kind and bounds are read first because the next call hands both back unchanged, replacing
  // just the item's procedure.
  get_dialog_item(dialog, item, &kind_, &handle_, &bounds_);
  tbx_set_dialog_item(dialog, item, kind_, reinterpret_cast<void*>(procedure), &bounds_);
  item_ = item;
  dialog_ = dialog;
}

void CWSMIconButton::Install(TbxDialogPtr dialog, int16_t item, TbxUserItemProc procedure) {
  CWSMControl::Install(dialog, item, procedure);
  icon_ = tbx_get_icon(icon_id_);
  item_ = item;
}

CWSMIconButton::~CWSMIconButton() {
  if (hot_ == this) hot_ = nullptr;
  if (pressed_ == this) pressed_ = nullptr;
  ReleaseIcon();
}

int16_t CWSMIconButton::FaceState() const {
  if (!enabled_) return kTbxThemeDisabled;
  // Pressed needs all three: pointer over this button, mouse held, and the press begun here. A
  // press dragged in from another button shows this one as hot.
  if (hot_ == this) return tbx_mouse_button_held() && pressed_ == this ? kTbxThemePressed : kTbxThemeHot;
  return kTbxThemeNormal;
}

void CWSMIconButton::DrawFace(int16_t state) {
  const COLORREF previous = TBX_SetBackgroundColor(GetSysColor(COLOR_BTNFACE));
  tbx_draw_theme_frame(&bounds_, kTbxThemePushButton, state, nullptr, 0);
  TBX_SetBackgroundColor(previous);
  if (!icon_) return;
  ShortRect place = bounds_;
  // Half the spare width, applied to all four sides: a 32-wide button with a 16 icon gets an inset
  // of 8.
  const auto inset = static_cast<int16_t>((bounds_.right - bounds_.left - icon_size_) / 2);
  tbx_inset_rect(&place, inset, inset);
  // The face alone looks the same in every state: a disabled button's sign is drawn grey, as the
  // dimmed text of other controls, so that the button does not look as if it could be pressed.
  TbxCGrafPort* port = tbx_current_port();
  const RgbColor16 previous_fore = port ? port->rgbFgColor : RgbColor16{};
  if (port && state == kTbxThemeDisabled) {
    const RgbColor16 dimmed{0x8080, 0x8080, 0x8080};
    tbx_set_fore_color(&dimmed);
  }
  tbx_plot_icon(&place, icon_);
  if (port) tbx_set_fore_color(&previous_fore);
}

void CWSMIconButton::Draw() { DrawFace(FaceState()); }

bool CWSMIconButton::MouseDown(ShortPoint point) {
  if (!tbx_point_in_rect(point, &bounds_)) return false;
  DrawFace(!enabled_ ? kTbxThemeDisabled : hot_ == this ? kTbxThemePressed : kTbxThemeNormal);
  pressed_ = this;
  return true;
}

bool CWSMIconButton::MouseUp(ShortPoint point, int16_t* item) {
  if (!tbx_point_in_rect(point, &bounds_) || pressed_ != this) return false;
  pressed_ = nullptr;
  Draw();
  if (item) *item = item_;
  return true;
}

bool CWSMIconButton::TrackMouse(ShortPoint point) {
  if (!tbx_point_in_rect(point, &bounds_)) return false;
  if (hot_ != this) {
    CWSMIconButton* previous = hot_;
    // Set before either draw, since FaceState reads it: this button then comes out hot and the
    // previous one normal or disabled.
    hot_ = this;
    Draw();
    if (previous) previous->Draw();
  }
  return true;
}

void CWSMIconButton::ClearHover() {
  CWSMIconButton* button = hot_;
  if (!button) return;
  hot_ = nullptr;
  button->DrawFace(button->enabled_ ? kTbxThemeNormal : kTbxThemeDisabled);
}

void CWSMIconButton::SetEnabled(bool enabled) {
  const uint8_t value = enabled ? 1 : 0;
  if (value == enabled_) return;
  enabled_ = value;
  Draw();
}

void CWSMIconButton::ReleaseIcon() {
  if (!icon_) return;
  // Cleared after disposal, so ReleaseResources followed by the destructor frees the icon once.
  tbx_dispose_icon(icon_);
  icon_ = nullptr;
}

void CWSMPreviewArea::Install(TbxDialogPtr dialog, int16_t item, TbxUserItemProc procedure) {
  CWSMControl::Install(dialog, item, procedure);
  element_ = nullptr;
  pressed_ = 0;
}

void CWSMPreviewArea::RequestRedraw() {
  if (!dialog_) return;
  TbxCGrafPort* saved = tbx_current_port();
  // The bounds are in the dialog's coordinates and the request acts on the current port, so the
  // dialog's port is made current for the call and the caller's put back.
  tbx_set_current_port(&dialog_->port);
  tbx_request_redraw_rect(&bounds_);
  tbx_set_current_port(saved);
}

void CWSMPreviewArea::SetElement(CWSMElement* element) {
  element_ = element;
  RequestRedraw();
}

void CWSMPreviewArea::Draw() {
  TbxRgnHandle saved = tbx_new_region();
  tbx_get_clip_region(saved);
  tbx_clip_rect(&bounds_);
  tbx_erase_rect(&bounds_);
  set_fore_color_packed(0);
  tbx_frame_rect(&bounds_);
  ShortRect inner = bounds_;
  // One pixel in, so that the element's drawing rectangle leaves out the frame.
  tbx_inset_rect(&inner, 1, 1);
  TbxCGrafPort* port = dialog_ ? &dialog_->port : tbx_current_port();
  if (element_)
    element_->DrawPreview(inner, port);
  else
    draw_empty_preview(inner, port);
  tbx_set_clip_region(saved);
  tbx_free_region(saved);
}

bool CWSMPreviewArea::MouseDown(ShortPoint point) {
  // A point outside still counts as handled while a press is held.
  if (!tbx_point_in_rect(point, &bounds_)) return pressed_ != 0;
  pressed_ = 1;
  return true;
}

bool CWSMPreviewArea::MouseUp(ShortPoint point, int16_t*) {
  const bool clicked = tbx_point_in_rect(point, &bounds_) && pressed_;
  // Cleared wherever the release falls, so letting go outside cancels the click.
  pressed_ = 0;
  if (clicked && element_) {
    element_->CyclePreviewMode();
    RequestRedraw();
  }
  return clicked;
}
