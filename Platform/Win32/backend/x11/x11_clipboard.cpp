#include "x11/x11_clipboard.h"

#include <X11/Xatom.h>

#include <poll.h>

#include <algorithm>
#include <vector>

#include "clipboard_formats.h"
#include "clock.h"
#include "win32_strings.h"

namespace plat::x11 {

ClipboardBridge::ClipboardBridge(Display* dpy, Window owner, WriteWatch& writes)
    : dpy_(dpy), owner_(owner), writes_(writes) {
  clipboard_ = XInternAtom(dpy_, "CLIPBOARD", False);
  targets_ = XInternAtom(dpy_, "TARGETS", False);
  utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
  string_ = XA_STRING;
  text_ = XInternAtom(dpy_, "TEXT", False);
  text_plain_utf8_ = XInternAtom(dpy_, "text/plain;charset=utf-8", False);
  png_ = XInternAtom(dpy_, "image/png", False);
  bmp_ = XInternAtom(dpy_, "image/bmp", False);
  incoming_property_ = XInternAtom(dpy_, "BRISAL_CLIPBOARD", False);
  atom_ = XA_ATOM;
  incr_ = XInternAtom(dpy_, "INCR", False);
  // Increments that others give us arrive as changes of our own window's property.
  XSelectInput(dpy_, owner_, PropertyChangeMask);
}

void ClipboardBridge::publish(const ClipboardData& data, Time time) {
  published_ = data;
  if (data.empty()) {
    if (owned_) XSetSelectionOwner(dpy_, clipboard_, 0, time);
    owned_ = false;
    return;
  }
  // Asking who owns it now waits for the server's answer.
  WriteStretch writing(writes_);
  XSetSelectionOwner(dpy_, clipboard_, owner_, time);
  owned_ = XGetSelectionOwner(dpy_, clipboard_) == owner_;
}

void ClipboardBridge::lost(const XSelectionClearEvent& clear) {
  if (clear.selection == clipboard_) owned_ = false;
}

bool ClipboardBridge::store(const XSelectionRequestEvent& req, Atom property, Atom type, std::vector<uint8_t> bytes,
                            int format) {
  if (format == 32 || bytes.size() <= kIncrementBytes) {
    const int units = format == 32 ? static_cast<int>(bytes.size() / sizeof(long)) : static_cast<int>(bytes.size());
    XChangeProperty(dpy_, req.requestor, property, type, format, PropModeReplace, bytes.data(), units);
    return true;
  }
  // A requestor asking again for the same property starts over; the oldest waiting transfer
  // gives way when too many wait.
  outgoing_.remove_if([&](const Outgoing& o) { return o.requestor == req.requestor && o.property == property; });
  if (outgoing_.size() >= kMostOutgoing) outgoing_.pop_front();
  // The size announces the transfer; each deletion of the property by the requestor asks for
  // the next increment.
  XSelectInput(dpy_, req.requestor, PropertyChangeMask);
  const long size = static_cast<long>(bytes.size());
  XChangeProperty(dpy_, req.requestor, property, incr_, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&size),
                  1);
  outgoing_.push_back(Outgoing{req.requestor, property, type, std::move(bytes)});
  return true;
}

void ClipboardBridge::answer(const XSelectionRequestEvent& req) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = req.display;
  reply.requestor = req.requestor;
  reply.selection = req.selection;
  reply.target = req.target;
  reply.time = req.time;
  reply.property = 0;
  // Clients from before ICCCM 2 leave the property out; the target names it then.
  Atom property = req.property ? req.property : req.target;
  if (owned_ && req.selection == clipboard_) {
    std::optional<std::string> text = clipboard_text_utf8(published_);
    auto dib = published_.find(CF_DIB);
    auto give = [&](Atom type, std::vector<uint8_t> bytes, int format = 8) {
      if (store(req, property, type, std::move(bytes), format)) reply.property = property;
    };
    auto bytes_of = [](const std::string& t) { return std::vector<uint8_t>(t.begin(), t.end()); };
    if (req.target == targets_) {
      std::vector<long> list;
      for (Atom a : offered()) list.push_back(static_cast<long>(a));
      const auto* raw = reinterpret_cast<const uint8_t*>(list.data());
      give(atom_, std::vector<uint8_t>(raw, raw + list.size() * sizeof(long)), 32);
    } else if (text && (req.target == utf8_ || req.target == text_plain_utf8_)) {
      give(req.target, bytes_of(*text));
    } else if (text && (req.target == string_ || req.target == text_)) {
      // STRING is ISO Latin-1. TEXT lets the owner choose the encoding: Latin-1 when that
      // holds the text, UTF-8 otherwise, so that nothing of it is lost.
      std::string latin1;
      bool whole = true;
      for (wchar_t c : from_utf8(*text)) {
        whole &= c < 0x100;
        latin1 += c < 0x100 ? static_cast<char>(c) : '?';
      }
      if (req.target == text_ && !whole) give(utf8_, bytes_of(*text));
      else give(string_, bytes_of(latin1));
    } else if (dib != published_.end() && req.target == bmp_) {
      if (auto file = dib_to_bmp_file(dib->second)) give(bmp_, std::move(*file));
    } else if (dib != published_.end() && req.target == png_) {
      if (auto file = dib_to_png(dib->second)) give(png_, std::move(*file));
    }
  }
  XSendEvent(dpy_, req.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  writes_.flush(dpy_);
}

