// The headless display: a virtual screen held in memory, input from a time-stamped script, and a
// record of everything the program hands to the desktop. Tests and runs without a display use it;
// with the virtual clock every run is deterministic.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "backend.h"
#include "backing_store.h"

namespace plat::headless {

struct Config {
  SIZE screen{1920, 1080};
  std::vector<Monitor> monitors;  // empty: one primary monitor covering the screen
  UINT double_click_time = 500;
  SIZE double_click_size{4, 4};
  uint32_t desktop_color = 0xFF000000;  // BGRA, what shows where no surface is
  bool virtual_clock = true;            // switches the one clock to virtual time
};

// A 32-bit BGRA image, top-down.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Script entries besides pointer, key and tablet events.
struct FileDrop {
  SurfaceId surface = kNoSurface;
  POINT screen{};
  std::vector<std::wstring> paths;
};
struct ClipboardChange {  // another program takes the clipboard
  std::map<UINT, std::vector<uint8_t>> data;
};
struct DisplayChange {
  SIZE screen{};
  std::vector<Monitor> monitors;
};
struct FocusChange {
  SurfaceId surface = kNoSurface;
  bool gained = true;
};
struct CloseRequest {
  SurfaceId surface = kNoSurface;
};
// The desktop shows a surface again (its task bar entry clicked) or minimises it.
struct DesktopShow {
  SurfaceId surface = kNoSurface;
  bool shown = true;
};
// A step of a drag from another program (ExternalDrag): its time is the script's.
using ScriptEvent = std::variant<PointerEvent, KeyEvent, TabletEvent, FileDrop, ClipboardChange,
                                 DisplayChange, FocusChange, CloseRequest, ExternalDrag, DesktopShow>;

// A window of another program that takes drops (for drags that leave the program's windows).
struct ForeignDropTarget {
  RECT area{};
  uint32_t accepts = 1;  // the effects it takes, of those offered
};
struct OutgoingDrop {
  std::vector<std::wstring> paths;
  std::wstring text;
  uint32_t effect = 0;
};

struct OpenExternalCall {
  std::wstring target;
  std::wstring verb;
};
struct MailCall {
  std::vector<std::wstring> attachments;
  std::wstring subject;
};
// What the program asked of the desktop, in order.
struct SideEffects {
  std::vector<OpenExternalCall> open_external;
  std::vector<MailCall> compose_mail;
  std::vector<UINT> beeps;
  std::vector<CursorShape> cursors;  // every set_cursor that changed the shape
  std::vector<CursorImage> cursor_images;  // every cursor of the program's own that was shown
  std::vector<uint32_t> drag_answers;      // the program's answers to steps of external drags
  std::vector<OutgoingDrop> outgoing_drops;  // drops the program made on other programs' windows
};

// What a surface looks like to the backend, for tests.
struct SurfaceState {
  SurfaceDesc desc;  // rect, title and owner as last set
  bool visible = false;
  bool minimized = false;  // off the screen, kept by the desktop for the user to bring back
  std::optional<std::vector<RECT>> shape;
  std::optional<std::vector<RECT>> input_shape;
  bool click_through = false;
  BYTE opacity = 255;
  bool per_pixel_alpha = false;
  std::optional<COLORREF> color_key;
  int presents = 0;
};

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(Config config = {});
  ~HeadlessBackend() override;

  const char* name() const override { return "headless"; }

  SurfaceId create_surface(const SurfaceDesc& desc) override;
  void destroy_surface(SurfaceId id) override;
  void show_surface(SurfaceId id, bool visible) override;
  void minimize_surface(SurfaceId id) override;
  void move_surface(SurfaceId id, const RECT& rect) override;
  void restack_surface(SurfaceId id, SurfaceId sibling, bool above) override;
  void set_title(SurfaceId id, const std::wstring& title) override;
  void set_owner(SurfaceId id, SurfaceId owner) override;
  void set_input_shape(SurfaceId id, const std::optional<std::vector<RECT>>& shape,
                       bool click_through) override;
  void set_shape(SurfaceId id, const std::optional<std::vector<RECT>>& shape) override;
  void set_opacity(SurfaceId id, BYTE alpha) override;
  void set_per_pixel_alpha(SurfaceId id, bool on) override;
  void set_color_key(SurfaceId id, std::optional<COLORREF> key) override;
  void present(SurfaceId id, const PixelView& pixels, const std::vector<RECT>& dirty) override;

