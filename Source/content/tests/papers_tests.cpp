// The paper library in use: the installed grain's conversion and statistics, the shipped
// library's selector and paper choice, and the previews of its papers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "app/files/resource_flipper.h"
#include "app/files/resource_files.h"
#include "app/graphics/gdiplus_bridge.h"
#include "content/current_paper.h"
#include "content/library_prompts.h"
#include "content/paper_sources.h"
#include "content/papers/paper_capture.h"
#include "content/papers/grain_state_archiver.h"
#include "content/papers/paper_commands.h"
#include "content/papers/paper_grain.h"
#include "content/papers/paper_library.h"
#include "content/papers/paper_scripts.h"
#include "content/papers/paper_responders.h"
#include "content/papers/paper_selector.h"
#include "content/workspace/CWSMRootElement.h"
#include "content/workspace_manager.h"
#include "desktop.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser.h"
#include "effects/cubic_weights.h"
#include "effects/surface_texture.h"
#include "Framework/Controls/Button.h"
#include "Framework/DataSource.h"
#include "Framework/Events.h"
#include "paint/brush_host.h"
#include "palettes/applied_texture_previews.h"
#include "palettes/NativePicture.h"
#include "PicDB/picture_database.h"
#include "program_alerts.h"
#include "program_flipper.h"
#include "QZErrors.h"
#include "QZFile.h"
#include "resource_file.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "tbx_file.h"
#include "tbx_file_sandbox.h"
#include "tile_engine_run.h"
#include "tbx_memory.h"
#include "TbxFileInfo.h"
#include "TbxInitRecord.h"
#include "user_answers.h"
#include "win32_user.h"

namespace {

using Vantyr::Brisal::Framework::IDataListener;
using Vantyr::Brisal::Framework::IDataSource;

TbxHandle texture(int16_t columns, int16_t rows, const std::vector<uint8_t>& texels) {
  PaperTextureRecord header;
  header.columns = columns;
  header.rows = rows;
  TbxHandle h = tbx_alloc_handle(static_cast<int32_t>(sizeof header + texels.size()));
  std::memcpy(*h, &header, sizeof header);
  if (!texels.empty()) std::memcpy(*h + sizeof header, texels.data(), texels.size());
  return h;
}

std::vector<uint8_t> installed_row(int16_t row) {
  const BrushHostGlobals& g = brush_host_globals;
  const uint8_t* bytes = installed_grain_bytes();
  return std::vector<uint8_t>(bytes + row * g.grain_row_bytes, bytes + (row + 1) * g.grain_row_bytes);
}

class PaperGrain : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    current_grain_settings() = PaperGrainSettings{};
    library_texture_kind() = 0;
  }
  void TearDown() override {
    release_paper_grain();
    current_grain_settings() = PaperGrainSettings{};
  }
  void install(int16_t columns, int16_t rows, const std::vector<uint8_t>& texels) {
    TbxHandle h = texture(columns, rows, texels);
    install_paper_grain(h);
    tbx_free_handle(h);
  }
  plat::test::Desktop desktop_;
};

TEST_F(PaperGrain, RowsAreWidenedCyclicallyToTheirStride) {
  struct Case {
    int16_t columns;
    int16_t stride;
  };
  for (const Case c : {Case{40, 300}, Case{512, 752}}) {
    std::vector<uint8_t> texels(static_cast<size_t>(c.columns) * 2);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint8_t>(i * 7 % 251);
    install(c.columns, 2, texels);
    ASSERT_NE(installed_grain_bytes(), nullptr);
    EXPECT_EQ(brush_host_globals.grain_row_bytes, c.stride);
    EXPECT_EQ(brush_host_globals.grain_width, c.columns);
    const std::vector<uint8_t> row = installed_row(1);
    for (int16_t x = 0; x < c.stride; ++x) ASSERT_EQ(row[x], texels[c.columns + x % c.columns]) << c.columns << " " << x;
  }
}

TEST_F(PaperGrain, ContrastAndBrightnessMapEveryTexelAtInstallation) {
  struct Case {
    int32_t contrast, brightness;
    std::vector<uint8_t> expected;
  };
  const std::vector<uint8_t> texels = {0, 64, 128, 192};
  for (const Case& c : {Case{0x10000, 0x8000, {0, 64, 128, 192}}, Case{0, 0x8000, {128, 128, 128, 128}},
                        Case{0x20000, 0x8000, {0, 0, 128, 255}}, Case{0x10000, 0xC000, {64, 128, 192, 255}}}) {
    current_grain_settings().contrast = c.contrast;
    current_grain_settings().brightness = c.brightness;
    install(4, 1, texels);
    const std::vector<uint8_t> row = installed_row(0);
    EXPECT_EQ(std::vector<uint8_t>(row.begin(), row.begin() + 4), c.expected) << c.contrast << " " << c.brightness;
  }
}

TEST_F(PaperGrain, StatisticsAndInversionKeepTheRange) {
  install(3, 1, {5, 7, 9});
  EXPECT_EQ(brush_host_globals.grain_third, 7);
  install(4, 1, {1, 2, 3, 4});
  EXPECT_EQ(brush_host_globals.grain_third, 3);
  current_grain_settings().inverted = 1;
  install(3, 1, {10, 200, 50});
  const std::vector<uint8_t> row = installed_row(0);
  EXPECT_EQ(std::vector<uint8_t>(row.begin(), row.begin() + 3), (std::vector<uint8_t>{200, 10, 160}));
  EXPECT_EQ(brush_host_globals.grain_min, 10);
  EXPECT_EQ(brush_host_globals.grain_max, 200);
  // The widened part is inverted too.
  EXPECT_EQ(row[3], 200);
}

TEST_F(PaperGrain, AWideTextureTakesTheMeanOfItsChannels) {
  library_texture_kind() = 1;
  const uint32_t texels[2] = {0x00FF0000, 0x00303030};
  std::vector<uint8_t> bytes(sizeof texels);
  std::memcpy(bytes.data(), texels, sizeof texels);
  install(2, 1, bytes);
  const std::vector<uint8_t> row = installed_row(0);
  EXPECT_EQ(row[0], 85);
  EXPECT_EQ(row[1], 0x30);
}

TEST_F(PaperGrain, AGreyGrainIsInstalledAtThePapersScaleAndAColourGrainAtItsOwnSize) {
  ASSERT_TRUE(build_cubic_weight_tables());
  struct Case {
    int32_t scale;
    int16_t columns, rows;
  };
  const std::vector<uint8_t> flat(8 * 6, 90);
  for (const Case c : {Case{0x8000, 4, 3}, Case{0x20000, 16, 12}, Case{0x10000, 8, 6}}) {
    current_grain_settings().scale = c.scale;
    install(8, 6, flat);
    EXPECT_EQ(brush_host_globals.grain_width, c.columns) << c.scale;
    EXPECT_EQ(brush_host_globals.grain_height, c.rows) << c.scale;
    // A flat grain stays flat at any scale, its widened part included.
    const std::vector<uint8_t> row = installed_row(static_cast<int16_t>(c.rows - 1));
    EXPECT_EQ(std::count(row.begin(), row.end(), 90), static_cast<long>(row.size())) << c.scale;
  }
  library_texture_kind() = 1;
  current_grain_settings().scale = 0x8000;
  std::vector<uint8_t> wide(4 * 2 * 4, 0x40);
  install(4, 2, wide);
  EXPECT_EQ(brush_host_globals.grain_width, 4);
  EXPECT_EQ(brush_host_globals.grain_height, 2);
}

