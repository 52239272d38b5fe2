#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "branded_resources.h"
#include "app/graphics/screen_geometry.h"
#include "branding/splash_screen.h"
#include "content/xml_document.h"
#include "desktop.h"
#include "win32_user.h"

namespace {

using plat::test::DesktopTest;
namespace fs = std::filesystem;

class Splash : public DesktopTest {
 protected:
  void SetUp() override { refresh_screen_geometry(get_screen_geometry()); }
  void TearDown() override { splash_close(); }
  testkit::BrandedResources branded_;
};

// A branded window over a layout of the test's own, beside a copy of the shipped picture.
class LayoutWindow : public CBrandedWindow {
 public:
  explicit LayoutWindow(fs::path folder) : folder_(std::move(folder)) {}
  bool Run(bool show) override { return CreateLayeredWindow(show); }
  bool FindFolder(FileSpec* out) override {
    *out = FileSpec{};
    folder_.string().copy(out->path, sizeof out->path - 1);
    return true;
  }
  void GetFileName(int16_t kind, unsigned char* out) override {
    set_branded_file_name(out, kind == kLayoutFile ? "test.layout" : kind == kImageFile ? "splash.png" : "");
  }

 private:
  fs::path folder_;
};

void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

TEST_F(Splash, ShowsCentredWithItsTextsAndGoesWhenClosed) {
  EXPECT_EQ(splash_screen(), nullptr);
  splash_set_status_text(L"ignored", L"");  // nothing is up: nothing happens
  ASSERT_TRUE(splash_open());
  CSplashScreen* splash = splash_screen();
  ASSERT_NE(splash, nullptr);
  HWND window = splash->Window();
  ASSERT_TRUE(IsWindowVisible(window));
  RECT r{};
  GetWindowRect(window, &r);
  EXPECT_EQ(r.right - r.left, 640);
  EXPECT_EQ(r.left, (1920 - 640) / 2);
  EXPECT_EQ(r.top, (1080 - 400) / 2);
  EXPECT_EQ(GetWindowLongPtrW(window, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TRANSPARENT),
            static_cast<LONG_PTR>(WS_EX_LAYERED | WS_EX_TRANSPARENT));
  EXPECT_EQ(splash->TextItems()[kVersionText].text, L"11.0.026");
  ASSERT_TRUE(splash_open());  // the one up stays
  EXPECT_EQ(splash_screen(), splash);

  // The major message's box is blank until a message is drawn there; the minor one stays blank
  // when only the major one is given.
  const BrandedTextItem& major = splash->TextItems()[kMajorMessage];
  auto inked = [&](const BrandedTextItem& item) {
    int lit = 0;
    for (int x = item.box.left; x < item.box.right; x += 2)
      for (int y = item.box.top; y < item.box.bottom; ++y)
        lit += (desktop.window_pixel(window, POINT{x, y}) & 0xFF) > 0xA0;
    return lit;
  };
  EXPECT_EQ(inked(major), 0);
  splash_set_status_text(L"Loading brushes", L"");
  EXPECT_GT(inked(major), 20);
  EXPECT_EQ(inked(splash->TextItems()[kMinorMessage]), 0);
  splash_set_status_text(L"", L"Pencils");
  EXPECT_EQ(major.text, L"Loading brushes");
  EXPECT_EQ(splash->TextItems()[kMinorMessage].text, L"Pencils");

  splash_close();
  EXPECT_EQ(splash_screen(), nullptr);
  EXPECT_FALSE(IsWindow(window));
  splash_set_status_text(L"after", L"");  // nothing is up
  splash_close();
}

TEST_F(Splash, WithoutItsPictureThereIsNoSplashAndStartUpGoesOn) {
  fs::remove(branded_.resources("Splash Screen/Default/splash.png"));
  EXPECT_FALSE(splash_open());
  EXPECT_EQ(splash_screen(), nullptr);
}

TEST_F(Splash, TheGloryShotsShowWhereThePictureIsTransparent) {
  ASSERT_TRUE(splash_open());
  CSplashScreen* splash = splash_screen();
  // The shipped layout places four shots; without a user file they are the fixed ones.
  ASSERT_EQ(splash->ChosenShots().size(), 4u);
  EXPECT_EQ(fs::path(splash->ChosenShots()[0]).filename(), fs::path(splash->CollectGloryShots()[0]).filename());
  const GloryRect& d = splash->Destination(1);
  EXPECT_EQ(d.x, 180.0f);
  EXPECT_EQ(d.width, 140.0f);
  // Inside a destination the picture is a shot (opaque, not the panel's colour); its outline is
  // white.
  const uint32_t inside = desktop.window_pixel(splash->Window(), POINT{250, 180});
  EXPECT_EQ(inside >> 24, 0xFFu);
  EXPECT_NE(inside & 0xFFFFFF, 0x1D2433u);
}

TEST_F(Splash, CandidatesAreTheJpgFilesDirectlyInTheFolder) {
  const fs::path shots = branded_.resources("Welcome/images/GloryShots");
  fs::remove_all(shots);
  fs::create_directories(shots / "d.jpg");
  for (const char* name : {"a.jpg", "b.JPG", "c.jpeg"}) write(shots / name, "x");
  CSplashScreen splash;
  std::vector<std::string> names;
  for (const std::string& path : splash.CollectGloryShots()) names.push_back(fs::path(path).filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "b.JPG"}));
}

