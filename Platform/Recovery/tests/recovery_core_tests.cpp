#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "desktop.h"
#include "recovery_core.h"
#include "recovery_state.h"
#include "user_answers.h"
#include "win32_module.h"
#include "win32_registry.h"
#include "win32_strings.h"
#include "win32_user.h"

namespace {

namespace fs = std::filesystem;
using plat::test::ms;

// The program's side, as the library sees it: how many documents need a copy, and the copies,
// written as the program writes them (a new file each time, its contents the document's).
struct Program {
  std::string folder;
  std::vector<std::string> documents;  // the contents of each document needing a copy
  int counts = 0, writes = 0;
  bool refuse = false;  // busy: answers 0 and writes nothing
  // Copies named again for documents unchanged since, before the written ones.
  std::vector<std::string> again;
  bool fail_after_writing = false;  // a save failed after the others were listed: answers 0
  std::function<void()> while_writing;
  int next_name = 0;

  int notify(int32_t kind, void* record) {
    if (kind == rcv::kCountDocumentsNotification) {
      ++counts;
      return static_cast<int>(documents.size());
    }
    if (kind != rcv::kWriteCopiesNotification) return 0;
    ++writes;
    auto* bytes = static_cast<uint8_t*>(record);
    put(bytes, 0, folder);
    if (refuse) return 0;
    if (while_writing) while_writing();
    size_t at = rcv::kCopiesRecordFirstCopy;
    for (const std::string& path : again) at = put(bytes, at, path);
    for (const std::string& contents : documents) {
      const std::string path = folder + "/Doc" + std::to_string(next_name++) + ".RIF";
      std::ofstream(path) << contents;
      at = put(bytes, at, path);
    }
    return fail_after_writing ? 0 : 1;
  }
  static size_t put(uint8_t* record, size_t at, const std::string& text) {
    const std::u16string units = plat::to_utf16(plat::from_utf8(text));
    std::memcpy(record + at, units.c_str(), (units.size() + 1) * 2);
    return at + (units.size() + 1) * 2;
  }
};

Program* g_program = nullptr;
int notify(int32_t kind, void* record) { return g_program ? g_program->notify(kind, record) : 0; }

std::vector<std::string> g_dropped;
LRESULT CALLBACK frame_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_DROPFILES) {
    auto drop = reinterpret_cast<HDROP>(wparam);
    for (UINT i = 0, n = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0); i < n; ++i) {
      std::vector<char> name(DragQueryFileA(drop, i, nullptr, 0) + 1u, '\0');
      DragQueryFileA(drop, i, name.data(), static_cast<UINT>(name.size()));
      g_dropped.emplace_back(name.data());
    }
    DragFinish(drop);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

// One run of a program with the library: loaded by name, its entries looked up, hooked up as the
// program does it.
struct ProgramRun {
  using Init = int (*)();
  using Exception = int (*)(const void*);
  using Logger = int (*)(const wchar_t*, int32_t, const wchar_t*);
  using SetNotify = void (*)(int (*)(int32_t, void*));

  ProgramRun() {
    library = LoadLibraryA(rcv::kCoreLibraryName);
    if (!library) return;
    init = plat::proc_cast<Init>(GetProcAddress(library, "_RCV_InitThreadHandler"));
    exception = plat::proc_cast<Exception>(GetProcAddress(library, "_RCV_ExceptionHandler"));
    logger = plat::proc_cast<Logger>(GetProcAddress(library, "_RCV_CommandLogger"));
    auto set_notify = plat::proc_cast<SetNotify>(GetProcAddress(library, "_RCV_SetNotificationProc"));
    if (!init || !exception || !logger || !set_notify || init() != 1) return;
    set_notify(notify);
    hooked = true;
  }
  // A clean end frees the library; a killed process never does.
  void end() {
    if (library) FreeLibrary(library);
    library = nullptr;
  }
  HMODULE library = nullptr;
  Init init = nullptr;
  Exception exception = nullptr;
  Logger logger = nullptr;
  bool hooked = false;
};

