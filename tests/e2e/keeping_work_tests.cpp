// The artist's work through the whole program when things go wrong. A run killed with a changed
// document open brings it back at the next start whatever letters its name has, and again when
// the run it came back in is killed too; one that fails in the middle of a save brings it back
// under the name it was being saved to, and a save or a recovery round the run survives leaves it
// its own file. A quit with
// several changed documents asks for each, and a Save As given up keeps the ones not yet closed;
// a save the folder refuses at a window's close keeps the window and its changes.
#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/files/file_system_calls.h"
#include "app/frame/crash_recovery.h"
#include "app/frame/run_loop.h"
#include "app/frame/user_activity.h"
#include "clock.h"
#include "commands/main_dispatcher.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/DocFileInfo.h"
#include "files/doc_file_types.h"
#include "files/file_commands.h"
#include "files/save_flow.h"
#include "files/open_flow.h"
#include "app/files/file_references.h"
#include "PicDB/picture_database.h"
#include <new>
#include "program_run.h"
#include "recovery_runs.h"
#include "tbx_dialog_answers.h"
#include "tbx_event.h"
#include "user_answers.h"
#include "win32_strings.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using e2e::copies_in_record;
using e2e::leave_listed_as_killed;

// A document with a file of its own in the folder, shown and marked changed.
canvas* changed_saved_document(const std::string& folder, const std::string& name) {
  canvas* c = e2e::shown_white_document(30, 40, folder + "/" + name);
  if (!c) return nullptr;
  c->file_info->SetType(kDocFileNative);
  if (save_document(c, 1, false, false, false) != kSaveWritten) return nullptr;
  c->has_file = 1;
  set_document_changed(c->document_changed, true);
  return c;
}

// The open documents by name, a changed one marked with '*'.
std::vector<std::string> open_documents() {
  std::vector<std::string> names;
  for (ListNode* n = document_list().next; n != &document_list(); n = n->next) {
    const canvas* c = document_of_link(n);
    names.push_back(c->file_name + (c->document_changed.changed ? "*" : ""));
  }
  return names;
}

class KeepingWork : public ProgramRun {
 protected:
  // A run killed once a round had copied its one changed document, of the name and type: the
  // recovery folder, and the copy as the library lists it (empty when none was made).
  std::string run_killed_with_a_copy(const std::string& name, int16_t type, std::string* folder) {
    bool made = false;
    std::vector<uint8_t> record(kRecoveryRecordBytes, 0);
    Ticker::start(300, [&] {
      HWND main = main_window();
      if (!main || made) return;
      made = true;
      *folder = recovery_folder();
      if (canvas* c = e2e::shown_white_document(30, 40, name)) {
        c->file_info->SetType(type);
        set_document_changed(c->document_changed, true);
        last_artist_input_ticks() = tbx_ticks_since_start() - kIdleWorkDueTicks - 1;
        if (recovery_notification(kRecoveryWriteCopies, record.data()) != 1) record.assign(record.size(), 0);
      }
      close_all_documents(false);
      PostMessageA(main, WM_CLOSE, 0, 0);
    });
    run_afresh();
    Ticker::stop();
    const std::vector<std::string> copies = copies_in_record(record);
    if (copies.size() != 1 || !leave_listed_as_killed(*folder, copies)) return {};
    return copies[0];
  }
  // The next start, the recovery question answered Yes: the name, folder and type of the document
  // that came back, empty when none did; `also` runs once it is open and the program has been idle.
  void start_and_take_the_offer(std::string* name, std::string* folder, const std::function<void()>& also = {},
                                int16_t* type = nullptr) {
    forget_window_classes();
    run_loop_flags() = RunLoopFlags{};
    bool taken = false;
    int ticks = 0;
    plat::message_box_answers().clear();
    plat::message_box_answers().push(IDYES);
    Ticker::start(300, [&] {
      HWND main = main_window();
      if (!main || taken) return;
      if (!current_canvas && ++ticks < 50) return;  // the question comes once the program is idle
      taken = true;
      if (also) also();
      if (current_canvas) {
        *name = current_canvas->file_name;
        *folder = current_canvas->folder_path();
        if (type && current_canvas->file_info) *type = current_canvas->file_info->file_type;
      }
      close_all_documents(false);
      PostMessageA(main, WM_CLOSE, 0, 0);
    });
    run_afresh();
    Ticker::stop();
    forget_window_classes();
    run_loop_flags() = RunLoopFlags{};
  }
};

