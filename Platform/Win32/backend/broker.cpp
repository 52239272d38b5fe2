// Every process of a session that publishes a window listens on its own socket, <pid>.sock, in
// the session's folder; the folder listing is the registry. So there is no server to elect or to
// take over: a process that dies leaves a socket nobody answers, which the next lookup removes.
//
// Frames are a 32-bit length and a payload. Requests: LIST (windows), DROP (id, file names as
// UTF-8), FRONT (id). Both ends check that the peer runs as the same user; the folder is 0700 and
// the sockets 0600, so other users are kept out twice.
#include "broker.h"
#include "user_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "win32_strings.h"

namespace plat::broker {

namespace {

constexpr uint8_t kOpList = 1, kOpDrop = 2, kOpFront = 3;
constexpr uint8_t kOk = 0, kUnknownWindow = 1, kBadRequest = 2, kNotHandled = 3;
constexpr uint32_t kMaxFrame = 4u << 20;
constexpr int kIoTimeoutSeconds = 2;  // a peer that stops answering cannot hang either side

struct Published {
  std::string class_name;
  std::string title;
};

struct State {
  std::mutex mutex;
  std::string session;
  bool session_set = false;
  std::map<uint64_t, Published> windows;
  Receiver receiver;
  int listen_fd = -1;
  int stop_pipe[2] = {-1, -1};
  std::thread thread;
  std::string socket_path;
  bool atfork_done = false;
};

State& state() {
  static State* s = new State;  // never destroyed: the exit handler below still needs it
  return *s;
}

// ---- encoding ----

class Writer {
 public:
  void u8(uint8_t v) { buf_.push_back(static_cast<char>(v)); }
  void u32(uint32_t v) { buf_.append(reinterpret_cast<const char*>(&v), 4); }
  void u64(uint64_t v) { buf_.append(reinterpret_cast<const char*>(&v), 8); }
  void str(const std::string& s) {
    u32(static_cast<uint32_t>(s.size()));
    buf_ += s;
  }
  const std::string& data() const { return buf_; }

 private:
  std::string buf_;
};

class Reader {
 public:
  explicit Reader(const std::string& b) : buf_(b) {}
  bool u8(uint8_t& v) { return take(&v, 1); }
  bool u32(uint32_t& v) { return take(&v, 4); }
  bool u64(uint64_t& v) { return take(&v, 8); }
  bool str(std::string& s) {
    uint32_t n;
    if (!u32(n) || n > buf_.size() - pos_) return false;
    s.assign(buf_, pos_, n);
    pos_ += n;
    return true;
  }
  bool done() const { return pos_ == buf_.size(); }