class RecoveryLibrary : public plat::test::DesktopTest {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("recovery-core-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "Recovery");
    plat::registry_use_file((root / "registry.txt").string());
    program.folder = (root / "Recovery").string();
    g_program = &program;
    g_dropped.clear();
    plat::message_box_answers().clear();
  }
  void TearDown() override {
    for (auto& run : runs) run->end();
    if (frame) DestroyWindow(frame);
    g_program = nullptr;
    plat::registry_use_file("");
    fs::remove_all(root);
  }
  ProgramRun& start() {
    runs.push_back(std::make_unique<ProgramRun>());
    return *runs.back();
  }
  // The program's main window, shown and taking dropped files.
  void show_frame() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = "RecoveryTestFrame";
    RegisterClassA(&wc);
    frame = CreateWindowExA(0, "RecoveryTestFrame", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                            nullptr, nullptr);
    DragAcceptFiles(frame, TRUE);
    ShowWindow(frame, SW_SHOW);
  }
  std::string state_text() const {
    std::ifstream in(root / "Recovery" / rcv::kStateFileName);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  rcv::RecoveryState state_on_disk() const {
    rcv::RecoveryState s;
    rcv::read_state_file((root / "Recovery" / rcv::kStateFileName).string(), &s);
    return s;
  }
  std::vector<std::string> files_in_folder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root / "Recovery"))
      if (entry.path().extension() == ".RIF") names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  void wait(uint64_t milliseconds) { desktop.clock().advance(ms(milliseconds)); }
  // A run that copies these documents in a round and is then killed: it never ends, and its
  // list is what the next start finds.
  std::vector<std::string> copies_of_a_killed_run(std::vector<std::string> documents) {
    program.documents = std::move(documents);
    EXPECT_TRUE(start().hooked);
    wait(rcv::kDefaultRoundPeriodMs + 10);
    return state_on_disk().copies;
  }

  fs::path root;
  Program program;
  HWND frame = nullptr;
  std::vector<std::unique_ptr<ProgramRun>> runs;
};

TEST_F(RecoveryLibrary, AsksForCopiesEachPeriodAndKeepsOneFilePerUnchangedDocument) {
  ProgramRun& run = start();
  ASSERT_TRUE(run.hooked);
  program.documents = {"portrait v1", "sea v1"};
  wait(rcv::kDefaultRoundPeriodMs - 1000);
  EXPECT_EQ(program.counts, 0);
  wait(2000);
  EXPECT_EQ(program.counts, 1);
  EXPECT_EQ(program.writes, 1);
  const std::vector<std::string> first = state_on_disk().copies;
  ASSERT_EQ(first.size(), 2u);
  EXPECT_FALSE(state_on_disk().runEnded);
  // Nothing changed: the new files are the same as the listed ones and go; the list stands.
  wait(rcv::kDefaultRoundPeriodMs);
  EXPECT_EQ(program.writes, 2);
  EXPECT_EQ(state_on_disk().copies, first);
  EXPECT_EQ(files_in_folder(), first);
  // One changed: its copy replaces the old one, the other stays.
  program.documents = {"portrait v2", "sea v1"};
  wait(rcv::kDefaultRoundPeriodMs);
  const std::vector<std::string> second = state_on_disk().copies;
  ASSERT_EQ(second.size(), 2u);
  EXPECT_NE(second[0], first[0]);
  EXPECT_EQ(second[1], first[1]);
  EXPECT_FALSE(fs::exists(first[0]));
  // Saved: nothing needs a copy; the library's own copies go, a file it did not make stays.
  std::ofstream(root / "Recovery" / "Kept by hand.RIF") << "mine";
  program.documents.clear();
  wait(rcv::kDefaultRoundPeriodMs);
  EXPECT_EQ(program.writes, 3);
  EXPECT_TRUE(state_on_disk().copies.empty());
  EXPECT_EQ(files_in_folder(), std::vector<std::string>{(root / "Recovery" / "Kept by hand.RIF").string()});
}