// The library lists its copies by UTF-8 paths; the copy of a document whose name has a letter
// outside plain ASCII (two bytes cut in the middle, or one no code page holds) must be listed
// under the name it has on the disk, or it is never offered again. The copy is a native file;
// the document comes back with the type its name gives, as Save As then offers it.
TEST_F(KeepingWork, AKilledDocumentComesBackWhateverLettersItsNameHas) {
  struct Case {
    const char* name;
    int16_t type;
  };
  for (const Case& kase : {Case{"Noël à Arles.rif", kDocFileNative}, Case{"Étude.rif", kDocFileNative},
                           Case{"Пётр у моря.rif", kDocFileNative}, Case{"Quay at dusk.jpg", kDocFileJpeg}}) {
    SCOPED_TRACE(kase.name);
    std::string folder;
    const std::string copy = run_killed_with_a_copy(kase.name, kase.type, &folder);
    ASSERT_FALSE(copy.empty());
    EXPECT_TRUE(std::filesystem::exists(copy)) << copy;
    std::string back, back_folder;
    int16_t back_type = -1;
    start_and_take_the_offer(&back, &back_folder, {}, &back_type);
    EXPECT_EQ(back, kase.name);
    EXPECT_EQ(back_type, kase.type);
  }
}

// The documents folder of a user whose name has accents: the recovery folder is made there under
// that name, and the copies go into it.
TEST_F(KeepingWork, TheRecoveryFolderOfADocumentsFolderWithAccentsHoldsTheCopies) {
  const std::string documents = e2e::fresh_folder("Documents d'Élise");
  setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
  std::string folder;
  const std::string copy = run_killed_with_a_copy("Harbour.rif", kDocFileNative, &folder);
  e2e::point_environment_at(e2e::private_runtime_folder());
  EXPECT_EQ(folder.rfind(documents + "/", 0), 0u) << folder;
  EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
  ASSERT_FALSE(copy.empty());
  EXPECT_TRUE(std::filesystem::exists(copy)) << copy;
}

// A copy brought back holds the work until the first round names the copy of its document: a run
// killed before then has it offered again at the next start, not left in the folder unasked.
TEST_F(KeepingWork, ACopyBroughtBackIsOfferedAgainWhenTheRunIsKilledBeforeItsNextRound) {
  std::string folder;
  ASSERT_FALSE(run_killed_with_a_copy("Lighthouse.rif", kDocFileNative, &folder).empty());
  // Brought back, and the run killed at once: what the folder holds then is what a kill leaves.
  constexpr auto kEverything =
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
  const std::string kept = e2e::fresh_folder("killed-folder");
  std::string back, back_folder;
  start_and_take_the_offer(&back, &back_folder, [&] {
    std::filesystem::copy(folder, kept, kEverything);
  });
  ASSERT_EQ(back, "Lighthouse.rif");
  std::filesystem::copy(kept, folder, kEverything);
  back.clear();
  start_and_take_the_offer(&back, &back_folder);
  EXPECT_EQ(back, "Lighthouse.rif");
}

// A save that fails midway (the writer crashes, the library is handed the failure) finds the
// document named for the temporary file being written: its copy comes back under the document's
// own name and folder.
bool g_crash_armed = false;
ssize_t crashing_write(int fd, const void* data, size_t count) {
  if (g_crash_armed) {
    g_crash_armed = false;
    crash_exception_hook(CrashReport{"a failure in the middle of a save", 0});
  }
  return default_file_system_calls().write(fd, data, count);
}

