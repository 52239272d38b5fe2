// Sending, posting, the thread queues, the message loop calls and timers.
#include <algorithm>
#include <cstring>
#include <thread>

#include "user_internal.h"
#include "win32_error.h"
#include "win32_strings.h"

namespace plat::user {

namespace {

// Each thread has its own flag. It starts true, so a thread that is not inside a window procedure
// reads as an ANSI call.
thread_local bool t_ansi_call = true;

// Scopes nest: when a Unicode window's procedure sends to an ANSI window, the flag is true for the
// inner call and false again once that call returns or throws.
struct AnsiScope {
  bool saved;
  explicit AnsiScope(bool ansi) : saved(t_ansi_call) { t_ansi_call = ansi; }
  ~AnsiScope() { t_ansi_call = saved; }
};

// A filter of 0, 0 lets everything through. With first 0x200 and last 0x100 the range is reversed:
// 0x250 and 0x50 pass, 0x150 does not, and both bounds themselves pass.
bool in_range(UINT msg, UINT first, UINT last) {
  if (first == 0 && last == 0) return true;
  if (first <= last) return msg >= first && msg <= last;
  // A reversed range takes everything outside it.
  return msg >= first || msg <= last;
}

// A null filter matches every message, a filter of -1 matches just those without a window, and any
// other filter also takes in the window's children. pick_posted and pick_input call this while
// they hold the queue's mutex.
bool hwnd_matches(HWND filter, HWND h) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return h == nullptr;
  return h == filter || IsChild(filter, h);
}

// Without a sender nobody waits, so the result is dropped. Otherwise result and done are written
// under the sender's mutex, the one the sender holds when it tests done, so the wake-up cannot
// fall between its test and its sleep.
void complete(const std::shared_ptr<SentMessage>& m, LRESULT result) {
  if (!m->sender) {
    m->done = true;
    return;
  }
  {
    std::lock_guard lock(m->sender->mutex);
    // The first answer stands. After ReplyMessage(5) a procedure that returns 0 comes through here
    // again from Finish, and the sender still gets 5.
    if (m->done) return;
    m->result = result;
    m->done = true;
  }
  m->sender->cv.notify_all();
  Clock::instance().poke();
}

}  // namespace

bool last_call_was_ansi() { return t_ansi_call; }

// Text is converted according to two encodings: the caller's, passed in, and the window's, taken
// from its unicode flag. The scope is set first, so that the procedure sees the window's own
// encoding through last_call_was_ansi. A window without a procedure answers 0.
LRESULT call_window_proc(Window* w, UINT msg, WPARAM wparam, LPARAM lparam, bool ansi_caller) {
  WNDPROC proc = w->proc;
  if (!proc) return 0;
  bool window_ansi = !w->unicode;
  AnsiScope scope(window_ansi);
  return call_proc_converting(proc, w->handle, msg, wparam, lparam, ansi_caller, window_ansi);
}

// Takes one message at a time and releases the mutex before the procedure runs, because the
// procedure may itself send, post or come back into this function. Messages that arrive meanwhile
// are handled too: it returns only once it finds the queue empty.
void process_sent_messages(ThreadQueue& q) {
  for (;;) {
    std::shared_ptr<SentMessage> m;
    {
      std::lock_guard lock(q.mutex);
      if (q.sent.empty()) return;
      m = q.sent.front();
      q.sent.pop_front();
    }
    // receiving works as a stack: a send handled inside another send lies on top, and
    // InSendMessage and ReplyMessage look at this state. Each push is matched by the pop in
    // Finish.
    q.receiving.push_back(m);
    struct Finish {
      ThreadQueue& q;
      const std::shared_ptr<SentMessage>& m;
      LRESULT result = 0;
      // Runs on normal return and when the procedure throws: the sender is never left waiting
      // and no state stays behind.
      ~Finish() {
        q.receiving.pop_back();
        complete(m, result);
      }
    } finish{q, m};
    // The window may have gone since the message was queued. The result then stays 0 and the
    // sender is released with that.
    if (Window* w = win(m->hwnd)) finish.result = call_window_proc(w, m->msg, m->wparam, m->lparam, m->ansi);
  }
}

