// The CLIPBOARD selection: offering what the core published, and fetching what another program
// offers when it takes the clipboard. Data larger than one request goes in increments both ways
// (the INCR protocol): a requestor's property is refilled each time it deletes it, and an owner's
// increments are collected as they come. What is owned lives only as long as the connection: at
// the end a clipboard manager, when one runs, is asked to keep it. Its writes and the answers it
// waits for are under the connection's write deadline, as the rest of the backend's are, so that a
// server that stops reading cannot hold a copy or the program's end for ever. Included only by the X11
// backend's sources (Xlib types).
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <deque>
#include <list>
#include <optional>

#include "x11/clipboard_convert.h"
#include "x11/write_watch.h"

namespace plat::x11 {

class ClipboardBridge {
 public:
  ClipboardBridge(Display* dpy, Window owner, WriteWatch& writes);

  Atom selection() const { return clipboard_; }
  void publish(const ClipboardData& data, Time time);
  void answer(const XSelectionRequestEvent& request);
  void lost(const XSelectionClearEvent& clear);
  // The connection is about to end: a running clipboard manager is asked to keep what is owned
  // (SAVE_TARGETS), its requests answered meanwhile. True once it took the contents; false
  // without a manager (the contents end with the program), when nothing is owned, or when the
  // manager stays silent for `idle_ms`.
  bool hand_over_to_manager(int idle_ms);
  // Another program owns the clipboard now: asks for its formats, one conversion at a time.
  void fetch(Time time);
  // A conversion arrived; the complete contents once the last one is in.
  std::optional<ClipboardData> received(const XSelectionEvent& ev);
  // A property changed: a requestor took an increment of ours, or an owner gave us one. The
  // complete contents when that increment ended the last conversion.
  std::optional<ClipboardData> property_changed(const XPropertyEvent& ev);

  // Data above this size goes in increments of it.
  static constexpr size_t kIncrementBytes = 128 * 1024;
  // Incoming data beyond this is dropped: no clipboard the program can take is larger.
  static constexpr size_t kMostIncomingBytes = size_t{512} << 20;
  // Outgoing increments waiting for their requestors at most.
  static constexpr size_t kMostOutgoing = 8;

 private:
  struct Outgoing {
    Window requestor;
    Atom property;
    Atom type;
    std::vector<uint8_t> data;
    size_t sent = 0;
    bool finished = false;  // the closing empty increment is written
  };
  // Every target the published contents can be converted to, TARGETS first.
  std::vector<Atom> offered() const;
  void request_next();
  std::optional<std::vector<uint8_t>> read_property(Atom property, Atom* type);
  // Stores the bytes in the requestor's property, in increments when they are large; false when
  // nothing could be given.
  bool store(const XSelectionRequestEvent& req, Atom property, Atom type, std::vector<uint8_t> bytes, int format);
  void take(Atom target, const std::vector<uint8_t>& bytes);
  std::optional<ClipboardData> next_conversion();

  Display* dpy_;
  Window owner_;
  WriteWatch& writes_;
  Atom clipboard_, targets_, utf8_, string_, text_, text_plain_utf8_, png_, bmp_, incoming_property_, atom_, incr_;
  ClipboardData published_;
  bool owned_ = false;
  Time fetch_time_ = 0;
  bool fetching_ = false;
  std::deque<Atom> wanted_;
  Atom asked_ = 0;
  ClipboardData incoming_;
  std::list<Outgoing> outgoing_;
  bool receiving_increments_ = false;
  bool incoming_too_large_ = false;
  std::vector<uint8_t> increments_;
};

}  // namespace plat::x11
