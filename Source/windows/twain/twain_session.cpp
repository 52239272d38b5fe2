/*
 * Runs one scan at a time through the TWAIN manager, and lets the user pick the scanner.
 * Everything works on the single record behind twain_state(), and each request to the manager goes
 * through call(), which needs the entry point that open_twain_manager() stores there. init_twain()
 * has to run first, because it fills in the identity and parent window the later requests carry.
 * An acquisition opens manager and source, negotiates the image format, enables the source, then
 * pumps messages until acquiring drops to 0. Closing goes the other way: source disabled, source
 * closed, manager closed.
 */
#include "windows/twain/twain_session.h"

#include <cstring>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/frame/host_globals.h"
#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "files/twain_transfer.h"
#include "kernel_files.h"
#include "kernel_memory.h"
#include "win32_module.h"
#include "win32_user.h"

namespace {

constexpr const char* kManagerName = "TWAIN_32.DLL";
constexpr UINT kWindowsFolderBytes = 160;
constexpr uint16_t kItemUint16 = 1, kItemUint16b = 4;
constexpr uint16_t kPixelTypeRgb = 2, kPixelTypeGrey = 1;
constexpr uint16_t kMemoryTransfer = 2;

// With no manager loaded this answers kTwainFailure, so callers that compare with kTwainSuccess
// need no check of their own.
uint16_t call(TwainIdentity* destination, uint32_t group, uint16_t data, uint16_t message, void* record) {
  TwainState& s = twain_state();
  if (!s.entry) return kTwainFailure;
  return s.entry(&s.application, destination, group, data, message, record);
}

// The source is a Pascal string, its length in the first byte. Text too long is cut to leave room
// for the final zero: 40 characters into a 34-byte field copy 33, and to[33] becomes 0.
void copy_text(char* to, size_t size, const unsigned char* pstring) {
  const size_t n = std::min<size_t>(pstring[0], size - 1);
  std::memcpy(to, pstring + 1, n);
  to[n] = 0;
}

// A capability set with a container made for the call and freed after it; the result is not
// looked at.
void set_one_value(uint16_t cap, uint16_t item_type, uint32_t value) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(TwainOneValue));
  if (!block) return;
  auto* one = static_cast<TwainOneValue*>(GlobalLock(block));
  one->item_type = item_type;
  one->item = value;
  // Unlocked before the call, since the receiver gets only the handle and locks the block itself.
  GlobalUnlock(block);
  TwainCapability capability{cap, kTwainContainerOneValue, block};
  call(&twain_state().source, kTwainControl, kTwainCapabilityData, kTwainSet, &capability);
  GlobalFree(block);
}

void set_pixel_types() {
  const uint16_t items[2] = {kPixelTypeRgb, kPixelTypeGrey};
  // With two-byte packing the head takes 2 + 4 + 4 + 4 = 14 bytes, so the two 16-bit items start
  // at offset 14 and the block needs 18.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(TwainEnumerationHead) + sizeof items);
  if (!block) return;
  auto* head = static_cast<TwainEnumerationHead*>(GlobalLock(block));
  head->item_type = kItemUint16b;
  head->count = 2;
  // Current and default are positions in the list, not pixel types: 0 means the first item, RGB.
  head->current = 0;
  head->default_index = 0;
  std::memcpy(reinterpret_cast<uint8_t*>(head) + sizeof(TwainEnumerationHead), items, sizeof items);
  GlobalUnlock(block);
  TwainCapability capability{kCapPixelType, kTwainContainerEnumeration, block};
  call(&twain_state().source, kTwainControl, kTwainCapabilityData, kTwainSet, &capability);
  GlobalFree(block);
}

// The image as the transfer can take it: its size known, uncompressed, 24-bit RGB or 8-bit grey.
bool transferable(const TwainImageInfo& info) {
  // A source reports -1 for a dimension it doesn't know in advance.
  if (info.width == -1 || info.length == -1 || info.compression != 0) return false;
  return (info.samples_per_pixel == 3 && info.bits_per_pixel == 24) ||
         (info.samples_per_pixel == 1 && info.bits_per_pixel == 8);
}