namespace {

// Only WM_DROPFILES is passed on to a remote window, as a list of paths in place of the handle.
// Everything else gives 0, which post_message turns into FALSE.
LRESULT send_to_remote(Window* w, UINT msg, WPARAM wparam) {
  if (msg == WM_DROPFILES) {
    std::vector<std::wstring> paths = hdrop_paths(reinterpret_cast<HDROP>(wparam));
    return broker::send_drop_files(w->remote_info, paths) ? 1 : 0;
  }
  if (msg == WM_CLOSE || msg == WM_SYSCOMMAND) return 0;
  return 0;
}

// Blocks the calling thread until the owner thread has handled the message; serves sends to
// this thread meanwhile, so two threads sending to each other do not dead-lock.
LRESULT send_cross_thread(Window* w, UINT msg, WPARAM wparam, LPARAM lparam, bool ansi,
                          uint64_t timeout_ms, bool* timed_out) {
  auto me = current_queue();
  auto target = w->queue;
  auto m = std::make_shared<SentMessage>();
  m->hwnd = w->handle;
  m->msg = msg;
  m->wparam = wparam;
  m->lparam = lparam;
  m->ansi = ansi;
  // The sender is what makes complete() store the answer and wake this thread; send_notify leaves
  // it null.
  m->sender = me;
  {
    // The destroyed flag is read under the same lock as the push, so no message is queued once the
    // flag is seen set.
    std::lock_guard lock(target->mutex);
    if (w->destroyed.load()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    target->sent.push_back(m);
  }
  target->wake();
  // The time-out becomes a fixed point in time, so rounds spent serving other sends do not extend
  // it: 200 ms asked at 5000 ends at 5200.
  uint64_t deadline = timeout_ms == kNoDeadline ? kNoDeadline : now() + timeout_ms;
  Clock& clock = Clock::instance();
  // Under virtual time nobody else moves the clock for a thread outside the layer's management
  // (the interface thread): it lets the workers run until they are quiet, then moves time to the
  // next deadline itself, so a target that sleeps first still answers, and a time-out expires.
  bool drive_time = clock.is_virtual() && !clock.current_thread_managed();
  // Takes the message back if the owner has not started on it, so it will not run after the sender
  // has left. If it is already running it is no longer in the queue; the shared pointer keeps it
  // alive until the owner is done, and its answer goes unread.
  auto give_up = [&] {
    std::lock_guard tl(target->mutex);
    auto& s = target->sent;
    auto it = std::find(s.begin(), s.end(), m);
    if (it != s.end()) s.erase(it);
    if (timed_out) *timed_out = true;
    SetLastError(ERROR_TIMEOUT);
  };
  auto finished = [&] {
    std::lock_guard lock(me->mutex);
    return m->done;
  };
  for (;;) {
    // Sends to this thread come first in each round: the target's procedure may be blocked on one
    // of them and could not answer before it is served.
    process_sent_messages(*me);
    if (drive_time) {
      if (finished()) break;
      clock.wait_quiescent();
      if (finished()) break;
      {
        // A send that arrived while the workers ran must be served before time moves, or its
        // sender's time-out could expire for no reason.
        std::lock_guard lock(me->mutex);
        if (!me->sent.empty()) continue;
      }
      uint64_t t = clock.now_ms();
      if (deadline != kNoDeadline && t >= deadline) {
        give_up();
        return 0;
      }
      // Time moves only to the nearest deadline. At 100, with this send ending at 300 and a worker
      // sleeping until 150, it goes to 150 and lets the worker run before it considers 300.
      uint64_t next = std::min(deadline, clock.next_deadline());
      if (next != kNoDeadline && next > t) {
        clock.advance_to(next);
      } else {
        // Nothing due: the answer can only come from a thread that runs now.
        std::this_thread::yield();
      }
      continue;
    }
    std::unique_lock lock(me->mutex);
    if (m->done) break;
    // The wait also ends when a send to this thread arrives; the loop then goes round to serve it.
    // done is tested again before the time-out, so an answer that comes at the last moment still
    // counts.
    bool woke = clock.wait_until(lock, me->cv, deadline, [&] { return m->done || !me->sent.empty(); });
    if (m->done) break;
    if (!woke && deadline != kNoDeadline) {
      // give_up locks the target's mutex. Holding both mutexes here could dead-lock two threads
      // that give up on each other at the same moment.
      lock.unlock();
      give_up();
      return 0;
    }
  }
  // A message can end as done without an answer; failed marks that, and the caller sees it as an
  // invalid window.
  if (m->failed) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return m->result;
}

}  // namespace

// A send within the thread is a plain call of the procedure, so it overtakes everything that waits
// in the queues. For a window of another thread it blocks with no time limit.
LRESULT send_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, bool ansi) {
  auto w = get_window(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (w->remote) return send_to_remote(w.get(), msg, wparam);
  if (w->thread_id == current_thread_id()) return call_window_proc(w.get(), msg, wparam, lparam, ansi);
  return send_cross_thread(w.get(), msg, wparam, lparam, ansi, kNoDeadline, nullptr);
}

namespace {

bool post_to(const std::shared_ptr<ThreadQueue>& q, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (!q) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // Time and cursor position are those of the post, not of the later read; GetMessageTime and
  // GetMessagePos report them once the message is taken.
  MSG m{hwnd, msg, wparam, lparam, static_cast<DWORD>(now()), state().cursor};
  {
    std::lock_guard lock(q->mutex);
    q->posted.push_back(m);
  }
  q->wake();
  return true;
}

BOOL post_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (!hwnd) return post_to(current_queue(), nullptr, msg, wparam, lparam);
  if (hwnd == HWND_BROADCAST) {
    // The loop runs over a copy, so a change to the list of top-level windows cannot upset it.
    // Windows gone by then are skipped, and the broadcast reports TRUE whatever the single posts
    // gave.
    std::vector<HWND> tops = state().top_levels;
    for (HWND h : tops)
      if (Window* w = win(h)) post_to(w->queue, h, msg, wparam, lparam);
    return TRUE;
  }
  auto w = get_window(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->remote) return send_to_remote(w.get(), msg, wparam) != 0;
  return post_to(w->queue, hwnd, msg, wparam, lparam);
}

// Returns true for the layer's own messages even when their window is gone, so that pick_posted
// never hands one to the program.
bool handle_internal(const MSG& m) {
  if (m.message == kMsgApplyLayered) {
    if (Window* w = win(m.hwnd)) apply_layered(w);
    return true;
  }
  if (m.message == kMsgBringToFront) {
    if (Window* w = win(m.hwnd)) {
      if (w->minimized) ShowWindow(m.hwnd, SW_RESTORE);
      SetForegroundWindow(m.hwnd);
    }
    return true;
  }
  return false;
}

// Must name the same messages as handle_internal. One handled there but missing here would stay
// queued during a peek without removal, and pick_posted would handle it again without end.
bool is_internal(UINT message) { return message == kMsgApplyLayered || message == kMsgBringToFront; }

// The layer's own posts are its work, never the program's messages: a check for waiting
// messages does them first, so that it never reports a message the next GetMessage would not
// return (and then block on).
void handle_internal_posted(ThreadQueue& q) {
  for (;;) {
    MSG m{};
    {
      std::lock_guard lock(q.mutex);
      auto it = std::find_if(q.posted.begin(), q.posted.end(), [](const MSG& p) { return is_internal(p.message); });
      if (it == q.posted.end()) return;
      m = *it;
      q.posted.erase(it);
    }
    // Runs without the lock, since showing or activating a window may post again. For the same
    // reason the next round searches from the front instead of keeping an iterator.
    handle_internal(m);
  }
}

// Returns the oldest posted message that passes the filter. Internal messages met on the way are
// carried out here and the search starts again.
bool pick_posted(ThreadQueue& q, MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  for (;;) {
    MSG m{};
    bool found = false;
    {
      std::lock_guard lock(q.mutex);
      for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        bool internal = is_internal(it->message);
        // Internal messages ignore the filter and are removed even by a peek; otherwise a program
        // that reads with a narrow filter would hold up the layer's work.
        if (!internal && (!hwnd_matches(filter, it->hwnd) || !in_range(it->message, first, last))) continue;
        m = *it;
        found = true;
        if (remove || internal) q.posted.erase(it);
        break;
      }
    }
    if (!found) return false;
    if (handle_internal(m)) continue;
    *out = m;
    return true;
  }
}

