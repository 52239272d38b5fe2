/*
 * Moves text and pictures between the program and the system clipboard through the bridge
 * procedure, and keeps the scrap's size, state and change count. Clearing and putting leave the
 * clipboard open, so several types can go in as one write, until tbx_end_clipboard_access closes
 * it. A read opens and closes the clipboard itself unless a write is still open. The remembered
 * sequence number separates the layer's own changes from those of others.
 */
#include "tbx_scrap.h"

#include <cstring>
#include <initializer_list>

#include "TbxGlobalsTable.h"
#include "TbxInitRecord.h"
#include "tbx_globals.h"
#include "tbx_memory.h"
#include "win32_user.h"

namespace {

// Bridge operations and the kinds of its get and probe.
constexpr int kBridgeGet = 0;
constexpr int kBridgePut = 1;
constexpr int kBridgeProbe = 2;
constexpr int kKindText = 1;
constexpr int kKindBitmap = 2;
constexpr int kKindDib = 8;

struct ScrapState {
  TbxScrapRecord own;
  bool open = false;       // the clipboard is open for writing until the access ends
  DWORD sequence = 0;      // the system clipboard's sequence when the layer last looked
  bool sequence_seen = false;
};

ScrapState& st() {
  static ScrapState s;
  return s;
}

// Looked up at each call, because the program's record replaces the layer's own once the globals
// table supplies one.
TbxScrapRecord* record() {
  TbxGlobalsTable* g = tbx_program_globals();
  return g && g->scrap ? g->scrap : &st().own;
}

TbxClipboardBridgeProc bridge() {
  TbxInitRecord* init = tbx_init_record();
  return init ? init->clipboardBridge : nullptr;
}

HWND owner() {
  TbxInitRecord* init = tbx_init_record();
  return init ? init->mainWindow : nullptr;
}

bool open_for_writing() {
  if (st().open) return true;
  if (!OpenClipboard(owner())) return false;
  st().open = true;
  return true;
}

// A change someone else made to the system clipboard counts as a change of the scrap.
void follow_system_changes() {
  DWORD now = GetClipboardSequenceNumber();
  // The first look only sets the baseline. Several changes between two looks, say from 7 to 10,
  // add one to the count.
  if (st().sequence_seen && now != st().sequence) ++record()->scrapCount;
  st().sequence = now;
  st().sequence_seen = true;
}

}  // namespace

void tbx_sync_clipboard() {
  st().sequence = GetClipboardSequenceNumber();
  st().sequence_seen = true;
}

int16_t tbx_clear_scrap() {
  if (!bridge() || !open_for_writing()) return -1;
  EmptyClipboard();
  TbxScrapRecord* r = record();
  r->scrapSize = 0;
  r->scrapState = 0;
  ++r->scrapCount;
  // Read after emptying, so the next look does not count this clear a second time.
  st().sequence = GetClipboardSequenceNumber();
  st().sequence_seen = true;
  return 0;
}

int32_t tbx_put_scrap(int32_t byte_count, uint32_t type, const void* data) {
  TbxClipboardBridgeProc b = bridge();
  if (!b || byte_count < 0 || (!data && byte_count > 0)) return kTbxParamErr;
  if (type != kTbxScrapText && type != kTbxScrapPicture) return kTbxNoTypeErr;
  if (type == kTbxScrapPicture && byte_count < 10) return kTbxParamErr;
  if (!open_for_writing()) return -1;
  int32_t length = byte_count;
  if (!b(kBridgePut, 0, nullptr, nullptr, type, const_cast<void*>(data), &length)) return kTbxMemFullErr;
  TbxScrapRecord* r = record();
  // Sizes add up over the puts since the last clear: 20 bytes of text and a 300-byte picture give
  // 320.
  r->scrapSize += byte_count;
  r->scrapState = 1;
  st().sequence = GetClipboardSequenceNumber();
  return 0;
}

int32_t tbx_get_scrap(TbxHandle handle, uint32_t type, int32_t* offset) {
  TbxClipboardBridgeProc b = bridge();
  if (offset) *offset = 0;
  if (!b) return kTbxNoTypeErr;
  follow_system_changes();
  bool opened_here = false;
  if (!st().open) {
    if (!OpenClipboard(owner())) return kTbxNoTypeErr;
    opened_here = true;
  }
  int32_t length = kTbxNoTypeErr;
  if (type == kTbxScrapText) {
    // The first call passes no handle and only asks for the length, so the handle can be sized
    // before the copy: a length of 5 needs 6 bytes.
    b(kBridgeGet, kKindText, nullptr, nullptr, type, nullptr, &length);
    if (length >= 0 && handle) {
      // The bridge copies the text and its NUL into a handle that must already hold them.
      if (tbx_get_handle_size(handle) < length + 1) tbx_set_handle_size(handle, length + 1);
      if (tbx_last_memory_result() != kTbxNoErr) {
        length = kTbxMemFullErr;
      } else {
        int32_t again = 0;
        b(kBridgeGet, kKindText, nullptr, handle, type, nullptr, &again);
        length = again;
      }
    }
  } else if (type == kTbxScrapPicture) {
    HDC dc = GetDC(nullptr);
    // The bitmap is tried only when the DIB gives a negative length.
    for (int kind : {kKindDib, kKindBitmap}) {
      length = kTbxNoTypeErr;
      b(kBridgeGet, kind, dc, handle, type, nullptr, &length);
      if (length >= 0) break;
    }
    ReleaseDC(nullptr, dc);
  }
  if (opened_here) CloseClipboard();
  return length < 0 ? kTbxNoTypeErr : length;
}

TbxScrapRecord* tbx_scrap_info() {
  follow_system_changes();
  return record();
}

void tbx_end_clipboard_access() {
  if (!st().open) return;
  CloseClipboard();
  st().open = false;
  // Read after closing, so that what this access changed becomes the baseline and is not counted
  // as someone else's change.
  st().sequence = GetClipboardSequenceNumber();
}

void tbx_prepare_scrap_read() {
  // A write still open would hide its own data from the read.
  tbx_end_clipboard_access();
}

// Sets the handle, size and state but leaves the change count alone; a null picture records an
// empty scrap.
void tbx_adopt_clipboard_picture(TbxHandle picture) {
  TbxScrapRecord* r = record();
  r->scrapHandle = picture;
  r->scrapSize = picture ? tbx_get_handle_size(picture) : 0;
  r->scrapState = picture ? 1 : 0;
}