// A round's copy stands in for the listed one only when every byte is the same; the copies of a
// large document run over several of the blocks they are compared in.
TEST_F(RecoveryLibrary, ANewCopyTakesTheListedOnesPlaceUnlessItsEveryByteIsTheSame) {
  const std::string big(3 * 64 * 1024 + 17, 'p');
  struct Case {
    const char* what;
    std::string before, now;
    bool listed_copy_removed;  // by hand, between the rounds
    bool same;
  };
  const Case cases[] = {
      {"a longer copy that begins the same", "portrait", "portrait and sea", false, false},
      {"a shorter copy", "portrait and sea", "portrait", false, false},
      {"only the last byte differs", big + "a", big + "b", false, false},
      {"only the first byte of a later block differs", big, std::string(64 * 1024, 'p') + "q" + big.substr(64 * 1024 + 1),
       false, false},
      {"the same over several blocks", big, big, false, true},
      {"both empty", "", "", false, true},
      {"the listed copy is gone", "portrait", "portrait", true, false},
  };
  ProgramRun& run = start();
  ASSERT_TRUE(run.hooked);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program.documents = {c.before};
    wait(rcv::kDefaultRoundPeriodMs + 10);
    const std::vector<std::string> before = state_on_disk().copies;
    ASSERT_EQ(before.size(), 1u);
    if (c.listed_copy_removed) fs::remove(before[0]);
    program.documents = {c.now};
    wait(rcv::kDefaultRoundPeriodMs + 10);
    const std::vector<std::string> after = state_on_disk().copies;
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0] == before[0], c.same);
    EXPECT_EQ(files_in_folder(), after);
    std::ifstream in(after[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), c.now);
  }
}

TEST_F(RecoveryLibrary, ARefusedRoundKeepsTheListAndComesAgainSoon) {
  ProgramRun& run = start();
  ASSERT_TRUE(run.hooked);
  program.documents = {"v1"};
  wait(rcv::kDefaultRoundPeriodMs + 10);
  const std::vector<std::string> kept = state_on_disk().copies;
  ASSERT_EQ(kept.size(), 1u);
  program.documents = {"v2"};
  program.refuse = true;
  wait(rcv::kDefaultRoundPeriodMs);
  EXPECT_EQ(state_on_disk().copies, kept);
  EXPECT_TRUE(fs::exists(kept[0]));
  program.refuse = false;
  const int writes = program.writes;
  wait(rcv::kRetryPeriodMs + 10);
  EXPECT_EQ(program.writes, writes + 1);
  ASSERT_EQ(state_on_disk().copies.size(), 1u);
  EXPECT_NE(state_on_disk().copies[0], kept[0]);
}

// A round on a large document can take longer than the period; the tick that fell due while it
// ran does not start the next round as soon as it ends.
TEST_F(RecoveryLibrary, ARoundThatOutlastsThePeriodIsFollowedByAWholeWait) {
  ProgramRun& run = start();
  ASSERT_TRUE(run.hooked);
  program.documents = {"a very large picture"};
  program.while_writing = [&] {
    program.while_writing = nullptr;
    wait(rcv::kDefaultRoundPeriodMs + 15000);
  };
  wait(rcv::kDefaultRoundPeriodMs + 10);
  ASSERT_EQ(program.writes, 1);
  wait(rcv::kDefaultRoundPeriodMs - 1000);
  EXPECT_EQ(program.writes, 1);
  wait(2000);
  EXPECT_EQ(program.writes, 2);
}