// The message is copied under the lock, but the hooks and the key state are handled after it is
// released. The key state follows the messages taken, so a peek without removal leaves it alone.
bool pick_input(ThreadQueue& q, MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  for (;;) {
    MSG m{};
    bool found = false;
    {
      std::lock_guard lock(q.mutex);
      for (auto it = q.input.begin(); it != q.input.end(); ++it) {
        if (!hwnd_matches(filter, it->hwnd) || !in_range(it->message, first, last)) continue;
        m = *it;
        found = true;
        if (remove) q.input.erase(it);
        break;
      }
    }
    if (!found) return false;
    if (is_mouse_message(m.message) || (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK)) {
      if (call_mouse_hooks(q, m, remove)) {
        // A hook has swallowed the message, but a peek left it in the queue, where the next round
        // would find it again. It is looked up anew by window, message and time because the queue
        // may have changed while the hook ran.
        if (!remove) {
          std::lock_guard lock(q.mutex);
          for (auto it = q.input.begin(); it != q.input.end(); ++it)
            if (it->hwnd == m.hwnd && it->message == m.message && it->time == m.time) {
              q.input.erase(it);
              break;
            }
        }
        continue;
      }
    }
    if (remove && is_key_message(m.message)) {
      UINT vk = static_cast<UINT>(m.wParam) & 0xFF;
      bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
      bool up = m.message == WM_KEYUP || m.message == WM_SYSKEYUP;
      // Bit 0x80 means held and bit 0x01 is the toggle, which flips only on the change from up to
      // down, so auto-repeat does not disturb it. From 0x00: press gives 0x81, repeat 0x81,
      // release 0x01, next press 0x80, release 0x00.
      auto set = [&](UINT k) {
        if (down) {
          if (!(q.key_state[k] & 0x80)) q.key_state[k] ^= 0x01;
          q.key_state[k] |= 0x80;
        } else if (up) {
          q.key_state[k] &= static_cast<BYTE>(~0x80);
        }
      };
      if (down || up) {
        set(vk);
        // Sided and general keys are kept in step both ways, so a query for either form answers
        // whichever one the message carried.
        if (vk == VK_LSHIFT || vk == VK_RSHIFT) set(VK_SHIFT);
        if (vk == VK_LCONTROL || vk == VK_RCONTROL) set(VK_CONTROL);
        if (vk == VK_LMENU || vk == VK_RMENU) set(VK_MENU);
        // The general code does not tell the side. For Shift it comes from the scan code in bits
        // 16 to 23, where 0x36 is the right key; for Control and Alt the extended bit 24 marks the
        // right one.
        if (vk == VK_SHIFT) set((m.lParam >> 16 & 0xFF) == 0x36 ? VK_RSHIFT : VK_LSHIFT);
        if (vk == VK_CONTROL) set((m.lParam & (1 << 24)) ? VK_RCONTROL : VK_LCONTROL);
        if (vk == VK_MENU) set((m.lParam & (1 << 24)) ? VK_RMENU : VK_LMENU);
      }
    }
    if (remove && m.message >= WM_LBUTTONDOWN && m.message <= WM_MBUTTONDBLCLK) {
      // The buttons' keys stand as of the mouse message taken.
      int vk = m.message <= WM_LBUTTONDBLCLK ? VK_LBUTTON : m.message <= WM_RBUTTONDBLCLK ? VK_RBUTTON : VK_MBUTTON;
      // Each button has three messages in a row: down, up, double click. WM_RBUTTONDBLCLK (0x206)
      // gives base 0x204, and base + 2 matches, so a double click counts as a press; only the up
      // message releases.
      UINT base = vk == VK_LBUTTON ? WM_LBUTTONDOWN : vk == VK_RBUTTON ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
      if (m.message == base || m.message == base + 2) {
        if (!(q.key_state[vk] & 0x80)) q.key_state[vk] ^= 0x01;
        q.key_state[vk] |= 0x80;
      } else {
        q.key_state[vk] &= static_cast<BYTE>(~0x80);
      }
    }
    *out = m;
    return true;
  }
}

