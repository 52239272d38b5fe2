/*
 * Opens ICC profiles from a file or a memory buffer and answers questions about their validity,
 * header, tagged elements and raw bytes. OpenColorProfileW checks the bytes, keeps a private copy
 * in a ProfileObject, opens an lcms2 profile over it and files the object under a numeric handle.
 * The query functions turn that handle back into the object through profile_from_handle and work
 * from the copy, so the source file or buffer is no longer needed. A mutex guards the handle table
 * during lookup, insertion and removal.
 */
#include <lcms2.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <new>
#include <map>

#include "icm.h"
#include "icm_internal.h"
#include "win32_error.h"
#include "win32_strings.h"

namespace plat::icm {

namespace {

constexpr uint32_t kHeaderBytes = 128;
constexpr uint32_t kFileSignature = 0x61637370;  // "acsp"

std::mutex& live_mutex() {
  static std::mutex m;
  return m;
}
// Handles are numbers never handed out twice, so a handle kept after its close stays invalid
// even when a new profile takes the same memory.
std::map<uintptr_t, ProfileObject*>& live_profiles() {
  static std::map<uintptr_t, ProfileObject*> live;
  return live;
}
// Raised by 16 before use, so the first handle is 0x1010 and the last hex digit stays 0. Transform
// handles end in 8, so a handle of one kind is not found in the other's table.
uintptr_t g_next_handle = 0x1000;

// An empty file still reads successfully; the length check in OpenColorProfileW turns it away.
bool read_file(const std::wstring& path, std::vector<uint8_t>& out) {
  std::ifstream in(plat::to_utf8(path), std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

uint32_t read_be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The handle is only looked up as a number, never dereferenced, so a null, closed or made-up one
// gives nullptr.
ProfileObject* profile_from_handle(HPROFILE handle) {
  std::lock_guard<std::mutex> lock(live_mutex());
  auto found = live_profiles().find(reinterpret_cast<uintptr_t>(handle));
  return found == live_profiles().end() ? nullptr : found->second;
}

}  // namespace plat::icm

using plat::icm::ProfileObject;
using plat::icm::profile_from_handle;
using plat::icm::read_be32;

HPROFILE OpenColorProfileW(const PROFILE* profile, DWORD desired_access, DWORD, DWORD creation_mode) {
  if (!profile || !profile->pProfileData || desired_access != PROFILE_READ ||
      (profile->dwType == PROFILE_FILENAME && creation_mode != OPEN_EXISTING)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  if (profile->dwType == PROFILE_FILENAME) {
    // The size counts the terminating zero; the text ends there or at the size, whichever first.
    const auto* chars = static_cast<const wchar_t*>(profile->pProfileData);
    // cbDataSize is in bytes: with a four-byte wchar_t, 44 bytes allow at most 11 characters.
    const size_t most = profile->cbDataSize / sizeof(wchar_t);
    size_t length = 0;
    while (length < most && chars[length] != L'\0') ++length;
    if (length == 0 || !plat::icm::read_file(std::wstring(chars, length), bytes)) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
  } else if (profile->dwType == PROFILE_MEMBUFFER) {
    const auto* data = static_cast<const uint8_t*>(profile->pProfileData);
    bytes.assign(data, data + profile->cbDataSize);
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The header's own size may be smaller than a file with padding, never larger.
  if (bytes.size() < plat::icm::kHeaderBytes + 4 || read_be32(&bytes[36]) != plat::icm::kFileSignature ||
      read_be32(&bytes[0]) > bytes.size() || read_be32(&bytes[0]) < plat::icm::kHeaderBytes + 4) {
    // The length is tested first, so the reads at offsets 36 and 0 stay inside the buffer. The
    // four bytes after the header are the tag count, which GetColorProfileElement later reads
    // without a check of its own.
    SetLastError(ERROR_INVALID_PROFILE);
    return nullptr;
  }
  // Padding is dropped: a 1000-byte file whose header says 900 is kept as 900 bytes.
  bytes.resize(read_be32(&bytes[0]));
  auto* object = new (std::nothrow) ProfileObject();
  if (!object) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  object->bytes = std::move(bytes);
  // A null result does not fail the open. The header and elements stay readable, and
  // IsColorProfileValid reports FALSE.
  object->engine_profile =
      cmsOpenProfileFromMem(object->bytes.data(), static_cast<cmsUInt32Number>(object->bytes.size()));
  std::lock_guard<std::mutex> lock(plat::icm::live_mutex());
  const uintptr_t handle = plat::icm::g_next_handle += 16;
  plat::icm::live_profiles()[handle] = object;
  return reinterpret_cast<HPROFILE>(handle);
}

BOOL CloseColorProfile(HPROFILE handle) {
  ProfileObject* object = profile_from_handle(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    // The entry goes before the object is freed, so a second close finds nothing and gets
    // ERROR_INVALID_HANDLE.
    std::lock_guard<std::mutex> lock(plat::icm::live_mutex());
    plat::icm::live_profiles().erase(reinterpret_cast<uintptr_t>(handle));
  }
  if (object->engine_profile) cmsCloseProfile(object->engine_profile);
  delete object;
  return TRUE;
}

BOOL IsColorProfileValid(HPROFILE handle, PBOOL valid) {
  ProfileObject* object = profile_from_handle(handle);
  if (!object || !valid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *valid = object->engine_profile ? TRUE : FALSE;
  return TRUE;
}

BOOL GetColorProfileHeader(HPROFILE handle, PROFILEHEADER* header) {
  ProfileObject* object = profile_from_handle(handle);
  if (!object || !header) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const uint8_t* b = object->bytes.data();
  PROFILEHEADER h;
  // Two 16-bit date fields share a word: year 2024 and month 5 come out as 0x07E80005.
  DWORD* words = reinterpret_cast<DWORD*>(&h);
  // Every field up to the reserved bytes is a 32-bit big-endian number.
  for (size_t i = 0; i < offsetof(PROFILEHEADER, phReserved) / 4; ++i) words[i] = read_be32(b + i * 4);
  std::memcpy(h.phReserved, b + offsetof(PROFILEHEADER, phReserved), sizeof(h.phReserved));
  *header = h;
  return TRUE;
}

BOOL GetColorProfileElement(HPROFILE handle, TAGTYPE tag, DWORD offset, PDWORD size, void* buffer, PBOOL reference) {
  ProfileObject* object = profile_from_handle(handle);
  if (!object || !size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (reference) *reference = FALSE;
  const std::vector<uint8_t>& b = object->bytes;
  const uint32_t count = read_be32(&b[128]);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = 132 + size_t{i} * 12;
    // The count comes from the profile itself, so a huge one must end at the last whole entry.
    if (entry + 12 > b.size()) break;
    if (read_be32(&b[entry]) != tag) continue;
    const uint32_t start = read_be32(&b[entry + 4]);
    const uint32_t length = read_be32(&b[entry + 8]);
    // Added in 64 bits because 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 and pass.
    if (uint64_t{start} + length > b.size()) break;  // a tag table entry past the profile's end
    if (!buffer) {
      *size = length;
      return TRUE;
    }
    if (offset > length) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // With a 100-byte element, offset 90 and room for 64, 10 bytes are copied and *size becomes
    // 10.
    const DWORD copied = std::min<DWORD>(*size, length - offset);
    std::memcpy(buffer, &b[start + offset], copied);
    *size = copied;
    return TRUE;
  }
  *size = 0;
  SetLastError(ERROR_TAG_NOT_FOUND);
  return FALSE;
}

// Copies the whole profile or nothing. Unlike the element query, asking for the size with a null
// buffer returns FALSE.
BOOL GetColorProfileFromHandle(HPROFILE handle, PBYTE buffer, PDWORD size) {
  ProfileObject* object = profile_from_handle(handle);
  if (!object || !size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD needed = static_cast<DWORD>(object->bytes.size());
  if (!buffer || *size < needed) {
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, object->bytes.data(), needed);
  *size = needed;
  return TRUE;
}