TEST_F(PaperGrain, ATextureWithoutSizeOrTexelsKeepsTheGrainAfterAlert91) {
  testkit::ProgramAlerts alerts({1, 1});
  install(2, 1, {10, 20});
  const uint8_t* before = installed_grain_bytes();
  install(0, 4, {});
  // A header that claims more texels than the record holds.
  install(64, 64, {1, 2, 3});
  EXPECT_EQ(installed_grain_bytes(), before);
  EXPECT_EQ(brush_host_globals.grain_width, 2);
  EXPECT_EQ(alerts.messages(), (std::vector<int16_t>{kGrainWithoutSizeAlert, kGrainWithoutSizeAlert}));
}

// The shipped library open as the paper library: Basic Paper, Fine Grain, Coarse Cotton.
class ShippedPapers : public PaperGrain {
 protected:
  void SetUp() override {
    PaperGrain::SetUp();
    testkit::install_program_flipper();
    ASSERT_TRUE(tiles_.start("papers_tests"));
    FileLocation location;
    ASSERT_EQ(tbx_path_to_file_location(BRISAL_SHIPPED_PAPERS, &location, nullptr), kTbxNoErr);
    ASSERT_TRUE(open_paper_library_file(location.name, location.volume, location.parentId));
    // The selectors live for the run: one an earlier test made was filled from its library.
    destroy_paper_selectors();
    refresh_paper_selector();
  }
  void TearDown() override {
    destroy_paper_selectors();
    close_paper_library();
    set_current_paper(kDefaultPaperName);
    PaperGrain::TearDown();
  }
  static const unsigned char* p(const char* text) {
    static unsigned char buffer[256];
    buffer[0] = static_cast<unsigned char>(std::strlen(text));
    std::memcpy(buffer + 1, text, buffer[0]);
    return buffer;
  }
  riptest::TileEngineRun tiles_;
};

// A run starts with no paper current: the first paper chosen brings back the grain settings the
// library kept for it, and the defaults held before any paper was chosen are stored under no name.
TEST_F(PaperGrain, TheFirstPaperOfARunBringsBackTheSettingsTheLibraryKeptForIt) {
  testkit::install_program_flipper();
  riptest::TileEngineRun tiles;
  ASSERT_TRUE(tiles.start("papers_tests"));
  EXPECT_EQ(current_paper_name(), "");
  const std::string folder = tbxtest::test_folder("paper-kept-");
  std::filesystem::copy_file(BRISAL_SHIPPED_PAPERS, folder + "/Brisal Papers");
  FileLocation copy;
  ASSERT_EQ(tbx_path_to_file_location((folder + "/Brisal Papers").c_str(), &copy, nullptr), kTbxNoErr);
  // What the last run left in the user's copy for its first paper.
  const GrainSettings kept{0, 0x18000, 0x14000, 0x6000};
  const int16_t written = open_resource_file(copy.volume, copy.parentId, copy.name, 3);
  ASSERT_NE(written, kNoResourceFile);
  {
    ResFileScope scope(written);
    TbxHandle block = tbx_alloc_handle(sizeof kept);
    ASSERT_NE(block, nullptr);
    std::memcpy(*block, &kept, sizeof kept);
    tbx_add_resource_to_file(block, kGrainSettingsType, 0, reinterpret_cast<const unsigned char*>("\x0b" "Basic Paper"));
    tbx_save_resource(block);
    tbx_take_over_resource(block);
    tbx_free_handle(block);
  }
  tbx_flush_resource_file(written);
  tbx_close_resource_file(written);

  ASSERT_TRUE(open_paper_library_file(copy.name, copy.volume, copy.parentId));
  refresh_paper_selector();
  EXPECT_EQ(current_paper_name(), "Basic Paper");
  EXPECT_EQ(current_grain_settings().scale, kept.scale);
  EXPECT_EQ(current_grain_settings().contrast, kept.contrast);
  EXPECT_EQ(current_grain_settings().brightness, kept.brightness);
  destroy_paper_selectors();
  close_paper_library();
}

// The catalogue lists every paper as the main selector does and chooses through it; opening
// another library fills it again.
TEST_F(ShippedPapers, TheCatalogueListsEveryPaperAndFollowsTheLibraryOpened) {
  CPaperSelector* catalogue = paper_catalog_selector();
  ASSERT_NE(catalogue, paper_selector());
  EXPECT_EQ(paper_catalog_selector(), catalogue);
  ASSERT_EQ(catalogue->cell_count, 3);
  for (int32_t i = 0; i < 3; ++i) {
    const unsigned char *a = catalogue->GetCellName(i), *b = paper_selector()->GetCellName(i);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a + 1), a[0]), std::string(reinterpret_cast<const char*>(b + 1), b[0]));
  }
  catalogue->SetSelection(2);
  catalogue->ApplySelection();
  EXPECT_EQ(current_paper_name(), "Coarse Cotton");
  // With the library closed, both are filled again with nothing.
  close_paper_library();
  rebuild_paper_catalog();
  EXPECT_EQ(catalogue->cell_count, 0);
  EXPECT_EQ(paper_selector()->cell_count, 0);
}

namespace {

std::vector<std::string> child_keys(const CWSMElement* e) {
  std::vector<std::string> keys;
  for (uint32_t i = 0; i < e->GetChildCountRaw(); ++i) keys.push_back(e->GetChildRaw(i)->GetKey());
  return keys;
}

std::vector<std::string> cell_names(const CDropDownListControl* selector) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < selector->cell_count; ++i) {
    const unsigned char* n = selector->GetCellName(i);
    names.emplace_back(reinterpret_cast<const char*>(n + 1), n[0]);
  }
  return names;
}

}  // namespace