// Timer messages are never queued but made here from the timer that has been due longest. With
// interval 10 and due 100, a read at 135 gives one WM_TIMER and sets the next to 145. A peek
// without removal leaves the timer due.
bool pick_timer(ThreadQueue& q, MSG* out, HWND filter, bool remove) {
  uint64_t t = now();
  Timer* best = nullptr;
  for (auto& tm : q.timers) {
    if (tm.due > t || !hwnd_matches(filter, tm.hwnd)) continue;
    if (!best || tm.due < best->due) best = &tm;
  }
  if (!best) return false;
  *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), static_cast<DWORD>(t), state().cursor};
  // Ticks that fell due meanwhile collapse into this one.
  if (remove) best->due = t + best->interval;
  return true;
}

// The order of the steps is the priority of the messages: posted, quit, input, paint, timers.
// Paint and timers therefore wait until nothing more urgent passes the filter.
bool take(ThreadQueue& q, MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  if (pick_posted(q, out, filter, first, last, remove)) return true;
  {
    std::unique_lock lock(q.mutex);
    // Quit is a flag, not a queue entry, so messages already posted are read before it. The window
    // filter does not apply to it, only the message range.
    if (q.quit && in_range(WM_QUIT, first, last)) {
      *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quit_code), 0, static_cast<DWORD>(now()), state().cursor};
      if (remove) q.quit = false;
      return true;
    }
  }
  if (pick_input(q, out, filter, first, last, remove)) return true;
  // remove plays no part here: nothing is taken from a queue, so WM_PAINT keeps coming for as long
  // as find_paint_window names a window.
  if (in_range(WM_PAINT, first, last)) {
    HWND h = nullptr;
    if (find_paint_window(q, filter, &h)) {
      *out = MSG{h, WM_PAINT, 0, 0, static_cast<DWORD>(now()), state().cursor};
      return true;
    }
  }
  if (in_range(WM_TIMER, first, last) && pick_timer(q, out, filter, remove)) return true;
  return false;
}

// Without timers this is kNoDeadline, which callers either compare with now() or pass on as a wait
// without end.
uint64_t next_timer_due(ThreadQueue& q) {
  uint64_t due = kNoDeadline;
  for (auto& t : q.timers) due = std::min(due, t.due);
  return due;
}

// Unlike take() this applies no filter and removes nothing; a timer counts only once it is due.
bool has_pending(ThreadQueue& q) {
  {
    std::lock_guard lock(q.mutex);
    if (q.has_work_locked()) return true;
  }
  HWND h = nullptr;
  if (find_paint_window(q, nullptr, &h)) return true;
  return next_timer_due(q) <= now();
}

// Blocks until something may have arrived for the queue: input, a post or send from another
// thread, or the next timer.
void wait_for_work(ThreadQueue& q) {
  flush_pending_presents();
  uint64_t due = next_timer_due(q);
  Backend* b = q.uses_backend ? backend() : nullptr;
  if (b) {
    uint64_t t = now();
    // The backend wants a span, not a point in time: due 1200 at 1185 waits 15, and an overdue
    // timer waits 0.
    b->wait(due == kNoDeadline ? Backend::kNoTimeout : (due > t ? due - t : 0));
    return;
  }
  Clock& clock = Clock::instance();
  std::unique_lock lock(q.mutex);
  // Checked under the lock that posting threads also take, so a message posted just before the
  // wait is not slept through.
  if (q.has_work_locked()) return;
  if (clock.is_virtual() && !clock.current_thread_managed() && due != kNoDeadline) {
    // Nobody else moves virtual time for an interface thread without a backend: once the
    // workers are quiet and nothing came, jump to the timer.
    lock.unlock();
    clock.wait_quiescent();
    lock.lock();
    // Workers ran while the lock was open. They may have queued something or moved time past the
    // timer, so both are tested again before the jump.
    if (!q.has_work_locked() && clock.now_ms() < due) clock.advance_to(due);
    return;
  }
  clock.wait_until(lock, q.cv, due, [&] { return q.has_work_locked(); });
}

void poll_backend(ThreadQueue& q) {
  if (!q.uses_backend) return;
  if (Backend* b = backend()) b->poll();
}

// A poll that found nothing lets headless time move on, so busy loops consume their script.
void polling_read_tick() {
  Clock& clock = Clock::instance();
  if (clock.is_virtual() && !clock.current_thread_managed()) clock.advance(1);
}

