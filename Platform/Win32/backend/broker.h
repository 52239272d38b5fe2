// The per-user instance broker: lets one process find another process's main window by class
// name and title, forward a list of files to it, and bring it to the front. It is a Unix socket
// under $XDG_RUNTIME_DIR (or the temp folder), keyed by the display or, headless, by the user's
// configuration folder, so tests with their own session never see each other.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win32_types.h"

namespace plat::broker {

struct RemoteWindow {
  uint64_t id = 0;            // the publishing process's own key for the window
  int pid = 0;
  std::string class_name;
  std::string title;          // UTF-8
};

// The session the broker belongs to; by default derived from DISPLAY, or for a headless run
// from the user's configuration folder (runs with folders of their own never meet).
void set_session(const std::string& session);
std::string session();
std::string default_session();

// Publishes one of this process's top-level windows; publish again to update the title.
void publish(uint64_t id, const std::string& class_name, const std::string& title);
void unpublish(uint64_t id);

// Windows of OTHER processes of the session whose class matches case-insensitively (and whose
// title matches exactly when given).
std::vector<RemoteWindow> find(const std::string& class_name, const std::string* title);

// Requests to another process; false when it is gone or refused.
bool send_drop_files(const RemoteWindow& target, const std::vector<std::wstring>& paths);
bool bring_to_front(const RemoteWindow& target);

// What this process does with requests from others. Called on the broker's own thread: the
// handler hands the work to the interface thread (a cross-thread send or a post).
struct Receiver {
  std::function<void(uint64_t id, const std::vector<std::wstring>& paths)> drop_files;
  std::function<void(uint64_t id)> bring_to_front;
};
void set_receiver(Receiver receiver);

// Stops serving and removes this process's entries (also done at exit).
void shutdown();

// The folder holding the session's sockets (created 0700 on first use); empty when no safe
// folder can be had, in which case the broker sees and serves nobody.
std::string folder();

}  // namespace plat::broker