// The workspace's papers group is made from the catalogue: the papers the file names keep its
// order, flags and names, one it names that the library lacks stays in place for the next save,
// the others follow visible; the main selector shows them so. Another library opened makes the
// group again in the library's order, the file's flags and names kept.
TEST_F(ShippedPapers, ThePapersGroupFollowsTheWorkspaceFileAndTheLibraryOpenedAfterIt) {
  const std::string folder = tbxtest::test_folder("papers-group-");
  delete_workspace_manager();
  CWorkspaceManager* manager = CWorkspaceManager::Instance();
  manager->GetRootElement();
  manager->SetWorkspacesFolder(folder);
  const std::string workspace = folder + "/" + manager->GetCurrentName().Bytes();
  std::filesystem::create_directories(workspace);
  tbxtest::write_file(workspace + "/" + kWorkspaceFile,
                      "<document key=\"Root\" visible=\"1\" name=\"\" version=\"Vantyr Brisal 11\">"
                      "<libraries key=\"Libraries\" visible=\"1\" name=\"\"><papers key=\"Papers\" visible=\"1\" name=\"\">"
                      "<paper key=\"Coarse Cotton\" visible=\"1\" name=\"Rough\"/>"
                      "<paper key=\"Gone\" visible=\"1\" name=\"\"/>"
                      "<paper key=\"Fine Grain\" visible=\"0\" name=\"\"/>"
                      "</papers></libraries></document>");
  ASSERT_TRUE(manager->LoadWorkspaceFile());
  CWSMElement* papers = manager->GetRootElement()->Find("papers", "");
  ASSERT_NE(papers, nullptr);
  // Read before the group was asked for: only what the file said, nothing of the library's.
  EXPECT_EQ(child_keys(papers), (std::vector<std::string>{"Coarse Cotton", "Gone", "Fine Grain"}));
  EXPECT_TRUE(papers->GetChildRaw(0)->IsStub());

  ASSERT_EQ(papers->GetChildCount(), 4u);
  EXPECT_EQ(child_keys(papers), (std::vector<std::string>{"Coarse Cotton", "Gone", "Fine Grain", "Basic Paper"}));
  EXPECT_FALSE(papers->GetChild(0)->IsStub());
  EXPECT_EQ(papers->GetChild(0)->GetDisplayName(), "Rough");
  EXPECT_TRUE(papers->GetChild(1)->IsStub());
  EXPECT_FALSE(papers->GetChild(2)->IsVisible());
  EXPECT_TRUE(papers->GetChild(3)->IsVisible());
  // The items draw through the catalogue, whose labels keep clear of the visibility box.
  EXPECT_EQ(paper_catalog_selector()->label_margin, 36);
  EXPECT_EQ(cell_names(paper_catalog_selector()), (std::vector<std::string>{"Basic Paper", "Fine Grain", "Coarse Cotton"}));

  refresh_paper_selector();
  EXPECT_EQ(cell_names(paper_selector()), (std::vector<std::string>{"Coarse Cotton", "Basic Paper"}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(paper_selector()->cells[0]->label + 1),
                        paper_selector()->cells[0]->label[0]),
            "Rough");

  rebuild_paper_catalog();
  papers = manager->GetRootElement()->Find("papers", "");
  ASSERT_NE(papers, nullptr);
  EXPECT_EQ(child_keys(papers), (std::vector<std::string>{"Basic Paper", "Fine Grain", "Coarse Cotton", "Gone"}));
  EXPECT_FALSE(papers->GetChildRaw(1)->IsVisible());
  EXPECT_EQ(papers->GetChildRaw(2)->GetDisplayName(), "Rough");
  EXPECT_TRUE(papers->GetChildRaw(3)->IsStub());
  EXPECT_EQ(cell_names(paper_selector()), (std::vector<std::string>{"Basic Paper", "Coarse Cotton"}));
  delete_workspace_manager();
}

struct CountingListener : IDataListener {
  int heard = 0;
  void DataChanged(IDataSource*) override { ++heard; }
};

TEST_F(ShippedPapers, TheSelectorListsThePapersAndTheFirstBecomesCurrent) {
  CPaperSelector* selector = paper_selector();
  ASSERT_EQ(selector->cell_count, 3);
  std::vector<std::string> names;
  for (int32_t i = 0; i < 3; ++i) {
    const unsigned char* n = selector->GetCellName(i);
    names.emplace_back(reinterpret_cast<const char*>(n + 1), n[0]);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Basic Paper", "Fine Grain", "Coarse Cotton"}));
  EXPECT_EQ(current_paper_name(), "Basic Paper");
  EXPECT_EQ(brush_host_globals.grain_width, 128);
  EXPECT_EQ(brush_host_globals.grain_height, 128);
  EXPECT_EQ(selector->CreateCommand(3), nullptr);
  EXPECT_EQ(selector->GetWorkspaceKey(), "papers");
}

TEST_F(ShippedPapers, ChoosingAPaperInstallsItsTextureAndBringsItsSettingsBack) {
  CountingListener listener;
  current_texture_preview_source().AddListener(&listener, false);
  current_grain_settings().contrast = 0x18000;  // Basic Paper adjusted before it is left
  select_paper_by_name(p("Fine Grain"));
  EXPECT_EQ(current_paper_name(), "Fine Grain");
  EXPECT_EQ(current_grain_settings().contrast, 0x10000);
  EXPECT_EQ(current_texture_preview_source().GetValue().Bytes(), "Fine Grain");
  const std::vector<uint8_t> fine = installed_row(5);
  // The same paper again is heard of once; a changed one twice.
  listener.heard = 0;
  select_paper_by_name(p("Fine Grain"));
  EXPECT_EQ(listener.heard, 1);
  listener.heard = 0;
  select_paper_by_name(p("Basic Paper"));
  EXPECT_EQ(listener.heard, 2);
  EXPECT_EQ(current_grain_settings().contrast, 0x18000);
  EXPECT_NE(installed_row(5), fine);
  current_texture_preview_source().RemoveListener(&listener);
}

// Refilling the list (closing the workspace dialog, opening a paper library) keeps the paper and
// the grain settings the user gave it, whatever paper the list's old selection names meanwhile.
TEST_F(ShippedPapers, RefillingTheListKeepsTheCurrentPaperAndItsGrainSettings) {
  select_paper_cell_by_name(p("Coarse Cotton"));
  ASSERT_EQ(current_paper_name(), "Coarse Cotton");
  set_paper_scale(0x28000);
  set_paper_contrast(0x18000);
  set_paper_brightness(0x6000);
  current_grain_settings().inverted = 1;
  refresh_paper_selector();
  EXPECT_EQ(current_paper_name(), "Coarse Cotton");
  EXPECT_EQ(current_grain_settings().scale, 0x28000);
  EXPECT_EQ(current_grain_settings().contrast, 0x18000);
  EXPECT_EQ(current_grain_settings().brightness, 0x6000);
  EXPECT_EQ(current_grain_settings().inverted, 1);
}

// Switching workspaces refills the catalogue too, which only lists the papers: the current paper
// stays the one the main list keeps, not the main list's paper at the catalogue's place.
TEST_F(ShippedPapers, SwitchingTheWorkspaceKeepsTheCurrentPaperAndItsGrainSettings) {
  paper_catalog_selector();  // made at start-up
  select_paper_cell_by_name(p("Coarse Cotton"));
  ASSERT_EQ(current_paper_name(), "Coarse Cotton");
  set_paper_scale(0x28000);
  refresh_library_selectors(true);
  EXPECT_EQ(current_paper_name(), "Coarse Cotton");
  EXPECT_EQ(current_grain_settings().scale, 0x28000);
  EXPECT_EQ(cell_names(paper_catalog_selector()), (std::vector<std::string>{"Basic Paper", "Fine Grain", "Coarse Cotton"}));
}

TEST_F(ShippedPapers, APaperTheLibraryLacksBecomesCurrentByNameWithTheGrainKept) {
  plat::message_box_answers().clear();
  plat::message_box_answers().push(IDOK);
  const std::vector<uint8_t> before = installed_row(3);
  select_paper_by_name(p("Vellum"));
  ASSERT_EQ(plat::message_box_answers().shown().size(), 1u);
  EXPECT_NE(plat::message_box_answers().shown()[0].text.find(L"\"Vellum\""), std::wstring::npos);
  EXPECT_EQ(current_paper_name(), "Vellum");
  EXPECT_EQ(installed_row(3), before);
  EXPECT_EQ(current_grain_settings().scale, 0x10000);
}

TEST_F(ShippedPapers, APreviewIsTheTextureOnWhiteAndTheCurrentPaperStays) {
  gdiplus_startup();
  AppliedTexturePreviews::CreateInstance();
  AppliedTexturePreviews* previews = AppliedTexturePreviews::Instance();
  ASSERT_NE(previews, nullptr);
  // The instance outlives the test: its list is filled again from this library.
  AppliedTexturePreviews::ReleaseAll();
  previews->FillPromises();
  const auto& list = previews->Previews().GetValue();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].Key(), L"Fine Grain");
  EXPECT_EQ(list[1].Keeper(), previews);
  EXPECT_EQ(previews->GetKeyText(L"Fine Grain"), L"Fine Grain");

  NativePicturePromise fine(L"Fine Grain", previews), again(L"Fine Grain", previews);
  NativePicture* made = fine.GetPicture();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetWidth(), AppliedTexturePreviews::kCanvasSide);
  EXPECT_EQ(made->GetHeight(), AppliedTexturePreviews::kCanvasSide);
  EXPECT_EQ(again.GetPicture(), made);
  EXPECT_EQ(current_paper_name(), "Basic Paper");
  EXPECT_EQ(NativePicturePromise(L"fine grain", previews).GetPicture(), nullptr);
  AppliedTexturePreviews::ReleaseAll();
  EXPECT_TRUE(previews->Previews().GetValue().empty());
  fine.DropPicture();
  again.DropPicture();
  gdiplus_shutdown();
}

