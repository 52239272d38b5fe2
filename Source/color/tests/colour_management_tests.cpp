#include <gtest/gtest.h>

#include <lcms2.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/files/resource_files.h"
#include "builtin_module.h"
#include "color/cm_convert_from_cmyk.h"
#include "color/cm_dialogs.h"
#include "color/cm_open_dialogs.h"
#include "color/cm_profile_choice.h"
#include "color/cm_proofing.h"
#include "color/cm_settings.h"
#include "color/CMDocument.h"
#include "color/CMSManager.h"
#include "color/cmyk_import.h"
#include "color/Win_CMProfile.h"
#include "color/Win_CMTransform.h"
#include "colour_profiles.h"
#include "desktop.h"
#include "document/layers/layers_provider.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_pool.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/StringTable.h"
#include "icm_places.h"
#include "program_alerts.h"
#include "icm_test_profiles.h"
#include "Framework/Win/Dialog.h"
#include "QZStringUTF8.h"
#include "question_keys.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "tile_engine_run.h"
#include "win32_registry.h"

namespace {

using icmtest::Bytes;
namespace fs = std::filesystem;

std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// A manager of its own over one folder (the program's manager scans the test colour directory).
class FolderManager : public CMSManager {
 public:
  explicit FolderManager(const std::string& folder) {
    rgbProfiles.clear(), cmykProfiles.clear(), outputProfiles.clear();
    ScanProfileFolder(wide(folder) + L"/");
  }
};

class ProfileFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps runs of other build folders, which may run at the same time, apart.
    folder = testing::TempDir() + "cm_folder_" + std::to_string(getpid()) + "_" +
             testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder);
    fs::create_directories(folder + "/sub");
  }
  void TearDown() override { fs::remove_all(folder); }
  void put(const std::string& name, const Bytes& bytes) { icmtest::write_file(folder + "/" + name, bytes); }
  std::wstring path(const std::string& name) const { return wide(folder + "/" + name); }
  std::string folder;
};

TEST_F(ProfileFolder, TheTablesKeepOneFilePerDescriptionInPathOrder) {
  // Profiles made without a date carry the time they were made, and the folder lists its
  // entries in no set order: the two "Screen" profiles (both output profiles) are dated apart so
  // that the output table keeps the later one whatever the order and the clock.
  put("B.icm", icmtest::with_date(icmtest::with_device_class(icmtest::srgb_profile(L"Screen"), "mntr"), 2020, 1, 1));
  put("a.icm", icmtest::with_device_class(icmtest::linear_rgb_profile(L"Scanner"), "scnr"));
  put("sub/press.any", icmtest::cmyk_printer_profile(L"Press"));
  put("sub/Screen-twin.icc", icmtest::with_date(icmtest::cmyk_printer_profile(L"Screen"), 2001, 1, 1));  // same text, other table
  put("older.icc", icmtest::with_date(icmtest::linear_rgb_profile(L"Dated"), 2001, 1, 1));
  put("newer.icc", icmtest::with_date(icmtest::linear_rgb_profile(L"Dated"), 2020, 1, 1));
  put("grey.icc", icmtest::gray_profile(L"Grey"));
  put("lab.icc", icmtest::lab_profile(L"Lab"));
  put("nodesc.icc", icmtest::with_description_element(icmtest::srgb_profile(L"x"), {}));
  put("text.txt", Bytes(300, 'x'));
  FolderManager m(folder);
  // Paths compare by code units: upper case before lower case.
  const CMProfileTable rgb{{path("B.icm"), L"Screen"}, {path("a.icm"), L"Scanner"}, {path("newer.icc"), L"Dated"}};
  EXPECT_EQ(m.rgbProfiles, rgb);
  std::vector<std::wstring> order;
  for (const auto& e : m.rgbProfiles) order.push_back(e.second);
  EXPECT_EQ(order, (std::vector<std::wstring>{L"Screen", L"Scanner", L"Dated"}));
  const CMProfileTable cmyk{{path("sub/Screen-twin.icc"), L"Screen"}, {path("sub/press.any"), L"Press"}};
  EXPECT_EQ(m.cmykProfiles, cmyk);
  // Display and printer profiles of either space; the scanner profile is not one.
  EXPECT_EQ(m.outputProfiles.count(path("B.icm")), 1u);
  EXPECT_EQ(m.outputProfiles.count(path("sub/press.any")), 1u);
  EXPECT_EQ(m.outputProfiles.count(path("a.icm")), 0u);
  EXPECT_EQ(profile_key_for_description(m.rgbProfiles, L"Dated"), path("newer.icc"));
  EXPECT_EQ(profile_key_for_description(m.rgbProfiles, L"dated"), L"");
}

TEST_F(ProfileFolder, OfEquallyDatedTwinsTheLaterEnteredStays) {
  put("one.icc", icmtest::with_date(icmtest::srgb_profile(L"Twin"), 2010, 1, 1));
  put("two.icc", icmtest::with_date(icmtest::srgb_profile(L"Twin"), 2010, 1, 1));
  FolderManager m(folder);
  ASSERT_EQ(m.rgbProfiles.size(), 1u);
  CMProfileTable table;
  const std::array<uint8_t, 12> same{};
  m.AddProfile(table, path("one.icc"), L"Twin", same);
  m.AddProfile(table, path("two.icc"), L"Twin", std::array<uint8_t, 12>{0x07, 0xDA});
  EXPECT_EQ(table.begin()->first, path("two.icc"));
  // A listed file that no longer opens dates as zero bytes, so the newcomer replaces it.
  fs::remove(folder + "/two.icc");
  m.AddProfile(table, path("one.icc"), L"Twin", same);
  EXPECT_EQ(table.begin()->first, path("one.icc"));
}

