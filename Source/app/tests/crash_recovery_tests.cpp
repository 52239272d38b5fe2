#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame/crash_recovery.h"
#include "app/frame/host_globals.h"
#include "builtin_module.h"
#include "document/tree/canvas.h"
#include "kernel_files.h"
#include "scripts/session_script.h"
#include "tbx_file_sandbox.h"
#include "TbxInitRecord.h"
#include "TbxWindowRecord.h"
#include "win32_module.h"
#include "windows/BrslWinEditArea.h"

namespace {

// A stand-in for the recovery core library, registered in the process under the library's name:
// it counts what reaches its four entries.
int g_exceptions = 0;
int (*g_notify)(int32_t, void*) = nullptr;
int g_init_answer = 1;

int fake_init() { return g_init_answer; }
int fake_exception(const CrashReport*) { return ++g_exceptions; }
int fake_log(const wchar_t* name, int32_t kind, const wchar_t*) { return name && name[0] == L'O' && kind == 3 ? 7 : 1; }
void fake_set_notify(int (*proc)(int32_t, void*)) { g_notify = proc; }

void register_fake_core(bool with_logger) {
  plat::BuiltinModule m;
  m.name = kRecoveryCoreLibrary;
  m.exports.push_back({"_RCV_InitThreadHandler", 0, plat::to_farproc(fake_init)});
  m.exports.push_back({"_RCV_ExceptionHandler", 0, plat::to_farproc(fake_exception)});
  if (with_logger) m.exports.push_back({"_RCV_CommandLogger", 0, plat::to_farproc(fake_log)});
  m.exports.push_back({"_RCV_SetNotificationProc", 0, plat::to_farproc(fake_set_notify)});
  plat::register_builtin_module(std::move(m));
}

class CrashRecovery : public ::testing::Test {
 protected:
  void SetUp() override { reset_crash_recovery(); }
  void TearDown() override {
    reset_crash_recovery();
    plat::unregister_builtin_module(kRecoveryCoreLibrary);
    g_exceptions = 0;
    g_notify = nullptr;
    g_init_answer = 1;
  }
};

TEST_F(CrashRecovery, APresentLibraryGetsExceptionsCommandsAndAnswersNotifications) {
  register_fake_core(true);
  ASSERT_TRUE(hook_up_crash_recovery());
  EXPECT_TRUE(hook_up_crash_recovery());  // once loaded, stays
  ASSERT_NE(g_notify, nullptr);
  EXPECT_EQ(crash_exception_hook(CrashReport{"boom", 0}), 1);
  EXPECT_EQ(g_exceptions, 1);
  EXPECT_EQ(log_command("Open", 3, nullptr), 7);
  // A quit requested by the library makes the hook stop handling.
  EXPECT_EQ(g_notify(kRecoveryQuit, nullptr), 1);
  EXPECT_EQ(crash_exception_hook(CrashReport{"again", 0}), 0);
}

TEST_F(CrashRecovery, AMissingEntryOrARefusingInitLeavesRecoveryInactive) {
  register_fake_core(false);
  EXPECT_FALSE(hook_up_crash_recovery());
  EXPECT_EQ(crash_exception_hook(CrashReport{"boom", 0}), 0);
  plat::unregister_builtin_module(kRecoveryCoreLibrary);
  register_fake_core(true);
  g_init_answer = 0;
  EXPECT_FALSE(hook_up_crash_recovery());
  EXPECT_EQ(log_command("Open", 3, nullptr), 0);
  EXPECT_EQ(g_notify, nullptr);
}

TEST_F(CrashRecovery, WithoutTheLibraryEveryHookIsInactive) {
  // Nothing loaded: the hooks answer 0 without calling anything.
  EXPECT_EQ(crash_exception_hook(CrashReport{"boom", 0}), 0);
  EXPECT_EQ(log_command("Open", 3, "file.rif"), 0);
}

std::vector<std::string> g_saved;

class PathReceiver : public RecoveryScriptReceiver {
 public:
  void ReceivePath(const char16_t* path) override { received = path ? std::u16string(path) : u"(none)"; }
  std::u16string received;
};

std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// Three open documents, in the order of their windows: the first and the last changed, the
// second unchanged, and a changed brush-creator scratch pad that is never copied.
struct ThreeDocuments {
  ThreeDocuments() {
    const char* names[] = {"Portrait", "Still life", "Sea", "Scratch"};
    for (int i = 0; i < 4; ++i) {
      docs[i].set_file_name(names[i]);
      docs[i].document_changed.changed = i == 1 ? 0 : 1;
      areas[i] = new BrslWinEditArea(LongRect{}, &docs[i], &windows[i], i == 3);
    }
  }
  ~ThreeDocuments() {
    for (BrslEditArea* area : areas) delete area;
  }
  TbxWindowRecord windows[4];
  canvas docs[4];
  BrslEditArea* areas[4] = {};
};

void install_recovery_services() {
  RecoveryServices& r = recovery_services();
  r.save_recovery_copy = [](int32_t, const char* path) {
    g_saved.emplace_back(path);
    tbxtest::write_file(path, "copy");
    return true;
  };
}

TEST_F(CrashRecovery, CountsTheDocumentsThatNeedACopyAndHandsOverTheSavedScriptsPath) {
  EXPECT_EQ(recovery_notification(kRecoveryCountDocuments, nullptr), 0);  // no documents
  g_saved.clear();
  install_recovery_services();
  ThreeDocuments open;
  EXPECT_EQ(recovery_notification(kRecoveryCountDocuments, nullptr), 2);
  // The session recorded so far goes into the script file whose path the record receives.
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&recording);
  record_opcode(35);
  PathReceiver receiver;
  EXPECT_EQ(recovery_notification(kRecoverySaveScript, &receiver), 1);
  const std::string path = narrow(receiver.received);
  EXPECT_NE(path.find("/scr"), std::string::npos);
  EXPECT_EQ(tbxtest::read_file(path), std::string("\x00\x23\x00\x00\x00\x00\x00\x08", 8));
  record_opcode(154);
  EXPECT_EQ(recovery_notification(kRecoverySaveScript, nullptr), 1);  // no record: saved all the same
  detach_recording_session(&recording);
  recovery_services() = RecoveryServices{};
}