// The shutdown empties the list and keeps the instance: the next start in the same process fills
// it again, once, and a start that finds it filled leaves it.
TEST_F(ShippedPapers, AStartAfterTheShutdownPromisesThePreviewsAgain) {
  gdiplus_startup();
  AppliedTexturePreviews::CreateInstance();
  AppliedTexturePreviews* previews = AppliedTexturePreviews::Instance();
  ASSERT_NE(previews, nullptr);
  AppliedTexturePreviews::ReleaseAll();
  ASSERT_TRUE(previews->Previews().GetValue().empty());
  AppliedTexturePreviews::CreateInstance();
  EXPECT_EQ(AppliedTexturePreviews::Instance(), previews);
  const auto& list = previews->Previews().GetValue();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Key(), L"Basic Paper");
  AppliedTexturePreviews::CreateInstance();
  EXPECT_EQ(list.size(), 3u);
  AppliedTexturePreviews::ReleaseAll();
  gdiplus_shutdown();
}

TEST_F(ShippedPapers, TheSurfaceTextureLightsAWhiteCanvasByTheGrain) {
  canvas* sheet = create_canvas(64, 64, "/tmp/Dummy", 0x00FFFFFF, false);
  ASSERT_NE(sheet, nullptr);
  apply_surface_texture_to_canvas(sheet);
  IPictureDatabase* db = sheet->plane_database(plane_colour);
  std::vector<uint32_t> row(64);
  db->pb_get(20, 0, 64, row.data());
  uint32_t low = 0xFF, high = 0;
  for (uint32_t v : row) {
    low = std::min(low, v & 0xFF);
    high = std::max(high, v & 0xFF);
  }
  EXPECT_LT(low, high) << "the relief shades the paper unevenly";
  release_cruiser(sheet);

  // A flat relief (a uniform picture by its own luminance) shades every pixel alike.
  canvas* flat = create_canvas(16, 16, "/tmp/Dummy", 0x00808080, false);
  ASSERT_NE(flat, nullptr);
  const ShortRect whole{0, 0, 16, 16};
  EXPECT_FLOAT_EQ(render_surface_texture(flat, whole, 100, kReliefLuminance, false, false, nullptr, false, true), 1.0e-10f);
  std::vector<uint32_t> pixels(16);
  flat->plane_database(plane_colour)->pb_get(9, 0, 16, pixels.data());
  for (uint32_t v : pixels) EXPECT_EQ(v & 0x00FFFFFF, pixels[0] & 0x00FFFFFF);
  release_cruiser(flat);
}

// A framework button of the paper palette: its item's key is the paper it stands for.
class PaperButton final : public Vantyr::Brisal::Framework::Button {
 public:
  PaperButton() : Button(nullptr) {}
  void StartHoldTimer() override {}
  void StopHoldTimer() override {}
  void Redraw() override {}
  NativePicture* FitImage(const NativePicture*) override { return nullptr; }
  void RebuildRenderedImages() override {}
  void DispatchInput(int32_t) override {}
  void DestroyLater() override {}
};

TEST_F(ShippedPapers, APaperButtonReachesTheResponderByNameAndSelectsItsPaper) {
  paper_texture_click_responder();
  auto* responder = EventResponderRegistry::Instance()->Find("paper-texture-click");
  ASSERT_EQ(responder, &paper_texture_click_responder());
  PaperButton without_item;
  paper_texture_click_responder().OnClick(&without_item, 0);
  EXPECT_EQ(current_paper_name(), "Basic Paper");
  Vantyr::Brisal::Framework::ItemRecord item{L"Coarse Cotton"};
  PaperButton button;
  button.SetItem(&item);
  paper_texture_click_responder().OnClick(&button, 0);
  EXPECT_EQ(current_paper_name(), "Coarse Cotton");
}

// The paper's settings changed by its commands and its script lines, with a recording session
// open to catch what they record.
class PaperCommands : public ShippedPapers {
 protected:
  void SetUp() override {
    ShippedPapers::SetUp();
    ASSERT_TRUE(register_builtin_script_commands());
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
  }
  void TearDown() override {
    detach_recording_session(&recording_);
    clear_script_tables();
    paper_controls_state() = PaperControlsState{};
    installed_grain_origin() = PaperGrainOrigin{};
    ShippedPapers::TearDown();
  }
  std::string recorded() {
    detach_recording_session(&recording_);
    std::string text;
    recording_.read_position = 0;
    EXPECT_TRUE(print_session(&recording_, &text));
    recording_ = ScriptSession{};
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
    return text;
  }
  // A copy of the shipped papers under the name in the folder, typed as a paper library as the
  // library chooser lists them.
  static FileLocation library_copy(const std::string& folder, const char* name) {
    FileLocation copy{};
    const std::string path = folder + "/" + name;
    std::filesystem::copy_file(BRISAL_SHIPPED_PAPERS, path);
    EXPECT_EQ(tbx_path_to_file_location(path.c_str(), &copy, nullptr), kTbxNoErr);
    TbxFileInfo info;
    info.type = kPaperLibraryFileType;
    info.creator = kPaperCreator;
    EXPECT_EQ(tbx_set_file_info(&copy, &info), kTbxNoErr);
    return copy;
  }
  // The grain row the current settings give, made by installing the paper afresh.
  std::vector<uint8_t> row_as_installed(int16_t row) {
    reinstall_current_paper();
    return installed_row(row);
  }
  ScriptSession recording_;
};

TEST_F(PaperCommands, AContrastCommandInstallsThePaperAgainAndRecordsTheValue) {
  const std::vector<uint8_t> plain = installed_row(4);
  set_paper_contrast(0x20000);
  // Stored, not yet in force: the finishing step installs the grain again.
  EXPECT_EQ(installed_row(4), plain);
  finish_paper_contrast_command();
  const std::vector<uint8_t> steep = installed_row(4);
  EXPECT_NE(steep, plain);
  EXPECT_EQ(row_as_installed(4), steep);
  EXPECT_EQ(recorded(), "paper_contrast_slider    2.00000\n");
}