// Called only for messages really removed, so a mere peek does not change what GetMessagePos and
// GetMessageTime report.
void take_as_last(ThreadQueue& q, const MSG& m) {
  q.last = m;
  ++q.taken;
}

// Common core of GetMessage and PeekMessage. With block set it always removes the message and
// returns only when it has one; without it, a single pass decides.
bool peek(MSG* out, HWND filter, UINT first, UINT last, UINT flags, bool block) {
  auto q = current_queue();
  backend();
  claim_interface_thread();
  bool remove = block || (flags & PM_REMOVE);
  bool idled = false;
  for (;;) {
    process_sent_messages(*q);
    MSG m{};
    // Posted messages come before input, so they are taken without asking the backend.
    if (pick_posted(*q, &m, filter, first, last, remove)) {
      if (remove) take_as_last(*q, m);
      if (out) *out = m;
      return true;
    }
    // Input that is due now is fetched before input, paint and timers are looked at (a
    // headless poll also lets time move on, so polling loops consume their script).
    if (q->uses_backend && backend()) poll_backend(*q);
    else if (!block) polling_read_tick();
    process_raw_events(*q);
    // Sends that came in during the poll are served before a queued message is handed out, as they
    // go ahead of the queues.
    process_sent_messages(*q);
    if (take(*q, &m, filter, first, last, remove)) {
      if (remove) take_as_last(*q, m);
      if (out) *out = m;
      return true;
    }
    if (!block) {
      flush_pending_presents();
      return false;
    }
    // Idle hooks run at most once per call, and only when the thread is about to block. If they
    // report work done, the queues are looked at again before sleeping.
    if (!idled) {
      idled = true;
      if (run_idle_hooks(*q)) continue;
    }
    wait_for_work(*q);
  }
}

// Enough for a typed line delivered in one tick.
constexpr int kKeyChars = 128;
// A ring of the characters belonging to recent keys, kept per thread. remember_key_char fills it
// and TranslateMessage looks up by time and key; ch 0 marks a free or used entry.
thread_local struct {
  DWORD time;
  UINT vk;
  wchar_t ch;
} t_key_chars[kKeyChars];
thread_local int t_key_char_next = 0;

}  // namespace

void remember_key_char(DWORD time, UINT vk, wchar_t ch) {
  // Key times only grow within a run: an earlier one means the clock started again, and what
  // was kept belongs to keys of the old run.
  for (auto& k : t_key_chars)
    if (k.ch && k.time > time) {
      forget_key_chars();
      break;
    }
  // When the ring is full this overwrites the oldest entry, used or not.
  t_key_chars[t_key_char_next] = {time, vk, ch};
  t_key_char_next = (t_key_char_next + 1) % kKeyChars;
}

void forget_key_chars() {
  for (auto& k : t_key_chars) k = {0, 0, 0};
  t_key_char_next = 0;
}

// Stricter than a negative has_pending: a timer that is set but not yet due already makes the
// queue not idle.
bool queue_idle(ThreadQueue& q) {
  {
    std::lock_guard lock(q.mutex);
    if (q.has_work_locked()) return false;
  }
  HWND h = nullptr;
  if (find_paint_window(q, nullptr, &h)) return false;
  return q.timers.empty();
}

// Looks both at raw events and at the input messages already made from events, so input counts
// wherever it stands. It locks the queue's mutex itself; callers release theirs first.
bool queue_has_input_kind(UINT qs_flags) {
  auto q = current_queue();
  std::lock_guard lock(q->mutex);
  for (auto& r : q->raw) {
    if (auto* p = std::get_if<PointerEvent>(&r)) {
      bool button = p->type == PointerEvent::Type::Down || p->type == PointerEvent::Type::Up;
      if (button && (qs_flags & QS_MOUSEBUTTON)) return true;
      if (p->type == PointerEvent::Type::Move && (qs_flags & QS_MOUSEMOVE)) return true;
      // The wheel is reported under the button flag, so it also counts for GetInputState, which
      // ignores moves.
      if (p->type == PointerEvent::Type::Wheel && (qs_flags & QS_MOUSEBUTTON)) return true;
    } else if (std::holds_alternative<KeyEvent>(r)) {
      if (qs_flags & QS_KEY) return true;
    }
  }
  for (auto& m : q->input) {
    if (is_key_message(m.message) && (qs_flags & QS_KEY)) return true;
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
      if (qs_flags & QS_MOUSEMOVE) return true;
    } else if ((is_mouse_message(m.message) || (m.message >= WM_NCLBUTTONDOWN && m.message <= WM_NCMBUTTONDBLCLK)) &&
               (qs_flags & QS_MOUSEBUTTON)) {
      return true;
    }
  }
  return false;
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

// The last argument tells the window call how the caller's text is encoded; it is the only
// difference between the two forms.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return send_message(hwnd, msg, wparam, lparam, true);
}
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return send_message(hwnd, msg, wparam, lparam, false);
}