 private:
  bool take(void* out, size_t n) {
    if (buf_.size() - pos_ < n) return false;
    std::memcpy(out, buf_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  const std::string& buf_;
  size_t pos_ = 0;
};

bool write_all(int fd, const char* p, size_t n) {
  while (n) {
    ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool read_all(int fd, char* p, size_t n) {
  while (n) {
    ssize_t r = ::recv(fd, p, n, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool send_frame(int fd, const std::string& payload) {
  uint32_t n = static_cast<uint32_t>(payload.size());
  return write_all(fd, reinterpret_cast<const char*>(&n), 4) && write_all(fd, payload.data(), n);
}

std::optional<std::string> recv_frame(int fd) {
  uint32_t n;
  if (!read_all(fd, reinterpret_cast<char*>(&n), 4) || n > kMaxFrame) return std::nullopt;
  std::string payload(n, '\0');
  if (!read_all(fd, payload.data(), n)) return std::nullopt;
  return payload;
}

void set_io_timeouts(int fd) {
  timeval tv{kIoTimeoutSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// The peer's process id when it runs as our user; nullopt otherwise.
std::optional<int> same_user_peer(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return std::nullopt;
  if (cred.uid != getuid()) return std::nullopt;
  return cred.pid;
}

// ---- the folder ----

std::string escape_session(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '.') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "_%02X", c);
      out += hex;
    }
  }
  return out.empty() ? "_" : out;
}

// Creates path as a 0700 folder of ours, or accepts it when it already is one (never through a
// symbolic link, never one another user could write to).
bool ensure_private_dir(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (st.st_uid != getuid()) return false;
  if ((st.st_mode & 0077) != 0) return false;
  return true;
}

std::string session_locked(State& s) {
  if (s.session_set) return s.session;
  return default_session();
}

std::string root_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string base;
  struct stat st {};
  if (runtime && *runtime && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) {
    base = runtime;
  } else {
    const char* tmp = std::getenv("TMPDIR");
    base = tmp && *tmp ? tmp : "/tmp";
  }
  return base + "/brisal-broker-" + std::to_string(getuid());
}

std::string folder_for(const std::string& session) {
  std::string root = root_folder();
  std::string dir = root + "/" + escape_session(session);
  if (!ensure_private_dir(root) || !ensure_private_dir(dir)) {
    // Said once: without the folder no other instance can be found or reach this one.
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
      std::fprintf(stderr, "brisal: instance broker disabled: %s is not a private folder of this user\n",
                   dir.c_str());
    return {};
  }
  return dir;
}

// The address of the socket `name` in folder `dir`. An address holds only 108 bytes, and a deep
// XDG_RUNTIME_DIR or TMPDIR passes that; such a socket is named through a handle of its folder
// held open while the address is used (/proc/self/fd/N/name), so it still lies in the private
// folder where the listing finds it, and bind or connect never meets a cut path.
class SocketAddress {
 public:
  SocketAddress(const std::string& dir, const std::string& name) {
    std::string path = dir + "/" + name;
    if (path.size() >= sizeof addr_.sun_path) {
      dir_fd_ = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (dir_fd_ < 0) return;
      path = "/proc/self/fd/" + std::to_string(dir_fd_) + "/" + name;
      if (path.size() >= sizeof addr_.sun_path) return;
    }
    addr_.sun_family = AF_UNIX;
    std::memcpy(addr_.sun_path, path.c_str(), path.size() + 1);
    ok_ = true;
  }
  ~SocketAddress() {
    if (dir_fd_ >= 0) ::close(dir_fd_);
  }
  SocketAddress(const SocketAddress&) = delete;
  SocketAddress& operator=(const SocketAddress&) = delete;

  bool ok() const { return ok_; }
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&addr_); }
  socklen_t size() const { return sizeof addr_; }

 private:
  sockaddr_un addr_{};
  int dir_fd_ = -1;
  bool ok_ = false;
};

std::string socket_name(int pid) { return std::to_string(pid) + ".sock"; }

// ---- serving ----

std::string handle_request(const std::string& request) {
  State& s = state();
  Reader in(request);
  Writer out;
  uint8_t op;
  if (!in.u8(op)) {
    out.u8(kBadRequest);
    return out.data();
  }
  if (op == kOpList && in.done()) {
    std::lock_guard lock(s.mutex);
    out.u8(kOk);
    out.u32(static_cast<uint32_t>(s.windows.size()));
    for (const auto& [id, w] : s.windows) {
      out.u64(id);
      out.str(w.class_name);
      out.str(w.title);
    }
    return out.data();
  }
  uint64_t id;
  if ((op != kOpDrop && op != kOpFront) || !in.u64(id)) {
    out.u8(kBadRequest);
    return out.data();
  }
  std::vector<std::wstring> paths;
  if (op == kOpDrop) {
    uint32_t n;
    if (!in.u32(n)) {
      out.u8(kBadRequest);
      return out.data();
    }
    for (uint32_t i = 0; i < n; ++i) {
      std::string p;
      if (!in.str(p)) {
        out.u8(kBadRequest);
        return out.data();
      }
      paths.push_back(from_utf8(p));
    }
  }
  if (!in.done()) {
    out.u8(kBadRequest);
    return out.data();
  }
  std::function<void(uint64_t, const std::vector<std::wstring>&)> drop;
  std::function<void(uint64_t)> front;
  {
    std::lock_guard lock(s.mutex);
    if (!s.windows.count(id)) {
      out.u8(kUnknownWindow);
      return out.data();
    }
    drop = s.receiver.drop_files;
    front = s.receiver.bring_to_front;
  }
  if (op == kOpDrop && drop) {
    drop(id, paths);
    out.u8(kOk);
  } else if (op == kOpFront && front) {
    front(id);
    out.u8(kOk);
  } else {
    out.u8(kNotHandled);
  }
  return out.data();
}

void serve(int listen_fd, int stop_fd) {
  for (;;) {
    pollfd fds[2] = {{listen_fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    set_io_timeouts(fd);
    if (same_user_peer(fd)) {
      if (auto request = recv_frame(fd)) send_frame(fd, handle_request(*request));
    }
    ::close(fd);
  }
}

void close_fds_locked(State& s) {
  if (s.listen_fd >= 0) ::close(s.listen_fd);
  for (int& fd : s.stop_pipe)
    if (fd >= 0) ::close(fd), fd = -1;
  s.listen_fd = -1;
}

void stop_locked(State& s, std::unique_lock<std::mutex>& lock) {
  if (s.listen_fd < 0) return;
  char c = 0;
  (void)!::write(s.stop_pipe[1], &c, 1);
  std::thread t = std::move(s.thread);
  lock.unlock();
  if (t.joinable()) t.join();
  lock.lock();
  ::unlink(s.socket_path.c_str());
  close_fds_locked(s);
  s.socket_path.clear();
}

void at_exit() { shutdown(); }

// A forked child has no broker thread and must not remove its parent's socket.
void after_fork_in_child() {
  State& s = state();
  new (&s.mutex) std::mutex;
  new (&s.thread) std::thread;  // the parent's thread does not exist here
  close_fds_locked(s);
  s.socket_path.clear();
  s.windows.clear();
  s.receiver = {};
}

void start_locked(State& s) {
  if (s.listen_fd >= 0) return;
  if (!s.atfork_done) {
    s.atfork_done = true;
    pthread_atfork(nullptr, nullptr, after_fork_in_child);
    std::atexit(at_exit);
  }
  std::string dir = folder_for(session_locked(s));
  if (dir.empty()) return;
  std::string path = dir + "/" + socket_name(getpid());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  ::unlink(path.c_str());  // a previous process with our pid is gone
  mode_t old = umask(0177);
  int rc = -1;
  {
    SocketAddress addr(dir, socket_name(getpid()));
    if (addr.ok()) rc = ::bind(fd, addr.get(), addr.size());
  }
  // The last process of the session may have removed the folder just now: make it again.
  if (rc != 0 && errno == ENOENT && !folder_for(session_locked(s)).empty()) {
    SocketAddress addr(dir, socket_name(getpid()));
    if (addr.ok()) rc = ::bind(fd, addr.get(), addr.size());
  }
  umask(old);
  if (rc != 0 || chmod(path.c_str(), 0600) != 0 || ::listen(fd, 16) != 0 ||
      pipe2(s.stop_pipe, O_CLOEXEC) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(path.c_str());
    // Said once: other instances will not find this one, which is worth knowing why.
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
      std::fprintf(stderr, "brisal: instance broker disabled: cannot listen at %s: %s\n", path.c_str(),
                   std::strerror(error));
    return;
  }
  s.listen_fd = fd;
  s.socket_path = path;
  s.thread = std::thread(serve, fd, s.stop_pipe[0]);
}

// ---- asking ----

// Connects to the socket of process pid in the session; -1 when it is gone or not ours.
int connect_to(const std::string& dir, int pid) {
  std::string path = dir + "/" + socket_name(pid);
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != getuid()) return -1;
  SocketAddress addr(dir, socket_name(pid));
  if (!addr.ok()) return -1;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  set_io_timeouts(fd);
  if (::connect(fd, addr.get(), addr.size()) != 0) {
    int err = errno;
    ::close(fd);
    // Nobody listens and the process is gone: the socket is a leftover of a crash.
    if ((err == ECONNREFUSED || err == ENOENT) && kill(pid, 0) != 0 && errno == ESRCH)
      ::unlink(path.c_str());
    return -1;
  }
  if (!same_user_peer(fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::optional<std::string> request(int pid, const std::string& payload) {
  std::string dir = folder();
  if (dir.empty()) return std::nullopt;
  int fd = connect_to(dir, pid);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> reply;
  if (send_frame(fd, payload)) reply = recv_frame(fd);
  ::close(fd);
  return reply;
}

bool simple_request(const RemoteWindow& target, const std::string& payload) {
  if (target.pid <= 0 || target.pid == getpid()) return false;
  auto reply = request(target.pid, payload);
  return reply && !reply->empty() && static_cast<uint8_t>((*reply)[0]) == kOk;
}

}  // namespace

std::string default_session() {
  const char* display = std::getenv("DISPLAY");
  const char* forced = std::getenv("BRISAL_BACKEND");
  bool headless = !display || !*display || (forced && std::strcmp(forced, "headless") == 0);
  if (!headless) return display;
  // Headless runs share no screen: only runs with the same user files are one program. The
  // folder goes in as a short digest, so that the socket paths stay within their limit.
  uint64_t digest = 1469598103934665603ull;
  for (unsigned char c : user_config_folder()) digest = (digest ^ c) * 1099511628211ull;
  char text[32];
  std::snprintf(text, sizeof text, "headless-%016llx", static_cast<unsigned long long>(digest));
  return text;
}

void set_session(const std::string& session) {
  State& s = state();
  std::unique_lock lock(s.mutex);
  bool serving = s.listen_fd >= 0;
  stop_locked(s, lock);
  s.session = session;
  s.session_set = true;
  if (serving) start_locked(s);
}

std::string session() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return session_locked(s);
}

std::string folder() {
  State& s = state();
  std::string name;
  {
    std::lock_guard lock(s.mutex);
    name = session_locked(s);
  }
  return folder_for(name);
}

void publish(uint64_t id, const std::string& class_name, const std::string& title) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.windows[id] = Published{class_name, title};
  start_locked(s);
}

void unpublish(uint64_t id) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.windows.erase(id);
}

std::vector<RemoteWindow> find(const std::string& class_name, const std::string* title) {
  std::vector<RemoteWindow> found;
  std::string dir = folder();
  if (dir.empty()) return found;
  DIR* d = opendir(dir.c_str());
  if (!d) return found;
  std::vector<int> pids;
  while (dirent* e = readdir(d)) {
    char* end = nullptr;
    long pid = std::strtol(e->d_name, &end, 10);
    if (pid > 0 && end && std::strcmp(end, ".sock") == 0 && pid != getpid())
      pids.push_back(static_cast<int>(pid));
  }
  closedir(d);
  Writer list;
  list.u8(kOpList);
  for (int pid : pids) {
    auto reply = request(pid, list.data());
    if (!reply) continue;
    Reader in(*reply);
    uint8_t status;
    uint32_t n;
    if (!in.u8(status) || status != kOk || !in.u32(n)) continue;
    for (uint32_t i = 0; i < n; ++i) {
      RemoteWindow w;
      w.pid = pid;
      if (!in.u64(w.id) || !in.str(w.class_name) || !in.str(w.title)) break;
      if (!iequals(w.class_name, class_name)) continue;
      if (title && w.title != *title) continue;
      found.push_back(std::move(w));
    }
  }
  return found;
}

bool send_drop_files(const RemoteWindow& target, const std::vector<std::wstring>& paths) {
  Writer out;
  out.u8(kOpDrop);
  out.u64(target.id);
  out.u32(static_cast<uint32_t>(paths.size()));
  for (const std::wstring& p : paths) out.str(to_utf8(p));
  if (out.data().size() > kMaxFrame) return false;
  return simple_request(target, out.data());
}

bool bring_to_front(const RemoteWindow& target) {
  Writer out;
  out.u8(kOpFront);
  out.u64(target.id);
  return simple_request(target, out.data());
}

void set_receiver(Receiver receiver) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.receiver = std::move(receiver);
  start_locked(s);
}

void shutdown() {
  State& s = state();
  std::unique_lock lock(s.mutex);
  stop_locked(s, lock);
  s.windows.clear();
  // The session's folder goes with its last process; while others serve, rmdir fails harmlessly.
  std::string dir = root_folder() + "/" + escape_session(session_locked(s));
  ::rmdir(dir.c_str());
}

}  // namespace plat::broker