// Links are followed, but a folder linked into itself (twice over here, which would otherwise
// branch without end) is read once: each profile is entered once, under the path with no link.
TEST_F(ProfileFolder, AFolderLinkedIntoItselfIsScannedOnce) {
  struct CountingManager : CMSManager {
    explicit CountingManager(const std::string& folder) {
      rgbProfiles.clear(), cmykProfiles.clear(), outputProfiles.clear();
      ScanProfileFolder(wide(folder) + L"/");
    }
    void AddProfile(CMProfileTable& table, const std::wstring& path, const std::wstring& description,
                    const std::array<uint8_t, 12>& date) override {
      entered.insert(path);
      CMSManager::AddProfile(table, path, description, date);
    }
    std::set<std::wstring> entered;  // files entered, into any of the tables
  };
  put("screen.icc", icmtest::linear_rgb_profile(L"Screen"));
  put("sub/press.icc", icmtest::cmyk_printer_profile(L"Press"));
  fs::create_directory_symlink(folder, folder + "/loop");
  fs::create_directory_symlink(folder, folder + "/sub/back");
  // A link to a linked folder reaches the same folder again.
  fs::create_directory_symlink(folder + "/sub", folder + "/sub-again");
  CountingManager m(folder);
  ASSERT_EQ(m.entered.size(), 2u);
  EXPECT_EQ(profile_key_for_description(m.rgbProfiles, L"Screen").find(L"/loop/"), std::wstring::npos);
  EXPECT_EQ(m.rgbProfiles.size(), 1u);
  EXPECT_EQ(m.cmykProfiles.size(), 1u);
}

// Profiles the system installed are offered beside the colour directory's, which wins a tie.
TEST_F(ProfileFolder, TheSharedProfileFoldersAreScannedBeforeTheColourDirectory) {
  const std::string shared = folder + "/sub";
  put("sub/press.icc", icmtest::cmyk_printer_profile(L"System press"));
  put("sub/screen.icc", icmtest::with_date(icmtest::srgb_profile(L"Twin"), 2010, 1, 1));
  const plat::icm::IcmPlaces saved = plat::icm::icm_places();
  plat::icm::icm_places().shared_directories = std::vector<std::string>{shared};
  fs::create_directories(folder + "/colour");
  icmtest::write_file(folder + "/colour/screen.icc", icmtest::with_date(icmtest::srgb_profile(L"Twin"), 2010, 1, 1));
  plat::icm::icm_places().color_directory = folder + "/colour";
  FolderManager m(folder + "/none");
  m.BuildProfileLists();
  plat::icm::icm_places() = saved;
  EXPECT_EQ(profile_key_for_description(m.cmykProfiles, L"System press"), path("sub/press.icc"));
  EXPECT_EQ(profile_key_for_description(m.rgbProfiles, L"Twin"), path("colour/screen.icc"));
}

TEST(ColourEngines, TheAdobeModuleCountsOnlyUnderAnAdbeStringThatExportsTheEntry) {
  const char* key_path = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ICM\\ICMatchers";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key_path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_FALSE(adobe_cmm_registered());
  const DWORD number = 7;
  RegSetValueExA(key, "ADBE-number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
  const char module_name[] = "cm_test_matcher.dll";
  RegSetValueExA(key, "adbe", 0, REG_SZ, reinterpret_cast<const BYTE*>(module_name), sizeof(module_name));
  plat::BuiltinModule without;
  without.name = "cm_test_matcher.dll";
  plat::register_builtin_module(without);
  EXPECT_FALSE(adobe_cmm_registered());  // lower case does not count
  const std::string long_name = "ADBE" + std::string(200, 'x');
  RegSetValueExA(key, long_name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(module_name), sizeof(module_name));
  EXPECT_FALSE(adobe_cmm_registered());  // the module lacks the entry point
  plat::unregister_builtin_module("cm_test_matcher.dll");
  plat::BuiltinModule with;
  with.name = "cm_test_matcher.dll";
  with.exports.push_back({"CMTranslateColors", 0, plat::to_farproc(+[] { return 0; })});
  plat::register_builtin_module(with);
  EXPECT_TRUE(adobe_cmm_registered());
  plat::unregister_builtin_module("cm_test_matcher.dll");
  RegDeleteValueA(key, "ADBE-number");
  RegDeleteValueA(key, "adbe");
  RegDeleteValueA(key, long_name.c_str());
  RegCloseKey(key);
  // The program's manager lists the one engine it has, under its localised name.
  ASSERT_EQ(CMSManager::Instance()->engines.size(), 1u);
  EXPECT_EQ(CMSManager::Instance()->engines.begin()->first, kWindowsEngine);
  EXPECT_EQ(CMSManager::Instance()->engines.begin()->second, CMSManager::WindowsEngineName());
}

Bytes rgb_with_description(const Bytes& element) {
  return icmtest::with_description_element(icmtest::srgb_profile(L"x"), element);
}

TEST(ColourProfiles, DescriptionsComeFromEitherElementType) {
  struct Case {
    const char* what;
    Bytes element;
    std::wstring expected;  // empty: the open fails
  };
  const Case cases[] = {
      {"en/US wins", icmtest::mluc_element({{"fr", "FR", u"F"}, {"en", "GB", u"G"}, {"de", "DE", u"D"}, {"en", "US", u"U"}}), L"U"},
      {"the last en", icmtest::mluc_element({{"fr", "FR", u"F"}, {"en", "GB", u"G"}, {"en", "AU", u"A"}}), L"A"},
      {"the first record", icmtest::mluc_element({{"fr", "FR", u"F"}, {"de", "DE", u"D"}}), L"F"},
      {"one byte long", icmtest::mluc_element_with_length(u"Q", 1), L""},
      {"odd length", icmtest::mluc_element_with_length(u"AB", 3), L"A"},
      {"past the element", icmtest::mluc_element_with_length(u"AB", 400), L""},
      {"no records", icmtest::mluc_element({}), L""},
      {"single-byte text", icmtest::desc_element("Plain"), L"Plain"},
      {"empty single-byte text", icmtest::desc_element(""), L""},
      {"other type", Bytes{'t', 'e', 'x', 't', 0, 0, 0, 0, 'H', 'i', 0}, L""},
      {"missing", Bytes{}, L""},
  };
  ICMProfile* p = Win_CMProfile::Create();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes bytes = rgb_with_description(c.element);
    EXPECT_EQ(p->OpenFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size())), !c.expected.empty());
    EXPECT_EQ(p->description, c.expected);
    EXPECT_EQ(p->is_open(), !c.expected.empty());
  }
  p->Release();
}

