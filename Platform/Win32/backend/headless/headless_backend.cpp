/*
 * Simulates a display in memory: presented pixels stay in per-surface stores, input comes from a
 * script ordered by time, and requests such as beeps or opening a target are recorded instead of
 * carried out. poll and wait take due events off the script and pass them to deliver, which
 * updates the simulated state and then calls the events_ handler if there is one. Composition and
 * hit testing read the same surface states and z_, whose front is the topmost surface. The mutex
 * guards the script and the wakeup flag, but not the surfaces or the records. With a virtual
 * clock, time passes only as calls advance it, so waits jump to the next thing due.
 */
#include "headless/headless_backend.h"

#include <algorithm>
#include <thread>

#include "clock.h"

namespace plat::headless {

namespace {

// (a * b) / 255, rounded.
inline uint32_t mul255(uint32_t a, uint32_t b) {
  // For byte inputs this gives the rounded quotient without dividing: 255 * 128 + 128 = 32768,
  // plus its own high part 128 is 32896, and shifted down by 8 that is 128.
  uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// Stamps the event with the time it is scheduled for, overriding what the caller put there. Event
// kinds other than these three pass through unchanged.
uint64_t event_time_set(ScriptEvent& e, uint64_t at) {
  if (auto* p = std::get_if<PointerEvent>(&e)) p->time = at;
  if (auto* k = std::get_if<KeyEvent>(&e)) k->time = at;
  if (auto* t = std::get_if<TabletEvent>(&e)) t->time = at;
  return at;
}

}  // namespace

HeadlessBackend::HeadlessBackend(Config config) : config_(std::move(config)) {
  // A configuration without monitors gets one that covers the whole screen, so monitors() has at
  // least one entry; deliver does the same when the display changes.
  if (config_.monitors.empty()) {
    RECT all{0, 0, config_.screen.cx, config_.screen.cy};
    config_.monitors.push_back(Monitor{all, all, true});
  }
  // The clock is shared by the whole process. A configuration that does not ask for virtual time
  // leaves it in whatever mode it already has.
  if (config_.virtual_clock && !Clock::instance().is_virtual()) Clock::instance().set_virtual(true);
}

HeadlessBackend::~HeadlessBackend() = default;

// Null for an unknown or destroyed id. The setters below rely on this to ignore calls for surfaces
// that are gone.
HeadlessBackend::Surface* HeadlessBackend::find(SurfaceId id) {
  auto it = surfaces_.find(id);
  return it == surfaces_.end() ? nullptr : &it->second;
}

const HeadlessBackend::Surface* HeadlessBackend::find(SurfaceId id) const {
  auto it = surfaces_.find(id);
  return it == surfaces_.end() ? nullptr : &it->second;
}

SurfaceId HeadlessBackend::create_surface(const SurfaceDesc& desc) {
  SurfaceId id = next_id_++;
  Surface s;
  s.state.desc = desc;
  surfaces_.emplace(id, std::move(s));
  // Every id in surfaces_ is also in z_, exactly once; surface_at depends on that. A new surface
  // starts on top.
  z_.insert(z_.begin(), id);
  return id;
}

// Surfaces owned by the destroyed one live on without an owner, so no owner link is left pointing
// to an id that has gone.
void HeadlessBackend::destroy_surface(SurfaceId id) {
  if (!surfaces_.erase(id)) return;
  z_.erase(std::remove(z_.begin(), z_.end(), id), z_.end());
  for (auto& [other, s] : surfaces_)
    if (s.state.desc.owner == id) s.state.desc.owner = kNoSurface;
}

// Both showing and hiding end the minimized state. The program's own call raises no event, unlike
// a DesktopShow from the script.
void HeadlessBackend::show_surface(SurfaceId id, bool visible) {
  if (Surface* s = find(id)) s->state.visible = visible, s->state.minimized = false;
}

void HeadlessBackend::minimize_surface(SurfaceId id) {
  if (Surface* s = find(id)) s->state.visible = false, s->state.minimized = true;
}

// Only the rectangle changes. The store keeps the size of the last present, so a surface that
// grows shows black in its new part until it is presented again.
void HeadlessBackend::move_surface(SurfaceId id, const RECT& rect) {
  if (Surface* s = find(id)) s->state.desc.rect = rect;
}

void HeadlessBackend::restack_surface(SurfaceId id, SurfaceId sibling, bool above) {
  if (!find(id) || id == sibling) return;
  // Both ids are checked before z_ is touched, so a refused call leaves the order as it was.
  if (sibling != kNoSurface && !find(sibling)) return;
  z_.erase(std::remove(z_.begin(), z_.end(), id), z_.end());
  if (sibling == kNoSurface) {
    z_.insert(above ? z_.begin() : z_.end(), id);
    return;
  }
  // The sibling is looked up after the erase, which would have invalidated an earlier iterator.
  // With {1, 2, 3}, putting 3 below 1 first leaves {1, 2} and then gives {1, 3, 2}.
  auto at = std::find(z_.begin(), z_.end(), sibling);
  z_.insert(above ? at : at + 1, id);
}

void HeadlessBackend::set_title(SurfaceId id, const std::wstring& title) {
  if (Surface* s = find(id)) s->state.desc.title = title;
}

void HeadlessBackend::set_owner(SurfaceId id, SurfaceId owner) {
  if (Surface* s = find(id)) s->state.desc.owner = owner;
}

// Affects hit testing only; composition ignores it. No shape leaves the whole surface open to the
// pointer, while an empty list leaves none of it. Rectangles are relative to the surface's top
// left corner.
void HeadlessBackend::set_input_shape(SurfaceId id, const std::optional<std::vector<RECT>>& shape,
                                      bool click_through) {
  if (Surface* s = find(id)) {
    s->state.input_shape = shape;
    s->state.click_through = click_through;
  }
}

// Cuts both what is composed and what the pointer can hit, in surface coordinates. Passing no
// shape restores the full rectangle.
void HeadlessBackend::set_shape(SurfaceId id, const std::optional<std::vector<RECT>>& shape) {
  if (Surface* s = find(id)) s->state.shape = shape;
}

void HeadlessBackend::set_opacity(SurfaceId id, BYTE alpha) {
  if (Surface* s = find(id)) s->state.opacity = alpha;
}

void HeadlessBackend::set_per_pixel_alpha(SurfaceId id, bool on) {
  if (Surface* s = find(id)) s->state.per_pixel_alpha = on;
}

void HeadlessBackend::set_color_key(SurfaceId id, std::optional<COLORREF> key) {
  if (Surface* s = find(id)) s->state.color_key = key;
}

void HeadlessBackend::present(SurfaceId id, const PixelView& view, const std::vector<RECT>& dirty) {
  Surface* s = find(id);
  if (!s || !view.pixels || view.width <= 0 || view.height <= 0) return;
  // prepare runs to its end before the first copy, so the store already has the view's size when
  // copy_rows computes its offsets.
  for (const RECT& r : s->store.prepare(view, dirty)) s->store.copy_rows(view, r);
  ++s->state.presents;
}

std::vector<Monitor> HeadlessBackend::monitors() { return config_.monitors; }

SIZE HeadlessBackend::screen_size() { return config_.screen; }

void HeadlessBackend::set_cursor(CursorShape shape) {
  bool had_image = cursor_image_.has_value();
  cursor_image_.reset();
  // Only real changes are recorded. Going back from an image to the shape that was set before it
  // counts as one, since the visible cursor differs.
  if (shape == cursor_ && !had_image) return;
  cursor_ = shape;
  recorded_.cursors.push_back(shape);
}

void HeadlessBackend::set_cursor_image(const CursorImage& image) {
  // The comparison has to come before the assignment below, which would make the two images equal
  // every time.
  bool same = cursor_image_ && cursor_image_->width == image.width && cursor_image_->height == image.height &&
              cursor_image_->hotspot.x == image.hotspot.x && cursor_image_->hotspot.y == image.hotspot.y &&
              cursor_image_->pixels == image.pixels;
  cursor_image_ = image;
  if (!same) recorded_.cursor_images.push_back(image);
}

POINT HeadlessBackend::cursor_pos() {
  // A polling read: time moves on so that busy loops consume the script, and the position is the
  // pointer's physical one, including moves whose events are due but not yet delivered.
  Clock& clock = Clock::instance();
  if (clock.is_virtual()) clock.advance(1);
  POINT p = cursor_pos_;
  std::lock_guard lock(mutex_);
  uint64_t now = clock.now_ms();
  for (const Pending& e : script_) {
    // The script is sorted by time, so the first future event ends the search. Of several due
    // pointer events the last one wins.
    if (e.at > now) break;
    if (auto* pe = std::get_if<PointerEvent>(&e.event)) p = pe->screen;
  }
  return p;
}

void HeadlessBackend::set_cursor_pos(POINT p) {
  cursor_pos_ = p;
  PointerEvent move;
  move.type = PointerEvent::Type::Move;
  move.screen = p;
  // The program hears of its own move through the script, like any other pointer event. schedule
  // puts it behind everything already due, so cursor_pos also finds this position last.
  schedule(Clock::instance().now_ms(), move);
}

void HeadlessBackend::beep(UINT type) { recorded_.beeps.push_back(type); }

// Replaces the whole content without an event; on_external_clipboard is only for changes that come
// from the script.
void HeadlessBackend::publish_clipboard(const std::map<UINT, std::vector<uint8_t>>& data) {
  clipboard_ = data;
}

// Nothing is opened. The request is recorded and the caller gets the preset result; compose_mail
// works the same way.
bool HeadlessBackend::open_external(const std::wstring& target, const std::wstring& verb) {
  recorded_.open_external.push_back({target, verb});
  return open_external_result_;
}

bool HeadlessBackend::compose_mail(const std::vector<std::wstring>& attachments,
                                   const std::wstring& subject) {
  recorded_.compose_mail.push_back({attachments, subject});
  return compose_mail_result_;
}

// ---- composition ----

void HeadlessBackend::compose(const Surface& s, Image& screen, POINT origin) const {
  // Blends one surface over what is already in the image. origin is the screen point of the
  // image's top left pixel, and the bounds are clipped to both the surface and the image, so an
  // empty overlap runs no loop.
  const SurfaceState& st = s.state;
  const RECT& r = st.desc.rect;
  int x0 = std::max<int>(r.left, origin.x), y0 = std::max<int>(r.top, origin.y);
  int x1 = std::min<int>(r.right, origin.x + screen.width);
  int y1 = std::min<int>(r.bottom, origin.y + screen.height);
  std::optional<uint32_t> key;
  if (st.color_key) key = colorref_to_rgb(*st.color_key);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      int sx = x - r.left, sy = y - r.top;
      if (st.shape && !in_rects(*st.shape, sx, sy)) continue;
      // Where nothing was presented yet the window shows black, as an unpainted window does.
      uint32_t src = s.store.holds(sx, sy) ? s.store.at(sx, sy) : 0xFF000000u;
      // The key is compared on colour alone, without the alpha byte. A match leaves the pixels of
      // the surfaces below as they are.
      if (key && (src & 0xFFFFFF) == *key) continue;
      uint32_t& dst = screen.pixels[static_cast<size_t>(y - origin.y) * screen.width + (x - origin.x)];
      uint32_t out = 0xFF000000u;
      if (st.per_pixel_alpha) {
        // Colours are taken as already multiplied by their alpha, so only the opacity scales them.
        // Half-transparent white (alpha 128, colour 128) at full opacity over 255 gives 128 + 127
        // = 255. The cap catches colours larger than their alpha, which could carry into the next
        // channel.
        uint32_t sa = mul255(src >> 24, st.opacity);
        for (int c = 0; c < 24; c += 8) {
          uint32_t sc = mul255((src >> c) & 0xFF, st.opacity);
          uint32_t dc = (dst >> c) & 0xFF;
          out |= std::min<uint32_t>(sc + mul255(dc, 255 - sa), 255) << c;
        }
      } else {
        // The pixel's own alpha byte plays no part here. At opacity 128, a value of 200 over 100
        // becomes 100 + 50 = 150; the two weights add up to 255, so the sum needs no cap.
        uint32_t a = st.opacity;
        for (int c = 0; c < 24; c += 8) {
          uint32_t sc = (src >> c) & 0xFF, dc = (dst >> c) & 0xFF;
          out |= (mul255(sc, a) + mul255(dc, 255 - a)) << c;
        }
      }
      dst = out;
    }
  }
}