// Refilling the papers records the paper in force, and no other paper on the way: not the main
// list's paper at the catalogue's place, not the paper at the list's old place.
TEST_F(PaperCommands, RefillingThePapersRecordsOnlyTheCurrentPaperAndKeepsItsGrain) {
  paper_catalog_selector();  // made at start-up, its selection on the first paper
  select_paper_cell_by_name(p("Coarse Cotton"));
  set_paper_scale(0x28000);
  recorded();
  refresh_library_selectors(true);  // the workspace dialog's Done
  const std::string once = recorded();
  // One paper choice: its texture record and the grain settings the paper came with.
  const size_t choice = once.find("texture \"Brisal Papers\" \"Coarse Cotton\"");
  EXPECT_EQ(choice, 0u) << once;
  EXPECT_EQ(once.find("texture ", choice + 1), std::string::npos) << once;
  EXPECT_NE(once.find("scale_slider    2.50000"), std::string::npos) << once;
  rebuild_paper_catalog();  // a library opened or changed
  const std::string rebuilt = recorded();
  EXPECT_EQ(rebuilt, once);
  EXPECT_EQ(current_paper_name(), "Coarse Cotton");
  EXPECT_EQ(current_grain_settings().scale, 0x28000);
  const unsigned char* selected = paper_selector()->GetCellName(paper_selector()->selected_index);
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(selected + 1), selected[0]), "Coarse Cotton");
}

TEST_F(PaperCommands, AScriptLineSetsShowsAndInstallsTheContrastAndPrintsBackInItsForm) {
  const std::vector<uint8_t> plain = installed_row(4);
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string("paper_contrast_slider 2.5\n", &compiled));
  std::string text;
  ASSERT_TRUE(print_session(&compiled, &text));
  EXPECT_EQ(text, "paper_contrast_slider    2.50000\n");
  compiled.read_position = 0;
  PlaybackState state;
  ASSERT_TRUE(play_session(&compiled, &state));
  EXPECT_EQ(current_grain_settings().contrast, 0x28000);
  EXPECT_NE(installed_row(4), plain);
  EXPECT_EQ(recorded(), "paper_contrast_slider    2.50000\n");
}

TEST_F(PaperCommands, TheScaleOfAMappedPlaybackFollowsThePicturesScale) {
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string("scale_slider 2.0\n", &compiled));
  PlaybackState state;
  state.mapping_active = 1;
  state.scale_h = 0x8000;
  ASSERT_TRUE(play_session(&compiled, &state));
  EXPECT_EQ(current_grain_settings().scale, 0x10000);
  EXPECT_EQ(recorded(), "scale_slider    1.00000\n");
}

TEST_F(PaperCommands, InversionTurnsTheGrainOverOnlyOnAChangeAndIsRecordedEachTime) {
  const std::vector<uint8_t> plain = installed_row(2);
  toggle_invert_paper_grain();
  const std::vector<uint8_t> inverted = installed_row(2);
  EXPECT_NE(inverted, plain);
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string("grain_inverted checked\n", &compiled));
  PlaybackState state;
  ASSERT_TRUE(play_session(&compiled, &state));
  EXPECT_EQ(installed_row(2), inverted);
  toggle_invert_paper_grain();
  EXPECT_EQ(installed_row(2), plain);
  EXPECT_EQ(recorded(), "grain_inverted checked\ngrain_inverted checked\ngrain_inverted unchecked\n");
  ScriptSession wrong;
  EXPECT_FALSE(compile_script_string("grain_inverted maybe\n", &wrong));
}

// A paper keeps the settings it was left with and gets them back when chosen again; a choice
// recorded before they changed (by the recorded session itself) plays back with the settings the
// paper had when it was chosen.
TEST_F(PaperCommands, APlayedPaperChoiceBringsTheSettingsThePaperHadWhenChosen) {
  select_paper_by_name(p("Coarse Cotton"));
  const PaperGrainSettings chosen = current_grain_settings();
  const std::vector<uint8_t> as_chosen = installed_row(3);
  const std::string choice = recorded();
  set_paper_scale(0x30000);
  set_paper_contrast(0x20000);
  reinstall_current_paper();
  select_paper_by_name(p("Basic Paper"));
  recorded();
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string(choice, &compiled)) << choice;
  PlaybackState state;
  ASSERT_TRUE(play_session(&compiled, &state)) << choice;
  EXPECT_EQ(current_paper_name(), "Coarse Cotton");
  EXPECT_EQ(current_grain_settings().scale, chosen.scale) << choice;
  EXPECT_EQ(current_grain_settings().contrast, chosen.contrast) << choice;
  EXPECT_EQ(row_as_installed(3), as_chosen);
  // Left again with its plain settings, for the cases after this one.
  select_paper_by_name(p("Basic Paper"));
}

TEST_F(PaperCommands, TheDirectionalSwitchChangesOnlyItsFlagAndTheRecording) {
  const std::vector<uint8_t> plain = installed_row(2);
  toggle_directional_grain();
  EXPECT_EQ(paper_directional_grain(), 1);
  EXPECT_EQ(installed_row(2), plain);
  EXPECT_EQ(recorded(), "directional_grain checked\n");
}

TEST_F(PaperCommands, AGrainPositionIsClampedMovesTheOriginAndLeavesTheGrain) {
  const std::vector<uint8_t> plain = installed_row(2);
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string("grain_position oper 1 row 40000 column -5\n", &compiled));
  std::string text;
  ASSERT_TRUE(print_session(&compiled, &text));
  EXPECT_EQ(text, "grain_position oper 1 row 30000 column 0\n");
  compiled.read_position = 0;
  PlaybackState state;
  ASSERT_TRUE(play_session(&compiled, &state));
  EXPECT_EQ(installed_grain_origin().row, 30000);
  EXPECT_EQ(installed_grain_origin().column, 0);
  EXPECT_EQ(installed_row(2), plain);
  EXPECT_EQ(recorded(), text);
}

TEST_F(PaperCommands, ThePreviewShowsTheGrainShiftedByItsOriginAndTheGrainStays) {
  const BrushHostGlobals& g = brush_host_globals;
  const uint8_t* grain = installed_grain_bytes();
  paper_controls_state().preview_origin_v = 3;
  paper_controls_state().preview_origin_h = -2;
  std::vector<uint32_t> pixels(4 * 5, 0xDEADBEEF);
  draw_paper_preview(pixels.data(), 4, 5);
  for (int32_t r = 0; r < 4; ++r)
    for (int32_t c = 0; c < 5; ++c) {
      const int32_t gr = ((r - 3) % g.grain_height + g.grain_height) % g.grain_height, gc = c + 2;
      EXPECT_EQ(pixels[static_cast<size_t>(r) * 5 + c], grain[gr * g.grain_row_bytes + gc] * 0x01010101u) << r << "," << c;
    }
  release_paper_grain();
  std::vector<uint32_t> kept(4, 7u);
  draw_paper_preview(kept.data(), 2, 2);
  EXPECT_EQ(kept, std::vector<uint32_t>(4, 7u));
}

// A paper's choice is recorded with the grain settings the paper came with (a shipped paper's are
// plain until the user changes them).
constexpr const char* kPlainGrainLines =
    "grain_inverted unchecked\nscale_slider    1.00000\npaper_brightness_slider    0.50000\n"
    "paper_contrast_slider    1.00000\n";