TEST(ColourProfiles, OpeningReplacesWhatTheObjectHeldAndClosedObjectsAnswerNothing) {
  ICMProfile* p = Win_CMProfile::Create();
  EXPECT_FALSE(p->IsRGB() || p->IsCMYK() || p->IsOutputClass());
  EXPECT_EQ(p->CreationDateTime(), (std::array<uint8_t, 12>{}));
  EXPECT_EQ(p->GetProfileData(nullptr, 0), 0u);
  ASSERT_TRUE(p->Open(cmtest::press_path()));
  EXPECT_EQ(p->path, cmtest::press_path());
  EXPECT_TRUE(p->IsCMYK() && p->IsOutputClass() && !p->IsRGB());
  const Bytes srgb = icmtest::with_date(icmtest::srgb_profile(L"Own"), 2021, 3, 4, 5);
  ASSERT_TRUE(p->OpenFromMemory(srgb.data(), static_cast<uint32_t>(srgb.size())));
  EXPECT_EQ(p->path, L"");
  EXPECT_EQ(p->description, L"Own");
  const std::array<uint8_t, 12> date = p->CreationDateTime();
  EXPECT_EQ(date[0] | (date[1] << 8) | (date[2] << 16) | (date[3] << 24), (2021 << 16) | 3);
  const uint32_t size = p->GetProfileData(nullptr, 0);
  EXPECT_EQ(size, srgb.size());
  Bytes copy(size);
  EXPECT_EQ(p->GetProfileData(copy.data(), size - 1), 0u);
  EXPECT_EQ(p->GetProfileData(copy.data(), size), size);
  EXPECT_EQ(copy, srgb);
  // A failed open leaves the object closed, not on the profile before.
  const Bytes grey = icmtest::gray_profile(L"Grey");
  EXPECT_FALSE(p->OpenFromMemory(grey.data(), static_cast<uint32_t>(grey.size())));
  EXPECT_FALSE(p->is_open());
  EXPECT_EQ(p->description, L"");
  EXPECT_FALSE(p->Open(L""));
  p->Release();
}

uint32_t reversed(uint32_t v) { return __builtin_bswap32(v); }

TEST(ColourTransforms, BuildsReplaceTheOldTransformAndRecordTheirEngine) {
  ICMTransform* t = Win_CMTransform::Create();
  EXPECT_EQ(t->EngineId(), selected_cm_engine());
  EXPECT_EQ(t->EngineId(), kWindowsEngine);
  ICMProfile* closed = Win_CMProfile::Create();
  EXPECT_FALSE(t->CreateDisplayTransform(closed));
  EXPECT_EQ(t->handle, nullptr);
  ICMProfile* linear = Win_CMProfile::Create();
  ASSERT_TRUE(linear->Open(cmtest::linear_path()));
  EXPECT_TRUE(t->CreateDisplayTransform(linear));
  HTRANSFORM first = t->handle;
  EXPECT_TRUE(t->Create(linear, linear, 0, INTENT_PERCEPTUAL));
  EXPECT_EQ(t->EngineId(), 0u);
  uint32_t px = 0xFF102030;
  EXPECT_FALSE(TranslateBitmapBits(first, &px, BM_xRGBQUADS, 1, 1, 0, &px, BM_xRGBQUADS, 0, nullptr, 0));
  // The proof of the linear document through the chosen proof profile to the display.
  EXPECT_TRUE(t->CreateProofTransform(linear));
  EXPECT_EQ(t->EngineId(), kWindowsEngine);
  EXPECT_FALSE(t->CreateProofTransform(closed));
  EXPECT_EQ(t->handle, nullptr);
  t->Release();
  closed->Release();
  linear->Release();
}

TEST(ColourTransforms, TheAdobeEngineHasEachPixelsBytesReversedAroundTheTranslation) {
  ICMProfile* srgb = Win_CMProfile::Create();
  ICMProfile* linear = Win_CMProfile::Create();
  ASSERT_TRUE(srgb->Open(cmtest::srgb_path()));
  ASSERT_TRUE(linear->Open(cmtest::linear_path()));
  ICMTransform* t = Win_CMTransform::Create();
  ASSERT_TRUE(t->Create(srgb, linear, kWindowsEngine, INTENT_RELATIVE_COLORIMETRIC));
  const uint32_t in[2] = {0x20406080, 0x80604020};
  uint32_t plain[2] = {in[0], in[1]};
  ASSERT_TRUE(CMSManager::Instance()->TranslatePixels(t, plain, 8, 1));
  t->engineId = kAdobeEngine;
  uint32_t adobe[2] = {reversed(in[0]), reversed(in[1])};
  ASSERT_TRUE(CMSManager::Instance()->TranslatePixels(t, adobe, 8, 1));
  EXPECT_EQ(reversed(adobe[0]), plain[0]);
  EXPECT_EQ(reversed(adobe[1]), plain[1]);
  // Nothing to translate: no reversal, and a success.
  uint32_t untouched = in[0];
  EXPECT_TRUE(CMSManager::Instance()->TranslatePixels(t, &untouched, 3, 5));
  EXPECT_TRUE(CMSManager::Instance()->TranslatePixels(t, &untouched, 4, 0));
  EXPECT_EQ(untouched, in[0]);
  // Into a second buffer, the output comes back in the program's order and the input stays reversed.
  uint32_t source[2] = {reversed(in[0]), reversed(in[1])};
  uint32_t out[2] = {};
  ASSERT_TRUE(CMSManager::Instance()->TranslateToRgb(t, source, 0, out, 8, 1));
  EXPECT_EQ(reversed(out[0]) & 0x00FFFFFF, plain[0] & 0x00FFFFFF);
  EXPECT_EQ(source[0], in[0]);
  EXPECT_FALSE(CMSManager::Instance()->TranslatePixels(nullptr, plain, 8, 1));
  t->Release();
  srgb->Release();
  linear->Release();
}

