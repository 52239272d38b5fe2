#include "desktop.h"

#include <algorithm>
#include <atomic>

#include <unistd.h>

#include "broker.h"
#include "clock.h"
#include "font.h"
#include "kernel_sync.h"
#include "user_answers.h"
#include "win32_comdlg.h"
#include "user_session.h"
#include "win32_user.h"

namespace plat::test {

namespace {

headless::HeadlessBackend* install_backend(const DesktopConfig& config) {
  // Every test starts at the same clock time, so recorded times are the same run after run.
  Clock::instance().set_virtual(true, 1000);
  headless::Config hc;
  hc.screen = config.screen;
  hc.desktop_color = config.desktop_color;
  hc.monitors = config.monitors;
  bool primary = false;
  for (Monitor& m : hc.monitors) {
    if (m.work.right <= m.work.left || m.work.bottom <= m.work.top) m.work = m.rect;
    primary |= m.primary;
  }
  if (!primary && !hc.monitors.empty()) hc.monitors[0].primary = true;
  auto backend = std::make_unique<headless::HeadlessBackend>(hc);
  headless::HeadlessBackend* raw = backend.get();
  set_backend(std::move(backend));
  return raw;
}

std::string fresh_session() {
  static std::atomic<int> counter{0};
  return "test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

// The window layer is reset while the backend holding its windows still exists. Before the first
// desktop of a process there is nothing to reset, and resetting would make the window layer
// open the default backend (a real display, when one is set) only to drop it.
headless::HeadlessBackend* reset_and_install(const DesktopConfig& config) {
  static bool first = true;
  if (!first) reset_window_layer();
  first = false;
  return install_backend(config);
}

}  // namespace

uint64_t ClockControl::now() const { return Clock::instance().now_ms(); }

Desktop::Desktop(DesktopConfig config)
    : backend_(reset_and_install(config)),
      input_(*backend_),
      clock_([this](uint64_t d) { run_for(d); }) {
  // The window layer attaches to a new backend lazily; until it does, a wake-up from another
  // thread would reach the backend this one replaced.
  attached_backend();
  // Each desktop is its own session: processes of other tests never answer it.
  broker::set_session(fresh_session());
  backend_->set_idle_hook([this] {
    idle_seen_ = true;
    if (idle_hook_) idle_hook_();
  });
  common_dialog_answers().clear();  // answers another test left unused are not this one's
  set_configured_face(config.font);
  clear_font_cache();
}

// The backend stays installed until the next desktop replaces it: the new one is made while the
// old one still exists, so the window core, which notices a new backend by its address, can never
// mistake the next test's backend for this one.
Desktop::~Desktop() {
  spies_.clear();
  reset_window_layer();
  broker::shutdown();
}

// Takes messages only while the queue reports some, so that the desktop's own loop never counts
// as a polling read (an empty PeekMessage moves virtual time on).
bool Desktop::dispatch_queued() {
  bool any = false;
  while (MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT) == WAIT_OBJECT_0) {
    MSG m{};
    any = true;
    if (!GetMessageW(&m, nullptr, 0, 0)) {
      quit_code_ = static_cast<int>(m.wParam);
      continue;
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return any;
}

bool Desktop::run_until_idle(ms limit) {
  Clock& clock = Clock::instance();
  uint64_t end = clock.now_ms() + static_cast<uint64_t>(limit.count());
  for (;;) {
    dispatch_queued();
    if (clock.now_ms() >= end) return false;
    idle_seen_ = false;
    // Blocks until input, a post or the next timer; with nothing due at all the backend calls
    // the idle hook and returns.
    WaitMessage();
    if (idle_seen_ && !dispatch_queued() && backend_->pending_events() == 0 &&
        clock.next_deadline() == kNoDeadline)
      return true;
  }
}

bool Desktop::run_input(ms limit) {
  Clock& clock = Clock::instance();
  const uint64_t end = clock.now_ms() + static_cast<uint64_t>(limit.count());
  for (;;) {
    dispatch_queued();
    if (backend_->pending_events() == 0) {
      // What the last event's handlers posted.
      while (dispatch_queued()) {
      }
      return true;
    }
    if (clock.now_ms() >= end) return false;
    WaitMessage();
  }
}

void Desktop::run_for(uint64_t d) {
  Clock& clock = Clock::instance();
  uint64_t end = clock.now_ms() + d;
  for (;;) {
    dispatch_queued();
    uint64_t now = clock.now_ms();
    if (now >= end) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
  }
}

namespace {

uint32_t pixel_of(const std::optional<headless::Image>& img, POINT origin, POINT client) {
  const int x = origin.x + client.x, y = origin.y + client.y;
  if (!img || x < 0 || y < 0 || x >= img->width || y >= img->height) return 0;
  return img->at(x, y);
}

}  // namespace

uint32_t Desktop::window_pixel(HWND hwnd, POINT client) const {
  SurfaceId surface = surface_of_window(hwnd);
  auto origin = client_origin_in_surface(hwnd);
  if (surface == kNoSurface || !origin) return 0;
  // Tests read windows a pixel at a time over whole views: a copy of the surface per pixel
  // made those reads take minutes under the sanitizers.
  return backend_->surface_pixel(surface, POINT{origin->x + client.x, origin->y + client.y});
}

std::vector<uint32_t> Desktop::window_pixels(HWND hwnd) const {
  RECT client{};
  GetClientRect(hwnd, &client);
  std::vector<uint32_t> out(static_cast<size_t>(std::max<LONG>(client.right, 0)) * std::max<LONG>(client.bottom, 0), 0);
  SurfaceId surface = surface_of_window(hwnd);
  auto origin = client_origin_in_surface(hwnd);
  if (surface == kNoSurface || !origin || out.empty()) return out;
  const std::optional<headless::Image> img = backend_->surface_image(surface);
  size_t i = 0;
  for (LONG y = 0; y < client.bottom; ++y)
    for (LONG x = 0; x < client.right; ++x) out[i++] = pixel_of(img, *origin, POINT{x, y});
  return out;
}

MessageSpy& Desktop::spy(HWND hwnd) {
  auto& slot = spies_[hwnd];
  if (!slot) slot = std::make_unique<MessageSpy>(hwnd);
  return *slot;
}

Answers& Answers::message_box(int answer) {
  message_box_answers().push(answer);
  return *this;
}

Answers& Answers::file(const std::wstring& name, int filter_index) {
  common_dialog_answers().push({CommonDialogAnswer::Kind::File, name, filter_index, 0, {}, false});
  return *this;
}
Answers& Answers::color(COLORREF color) {
  common_dialog_answers().push({CommonDialogAnswer::Kind::Color, L"", 0, color, {}, false});
  return *this;
}
Answers& Answers::folder(const std::wstring& path) {
  common_dialog_answers().push({CommonDialogAnswer::Kind::Folder, path, 0, 0, {}, false});
  return *this;
}
Answers& Answers::cancel_dialog() {
  common_dialog_answers().push({CommonDialogAnswer::Kind::Cancel, L"", 0, 0, {}, false});
  return *this;
}

Recorded Desktop::recorded() const {
  const headless::SideEffects& r = backend_->recorded();
  return Recorded{r.open_external, r.compose_mail, r.beeps, r.cursors};
}

void Desktop::external_clipboard(std::map<UINT, std::vector<uint8_t>> data) {
  backend_->schedule(input_.time(), headless::ClipboardChange{std::move(data)});
}

void Desktop::drop_files(SurfaceId surface, POINT screen, std::vector<std::wstring> paths) {
  backend_->schedule(input_.time(), headless::FileDrop{surface, screen, std::move(paths)});
}

}  // namespace plat::test