TEST_F(PaperCommands, ChoosingAPaperRecordsItsLibraryAndName) {
  select_paper_by_name(p("Fine Grain"));
  EXPECT_EQ(recorded(), std::string("texture \"Brisal Papers\" \"Fine Grain\"\n") + kPlainGrainLines);
}

// Each padded name takes an even number of bytes: a 6-letter name 8, a 7-letter one 8.
TEST_F(PaperCommands, ATextureRecordPadsEachNameToAnEvenSize) {
  struct Case {
    const char* line;
    int32_t length;
  } const cases[] = {{"texture \"Papers\" \"Fine Grain\"\n", 8 + 8 + 12}, {"texture \"Papers7\" \"Fine\"\n", 8 + 8 + 6}};
  for (const Case& c : cases) {
    ScriptSession compiled;
    ASSERT_TRUE(compile_script_string(c.line, &compiled)) << c.line;
    ASSERT_GE(compiled.bytes.size(), 8u);
    const int32_t length = compiled.bytes[4] << 24 | compiled.bytes[5] << 16 | compiled.bytes[6] << 8 | compiled.bytes[7];
    EXPECT_EQ(length, c.length) << c.line;
    EXPECT_EQ(compiled.bytes.size(), static_cast<size_t>(c.length));
    std::string text;
    ASSERT_TRUE(print_session(&compiled, &text));
    EXPECT_EQ(text, c.line);
  }
}

TEST_F(PaperCommands, PlayingATextureChoosesThePaperAndAnOldScriptFailsAtOnce) {
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string("texture \"Brisal Papers\" \"Fine Grain\"\n", &compiled));
  PlaybackState old_script;
  old_script.has_script_version = 1;
  old_script.script_version = 6;
  EXPECT_FALSE(play_session(&compiled, &old_script));
  stop_all_playback = 0;
  EXPECT_EQ(current_paper_name(), "Basic Paper");
  compiled.read_position = 0;
  PlaybackState state;
  ASSERT_TRUE(play_session(&compiled, &state));
  EXPECT_EQ(current_paper_name(), "Fine Grain");
  EXPECT_EQ(recorded(), std::string("texture \"Brisal Papers\" \"Fine Grain\"\n") + kPlainGrainLines);
  // The same paper again changes nothing but is recorded again.
  const std::vector<uint8_t> fine = installed_row(3);
  compiled.read_position = 0;
  ASSERT_TRUE(play_session(&compiled, &state));
  EXPECT_EQ(installed_row(3), fine);
  EXPECT_EQ(recorded(), std::string("texture \"Brisal Papers\" \"Fine Grain\"\n") + kPlainGrainLines);
}

TEST_F(PaperCommands, APaperTheLibraryLacksIsPlayedOnlyWhenThePersonSaysGoOn) {
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string("texture \"Brisal Papers\" \"Vellum\"\n", &compiled));
  {
    testkit::ProgramAlerts alerts({2});
    PlaybackState state;
    EXPECT_FALSE(play_session(&compiled, &state));
    stop_all_playback = 0;
    EXPECT_EQ(alerts.dialogs(), std::vector<int16_t>{kLibraryPromptDialog});
  }
  EXPECT_EQ(current_paper_name(), "Basic Paper");
  // Going on leaves the paper as it is and records the choice the script made.
  testkit::ProgramAlerts alerts({1});
  compiled.read_position = 0;
  PlaybackState state;
  EXPECT_TRUE(play_session(&compiled, &state));
  EXPECT_EQ(current_paper_name(), "Basic Paper");
  EXPECT_EQ(recorded(), std::string("texture \"Brisal Papers\" \"Basic Paper\"\n") + kPlainGrainLines);
}

// A paper carried in a script goes into the library it names, made in the paper library's folder
// when it does not exist; a paper of that name already there is left as it is.
TEST_F(PaperCommands, APaperBodyStoresItsPaperOnceInTheNamedLibrary) {
  const std::string folder = tbxtest::test_folder("paper-body-");
  std::filesystem::copy_file(BRISAL_SHIPPED_PAPERS, folder + "/Brisal Papers");
  FileLocation copy;
  ASSERT_EQ(tbx_path_to_file_location((folder + "/Brisal Papers").c_str(), &copy, nullptr), kTbxNoErr);
  ASSERT_TRUE(open_paper_library_file(copy.name, copy.volume, copy.parentId));

  PaperTextureRecord header;
  header.columns = 4;
  header.rows = 2;
  std::vector<uint8_t> body(sizeof header);
  std::memcpy(body.data(), &header, sizeof header);
  flipper_callback(0, 4, static_cast<int32_t>(body.size()), body.data());  // 'KWPG' is index 4: stored order
  for (int i = 0; i < 8; ++i) body.push_back(static_cast<uint8_t>(i * 30));
  std::string line = "paper_body \"Extra Papers\" \"Striped\" size " + std::to_string(body.size()) + "\n  hex_data  ";
  char hex[3];
  for (uint8_t b : body) std::snprintf(hex, sizeof hex, "%02X", b), line += hex;
  line += "\n";
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string(line, &compiled)) << line;
  PlaybackState state;
  ASSERT_TRUE(play_session(&compiled, &state));
  ASSERT_TRUE(std::filesystem::exists(folder + "/Extra Papers"));
  const unsigned char extra_name[] = "\x0c" "Extra Papers", striped[] = "\x07" "Striped", plain[] = "\x05" "Plain";
  EXPECT_TRUE(store_paper_in_library(true, extra_name, copy.volume, copy.parentId, striped, nullptr));
  EXPECT_FALSE(store_paper_in_library(true, extra_name, copy.volume, copy.parentId, plain, nullptr));
  compiled.read_position = 0;
  ASSERT_TRUE(play_session(&compiled, &state));

  const int16_t extra = open_resource_file(copy.volume, copy.parentId, extra_name, 1);
  ASSERT_NE(extra, kNoResourceFile);
  {
    ResFileScope scope(extra);
    EXPECT_EQ(tbx_count_current_file_resources(kPaperTextureType), 1);
    TbxHandle stored = tbx_find_named_resource_in_current_file(kPaperTextureType, striped);
    ASSERT_NE(stored, nullptr);
    int16_t id = 0;
    tbx_read_resource_info(stored, &id, nullptr, nullptr);
    EXPECT_GE(id, 1024);
    PaperTextureRecord read;
    std::memcpy(&read, *stored, sizeof read);
    EXPECT_EQ(read.columns, 4);
    EXPECT_EQ(read.rows, 2);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(*stored)[sizeof read + 7], 210);
  }
  tbx_close_resource_file(extra);
}

// A canvas whose pixel (y, x) has the grey y * 3 + x (below 256 for the sizes used).
canvas* ramp_canvas(int16_t rows, int16_t columns) {
  canvas* c = create_canvas(rows, columns, "/tmp/Dummy", 0x00FFFFFF, false);
  if (!c) return nullptr;
  std::vector<uint32_t> row(static_cast<size_t>(columns));
  for (int16_t y = 0; y < rows; ++y) {
    for (int16_t x = 0; x < columns; ++x) {
      const uint32_t g = static_cast<uint32_t>(y * 3 + x) & 0xFF;
      row[static_cast<size_t>(x)] = 0xFF000000u | g << 16 | g << 8 | g;
    }
    c->plane_database(plane_colour)->pb_put(y, 0, columns, row.data());
  }
  return c;
}