TEST(ColourSettings, IntentsExchangeSaturationAndRelative) {
  const std::pair<int16_t, int32_t> cases[] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {7, 7}, {-1, -1}};
  for (const auto& [index, constant] : cases) EXPECT_EQ(icm_intent_from_setting(index), constant) << index;
}

TEST(ColourSettings, ReadersSeeTheDialogsLiveValuesAndTheDefaultsOtherwise) {
  EXPECT_EQ(cm_icm_intent(), INTENT_PERCEPTUAL);
  EXPECT_EQ(cm_rgb_policy(), 0);
  EXPECT_EQ(cm_cmyk_policy(), 0);
  EXPECT_FALSE(cm_mismatch_profile_setting());
  EXPECT_FALSE(cm_missing_profile_setting());
  EXPECT_EQ(selected_cm_engine(), kWindowsEngine);
  // The stored texts match no profile, so the first of each table stands in.
  EXPECT_EQ(cm_default_rgb_profile_path(), cmtest::srgb_path());
  EXPECT_EQ(cm_default_cmyk_profile_path(), cmtest::press_path());
  EXPECT_EQ(default_rgb_profile()->description, cmtest::kSrgbDescription);
  EXPECT_EQ(proofing_icm_intent(), INTENT_RELATIVE_COLORIMETRIC);
  EXPECT_EQ(proofing_profile_path(), cmtest::srgb_path());
  {
    CMSettingsDialogData live;
    EXPECT_EQ(live.engines.GetValue(), std::vector<std::wstring>{CMSManager::WindowsEngineName()});
    EXPECT_EQ(live.defaultRgb.GetValue(),
              (std::vector<std::wstring>{cmtest::kSrgbDescription, cmtest::kLinearDescription}));
    live.intent.SetValue(kIntentIndexSaturation);
    live.defaultRgbSelected.SetValue(cmtest::kLinearDescription);
    live.engineSelected.SetValue(L"no such engine");
    EXPECT_EQ(cm_icm_intent(), INTENT_SATURATION);
    EXPECT_EQ(cm_default_rgb_profile_path(), cmtest::linear_path());
    EXPECT_EQ(default_rgb_profile()->description, cmtest::kLinearDescription);
    EXPECT_EQ(selected_cm_engine(), 0u);
  }
  EXPECT_EQ(default_rgb_profile()->description, cmtest::kSrgbDescription);
}

// The shipped texts name the sRGB profile the colour layer always provides as the default RGB
// profile, so that a fresh account gets it wherever the profiles the system installed sort.
TEST(ColourSettings, TheShippedDefaultRgbProfileIsSrgbWhereverItSorts) {
  const std::string shipped = std::string(BRISAL_SHIPPED_PROGRAM_FOLDER) + "Resources/EN/BrisalStrings.xml";
  StringTable::Release();
  ASSERT_TRUE(StringTable::Instance()->LoadFile(TQZStringUTF8(shipped), false)) << shipped;
  const std::wstring initial = CMSManager::DefaultRgbProfileName();
  const std::wstring label = StringTable::Instance()->LookupPath("Color Management|Default RGB profile label");
  StringTable::Release();
  EXPECT_EQ(initial, cmtest::kSrgbDescription);
  EXPECT_EQ(label, L"Default RGB profile:");
  // A system profile that sorts before the layer's own does not take its place.
  const CMProfileTable installed{{L"/usr/share/color/icc/a98.icc", L"Wide gamut RGB"},
                                 {L"/work/home/.config/Color/sRGB.icc", cmtest::kSrgbDescription}};
  Vantyr::Brisal::Framework::DataSource<std::vector<std::wstring>> list("cm-test-fresh-list", {}, false);
  Vantyr::Brisal::Framework::DataSource<std::wstring> chosen("cm-test-fresh-chosen", initial, false);
  fill_profile_list(installed, list, chosen);
  EXPECT_EQ(chosen.GetValue(), cmtest::kSrgbDescription);
}

// Counts what a list source tells its listeners.
struct CountingListener : Vantyr::Brisal::Framework::IDataListener {
  void DataChanged(Vantyr::Brisal::Framework::IDataSource*) override { ++changes; }
  int changes = 0;
};

TEST(ColourSettings, FillingAListTellsOnlyOfAChangeAndKeepsAListedSelection) {
  Vantyr::Brisal::Framework::DataSource<std::vector<std::wstring>> named("cm-test-list", {}, false);
  Vantyr::Brisal::Framework::DataSource<std::wstring> chosen("cm-test-chosen", L"B", false);
  CountingListener heard;
  named.AddListener(&heard, false);
  const CMProfileTable table{{L"/1", L"A"}, {L"/2", L"B"}};
  fill_profile_list(table, named, chosen);
  EXPECT_EQ(heard.changes, 1);
  EXPECT_EQ(chosen.GetValue(), L"B");
  fill_profile_list(table, named, chosen);
  EXPECT_EQ(heard.changes, 1);
  chosen.SetValue(L"gone");
  fill_profile_list(table, named, chosen);
  EXPECT_EQ(chosen.GetValue(), L"A");
  fill_profile_list(CMProfileTable{}, named, chosen);
  EXPECT_EQ(chosen.GetValue(), L"A");  // an empty list leaves the selection
  named.RemoveListener(&heard);
}