// The program names a copy again for a document unchanged since it; a round that fails on another
// document afterwards must not take that copy away, and the list stays as it was.
TEST_F(RecoveryLibrary, AFailedRoundKeepsTheCopiesItWasToldAgain) {
  ProgramRun& run = start();
  ASSERT_TRUE(run.hooked);
  program.documents = {"portrait v1", "sea v1"};
  wait(rcv::kDefaultRoundPeriodMs + 10);
  const std::vector<std::string> kept = state_on_disk().copies;
  ASSERT_EQ(kept.size(), 2u);
  program.again = {kept[0]};
  program.documents = {"sea v2"};
  program.fail_after_writing = true;
  wait(rcv::kDefaultRoundPeriodMs);
  EXPECT_EQ(program.writes, 2);
  EXPECT_EQ(state_on_disk().copies, kept);
  EXPECT_EQ(files_in_folder(), (std::vector<std::string>{kept[0], kept[1]}));
  // Named again in a round that succeeds, it stays listed under its name beside the new copy.
  program.fail_after_writing = false;
  wait(rcv::kRetryPeriodMs + 10);
  const std::vector<std::string> now = state_on_disk().copies;
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now[0], kept[0]);
  EXPECT_NE(now[1], kept[1]);
  EXPECT_TRUE(fs::exists(kept[0]));
  EXPECT_FALSE(fs::exists(kept[1]));
}

// A killed run leaves its list; the next start asks, when the main window is up, and hands the
// copies to it as dropped files. The copies stay either way.
TEST_F(RecoveryLibrary, TheNextStartAfterAKilledRunOffersItsCopies) {
  const std::vector<std::string> copies = copies_of_a_killed_run({"portrait", "sea"});
  ASSERT_EQ(copies.size(), 2u);
  program.documents.clear();
  ProgramRun& next = start();
  ASSERT_TRUE(next.hooked);
  // No main window yet: nothing is asked.
  wait(100);
  EXPECT_TRUE(plat::message_box_answers().shown().empty());
  plat::message_box_answers().push(IDYES);
  show_frame();
  wait(100);
  ASSERT_EQ(plat::message_box_answers().shown().size(), 1u);
  const std::string text = plat::to_utf8(plat::message_box_answers().shown()[0].text);
  EXPECT_NE(text.find("Recovery copies of the changed documents (2) are kept in \"" + program.folder + "\""),
            std::string::npos)
      << text;
  EXPECT_EQ(g_dropped, copies);
  for (const std::string& path : copies) EXPECT_TRUE(fs::exists(path));
  // Opened, they hold the artist's work until a round names the copies of those documents: a run
  // killed before then has them asked about again.
  EXPECT_EQ(state_on_disk().copies, copies);
  plat::message_box_answers().push(IDNO);
  ProgramRun& killed_again = start();
  ASSERT_TRUE(killed_again.hooked);
  wait(100);
  EXPECT_EQ(plat::message_box_answers().shown().size(), 2u);
  // Declined, they are not asked about again, whether that run is killed or not.
  EXPECT_TRUE(state_on_disk().copies.empty());
  ProgramRun& later = start();
  ASSERT_TRUE(later.hooked);
  wait(100);
  EXPECT_EQ(plat::message_box_answers().shown().size(), 2u);
}

// The question is answered or it is not: a run killed while it is up leaves the copies listed,
// and the next start asks about them again.
TEST_F(RecoveryLibrary, ARunKilledWhileTheQuestionIsUpHasItAskedAgain) {
  const std::vector<std::string> copies = copies_of_a_killed_run({"portrait", "sea"});
  ASSERT_EQ(copies.size(), 2u);
  program.documents.clear();
  show_frame();
  // What the folder holds while the question is up is what a kill at that moment leaves.
  std::string left_behind;
  plat::message_box_answers().push(IDYES, [&] { left_behind = state_text(); });
  ProgramRun& asked = start();
  ASSERT_TRUE(asked.hooked);
  wait(100);
  ASSERT_EQ(plat::message_box_answers().shown().size(), 1u);
  const fs::path kept = root / "while-asking";
  std::ofstream(kept) << left_behind;
  rcv::RecoveryState while_asking;
  ASSERT_TRUE(rcv::read_state_file(kept.string(), &while_asking));
  EXPECT_EQ(while_asking.copies, copies);
  EXPECT_FALSE(while_asking.runEnded);
  // That run is killed with the question up: it never ends, and the folder keeps what it held then.
  std::ofstream(root / "Recovery" / rcv::kStateFileName, std::ios::trunc) << left_behind;
  plat::message_box_answers().push(IDNO);
  g_dropped.clear();
  ProgramRun& next = start();
  ASSERT_TRUE(next.hooked);
  wait(100);
  ASSERT_EQ(plat::message_box_answers().shown().size(), 2u);
  const std::string text = plat::to_utf8(plat::message_box_answers().shown()[1].text);
  EXPECT_NE(text.find("Recovery copies of the changed documents (2)"), std::string::npos) << text;
  for (const std::string& path : copies) EXPECT_TRUE(fs::exists(path)) << path;
  // Answered this time: a clean end takes them.
  for (auto& run : runs) run->end();
  runs.clear();
  EXPECT_TRUE(files_in_folder().empty());
}