struct CapturedPaper {
  int16_t rows = 0, columns = 0;
  std::vector<uint8_t> texels;
};

CapturedPaper captured(canvas* c, const ShortRect& area, int16_t width) {
  CapturedPaper out;
  TbxHandle h = capture_paper_texture(c, area, width);
  if (!h) return out;
  PaperTextureRecord header;
  std::memcpy(&header, *h, sizeof header);
  out.rows = header.rows;
  out.columns = header.columns;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*h) + header.texel_offset;
  out.texels.assign(bytes, bytes + static_cast<size_t>(header.rows) * header.columns);
  tbx_free_handle(h);
  return out;
}

TEST_F(ShippedPapers, ACapturedPaperLosesItsCrossfadeBandAndTilesFromTheFarSide) {
  canvas* c = ramp_canvas(60, 100);
  ASSERT_NE(c, nullptr);
  struct Case {
    ShortRect area;
    int16_t width, rows, columns;
  } const cases[] = {
      {{0, 0, 60, 100}, 16, 44, 84}, {{0, 0, 60, 100}, 40, 30, 70}, {{0, 0, 60, 100}, 0, 60, 100}, {{10, 0, 11, 100}, 16, 1, 100}};
  for (const Case& k : cases) {
    const CapturedPaper paper = captured(c, k.area, k.width);
    EXPECT_EQ(paper.rows, k.rows) << k.width;
    EXPECT_EQ(paper.columns, k.columns) << k.width;
  }
  // Without a band the paper is the area's grey as it stands.
  const CapturedPaper plain = captured(c, {0, 0, 60, 100}, 0);
  EXPECT_EQ(plain.texels[5 * 100 + 7], 5 * 3 + 7);
  // With a band, the first column takes the area's column W - f (weight 1 at the near edge), in
  // the rows the vertical pass leaves alone; the first row is the area's row H - f as the
  // horizontal pass left it.
  const CapturedPaper band = captured(c, {0, 0, 60, 100}, 16);
  for (int16_t y = 16; y < 44; ++y) EXPECT_EQ(band.texels[static_cast<size_t>(y) * 84], y * 3 + 84) << y;
  EXPECT_EQ(band.texels[30], (60 - 16) * 3 + 30);
  release_cruiser(c);

  canvas* grey = create_canvas(40, 40, "/tmp/Dummy", 0x00808080, false);
  ASSERT_NE(grey, nullptr);
  const CapturedPaper flat = captured(grey, {0, 0, 40, 40}, 16);
  EXPECT_EQ(flat.texels, std::vector<uint8_t>(static_cast<size_t>(24 * 24), 128));
  release_cruiser(grey);
}

TEST_F(PaperCommands, TheCaptureDialogGivesTheNameAndCrossfadeAndRefusesALongName) {
  testkit::ProgramAlerts alerts;
  unsigned char name[256] = "\x08Untitled";
  int16_t width = 16;
  tbxtest_push_text_answer(1, "A paper name longer than thirty-one");
  alerts.answer({1});
  tbxtest_push_text_answer(1, "Linen");
  ASSERT_TRUE(ask_paper_name_and_crossfade(name, &width));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Linen");
  EXPECT_EQ(width, 16);
  EXPECT_EQ(alerts.shown(), std::vector<int16_t>{kPaperNameTooLongAlert});
  tbxtest_push_answer(2);
  EXPECT_FALSE(ask_paper_name_and_crossfade(name, &width));
}

TEST_F(PaperCommands, APaperAddedToTheLibraryIsListedAndAskedAboutWhenItsNameIsTaken) {
  const std::string folder = tbxtest::test_folder("paper-add-");
  std::filesystem::copy_file(BRISAL_SHIPPED_PAPERS, folder + "/Brisal Papers");
  FileLocation copy;
  ASSERT_EQ(tbx_path_to_file_location((folder + "/Brisal Papers").c_str(), &copy, nullptr), kTbxNoErr);
  BrisalContents& item = paper_library_item();
  close_paper_library();
  const int16_t ref = open_resource_file(copy.volume, copy.parentId, copy.name, 3);
  ASSERT_NE(ref, kNoResourceFile);
  item.SetRefNum(ref);
  item.Opened(ref, copy.volume, copy.parentId);
  ASSERT_TRUE(open_paper_library_file(copy.name, copy.volume, copy.parentId));
  refresh_paper_selector();
  canvas* c = ramp_canvas(40, 40);
  ASSERT_NE(c, nullptr);
  const unsigned char linen[] = "\x05Linen";
  recorded();
  ASSERT_TRUE(add_paper_to_library(capture_paper_texture(c, {0, 0, 40, 40}, 8), linen, true, true));
  EXPECT_EQ(paper_selector()->cell_count, 4);
  EXPECT_NE(recorded().find("texture \"Brisal Papers\" \"Basic Paper\"\n"), std::string::npos);
  // The name taken: Cancel keeps the paper there, Replace puts the new one in its place.
  {
    testkit::ProgramAlerts alerts({2});
    EXPECT_FALSE(add_paper_to_library(capture_paper_texture(c, {0, 0, 20, 20}, 0), linen, true, true));
    EXPECT_EQ(alerts.shown(), std::vector<int16_t>{kPaperExistsAlert});
  }
  testkit::ProgramAlerts alerts({1});
  EXPECT_TRUE(add_paper_to_library(capture_paper_texture(c, {0, 0, 20, 20}, 0), linen, true, true));
  EXPECT_EQ(paper_selector()->cell_count, 4);
  select_paper_by_name(linen);
  EXPECT_EQ(brush_host_globals.grain_width, 20);
  release_cruiser(c);
}

TEST_F(PaperCommands, OpenPaperLibraryMakesTheChosenFileThePaperLibraryAndAsksFirstAfterAdditions) {
  const std::string folder = tbxtest::test_folder("paper-open-");
  library_copy(folder, "Other Papers");
  paper_library_modified() = 1;
  {
    testkit::ProgramAlerts alerts({2});
    EXPECT_EQ(open_paper_library_command(), 0);
    EXPECT_EQ(alerts.shown(), std::vector<int16_t>{kModifiedLibraryAlert});
  }
  paper_library_modified() = 0;
  tbxtest_push_file_answer(1, (folder + "/Other Papers").c_str());
  EXPECT_EQ(open_paper_library_command(), 1);
  const unsigned char* name = current_paper_library_name();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Other Papers");
  EXPECT_EQ(paper_selector()->cell_count, 3);
  EXPECT_NE(recorded().find("texture \"Other Papers\""), std::string::npos);
  tbxtest_push_answer(2);
  EXPECT_EQ(open_paper_library_command(), 0);
}