// A document's colour state, with the settings held open as the settings dialog holds them.
// A document receiving a placed image: 4 x 4 pixels of white paper once asked for. Released (and
// the current document given back) before the tile engine stops, also when an assertion ends
// the test early.
struct ReceivingDocument {
  canvas& document = *new canvas;
  canvas* before = current_canvas;
  ~ReceivingDocument() {
    current_canvas = before;
    release_cruiser(&document);
  }
  bool paper_pixels() {
    document.is_canvas = 1;
    return document.planes[plane_colour].adopt(IRIP::CreatePictureDatabase(4, 4, 0x00FFFFFF, tdt_pixel32, 0, 0),
                                               &document);
  }
};

class DocumentColour : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string main_file = BRISAL_MAIN_RESOURCE_FILE;
    set_program_folder(TQZStringUTF8(main_file.substr(0, main_file.rfind("Resources/"))));
    Layers::Instance();  // as in the running program, whose layers model ticks while a question is up
    cm = CMDocument::Create();
    ASSERT_NE(cm, nullptr);
  }
  void TearDown() override {
    stop_answering_place_question();
    delete cm;
    set_program_folder(TQZStringUTF8(""));
  }
  bool resolve(const Bytes& embedded, bool interactive, bool placing = false, canvas* target = nullptr) {
    return cm->ResolveOpenProfile(target, embedded.empty() ? nullptr : embedded.data(),
                                  static_cast<uint32_t>(embedded.size()), L"picture.rif", &convert, placing,
                                  interactive);
  }
  // The place question, when it comes, is answered with the choice and OK, whenever the
  // interface thread's queue runs empty. The desktop's own idle would wait for no timer at all to
  // be pending, and the layers model's tick is always pending: the question would stay up.
  void answer_place_question(std::wstring answer) { answer_question("Dialog-PlaceProfileMismatch-Selector", answer); }
  // Any question: the named text source of its dialog is set to the answer, as its control
  // would, and the dialog confirmed.
  void answer_question(const char* source, std::wstring answer) {
    answer_source() = source;
    place_answer() = std::move(answer);
    answering = SetWindowsHookExW(WH_FOREGROUNDIDLE, answer_the_place_question, nullptr, GetCurrentThreadId());
    ASSERT_NE(answering, nullptr);
  }
  void stop_answering_place_question() {
    if (answering) UnhookWindowsHookEx(answering);
    answering = nullptr;
  }
  static std::string& answer_source() {
    static std::string name;
    return name;
  }
  static std::wstring& place_answer() {
    static std::wstring answer;
    return answer;
  }
  static LRESULT CALLBACK answer_the_place_question(int code, WPARAM wparam, LPARAM lparam) {
    auto* choice = Vantyr::Brisal::Framework::find_data_source<std::wstring>(answer_source().c_str());
    HWND dialog = GetActiveWindow();
    if (choice && dialog && choice->GetValue() != place_answer()) {
      choice->SetValue(place_answer());
      PostMessageW(dialog, WM_KEYDOWN, VK_RETURN, 0);
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }
  HHOOK answering = nullptr;
  plat::test::Desktop desktop;
  CMSettingsDialogData settings;
  CMDocument* cm = nullptr;
  uint8_t convert = 9;
};

TEST_F(DocumentColour, ProofingImpliesColourManagement) {
  EXPECT_EQ(cm->GetProfile()->path, cmtest::srgb_path());
  EXPECT_TRUE(cm->display_transform_applies());
  cm->SetColorManaged(false);
  EXPECT_TRUE(cm->SetProofing(true));
  EXPECT_TRUE(cm->IsColorManaged());
  cm->SetColorManaged(false);
  EXPECT_FALSE(cm->IsProofing());
  EXPECT_TRUE(cm->SetNoProfile(true));
  EXPECT_EQ(cm->GetProfileData(nullptr, 0), default_rgb_profile()->GetProfileData(nullptr, 0));
}

TEST_F(DocumentColour, OpeningDecidesTheProfileFromTheFileAndTheSettings) {
  const Bytes linear = icmtest::linear_rgb_profile(cmtest::kLinearDescription);
  const Bytes press = icmtest::cmyk_printer_profile(cmtest::kPressDescription);
  // Without questions: the file's profile when it has a usable one, else the default.
  ASSERT_TRUE(resolve(linear, false));
  EXPECT_EQ(cm->GetProfile()->description, cmtest::kLinearDescription);
  EXPECT_FALSE(cm->ProfileChanged());
  EXPECT_EQ(convert, 0);
  ASSERT_TRUE(resolve(press, false));  // a CMYK profile is no document profile
  EXPECT_EQ(cm->GetProfile()->path, cmtest::srgb_path());
  EXPECT_TRUE(cm->ProfileChanged());
  delete cm;
  cm = CMDocument::Create();
  // No profile, asking off: the document has none and is not colour-managed.
  ASSERT_TRUE(resolve({}, true));
  EXPECT_TRUE(cm->HasNoProfile());
  EXPECT_FALSE(cm->IsColorManaged());
  EXPECT_FALSE(cm->ProfileChanged());  // nothing in the file was replaced, nobody was asked
  // The RGB policy alone decides when the question is off.
  settings.rgbPolicy.SetValue(1);
  ASSERT_TRUE(resolve(linear, true));
  EXPECT_EQ(cm->GetProfile()->path, cmtest::srgb_path());
  EXPECT_TRUE(cm->IsColorManaged());
}