std::vector<Atom> ClipboardBridge::offered() const {
  std::vector<Atom> list{targets_};
  if (clipboard_text_utf8(published_)) list.insert(list.end(), {utf8_, text_plain_utf8_, string_, text_});
  if (published_.count(CF_DIB)) list.insert(list.end(), {png_, bmp_});
  return list;
}

bool ClipboardBridge::hand_over_to_manager(int idle_ms) {
  if (!owned_) return false;
  Atom manager = 0;
  {
    // The questions below wait for the server's answers, and so fall under the deadline too.
    WriteStretch writing(writes_);
    manager = XInternAtom(dpy_, "CLIPBOARD_MANAGER", False);
    if (!manager || !XGetSelectionOwner(dpy_, manager)) return false;
    // The property names the targets the manager is to keep: all that are offered.
    const Atom save = XInternAtom(dpy_, "SAVE_TARGETS", False);
    const Atom keep = XInternAtom(dpy_, "BRISAL_SAVE_TARGETS", False);
    std::vector<long> list;
    for (Atom a : offered())
      if (a != targets_) list.push_back(static_cast<long>(a));
    XChangeProperty(dpy_, owner_, keep, atom_, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(list.data()),
                    static_cast<int>(list.size()));
    XConvertSelection(dpy_, manager, save, keep, owner_, CurrentTime);
    writes_.flush(dpy_);
  }
  if (writes_.gave_up()) return false;
  plat::Clock& clock = plat::Clock::instance();
  // A manager that goes on asking (a large picture in increments) is waited for; one that stays
  // silent is not, so that the program's end never hangs on it.
  uint64_t until = clock.now_ms() + static_cast<uint64_t>(idle_ms);
  for (;;) {
    {
      // Looking at the queue flushes, and answering the manager's requests writes; the wait for
      // its next request below is not a write.
      WriteStretch writing(writes_);
      while (XPending(dpy_)) {
        XEvent ev;
        XNextEvent(dpy_, &ev);
        if (ev.type == SelectionNotify && ev.xselection.selection == manager && ev.xselection.requestor == owner_)
          return ev.xselection.property != 0;
        if (ev.type == SelectionRequest) {
          answer(ev.xselectionrequest);
        } else if (ev.type == PropertyNotify) {
          property_changed(ev.xproperty);
        } else if (ev.type == SelectionClear) {
          lost(ev.xselectionclear);
          continue;
        } else {
          continue;
        }
        until = clock.now_ms() + static_cast<uint64_t>(idle_ms);
      }
    }
    if (writes_.gave_up() || clock.now_ms() >= until) return false;
    pollfd pfd{ConnectionNumber(dpy_), POLLIN, 0};
    ::poll(&pfd, 1, 20);
  }
}

void ClipboardBridge::fetch(Time time) {
  owned_ = false;
  fetching_ = true;
  // An owner that went away in the middle of its increments never sent the last one.
  receiving_increments_ = false;
  incoming_too_large_ = false;
  increments_.clear();
  fetch_time_ = time;
  incoming_.clear();
  wanted_.clear();
  asked_ = targets_;
  XConvertSelection(dpy_, clipboard_, targets_, incoming_property_, owner_, time);
  writes_.flush(dpy_);
}

