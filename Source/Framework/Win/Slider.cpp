/*
 * Runs a trackbar whose positions are thousandths of the value, next to labels and an edit laid
 * out in the same host window. Bind builds the windows, sets the range and then pulls in the bound
 * value through DataChanged; scrolling goes the other way, through HandleHostMessage into the edit
 * and the data source. Both directions compare before they write, so an unchanged value notifies
 * nobody. The rectangle methods derive the layout from the element's size and captions, and serve
 * both Bind and SetBounds.
 */
#include "Framework/Win/Slider.h"

#include "Framework/Controls/AttributeReading.h"
#include "Framework/ItemFactory.h"
#include "Framework/Win/WinElement.h"
#include "QZPlatform.h"
#include "win32_comctl.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework::Win {

namespace {

constexpr WPARAM kHideFocus = 0x10001;  // UIS_SET with UISF_HIDEFOCUS

}  // namespace

Slider::~Slider() {
  if (trackbar_ && IsWindow(trackbar_)) DestroyWindow(trackbar_);
  trackbar_ = nullptr;
}

void Slider::ReadAttributes(AttributeMap& attributes) {
  Framework::Slider::ReadAttributes(attributes);
  read_attribute(attributes, "track-compensation", trackCompensation);
}

// Rounds to the nearest multiple of the step, counted from zero and not from the minimum. With a
// step of 0.25, s is 250: position 380 gives (380 + 125) / 250 = 2, so 500, while 370 gives 1, so
// 250. A step below one thousandth leaves the position alone.
int32_t Slider::Snap(int32_t position) const {
  const int32_t s = Thousandths(step);
  if (s <= 0) return position;
  return ((position + s / 2) / s) * s;
}

void Slider::GetCaptionRect(ObjectRect& rect) { rect = ObjectRect{0, 0, W(), kLabelHeight}; }

void Slider::GetTrackRect(ObjectRect& rect) {
  rect = ObjectRect{0, 0, W(), H()};
  if (trackCompensation > 0) {
    // The extra width is split over both sides: a width of 140 with a compensation of 0.25 gives e
    // = 35, so x = -17 and width 175.
    const auto e = static_cast<int32_t>(static_cast<float>(W()) * trackCompensation);
    rect.x = -(e / 2);
    rect.width = W() + e;
  }
  if (!caption.empty()) {
    rect.y = kLabelHeight;
    rect.height -= kLabelHeight;
  }
  // What remains after the captions is the track's: a height of 36 leaves 22 below a caption, and
  // 8 when tick captions are there too.
  if (HasTickCaptions()) rect.height -= kLabelHeight;
  if (hasEdit) rect.width -= kEditWidth;
}

void Slider::GetEditRect(ObjectRect& rect) {
  rect = ObjectRect{W() - kEditWidth, caption.empty() ? 0 : kLabelHeight, kEditWidth, kEditHeight};
}

void Slider::GetStartCaptionRect(ObjectRect& rect) {
  ObjectRect track;
  GetTrackRect(track);
  rect = ObjectRect{0, track.y + track.height, hasEdit ? W() - kEditWidth : W(), kLabelHeight};
}

void Slider::GetEndCaptionRect(ObjectRect& rect) {
  ObjectRect track;
  GetTrackRect(track);
  // The end caption takes the right half of the space beside the edit: a width of 140 with an edit
  // gives (140 - 39) / 2 = 50, so it starts at 50 and is 50 wide.
  const int32_t half = (hasEdit ? W() - kEditWidth : W()) / 2;
  rect = ObjectRect{half, track.y + track.height, half, kLabelHeight};
}

// Without a parent window or host no trackbar is made, yet the element still counts as bound; a
// later call tries again because trackbar_ is still null.
void Slider::Bind() {
  if (!trackbar_) {
    HWND parent = parent_window_of(this);
    HWND host = parent ? host_.Create(this, parent, x == unset ? 0 : x, y == unset ? 0 : y, W(), H()) : nullptr;
    if (host) {
      DWORD style = WS_CHILD | WS_VISIBLE | WS_GROUP | (showTicks ? 0 : TBS_NOTICKS);
      if (thumbStyle == kThumbFlat) style |= TBS_BOTH;
      if (thumbStyle == kThumbTop || thumbStyle == kThumbLeft) style |= TBS_TOP;
      ObjectRect track;
      GetTrackRect(track);
      trackbar_ = CreateWindowExA(WS_EX_TRANSPARENT, TRACKBAR_CLASSA, nullptr, style, track.x, track.y, track.width,
                                  track.height, host, nullptr, TWIN_QZGlobals::ghInstance, nullptr);
      // The labels made next take the traits from the slider.
      InheritDrawingTraits();
      CreateParts();
      if (trackbar_) {
        SendMessageW(trackbar_, WM_CHANGEUISTATE, kHideFocus, 0);
        SendMessageW(trackbar_, TBM_SETRANGEMAX, TRUE, Thousandths(maximum));
        SendMessageW(trackbar_, TBM_SETRANGEMIN, TRUE, Thousandths(minimum));
        SendMessageW(trackbar_, TBM_SETPAGESIZE, 0, Thousandths(step));
        // Ticks are set only between the ends, which a trackbar marks by itself: a maximum of 1
        // and a step of 0.25 give 250, 500 and 750. The test for a positive step also keeps the
        // loop from running forever.
        if (showTicks && Thousandths(step) > 0)
          for (int32_t p = Thousandths(step); p < Thousandths(maximum); p += Thousandths(step))
            SendMessageW(trackbar_, TBM_SETTIC, 0, p);
      }
      if (!IsShown()) show_element_window(host, false);
    }
  }
  // This has to follow the range messages, because a trackbar limits its position to the current
  // range: in the default range of 0 to 100, position 500 would end up at 100.
  if (IDataSource* source = GetSource()) DataChanged(source);
  Object::Bind();
}