TEST_F(DocumentColour, TheMismatchQuestionIsAnsweredOrCancelled) {
  const Bytes linear = icmtest::linear_rgb_profile(cmtest::kLinearDescription);
  settings.mismatchProfile.SetValue(true);
  // A cancel leaves colour management as the document had it, switched off here.
  cm->SetColorManaged(false);
  {
    testkit::QuestionKeys cancelling({"Dialog-ProfileMismatch-Selector"}, VK_ESCAPE);
    ASSERT_TRUE(cancelling.hooked());
    EXPECT_FALSE(resolve(linear, true));
    EXPECT_EQ(cancelling.answered(), 1);
  }
  EXPECT_FALSE(cm->ProfileChanged());
  EXPECT_FALSE(cm->IsColorManaged());
  EXPECT_EQ(cm->GetProfile()->path, cmtest::srgb_path());
  // OK on the untouched dialog takes the default profile.
  {
    testkit::QuestionKeys confirming({"Dialog-ProfileMismatch-Selector"}, VK_RETURN);
    ASSERT_TRUE(confirming.hooked());
    EXPECT_TRUE(resolve(linear, true));
    EXPECT_EQ(confirming.answered(), 1);
  }
  EXPECT_EQ(cm->GetProfile()->path, cmtest::srgb_path());
  EXPECT_TRUE(cm->ProfileChanged());
  // The same description as the default's asks nothing.
  const Bytes srgb = icmtest::srgb_profile(cmtest::kSrgbDescription);
  EXPECT_TRUE(resolve(srgb, true));
  EXPECT_EQ(cm->GetProfile()->path, L"");
}

// An artist who picks a profile in the mismatch question's list opens the file in that one.
TEST_F(DocumentColour, PickingAProfileInTheMismatchListOpensTheFileInIt) {
  const Bytes own = icmtest::srgb_profile(L"Came with the file");
  settings.mismatchProfile.SetValue(true);
  answer_question("Dialog-ProfileMismatch-RGBProfiles-Selected", cmtest::kLinearDescription);
  ASSERT_TRUE(resolve(own, true));
  EXPECT_EQ(cm->GetProfile()->description, cmtest::kLinearDescription);
  EXPECT_TRUE(cm->ProfileChanged());
}

TEST_F(DocumentColour, TheMissingProfileQuestionOffersDefaultListAndNone) {
  settings.missingProfile.SetValue(true);
  {
    testkit::QuestionKeys confirming({"Dialog-MissingProfile-Selector"}, VK_RETURN);
    ASSERT_TRUE(confirming.hooked());
    EXPECT_TRUE(resolve({}, true));
    EXPECT_EQ(confirming.answered(), 1);
  }
  EXPECT_EQ(cm->GetProfile()->path, cmtest::srgb_path());
  EXPECT_TRUE(cm->ProfileChanged());
  std::wstring picked = L"left";
  testkit::QuestionKeys cancelling({"Dialog-MissingProfile-Selector"}, VK_ESCAPE);
  ASSERT_TRUE(cancelling.hooked());
  EXPECT_EQ(run_missing_profile_dialog(L"x", picked), Cancelled);
  EXPECT_EQ(cancelling.answered(), 1);
  EXPECT_EQ(picked, L"left");
}

TEST_F(DocumentColour, PlacingFollowsTheReceivingDocument) {
  canvas receiving;
  ASSERT_NE(receiving.colour_document, nullptr);
  canvas* before = current_canvas;
  current_canvas = &receiving;
  // The same description, or none: taken into the receiving document's profile without asking.
  ASSERT_TRUE(resolve(icmtest::srgb_profile(cmtest::kSrgbDescription), true, true, &receiving));
  EXPECT_EQ(convert, 1);
  ASSERT_TRUE(resolve({}, true, true, &receiving));
  EXPECT_EQ(convert, 1);
  // Another profile asks; Escape abandons the placing.
  {
    testkit::QuestionKeys cancelling({"Dialog-PlaceProfileMismatch-Selector"}, VK_ESCAPE);
    ASSERT_TRUE(cancelling.hooked());
    EXPECT_FALSE(resolve(icmtest::linear_rgb_profile(cmtest::kLinearDescription), true, true, &receiving));
    EXPECT_EQ(cancelling.answered(), 1);
  }
  current_canvas = before;
}

// Placed in the image's own profile, the receiving document is converted into that profile through
// the settings' rendering intent, once the place goes ahead: the answer comes before the Place
// dialog, and a place cancelled there must leave the document's colours and history as they were.
// The image's profile here is the standard one with a media white of its own, so the absolute
// intent moves the paper white and the others keep it.
TEST_F(DocumentColour, PlacingInTheImagesProfileConvertsTheDocumentThroughTheSettingsIntent) {
  riptest::TileEngineRun tiles;
  ASSERT_TRUE(tiles.start("cm_place"));
  cmsHPROFILE made = cmsCreate_sRGBProfile();
  cmsCIEXYZ warm{0.98, 1.0, 0.62};
  cmsWriteTag(made, cmsSigMediaWhitePointTag, &warm);
  cmsMLU* name = cmsMLUalloc(nullptr, 1);
  cmsMLUsetWide(name, "en", "US", L"Warm paper");
  cmsWriteTag(made, cmsSigProfileDescriptionTag, name);
  cmsMLUfree(name);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(made, nullptr, &size);
  Bytes warm_paper(size);
  cmsSaveProfileToMem(made, warm_paper.data(), &size);
  cmsCloseProfile(made);
  const Bytes standard = icmtest::srgb_profile(cmtest::kSrgbDescription);

  ReceivingDocument going;
  canvas& receiving = going.document;
  ASSERT_TRUE(going.paper_pixels());
  receiving.colour_document->AssignProfileData(standard.data(), static_cast<uint32_t>(standard.size()));
  current_canvas = &receiving;
  settings.intent.SetValue(kIntentIndexAbsolute);
  // The question is answered with the image's profile.
  answer_place_question(L"ImageProfile");
  UndoRecord* earlier = allocate_undo_record();
  ASSERT_NE(earlier, nullptr);
  list_append(receiving.undo_records, earlier->link);
  const bool placed = resolve(warm_paper, true, true, &receiving);
  stop_answering_place_question();
  ASSERT_TRUE(placed);
  EXPECT_EQ(convert, 0);
  uint32_t paper = 0;
  receiving.plane_database(plane_colour)->pb_get(1, 1, 1, &paper);
  EXPECT_EQ(paper, 0x00FFFFFFu) << "converted before the place went ahead";
  EXPECT_EQ(receiving.colour_document->GetProfile()->description, cmtest::kSrgbDescription);
  EXPECT_FALSE(list_head_empty(receiving.undo_records)) << "history freed before the place went ahead";
  // The place goes ahead.
  cm->ApplyPlaceEffect(&receiving);
  EXPECT_EQ(receiving.colour_document->GetProfile()->description, L"Warm paper");
  receiving.plane_database(plane_colour)->pb_get(1, 1, 1, &paper);
  // Against the image's warm white the document's own white is a cold one: red falls, blue stays
  // (the channels are 0xRRGGBB).
  EXPECT_LT((paper >> 16) & 0xFF, 0xF0u);
  EXPECT_GT(paper & 0xFF, 0xF0u);
}

