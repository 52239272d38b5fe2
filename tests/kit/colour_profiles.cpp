#include "colour_profiles.h"

#include <filesystem>

#include "icm_places.h"
#include "icm_test_profiles.h"
#include "scratch_root.h"

namespace cmtest {

namespace {

std::string make_folder() {
  // Goes with the test program's temporary folder when the program ends.
  const std::string folder = testkit::scratch_path("brisal_colour");
  std::filesystem::create_directories(folder);
  icmtest::write_file(folder + "/a_srgb.icc",
                      icmtest::with_device_class(icmtest::srgb_profile(kSrgbDescription), "mntr"));
  icmtest::write_file(folder + "/b_linear.icc", icmtest::linear_rgb_profile(kLinearDescription));
  icmtest::write_file(folder + "/c_press.icc", icmtest::cmyk_printer_profile(kPressDescription));
  plat::icm::icm_places().color_directory = folder;
  plat::icm::icm_places().display_profile = folder + "/a_srgb.icc";
  // The machine's own profiles would make every list depend on what it has installed.
  plat::icm::icm_places().shared_directories = std::vector<std::string>{};
  return folder;
}

std::wstring in_folder(const char* name) {
  const std::string path = colour_directory() + "/" + name;
  return std::wstring(path.begin(), path.end());
}

// Made while the test program starts, before any test asks for the colour directory.
const std::string& g_made = colour_directory();

}  // namespace

const std::string& colour_directory() {
  static const std::string folder = make_folder();
  return folder;
}

std::wstring srgb_path() { return in_folder("a_srgb.icc"); }
std::wstring linear_path() { return in_folder("b_linear.icc"); }
std::wstring press_path() { return in_folder("c_press.icc"); }

}  // namespace cmtest