TEST_F(RecoveryLibrary, ACleanEndClearsTheListAndAReportedFailureKeepsIt) {
  program.documents = {"portrait"};
  {
    ProgramRun& clean = start();
    ASSERT_TRUE(clean.hooked);
    wait(rcv::kDefaultRoundPeriodMs + 10);
    ASSERT_EQ(state_on_disk().copies.size(), 1u);
    clean.end();
  }
  EXPECT_TRUE(state_on_disk().runEnded);
  EXPECT_TRUE(state_on_disk().copies.empty());
  EXPECT_TRUE(files_in_folder().empty()) << "the copies of a clean run are nobody's work";
  // A failure on the interface thread has the documents kept at once; the list outlives the end.
  ProgramRun& failing = start();
  ASSERT_TRUE(failing.hooked);
  failing.logger(L"Open", 3, nullptr);
  failing.logger(L"Fill", 3, L"with paper");
  EXPECT_EQ(failing.exception(nullptr), 1);
  EXPECT_EQ(program.writes, 2);
  failing.end();
  const rcv::RecoveryState after = state_on_disk();
  EXPECT_FALSE(after.runEnded);
  ASSERT_EQ(after.copies.size(), 1u);
  EXPECT_EQ(after.commands, (std::vector<std::string>{"Open", "Fill with paper"}));
  plat::message_box_answers().push(IDNO);
  show_frame();
  ProgramRun& next = start();
  ASSERT_TRUE(next.hooked);
  wait(100);
  EXPECT_EQ(plat::message_box_answers().shown().size(), 1u);
  EXPECT_TRUE(g_dropped.empty());
  EXPECT_TRUE(fs::exists(after.copies[0]));
  EXPECT_TRUE(state_on_disk().copies.empty());
}

// The copies of a killed run, once the artist has answered for them at the next start, are never
// offered again but stay in the folder while the artist works (an opened one holds the open
// document until its next copy, a declined one can still be opened from there), and go at a
// clean end, as the question says; a run killed again leaves them to the next clean one. Left
// there for ever, every kill would add a picture's worth to the folder.
TEST_F(RecoveryLibrary, AnsweredCopiesStayWhileTheArtistWorksAndGoAtACleanEnd) {
  show_frame();
  for (const int answer : {IDYES, IDNO}) {
    SCOPED_TRACE(answer == IDYES ? "opened" : "declined");
    const std::vector<std::string> copies = copies_of_a_killed_run({"portrait", "sea"});
    ASSERT_EQ(copies.size(), 2u);
    program.documents.clear();
    plat::message_box_answers().clear();
    plat::message_box_answers().push(answer);
    g_dropped.clear();
    ProgramRun& asked = start();
    ASSERT_TRUE(asked.hooked);
    wait(100);
    ASSERT_EQ(plat::message_box_answers().shown().size(), 1u);
    const std::string text = plat::to_utf8(plat::message_box_answers().shown()[0].text);
    EXPECT_NE(text.find("Either way they stay in that folder until you quit"), std::string::npos) << text;
    EXPECT_EQ(g_dropped.size(), answer == IDYES ? 2u : 0u);
    // A round with nothing to copy, and a start after this run was killed too: nothing is asked
    // again and nothing goes.
    wait(rcv::kDefaultRoundPeriodMs + 10);
    for (const std::string& path : copies) EXPECT_TRUE(fs::exists(path)) << path;
    ProgramRun& after_a_second_kill = start();
    ASSERT_TRUE(after_a_second_kill.hooked);
    wait(100);
    EXPECT_EQ(plat::message_box_answers().shown().size(), 1u);
    for (const std::string& path : copies) EXPECT_TRUE(fs::exists(path)) << path;
    // That start ends cleanly (the killed processes' hold on the library goes with them).
    for (auto& run : runs) run->end();
    runs.clear();
    EXPECT_TRUE(files_in_folder().empty());
    EXPECT_TRUE(state_on_disk().answered.empty());
    EXPECT_TRUE(state_on_disk().runEnded);
  }
}

