// The intro program as a user meets it: started from a medium folder on an X server of the
// test's own, its window takes the page's title and size, a button of the page starts the
// medium's installer through the script library, and another ends the program.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "private_x_server.h"
#include "scratch_root.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Each button's href names a script function, which maps to a method of the dialog's external
// object: "install" calls ExecuteFN with JS_StartInstall and "quit" calls EndModalLoop with 1.
// DlgHW gives the height first, so the window is 300 high and 400 wide. The title element differs
// from DlgTitle on purpose of the search below, which looks for the latter.
constexpr char kPage[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<html>
  <title text="Page title"/>
  <script function="install" external="ExecuteFN" arg1="JS_StartInstall"/>
  <script function="quit" external="EndModalLoop" arg1="1"/>
  <div id="OKBDlg" OKB:DlgTitle="Startdeck Test Medium" OKB:DlgHW="300,400" OKB:DlgFrame="0"/>
  <body bgcolor="#ffffff">
    <button order="1" id="install" href="script:install" text="Install"/>
    <button order="2" id="quit" href="script:quit" text="Exit"/>
    <label order="3" OKB:Property="Str.Hello" text=""/>
  </body>
</html>
)";

// A window of 0 means not found. The position is in screen coordinates, the size that of the
// window itself.
struct Found {
  Window window = 0;
  int x = 0, y = 0, width = 0, height = 0;
};

// Looks only at direct children of the root window, so it relies on no window manager putting the
// program's window inside a frame of its own.
Found find_window(Display* dpy, const std::string& title) {
  Found found;
  Window root = DefaultRootWindow(dpy), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(dpy, root, &root, &parent, &children, &count)) return found;
  for (unsigned i = 0; i < count && !found.window; ++i) {
    char* name = nullptr;
    if (XFetchName(dpy, children[i], &name) && name) {
      XWindowAttributes a{};
      // A window can have its title before it is on screen, so only a viewable one counts; clicks
      // sent earlier would miss it.
      if (title == name && XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable) {
        found.window = children[i];
        Window child = 0;
        // The attributes give a position relative to the parent, while the fake pointer events
        // need one on the screen.
        XTranslateCoordinates(dpy, children[i], root, 0, 0, &found.x, &found.y, &child);
        found.width = a.width;
        found.height = a.height;
      }
      XFree(name);
    }
  }
  // Xlib allocated both the child list and each fetched name, so they are released with XFree.
  if (children) XFree(children);
  return found;
}