Image HeadlessBackend::compose_area(const RECT& area) const {
  Image img;
  img.width = area.right - area.left;
  img.height = area.bottom - area.top;
  img.pixels.assign(static_cast<size_t>(img.width) * img.height, config_.desktop_color | 0xFF000000u);
  // Goes from the bottom surface to the top one, because each blends over the result of those
  // beneath it.
  for (auto it = z_.rbegin(); it != z_.rend(); ++it) {
    const Surface* s = find(*it);
    if (s && s->state.visible) compose(*s, img, POINT{area.left, area.top});
  }
  return img;
}

Image HeadlessBackend::screen_image() const {
  return compose_area(RECT{0, 0, config_.screen.cx, config_.screen.cy});
}

uint32_t HeadlessBackend::screen_pixel(POINT p) const {
  // Composed pixels are opaque, so 0 can only mean a point off the screen.
  if (p.x < 0 || p.y < 0 || p.x >= config_.screen.cx || p.y >= config_.screen.cy) return 0;
  return compose_area(RECT{p.x, p.y, p.x + 1, p.y + 1}).at(0, 0);
}

// The pixels as last presented, without shape, key, opacity or position applied. A surface that
// has not been presented yet gives an empty image.
std::optional<Image> HeadlessBackend::surface_image(SurfaceId id) const {
  const Surface* s = find(id);
  if (!s) return std::nullopt;
  return Image{s->store.width, s->store.height, s->store.pixels};
}