void transfer_ready() {
  TwainState& s = twain_state();
  TwainPendingTransfers pending;
  TwainImageInfo info;
  if (call(&s.source, kTwainImage, kTwainImageInfoData, kTwainGet, &info) == kTwainSuccess) {
    if (transferable(info)) twain_memory_transfer(info);
    else error_alert(kTwainUnsupportedAlert);
  }
  // The transfer ends here also when the image could not be described, so that the source
  // is not left waiting for a program that has stopped listening.
  call(&s.source, kTwainControl, kTwainPendingTransfersData, kTwainEndTransfer, &pending);
  // One image per session: the count returned in pending is not read, and clearing the flag ends
  // the message loop in acquire_twain_image().
  s.acquiring = 0;
  end_twain_session();
}

// Restores the focus on every way out of a command.
class FocusKeeper {
 public:
  FocusKeeper() : focus_(GetFocus()) {}
  ~FocusKeeper() {
    // GetFocus gives null when no window of this thread has the focus; then nothing is put back.
    if (focus_) SetFocus(focus_);
  }
  FocusKeeper(const FocusKeeper&) = delete;
  FocusKeeper& operator=(const FocusKeeper&) = delete;

 private:
  HWND focus_;
};

}  // namespace

TwainState& twain_state() {
  static TwainState state;
  return state;
}

void init_twain() {
  TwainState& s = twain_state();
  s.parent = host_globals().mainWindow;
  TwainIdentity& a = s.application;
  a = TwainIdentity{};
  a.id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(s.parent));
  a.version.major = 1;
  a.version.minor = 0;
  a.version.language = 13;
  a.version.country = 1;
  unsigned char text[256] = {};
  get_indexed_pstring(text, kTwainIdentityList, 2);
  copy_text(a.version.info, sizeof a.version.info, text);
  a.protocol_major = 1;
  a.protocol_minor = 5;
  a.supported_groups = kTwainControl | kTwainImage;
  get_indexed_pstring(text, kTwainIdentityList, 3);
  copy_text(a.manufacturer, sizeof a.manufacturer, text);
  get_indexed_pstring(text, kTwainIdentityList, 4);
  copy_text(a.product_family, sizeof a.product_family, text);
  get_indexed_pstring(text, kTwainIdentityList, 5);
  copy_text(a.product_name, sizeof a.product_name, text);
  // Only a probe: the manager is opened to learn whether it can be, and closed again at once.
  s.present = open_twain_manager() ? 1 : 0;
  close_twain_manager();
}

bool open_twain_manager() {
  TwainState& s = twain_state();
  if (s.manager_open) return true;
  char folder[kWindowsFolderBytes] = {};
  const UINT length = GetWindowsDirectoryA(folder, sizeof folder);
  // When the buffer is too small, GetWindowsDirectoryA returns the size it needs, so a result of
  // 160 or more means no usable path.
  if (length == 0 || length >= sizeof folder) return false;
  std::string path(folder);
  if (path.back() != '\\' && path.back() != '/') path += '\\';
  path += kManagerName;
  OFSTRUCT found{};
  if (OpenFile(path.c_str(), &found, OF_EXIST) == HFILE_ERROR) return false;
  HMODULE library = LoadLibraryA(kManagerName);
  // Values up to 31 are error codes in the old LoadLibrary convention; the test covers null as
  // well.
  if (reinterpret_cast<uintptr_t>(library) <= 31) return false;
  auto entry = plat::proc_cast<TwainEntry>(GetProcAddress(library, MAKEINTRESOURCEA(kTwainEntryOrdinal)));
  if (!entry) {
    FreeLibrary(library);
    return false;
  }
  s.library = library;
  // Stored before the manager is really open, because call() reads the entry from the state. If
  // the open request fails, both fields are cleared again and the library is released.
  s.entry = entry;
  HWND parent = s.parent;
  if (call(nullptr, kTwainControl, kTwainParentData, kTwainOpenManager, &parent) != kTwainSuccess) {
    s.entry = nullptr;
    s.library = nullptr;
    FreeLibrary(library);
    return false;
  }
  s.manager_open = 1;
  return true;
}

void close_twain_manager() {
  TwainState& s = twain_state();
  if (!s.manager_open) return;
  HWND parent = s.parent;
  // If the manager refuses to close, library and entry stay in place and manager_open stays 1, so
  // the next open succeeds at once.
  if (call(nullptr, kTwainControl, kTwainParentData, kTwainCloseManager, &parent) != kTwainSuccess) return;
  s.manager_open = 0;
  s.entry = nullptr;
  if (s.library) FreeLibrary(s.library);
  s.library = nullptr;
}