// A file that is not there reads as empty text, which the polling loops take as "not yet".
std::string read_file(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(StartdeckOnX11, PageSetsTheWindowAndItsButtonStartsTheInstaller) {
  plat::test::PrivateXServer server("1024x768x24");
  if (!server.running()) GTEST_SKIP() << server.why();
  const std::string medium = testkit::make_unique_folder("startdeck-medium-");
  // The program looks for its resource folder beside its own file, so it is copied into the medium
  // and run from there.
  fs::copy_file(STARTDECK_PROGRAM, medium + "/Startdeck");
  fs::copy_file(STARTDECK_LIBRARY, medium + "/" + fs::path(STARTDECK_LIBRARY).filename().string());
  fs::create_directories(medium + "/Startdeck.resources");
  std::ofstream(medium + "/Startdeck.resources/Startdeck.xml")
      << "<OKB><Properties><Property name=\"Str.Hello\" value=\"Hello from the medium\"/></Properties></OKB>";
  std::ofstream(medium + "/Startdeck.resources/Startdeck.htm") << kPage;
  // Records the working folder and the arguments, then renames the finished file, so the test
  // cannot read only the first line.
  std::ofstream(medium + "/setup.sh") << "#!/bin/sh\n{ pwd; echo \"$@\"; } > installed.tmp && mv installed.tmp installed\n";
  fs::permissions(medium + "/setup.sh", fs::perms::owner_all);
  for (const char* folder : {"/home", "/config", "/run"}) fs::create_directories(medium + folder);
  // A runtime directory is expected to be accessible to its owner alone.
  chmod((medium + "/run").c_str(), 0700);

  // This is the child's whole environment and nothing is inherited, so the test does not depend on
  // the user's own display, home or settings.
  std::vector<std::string> env = {"DISPLAY=" + server.display(), "BRISAL_BACKEND=x11", "HOME=" + medium + "/home",
                                  "XDG_CONFIG_HOME=" + medium + "/config", "XDG_RUNTIME_DIR=" + medium + "/run",
                                  "PATH=/usr/bin:/bin", "LANG=C"};
  std::vector<char*> envp;
  // The pointers lead into the strings of env, which must stay unchanged until the spawn. The list
  // ends with a null pointer, as posix_spawn requires.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = medium + "/Startdeck";
  // The logs folder is not created here, so the program has to make it when it saves at exit.
  std::string log = "LOG=" + medium + "/logs/final.xml";
  char* argv[] = {program.data(), log.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(0, posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()));

  Display* dpy = XOpenDisplay(server.display().c_str());
  ASSERT_NE(nullptr, dpy);
  Found window;
  // Up to 300 times 50 ms, about 15 seconds, for the program to start and show its page.
  for (int i = 0; i < 300 && !window.window; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    window = find_window(dpy, "Startdeck Test Medium");
  }
  ASSERT_NE(0u, window.window) << "no window with the page's title";
  EXPECT_EQ(400, window.width);
  EXPECT_EQ(300, window.height);

  // The page's first button lies at the top of the page, inside its margin.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The button is addressed by a fixed offset from the window's corner, so a change to the page's
  // margin or layout needs new numbers here. A screen of -1 means the one the pointer is on.
  XTestFakeMotionEvent(dpy, -1, window.x + 60, window.y + 22, 0);
  XTestFakeButtonEvent(dpy, 1, True, 0);
  XTestFakeButtonEvent(dpy, 1, False, 0);
  // Xlib buffers requests and the loop below makes no X calls, so without the flush the click
  // might never be sent.
  XFlush(dpy);
  std::string installed;
  for (int i = 0; i < 300 && installed.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    installed = read_file(medium + "/installed");
  }
  // The first line shows that the installer ran in the medium's folder, the second that it got
  // just the one argument.
  EXPECT_EQ(medium + "\n-WaitVista\n", installed);

  // The second button ends the dialog; the program ends by itself and saves its final
  // configuration, with what the script library set.
  XTestFakeMotionEvent(dpy, -1, window.x + 60, window.y + 50, 0);
  XTestFakeButtonEvent(dpy, 1, True, 0);
  XTestFakeButtonEvent(dpy, 1, False, 0);
  XFlush(dpy);
  int status = -1;
  pid_t ended = 0;
  for (int i = 0; i < 200 && ended == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // With WNOHANG the result is 0 while the program still runs, so the loop ends as soon as it
    // has exited or after about 10 seconds.
    ended = waitpid(child, &status, WNOHANG);
  }
  if (ended == 0) {
    ADD_FAILURE() << "the Exit button did not end the program";
    // The second wait blocks until the child is gone, so a failed run leaves neither a running
    // program nor a zombie.
    kill(child, SIGTERM);
    waitpid(child, &status, 0);
  } else {
    EXPECT_TRUE(WIFEXITED(status));
    // The exit code is 0 although the button passes 1 to EndModalLoop.
    EXPECT_EQ(0, WEXITSTATUS(status));
    const std::string saved = read_file(medium + "/logs/final.xml");
    // This property is not in the configuration written above, so it can only have been added
    // during the run. The search is on raw text and so also depends on name being written before
    // value.
    EXPECT_NE(std::string::npos, saved.find("name=\"Startdeck_LoadPage1\" value=\"Startdeck.htm\""));
    EXPECT_NE(std::string::npos, saved.find("name=\"Str.Hello\""));
  }
  XCloseDisplay(dpy);
  std::error_code ec;
  // The error code overload keeps a failed clean-up from throwing and failing the test.
  fs::remove_all(medium, ec);
}