// A paper library without a file type (a copy made from an older shipped one) is taken by Open
// Paper Library when it holds papers, as the library opened at start by name is, and left as it
// was, as the openers of the other library kinds leave theirs; a file of no type holding no
// papers is refused with the same alert and stays as it was too.
TEST_F(PaperCommands, OpenPaperLibraryTakesAnUntypedFileHoldingPapersAsTheStartDoesAndLeavesItAsItWas) {
  const std::string folder = tbxtest::test_folder("paper-open-untyped-");
  const auto kind_of = [&](const std::string& path) {  // the type beside the file, then the header's
    TQZFile* file = TQZFile::Create(TQZStringUTF8(path));  // creator and type
    TQZFileInfo info;
    EXPECT_EQ(file->GetFileInfo(&info), kQZNoErr);
    file->Dispose();
    std::ifstream in(path, std::ios::binary);
    std::string header(36, '\0');
    in.read(header.data(), 36);
    return std::make_pair(info.type, header.substr(28, 8));
  };
  const auto untyped_copy = [&](const std::string& from, const std::string& path) {
    std::filesystem::copy_file(from, path);
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(28);
    out.write(std::string(8, '\0').data(), 8);
    out.close();
    TQZFile* file = TQZFile::Create(TQZStringUTF8(path));
    EXPECT_EQ(file->SetFileInfo(TQZFileInfo{}), kQZNoErr);
    file->Dispose();
    ASSERT_EQ(kind_of(path), std::make_pair(0u, std::string(8, '\0')));
  };
  paper_library_modified() = 0;
  const std::string before(reinterpret_cast<const char*>(current_paper_library_name() + 1), current_paper_library_name()[0]);
  {
    const std::string empty = folder + "/Empty Source";
    ASSERT_TRUE(plat::ResourceFile().write(empty));
    untyped_copy(empty, folder + "/No Papers");
    testkit::ProgramAlerts alerts;
    tbxtest_push_file_answer(1, (folder + "/No Papers").c_str());
    alerts.answer({1});
    EXPECT_EQ(open_paper_library_command(), 1);
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kLibraryWithoutPapersAlert});
  }
  const unsigned char* name = current_paper_library_name();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), before);
  EXPECT_EQ(kind_of(folder + "/No Papers"), std::make_pair(0u, std::string(8, '\0')));

  untyped_copy(BRISAL_SHIPPED_PAPERS, folder + "/Old Papers");
  testkit::ProgramAlerts alerts;
  tbxtest_push_file_answer(1, (folder + "/Old Papers").c_str());
  EXPECT_EQ(open_paper_library_command(), 1);
  EXPECT_TRUE(alerts.messages().empty());
  name = current_paper_library_name();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Old Papers");
  EXPECT_EQ(paper_selector()->cell_count, 3);
  // Opening reads the file: it stays as it came, and its papers let it in again next time.
  EXPECT_EQ(kind_of(folder + "/Old Papers"), std::make_pair(0u, std::string(8, '\0')));
  close_paper_library();
  tbxtest_push_file_answer(1, (folder + "/Old Papers").c_str());
  EXPECT_EQ(open_paper_library_command(), 1);
  EXPECT_TRUE(alerts.messages().empty());
  name = current_paper_library_name();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Old Papers");
  EXPECT_EQ(kind_of(folder + "/Old Papers"), std::make_pair(0u, std::string(8, '\0')));
}

// The library the artist opens takes the papers captured afterwards; one the program can only
// read refuses a replacement and keeps the paper it had.
TEST_F(PaperCommands, ALibraryOpenedTakesNewPapersAndOneOnlyReadKeepsThePaperItWouldReplace) {
  const std::string folder = tbxtest::test_folder("paper-open-add-");
  library_copy(folder, "My Papers");
  const FileLocation shared = library_copy(folder, "Shared Papers");
  paper_library_modified() = 0;
  tbxtest_push_file_answer(1, (folder + "/My Papers").c_str());
  ASSERT_EQ(open_paper_library_command(), 1);
  canvas* c = ramp_canvas(40, 40);
  ASSERT_NE(c, nullptr);
  const unsigned char linen[] = "\x05Linen";
  EXPECT_TRUE(add_paper_to_library(capture_paper_texture(c, {0, 0, 40, 40}, 8), linen, true, false));
  EXPECT_EQ(paper_selector()->cell_count, 4);
  // Held open for reading elsewhere, the next library is one the program can only read.
  const int16_t reader = open_resource_file(shared.volume, shared.parentId, shared.name, 1);
  ASSERT_NE(reader, kNoResourceFile);
  ASSERT_TRUE(open_paper_library_file(shared.name, shared.volume, shared.parentId));
  refresh_paper_selector();
  const unsigned char basic[] = "\x0B" "Basic Paper";
  // The handle the library lent out for the paper it kept stays that paper's.
  const int16_t selected = tbx_selected_resource_file();
  tbx_select_resource_file(paper_library_item().GetRefNum());
  TbxHandle lent = tbx_find_named_resource_in_current_file(kPaperTextureType, basic);
  tbx_select_resource_file(selected);
  ASSERT_NE(lent, nullptr);
  {
    testkit::ProgramAlerts alerts({1, 1});
    EXPECT_FALSE(add_paper_to_library(capture_paper_texture(c, {0, 0, 20, 20}, 0), basic, false, true));
    EXPECT_EQ(alerts.messages(), (std::vector<int16_t>{kPaperNotAddedMessage}));
  }
  ASSERT_TRUE(tbx_is_handle(lent));
  uint32_t lent_type = 0;
  unsigned char lent_name[256] = {};
  tbx_read_resource_info(lent, nullptr, &lent_type, lent_name);
  EXPECT_EQ(lent_type, kPaperTextureType);
  EXPECT_EQ(std::memcmp(lent_name, basic, sizeof basic - 1), 0);
  {
    testkit::ProgramAlerts alerts({1, 1});
    EXPECT_FALSE(add_paper_to_library(capture_paper_texture(c, {0, 0, 20, 20}, 0), basic, true, true));
    ASSERT_FALSE(alerts.shown().empty());
    EXPECT_EQ(alerts.shown().front(), kPaperExistsAlert);
    EXPECT_EQ(alerts.messages(), (std::vector<int16_t>{kPaperNotAddedMessage}));
  }
  TbxHandle kept = load_paper_texture(basic);
  ASSERT_NE(kept, nullptr);
  ASSERT_TRUE(tbx_is_handle(kept));
  PaperTextureRecord header;
  std::memcpy(&header, *kept, sizeof header);
  EXPECT_NE(header.columns, 20);
  tbx_free_handle(kept);
  release_cruiser(c);
}

// A row read wraps round the grain's columns and follows the grain origin.
TEST_F(PaperGrain, AGrainRowWrapsAndFollowsTheGrainOrigin) {
  std::vector<uint8_t> texels(100 * 80);
  for (int r = 0; r < 80; ++r)
    for (int c = 0; c < 100; ++c) texels[static_cast<size_t>(r) * 100 + c] = static_cast<uint8_t>((r * 7 + c) & 0xFF);
  install(100, 80, texels);
  const auto expect_row = [&](int16_t row, int16_t column, int grain_row, int first_column) {
    uint8_t out[10] = {};
    read_paper_grain_row(row, column, 10, out);
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(out[i], texels[static_cast<size_t>(grain_row) * 100 + (first_column + i) % 100]) << row << "," << i;
  };
  expect_row(5, 95, 5, 95);
  expect_row(-1, 0, 79, 0);
  installed_grain_origin() = PaperGrainOrigin{3, 0};
  expect_row(3, 0, 0, 0);
  installed_grain_origin() = PaperGrainOrigin{};
}

}  // namespace
