/*
 * Keeps an embedded web control in step with the palette object it belongs to. Calls that show the
 * area go through EnsureControl, which does nothing when a control exists or the window cannot
 * take one yet, so drawing can try again later. Hiding a page or palette destroys the control;
 * disabling the area only hides it.
 */
#include "palettes/objects/browser_object.h"

#include "app/frame/web_control.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_redraw.h"
#include "palettes/records/palette_stream.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

browser_object::browser_object(PaletteRecordReader& reader) : palette_obj(reader) {}

browser_object::~browser_object() { ReleaseControl(); }

PaletteRecord* browser_object::Host() const { return container && container->palette ? container->palette : palette; }

void browser_object::EnsureControl() {
  if (web_control) return;
  PaletteRecord* host = Host();
  if (!host || !host->window || !host->window->visible) return;
  // An area of another page than the one shown has no control.
  if (page != 0 && page != host->current_page) return;
  HWND native = tbx_get_native_window(host->window);
  if (!native) return;
  // Held locally until Create() succeeds, so a failure leaves web_control null and a later call
  // starts over.
  auto control = std::make_unique<CWebControl>(native, bounds, 1, 1);
  if (!control->Create()) return;
  control->Navigate(url);
  web_control = std::move(control);
}

void browser_object::ReleaseControl() {
  if (!web_control) return;
  web_control->Show(false);
  web_control.reset();
}

void browser_object::Place() {
  PaletteRecord* host = Host();
  if (web_control && host) web_control->SetBounds(bounds, host->content_rect);
}

bool browser_object::Draw(TbxHandle, const ShortRect*, int16_t pass) {
  // Runs in whatever pass comes first, ahead of the pass test below.
  if (show_pending && web_control) {
    web_control->Show(true);
    show_pending = 0;
  }
  if (pass != kPaletteDrawWindowPass) return false;
  if (!hidden) {
    if (!web_control) {
      EnsureControl();
      if (web_control) web_control->Show(true);
    }
    Place();
  }
  return true;
}

void browser_object::Moved(int16_t, int16_t) { Place(); }

void browser_object::PageShown(bool shown) {
  if (!shown) {
    ReleaseControl();
    return;
  }
  EnsureControl();
  if (web_control) web_control->Show(true);
}

void browser_object::PaletteShown(bool shown) { PageShown(shown); }

void browser_object::SetEnabled(bool enabled, bool now) {
  const uint8_t wanted = enabled ? 0 : 1;
  if (hidden == wanted) return;
  hidden = wanted;
  // Hiding takes effect at once; showing waits for the next Draw unless now is set.
  if (now || hidden) {
    if (web_control) web_control->Show(!hidden);
  } else {
    show_pending = 1;
  }
}

void browser_object::SetPalette(PaletteRecord* new_palette) {
  // Inside a container the area reaches its window through the container's palette; on its own
  // it keeps the palette it is given.
  if (!container) palette = new_palette;
  // The old control must go first: it was made over the former palette's window, and
  // EnsureControl() keeps one that exists.
  ReleaseControl();
  EnsureControl();
  if (web_control) web_control->Show(true);
}