TEST_F(KeepingWork, AFailureInTheMiddleOfASaveBringsTheDocumentBackUnderItsOwnName) {
  const std::string folder = e2e::fresh_folder("failure-in-save");
  bool done = false;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || done) return;
    done = true;
    if (canvas* c = changed_saved_document(folder, "harbour.rif")) {
      g_crash_armed = true;
      file_system_calls().write = crashing_write;
      save_current_document(true, true, true);
      file_system_calls() = default_file_system_calls();
      set_document_changed(c->document_changed, true);
    }
    close_all_documents(false);
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_afresh();
  Ticker::stop();
  ASSERT_FALSE(g_crash_armed) << "the save wrote nothing";
  std::string back, back_folder;
  start_and_take_the_offer(&back, &back_folder);
  EXPECT_EQ(back, "harbour.rif");
  EXPECT_EQ(back_folder, folder + "/");
}

// A save whose writer throws (the memory runs out) ends in the run loop, which goes on: the
// document keeps its own name, nothing half-written stays beside it, and the next Save writes its
// file.
bool g_throw_armed = false;
ssize_t throwing_write(int fd, const void* data, size_t count) {
  if (g_throw_armed) {
    g_throw_armed = false;
    throw std::bad_alloc();
  }
  return default_file_system_calls().write(fd, data, count);
}

TEST_F(KeepingWork, ASaveEndedByAFailureTheRunSurvivesLeavesTheDocumentItsOwnFile) {
  struct Case {
    const char* what;
    void (*save)();
  };
  for (const Case& kase : {Case{"Save", [] { save_current_document(true, true, true); }},
                           Case{"Iterative Save", [] { iterative_save(); }}}) {
    SCOPED_TRACE(kase.what);
    const std::string folder = e2e::fresh_folder("thrown-save");
    int step = 0;
    std::string name_after, files_after;
    uint32_t saved_pixel = 0;
    bool changed_after = false, saving = false;
    Ticker::start(300, [&] {
      HWND main = main_window();
      // The save shows its progress, whose updates let the ticks come in the middle of it.
      if (!main || saving) return;
      switch (step++) {
        case 0: {
          canvas* c = changed_saved_document(folder, "harbour.rif");
          if (!c) return;
          const uint32_t red = 0xFF0000;
          c->plane_database(plane_colour)->pb_put(3, 3, 1, &red);
          g_throw_armed = true;
          file_system_calls().write = throwing_write;
          struct Saving {
            bool& on;
            ~Saving() { on = false; }
          } during{saving = true};
          kase.save();  // the throw ends this tick in the run loop
          break;
        }
        case 1: {
          file_system_calls() = default_file_system_calls();
          canvas* c = current_canvas;
          if (!c) break;
          name_after = c->file_name;
          changed_after = c->document_changed.changed != 0;
          for (const auto& entry : std::filesystem::directory_iterator(folder))
            files_after += entry.path().filename().string() + " ";
          save_current_document(true, true, true);
          FileLocation location{};
          if (file_spec_from_path((folder + "/harbour.rif").c_str(), &location) == 0) {
            std::string path = folder + "/harbour.rif";
            if (canvas* read = open_document(&location, false, false, false, 1, 0, 0, false, false, &path, nullptr)) {
              read->plane_database(plane_colour)->pb_get_extended(3, 3, 1, &saved_pixel);
              release_cruiser(read);
            }
          }
          break;
        }
        default:
          Ticker::stop();
          close_all_documents(false);
          PostMessageA(main, WM_CLOSE, 0, 0);
          break;
      }
    });
    run_afresh();
    Ticker::stop();
    file_system_calls() = default_file_system_calls();
    EXPECT_FALSE(g_throw_armed) << "the save wrote nothing";
    EXPECT_EQ(name_after, "harbour.rif");
    EXPECT_TRUE(changed_after);
    EXPECT_EQ(files_after, "harbour.rif ");
    EXPECT_EQ(saved_pixel & 0x00FFFFFF, 0xFF0000u);
  }
}

