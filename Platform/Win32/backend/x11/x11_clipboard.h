// The CLIPBOARD selection: offering what the core published, and fetching what another program
// offers when it takes the clipboard. Included only by the X11 backend's sources (Xlib types).
#pragma once

#include <X11/Xlib.h>

#include <deque>
#include <optional>

#include "x11/clipboard_convert.h"

namespace plat::x11 {

class ClipboardBridge {
 public:
  ClipboardBridge(Display* dpy, Window owner);

  Atom selection() const { return clipboard_; }
  void publish(const ClipboardData& data, Time time);
  void answer(const XSelectionRequestEvent& request);
  void lost(const XSelectionClearEvent& clear);
  // Another program owns the clipboard now: asks for its formats, one conversion at a time.
  void fetch(Time time);
  // A conversion arrived; the complete contents once the last one is in.
  std::optional<ClipboardData> received(const XSelectionEvent& ev);

 private:
  void request_next();
  std::optional<std::vector<uint8_t>> read_property(Atom property, Atom* type);

  Display* dpy_;
  Window owner_;
  Atom clipboard_, targets_, utf8_, string_, text_plain_utf8_, png_, bmp_, incoming_property_, atom_;
  ClipboardData published_;
  bool owned_ = false;
  Time fetch_time_ = 0;
  bool fetching_ = false;
  std::deque<Atom> wanted_;
  Atom asked_ = 0;
  ClipboardData incoming_;
};

}  // namespace plat::x11
