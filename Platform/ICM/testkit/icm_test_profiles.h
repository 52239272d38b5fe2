// ICC profiles made for tests: standard sRGB, a linear-light RGB with the same primaries, a
// plain CMYK printer profile, grey and Lab ones, and header and description edits on any of
// them. Every maker returns the profile's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace icmtest {

using Bytes = std::vector<uint8_t>;

// version 2 writes the description as a "desc" element, version 4 as an "mluc" one.
Bytes srgb_profile(const std::wstring& description, double version = 4.3);
Bytes linear_rgb_profile(const std::wstring& description);
// CMYK from RGB by the simple complement (K = 1 - max), as a printer profile.
Bytes cmyk_printer_profile(const std::wstring& description);
Bytes gray_profile(const std::wstring& description);
Bytes lab_profile(const std::wstring& description);

// Header edits: the device class ("mntr", "prtr", "scnr"...) and the creation date.
Bytes with_device_class(Bytes profile, const char* device_class);
Bytes with_date(Bytes profile, uint16_t year, uint16_t month, uint16_t day, uint16_t hour = 0);
// The profile with its description element replaced by these exact bytes (or removed when empty).
Bytes with_description_element(const Bytes& profile, const Bytes& element);

struct MlucRecord {
  std::string language;  // two letters
  std::string country;   // two letters
  std::u16string text;
};
Bytes mluc_element(const std::vector<MlucRecord>& records);
// A raw "mluc" record whose length is given in bytes, for odd and short lengths.
Bytes mluc_element_with_length(const std::u16string& text, uint32_t length_bytes);
Bytes desc_element(const std::string& text);

void write_file(const std::string& path, const Bytes& bytes);

}  // namespace icmtest