uint32_t HeadlessBackend::surface_pixel(SurfaceId id, POINT p) const {
  const Surface* s = find(id);
  if (!s || p.x < 0 || p.y < 0 || p.x >= s->store.width || p.y >= s->store.height) return 0;
  return s->store.pixels[static_cast<size_t>(p.y) * s->store.width + p.x];
}

std::optional<SurfaceState> HeadlessBackend::surface_state(SurfaceId id) const {
  const Surface* s = find(id);
  if (!s) return std::nullopt;
  return s->state;
}

std::vector<SurfaceId> HeadlessBackend::z_order() const { return z_; }

// Returns the topmost surface that takes the pointer at this point, or kNoSurface. Opacity is not
// considered, so a fully faded surface can still be hit.
SurfaceId HeadlessBackend::surface_at(POINT p) const {
  for (SurfaceId id : z_) {
    const Surface* s = find(id);
    const SurfaceState& st = s->state;
    const RECT& r = st.desc.rect;
    if (!st.visible || p.x < r.left || p.y < r.top || p.x >= r.right || p.y >= r.bottom) continue;
    int sx = p.x - r.left, sy = p.y - r.top;
    if (st.click_through) continue;
    if (st.shape && !in_rects(*st.shape, sx, sy)) continue;
    if (st.input_shape && !in_rects(*st.input_shape, sx, sy)) continue;
    // Colour-keyed pixels are holes for the pointer as well as for the eye.
    if (st.color_key && s->store.holds(sx, sy) &&
        (s->store.at(sx, sy) & 0xFFFFFF) == colorref_to_rgb(*st.color_key))
      continue;
    return id;
  }
  return kNoSurface;
}