namespace {
// The return value only tells whether the send went through; the procedure's answer goes to
// result, which may be null. For remote windows and windows of this thread the time-out has no
// effect.
LRESULT send_timeout(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, UINT timeout,
                     PDWORD_PTR result, bool ansi) {
  auto w = get_window(hwnd);
  if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), 0;
  LRESULT r = 0;
  if (w->remote || w->thread_id == current_thread_id()) {
    r = send_message(hwnd, msg, wparam, lparam, ansi);
  } else {
    bool timed_out = false;
    r = send_cross_thread(w.get(), msg, wparam, lparam, ansi, timeout, &timed_out);
    // On a time-out *result is left untouched.
    if (timed_out) return 0;
  }
  if (result) *result = static_cast<DWORD_PTR>(r);
  return 1;
}
// For a window of another thread this returns without waiting, so whatever wparam and lparam point
// to must outlive the call. The message joins the sent queue and is therefore handled ahead of
// posted ones.
BOOL send_notify(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, bool ansi) {
  auto w = get_window(hwnd);
  if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  if (w->remote || w->thread_id == current_thread_id()) {
    send_message(hwnd, msg, wparam, lparam, ansi);
    return TRUE;
  }
  auto m = std::make_shared<SentMessage>();
  m->hwnd = hwnd;
  m->msg = msg;
  m->wparam = wparam;
  m->lparam = lparam;
  m->ansi = ansi;
  {
    std::lock_guard lock(w->queue->mutex);
    w->queue->sent.push_back(m);
  }
  w->queue->wake();
  return TRUE;
}
}  // namespace

LRESULT SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, UINT, UINT timeout,
                            PDWORD_PTR result) {
  return send_timeout(hwnd, msg, wparam, lparam, timeout, result, true);
}
LRESULT SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, UINT, UINT timeout,
                            PDWORD_PTR result) {
  return send_timeout(hwnd, msg, wparam, lparam, timeout, result, false);
}
BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return send_notify(hwnd, msg, wparam, lparam, true);
}
BOOL SendNotifyMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return send_notify(hwnd, msg, wparam, lparam, false);
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return post_message(hwnd, msg, wparam, lparam);
}
BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return post_message(hwnd, msg, wparam, lparam);
}
BOOL PostThreadMessageA(DWORD thread_id, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto q = thread_id == current_thread_id() ? current_queue() : queue_of_thread(thread_id);
  if (!q) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  // Thread messages have no window: a read filtered by window passes over them and dispatch
  // ignores them, so the program's loop has to handle them itself.
  return post_to(q, nullptr, msg, wparam, lparam);
}
BOOL PostThreadMessageW(DWORD thread_id, UINT msg, WPARAM wparam, LPARAM lparam) {
  return PostThreadMessageA(thread_id, msg, wparam, lparam);
}
// Only sets a flag, so the program still gets its posted messages first. A second call before the
// quit is read replaces the exit code.
void PostQuitMessage(int exit_code) {
  auto q = current_queue();
  {
    std::lock_guard lock(q->mutex);
    q->quit = true;
    q->quit_code = exit_code;
  }
  q->wake();
}

// Returns FALSE only for WM_QUIT, whose wParam holds the exit code. Reading into a local first
// keeps that test working when msg is null.
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last) {
  MSG m{};
  peek(&m, hwnd, first, last, PM_REMOVE, true);
  if (msg) *msg = m;
  return m.message != WM_QUIT;
}
// Both forms share one path, as TranslateMessage encodes characters by the window and not by the
// function that reads them.
BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last) { return GetMessageA(msg, hwnd, first, last); }
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  return peek(msg, hwnd, first, last, remove, false);
}
BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  return peek(msg, hwnd, first, last, remove, false);
}

// Waits once and takes nothing. A send can end the wait as well, and it is served before
// returning, so the caller may find no message to read.
BOOL WaitMessage() {
  auto q = current_queue();
  backend();
  claim_interface_thread();
  process_sent_messages(*q);
  poll_backend(*q);
  process_raw_events(*q);
  if (has_pending(*q)) return TRUE;
  if (run_idle_hooks(*q) && has_pending(*q)) return TRUE;
  wait_for_work(*q);
  process_sent_messages(*q);
  return TRUE;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all,
                                DWORD milliseconds, DWORD wake_mask) {
  auto q = current_queue();
  backend();
  claim_interface_thread();
  uint64_t start = now();
  bool idled = false;
  for (;;) {
    process_sent_messages(*q);
    if (count > 0) {
      // Tested with a zero time-out, so this call never blocks while messages could arrive.
      // Objects are checked before messages and win when both are ready; a failure is returned at
      // once.
      DWORD r = WaitForMultipleObjects(count, handles, wait_all, 0);
      if (r != WAIT_TIMEOUT) return r;
    }
    // Input arrives through the waits below; a check with no time-out moves no time on.
    process_raw_events(*q);
    handle_internal_posted(*q);
    bool input = false;
    {
      std::lock_guard lock(q->mutex);
      // A pending quit counts as a posted message, since it has no entry in the queue.
      if ((wake_mask & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) && (!q->posted.empty() || q->quit)) input = true;
    }
    if (!input && (wake_mask & (QS_INPUT))) input = queue_has_input_kind(wake_mask & QS_INPUT);
    HWND ph = nullptr;
    if (!input && (wake_mask & QS_PAINT)) input = find_paint_window(*q, nullptr, &ph);
    if (!input && (wake_mask & QS_TIMER)) input = next_timer_due(*q) <= now();
    // Messages take the index after the last handle: with two handles, 0 and 1 are objects and 2
    // means input.
    if (input) return WAIT_OBJECT_0 + count;
    uint64_t elapsed = now() - start;
    // Comes after all checks, so a call with 0 ms still sees what is ready now but neither runs
    // the idle hooks nor waits.
    if (milliseconds != INFINITE && elapsed >= milliseconds) return WAIT_TIMEOUT;
    if (!idled) {
      idled = true;
      if (run_idle_hooks(*q)) continue;
    }
    // Objects are polled in 1 ms steps of the one clock; messages wake the wait at once.
    uint64_t step = 1;
    // Without objects there is nothing to poll, so the whole rest can be waited for: 50 ms asked
    // and 20 gone leaves 30.
    if (count == 0) step = milliseconds == INFINITE ? kNoDeadline : milliseconds - elapsed;
    uint64_t due = next_timer_due(*q);
    // Never waits past the next timer: with 30 ms left and a timer due in 12, the step is 12.
    if (due != kNoDeadline) step = std::min(step, due > now() ? due - now() : 0);
    Backend* b = q->uses_backend ? backend() : nullptr;
    if (b) {
      b->wait(step == kNoDeadline ? Backend::kNoTimeout : step);
    } else if (step == kNoDeadline) {
      wait_for_work(*q);
    } else {
      Clock& clock = Clock::instance();
      std::unique_lock lock(q->mutex);
      if (clock.is_virtual() && !clock.current_thread_managed()) {
        // The queue must be open during the sleep, or the workers that run meanwhile could not
        // post to it.
        lock.unlock();
        clock.sleep_ms(step);
      } else {
        clock.wait_for(lock, q->cv, step, [&] { return q->has_work_locked(); });
      }
    }
  }
}

