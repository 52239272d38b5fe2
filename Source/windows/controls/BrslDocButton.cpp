/*
 * Puts small picture buttons on a document window and turns presses on them into view and colour
 * commands. Each button is a native static child whose WindowProc finds the object through the
 * window's user data, paints its current bitmap and forwards left presses to the virtual Click.
 * Simple buttons act in Click at once; those with a menu let the press tracker time the press and
 * then receive Pressed, as a short click or a held one. Buttons whose picture follows the document
 * choose it in UpdateState from the canvas that Document finds, so picture ids must be registered
 * before SetPicture uses them.
 */
#include "windows/controls/BrslDocButton.h"

#include <algorithm>
#include <cmath>

#include "app/frame/host_globals.h"
#include "app/text/text_conversions.h"
#include "color/CMDocument.h"
#include "color/cm_dialogs.h"
#include "color/cm_settings.h"
#include "color/Win_CMProfile.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "files/movies/movie_frames.h"
#include "paint/clone_point_marker.h"
#include "palettes/palette_help_tags.h"
#include "palettes/tooltip_preference.h"
#include "palettes/tracing_opacity_controls.h"
#include "PicDB/picture_database.h"
#include "selection/draw_mode_popup.h"
#include "tbx_event.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "paint/clone_points.h"
#include "TbxWindowRecord.h"
#include "view/grid_visibility.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "control_constants.h"
#include "win32_user.h"
#include "windows/document_lifecycle.h"
#include "windows/navigator.h"
#include "windows/view_toggles.h"

namespace {

constexpr int16_t kPopupFont = 1;
constexpr int16_t kPopupFontSize = 10;

// Where a held press opens its menu: one pixel down and one left of the point, on screen.
ShortPoint menu_point(ShortPoint local) {
  // ShortPoint takes v before h. The conversion to screen coordinates uses the current port, so
  // the document window's port must be current, as the press tracker leaves it.
  ShortPoint p{static_cast<int16_t>(local.v + 1), static_cast<int16_t>(local.h - 1)};
  tbx_port_to_screen_point(&p);
  return p;
}

void set_item_text(TbxMenuHandle menu, int16_t item, const std::wstring& text) {
  // A Pascal string: the length byte comes first, which leaves room for 255 characters.
  unsigned char p[256] = {};
  pstring_from_wide(p, text.c_str());
  tbx_set_menu_item_text(menu, item, p);
}

// The profile the colour-management button names: the working profile while the document
// follows it, else the document's own.
std::wstring profile_text(canvas* c) {
  if (!c || !c->colour_document) return {};
  CMDocument* cm = c->colour_document;
  const ICMProfile* profile = cm->HasNoProfile() ? default_rgb_profile() : cm->GetProfile();
  return profile ? profile->description : std::wstring();
}

}  // namespace

// ---- BrslDocButton ------------------------------------------------------------------------------

BrslDocButton::~BrslDocButton() {
  if (bitmap) DeleteObject(bitmap);
  pictureIds.clear();
}

// Looked up anew on each call and not cached, so callers must test for null each time.
canvas* BrslDocButton::Document() {
  BrslDocWindow* w = GetDocWindow();
  BrslEditArea* area = w ? w->GetEditArea() : nullptr;
  return area ? area->GetCanvas() : nullptr;
}

// Index must not be negative. Ids may come in any order: setting index 2 first makes three
// entries, the first two 0.
void BrslDocButton::SetPictureId(int32_t index, int32_t id) {
  if (static_cast<int32_t>(pictureIds.size()) < index + 1) pictureIds.resize(index + 1, 0);
  pictureIds[index] = id;
}

// The button owns its bitmap, so the previous one is deleted before the next is loaded. An index
// outside the id array leaves the button without a bitmap. Constructors call this before Attached,
// when native is still null.
void BrslDocButton::SetPicture(int32_t index) {
  currentPicture = index;
  if (bitmap) DeleteObject(bitmap);
  bitmap = nullptr;
  if (index >= 0 && index < static_cast<int32_t>(pictureIds.size()))
    bitmap = LoadBitmapA(host_globals().localisationInstance,
                         reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(pictureIds[index] & 0xFFFF)));
  Invalidate();
}

void BrslDocButton::UpdateState() {}

void BrslDocButton::Attached() {
  native = CreateWindowExA(0, "static", "", WS_CHILD | WS_VISIBLE | SS_BITMAP, rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top, FrameWindow(), nullptr, nullptr, nullptr);
  if (native) {
    // The user data goes in before the procedure is replaced, so WindowProc can find its button
    // from its first message on.
    SetWindowLongA(native, GWL_USERDATA, this);
    SetWindowLongA(native, GWL_WNDPROC, &BrslDocButton::WindowProc);
  }
  // Virtual, and run last: the picture chosen by the constructor gives way to the one matching the
  // document.
  UpdateState();
}