// ---- the script and waiting ----

void HeadlessBackend::schedule(uint64_t at, ScriptEvent event) {
  {
    std::lock_guard lock(mutex_);
    event_time_set(event, at);
    Pending p{at, seq_++, std::move(event)};
    // upper_bound places the event after those with the same time, so events scheduled for one
    // moment are delivered in the order they were scheduled.
    auto pos = std::upper_bound(script_.begin(), script_.end(), p, [](const Pending& a, const Pending& b) {
      return a.at < b.at;
    });
    script_.insert(pos, std::move(p));
  }
  cv_.notify_all();
}

size_t HeadlessBackend::pending_events() const {
  std::lock_guard lock(mutex_);
  return script_.size();
}

uint64_t HeadlessBackend::next_event_time() const {
  std::lock_guard lock(mutex_);
  // An empty script counts as infinitely far away, which lets wait take a plain minimum.
  return script_.empty() ? kNoDeadline : script_.front().at;
}

void HeadlessBackend::set_idle_hook(std::function<void()> hook) { idle_hook_ = std::move(hook); }

void HeadlessBackend::wakeup() {
  {
    std::lock_guard lock(mutex_);
    // The flag stays set until take_wakeup clears it, so a wakeup sent while nobody waits ends the
    // next wait. Several before that merge into one.
    woken_ = true;
  }
  cv_.notify_all();
}