// Leaves the key message as it is and posts the character as a message of its own. Posted messages
// are read before input, so the character arrives before the next key that waits in the input
// queue.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) {
    return msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
  }
  UINT vk = static_cast<UINT>(msg->wParam);
  wchar_t ch = 0;
  bool known = false;
  // The oldest unused key of that time and key first: keys pressed within one tick (fast
  // typing, or characters that share the key 0) are translated in the order they were pressed.
  // An entry is used once.
  for (int i = kKeyChars; i >= 1 && !known; --i) {
    // i = 128 gives the slot to be written next, the oldest in a full ring, and i = 1 the newest:
    // with the next slot at 5, the search runs from 5 round to 4.
    auto& k = t_key_chars[(t_key_char_next - i + kKeyChars) % kKeyChars];
    if (k.vk == vk && k.time == msg->time && k.ch) {
      ch = k.ch;
      k.ch = 0;
      known = true;
    }
  }
  // Without a kept character only plain keys are worked out here. 'A' (65) gives 97, 'a', or stays
  // 65 with Shift; digits with Shift give no character.
  if (!known) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    if (vk >= 'A' && vk <= 'Z') ch = shift ? static_cast<wchar_t>(vk) : static_cast<wchar_t>(vk + 32);
    else if (vk >= '0' && vk <= '9' && !shift) ch = static_cast<wchar_t>(vk);
    else if (vk == VK_SPACE) ch = L' ';
    else if (vk == VK_RETURN) ch = L'\r';
    else if (vk == VK_BACK) ch = 8;
    else if (vk == VK_TAB) ch = 9;
    else if (vk == VK_ESCAPE) ch = 27;
    // Control with a letter gives a control character and overrides the letter found above: 'C'
    // becomes 67 - 65 + 1 = 3.
    if ((GetKeyState(VK_CONTROL) < 0) && vk >= 'A' && vk <= 'Z') ch = static_cast<wchar_t>(vk - 'A' + 1);
  }
  // Keys without a character, such as arrows, were still handled as key messages, hence TRUE with
  // nothing posted.
  if (!ch) return TRUE;
  // Combining marks in the range U+0300 to U+036F are announced as dead characters.
  bool dead = ch >= 0x0300 && ch <= 0x036F;
  bool sys = msg->message == WM_SYSKEYDOWN;
  UINT out = sys ? (dead ? WM_SYSDEADCHAR : WM_SYSCHAR) : (dead ? WM_DEADCHAR : WM_CHAR);
  WPARAM wp = ch;
  Window* w = win(msg->hwnd);
  if (w && !w->unicode) {
    std::string n = narrow(std::wstring_view(&ch, 1));
    // The cast to unsigned char keeps bytes above 0x7F positive: 0xE9 stays 0xE9 instead of being
    // sign-extended into a huge wparam.
    wp = n.empty() ? '?' : static_cast<unsigned char>(n[0]);
  }
  auto q = current_queue();
  // Carries the time, position and lParam of the key and not those of now, so the character reads
  // as part of the same key press.
  MSG m{msg->hwnd, out, wp, msg->lParam, msg->time, msg->pt};
  {
    // No wake is needed: the queue belongs to the calling thread, which is running.
    std::lock_guard lock(q->mutex);
    q->posted.push_back(m);
  }
  return TRUE;
}

