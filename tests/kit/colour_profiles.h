// The colour profiles every program test runs with: before anything asks for the colour
// directory, it is pointed at a folder of its own holding these, and displays report the
// sRGB one. The default RGB setting, matching none of the descriptions, falls back to the first
// RGB profile in path order, which is the sRGB one.
#pragma once

#include <string>

namespace cmtest {

constexpr const wchar_t* kSrgbDescription = L"sRGB IEC61966-2.1";
constexpr const wchar_t* kLinearDescription = L"Linear RGB";
constexpr const wchar_t* kPressDescription = L"Press CMYK";

// The folder and the full paths of the three profiles in it.
const std::string& colour_directory();
std::wstring srgb_path();
std::wstring linear_path();
std::wstring press_path();

}  // namespace cmtest