int throwing_open(const char* path, int flags, mode_t mode) {
  if (g_throw_armed && (flags & O_CREAT)) {
    g_throw_armed = false;
    throw std::bad_alloc();
  }
  return default_file_system_calls().open(path, flags, mode);
}

// A recovery round that a failure ends in the middle of a copy leaves the document its own
// name, folder and type: pointed at the copy, its next Save would write into the recovery folder.
TEST_F(KeepingWork, ARoundEndedByAFailureLeavesTheDocumentItsOwnFile) {
  const std::string folder = e2e::fresh_folder("thrown-round");
  bool done = false, thrown = false;
  std::string path_after;
  int16_t type_after = -1;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || done) return;
    done = true;
    if (canvas* c = changed_saved_document(folder, "quay.jpg")) {
      c->file_info->SetType(kDocFileJpeg);
      std::vector<uint8_t> record(kRecoveryRecordBytes, 0);
      last_artist_input_ticks() = tbx_ticks_since_start() - kIdleWorkDueTicks - 1;
      g_throw_armed = true;
      file_system_calls().open = throwing_open;
      try {
        recovery_notification(kRecoveryWriteCopies, record.data());
      } catch (const std::bad_alloc&) {
        thrown = true;
      }
      file_system_calls() = default_file_system_calls();
      path_after = c->full_path();
      type_after = c->file_info->file_type;
    }
    close_all_documents(false);
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_afresh();
  Ticker::stop();
  EXPECT_TRUE(thrown);
  EXPECT_EQ(path_after, folder + "/quay.jpg");
  EXPECT_EQ(type_after, kDocFileJpeg);
}

// A round of the library's own whose copy a failure ends: the run goes on, and the rounds after
// it still keep the document painted on since (a round left marked as running, or the wait that runs them
// switched off, kept nothing more for the rest of the run).
TEST_F(KeepingWork, TheRoundsAfterOneEndedByAFailureStillKeepTheDocument) {
  const std::string folder = e2e::fresh_folder("thrown-due-round");
  int step = 0, waited = 0;
  bool thrown = false;
  std::vector<std::string> listed, after_failure;
  const auto artist_still = [] { last_artist_input_ticks() = tbx_ticks_since_start() - kIdleWorkDueTicks - 1; };
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step) {
      case 0:
        if (!changed_saved_document(folder, "jetty.rif")) break;
        artist_still();
        g_throw_armed = true;
        file_system_calls().open = throwing_open;
        plat::Clock::instance().advance(rcv::kDefaultRoundPeriodMs);
        ++step;
        return;
      case 1:
        // The round comes when the run loop next waits.
        if (g_throw_armed && ++waited < 20) return;
        thrown = !g_throw_armed;
        file_system_calls() = default_file_system_calls();
        // The failure's own report keeps the document once more; painted on after it, the
        // document needs a copy of a later round.
        after_failure = rcv::current_state().copies;
        if (canvas* c = current_canvas) {
          const uint32_t blue = 0x0000FF;
          c->plane_database(plane_colour)->pb_put(4, 4, 1, &blue);
          set_document_changed(c->document_changed, true);
        }
        artist_still();
        waited = 0;
        ++step;
        return;
      case 2:
        listed = rcv::current_state().copies;
        if ((listed.empty() || listed == after_failure) && ++waited < 30) {
          if (waited % 10 == 1) {
            artist_still();
            plat::Clock::instance().advance(rcv::kRetryPeriodMs);
          }
          return;
        }
        break;
      default:
        return;
    }
    step = 100;
    Ticker::stop();
    file_system_calls() = default_file_system_calls();
    g_throw_armed = false;
    close_all_documents(false);
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_afresh();
  Ticker::stop();
  file_system_calls() = default_file_system_calls();
  g_throw_armed = false;
  EXPECT_TRUE(thrown) << "no round tried to copy the document";
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_NE(listed, after_failure) << "no round after the failure kept the document";
  EXPECT_EQ(std::filesystem::path(listed[0]).parent_path(), std::filesystem::path(recovery_folder()));
}