namespace {
LRESULT dispatch(const MSG* msg) {
  if (!msg) return 0;
  // A timer with its own procedure is called directly, bypassing the window, and works for timers
  // without a window too. One without a procedure goes to the window as WM_TIMER.
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, static_cast<UINT_PTR>(msg->wParam), static_cast<DWORD>(now()));
    return 0;
  }
  if (!msg->hwnd) return 0;
  auto w = get_window(msg->hwnd);
  if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), 0;
  if (w->thread_id != current_thread_id()) return SetLastError(ERROR_WINDOW_OF_OTHER_THREAD), 0;
  // The message is passed off as already in the window's encoding, so nothing is converted;
  // TranslateMessage has encoded characters that way.
  return call_window_proc(w.get(), msg->message, msg->wParam, msg->lParam, !w->unicode);
}
}  // namespace

LRESULT DispatchMessageA(const MSG* msg) { return dispatch(msg); }
LRESULT DispatchMessageW(const MSG* msg) { return dispatch(msg); }

DWORD GetMessagePos() {
  auto q = current_queue();
  // Each coordinate is cut to 16 bits: (100, -5) gives 0xFFFB0064. Callers must read the halves as
  // signed values to get -5 back.
  return static_cast<DWORD>(MAKELONG(q->last.pt.x, q->last.pt.y));
}
LONG GetMessageTime() { return static_cast<LONG>(current_queue()->last.time); }
// Only messages taken from the sent queue count; a send within the same thread calls the procedure
// directly and leaves receiving empty.
BOOL InSendMessage() { return !current_queue()->receiving.empty(); }
DWORD InSendMessageEx(LPVOID) { return InSendMessage() ? ISMEX_SEND : ISMEX_NOSEND; }
// Answers the innermost send being handled and frees its sender while the procedure goes on. A
// second reply returns FALSE, and the procedure's later return value is ignored by complete().
BOOL ReplyMessage(LRESULT result) {
  auto q = current_queue();
  if (q->receiving.empty()) return FALSE;
  auto& m = q->receiving.back();
  if (m->done) return FALSE;
  complete(m, result);
  return TRUE;
}

DWORD GetQueueStatus(UINT flags) {
  auto q = current_queue();
  poll_backend(*q);
  // The layer's own posts are carried out first, so QS_POSTMESSAGE stands only for messages the
  // program can read.
  handle_internal_posted(*q);
  DWORD status = 0;
  {
    std::lock_guard lock(q->mutex);
    if (!q->sent.empty()) status |= QS_SENDMESSAGE;
    if (!q->posted.empty()) status |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  }
  if (queue_has_input_kind(QS_KEY)) status |= QS_KEY;
  if (queue_has_input_kind(QS_MOUSEBUTTON)) status |= QS_MOUSEBUTTON;
  if (queue_has_input_kind(QS_MOUSEMOVE)) status |= QS_MOUSEMOVE;
  HWND h = nullptr;
  if (find_paint_window(*q, nullptr, &h)) status |= QS_PAINT;
  if (next_timer_due(*q) <= now()) status |= QS_TIMER;
  status &= flags;
  // Time moves only when none of the flags asked for is set, so a loop that polls the status gets
  // ahead but no ready message is overtaken.
  if (!status && !q->uses_backend) polling_read_tick();
  return MAKELONG(status, status);
}

BOOL GetInputState() {
  auto q = current_queue();
  poll_backend(*q);
  // Mouse moves do not count: only keys and buttons interrupt long work.
  bool any = queue_has_input_kind(QS_KEY | QS_MOUSEBUTTON);
  if (!any && !q->uses_backend) polling_read_tick();
  return any;
}

BOOL SetMessageQueue(int size) { return size > 0; }

// --- Timers ---

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  constexpr UINT kMinimum = 10;
  // Shorter intervals are raised, so 0 or 1 both become 10 ms.
  if (elapse < kMinimum) elapse = kMinimum;
  std::shared_ptr<ThreadQueue> q;
  if (hwnd) {
    Window* w = win(hwnd);
    if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), 0;
    if (w->thread_id != current_thread_id()) return SetLastError(ERROR_ACCESS_DENIED), 0;
    q = w->queue;
  } else {
    q = current_queue();
  }
  uint64_t due = now() + elapse;
  // A timer with the same window and id is restarted in place, with a new interval and procedure.
  // Without a window an id of 0 never matches, so each such call makes a new timer.
  for (auto& t : q->timers) {
    if (t.hwnd == hwnd && t.id == id && (hwnd || id != 0)) {
      t.interval = elapse;
      t.due = due;
      t.proc = proc;
      return hwnd ? (id ? id : 1) : id;
    }
  }
  if (!hwnd) {
    // Timers without a window get their id from this counter, whatever unmatched id was passed in.
    // It is shared by all threads, hence atomic; the first id is 0x7000.
    static std::atomic<UINT_PTR> next_id{0x7000};
    id = next_id++;
  }
  q->timers.push_back(Timer{hwnd, id, elapse, due, proc});
  // 0 would mean failure, so a window timer with id 0 reports 1. The timer itself keeps id 0, and
  // that is the id KillTimer and WM_TIMER use.
  return hwnd ? (id ? id : 1) : id;
}

// Since timer messages are made only when read, none stays in the queue after this; one the
// program has already taken can still be dispatched.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  std::shared_ptr<ThreadQueue> q;
  if (hwnd) {
    Window* w = win(hwnd);
    if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
    q = w->queue;
  } else {
    q = current_queue();
  }
  auto& v = q->timers;
  auto it = std::find_if(v.begin(), v.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == v.end()) return FALSE;
  v.erase(it);
  return TRUE;
}