  std::vector<Monitor> monitors() override;
  SIZE screen_size() override;
  UINT double_click_time() override { return config_.double_click_time; }
  SIZE double_click_size() override { return config_.double_click_size; }
  void set_cursor(CursorShape shape) override;
  void set_cursor_image(const CursorImage& image) override;
  POINT cursor_pos() override;
  void set_cursor_pos(POINT p) override;
  void beep(UINT type) override;
  void publish_clipboard(const std::map<UINT, std::vector<uint8_t>>& data) override;
  bool open_external(const std::wstring& target, const std::wstring& verb) override;
  bool compose_mail(const std::vector<std::wstring>& attachments,
                    const std::wstring& subject) override;
  void answer_external_drag(uint32_t effect) override { recorded_.drag_answers.push_back(effect); }
  bool begin_outgoing_drag(const OutgoingDrag& drag) override;
  uint32_t outgoing_drag_over(POINT screen, uint32_t key_state) override;
  void outgoing_drag_leave() override { outgoing_over_ = -1; }
  uint32_t outgoing_drop() override;
  void end_outgoing_drag() override { outgoing_.reset(); }
  // Other programs' windows that take drops, topmost first.
  void set_foreign_drop_targets(std::vector<ForeignDropTarget> targets) { foreign_targets_ = std::move(targets); }

  bool wait(uint64_t timeout_ms) override;
  void wakeup() override;
  bool poll() override;
  bool display_lost() const override { return display_lost_; }
  // The display goes away for good, as an X server that ends.
  void lose_display() { display_lost_ = true; }
  bool pen_attached() const override { return pen_attached_; }
  void attach_pen(bool attached) { pen_attached_ = attached; }

  // The script. Events are delivered, in time order (equal times in the order scheduled), by the
  // first wait() or poll() at or after their time; the event's own time field is set to `at`.
  void schedule(uint64_t at, ScriptEvent event);
  size_t pending_events() const;
  uint64_t next_event_time() const;  // kNoDeadline when the script is used up
  // Runs inside wait() when the script is used up and no deadline is registered.
  void set_idle_hook(std::function<void()> hook);

  // Read-back.
  Image screen_image() const;
  uint32_t screen_pixel(POINT p) const;
  std::optional<Image> surface_image(SurfaceId id) const;
  // One pixel of a surface's store without copying the store; 0 outside it or for no surface.
  uint32_t surface_pixel(SurfaceId id, POINT p) const;
  std::optional<SurfaceState> surface_state(SurfaceId id) const;
  std::vector<SurfaceId> z_order() const;  // visible or not, topmost first
  // The visible surface that takes input at p (shapes, input shapes and click-through honoured).
  SurfaceId surface_at(POINT p) const;
  CursorShape cursor() const { return cursor_; }
  // The image shown when the cursor is one of the program's own.
  const std::optional<CursorImage>& cursor_image() const { return cursor_image_; }

  // The desktop's side.
  const SideEffects& recorded() const { return recorded_; }
  void clear_recorded() { recorded_ = {}; }
  std::map<UINT, std::vector<uint8_t>> clipboard() const { return clipboard_; }
  void set_open_external_result(bool ok) { open_external_result_ = ok; }
  void set_compose_mail_result(bool ok) { compose_mail_result_ = ok; }

 private:
  struct Surface {
    SurfaceState state;
    BackingStore store;
  };
  struct Pending {
    uint64_t at;
    uint64_t seq;
    ScriptEvent event;
  };

  Surface* find(SurfaceId id);
  const Surface* find(SurfaceId id) const;
  // Composes surface s into `screen`, which holds the screen area starting at origin.
  void compose(const Surface& s, Image& screen, POINT origin) const;
  Image compose_area(const RECT& area) const;
  bool deliver_due();
  void deliver(ScriptEvent& event);
  bool take_wakeup();
  bool wait_real(uint64_t timeout_ms);
  // One look of a wait: true once woken or something was delivered, false once the limit has
  // passed, nothing while the wait goes on.
  std::optional<bool> wait_settled(uint64_t limit);

  Config config_;
  std::map<SurfaceId, Surface> surfaces_;
  std::vector<SurfaceId> z_;  // topmost first
  SurfaceId next_id_ = 1;
  POINT cursor_pos_{};
  CursorShape cursor_ = CursorShape::Arrow;
  std::optional<CursorImage> cursor_image_;
  std::map<UINT, std::vector<uint8_t>> clipboard_;
  SideEffects recorded_;
  bool display_lost_ = false;
  bool pen_attached_ = false;
  bool open_external_result_ = true;
  bool compose_mail_result_ = true;
  std::function<void()> idle_hook_;
  std::vector<ForeignDropTarget> foreign_targets_;
  std::optional<OutgoingDrag> outgoing_;
  int outgoing_over_ = -1;  // the foreign target under the pointer

  mutable std::mutex mutex_;  // guards the script and the wake-up flag
  std::condition_variable cv_;
  std::vector<Pending> script_;  // sorted by (at, seq)
  uint64_t seq_ = 0;
  bool woken_ = false;
};

}  // namespace plat::headless