std::optional<std::vector<uint8_t>> ClipboardBridge::read_property(Atom property, Atom* type) {
  if (!property) return std::nullopt;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy_, owner_, property, 0, 1 << 26, True, AnyPropertyType, type, &format,
                         &n, &after, &data) != Success || !data)
    return std::nullopt;
  size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
  std::vector<uint8_t> bytes(data, data + n * unit);
  XFree(data);
  return bytes;
}

void ClipboardBridge::request_next() {
  if (wanted_.empty()) {
    asked_ = 0;
    return;
  }
  asked_ = wanted_.front();
  wanted_.pop_front();
  XConvertSelection(dpy_, clipboard_, asked_, incoming_property_, owner_, fetch_time_);
  writes_.flush(dpy_);
}

void ClipboardBridge::take(Atom target, const std::vector<uint8_t>& bytes) {
  if (target == targets_) {
    bool has_utf8 = false, has_string = false, has_png = false, has_bmp = false;
    const auto* atoms = reinterpret_cast<const long*>(bytes.data());
    for (size_t i = 0; i < bytes.size() / sizeof(long); ++i) {
      const auto a = static_cast<Atom>(atoms[i]);
      has_utf8 |= a == utf8_;
      has_string |= a == string_;
      has_png |= a == png_;
      has_bmp |= a == bmp_;
    }
    if (has_utf8) wanted_.push_back(utf8_);
    else if (has_string) wanted_.push_back(string_);
    if (has_png) wanted_.push_back(png_);
    else if (has_bmp) wanted_.push_back(bmp_);
  } else if (target == utf8_) {
    set_clipboard_text(incoming_, std::string(bytes.begin(), bytes.end()));
  } else if (target == string_) {
    std::wstring text;
    for (uint8_t b : bytes) text += static_cast<wchar_t>(b);
    set_clipboard_text(incoming_, to_utf8(text));
  } else if (target == png_) {
    if (auto dib = png_to_dib(bytes)) incoming_[CF_DIB] = std::move(*dib);
  } else if (target == bmp_) {
    if (auto dib = bmp_file_to_dib(bytes)) incoming_[CF_DIB] = std::move(*dib);
  }
}

std::optional<ClipboardData> ClipboardBridge::next_conversion() {
  request_next();
  if (asked_ != 0) return std::nullopt;
  fetching_ = false;
  return std::move(incoming_);
}

std::optional<ClipboardData> ClipboardBridge::received(const XSelectionEvent& ev) {
  if (!fetching_ || ev.selection != clipboard_ || ev.requestor != owner_ || ev.target != asked_)
    return std::nullopt;
  Atom type = 0;
  auto bytes = read_property(ev.property, &type);
  if (bytes && type == incr_) {
    // Reading deleted the property, which asks the owner for the first increment.
    receiving_increments_ = true;
    incoming_too_large_ = false;
    increments_.clear();
    return std::nullopt;
  }
  if (bytes) take(asked_, *bytes);
  return next_conversion();
}

std::optional<ClipboardData> ClipboardBridge::property_changed(const XPropertyEvent& ev) {
  if (ev.state == PropertyDelete) {
    for (auto o = outgoing_.begin(); o != outgoing_.end(); ++o) {
      if (o->requestor != ev.window || o->property != ev.atom) continue;
      if (o->finished) {
        outgoing_.erase(o);
        break;
      }
      const size_t n = std::min(kIncrementBytes, o->data.size() - o->sent);
      XChangeProperty(dpy_, o->requestor, o->property, o->type, 8, PropModeReplace, o->data.data() + o->sent,
                      static_cast<int>(n));
      o->sent += n;
      // The empty increment that follows the last one ends the transfer.
      o->finished = n == 0;
      writes_.flush(dpy_);
      break;
    }
    return std::nullopt;
  }
  if (!receiving_increments_ || ev.window != owner_ || ev.atom != incoming_property_ || ev.state != PropertyNewValue)
    return std::nullopt;
  Atom type = 0;
  auto bytes = read_property(incoming_property_, &type);
  if (!bytes) return std::nullopt;
  if (!bytes->empty()) {
    if (increments_.size() + bytes->size() > kMostIncomingBytes) incoming_too_large_ = true;
    if (!incoming_too_large_) increments_.insert(increments_.end(), bytes->begin(), bytes->end());
    else increments_.clear();
    return std::nullopt;
  }
  receiving_increments_ = false;
  if (!incoming_too_large_) take(asked_, increments_);
  increments_.clear();
  increments_.shrink_to_fit();
  return next_conversion();
}

}  // namespace plat::x11