LRESULT BrslDocButton::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // A message the filter takes goes no further: neither the Toolbox layer nor the button hears of
  // it.
  if (modal_message_filter(window, message, wparam, lparam)) return 0;
  auto* button = reinterpret_cast<BrslDocButton*>(GetWindowLongA(window, GWL_USERDATA));
  // The press tracker asks the Toolbox layer whether the button is still held and where the
  // pointer is; without this a held press always read as a click.
  if (message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP) tbx_note_mouse_message(window, message, lparam);
  switch (message) {
    case WM_LBUTTONDOWN:
      dismiss_palette_tooltip();
      if (button) {
        button->Click(nullptr);
        return 0;
      }
      break;
    case WM_PAINT:
      if (button) {
        // BeginPaint also validates the window; without it Windows would go on sending WM_PAINT.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, button->bitmap);
        BitBlt(dc, 0, 0, button->rect.right - button->rect.left, button->rect.bottom - button->rect.top, memory, 0,
               0, SRCCOPY);
        // The bitmap must be out of the memory DC again, since GDI does not delete a bitmap that
        // is still selected and SetPicture deletes it on the next change.
        SelectObject(memory, old);
        DeleteDC(memory);
        EndPaint(window, &ps);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

// ---- The press tracker ---------------------------------------------------------------------------

void BrslDocButtonWithPopupMenu::Click(DocMousePoint*) {
  // Tracks the press inside WM_LBUTTONDOWN and returns when the button is released, the interval
  // has passed or the pointer has left. The port is set first so that the mouse position and the
  // button's rectangle share the window's coordinates.
  if (BrslDocWindow* w = GetDocWindow(); w && w->window) tbx_set_current_port(&w->window->port);
  ShortPoint point{-1, -1};
  tbx_mouse_position(&point);
  const ShortRect box = rect_from_win32_rect(rect);
  // In ticks. With a start at 1000 and an interval of 30 the deadline is 1030, and the press
  // counts as held from tick 1031.
  const uint32_t deadline = tbx_ticks_since_start() + tbx_double_click_ticks();
  const bool tooltips = show_tooltips_preference();
  // Tooltips stay off while the press is tracked and while Pressed runs, menu included; the user's
  // setting comes back at the end, also after a cancelled press.
  set_tooltips_preference(false);
  bool inside = true, held = false, cancelled = false;
  // If the button is already up, the loop is skipped and the press passes as a short click, with
  // inside still true.
  if (tbx_mouse_button_held()) {
    held = deadline < tbx_ticks_since_start();
    tbx_mouse_position(&point);
    inside = tbx_point_in_rect(point, &box);
    while (tbx_mouse_button_held() && !held) {
      // Leaving the button ends the press for good; coming back with the button still down does
      // not revive it.
      if (!inside) {
        cancelled = true;
        break;
      }
      held = deadline < tbx_ticks_since_start();
      tbx_mouse_position(&point);
      inside = tbx_point_in_rect(point, &box);
    }
  }
  // Inside is tested as well because the interval can run out in the same pass in which the
  // pointer leaves: the loop then ends without setting cancelled.
  if (!cancelled && inside) Pressed(point, held);
  set_tooltips_preference(tooltips);
}

// ---- The concrete buttons ------------------------------------------------------------------------

BrslTracingPaperButton::BrslTracingPaperButton(const LongRect& r) : BrslDocButtonWithPopupMenu(r) {
  SetPictureId(0, 27);
  SetPicture(0);
  SetHelpId(1);
}

void BrslTracingPaperButton::Click(DocMousePoint* point) {
  BrslDocButtonWithPopupMenu::Click(point);
  // After every press, also a cancelled one.
  if (tracing_paper_available(nullptr)) {
    redraw_all_documents();
    movie_refresh_current_frame();
    if (current_canvas) current_canvas->invalidate_window();
  }
}

void BrslTracingPaperButton::Pressed(ShortPoint point, bool held) {
  // A short click toggles; a held one offers the opacity menu. The repaint follows in Click once
  // this returns.
  if (!held) {
    toggle_tracing_paper(false);
    return;
  }
  TbxMenuHandle menu = tbx_load_menu(kTracingOpacityMenu);
  if (!menu) return;
  dismiss_palette_tooltip();
  const float opacity = tracing_paper_opacity;
  // Item n stands for an opacity of 1 - n/10, rounded to the nearest item: 0.7 gives 3.5, cut to
  // item 3. Full opacity gives 0, which has no item, so nothing is checked.
  const int16_t n = static_cast<int16_t>((1.0f - opacity) * 10.0f + 0.5f);
  if (n > 0) tbx_check_menu_item(menu, n, true);
  tbx_set_popup_menu_font(menu, kPopupFont, kPopupFontSize);
  const ShortPoint at = menu_point(point);
  const int32_t chosen = tbx_track_popup_menu(menu, at.v, at.h, n);
  if (n > 0) tbx_check_menu_item(menu, n, false);
  // The result packs the menu id in the high 16 bits and the item in the low 16; a zero in either
  // means nothing was chosen.
  const int16_t menu_id = static_cast<int16_t>(chosen >> 16), item = static_cast<int16_t>(chosen & 0xFFFF);
  if (menu_id != 0 && item != 0) {
    // The reverse of the item calculation: item 3 gives back 0.7.
    set_tracing_paper_opacity(std::clamp(1.0f - item / 10.0f, 0.0f, 1.0f));
    sync_tracing_opacity_controls();
  }
}

BrslGridButton::BrslGridButton(const LongRect& r) : BrslDocButton(r) {
  SetPictureId(0, 28);
  SetPicture(0);
  SetHelpId(2);
}

void BrslGridButton::Click(DocMousePoint*) { toggle_grid_visibility(); }

BrslColorManagementButton::BrslColorManagementButton(const LongRect& r) : BrslDocButtonWithPopupMenu(r) {
  SetPictureId(0, 29);
  SetPictureId(1, 173);
  SetPicture(1);
  SetHelpId(3);
}

// Picture 0 is for a colour-managed document, picture 1 for one that is not and also for a missing
// canvas or colour document.
void BrslColorManagementButton::UpdateState() {
  canvas* c = Document();
  SetPicture(c && c->colour_document && c->colour_document->IsColorManaged() ? 0 : 1);
}

std::wstring BrslColorManagementButton::GetToolTipText() {
  canvas* c = Document();
  if (c && c->colour_document && c->colour_document->IsColorManaged()) return profile_text(c);
  return BrslDocButton::GetToolTipText();
}

void BrslColorManagementButton::Pressed(ShortPoint point, bool held) {
  canvas* c = Document();
  // Without a colour document there is nothing to switch or to name, so both kinds of press do
  // nothing.
  if (!c || !c->colour_document) return;
  CMDocument* cm = c->colour_document;
  if (!held) {
    cm->SetColorManaged(!cm->IsColorManaged());
    set_document_changed(c->document_changed, true);
    c->refresh_after_profile_change();
    return;
  }
  TbxMenuHandle menu = tbx_load_menu(kColorManagementMenu);
  if (!menu) return;
  dismiss_palette_tooltip();
  // Item 1 is renamed to the profile on each opening, as the document's profile may have changed
  // since. It also carries the check mark and works as the on/off switch.
  set_item_text(menu, 1, profile_text(c));
  const bool on = cm->IsColorManaged();
  if (on) tbx_check_menu_item(menu, 1, true);
  tbx_set_popup_menu_font(menu, kPopupFont, kPopupFontSize);
  const ShortPoint at = menu_point(point);
  const int32_t chosen = tbx_track_popup_menu(menu, at.v, at.h, 1);
  tbx_check_menu_item(menu, 1, false);
  const int16_t menu_id = static_cast<int16_t>(chosen >> 16), item = static_cast<int16_t>(chosen & 0xFFFF);
  if (menu_id == 0 || item == 0) return;
  switch (item) {
    case 1:
      cm->SetColorManaged(!cm->IsColorManaged());
      c->refresh_after_profile_change();
      break;
    case 3:
      run_cm_settings_dialog();
      break;
    case 4:
      run_assign_profile_dialog();
      break;
    case 5:
      run_convert_to_profile_dialog();
      break;
    default:
      break;
  }
}

BrslImpastoButton::BrslImpastoButton(const LongRect& r) : BrslDocButton(r) {
  SetPictureId(0, 32);
  SetPictureId(1, 31);
  SetPicture(1);
  SetHelpId(4);
}

void BrslImpastoButton::UpdateState() {
  canvas* c = Document();
  // Picture 0 needs both a depth plane and lighting switched on; lighting without depth still
  // shows picture 1.
  const bool depth = c && c->plane_database(plane_depth) != nullptr;
  SetPicture(depth && c->impasto_lit ? 0 : 1);
}

void BrslImpastoButton::Click(DocMousePoint*) { toggle_impasto_display(); }

// A null canvas counts as unrestricted, and draw_inside matters only while draw_restricted is set.
// The result is used directly as picture index and as offset from help id 5, so renumbering the
// modes would shift pictures and help tags alike.
int16_t canvas_selection_draw_mode(const canvas* c) {
  if (!c || !c->draw_restricted) return 0;
  return c->draw_inside ? 2 : 1;
}

BrslFrisketSelectButton::BrslFrisketSelectButton(const LongRect& r) : BrslDocButton(r) {
  SetPictureId(0, 20);
  SetPictureId(1, 21);
  SetPictureId(2, 22);
  SetPicture(0);
}

void BrslFrisketSelectButton::UpdateState() { SetPicture(canvas_selection_draw_mode(Document())); }

int32_t BrslFrisketSelectButton::GetHelpId() { return 5 + canvas_selection_draw_mode(Document()); }

void BrslFrisketSelectButton::Click(DocMousePoint*) {
  choose_selection_draw_mode();
  // Brings the picture in line with the mode just chosen.
  UpdateState();
}

BrslNavigatorButton::BrslNavigatorButton(const LongRect& r) : BrslDocButton(r) {
  SetPictureId(0, 199);
  SetPicture(0);
  SetHelpId(8);
}

void BrslNavigatorButton::Click(DocMousePoint*) { show_navigator(); }
