/*
 * Opens a colour profile from a disk file or a memory block and keeps it only if its header can be
 * read, its data is RGB or CMYK and its description is not empty. Both openers close the old
 * profile, ask the platform for a handle and leave the verdict to Validate, which closes that
 * handle again on a refusal. The description comes from the raw profile element, decoded by one of
 * two parsers chosen by the element's first four bytes. Handle, path and description belong
 * together and are cleared together by Close.
 */
#include "color/Win_CMProfile.h"

#include <cstring>
#include <new>
#include <vector>

#include "color/cm_settings.h"
#include "win32_strings.h"

namespace {

constexpr TAGTYPE kDescriptionTag = 0x64657363;  // "desc"

// Profile numbers are big-endian, so the bytes 00 00 00 0C give 12. Each byte is widened before
// its shift, which keeps a first byte of 0x80 or more out of an int's sign bit.
uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The ICC version 2 text description: a single-byte text from byte 12 to its first zero, cut at
// the element's end when it has none.
std::wstring text_description(const std::vector<uint8_t>& e) {
  if (e.size() <= 12) return std::wstring();
  size_t end = 12;
  while (end < e.size() && e[end] != 0) ++end;
  const std::string text(reinterpret_cast<const char*>(&e[12]), end - 12);
  if (text.empty()) return std::wstring();
  // The first call only counts the wide units and the second fills them. The length is passed
  // explicitly, so no terminating zero is counted or written.
  const int units = MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (units <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
  return wide;
}

// The ICC version 4 multi-localised text: the first en/US record, else the last "en" one, else
// the first record. A record or text reaching past the element gives no text.
std::wstring localised_description(const std::vector<uint8_t>& e) {
  // The 16 bytes needed here end with the record count at byte 8 and the record size at byte 12.
  if (e.size() < 16) return std::wstring();
  const uint32_t count = be32(&e[8]);
  const uint32_t record_size = be32(&e[12]);
  // A record takes 12 bytes: two of language, two of country, then the text's length and offset.
  if (count == 0 || record_size < 12) return std::wstring();
  size_t chosen = 16;
  for (uint32_t i = 0; i < count; ++i) {
    // Worked out in 64 bits because both factors come from the profile and could wrap in 32. With
    // 12-byte records, record 2 starts at 16 + 2 * 12 = 40.
    const uint64_t at = 16 + uint64_t{i} * record_size;
    // This also bounds the loop when the count claims more records than the element holds.
    if (at + 12 > e.size()) break;
    if (e[at] == 'e' && e[at + 1] == 'n') {
      chosen = static_cast<size_t>(at);
      if (e[at + 2] == 'U' && e[at + 3] == 'S') break;
    }
  }
  // Needed for the fallback to byte 16, which the loop may have left without finding it to fit.
  if (chosen + 12 > e.size()) return std::wstring();
  const uint32_t length = be32(&e[chosen + 4]);
  const uint32_t offset = be32(&e[chosen + 8]);
  // The offset counts from the start of the element, not from the record.
  if (length == 0 || offset == 0 || uint64_t{offset} + length > e.size()) return std::wstring();
  std::wstring text;
  // Two bytes make one unit, and an odd last byte is dropped: a length of 5 gives two units.
  for (uint32_t i = 0; i + 1 < length; i += 2)
    text.push_back(static_cast<wchar_t>((uint16_t{e[offset + i]} << 8) | e[offset + i + 1]));
  // Surrogate pairs are joined into the one character a wide text holds.
  std::wstring joined;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint32_t c = static_cast<uint32_t>(text[i]);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && static_cast<uint32_t>(text[i + 1]) >= 0xDC00 &&
        static_cast<uint32_t>(text[i + 1]) < 0xE000) {
      joined.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00)));
      ++i;
    } else {
      joined.push_back(text[i]);
    }
  }
  // The text ends at its first zero unit.
  return std::wstring(joined.c_str());
}

}  // namespace

ICMProfile* Win_CMProfile::Create() { return new (std::nothrow) Win_CMProfile(); }

// Leaves the object closed and reusable; calling it on a closed profile does no harm, as the
// handle is tested first.
void Win_CMProfile::Close() {
  if (handle) CloseColorProfile(handle);
  handle = nullptr;
  path.clear();
  description.clear();
}