// Three changed documents: the front one is saved where it is, the untitled one behind it asks
// where in Save As, and giving that up ends the quit with it and the last one still open, changed.
TEST_F(KeepingWork, AQuitGivenUpInSaveAsKeepsTheDocumentsNotYetClosed) {
  const std::string folder = e2e::fresh_folder("quit-several");
  bool done = false, running = false;
  std::vector<std::string> asked, after;
  size_t left = 9;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || done) return;
    done = true;
    canvas* a = changed_saved_document(folder, "a.rif");
    canvas* b = e2e::shown_white_document(30, 40, "Untitled-b");
    canvas* c = changed_saved_document(folder, "c.rif");
    if (!a || !b || !c) return;
    set_document_changed(b->document_changed, true);
    tbxtest_clear_shown_dialogs();
    tbxtest_push_answer(kSaveChangesSave);  // c.rif
    tbxtest_push_answer(kSaveChangesSave);  // Untitled-b: Save As comes
    tbxtest_push_file_answer(2, "");        // and is cancelled
    SendMessageA(main, WM_CLOSE, 0, 0);
    left = tbxtest_pending_answers();
    for (const TbxShownDialog& d : tbxtest_shown_dialogs()) asked.push_back(d.kind + " " + std::to_string(d.id));
    after = open_documents();
    running = run_loop_flags().quit == 0 && run_loop_flags().shutdownDone == 0;
    tbxtest_clear_answers();
    close_all_documents(false);
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_afresh();
  Ticker::stop();
  EXPECT_TRUE(running);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(asked, (std::vector<std::string>{"alert 210", "alert 210", "save 1622"}));
  EXPECT_EQ(after, (std::vector<std::string>{"Untitled-b*", "a.rif*"}));
}

std::string g_refusing_folder;
int refusing_open(const char* path, int flags, mode_t mode) {
  if ((flags & O_CREAT) && std::string(path).rfind(g_refusing_folder, 0) == 0) {
    errno = EACCES;
    return -1;
  }
  return default_file_system_calls().open(path, flags, mode);
}

// Save chosen at a window's close, in a folder that refuses new files: the message, then Save As;
// giving that up keeps the window open with the work changed and its own name.
TEST_F(KeepingWork, ASaveTheFolderRefusesAtAWindowsCloseKeepsTheWindowAndItsChanges) {
  const std::string folder = e2e::fresh_folder("refusing-folder");
  bool done = false;
  std::vector<std::string> after;
  std::string path_after;
  size_t left = 9, boxes = 0;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || done) return;
    done = true;
    if (canvas* c = changed_saved_document(folder, "kept.rif")) {
      g_refusing_folder = folder + "/";
      file_system_calls().open = refusing_open;
      plat::message_box_answers().clear();
      plat::message_box_answers().push(IDOK);
      tbxtest_push_answer(kSaveChangesSave);
      tbxtest_push_file_answer(2, "");
      SendMessageA(edit_area_of(c)->GetDocWindow()->NativeWindow(), WM_CLOSE, 0, 0);
      file_system_calls() = default_file_system_calls();
      left = tbxtest_pending_answers();
      boxes = plat::message_box_answers().shown().size();
      after = open_documents();
      path_after = current_canvas == c ? c->full_path() : "";
    }
    tbxtest_clear_answers();
    close_all_documents(false);
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_afresh();
  Ticker::stop();
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(boxes, 1u);
  EXPECT_EQ(after, std::vector<std::string>{"kept.rif*"});
  EXPECT_EQ(path_after, folder + "/kept.rif");
}

}  // namespace
