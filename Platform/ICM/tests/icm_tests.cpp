/*
 * Exercises the colour-management calls from opening a profile to converting bitmaps, and the
 * lookup of profile folders. Profiles come from the icmtest makers and mostly go in through
 * open_bytes, while chain turns the open handles into a transform with a single intent repeated.
 * Expected pixels are compared channel by channel, with a tolerance where rounding or table
 * interpolation plays a part. The folder tests change the shared icm_places settings and
 * environment variables, so they save the settings first and put them back at the end. The last
 * test feeds mutated profiles through the same calls.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "icm.h"
#include "icm_places.h"
#include "icm_test_profiles.h"
#include "mutated_bytes.h"
#include "win32_error.h"

namespace {

// The layer copies the bytes while opening, so passing a temporary vector works. The const_cast is
// there only because the locator's pointer is not const.
HPROFILE open_bytes(const icmtest::Bytes& bytes) {
  PROFILE locator{PROFILE_MEMBUFFER, const_cast<uint8_t*>(bytes.data()), static_cast<DWORD>(bytes.size())};
  return OpenColorProfileW(&locator, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
}

// The size is in bytes and includes the terminating zero. An empty path therefore passes a single
// zero character, which the layer reads as length 0.
HPROFILE open_path(const std::wstring& path) {
  PROFILE locator{PROFILE_FILENAME, const_cast<wchar_t*>(path.c_str()),
                  static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))};
  return OpenColorProfileW(&locator, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
}

// Takes the handles by value because the call wants a pointer to non-const ones. One intent is
// passed per profile, so the form with a single shared intent is not used here.
HTRANSFORM chain(std::vector<HPROFILE> profiles, DWORD intent = INTENT_PERCEPTUAL) {
  std::vector<DWORD> intents(profiles.size(), intent);
  return CreateMultiProfileTransform(profiles.data(), static_cast<DWORD>(profiles.size()), intents.data(),
                                     static_cast<DWORD>(intents.size()), 0, INDEX_DONT_CARE);
}

// For an xRGB pixel, shifts 0, 8 and 16 give blue, green and red, and 24 the unused byte.
uint32_t channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

TEST(IcmProfiles, HeaderElementsAndBytesOfAnOpenProfile) {
  const icmtest::Bytes bytes =
      icmtest::with_date(icmtest::with_device_class(icmtest::srgb_profile(L"Screen"), "mntr"), 2024, 5, 6, 7);
  HPROFILE p = open_bytes(bytes);
  ASSERT_NE(p, nullptr);
  BOOL valid = FALSE;
  EXPECT_TRUE(IsColorProfileValid(p, &valid));
  EXPECT_TRUE(valid);

  PROFILEHEADER h;
  ASSERT_TRUE(GetColorProfileHeader(p, &h));
  // The maker's bytes carry no padding, so the size in the header equals the whole length.
  EXPECT_EQ(h.phSize, bytes.size());
  EXPECT_EQ(h.phDataColorSpace, SPACE_RGB);
  EXPECT_EQ(h.phClass, CLASS_MONITOR);
  EXPECT_EQ(h.phDateTime[0], (2024u << 16) | 5u);  // year and month in one word, machine order
  EXPECT_EQ(h.phDateTime[1], (6u << 16) | 7u);

  DWORD size = 0;
  // The first call, without a buffer, gets the length; the second fills a buffer of exactly that
  // size.
  ASSERT_TRUE(GetColorProfileElement(p, 0x64657363, 0, &size, nullptr, nullptr));
  std::vector<uint8_t> element(size);
  ASSERT_TRUE(GetColorProfileElement(p, 0x64657363, 0, &size, element.data(), nullptr));
  // srgb_profile writes version 4.3 by default, which stores the description as "mluc".
  EXPECT_EQ(std::string(element.begin(), element.begin() + 4), "mluc");
  size = 0;
  EXPECT_FALSE(GetColorProfileElement(p, 0x41424344, 0, &size, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_TAG_NOT_FOUND);

  DWORD whole = 0;
  // Reports failure and still fills in the size, which the next steps depend on.
  EXPECT_FALSE(GetColorProfileFromHandle(p, nullptr, &whole));
  EXPECT_EQ(whole, bytes.size());
  std::vector<uint8_t> copy(whole);
  // Kept in its own variable because the failed call writes the needed size back into it.
  DWORD short_size = whole - 1;
  EXPECT_FALSE(GetColorProfileFromHandle(p, copy.data(), &short_size));
  ASSERT_TRUE(GetColorProfileFromHandle(p, copy.data(), &whole));
  EXPECT_EQ(copy, bytes);

  EXPECT_TRUE(CloseColorProfile(p));
  EXPECT_FALSE(CloseColorProfile(p));  // a closed handle is refused, not freed twice
  EXPECT_FALSE(GetColorProfileHeader(p, &h));
}

TEST(IcmProfiles, WhatDoesNotOpen) {
  EXPECT_EQ(open_path(L""), nullptr);
  EXPECT_EQ(open_path(L"/nonexistent/profile.icc"), nullptr);
  // At 400 bytes the junk passes the length check, so it is the signature at offset 36 that
  // refuses it.
  icmtest::Bytes junk(400, 7);
  EXPECT_EQ(open_bytes(junk), nullptr);
  icmtest::Bytes cut = icmtest::srgb_profile(L"Cut");
  // The first half still has a valid signature, which leaves the size claim as the reason for
  // refusal.
  cut.resize(cut.size() / 2);  // the header claims more than there is
  EXPECT_EQ(open_bytes(cut), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PROFILE);
}

TEST(IcmProfiles, FileOpenKeepsItsOwnCopy) {
  // The process id keeps test runs going on at the same time from sharing a file.
  const std::string path = testing::TempDir() + std::to_string(getpid()) + "_icm_file.icc";
  icmtest::write_file(path, icmtest::cmyk_printer_profile(L"Press"));
  HPROFILE p = open_path(std::wstring(path.begin(), path.end()));
  ASSERT_NE(p, nullptr);
  // With the file gone, the header below can only come from the copy made at opening.
  std::filesystem::remove(path);
  PROFILEHEADER h;
  ASSERT_TRUE(GetColorProfileHeader(p, &h));
  EXPECT_EQ(h.phDataColorSpace, SPACE_CMYK);
  EXPECT_EQ(h.phClass, CLASS_PRINTER);
  CloseColorProfile(p);
}

TEST(IcmEngine, OnlyInstalledEnginesAreSelected) {
  EXPECT_TRUE(SelectCMM(CMM_WINDOWS_DEFAULT));
  EXPECT_FALSE(SelectCMM(0x41444245));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_CMM);
  // The refused call must leave the earlier choice in place.
  EXPECT_EQ(plat::icm::selected_cmm(), CMM_WINDOWS_DEFAULT);
  EXPECT_TRUE(SelectCMM(0));
  EXPECT_EQ(plat::icm::selected_cmm(), CMM_WINDOWS_DEFAULT);
}

// sRGB to linear light: the standard curve's known values, the unused byte carried unchanged.
TEST(IcmTransforms, KnownConversionIntoLinearLight) {
  HPROFILE srgb = open_bytes(icmtest::srgb_profile(L"sRGB"));
  HPROFILE linear = open_bytes(icmtest::linear_rgb_profile(L"Linear"));
  HTRANSFORM t = chain({srgb, linear}, INTENT_RELATIVE_COLORIMETRIC);
  ASSERT_NE(t, nullptr);
  CloseColorProfile(srgb);  // the transform outlives its profiles
  CloseColorProfile(linear);
  struct Case {
    uint32_t in;
    uint32_t out;
  };
  // The values follow the sRGB curve: 0x80 is 128/255 = 0.502, which is about 0.216 in linear
  // light, and 0.216 * 255 is 55, or 0x37. In the same way 0xBC becomes about 0.503, or 0x80. The
  // top bytes all differ, so a lost or swapped one shows up.
  const Case cases[] = {{0x12000000, 0x12000000}, {0x34FFFFFF, 0x34FFFFFF}, {0x56808080, 0x56373737},
                        {0x78BCBCBC, 0x78808080}, {0x9A800000, 0x9A370000}};
  std::vector<uint32_t> row;
  for (const Case& c : cases) row.push_back(c.in);
  // Converts in place; a stride of 0 stands for five packed pixels, 20 bytes.
  ASSERT_TRUE(TranslateBitmapBits(t, row.data(), BM_xRGBQUADS, static_cast<DWORD>(row.size()), 1, 0, row.data(),
                                  BM_xRGBQUADS, 0, nullptr, 0));
  for (size_t i = 0; i < row.size(); ++i) {
    SCOPED_TRACE(i);
    // The unused byte must match exactly, while the colours may be one step off through rounding.
    EXPECT_EQ(channel(row[i], 24), channel(cases[i].out, 24));
    for (int shift : {0, 8, 16}) EXPECT_NEAR(channel(row[i], shift), channel(cases[i].out, shift), 1);
  }
  EXPECT_TRUE(DeleteColorTransform(t));
  // After deletion the handle is no longer in the table, so the call fails before it touches the
  // row.
  EXPECT_FALSE(TranslateBitmapBits(t, row.data(), BM_xRGBQUADS, 1, 1, 0, row.data(), BM_xRGBQUADS, 0, nullptr, 0));
}

TEST(IcmTransforms, StridesCallbackAndEmptyBitmaps) {
  HPROFILE srgb = open_bytes(icmtest::srgb_profile(L"sRGB"));
  HPROFILE linear = open_bytes(icmtest::linear_rgb_profile(L"Linear"));
  HTRANSFORM t = chain({srgb, linear});
  ASSERT_NE(t, nullptr);
  // Two rows of one pixel, eight bytes apart: the padding is left alone.
  uint32_t rows[4] = {0xFF808080, 0xDEADBEEF, 0xFF808080, 0xDEADBEEF};
  EXPECT_TRUE(TranslateBitmapBits(t, rows, BM_xRGBQUADS, 1, 2, 8, rows, BM_xRGBQUADS, 8, nullptr, 0));
  EXPECT_EQ(rows[1], 0xDEADBEEFu);
  EXPECT_EQ(rows[3], 0xDEADBEEFu);
  // A stride of eight bytes is two array elements, so rows[2] is the pixel of the second row.
  EXPECT_NEAR(channel(rows[2], 0), 0x37, 1);
  // A zero width or height succeeds without converting anything, even with strides of 0.
  EXPECT_TRUE(TranslateBitmapBits(t, rows, BM_xRGBQUADS, 0, 5, 0, rows, BM_xRGBQUADS, 0, nullptr, 0));
  EXPECT_TRUE(TranslateBitmapBits(t, rows, BM_xRGBQUADS, 5, 0, 0, rows, BM_xRGBQUADS, 0, nullptr, 0));
  // RGB pixels are not CMYK ones.
  EXPECT_FALSE(TranslateBitmapBits(t, rows, BM_CMYKQUADS, 1, 1, 0, rows, BM_xRGBQUADS, 0, nullptr, 0));
  // Goes on only while no row is done, so it stops the conversion after the first of the two rows.
  const PBMCALLBACKFN stop = [](ULONG, ULONG done, LPARAM) -> BOOL { return done < 1 ? TRUE : FALSE; };
  EXPECT_FALSE(TranslateBitmapBits(t, rows, BM_xRGBQUADS, 1, 2, 8, rows, BM_xRGBQUADS, 8, stop, 0));
  EXPECT_EQ(GetLastError(), ERROR_CANCELLED);
  DeleteColorTransform(t);
  CloseColorProfile(srgb);
  CloseColorProfile(linear);
}

TEST(IcmTransforms, CmykPixelsIntoRgb) {
  HPROFILE cmyk = open_bytes(icmtest::cmyk_printer_profile(L"Press"));
  HPROFILE srgb = open_bytes(icmtest::srgb_profile(L"sRGB"));
  HTRANSFORM t = chain({cmyk, srgb}, INTENT_RELATIVE_COLORIMETRIC);
  ASSERT_NE(t, nullptr);
  // Cyan in the top byte, black in the lowest.
  uint32_t in[3] = {0x00000000, 0x000000FF, 0xFF000000};
  uint32_t out[3] = {};
  ASSERT_TRUE(TranslateBitmapBits(t, in, BM_CMYKQUADS, 3, 1, 0, out, BM_xRGBQUADS, 0, nullptr, 0));
  for (int shift : {0, 8, 16}) {
    // No ink at all is white paper, 255 in each channel; full black alone is 0.
    EXPECT_NEAR(channel(out[0], shift), 255, 3);
    EXPECT_NEAR(channel(out[1], shift), 0, 3);
  }
  // Full cyan: no red, and the coarse table of the test profile keeps it within a few steps.
  EXPECT_LT(channel(out[2], 16), 40u);
  // Cyan ink takes away red only, so green and blue stay near 255. The bounds are wide because the
  // table is sampled at nine points per ink.
  EXPECT_GT(channel(out[2], 8), 230u);
  EXPECT_GT(channel(out[2], 0), 230u);
  DeleteColorTransform(t);
  CloseColorProfile(cmyk);
  CloseColorProfile(srgb);
}

// A proof: document, printer, display. Colours the printer holds come back as they went in;
// without going through the printer's device space the chain would not build at all.
TEST(IcmTransforms, ProofThroughAPrinterProfile) {
  HPROFILE srgb = open_bytes(icmtest::srgb_profile(L"sRGB"));
  HPROFILE press = open_bytes(icmtest::cmyk_printer_profile(L"Press"));
  HPROFILE display = open_bytes(icmtest::srgb_profile(L"Display"));
  // The printer profile stands inside the chain, so CreateMultiProfileTransform enters it twice.
  HTRANSFORM t = chain({srgb, press, display}, INTENT_RELATIVE_COLORIMETRIC);
  ASSERT_NE(t, nullptr);
  uint32_t px[3] = {0xFF000000, 0xFFFFFFFF, 0xFF808080};
  ASSERT_TRUE(TranslateBitmapBits(t, px, BM_xRGBQUADS, 3, 1, 0, px, BM_xRGBQUADS, 0, nullptr, 0));
  EXPECT_NEAR(channel(px[0], 8), 0, 4);
  EXPECT_NEAR(channel(px[1], 8), 255, 4);
  // Mid-grey gets a wider tolerance than black and white because it is interpolated in both of the
  // printer's tables.
  EXPECT_NEAR(channel(px[2], 8), 128, 6);
  DeleteColorTransform(t);
  for (HPROFILE p : {srgb, press, display}) CloseColorProfile(p);
}

TEST(IcmTransforms, ClosedOrMissingProfilesBuildNothing) {
  HPROFILE srgb = open_bytes(icmtest::srgb_profile(L"sRGB"));
  HPROFILE gone = open_bytes(icmtest::srgb_profile(L"Gone"));
  CloseColorProfile(gone);
  // A closed handle and a null one both fail at the lookup inside the loop.
  EXPECT_EQ(chain({srgb, gone}), nullptr);
  EXPECT_EQ(chain({srgb, nullptr}), nullptr);
  // A single profile is refused earlier, by the check that there are at least two.
  EXPECT_EQ(chain({srgb}), nullptr);
  CloseColorProfile(srgb);
}

TEST(IcmPlaces, ColourDirectoryAndDisplayProfile) {
  // icm_places returns a reference to shared settings, so they are copied here and restored at the
  // end for the tests that follow.
  plat::icm::IcmPlaces saved = plat::icm::icm_places();
  plat::icm::icm_places().color_directory = "/some/colour/dir/";
  DWORD size = 0;
  EXPECT_FALSE(GetColorDirectoryW(nullptr, nullptr, &size));
  // The trailing slash is not counted, but the terminating zero is: 16 characters need 17 units,
  // or 68 bytes with a four-byte wchar_t.
  EXPECT_EQ(size, (std::wstring(L"/some/colour/dir").size() + 1) * sizeof(wchar_t));
  std::vector<wchar_t> buffer(size / sizeof(wchar_t));
  ASSERT_TRUE(GetColorDirectoryW(nullptr, buffer.data(), &size));
  EXPECT_EQ(std::wstring(buffer.data()), L"/some/colour/dir");

  // The layer's own directory, with the sRGB profile that displays report in it. It lies in the
  // data folder: every folder beside the program's preferences is one of its workspaces.
  const std::string config = testing::TempDir() + std::to_string(getpid()) + "_icm_config";
  const std::string data = testing::TempDir() + std::to_string(getpid()) + "_icm_data";
  // Pointing both variables at temporary folders keeps the test out of the user's own ones.
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  // Empty settings select the layer's own directory and profile in place of the path set above.
  plat::icm::icm_places() = plat::icm::IcmPlaces{};
  wchar_t folder[512] = {};
  size = sizeof(folder);
  ASSERT_TRUE(GetColorDirectoryW(nullptr, folder, &size));
  EXPECT_EQ(std::wstring(folder), std::wstring(data.begin(), data.end()) + L"/Vantyr/Brisal/11.0/Color");
  EXPECT_FALSE(std::filesystem::exists(config + "/Vantyr/Brisal/11.0/Color"));
  // Counted in characters, whereas the directory call above takes its size in bytes.
  DWORD units = 1024;
  wchar_t path[1024] = {};
  EXPECT_FALSE(GetICMProfileW(nullptr, &units, path));
  // Any non-null value serves as the device context here; the call before it shows that null is
  // refused.
  ASSERT_TRUE(GetICMProfileW(reinterpret_cast<HDC>(1), &units, path));
  // rfind with position 0 tests for a prefix: the profile must lie inside the colour directory.
  EXPECT_EQ(std::wstring(path).rfind(folder, 0), 0u);
  HPROFILE display = open_path(path);
  ASSERT_NE(display, nullptr);
  PROFILEHEADER h;
  GetColorProfileHeader(display, &h);
  EXPECT_EQ(h.phDataColorSpace, SPACE_RGB);
  EXPECT_EQ(h.phClass, CLASS_MONITOR);
  CloseColorProfile(display);
  plat::icm::icm_places() = saved;
}


TEST(IcmPlaces, SharedProfileFoldersFollowTheDesktopsDataFolders) {
  const plat::icm::IcmPlaces saved = plat::icm::icm_places();
  plat::icm::icm_places() = plat::icm::IcmPlaces{};
  const std::string root = testing::TempDir() + std::to_string(getpid()) + "_icm_shared";
  // Leftovers from an earlier run under the same process id would change which folders exist.
  std::filesystem::remove_all(root);
  for (const char* made : {"/sys1/color/icc", "/sys2/color/icc", "/home/.color/icc", "/data/color/icc", "/data/icc"})
    std::filesystem::create_directories(root + made);
  const char* names[] = {"XDG_DATA_DIRS", "XDG_DATA_HOME", "HOME"};
  // An optional keeps a variable that was unset apart from one set to an empty string, so each can
  // be restored as it was.
  std::vector<std::optional<std::string>> before;
  for (const char* name : names) {
    const char* value = std::getenv(name);
    before.push_back(value ? std::optional<std::string>(value) : std::nullopt);
  }
  // The first data folder named is the most important; one that does not exist is passed over.
  setenv("XDG_DATA_DIRS", (root + "/sys1:relative:" + root + "/missing:" + root + "/sys2").c_str(), 1);
  setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  setenv("HOME", (root + "/home").c_str(), 1);
  // The least important folder comes first, so sys2 precedes sys1 although it is named later. The
  // relative entry and the missing folder are both left out.
  EXPECT_EQ(plat::icm::shared_color_directories(),
            (std::vector<std::string>{root + "/sys2/color/icc", root + "/sys1/color/icc", root + "/home/.color/icc",
                                      root + "/data/color/icc", root + "/data/icc"}));
  // A given list replaces the standard folders entirely, yet a folder in it that does not exist is
  // still dropped.
  plat::icm::icm_places().shared_directories = std::vector<std::string>{root + "/data/icc", root + "/missing"};
  EXPECT_EQ(plat::icm::shared_color_directories(), std::vector<std::string>{root + "/data/icc"});
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i]) setenv(names[i], before[i]->c_str(), 1);
    else unsetenv(names[i]);
  }
  plat::icm::icm_places() = saved;
  std::filesystem::remove_all(root);
}

// Mutations of every kind of profile the tests make: each opens or is refused, and an open one
// gives its header, its description element and, when the engine takes it, a transform into
// sRGB that converts a row, all within the bytes the profile holds.
TEST(IcmProfiles, MutatedProfilesOpenOrAreRefusedWithinTheirBytes) {
  // With 500 rounds over five seeds, each kind of profile is mutated 100 times.
  const std::vector<icmtest::Bytes> seeds = {icmtest::srgb_profile(L"sRGB"), icmtest::srgb_profile(L"Two", 2.1),
                                             icmtest::cmyk_printer_profile(L"Press"), icmtest::gray_profile(L"Grey"),
                                             icmtest::linear_rgb_profile(L"Linear")};
  HPROFILE srgb = open_bytes(icmtest::srgb_profile(L"Target"));
  ASSERT_NE(srgb, nullptr);
  // The fixed seed repeats the same mutations on each run, so the number in a failure's trace
  // leads back to the same bytes.
  std::mt19937 random(20261231u);
  int opened = 0;
  for (int i = 0; i < 500; ++i) {
    icmtest::Bytes bytes = seeds[size_t(i) % seeds.size()];
    // The header and tag table are where a profile reader goes wrong.
    testkit::mutate_bytes(bytes, random, 256);
    SCOPED_TRACE("mutation " + std::to_string(i));
    HPROFILE p = open_bytes(bytes);
    // A refusal is a valid outcome; only profiles that open are examined further.
    if (!p) continue;
    ++opened;
    PROFILEHEADER h;
    EXPECT_TRUE(GetColorProfileHeader(p, &h));
    DWORD size = 0;
    if (GetColorProfileElement(p, 0x64657363, 0, &size, nullptr, nullptr)) {
      std::vector<uint8_t> element(size);
      // The length from the first call must be good for the second. For an empty element data()
      // may be null, which counts as another size query and still succeeds.
      EXPECT_TRUE(GetColorProfileElement(p, 0x64657363, 0, &size, element.data(), nullptr));
    }
    BOOL valid = FALSE;
    if (IsColorProfileValid(p, &valid) && valid) {
      // No transform is also acceptable: grey profiles, for instance, have no bitmap layout in
      // build_for.
      if (HTRANSFORM t = chain({p, srgb})) {
        uint32_t row[4] = {0x00000000, 0x00FFFFFF, 0x00808080, 0x00123456};
        // The result is not checked, because the point is that the conversion stays within its
        // buffers, not which colours come out.
        TranslateBitmapBits(t, row, h.phDataColorSpace == SPACE_CMYK ? BM_CMYKQUADS : BM_xRGBQUADS, 4, 1, 0, row,
                            BM_xRGBQUADS, 0, nullptr, 0);
        DeleteColorTransform(t);
      }
    }
    EXPECT_TRUE(CloseColorProfile(p));
  }
  // Without this the test would pass even if each mutation were refused and nothing after opening
  // were ever run.
  EXPECT_GT(opened, 0);
  CloseColorProfile(srgb);
}

}  // namespace