bool HeadlessBackend::take_wakeup() {
  std::lock_guard lock(mutex_);
  bool w = woken_;
  woken_ = false;
  return w;
}

bool HeadlessBackend::deliver_due() {
  bool any = false;
  for (;;) {
    ScriptEvent event;
    {
      // The lock covers only the removal. Handlers run without it, as they may call schedule or
      // set_cursor_pos, which lock the same mutex. The front is read anew each round, so an event
      // a handler schedules for now is still delivered in this call.
      std::lock_guard lock(mutex_);
      if (script_.empty() || script_.front().at > Clock::instance().now_ms()) break;
      event = std::move(script_.front().event);
      script_.erase(script_.begin());
    }
    deliver(event);
    any = true;
  }
  return any;
}

namespace {
// The strongest of the effects both sides agree on, as a target picks one.
uint32_t pick_effect(uint32_t e) { return (e & 2) ? 2 : (e & 1) ? 1 : (e & 4) ? 4 : 0; }
}  // namespace

bool HeadlessBackend::begin_outgoing_drag(const OutgoingDrag& drag) {
  outgoing_ = drag;
  outgoing_over_ = -1;
  return true;
}

// Remembers the first foreign target under the pointer for outgoing_drop, even if no effect is
// shared. With effects 7 offered and 5 accepted, the common bits are 5 and the result is 1.
uint32_t HeadlessBackend::outgoing_drag_over(POINT screen, uint32_t) {
  outgoing_over_ = -1;
  if (!outgoing_) return 0;
  for (size_t i = 0; i < foreign_targets_.size(); ++i)
    if (PtInRect(&foreign_targets_[i].area, screen)) {
      outgoing_over_ = static_cast<int>(i);
      return pick_effect(foreign_targets_[i].accepts & outgoing_->effects);
    }
  return 0;
}

// Acts on the target found by the last outgoing_drag_over, so that call must come first.
// Forgetting the target afterwards makes a repeated drop return 0.
uint32_t HeadlessBackend::outgoing_drop() {
  if (!outgoing_ || outgoing_over_ < 0) return 0;
  uint32_t effect = pick_effect(foreign_targets_[static_cast<size_t>(outgoing_over_)].accepts & outgoing_->effects);
  if (effect) recorded_.outgoing_drops.push_back(OutgoingDrop{outgoing_->paths, outgoing_->text, effect});
  outgoing_over_ = -1;
  return effect;
}

// State is updated before the handler is called, so a handler that asks for the cursor, clipboard
// or monitors sees the new values. The updates also happen when no handler is set.
void HeadlessBackend::deliver(ScriptEvent& event) {
  if (auto* p = std::get_if<PointerEvent>(&event)) {
    cursor_pos_ = p->screen;
    if (events_) events_->on_pointer(*p);
  } else if (auto* k = std::get_if<KeyEvent>(&event)) {
    if (events_) events_->on_key(*k);
  } else if (auto* t = std::get_if<TabletEvent>(&event)) {
    if (events_) events_->on_tablet(*t);
  } else if (auto* d = std::get_if<FileDrop>(&event)) {
    if (events_) events_->on_files_dropped(d->surface, d->screen, d->paths);
  } else if (auto* c = std::get_if<ClipboardChange>(&event)) {
    clipboard_ = c->data;
    if (events_) events_->on_external_clipboard(c->data);
  } else if (auto* dc = std::get_if<DisplayChange>(&event)) {
    config_.screen = dc->screen;
    config_.monitors = dc->monitors;
    if (config_.monitors.empty()) {
      RECT all{0, 0, dc->screen.cx, dc->screen.cy};
      config_.monitors.push_back(Monitor{all, all, true});
    }
    if (events_) events_->on_display_change();
  } else if (auto* f = std::get_if<FocusChange>(&event)) {
    if (events_) events_->on_focus(f->surface, f->gained);
  } else if (auto* cr = std::get_if<CloseRequest>(&event)) {
    if (events_) events_->on_close_request(cr->surface);
  } else if (auto* x = std::get_if<ExternalDrag>(&event)) {
    cursor_pos_ = x->screen;
    if (events_) events_->on_external_drag(*x);
  } else if (auto* ds = std::get_if<DesktopShow>(&event)) {
    Surface* s = find(ds->surface);
    // The surface may have been destroyed between scheduling and delivery; the event is then
    // dropped.
    if (!s) return;
    s->state.visible = ds->shown;
    s->state.minimized = !ds->shown;
    if (events_) events_->on_surface_shown(ds->surface, ds->shown);
  }
}