// A document whose pixels could not be converted into the placed image's profile (its own
// profile does not open, so no transform can be built) keeps the profile its pixels are in.
TEST_F(DocumentColour, PlacingInTheImagesProfileKeepsTheDocumentsProfileWhenTheConversionFails) {
  riptest::TileEngineRun tiles;
  ASSERT_TRUE(tiles.start("cm_place_failed"));
  ReceivingDocument going;
  canvas& receiving = going.document;
  ASSERT_TRUE(going.paper_pixels());
  receiving.colour_document->AssignProfileFile(L"/no/such/profile.icc");
  ASSERT_FALSE(receiving.colour_document->GetProfile()->is_open());
  current_canvas = &receiving;
  answer_place_question(L"ImageProfile");
  const bool placed = resolve(icmtest::linear_rgb_profile(cmtest::kLinearDescription), true, true, &receiving);
  stop_answering_place_question();
  ASSERT_TRUE(placed);
  cm->ApplyPlaceEffect(&receiving);
  EXPECT_FALSE(receiving.colour_document->GetProfile()->is_open());
  EXPECT_NE(receiving.colour_document->GetProfile()->description, cmtest::kLinearDescription);
  uint32_t paper = 0;
  receiving.plane_database(plane_colour)->pb_get(1, 1, 1, &paper);
  EXPECT_EQ(paper, 0x00FFFFFFu);
}

// Placed without a profile, the receiving document goes without one of its own only once the
// place goes ahead; the effect is carried out once.
TEST_F(DocumentColour, PlacingWithoutAProfileDropsTheDocumentsOnlyWhenThePlaceGoesAhead) {
  canvas receiving;
  canvas* before = current_canvas;
  current_canvas = &receiving;
  answer_place_question(L"NoProfile");
  const bool placed = resolve(icmtest::linear_rgb_profile(cmtest::kLinearDescription), true, true, &receiving);
  stop_answering_place_question();
  EXPECT_TRUE(placed);
  EXPECT_TRUE(cm->HasNoProfile());
  EXPECT_FALSE(receiving.colour_document->HasNoProfile()) << "dropped before the place went ahead";
  cm->ApplyPlaceEffect(&receiving);
  EXPECT_TRUE(receiving.colour_document->HasNoProfile());
  receiving.colour_document->SetNoProfile(false);
  cm->ApplyPlaceEffect(&receiving);
  EXPECT_FALSE(receiving.colour_document->HasNoProfile());
  current_canvas = before;
}

TEST_F(DocumentColour, CmykImportsConvertFromTheProfileTheSettingsChoose) {
  const Bytes press = icmtest::cmyk_printer_profile(cmtest::kPressDescription);
  {
    // Without questions and without a profile of its own: the default CMYK profile.
    CmykImportConverter converter(L"scan.tif");
    ASSERT_TRUE(converter.Prepare(cm, nullptr, 0, false, false));
    EXPECT_EQ(converter.source->path, cmtest::press_path());
    uint32_t row[2] = {0x000000FF, 0x00000000};  // full black, paper
    uint32_t out[2] = {};
    ASSERT_TRUE(converter.ConvertRow(row, out, 2));
    EXPECT_LT(out[0] & 0xFF, 8u);
    EXPECT_GT(out[1] & 0xFF, 247u);
    EXPECT_FALSE(converter.ConvertRow(row, out, -1));
  }
  {
    settings.cmykPolicy.SetValue(2);
    CmykImportConverter converter(L"scan.tif");
    EXPECT_FALSE(converter.Prepare(cm, press.data(), static_cast<uint32_t>(press.size()), false, true));
    EXPECT_FALSE(converter.cancelled);  // the settings refused it: nobody was asked
  }
  {
    // Policy 0 without a usable profile asks; Escape refuses, as the artist's Cancel.
    settings.cmykPolicy.SetValue(0);
    CmykImportConverter converter(L"scan.tif");
    testkit::QuestionKeys cancelling({"Dialog-CMConvertFromCMYK-Info"}, VK_ESCAPE);
    ASSERT_TRUE(cancelling.hooked());
    EXPECT_FALSE(converter.Prepare(cm, nullptr, 0, false, true));
    EXPECT_TRUE(converter.cancelled);
    EXPECT_EQ(cancelling.answered(), 1);
  }
}

}  // namespace