bool Slider::HandleHostMessage(UINT message, WPARAM wparam, LPARAM, LRESULT*) {
  if (message != WM_HSCROLL || !trackbar_) return false;
  // Posted, not sent, so the trackbar handles it after the scroll message in progress.
  PostMessageW(trackbar_, WM_CHANGEUISTATE, kHideFocus, 0);
  const UINT code = LOWORD(wparam);
  if (code > TB_ENDTRACK) return false;
  // The position is asked for because the scroll message carries one only for thumb moves, and
  // then in just 16 bits.
  const float f = static_cast<float>(SendMessageW(trackbar_, TBM_GETPOS, 0, 0)) / 1000.0f;
  int32_t p = static_cast<int32_t>(f * 1000.0f);
  if (discrete) {
    p = Snap(p);
    SendMessageW(trackbar_, TBM_SETPOS, TRUE, p);
  }
  SetEditValue(static_cast<float>(p) / 1000.0f);
  if (code == TB_ENDTRACK || liveUpdate) {
    if (auto* bound = dynamic_cast<DataSource<long>*>(GetSource())) {
      const int32_t n = fixed_from_value(static_cast<double>(f));
      if (n != bound->GetValue()) {
        bound->MutableValue() = n;
        bound->NotifyListeners();
      }
    }
  }
  if (code == TB_ENDTRACK) return_focus_to_main_frame(false, inDialog_);
  return false;
}

void Slider::DataChanged(IDataSource* source) {
  auto* bound = dynamic_cast<DataSource<long>*>(source);
  if (!bound) return;
  const long v = bound->GetValue();
  // From 16.16 to thousandths: 32768 is 0.5, which becomes position 500.
  int32_t p = static_cast<int32_t>(static_cast<float>(v) / 65536.0f * 1000.0f);
  float e = static_cast<float>(p) / 1000.0f;
  if (discrete) {
    p = Snap(p);
    e = static_cast<float>(p) / 1000.0f;
    const int32_t n = fixed_from_value(static_cast<double>(e));
    // A discrete slider corrects its source: with a step of 0.25, a value of 0.38 snaps to 500 and
    // 0.5 is written back. Should the notification lead here again, the value already matches and
    // the exchange ends.
    if (n != v) {
      bound->MutableValue() = n;
      bound->NotifyListeners();
    }
  }
  if (trackbar_) SendMessageW(trackbar_, TBM_SETPOS, TRUE, p);
  SetEditValue(e);
}

void Slider::SetBounds(int32_t new_x, int32_t new_y, int32_t new_width, int32_t new_height) {
  Framework::Slider::SetBounds(new_x, new_y, new_width, new_height);
  const bool size_given = new_width != unset && new_height != unset;
  place_element_windows(this, GetHandle(), nullptr, size_given);
  if (trackbar_) {
    ObjectRect track;
    GetTrackRect(track);
    SetWindowPos(trackbar_, nullptr, track.x, track.y, track.width, track.height,
                 SWP_NOZORDER | (size_given ? 0 : SWP_NOSIZE));
  }
  ObjectRect rect;
  if (captionLabel) {
    GetCaptionRect(rect);
    captionLabel->SetBoundsRect(rect);
  }
  if (startTickLabel) {
    GetStartCaptionRect(rect);
    startTickLabel->SetBoundsRect(rect);
    startTickLabel->SetFontHeightAndStyle(-1, 0);
  }
  if (endTickLabel) {
    GetEndCaptionRect(rect);
    endTickLabel->SetBoundsRect(rect);
    // Right alignment makes the end caption finish at the edge of its rectangle, away from the
    // start caption, whose rectangle covers the left half and more.
    endTickLabel->SetFontHeightAndStyle(-1, SS_RIGHT);
  }
  if (MaskedEdit* companion = GetEdit()) {
    GetEditRect(rect);
    companion->SetBoundsRect(rect);
  }
}

// The host shows and hides the companions with the trackbar; the element's flag stays as it is.
void Slider::Show() { show_element_window(GetHandle(), true); }

void Slider::Hide() { show_element_window(GetHandle(), false); }

void Slider::Enable() {
  Object::Enable();
  if (trackbar_) EnableWindow(trackbar_, TRUE);
  // The labels and the edit are elements of their own, so the trackbar's state does not reach
  // them; those that were not created are null and skipped.
  Object* parts[] = {captionLabel, startTickLabel, endTickLabel, GetEdit()};
  for (Object* part : parts)
    if (part) part->Enable();
}

void Slider::Disable() {
  Object::Disable();
  if (trackbar_) EnableWindow(trackbar_, FALSE);
  Object* parts[] = {captionLabel, startTickLabel, endTickLabel, GetEdit()};
  for (Object* part : parts)
    if (part) part->Disable();
}

namespace {

ObjectCreator<Slider> slider_creator;

[[maybe_unused]] const bool registered = [] {
  ItemFactory::Instance()->Register("slider", &slider_creator);
  return true;
}();

}  // namespace

}  // namespace Vantyr::Brisal::Framework::Win