// A copy opened at a start stands for its document while that is unchanged; killed again, the
// run leaves it to be offered once more, and answered for again it is still one copy to the state.
TEST_F(RecoveryLibrary, ACopyAnsweredForAfterEachOfTwoKillsIsListedOnceAsAnswered) {
  show_frame();
  const std::vector<std::string> copies = copies_of_a_killed_run({"portrait"});
  ASSERT_EQ(copies.size(), 1u);
  // The opened copy is named again for its document, beside a new one for another document.
  program.documents = {"sea"};
  program.again = copies;
  for (const int answer : {IDYES, IDYES}) plat::message_box_answers().push(answer);
  ASSERT_TRUE(start().hooked);
  wait(100);
  ASSERT_EQ(plat::message_box_answers().shown().size(), 1u);
  wait(rcv::kDefaultRoundPeriodMs + 10);
  const std::vector<std::string> listed = state_on_disk().copies;
  ASSERT_EQ(listed.size(), 2u);
  ASSERT_EQ(listed[0], copies[0]);
  ASSERT_TRUE(start().hooked);
  wait(100);
  ASSERT_EQ(plat::message_box_answers().shown().size(), 2u);
  EXPECT_EQ(state_on_disk().answered, listed);
  EXPECT_TRUE(fs::exists(copies[0]));
}

TEST_F(RecoveryLibrary, AFailureReportedFromAnotherThreadSavesNothingButKeepsTheList) {
  program.documents = {"portrait"};
  ProgramRun& run = start();
  ASSERT_TRUE(run.hooked);
  wait(rcv::kDefaultRoundPeriodMs + 10);
  const int writes = program.writes;
  std::thread other([&] { run.exception(nullptr); });
  other.join();
  EXPECT_EQ(program.writes, writes);
  run.end();
  EXPECT_FALSE(state_on_disk().runEnded);
  EXPECT_EQ(state_on_disk().copies.size(), 1u);
}

// A state file cut short or damaged (a full disk, a crash of the machine while it was written)
// offers nothing at the next start, and the copies it listed stay where they are.
TEST_F(RecoveryLibrary, ADamagedStateOffersNothingAndKeepsTheCopies) {
  const std::vector<std::string> copies = copies_of_a_killed_run({"portrait", "sea"});
  const std::string whole = state_text();
  ASSERT_EQ(copies.size(), 2u);
  const std::string copy_line = "copy " + copies[0] + "\n";
  const size_t copy_at = whole.find(copy_line);
  ASSERT_NE(copy_at, std::string::npos);
  const std::string head = whole.substr(0, copy_at);
  const std::string tail = whole.substr(copy_at + copy_line.size());
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"cut before its last line", whole.substr(0, whole.rfind("end\n"))},
      {"cut inside a path", head + copy_line.substr(0, copy_line.size() - 5)},
      {"a NUL inside a path", head + "copy " + copies[0] + std::string(1, '\0') + "junk\n" + tail},
      {"a line of noise", head + "\x93\xfe\x01noise\n" + copy_line + tail},
      {"a period that is no number", "run open\nperiod soon\n" + copy_line + tail},
  };
  show_frame();
  program.documents.clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(root / "Recovery" / rcv::kStateFileName, std::ios::binary | std::ios::trunc) << c.text;
    rcv::RecoveryState read;
    read.runEnded = false;
    read.copies = {"stale"};
    EXPECT_FALSE(rcv::read_state_file((root / "Recovery" / rcv::kStateFileName).string(), &read));
    EXPECT_TRUE(read.runEnded);
    EXPECT_TRUE(read.copies.empty());
    ProgramRun& next = start();
    ASSERT_TRUE(next.hooked);
    wait(100);
    EXPECT_TRUE(plat::message_box_answers().shown().empty());
    EXPECT_TRUE(g_dropped.empty());
    // The state is whole again, of this run, and a clean end of it (the killed run's hold on the
    // library going too) leaves the copies alone.
    EXPECT_FALSE(state_on_disk().runEnded);
    EXPECT_EQ(state_on_disk().roundPeriodMs, rcv::kDefaultRoundPeriodMs);
    for (auto& run : runs) run->end();
    EXPECT_TRUE(state_on_disk().runEnded);
    for (const std::string& path : copies) EXPECT_TRUE(fs::exists(path));
  }
}

