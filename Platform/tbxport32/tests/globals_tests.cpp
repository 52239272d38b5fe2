#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tbx_fixed.h"
#include "tbx_globals.h"
#include "tbx_port.h"

namespace {

TEST(HandOver, GlobalsTableIsCheckedAndThenUsed) {
  EXPECT_EQ(tbx_set_program_globals(nullptr), kTbxGlobalsMissing);
  // The layer keeps these for the rest of the process, as it does the program's own: static.
  static TbxGlobalsTable table;
  table.size = 240;  // the 32-bit size
  EXPECT_EQ(tbx_set_program_globals(&table), kTbxGlobalsWrongSize);
  table.size = sizeof(TbxGlobalsTable);
  table.version = 0x200;
  EXPECT_EQ(tbx_set_program_globals(&table), kTbxGlobalsWrongVersion);
  table.version = kTbxGlobalsVersion;
  static int32_t seed;
  seed = 1;
  static TbxCGrafPort* current = nullptr;
  static TbxPattern white, black, gray, light, dark;
  table.randomSeed = &seed;
  table.currentPort = &current;
  table.white = &white;
  table.black = &black;
  table.gray = &gray;
  table.lightGray = &light;
  table.darkGray = &dark;
  ASSERT_EQ(tbx_set_program_globals(&table), kTbxGlobalsAccepted);
  tbx_random();
  EXPECT_EQ(seed, 16807);  // the program's variable moves
  tbx_init_graphics(nullptr);
  EXPECT_EQ(black.rows[3], 0xFF);
  EXPECT_EQ(gray.rows[0], 0xAA);
  TbxCGrafPort port{};
  tbx_open_port(&port);
  EXPECT_EQ(current, &port);  // the current port lives in the program's variable
  tbx_close_port(&port);
  EXPECT_EQ(current, nullptr);
}

TEST(HandOver, InitRecordFileTypesAndPaths) {
  TbxInitRecord bad;
  bad.version = 0x101;
  EXPECT_FALSE(tbx_init_layer(&bad));
  static TbxInitRecord record;
  EXPECT_TRUE(tbx_init_layer(&record));
  EXPECT_EQ(tbx_init_record(), &record);
  static const TbxFileTypeEntry types[] = {
      {fourcc("RIFF"), "RIF", "", "native"}, {fourcc("TIFF"), "TIF", "", "tiff"}, {0, "", "", ""}};
  tbx_set_file_types(types, 0);
  EXPECT_EQ(tbx_file_type_for_extension("tif"), fourcc("TIFF"));
  EXPECT_EQ(tbx_file_type_for_extension("png"), 0u);
  char path[256];
  tbx_app_file_path(path, "help.pdf");
  EXPECT_EQ(std::string(path).substr(std::string(path).size() - 9), "/help.pdf");
  tbx_set_program_folder(reinterpret_cast<const unsigned char*>("\x08/opt/app"), 0);
  tbx_app_file_path(path, "");
  EXPECT_STREQ(path, "/opt/app/");
  tbx_set_program_folder(nullptr, 0);
  tbx_set_option_bits(0, 0, 0x1004, 0x1004);
  tbx_set_option_bits(0, 0, 4, 0);
  EXPECT_EQ(tbx_option_word(1), 0x1000u);
  tbx_set_layer_option(1, 5, -1);
  EXPECT_EQ(tbx_layer_option(1, 5), -1);
}

// The layer's program end is reached only when the run cannot go on: whoever started the
// program must see a failure, after the exit handlers (the program's files closed) have run.
TEST(ProgramEnd, EndingThroughTheLayerRunsTheExitHandlersAndReportsAFailure) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atexit([] { std::fputs("exit handlers ran\n", stderr); });
        tbx_exit_program();
      },
      ::testing::ExitedWithCode(EXIT_FAILURE), "exit handlers ran");
  EXPECT_EXIT(tbx_exit_to_system(), ::testing::ExitedWithCode(EXIT_FAILURE), "");
}

}  // namespace