void Win_CMProfile::Release() {
  Close();
  delete this;
}

// Read from the handle at each call, so the queries built on it need an open profile.
PROFILEHEADER Win_CMProfile::Header() const {
  PROFILEHEADER header;
  header.phSize = sizeof(PROFILEHEADER);
  if (handle) GetColorProfileHeader(handle, &header);
  return header;
}

std::wstring Win_CMProfile::ReadDescription() const {
  DWORD size = 0;
  // Called without a buffer only to learn the size, so its result is not looked at; a size still 0
  // means there is nothing to read.
  GetColorProfileElement(handle, kDescriptionTag, 0, &size, nullptr, nullptr);
  if (size == 0) return std::wstring();
  std::vector<uint8_t> element(size);
  if (!GetColorProfileElement(handle, kDescriptionTag, 0, &size, element.data(), nullptr)) return std::wstring();
  // Cut to the bytes delivered, since the parsers take the vector's size as the element's end.
  element.resize(size);
  if (element.size() < 4) return std::wstring();
  if (std::memcmp(element.data(), "desc", 4) == 0) return text_description(element);
  if (std::memcmp(element.data(), "mluc", 4) == 0) return localised_description(element);
  return std::wstring();
}

// Every refusal goes through Close, so after false the handle is null and no description is left.
bool Win_CMProfile::Validate() {
  if (!handle) return false;
  BOOL valid = FALSE;
  PROFILEHEADER header;
  header.phSize = sizeof(PROFILEHEADER);
  if (!IsColorProfileValid(handle, &valid) || !GetColorProfileHeader(handle, &header)) {
    Close();
    return false;
  }
  if (header.phDataColorSpace != SPACE_RGB && header.phDataColorSpace != SPACE_CMYK) {
    Close();
    return false;
  }
  description = ReadDescription();
  if (description.empty()) {
    Close();
    return false;
  }
  return true;
}

bool Win_CMProfile::Open(const std::wstring& file_path) {
  Close();
  PROFILE locator;
  locator.dwType = PROFILE_FILENAME;
  locator.pProfileData = const_cast<wchar_t*>(file_path.c_str());
  // The size is in bytes and includes the terminating zero.
  locator.cbDataSize = static_cast<DWORD>((file_path.size() + 1) * sizeof(wchar_t));
  handle = OpenColorProfileW(&locator, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (!Validate()) return false;
  // Stored only now, because Close clears the path both at the start and on a refusal.
  path = file_path;
  return true;
}

bool Win_CMProfile::OpenFromMemory(const void* bytes, uint32_t count) {
  Close();
  PROFILE locator;
  locator.dwType = PROFILE_MEMBUFFER;
  locator.pProfileData = const_cast<void*>(bytes);
  locator.cbDataSize = count;
  handle = OpenColorProfileW(&locator, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (!Validate()) return false;
  path.clear();
  return true;
}

// With a null buffer it returns the size needed, with a buffer the bytes delivered; a closed
// profile or a failed copy gives 0.
uint32_t Win_CMProfile::GetProfileData(void* buffer, uint32_t size) const {
  if (!handle) return 0;
  DWORD have = size;
  if (GetColorProfileFromHandle(handle, static_cast<PBYTE>(buffer), &have) || !buffer) return have;
  return 0;
}

bool Win_CMProfile::IsRGB() const { return Header().phDataColorSpace == SPACE_RGB; }

bool Win_CMProfile::IsCMYK() const { return Header().phDataColorSpace == SPACE_CMYK; }

bool Win_CMProfile::IsOutputClass() const {
  const DWORD device_class = Header().phClass;
  return device_class == CLASS_PRINTER || device_class == CLASS_MONITOR;
}

// The 12 bytes are copied as the header holds them, with no change of byte order.
std::array<uint8_t, 12> Win_CMProfile::CreationDateTime() const {
  const PROFILEHEADER header = Header();
  std::array<uint8_t, 12> date{};
  std::memcpy(date.data(), header.phDateTime, date.size());
  return date;
}

int32_t Win_CMProfile::GetIcmIntent() { return cm_icm_intent(); }