namespace {

TEST_F(DocumentColour, TheAssignListHoldsTheDocumentsOwnProfileWhenItIsNotInstalled) {
  const Bytes own = icmtest::srgb_profile(L"Came with the file");
  cm->AssignProfileData(own.data(), static_cast<uint32_t>(own.size()));
  {
    AssignProfileDialogData data(cm);
    EXPECT_EQ(data.profiles.at(kAssignOwnProfileKey), L"Came with the file");
    EXPECT_EQ(data.profileList.GetValue().size(), 3u);
    EXPECT_EQ(data.selector.GetValue(), L"DefaultProfile");
    EXPECT_EQ(data.defaultProfileName, cmtest::kSrgbDescription);
  }
  cm->SetNoProfile(true);
  AssignProfileDialogData data(cm);
  EXPECT_EQ(data.profiles.count(kAssignOwnProfileKey), 0u);  // standing on the default, which is listed
  EXPECT_EQ(data.selector.GetValue(), L"NoProfile");
}

// Picking a profile in the list is what an artist does to assign it: OK then assigns that one.
TEST_F(DocumentColour, PickingAProfileInTheAssignListChoosesIt) {
  AssignProfileDialogData data(cm);
  const std::wstring opened_on = data.selectedProfile.GetValue();
  data.selectedProfile.SetValue(opened_on);
  EXPECT_EQ(data.selector.GetValue(), L"DefaultProfile");
  data.selectedProfile.SetValue(cmtest::kLinearDescription);
  EXPECT_EQ(data.selector.GetValue(), L"SelectedProfile");
  data.selectedProfile.SetValue(opened_on);  // back on the first entry: still the list's choice
  EXPECT_EQ(data.selector.GetValue(), L"SelectedProfile");
}

TEST_F(DocumentColour, TheConvertDialogNamesTheDocumentsProfileAndOffersTheEngines) {
  ConvertToProfileDialogData data(cm);
  EXPECT_EQ(data.current.GetValue(), cmtest::kSrgbDescription);
  EXPECT_EQ(data.engines.GetValue(), std::vector<std::wstring>{CMSManager::WindowsEngineName()});
  EXPECT_EQ(data.engineSelected.GetValue(), CMSManager::WindowsEngineName());
  EXPECT_TRUE(data.flatten.GetValue());
  cm->AssignProfileFile(L"");
  ConvertToProfileDialogData unknown(cm);
  EXPECT_EQ(unknown.current.GetValue(), StringTable::Instance()->Lookup(L"CM Convert Dialog", L"Unknown Profile"));
}

TEST_F(DocumentColour, TheProofingDialogConfirmsTheCurrentDocumentsSwitch) {
  canvas document;
  canvas* before = current_canvas;
  current_canvas = &document;
  document.colour_document->SetProofing(true);
  {
    ProofingDialogData data;
    EXPECT_TRUE(data.turnOn.GetValue());
    EXPECT_TRUE(data.turnOnEnabled.GetValue());
    EXPECT_EQ(data.renderingIntent.GetValue(), kIntentIndexRelative);
    // The output profiles: the two display profiles and the printer profile.
    EXPECT_EQ(data.profiles.GetValue(), (std::vector<std::wstring>{cmtest::kSrgbDescription, cmtest::kLinearDescription,
                                                                   cmtest::kPressDescription}));
  }
  {
    testkit::QuestionKeys confirming({"Dialog-CMProofing-TurnOn"}, VK_RETURN);
    ASSERT_TRUE(confirming.hooked());
    run_color_proofing_dialog();
    EXPECT_EQ(confirming.answered(), 1);
  }
  EXPECT_TRUE(document.colour_document->IsProofing());
  EXPECT_NE(document.colour_document->GetTransform()->handle, nullptr);
  current_canvas = before;
}

}  // namespace

namespace {

TEST(ColourSettings, TheProgramsProfileFolderIsFoundAmongItsResources) {
  testkit::ProgramAlerts resources;  // the main resource file, whose string list names the folder
  ASSERT_TRUE(resources.open());
  const std::string root = testing::TempDir() + std::to_string(getpid()) + "_cm_program";
  fs::remove_all(root);
  set_program_folder(TQZStringUTF8(root + "/"));
  EXPECT_EQ(cm_profile_content_folder_path(), L"");
  fs::create_directories(root + "/Resources/Color Profiles");
  const std::wstring found = cm_profile_content_folder_path();
  set_program_folder(TQZStringUTF8(""));
  fs::remove_all(root);
  EXPECT_EQ(found, wide(root) + L"/Resources/Color Profiles/");
}

}  // namespace

namespace {

// The word-wrapped texts of a window's labels that need more lines than their control holds:
// the last lines are cut off at the control's bottom edge.
std::vector<std::wstring> cut_off_labels(HWND window) {
  std::vector<std::wstring> cut;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM param) -> BOOL {
        char name[16] = {};
        if (!GetClassNameA(child, name, sizeof(name)) || std::string(name) != "Static") return TRUE;
        wchar_t text[512] = {};
        const int length = GetWindowTextW(child, text, 512);
        if (length == 0) return TRUE;
        RECT client{};
        GetClientRect(child, &client);
        HDC dc = GetDC(child);
        HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
        RECT needed{0, 0, client.right, 0};
        DrawTextW(dc, text, length, &needed, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_CALCRECT);
        SelectObject(dc, previous);
        ReleaseDC(child, dc);
        if (needed.bottom > client.bottom || needed.right > client.right)
          reinterpret_cast<std::vector<std::wstring>*>(param)->push_back(text);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&cut));
  return cut;
}

// The explanation showed only up to "...convert its colors": its second line fell below a
// one-line label.
TEST_F(DocumentColour, EveryTextOfTheConvertFromCmykDialogReadsWhole) {
  const std::string shipped = std::string(BRISAL_SHIPPED_PROGRAM_FOLDER) + "Resources/EN/BrisalStrings.xml";
  StringTable::Release();
  ASSERT_TRUE(StringTable::Instance()->LoadFile(TQZStringUTF8(shipped), false)) << shipped;
  for (const std::wstring name : {L"scan.tif", L"A rather long name of a scanned magazine cover, second proof.tif"}) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    ConvertFromCMYKDialogData data(name, L"Press");
    std::unique_ptr<Vantyr::Brisal::Framework::Dialog> dialog(
        Vantyr::Brisal::Framework::Dialog::Load(TQZStringUTF8("CM Convert From CMYK")));
    auto* window = dynamic_cast<Vantyr::Brisal::Framework::Win::Dialog*>(dialog.get());
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetHandle(), nullptr);
    EXPECT_EQ(cut_off_labels(window->GetHandle()), std::vector<std::wstring>{});
  }
  StringTable::Release();
}

}  // namespace