TEST_F(Splash, TheLayoutChoosesTheShotsAndTheirPlaces) {
  const fs::path layout = branded_.resources("Splash Screen/Default/splash.layout");
  // The first set is another system's; the one after it counts, and only four destinations.
  write(layout, R"(<s><gloryshots platform="mac"><destination order="0" index="9"/></gloryshots>
    <gloryshots><source x="1.5" y="2" width="3e1" height="abc"/>
    <destination order="0" index="4" x="1" y="2" width="3" height="4"/>
    <destination order="1" index="0"/><destination order="2" index="0"/>
    <destination order="3" index="2"/><destination order="3" index="1"/>
    <destination order="1" index="3"/></gloryshots></s>)");
  CSplashScreen splash;
  splash.Prepare();
  EXPECT_EQ(splash.Source().x, 1.5f);
  EXPECT_EQ(splash.Source().width, 30.0f);
  EXPECT_EQ(splash.Source().height, 0.0f);
  EXPECT_EQ(splash.Destination(0).height, 4.0f);
  // Only the first four destinations are read: the later ones for orders 3 and 1 are not.
  EXPECT_EQ((std::vector<uint16_t>{splash.FixedIndex(0), splash.FixedIndex(1), splash.FixedIndex(2),
                                   splash.FixedIndex(3)}),
            (std::vector<uint16_t>{4, 0, 0, 2}));
  const std::vector<std::string> five{"c0", "c1", "c2", "c3", "c4"};
  std::vector<std::string> chosen;
  EXPECT_TRUE(splash.PickFixedGloryShots(five, chosen));
  EXPECT_EQ(chosen, (std::vector<std::string>{"c4", "c0", "c0", "c2"}));
  // Three candidates: the fixed choice fails, and so many are too few for the random one.
  EXPECT_FALSE(splash.PickFixedGloryShots({"c0", "c1", "c2"}, chosen));
  CSplashScreen::PickRandomGloryShots({"c0", "c1", "c2"}, chosen, [] { return 0; });
  EXPECT_TRUE(chosen.empty());
  // The top random value takes the last candidate, and each candidate once.
  CSplashScreen::PickRandomGloryShots(five, chosen, [] { return 32767; });
  EXPECT_EQ(chosen, (std::vector<std::string>{"c4", "c3", "c2", "c1"}));
  CSplashScreen::PickRandomGloryShots(five, chosen, [] { return 0; });
  EXPECT_EQ(chosen, (std::vector<std::string>{"c0", "c1", "c2", "c3"}));
}

TEST_F(Splash, TextStylesFollowTheLayoutAndItsPlatformRule) {
  const fs::path folder = branded_.resources("test");
  fs::create_directories(folder);
  fs::copy_file(branded_.resources("Splash Screen/Default/splash.png"), folder / "splash.png");
  write(folder / "test.layout", R"(<any>
    <major-message><font size="20"/></major-message>
    <version platform="mac"><font size="30"/></version>
    <version><font size="12.7" face=""/><color red="300" alpha="255"/>
      <layout x="10" y="20" width="100" height="15"/></version>
    <minor-message platform="win"><color green="7"/></minor-message></any>)");
  LayoutWindow window(folder);
  window.Prepare();
  const BrandedTextItem* items = window.TextItems();
  // No platform and no second element: the major message keeps its defaults.
  EXPECT_EQ(items[kMajorMessage].font_size, 14.0f);
  EXPECT_EQ(items[kMajorMessage].box.top, 320);
  EXPECT_EQ(items[kMajorMessage].colour, 0u);
  EXPECT_EQ(items[kVersionText].font_size, 12.0f);
  EXPECT_EQ(items[kVersionText].colour, 0xFF2C0000u);  // red 300 keeps its low 8 bits
  EXPECT_EQ(items[kVersionText].box.top, 20);
  EXPECT_EQ(items[kVersionText].box.left, 10);
  EXPECT_EQ(items[kVersionText].box.bottom, 35);
  EXPECT_EQ(items[kVersionText].box.right, 110);
  // A colour element sets every channel: the absent ones read 0.
  EXPECT_EQ(items[kMinorMessage].colour, 0x00000700u);
  EXPECT_EQ(items[kMinorMessage].box.left, 380);
  // No copyright element: no copyright text.
  EXPECT_TRUE(items[kCopyrightText].text.empty());
  EXPECT_EQ(window.ImageWidth(), 640u);
  EXPECT_TRUE(window.Run(false));
  EXPECT_FALSE(IsWindowVisible(window.Window()));
}

TEST(BrandedWindow, WithoutAPictureNoWindowIsMade) {
  LayoutWindow window("/nonexistent-branded-folder");
  window.Prepare();
  EXPECT_EQ(window.Image(), nullptr);
  EXPECT_FALSE(window.Run(true));
  EXPECT_EQ(window.Window(), nullptr);
  EXPECT_FALSE(window.UpdateLayered(255));
}

TEST(XmlDocumentModel, ChildrenOfOneNameKeepTheirOrderAndTheSearchStartsAgain) {
  const fs::path file = fs::temp_directory_path() / ("brisal_xml_" + std::to_string(getpid()) + ".xml");
  write(file, R"(<top><b n="1"/><a/><b n="2"/></top>)");
  XmlDocument document;
  ASSERT_TRUE(document.Load(TQZStringUTF8(file.string())));
  XmlNode* top = document.root;
  EXPECT_EQ(top->FindChild("b")->GetAttribute("n"), "1");
  EXPECT_EQ(top->FindNextChild("b")->GetAttribute("n"), "2");
  EXPECT_EQ(top->FindNextChild("b"), nullptr);
  EXPECT_EQ(top->FindNextChild("b")->GetAttribute("n"), "1");
  EXPECT_EQ(top->FindChild("a")->GetAttribute("missing"), "");
  write(file, "<top><open>");
  EXPECT_FALSE(document.Load(TQZStringUTF8(file.string())));
  ASSERT_NE(document.root, nullptr);  // what was read stays, from the top
  EXPECT_EQ(document.root->name, "top");
  fs::remove(file);
}

}  // namespace