TEST_F(RecoveryLibrary, ThePeriodComesFromTheStateAndTheCommandsAreBounded) {
  {
    ProgramRun& first = start();
    ASSERT_TRUE(first.hooked);
    program.documents = {"x"};
    wait(rcv::kDefaultRoundPeriodMs + 10);  // the folder becomes known
    first.end();
  }
  rcv::RecoveryState s = state_on_disk();
  s.roundPeriodMs = 5000;
  ASSERT_TRUE(rcv::write_state_file((root / "Recovery" / rcv::kStateFileName).string(), s));
  ProgramRun& run = start();
  ASSERT_TRUE(run.hooked);
  const int counts = program.counts;
  wait(4000);
  EXPECT_EQ(program.counts, counts);
  wait(1100);
  EXPECT_EQ(program.counts, counts + 1);
  for (int i = 0; i < 40; ++i) run.logger(plat::from_utf8("Command " + std::to_string(i)).c_str(), 3, nullptr);
  wait(5000);
  const rcv::RecoveryState after = state_on_disk();
  EXPECT_EQ(after.roundPeriodMs, 5000u);
  ASSERT_EQ(after.commands.size(), rcv::kKeptCommands);
  EXPECT_EQ(after.commands.front(), "Command 8");
  EXPECT_EQ(after.commands.back(), "Command 39");
}

TEST(RecoveryStateFile, ReadsBackWhatWasWrittenAndTakesAMissingFileAsACleanEnd) {
  const fs::path path = fs::temp_directory_path() / ("recovery-state-" + std::to_string(::getpid()));
  rcv::RecoveryState missing;
  missing.runEnded = false;
  EXPECT_TRUE(rcv::read_state_file(path.string(), &missing));
  EXPECT_TRUE(missing.runEnded);
  EXPECT_TRUE(missing.copies.empty());
  rcv::RecoveryState s;
  s.runEnded = false;
  s.roundPeriodMs = 3;  // below the shortest period: read back as that
  s.copies = {"/a/Doc 1.RIF", "/b/Doc2.RIF"};
  s.answered = {"/a/Sea 3.RIF"};
  s.commands = {"Open\nwith a line break"};
  ASSERT_TRUE(rcv::write_state_file(path.string(), s));
  rcv::RecoveryState back;
  ASSERT_TRUE(rcv::read_state_file(path.string(), &back));
  EXPECT_FALSE(back.runEnded);
  EXPECT_EQ(back.roundPeriodMs, rcv::kShortestRoundPeriodMs);
  EXPECT_EQ(back.copies, s.copies);
  EXPECT_EQ(back.answered, s.answered);
  EXPECT_EQ(back.commands, std::vector<std::string>{"Open with a line break"});
  EXPECT_FALSE(fs::exists(path.string() + ".new"));
  fs::remove(path);
}

}  // namespace