bool choose_twain_source() {
  TwainState& s = twain_state();
  if (s.source_open) return true;
  TwainIdentity chosen;
  // Fills in the default source as the starting point for the selection dialog. Its result doesn't
  // matter.
  call(nullptr, kTwainControl, kTwainIdentityData, kTwainGetDefault, &chosen);
  if (call(nullptr, kTwainControl, kTwainIdentityData, kTwainUserSelect, &chosen) != kTwainSuccess) return false;
  // Copied only after a confirmed choice, so cancelling leaves the earlier source record
  // untouched.
  s.source = chosen;
  return true;
}

bool open_twain_source() {
  TwainState& s = twain_state();
  if (s.source_open) return true;
  if (call(nullptr, kTwainControl, kTwainIdentityData, kTwainOpenSource, &s.source) != kTwainSuccess) return false;
  s.source_open = 1;
  return true;
}

bool enable_twain_source() {
  TwainState& s = twain_state();
  update_menu_state();
  // Asks the source to show its own window, not modal, with the main window as parent.
  TwainUserInterface ui{1, 0, s.parent};
  return call(&s.source, kTwainControl, kTwainUserInterfaceData, kTwainEnableSource, &ui) == kTwainSuccess;
}

void close_twain_source() {
  TwainState& s = twain_state();
  if (call(nullptr, kTwainControl, kTwainIdentityData, kTwainCloseSource, &s.source) != kTwainSuccess) return;
  s.source_open = 0;
  update_menu_state();
}

void end_twain_session() {
  TwainState& s = twain_state();
  // Can be called when nothing is open: this flag guards the source, and close_twain_manager()
  // checks its own.
  if (s.source_open) {
    TwainUserInterface ui{255, 0, s.parent};
    call(&s.source, kTwainControl, kTwainUserInterfaceData, kTwainDisableSource, &ui);
    close_twain_source();
  }
  close_twain_manager();
}

void select_twain_source() {
  // Declared first and so destroyed last: the focus returns after the manager has closed, on the
  // early return too.
  FocusKeeper focus;
  if (!open_twain_manager()) return;
  choose_twain_source();
  close_twain_manager();
}

void acquire_twain_image() {
  FocusKeeper focus;
  TwainState& s = twain_state();
  if (!open_twain_manager()) return;
  // An id of 0 and an empty product name ask the manager for its default source, whatever an
  // earlier session left in this record.
  s.source.id = 0;
  s.source.product_name[0] = 0;
  if (!open_twain_source()) {
    // Nothing of the manager is needed without a source.
    close_twain_manager();
    return;
  }
  // Capabilities are negotiated while the source is open but not yet enabled, so these settings
  // stand between the two steps.
  set_one_value(kCapTransferCount, kItemUint16, 1);
  set_one_value(kCapTransferMechanism, kItemUint16b, kMemoryTransfer);
  set_pixel_types();
  set_one_value(kCapPlanarChunky, kItemUint16b, 0);
  set_one_value(kCapCompression, kItemUint16b, 0);
  s.acquiring = 1;
  if (!enable_twain_source()) {
    // The source was never enabled, so it is closed directly, without the disable request
    // end_twain_session() would send.
    s.acquiring = 0;
    close_twain_source();
    close_twain_manager();
    return;
  }
  while (s.acquiring) {
    // The session is ending: nobody will finish the scan, so the source closes as its Cancel
    // would close it.
    if (GetSystemMetrics(SM_SHUTTINGDOWN)) {
      s.acquiring = 0;
      end_twain_session();
      break;
    }
    MSG msg{};
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
      // Nothing waiting: sleep until something is, rather than spin.
      WaitMessage();
      continue;
    }
    TwainEvent event{&msg, 0};
    uint16_t result = kTwainNotSourceEvent;
    // The source sees each message first. Those it claims are not dispatched again; the rest go to
    // the program's windows, which keep working during the scan.
    if (s.source_open) result = call(&s.source, kTwainControl, kTwainEventData, kTwainProcessEvent, &event);
    if (result != kTwainSourceEvent) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    // Checked whatever the result was, as the source passes its notice in this field, which starts
    // at 0 for each message.
    if (event.message == kTwainXferReady) {
      transfer_ready();
    } else if (event.message == kTwainCloseRequest) {
      s.acquiring = 0;
      end_twain_session();
    }
    // A handler run by the dispatch above may have closed the source; without this the loop would
    // wait for a notice that can't come.
    if (!s.source_open && s.acquiring) s.acquiring = 0;
  }
}