TEST_F(CrashRecovery, RecoveryCopiesGoIntoTheRecoveryFolderAndAreListedInTheRecord) {
  static TbxInitRecord init;
  tbxtest::install_hand_over(&init);
  char exe[MAX_PATH] = {};
  DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::string intl = std::string(exe, n);
  intl = intl.substr(0, intl.rfind('/') + 1) + "Resources/EN/BrisalIntl.dll";
  HMODULE localisation = LoadLibraryA(intl.c_str());
  ASSERT_NE(localisation, nullptr) << intl;
  HINSTANCE saved = host_globals().localisationInstance;
  host_globals().localisationInstance = localisation;
  g_saved.clear();
  install_recovery_services();
  ThreeDocuments open;
  std::vector<uint8_t> record(kRecoveryRecordBytes, 0xEE);
  EXPECT_EQ(recovery_notification(kRecoveryWriteCopies, record.data()), 1);
  auto text_at = [&](size_t offset) {
    return narrow(std::u16string(reinterpret_cast<const char16_t*>(record.data() + offset)));
  };
  std::string folder = text_at(0);
  EXPECT_EQ(folder, tbxtest::sandbox() + "/home/Documents/Brisal Recovery");
  EXPECT_EQ(record[kRecoveryCopiesOffset - 1], 0);  // zeroed between the folder and the copies
  ASSERT_EQ(g_saved.size(), 2u);
  std::string first = text_at(kRecoveryCopiesOffset);
  EXPECT_EQ(first, g_saved[0]);
  EXPECT_EQ(first.rfind(folder + "/Por", 0), 0u);
  EXPECT_EQ(first.substr(first.size() - 4), ".RIF");
  EXPECT_EQ(text_at(kRecoveryCopiesOffset + (first.size() + 1) * 2), g_saved[1]);
  EXPECT_EQ(g_saved[1].rfind(folder + "/Sea", 0), 0u);  // the unchanged one and the scratch pad have none
  // A copy that cannot be saved ends the walk with 0.
  recovery_services().save_recovery_copy = [](int32_t, const char*) { return false; };
  EXPECT_EQ(recovery_notification(kRecoveryWriteCopies, record.data()), 0);
  recovery_services() = RecoveryServices{};
  host_globals().localisationInstance = saved;
  FreeLibrary(localisation);
}

TEST_F(CrashRecovery, QuitNotificationSetsTheFlagAndOthersAnswerZero) {
  EXPECT_EQ(recovery_notification(kRecoveryQuit, nullptr), 1);
  EXPECT_TRUE(crash_recovery_quit_requested());
  EXPECT_EQ(recovery_notification(77, nullptr), 0);
}

}  // namespace
