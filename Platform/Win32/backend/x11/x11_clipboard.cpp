#include "x11/x11_clipboard.h"

#include <X11/Xatom.h>

#include <vector>

#include "clipboard_formats.h"
#include "win32_strings.h"

namespace plat::x11 {

ClipboardBridge::ClipboardBridge(Display* dpy, Window owner) : dpy_(dpy), owner_(owner) {
  clipboard_ = XInternAtom(dpy_, "CLIPBOARD", False);
  targets_ = XInternAtom(dpy_, "TARGETS", False);
  utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
  string_ = XA_STRING;
  text_plain_utf8_ = XInternAtom(dpy_, "text/plain;charset=utf-8", False);
  png_ = XInternAtom(dpy_, "image/png", False);
  bmp_ = XInternAtom(dpy_, "image/bmp", False);
  incoming_property_ = XInternAtom(dpy_, "BRISAL_CLIPBOARD", False);
  atom_ = XA_ATOM;
}

void ClipboardBridge::publish(const ClipboardData& data, Time time) {
  published_ = data;
  if (data.empty()) {
    if (owned_) XSetSelectionOwner(dpy_, clipboard_, 0, time);
    owned_ = false;
    return;
  }
  XSetSelectionOwner(dpy_, clipboard_, owner_, time);
  owned_ = XGetSelectionOwner(dpy_, clipboard_) == owner_;
}

void ClipboardBridge::lost(const XSelectionClearEvent& clear) {
  if (clear.selection == clipboard_) owned_ = false;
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
    long max_request = XExtendedMaxRequestSize(dpy_);
    if (max_request == 0) max_request = XMaxRequestSize(dpy_);
    // Larger data would need the incremental protocol; refusing beats a silently empty paste.
    size_t limit = static_cast<size_t>(max_request) * 4 - 1024;
    auto store = [&](Atom type, const void* bytes, size_t n, int format = 8) {
      if (n > limit) return;
      int units = format == 32 ? static_cast<int>(n / sizeof(long)) : static_cast<int>(n);
      XChangeProperty(dpy_, req.requestor, property, type, format, PropModeReplace,
                      static_cast<const unsigned char*>(bytes), units);
      reply.property = property;
    };
    if (req.target == targets_) {
      std::vector<long> list{static_cast<long>(targets_)};
      if (text) {
        list.push_back(static_cast<long>(utf8_));
        list.push_back(static_cast<long>(text_plain_utf8_));
        list.push_back(static_cast<long>(string_));
      }
      if (dib != published_.end()) {
        list.push_back(static_cast<long>(bmp_));
        list.push_back(static_cast<long>(png_));
      }
      store(atom_, list.data(), list.size() * sizeof(long), 32);
    } else if (text && (req.target == utf8_ || req.target == text_plain_utf8_)) {
      store(req.target, text->data(), text->size());
    } else if (text && req.target == string_) {
      // STRING is ISO Latin-1: characters beyond it become '?'.
      std::string latin1;
      for (wchar_t c : from_utf8(*text)) latin1 += c < 0x100 ? static_cast<char>(c) : '?';
      store(string_, latin1.data(), latin1.size());
    } else if (dib != published_.end() && req.target == bmp_) {
      if (auto file = dib_to_bmp_file(dib->second)) store(bmp_, file->data(), file->size());
    } else if (dib != published_.end() && req.target == png_) {
      if (auto file = dib_to_png(dib->second)) store(png_, file->data(), file->size());
    }
  }
  XSendEvent(dpy_, req.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(dpy_);
}

void ClipboardBridge::fetch(Time time) {
  owned_ = false;
  fetching_ = true;
  fetch_time_ = time;
  incoming_.clear();
  wanted_.clear();
  asked_ = targets_;
  XConvertSelection(dpy_, clipboard_, targets_, incoming_property_, owner_, time);
  XFlush(dpy_);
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
  XFlush(dpy_);
}

std::optional<ClipboardData> ClipboardBridge::received(const XSelectionEvent& ev) {
  if (!fetching_ || ev.selection != clipboard_ || ev.requestor != owner_ || ev.target != asked_)
    return std::nullopt;
  Atom type = 0;
  auto bytes = read_property(ev.property, &type);
  // Transfers in increments are not taken; such a format is simply left out.
  bool incremental = type == XInternAtom(dpy_, "INCR", False);
  if (asked_ == targets_) {
    bool has_utf8 = false, has_string = false, has_png = false, has_bmp = false;
    if (bytes && !incremental) {
      const long* atoms = reinterpret_cast<const long*>(bytes->data());
      for (size_t i = 0; i < bytes->size() / sizeof(long); ++i) {
        Atom a = static_cast<Atom>(atoms[i]);
        has_utf8 |= a == utf8_;
        has_string |= a == string_;
        has_png |= a == png_;
        has_bmp |= a == bmp_;
      }
    }
    if (has_utf8) wanted_.push_back(utf8_);
    else if (has_string) wanted_.push_back(string_);
    if (has_png) wanted_.push_back(png_);
    else if (has_bmp) wanted_.push_back(bmp_);
  } else if (bytes && !incremental) {
    if (asked_ == utf8_) {
      set_clipboard_text(incoming_, std::string(bytes->begin(), bytes->end()));
    } else if (asked_ == string_) {
      std::wstring text;
      for (uint8_t b : *bytes) text += static_cast<wchar_t>(b);
      set_clipboard_text(incoming_, to_utf8(text));
    } else if (asked_ == png_) {
      if (auto dib = png_to_dib(*bytes)) incoming_[CF_DIB] = std::move(*dib);
    } else if (asked_ == bmp_) {
      if (auto dib = bmp_file_to_dib(*bytes)) incoming_[CF_DIB] = std::move(*dib);
    }
  }
  request_next();
  if (asked_ != 0) return std::nullopt;
  fetching_ = false;
  return std::move(incoming_);
}

}  // namespace plat::x11