bool HeadlessBackend::poll() {
  Clock& clock = Clock::instance();
  if (clock.is_virtual()) {
    // Each poll costs a millisecond of virtual time, so a loop that only polls still reaches later
    // events.
    clock.advance(1);
    clock.wait_quiescent();
  }
  // The flag is taken before delivery, so a wakeup raised by a handler remains for the next call.
  bool woken = take_wakeup();
  return deliver_due() || woken;
}

// True when events were delivered or a wakeup came, false when the time ran out. In virtual time
// it jumps from one due moment to the next: at 100 with a timeout of 50, a worker deadline at 110
// and an event at 120, it stops at 110, lets the worker run, then goes to 120 and delivers.
bool HeadlessBackend::wait(uint64_t timeout_ms) {
  Clock& clock = Clock::instance();
  if (!clock.is_virtual()) return wait_real(timeout_ms);
  uint64_t limit = timeout_ms == kNoTimeout ? kNoDeadline : clock.now_ms() + timeout_ms;
  for (;;) {
    // Workers woken by the last jump run until they block again before time may move on.
    clock.wait_quiescent();
    if (std::optional<bool> settled = wait_settled(limit)) return *settled;
    uint64_t now = clock.now_ms();
    uint64_t target = std::min({next_event_time(), clock.next_deadline(), limit});
    // No event, deadline or limit is left to jump to. The idle hook gets a chance to schedule or
    // wake something, and the wait then returns instead of looping forever, so even a wait without
    // a timeout can return false here.
    if (target == kNoDeadline) {
      if (idle_hook_) idle_hook_();
      bool woken = take_wakeup();
      return deliver_due() || woken;
    }
    if (target > now) {
      clock.advance_to(target);
    } else {
      // A thread outside the layer's management has a due wait it has not noticed yet.
      std::this_thread::yield();
    }
  }
}

// One check shared by both kinds of wait: true or false ends the wait, no value means keep
// waiting. Due events are tried before the limit, so one due exactly at the limit is delivered and
// not reported as a timeout.
std::optional<bool> HeadlessBackend::wait_settled(uint64_t limit) {
  if (take_wakeup()) {
    deliver_due();
    return true;
  }
  if (deliver_due()) return true;
  if (limit != kNoDeadline && Clock::instance().now_ms() >= limit) return false;
  return std::nullopt;
}

bool HeadlessBackend::wait_real(uint64_t timeout_ms) {
  Clock& clock = Clock::instance();
  uint64_t limit = timeout_ms == kNoTimeout ? kNoDeadline : clock.now_ms() + timeout_ms;
  for (;;) {
    if (std::optional<bool> settled = wait_settled(limit)) return *settled;
    std::unique_lock lock(mutex_);
    uint64_t next = script_.empty() ? kNoDeadline : script_.front().at;
    uint64_t deadline = std::min(next, limit);
    // Only a wakeup or an event earlier than the one already aimed for needs to cut the sleep
    // short: when aiming for 500, one scheduled at 300 does, one at 700 does not. The lock ends
    // with each round, before wait_settled takes the mutex again.
    clock.wait_until(lock, cv_, deadline, [&] {
      return woken_ || (!script_.empty() && script_.front().at < next);
    });
  }
}

}  // namespace plat::headless
