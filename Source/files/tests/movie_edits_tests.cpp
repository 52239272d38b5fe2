// Frame-stack movies edited and driven as a person does through the Movie menu's dialogs: frames
// added, deleted, erased and inserted from another movie (the file rewritten so that a failed
// write loses nothing), the files of other byte orders, moving to a typed frame, the playback
// schedule, and painting across frames.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/files/file_system_calls.h"
#include "app/frame/shutdown.h"
#include "clock.h"
#include "command_rows.h"
#include "desktop.h"
#include "dialog_answer.h"
#include "files/web/gif_export.h"
#include "files/web/gif_reader.h"
#include "win32_comdlg.h"
#include "paint/clone_points.h"
#include "files/movie_commands.h"
#include "files/movies/frame_edits.h"
#include "files/movies/frame_navigation.h"
#include "files/movies/frame_stack_window.h"
#include "files/movies/movie_documents.h"
#include "files/movies/movie_frames.h"
#include "files/movies/movie_nozzle.h"
#include "files/movies/movie_opening.h"
#include "files/movies/numbered_files.h"
#include "files/movies/painting_across_frames.h"
#include "files/formats/foreign_formats.h"
#include "files/open_flow.h"
#include "files/open_preview.h"
#include "files/save_flow.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/document_lifecycle.h"
#include "content/current_paper.h"
#include "content/papers/paper_grain.h"
#include "paint/stroke_loop.h"
#include "files/web/gif_export.h"
#include "scripts/script_library.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "palettes/int_sqrt.h"
#include "prefs/recent_files.h"
#include "program_alerts.h"
#include "TbxFileInfo.h"
#include "tbx_file.h"
#include "files_fixture.h"
#include "scoped_override.h"
#include "commands/menu_conditions.h"
#include "files/file_commands.h"
#include "document/tree/document_changes.h"
#include "tbx_dialog_answers.h"
#include "QZCharset.h"
#include "effects/crop_command.h"
#include "transform/canvas_rotation.h"
#include "files/formats/avi/avi_movies.h"
#include <sys/resource.h>

namespace {

constexpr int16_t kH = 4, kW = 3;

std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class MovieEdits : public filestest::DocumentFilesTest {
 protected:
  void SetUp() override {
    DocumentFilesTest::SetUp();
    doc = create_canvas(kH, kW, "movie", 0x00FFFFFF, false);
    probe = create_canvas(kH, kW, "probe", 0x00FFFFFF, false);
    doc->paper_colour = 0x00FFFFFF;
    current_canvas = doc;
  }
  void TearDown() override {
    close_document_movie(doc);
    release_cruiser(doc);
    release_cruiser(probe);
    movie_clone_sync() = MovieCloneSync{};
    file_system_calls() = default_file_system_calls();
    DocumentFilesTest::TearDown();
  }
  void paint(canvas* c, uint32_t value) {
    std::vector<uint32_t> row(kW, value);
    for (int16_t y = 0; y < kH; ++y) c->plane_database(plane_colour)->pb_put(y, 0, kW, row.data());
  }
  // A frame stack whose frame i is filled with first + i, closed again.
  std::string write_stack(const std::string& name, int frames, uint32_t first, int16_t depth = 1) {
    const std::string path = folder + "/" + name;
    EXPECT_TRUE(create_frame_stack_file(path, kH, kW, depth, 0));
    MovieRecord* m = open_movie_record(path, false, 2, 1);
    EXPECT_NE(m, nullptr);
    for (int i = 0; i < frames; ++i) {
      paint(probe, first + static_cast<uint32_t>(i));
      EXPECT_TRUE(movie_write_frame(m, i, probe));
      EXPECT_TRUE(movie_append_frame(m));
    }
    movie_close_file(m);
    delete m;
    return path;
  }
  // The current document shows a movie of frames frames 1, 2, 3 ...
  MovieRecord* open_movie(int frames) {
    path = write_stack("movie.frm", frames, 1);
    MovieRecord* m = open_movie_record(path, true, 2, 1);
    EXPECT_NE(m, nullptr);
    current_movie = m;
    movie_list() = m;
    doc->attach_to_frame_stack(m);
    movie_show_frame(m, 0, false);
    return m;
  }
  // The colour frame i holds (its top pixel), or 0 when it cannot be read.
  uint32_t frame(int i) {
    paint(probe, 0);
    return movie_read_frame(current_movie, i, probe) ? probe->plane_database(plane_colour)->GetPixel(0, 0) & 0x00FFFFFF : 0;
  }
  std::vector<uint32_t> frames() {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < current_movie->header.frame_count; ++i) out.push_back(frame(static_cast<int>(i)));
    return out;
  }
  uint32_t shown() { return doc->plane_database(plane_colour)->GetPixel(0, 0) & 0x00FFFFFF; }
  // File > Open with "Open numbered files": the first name typed, the last picked; a new frame
  // stack beside them; the onion skin as it is. The movie opened, or null.
  MovieRecord* open_numbered(const std::string& first, const std::string& last) {
    canvas* before = current_canvas;
    tbxtest_clear_answers();
    tbxtest_push_file_answer(1041, "");
    plat::CommonDialogAnswer typed;
    typed.kind = plat::CommonDialogAnswer::Kind::File;
    typed.path = TQZStringUTF8(first).GetWide();
    plat::common_dialog_answers().push(typed);
    tbxtest_push_file_answer(1, last.c_str());
    typed.path = TQZStringUTF8(first + ".frm").GetWide();
    plat::common_dialog_answers().push(typed);
    tbxtest_push_answer(1);
    OpenRequest request;
    request.remember_recent = false;
    EXPECT_EQ(open_document(nullptr, request), nullptr);
    tbxtest_clear_answers();
    return current_canvas != before && current_canvas ? current_canvas->frame_stack : nullptr;
  }

  plat::test::Desktop desktop;
  canvas* doc = nullptr;
  canvas* probe = nullptr;
  std::string path;
};

constexpr uint32_t kBlank = 0x00FFFFFF;  // white paper

// Frames smaller than their thumbnail (3 by 4 pixels here, stretched to 50 by 67) are
// sampled within their own rows and columns: the thumbnail's last column is the frame's last.
TEST_F(MovieEdits, AFrameSmallerThanItsThumbnailIsStretchedWithinItsOwnPixels) {
  MovieRecord* m = open_movie(1);
  for (int16_t y = 0; y < kH; ++y)
    for (int16_t x = 0; x < kW; ++x) {
      const uint32_t value = 0x00010000u * uint32_t(y + 1) + 0x00000100u * uint32_t(x + 1);
      doc->plane_database(plane_colour)->pb_put(y, x, 1, &value);
    }
  link_onion_slots(m, doc);
  const OnionSlot& slot = m->slots[m->document_slot];
  ASSERT_NE(slot.thumbnail, nullptr);
  ASSERT_GT(m->thumbnail_width, kW);
  const auto* px = reinterpret_cast<const uint32_t*>(*slot.thumbnail);
  const int32_t w = m->thumbnail_width, h = m->thumbnail_height;
  EXPECT_EQ(px[0] & 0x00FFFFFF, 0x010100u);
  EXPECT_EQ(px[w - 1] & 0x00FFFFFF, 0x010300u);
  EXPECT_EQ(px[size_t(h - 1) * w] & 0x00FFFFFF, 0x040100u);
  EXPECT_EQ(px[size_t(h) * w - 1] & 0x00FFFFFF, 0x040300u);
}

TEST_F(MovieEdits, AddedFramesAreBlankAndPushTheLaterOnesBack) {
  MovieRecord* m = open_movie(5);
  ASSERT_TRUE(add_movie_frames(3, 0));
  EXPECT_EQ(frames(), (std::vector<uint32_t>{kBlank, kBlank, kBlank, 1, 2, 3, 4, 5}));
  EXPECT_EQ(std::filesystem::file_size(path), 20u + 8u * m->header.bytes_per_frame);
  // The frame number stays: it now shows the blank frame that took its place.
  EXPECT_EQ(m->current_frame, 0);
  EXPECT_EQ(shown(), kBlank);
  ASSERT_TRUE(add_movie_frames(1, static_cast<int16_t>(m->header.frame_count)));
  EXPECT_EQ(frame(8), kBlank);
  EXPECT_EQ(frame(7), 5u);
}

TEST_F(MovieEdits, DeletingFramesKeepsThePictureShownAndAlwaysLeavesOneFrame) {
  MovieRecord* m = open_movie(10);
  ASSERT_TRUE(movie_go_to_frame(m, 7, false));
  ASSERT_TRUE(delete_movie_frames(2, 3));
  EXPECT_EQ(frames(), (std::vector<uint32_t>{1, 2, 6, 7, 8, 9, 10}));
  EXPECT_EQ(m->current_frame, 4);
  EXPECT_EQ(shown(), 8u);
  // The last three while the last but one is current: the frame before them.
  ASSERT_TRUE(movie_go_to_frame(m, 5, false));
  ASSERT_TRUE(delete_movie_frames(4, 3));
  EXPECT_EQ(m->current_frame, 3);
  EXPECT_EQ(frames(), (std::vector<uint32_t>{1, 2, 6, 7}));
  alerts->answer({1, 1});
  EXPECT_FALSE(delete_movie_frames(0, 4));
  EXPECT_FALSE(delete_movie_frames(3, 2));
  EXPECT_EQ(alerts->messages(), (std::vector<int16_t>{kAlertCannotDeleteFrames, kAlertCannotDeleteFrames}));
  ASSERT_TRUE(delete_movie_frames(0, 3));
  EXPECT_EQ(frames(), (std::vector<uint32_t>{7}));
  EXPECT_EQ(std::filesystem::file_size(path), 20u + m->header.bytes_per_frame);
}

TEST_F(MovieEdits, ErasingKeepsTheChangesOfTheFrameShownAndPaintsTheRangeWithPaper) {
  MovieRecord* m = open_movie(4);
  ASSERT_TRUE(movie_go_to_frame(m, 3, false));
  paint(doc, 0x00ABCDEF);
  doc->document_changed.changed = 1;
  ASSERT_TRUE(erase_movie_frames(1, 2));
  EXPECT_EQ(frames(), (std::vector<uint32_t>{1, kBlank, kBlank, 0x00ABCDEF}));
  ASSERT_TRUE(erase_movie_frames(3, 1));
  EXPECT_EQ(shown(), kBlank);
}

// Added and erased frames are the paper colour in every storage of a movie: 15-bit colour and
// 8-bit grey got the 32-bit colour's bytes laid over their pixels as stripes, 8-bit colour got
// black for white paper.
TEST_F(MovieEdits, AddedAndErasedFramesAreThePaperColourAtEveryDepth) {
  struct Case {
    int16_t depth;
    uint32_t paper, stored;  // the paper and the pixel the depth reads it back as
  };
  for (const Case& c : {Case{2, 0x00C08040, 0x00C68442}, Case{3, 0x00FFFFFF, 0x00FFFFFF},
                        Case{4, 0x00C08040, 0x00808080}}) {
    SCOPED_TRACE(c.depth);
    path = write_stack("depth.frm", 2, 0x00102030, c.depth);
    MovieRecord* m = open_movie_record(path, true, 2, 1);
    ASSERT_NE(m, nullptr);
    current_movie = m;
    movie_list() = m;
    doc->attach_to_frame_stack(m);
    doc->paper_colour = c.paper;
    movie_show_frame(m, 0, false);
    ASSERT_TRUE(add_movie_frames(1, 0));
    ASSERT_TRUE(erase_movie_frames(2, 1));
    for (int i : {0, 2}) {
      ASSERT_TRUE(movie_read_frame(m, i, probe));
      std::vector<uint32_t> row(kW);
      for (int16_t y = 0; y < kH; ++y) {
        probe->plane_database(plane_colour)->pb_get(y, 0, kW, row.data());
        for (uint32_t v : row) EXPECT_EQ(v & 0x00FFFFFF, c.stored) << "frame " << i << " row " << y;
      }
    }
    close_document_movie(doc);
  }
}

TEST_F(MovieEdits, AnInsertedMovieTakesItsPlaceAmongTheFrames) {
  struct Case {
    int other_frames;
    int16_t index;
    std::vector<uint32_t> expected;
  } const cases[] = {
      {3, 0, {101, 102, 103, 1, 2, 3, 4, 5}},
      {5, 4, {1, 2, 3, 4, 101, 102, 103, 104, 105, 5}},
      {2, 5, {1, 2, 3, 4, 5, 101, 102}},
  };
  for (const Case& c : cases) {
    MovieRecord* m = open_movie(5);
    const std::string other = write_stack("other.frm", c.other_frames, 101);
    ASSERT_TRUE(insert_movie(c.index, other));
    EXPECT_EQ(frames(), c.expected) << c.index;
    EXPECT_EQ(movie_list(), m);  // the other movie's record is gone again
    close_document_movie(doc);
  }
}

TEST_F(MovieEdits, AMovieOfAnotherKindOrItselfIsNotInserted) {
  MovieRecord* m = open_movie(2);
  const std::string grey = write_stack("grey.frm", 2, 7, 4);
  alerts->answer({1, 1});
  EXPECT_FALSE(insert_movie(0, path));
  EXPECT_FALSE(insert_movie(0, grey));
  EXPECT_EQ(alerts->messages(), (std::vector<int16_t>{kAlertInsertIntoItself, kAlertOtherFrameDepth}));
  EXPECT_EQ(frames(), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(m->header.frame_count, 2u);
}

ssize_t failing_write(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}

TEST_F(MovieEdits, AFailedRewriteLeavesTheEarlierFileAndEveryFrameAsTheyWere) {
  MovieRecord* m = open_movie(3);
  const std::string before = bytes_of(path);
  {
    testkit::ScopedOverride full_disk(file_system_calls().write, failing_write);
    alerts->answer({1, 1});
    EXPECT_FALSE(add_movie_frames(2, 1));
    EXPECT_FALSE(delete_movie_frames(0, 1));
  }
  EXPECT_EQ(alerts->messages(), (std::vector<int16_t>{kWriteFailedMessage, kWriteFailedMessage}));
  EXPECT_EQ(bytes_of(path), before);
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  EXPECT_EQ(m->header.frame_count, 3u);
  EXPECT_EQ(frames(), (std::vector<uint32_t>{1, 2, 3}));
  // Creating a frame stack over an existing file that cannot be written keeps the file too.
  {
    testkit::ScopedOverride full_disk(file_system_calls().write, failing_write);
    EXPECT_FALSE(create_frame_stack_file(path, kH, kW, 1, 0));
  }
  EXPECT_EQ(bytes_of(path), before);
}

// A frame stack cut short (a copy broken off, a full disk) counts more frames than it holds.
// The movie opens on the whole frames, says the file is damaged, and the frames painted after
// it are kept.
TEST_F(MovieEdits, AFrameStackCutShortOrDamagedIsSaidToBeAndKeepsWhatIsPaintedAfter) {
  path = write_stack("short.frm", 3, 1);
  const uint32_t frame_bytes = kH * kW * 4;
  std::filesystem::resize_file(path, 20 + frame_bytes + frame_bytes / 2);
  alerts->answer({1});
  MovieRecord* m = open_movie_record(path, true, 2, 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(alerts->messages(), (std::vector<int16_t>{kDamagedFileMessage}));
  current_movie = m;
  movie_list() = m;
  doc->attach_to_frame_stack(m);
  movie_show_frame(m, 0, false);
  EXPECT_EQ(m->header.frame_count, 1u);
  EXPECT_EQ(shown(), 1u);
  // The frame past the whole one is new: painted and left, it is stored, and so is the next.
  ASSERT_TRUE(movie_advance_frame(false));
  paint(doc, 0x00ABCDEF);
  doc->document_changed.changed = 1;
  ASSERT_TRUE(movie_go_to_frame(m, 0, false));
  paint(doc, 0x00123456);
  doc->document_changed.changed = 1;
  ASSERT_TRUE(movie_go_to_frame(m, 1, false));
  EXPECT_EQ(frames(), (std::vector<uint32_t>{0x00123456, 0x00ABCDEF}));
  EXPECT_EQ(alerts->messages(), (std::vector<int16_t>{kDamagedFileMessage}));
  close_document_movie(doc);
  MovieRecord* again = open_movie_record(path, false, 2, 1);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->header.frame_count, 2u);
  movie_close_file(again);
  delete again;

  // A header this program cannot work with is a damaged file too, and is said to be: frames said
  // to begin at offset 0 (written over the header), an unknown depth, no whole header. A file
  // that is not there is no damaged one.
  const std::string good = bytes_of(path);
  for (const size_t at : {size_t{12}, size_t{10}}) {
    std::string bytes = good;
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at) + 2, '\0');
    if (at == 12) bytes[14] = bytes[15] = 0;
    std::ofstream(path, std::ios::binary) << bytes;
    alerts->answer({1});
    EXPECT_EQ(open_movie_record(path, false, 2, 1), nullptr) << at;
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(7, 'x');
  alerts->answer({1});
  EXPECT_EQ(open_movie_record(path, false, 2, 1), nullptr);
  EXPECT_EQ(open_movie_record(folder + "/none.frm", false, 2, 1), nullptr);
  EXPECT_EQ(alerts->messages(), std::vector<int16_t>(4, kDamagedFileMessage));
}

TEST_F(MovieEdits, ABigEndianFileIsReadInItsOrderAndKeepsItWhenItGrows) {
  const std::string big = folder + "/big.frm";
  {
    // Five frames of 4 x 3 at 16 bits, the numbers big-endian; frame 0's first pixel is red.
    std::ofstream out(big, std::ios::binary);
    const unsigned char header[20] = {0, 0, 0, 5, 0, kH, 0, kW, 0, 0, 0, 2, 0, 0, 0, 20, 0, 0, 0, 24};
    out.write(reinterpret_cast<const char*>(header), 20);
    std::string frames_bytes(5 * 24, '\0');
    frames_bytes[0] = static_cast<char>(0xFC);  // 0xFC00: bit 15 and full red
    out.write(frames_bytes.data(), static_cast<std::streamsize>(frames_bytes.size()));
  }
  int16_t h = 0, w = 0;
  uint32_t count = 0;
  {
    std::ifstream in(big, std::ios::binary);
    read_frame_stack_header(in, &h, &w, &count);
  }
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(h, kH);
  EXPECT_EQ(w, kW);
  MovieRecord* m = open_movie_record(big, false, 2, 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->header.bytes_per_frame, 24u);  // in the machine's order in memory
  ASSERT_TRUE(movie_read_frame(m, 0, probe));
  EXPECT_EQ(probe->plane_database(plane_colour)->GetPixel(0, 0), 0xFFFF0000u);
  ASSERT_TRUE(movie_write_frame(m, 5, probe));
  ASSERT_TRUE(movie_append_frame(m));
  movie_close_file(m);
  delete m;
  const std::string bytes = bytes_of(big);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\0\6", 4));
  EXPECT_EQ(static_cast<unsigned char>(bytes[20 + 5 * 24]), 0xFC);
  FrameStackHeader header;
  header.frame_count = 1;
  header.first_frame_offset = 20;
  swap_frame_stack_header(header);
  EXPECT_EQ(header.frame_count, 0x01000000u);
  EXPECT_EQ(header.byte_order, -1);  // the flag reads the same both ways
}

TEST_F(MovieEdits, ThumbnailsFitTheFrameIntoTheirBox) {
  struct Case {
    int16_t h, w, thumb_h, thumb_w;
  } const cases[] = {{480, 640, 66, 89}, {100, 1000, 8, 89}, {1000, 1, 67, 1}};
  for (const Case& c : cases) {
    const std::string file = folder + "/size.frm";
    ASSERT_TRUE(create_frame_stack_file(file, c.h, c.w, 3, 0));
    MovieRecord* m = open_movie_record(file, true, 2, 1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->thumbnail_height, c.thumb_h);
    EXPECT_EQ(m->thumbnail_width, c.thumb_w);
    movie_close_file(m);
    delete m;
  }
}

// The Movie menu's rows, run as the menu runs them.
TEST_F(MovieEdits, TheMovieMenuRowsMoveAddDeleteAndEraseWhatIsTyped) {
  using testkit::run_command_row;
  MovieRecord* m = open_movie(6);
  tbxtest_push_text_answer(1, "4");
  run_command_row("MenuMovie|Go_To_Frame");
  EXPECT_EQ(m->current_frame, 3);
  // Frame 0 is refused with a beep and the dialog stays until it is cancelled.
  tbxtest_push_text_answer(1, "0");
  tbxtest_push_answer(2);
  run_command_row("MenuMovie|Go_To_Frame");
  EXPECT_EQ(m->current_frame, 3);
  // Delete Frames starts on the current frame: OK deletes it.
  tbxtest_push_answer(1);
  run_command_row("MenuMovie|Delete_Frames");
  EXPECT_EQ(frames(), (std::vector<uint32_t>{1, 2, 3, 5, 6}));
  // Add Frames remembers its count: two at the end.
  tbxtest_push_text_answer(1, "2");
  run_command_row("MenuMovie|Add_Frames");
  EXPECT_EQ(frames(), (std::vector<uint32_t>{1, 2, 3, 5, 6, kBlank, kBlank}));
  EXPECT_EQ(movie_command_settings().add_count, 2);
  // Erase Frames also starts on the current frame, and paints it with the paper.
  ASSERT_TRUE(movie_go_to_frame(m, 1, false));
  tbxtest_push_answer(1);
  run_command_row("MenuMovie|Erase_Frames");
  EXPECT_EQ(frames(), (std::vector<uint32_t>{1, kBlank, 3, 5, 6, kBlank, kBlank}));
  const uint8_t flag = m->clear_new_frames;
  run_command_row("MenuMovie|Clear_New_Frames");
  EXPECT_NE(m->clear_new_frames, flag);
  run_command_row("MenuMovie|Clear_New_Frames");
  EXPECT_EQ(m->clear_new_frames, flag);
  // Insert Movie puts the chosen movie's frames where its dialog says: at the end by default.
  const std::string other = write_stack("other.frm", 2, 101);
  tbxtest_push_answer(1);
  plat::CommonDialogAnswer chosen;
  chosen.kind = plat::CommonDialogAnswer::Kind::File;
  chosen.path = std::wstring(other.begin(), other.end());
  plat::common_dialog_answers().push(chosen);
  run_command_row("MenuMovie|Insert_Movie");
  EXPECT_EQ(plat::common_dialog_answers().pending(), 0u);
  EXPECT_EQ(frames(), (std::vector<uint32_t>{1, kBlank, 3, 5, 6, kBlank, kBlank, 101, 102}));
  // The movie becomes the clone source, following the frame shown.
  run_command_row("MenuMovie|Set_Movie_Clone_Source");
  EXPECT_EQ(clone_source_is_movie, 1);
  EXPECT_EQ(movie_clone_sync().source_frame_at_set, 1);
  clone_source_is_movie = 0;
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  movie_command_settings() = MovieCommandSettings{};
}

// While a new frame past the end is shown, the frame dialogs open on the last stored frame, so
// that OK takes what they show instead of beeping at a frame that is not there.
TEST_F(MovieEdits, TheFrameDialogsOpenOnAStoredFrameWhileANewFrameIsShown) {
  using testkit::run_command_row;
  struct Case {
    const char* row;
    std::vector<uint32_t> frames;
  };
  // Leaving the new frame stores it (here a copy of frame 3) after the others.
  const Case cases[] = {
      {"MenuMovie|Go_To_Frame", {1, 2, 3, 3}},
      {"MenuMovie|Delete_Frames", {1, 2}},
      {"MenuMovie|Erase_Frames", {1, 2, kBlank, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    MovieRecord* m = open_movie(3);
    ASSERT_TRUE(movie_go_to_frame(m, 2, false));
    ASSERT_TRUE(movie_advance_frame(false));
    ASSERT_EQ(m->current_frame, 3);
    ASSERT_EQ(m->header.frame_count, 3u);
    tbxtest_clear_answers();
    tbxtest_push_answer(1);
    tbxtest_push_answer(2);  // only taken when OK was refused
    run_command_row(c.row);
    EXPECT_EQ(tbxtest_pending_answers(), 1u) << "OK was refused";
    tbxtest_clear_answers();
    EXPECT_EQ(frames(), c.frames);
    if (c.frames.size() == 4 && c.frames[2] == 3) { EXPECT_EQ(m->current_frame, 2); }
    close_document_movie(doc);
  }
}

// The frame-node rows step through the frames while no shape tool is chosen; Play Movie plays
// from the first frame and stops where the key held asks: Ctrl+comma on the frame shown.
TEST_F(MovieEdits, TheFrameNodeRowsStepThroughTheFramesAndPlayMovieStopsWhereItIsAsked) {
  using testkit::run_command_row;
  MovieRecord* m = open_movie(4);
  run_command_row("MenuOther|Last_FrameNode");
  EXPECT_EQ(m->current_frame, 3);
  run_command_row("MenuOther|Previous_FrameNode");
  EXPECT_EQ(m->current_frame, 2);
  EXPECT_EQ(shown(), 3u);
  run_command_row("MenuOther|First_FrameNode");
  EXPECT_EQ(m->current_frame, 0);
  run_command_row("MenuOther|Next_FrameNode");
  EXPECT_EQ(m->current_frame, 1);
  EXPECT_EQ(shown(), 2u);

  // Without the perform flag the row plays nothing.
  run_command_row("MenuOther|Play_Movie", false);
  EXPECT_EQ(m->current_frame, 1);
  desktop.input().at(plat::test::ms(0)).key_down(VK_CONTROL).key_down(VK_OEM_COMMA);
  run_command_row("MenuOther|Play_Movie");
  desktop.input().at(plat::test::ms(0)).key_up(VK_OEM_COMMA).key_up(VK_CONTROL);
  EXPECT_EQ(m->current_frame, 0) << "the playback starts at the first frame and stops on it";
  EXPECT_EQ(shown(), 1u);
  EXPECT_EQ(movie_playing(), 0);
  // Escape stops it and goes back to the frame it started on.
  ASSERT_TRUE(movie_go_to_frame(m, 2, false));
  desktop.input().at(plat::test::ms(0)).key_down(VK_ESCAPE);
  run_command_row("MenuOther|Play_Movie");
  desktop.input().at(plat::test::ms(0)).key_up(VK_ESCAPE);
  EXPECT_EQ(m->current_frame, 2);
  EXPECT_EQ(shown(), 3u);
}

// The playback looks at the queue for the stop button's clicks, and whatever the queue holds is
// handled then: a quit (the main window's close box) must be refused while the movie plays, or it
// would close the movie under the loop. A window of the test takes a message during the playback,
// notes what a quit would meet, and stops the playback with Escape.
plat::test::Desktop* playing_desktop = nullptr;
int busy_during_playback = -1;

LRESULT CALLBACK note_busy_playback(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_APP) {
    busy_during_playback = quit_refusal_flags().movieBusy;
    // The frames still to come fall due at once, and the next one shown stops the playback.
    plat::Clock::instance().advance(1000);
    playing_desktop->input().at(plat::test::ms(0)).key_down(VK_ESCAPE);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

TEST_F(MovieEdits, NoQuitIsTakenWhileTheMoviePlays) {
  open_movie(3);
  open_frame_stack_window();
  ASSERT_NE(frame_stack_window_state().window, nullptr);
  WNDCLASSW kind{};
  kind.lpfnWndProc = note_busy_playback;
  kind.lpszClassName = L"PlaybackQueueProbe";
  RegisterClassW(&kind);
  HWND probe_window = CreateWindowExW(0, L"PlaybackQueueProbe", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(probe_window, nullptr);
  playing_desktop = &desktop;
  busy_during_playback = -1;
  PostMessageW(probe_window, WM_APP, 0, 0);
  play_movie();
  desktop.input().at(plat::test::ms(0)).key_up(VK_ESCAPE);
  EXPECT_EQ(busy_during_playback, 1);
  EXPECT_EQ(quit_refusal_flags().movieBusy, 0) << "the program may quit again once the playback ends";
  DestroyWindow(probe_window);
  close_frame_stack_window();
}

TEST_F(MovieEdits, StepsStayInsideTheMovieAndPlaybackKeepsItsScheduleFromThePassStart) {
  MovieRecord* m = open_movie(3);
  movie_step_back();
  EXPECT_EQ(m->current_frame, 0);
  movie_go_to_last_frame();
  EXPECT_EQ(m->current_frame, 2);
  EXPECT_EQ(shown(), 3u);
  movie_go_to_first_frame();
  EXPECT_EQ(shown(), 1u);
  EXPECT_EQ(playback_frame_due(0, 25), 0u);
  EXPECT_EQ(playback_frame_due(1, 25), 2u);
  EXPECT_EQ(playback_frame_due(2, 25), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(playback_frame_due(i, 1), static_cast<uint32_t>(60 * i));
}

}  // namespace

namespace {

TEST_F(MovieEdits, ANozzleFromAMovieLaysTheFramesOutInANearSquareGrid) {
  struct Case {
    int32_t frames, rows, columns;
  } const grids[] = {{1, 1, 1}, {2, 2, 1}, {3, 2, 2}, {5, 2, 3}, {7, 2, 4}, {9, 3, 3},
                     {10, 2, 5}, {12, 3, 4}, {13, 3, 5}, {17, 3, 6}};
  for (const Case& c : grids) {
    const NozzleGrid g = nozzle_grid_for_frames(c.frames);
    EXPECT_EQ(g.rows, c.rows) << c.frames;
    EXPECT_EQ(g.columns, c.columns) << c.frames;
  }
  EXPECT_EQ(int_sqrt(3), 2);
  EXPECT_EQ(int_sqrt(8), 3);
  EXPECT_EQ(int_sqrt(15), 4);
  EXPECT_EQ(int_sqrt(0), 0);
}

}  // namespace

namespace {

TEST(NumberedFiles, NamesCountIncrementAndLeaveRoomByTheirLastRunOfDigits) {
  struct Pair {
    const char* first;
    const char* last;
    int32_t count;  // -1: not a pair
  } const pairs[] = {{"a07.png", "a10.png", 4}, {"a7.png", "a10.png", -1}, {"b07.png", "a10.png", -1},
                     {"a10.png", "a07.png", -1}, {"x1y05.png", "x1y05.png", 1}, {"", "", -1}};
  for (const Pair& p : pairs) {
    int32_t count = -1;
    const bool ok = numbered_name_pair_count(p.first, p.last, &count);
    EXPECT_EQ(ok ? count : -1, p.count) << p.first << " " << p.last;
  }
  struct Step {
    const char* name;
    const char* next;  // null: cannot be incremented
  } const steps[] = {{"frame1.png", "frame2.png"}, {"frame09.png", "frame10.png"}, {"frame99.png", nullptr},
                     {"/shots2/take.png", "/shots3/take.png"}, {"none.png", nullptr}};
  for (const Step& s : steps) {
    std::string name = s.name;
    EXPECT_EQ(increment_name_number(name), s.next != nullptr) << s.name;
    if (s.next) {
      EXPECT_EQ(name, s.next);
    }
  }
  EXPECT_TRUE(numbered_name_has_room("frame007.png", 993));
  EXPECT_FALSE(numbered_name_has_room("frame007.png", 994));
  EXPECT_FALSE(numbered_name_has_room("clip5.tif", 12));
  EXPECT_TRUE(numbered_name_has_room("clip05.tif", 12));
  EXPECT_TRUE(numbered_name_has_room("a1b20", 80));
  EXPECT_FALSE(numbered_name_has_room("a1b20", 81));
  EXPECT_FALSE(numbered_name_has_room("none", 1));
}

// The frames go out as one numbered picture each, and a run of such files comes back as a movie
// of the same frames.
TEST_F(MovieEdits, FramesSavedAsNumberedFilesOpenAgainAsAMovieOfTheSameFrames) {
  MovieRecord* m = open_movie(3);
  ASSERT_TRUE(movie_go_to_frame(m, 1, false));
  const std::string out = folder + "/frames/";
  std::filesystem::create_directory(out);
  tbxtest_clear_answers();
  plat::CommonDialogAnswer chosen;
  chosen.kind = plat::CommonDialogAnswer::Kind::File;
  chosen.path = TQZStringUTF8(out + "clip09.rif").GetWide();
  plat::common_dialog_answers().push(chosen);
  save_options().embed_profile_label.clear();
  const uint32_t paper = doc->paper_colour;
  doc->paper_colour = 0xFFC08040;
  ASSERT_TRUE(save_movie_as_numbered_files());
  doc->paper_colour = paper;
  // The save dialog says what it is for, and its embed-profile box names the profile.
  const auto dialogs = plat::common_dialog_answers().shown();
  ASSERT_FALSE(dialogs.empty());
  EXPECT_EQ(dialogs.back().title, L"Save Frames As Numbered Files");
  EXPECT_NE(save_options().embed_profile_label.find(L"sRGB"), std::wstring::npos);
  EXPECT_EQ(m->current_frame, 1);
  EXPECT_EQ(shown(), 2u);
  const char* const names[] = {"clip09.rif", "clip10.rif", "clip11.rif"};
  for (uint32_t i = 0; i < 3; ++i) {
    OpenRequest request;
    request.remember_recent = false;
    canvas* read = nullptr;
    ASSERT_TRUE(open_path_by_type(out + names[i], request, &read, nullptr)) << names[i];
    EXPECT_EQ(read->plane_database(plane_colour)->GetPixel(kH - 1, kW - 1) & 0x00FFFFFF, i + 1) << names[i];
    // Each file keeps the document's paper, not only the first.
    EXPECT_EQ(read->paper_colour, 0xFFC08040u) << names[i];
    release_cruiser(read);
  }
  EXPECT_FALSE(std::filesystem::exists(out + "clip12.rif"));

  MovieRecord* opened = open_numbered(out + "clip09.rif", out + "clip11.rif");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->header.frame_count, 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    paint(probe, 0);
    ASSERT_TRUE(movie_read_frame(opened, static_cast<int32_t>(i), probe));
    EXPECT_EQ(probe->plane_database(plane_colour)->GetPixel(kH - 1, kW - 1) & 0x00FFFFFF, i + 1) << i;
  }
  close_current_document(false);
  current_movie = m;
  current_canvas = doc;
  tbxtest_clear_answers();
}

// A name whose number has no room for every frame is refused with its alert before anything is
// written, and the movie's document keeps its own name and kind.
TEST_F(MovieEdits, ANumberedNameWithoutRoomForTheFramesIsRefusedAndTheMovieKeepsItsName) {
  open_movie(3);
  const std::string name = doc->file_name, in = doc->folder_path();
  const int16_t type = doc->file_info ? doc->file_info->file_type : 0;
  tbxtest_clear_answers();
  plat::CommonDialogAnswer chosen;
  chosen.kind = plat::CommonDialogAnswer::Kind::File;
  chosen.path = TQZStringUTF8(folder + "/clip8.tif").GetWide();  // 10 - 8 leaves room for 2 frames
  plat::common_dialog_answers().push(chosen);
  alert_log_path = TQZStringUTF8(folder + "/alerts.txt");
  set_alerts_logged(1);
  EXPECT_FALSE(save_movie_as_numbered_files());
  set_alerts_logged(0);
  EXPECT_NE(bytes_of(folder + "/alerts.txt").find("room for every frame"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder + "/clip8.tif"));
  EXPECT_EQ(doc->file_name, name);
  EXPECT_EQ(doc->folder_path(), in);
  EXPECT_EQ(doc->file_info ? doc->file_info->file_type : 0, type);
}

// A PNG file of 8-bit RGB (or RGBA) rows, row(y) giving each; false when it cannot be made.
bool write_png(const std::string& path, int width, int height, bool alpha,
               const std::function<std::vector<png_byte>(int)>& row) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    std::vector<png_byte> bytes = row(y);
    png_write_row(png, bytes.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return true;
}

// A numbered file of another size than the first ends the movie there and says which file and
// why, instead of stopping without a word; the frames before it stay.
TEST_F(MovieEdits, ANumberedFileOfAnotherSizeEndsTheMovieAndIsNamed) {
  const std::string out = folder + "/sizes/";
  std::filesystem::create_directory(out);
  const int heights[] = {kH, kH, kH + 2};
  for (int f = 0; f < 3; ++f) {
    const std::vector<png_byte> row(static_cast<size_t>(kW) * 3, static_cast<png_byte>(0x20 * (f + 1)));
    ASSERT_TRUE(write_png(out + "s0" + std::to_string(f + 1) + ".png", kW, heights[f], false, [&](int) { return row; }));
  }
  canvas* before = current_canvas;
  testkit::ProgramAlerts alerts;
  ASSERT_TRUE(alerts.open());
  plat::CommonDialogAnswer stack;
  stack.kind = plat::CommonDialogAnswer::Kind::File;
  stack.path = TQZStringUTF8(out + "s.frm").GetWide();
  plat::common_dialog_answers().push(stack);
  tbxtest_push_answer(1);  // the onion skin as it is
  tbxtest_push_answer(1);  // the message
  EXPECT_FALSE(open_numbered_files_as_movie("s01.png", "s03.png", out));
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  const std::vector<std::string> told = alerts.message_texts();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("s03.png"), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("not the size of the first"), std::string::npos) << told[0];
  ASSERT_NE(current_canvas, before);
  ASSERT_NE(current_canvas->frame_stack, nullptr);
  paint(probe, 0);
  ASSERT_TRUE(movie_read_frame(current_canvas->frame_stack, 1, probe));
  EXPECT_EQ(probe->plane_database(plane_colour)->GetPixel(0, 0) & 0x00FFFFFF, 0x404040u) << "the frames before it stay";
  tbxtest_clear_answers();
  close_current_document(false);
  current_canvas = doc;
}

// A frame stack that is made but cannot be read back: cut to nothing as it takes its name.
int rename_cut_to_nothing(const char* from, const char* to) {
  const int renamed = default_file_system_calls().rename(from, to);
  if (renamed == 0) std::filesystem::resize_file(to, 0);
  return renamed;
}

// A new movie (File New, numbered pictures opened as one, or the current picture made into one)
// whose frame stack cannot be made, or is made and cannot be opened, is told once and leaves
// nothing behind: no document to ask about, no movie, no empty frame stack file. An earlier file
// the stack was to replace stays, and so does the artist's picture that was to become frame 0.
TEST_F(MovieEdits, ANewMovieThatCannotBeMadeLeavesNoDocumentNorEmptyFrameStackBehind) {
  const std::string out = folder + "/given-up/";
  std::filesystem::create_directory(out);
  const std::vector<png_byte> row(static_cast<size_t>(kW) * 3, 0x60);
  for (const char* name : {"n01.png", "n02.png"})
    ASSERT_TRUE(write_png(out + name, kW, kH, false, [&](int) { return row; }));
  enum class From { FileNew, NumberedFiles, Document };
  struct Case {
    const char* what;
    From from;
    bool made;      // the stack is made and cannot be opened, else it cannot be made
    bool earlier;   // a file of the artist's stands where the stack was to go
  } const cases[] = {
      {"File New, no frame stack made", From::FileNew, false, false},
      {"File New, no frame stack made over an earlier file", From::FileNew, false, true},
      {"File New, the frame stack made and not opened", From::FileNew, true, false},
      {"numbered files, no frame stack made", From::NumberedFiles, false, false},
      {"numbered files, the frame stack made and not opened", From::NumberedFiles, true, false},
      {"the picture, no frame stack made", From::Document, false, false},
      {"the picture, the frame stack made and not opened", From::Document, true, false},
  };
  const auto documents = [] {
    size_t n = 0;
    for (ListNode* d = document_list().next; d && d != &document_list(); d = d->next) ++n;
    return n;
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(k.what);
    const std::string stack = out + "movie-" + std::to_string(i) + ".frm";
    if (k.earlier) std::ofstream(stack, std::ios::binary) << "the artist's";
    const size_t before = documents();
    canvas* const current = current_canvas;
    MovieRecord* const movie = current_movie;
    tbxtest_clear_answers();
    alerts->clear();
    plat::message_box_answers().clear();
    if (k.made)
      alerts->answer({1});  // the damaged-file message
    else
      plat::message_box_answers().push(IDOK);  // the file that could not be created
    bool opened = true;
    {
      testkit::ScopedOverride write(file_system_calls().write, k.made ? default_file_system_calls().write : failing_write);
      testkit::ScopedOverride rename(file_system_calls().rename,
                                     k.made ? rename_cut_to_nothing : default_file_system_calls().rename);
      if (k.from == From::FileNew) {
        opened = new_movie_document(2, kW, kH, 72.0, 1, 1, 1, 0xFFFFFFFF, stack);
      } else {
        plat::CommonDialogAnswer chosen;
        chosen.kind = plat::CommonDialogAnswer::Kind::File;
        chosen.path = TQZStringUTF8(stack).GetWide();
        plat::common_dialog_answers().push(chosen);
        tbxtest_push_answer(1);  // the onion skin as it is
        opened = k.from == From::NumberedFiles ? open_numbered_files_as_movie("n01.png", "n02.png", out)
                                               : make_movie_from_document(2);
      }
    }
    if (k.from == From::Document) {
      EXPECT_EQ(current_canvas, doc);
      EXPECT_EQ(doc->frame_stack, nullptr);
    }
    EXPECT_FALSE(opened);
    EXPECT_EQ(alerts->messages(), k.made ? std::vector<int16_t>{kDamagedFileMessage} : std::vector<int16_t>{});
    EXPECT_EQ(plat::message_box_answers().shown().size(), k.made ? 0u : 1u);
    EXPECT_EQ(documents(), before);
    EXPECT_EQ(current_movie, movie);
    EXPECT_EQ(std::filesystem::exists(stack), k.earlier);
    if (k.earlier) { EXPECT_EQ(bytes_of(stack), "the artist's"); }
    tbxtest_clear_answers();
    plat::message_box_answers().clear();
    current_canvas = current;
  }
}

// A movie whose nozzle would be larger than a picture can be is told so, and no document is made.
TEST_F(MovieEdits, ANozzleFromAMovieTooLargeForAPictureIsToldAndNothingIsMade) {
  // Two frames of 8200 rows lie one above the other: 16400 rows.
  const std::string tall = folder + "/tall.frm";
  ASSERT_TRUE(create_frame_stack_file(tall, 8200, 2, 1, 0));
  MovieRecord* m = open_movie_record(tall, false, 2, 1);
  ASSERT_NE(m, nullptr);
  canvas* frame = create_canvas(8200, 2, "frame", 0x00FFFFFF, false);
  ASSERT_NE(frame, nullptr);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(movie_write_frame(m, i, frame));
    EXPECT_TRUE(movie_append_frame(m));
  }
  movie_close_file(m);
  delete m;
  release_cruiser(frame);
  MovieRecord* opened = open_movie_record(tall, true, 2, 1);
  ASSERT_NE(opened, nullptr);
  canvas* shown = create_canvas(8200, 2, "tall", 0x00FFFFFF, false);
  ASSERT_TRUE(open_document_window(shown, false, ""));
  current_movie = opened;
  movie_list() = opened;
  shown->attach_to_frame_stack(opened);
  movie_show_frame(opened, 0, false);
  testkit::ProgramAlerts alerts;
  alerts.answer({1});
  make_nozzle_from_movie();
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  EXPECT_EQ(current_canvas, shown) << "no nozzle document";
  tbxtest_clear_answers();
  close_current_document(false);
  current_canvas = doc;
}

// A frame the disk will not take when its window closes is not lost: after the alert the window
// stays open with its movie, and once the frame can be stored the close goes through with it. A
// session played back asks nothing at the close, but its frame is stored all the same.
TEST_F(MovieEdits, AFrameThatCannotBeStoredKeepsItsWindowOpen) {
  const uint8_t was_playing = script_playback_flag;
  for (const uint8_t playing : {0, 1}) {
    SCOPED_TRACE(playing ? "played back" : "by the artist");
    const std::string closing = write_stack(playing ? "played.frm" : "closing.frm", 2, 1);
    MovieRecord* m = open_movie_record(closing, true, 2, 1);
    ASSERT_NE(m, nullptr);
    canvas* shown = create_canvas(kH, kW, "closing", 0x00FFFFFF, false);
    ASSERT_TRUE(open_document_window(shown, false, ""));
    current_movie = m;
    movie_list() = m;
    shown->attach_to_frame_stack(m);
    movie_show_frame(m, 0, false);
    paint(shown, 0x00123456);
    shown->document_changed.changed = 1;
    m->stream.setstate(std::ios::badbit);
    script_playback_flag = playing;
    alerts->answer({1});
    EXPECT_FALSE(shown->get_doc_window()->Close(false));
    EXPECT_EQ(alerts->messages(), std::vector<int16_t>{kWriteFailedMessage});
    EXPECT_EQ(current_canvas, shown);
    EXPECT_EQ(shown->frame_stack, m);
    EXPECT_EQ(current_movie, m);
    m->stream.clear();
    ASSERT_TRUE(shown->get_doc_window()->Close(false));
    script_playback_flag = was_playing;
    alerts->clear();
    MovieRecord* stored = open_movie_record(closing, false, 2, 1);
    ASSERT_NE(stored, nullptr);
    paint(probe, 0);
    EXPECT_TRUE(movie_read_frame(stored, 0, probe));
    EXPECT_EQ(probe->plane_database(plane_colour)->GetPixel(0, 0) & 0x00FFFFFF, 0x123456u);
    movie_close_file(stored);
    delete stored;
    current_canvas = doc;
  }
}

// A frame that cannot be stored is told once, and the export that needed it stored stops and
// says so: no animation is written without it.
TEST_F(MovieEdits, AFrameThatCannotBeStoredStopsWhatNeedsItOnce) {
  MovieRecord* m = open_movie(3);
  paint(doc, 0x00ABCDEF);
  doc->document_changed.changed = 1;
  m->stream.setstate(std::ios::badbit);
  alerts->answer({1});
  const std::string out = folder + "/unstored.gif";
  EXPECT_EQ(gif_export_movie(out), 1);
  EXPECT_EQ(alerts->messages(), std::vector<int16_t>{kWriteFailedMessage});
  EXPECT_FALSE(std::filesystem::exists(out));
  m->stream.clear();
  // Once it can be, the export goes through with the frame.
  EXPECT_EQ(gif_export_movie(out), 0);
  EXPECT_TRUE(std::filesystem::exists(out));
}

// Pictures with transparency read as a layer over a hidden canvas; each must still become its own
// flat frame, not leave the first one's layer over all the others.
TEST_F(MovieEdits, NumberedPicturesWithTransparencyBecomeFlatFramesOfTheirOwn) {
  const std::string out = folder + "/alpha/";
  std::filesystem::create_directory(out);
  for (int f = 0; f < 3; ++f) {
    // Clear on the top row, the frame's own grey below it.
    const auto grey = static_cast<png_byte>(0x20 * (f + 1));
    ASSERT_TRUE(write_png(out + "a0" + std::to_string(f + 1) + ".png", kW, kH, true, [&](int y) {
      std::vector<png_byte> row;
      for (int x = 0; x < kW; ++x) row.insert(row.end(), {grey, grey, grey, static_cast<png_byte>(y == 0 ? 0 : 0xFF)});
      return row;
    }));
  }
  canvas* before = current_canvas;
  tbxtest_clear_answers();
  plat::CommonDialogAnswer stack;
  stack.kind = plat::CommonDialogAnswer::Kind::File;
  stack.path = TQZStringUTF8(out + "a.frm").GetWide();
  plat::common_dialog_answers().push(stack);
  tbxtest_push_answer(1);  // the onion skin as it is
  EXPECT_TRUE(open_numbered_files_as_movie("a01.png", "a03.png", out));
  tbxtest_clear_answers();
  ASSERT_NE(current_canvas, before);
  MovieRecord* opened = current_canvas->frame_stack;
  ASSERT_NE(opened, nullptr);
  ASSERT_EQ(opened->header.frame_count, 3u);
  EXPECT_TRUE(list_head_empty(current_canvas->children));
  for (uint32_t i = 0; i < 3; ++i) {
    paint(probe, 0);
    ASSERT_TRUE(movie_read_frame(opened, static_cast<int32_t>(i), probe));
    const uint32_t grey = 0x20 * (i + 1);
    EXPECT_EQ(probe->plane_database(plane_colour)->GetPixel(kH - 1, kW - 1) & 0x00FFFFFF, grey * 0x010101u) << i;
    EXPECT_EQ(probe->plane_database(plane_colour)->GetPixel(0, 0) & 0x00FFFFFF, 0x00FFFFFFu) << i;
  }
  // The open dialog describes a picture of the sequence and the frame stack made of it by their
  // own sizes, and the frame stack by its frame count.
  struct {
    uint32_t type;
    const char* name;
    int32_t frames;
  } const described[] = {{fourcc("PNGf"), "a01.png", 1}, {fourcc("KWFS"), "a.frm", 3}};
  for (const auto& d : described) {
    int32_t width = 0, height = 0, frames = 1;
    probe_open_preview_file(d.type, out + d.name, &width, &height, &frames);
    EXPECT_EQ(width, kW) << d.name;
    EXPECT_EQ(height, kH) << d.name;
    EXPECT_EQ(frames, d.frames) << d.name;
  }
  close_current_document(false);
  current_canvas = doc;
}

}  // namespace

namespace {

TEST_F(MovieEdits, AMovieBecomesAnAnimatedGifOfOneImagePerFrame) {
  MovieRecord* m = open_movie(3);
  ASSERT_TRUE(movie_go_to_frame(m, 1, false));
  gif_export_options().loop = 1;
  const std::string out = folder + "/walk.gif";
  ASSERT_EQ(gif_export_movie(out), 0);
  gif_export_options() = GifExportOptions{};
  const std::string bytes = bytes_of(out);
  EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
  EXPECT_NE(bytes.find("NETSCAPE2.0"), std::string::npos);
  size_t controls = 0;
  for (size_t at = bytes.find("\x21\xF9\x04"); at != std::string::npos; at = bytes.find("\x21\xF9\x04", at + 1))
    ++controls;
  EXPECT_EQ(controls, 3u);
  EXPECT_EQ(bytes.back(), ';');
  // The movie is back on the frame it showed.
  EXPECT_EQ(m->current_frame, 1);
  EXPECT_EQ(shown(), 2u);
}

// The pixels of a GIF file's first image that come back see-through; -1 when it does not read.
int see_through_pixels(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  canvas* back = gif_read_document(in, "back.gif", false, true);
  if (!back) return -1;
  int see_through = 0;
  for (int16_t y = 0; y < back->height; ++y)
    for (int16_t x = 0; x < back->width; ++x) see_through += back->plane_database(plane_colour)->GetPixel(y, x) >> 24 != 0;
  release_cruiser(back);
  return see_through;
}

// Transparency left on from an earlier export is not offered for a movie without a selection:
// the frames' pixels, which nothing leaves out, come back opaque.
TEST_F(MovieEdits, AnAnimatedGifOfAMovieWithoutASelectionKeepsItsPixelsOpaque) {
  open_movie(2);
  gif_export_options().transparency = 1;
  const std::string out = folder + "/opaque.gif";
  plat::CommonDialogAnswer chosen;
  chosen.kind = plat::CommonDialogAnswer::Kind::File;
  chosen.path = TQZStringUTF8(out).GetWide();
  plat::common_dialog_answers().push(chosen);
  testkit::DialogAnswer answer(desktop, 38);
  answer.clicks({1});
  ASSERT_EQ(gif_export_movie(std::string()), 0);
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(gif_export_options().transparency, 0);
  gif_export_options() = GifExportOptions{};
  EXPECT_EQ(see_through_pixels(out), 0);
}

// Given its file, the export shows no options to switch transparency off: a movie without a
// selection still comes out opaque, and the option stays as the artist left it.
TEST_F(MovieEdits, AnAnimatedGifWrittenToAGivenFileWithoutASelectionKeepsItsPixelsOpaque) {
  open_movie(2);
  gif_export_options().transparency = 1;
  const std::string out = folder + "/given.gif";
  ASSERT_EQ(gif_export_movie(out), 0);
  EXPECT_EQ(gif_export_options().transparency, 1);
  gif_export_options() = GifExportOptions{};
  EXPECT_EQ(see_through_pixels(out), 0);
}

// The prompt for the animation's file is shared with the new frame stack's, so it must not speak
// of a frame stack when the file asked for is a GIF; a cancel there writes nothing.
TEST_F(MovieEdits, TheAnimatedGifsSaveDialogDoesNotAskForAFrameStack) {
  open_movie(3);
  tbxtest_clear_answers();
  plat::common_dialog_answers().push(plat::CommonDialogAnswer{});
  EXPECT_EQ(gif_export_movie(std::string()), 3);
  const auto dialogs = plat::common_dialog_answers().shown();
  ASSERT_FALSE(dialogs.empty());
  EXPECT_EQ(dialogs.back().kind, L"save");
  EXPECT_EQ(dialogs.back().title.find(L"frame stack"), std::wstring::npos) << dialogs.back().title;
  EXPECT_EQ(dialogs.back().title, L"Name the new movie file:");
  tbxtest_clear_answers();
}

}  // namespace

namespace {

TEST_F(MovieEdits, AResizedFrameStackFileKeepsItsStreamOpenOnTheSameFile) {
  MovieRecord* m = open_movie(3);
  const int64_t two_frames = 20 + 2 * static_cast<int64_t>(m->header.bytes_per_frame);
  ASSERT_TRUE(resize_frame_stack_file(m, two_frames));
  EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(path)), two_frames);
  EXPECT_EQ(frame(1), 2u);
  EXPECT_EQ(frame(2), 0u);  // cut off
  movie_close_file(m);
  EXPECT_TRUE(resize_frame_stack_file(m, 20));  // closed: only the length changes
  EXPECT_EQ(std::filesystem::file_size(path), 20u);
}

}  // namespace

namespace {

// Each frame replays an overlapping stretch that starts a point before the last one ended; the
// last frame uses the stroke up.
TEST(PaintingAcrossFrames, TheStrokeIsSpreadOverTheFramesInOverlappingStretches) {
  struct Case {
    int points, frames;
    std::vector<std::pair<int32_t, int32_t>> stretches;  // [first, end) of each frame
  };
  const Case cases[] = {
      {100, 4, {{0, 27}, {23, 51}, {47, 75}, {71, 100}}},
      {10, 3, {{0, 3}, {2, 6}, {5, 10}}},
  };
  for (const Case& c : cases) {
    const StrokeSpread s = stroke_spread(c.points, c.frames);
    double p = 0;
    std::vector<std::pair<int32_t, int32_t>> got;
    for (int i = 0; i < c.frames; ++i, p += s.step) {
      int32_t first = 0, end = 0;
      stroke_stretch(p, s.span, c.points, &first, &end);
      got.emplace_back(first, end);
    }
    EXPECT_EQ(got, c.stretches) << c.points << " over " << c.frames;
  }
  // More frames than points: the early frames get empty stretches and are stored unpainted.
  const StrokeSpread s = stroke_spread(10, 20);
  EXPECT_NEAR(s.step, (10 - 2.5 / 35.25) / 20, 1e-12);
  int32_t first = 0, end = 0;
  stroke_stretch(0, s.span, 10, &first, &end);
  EXPECT_GE(first, end);
}

TEST_F(MovieEdits, ApplyStrokeToMovieStoresEveryFrameAndMovesTheGrainByItsStepsThenReturns) {
  MovieRecord* m = open_movie(5);
  ASSERT_TRUE(movie_go_to_frame(m, 2, false));
  GrainPositionState& g = grain_position_state();
  const GrainPositionState saved = g;
  g.mode = 2;
  g.horizontal_step = 1;
  g.vertical_step = 3;
  installed_grain_origin() = PaperGrainOrigin{7, 7};
  const int16_t stored_count = stored_stroke.count;
  stored_stroke.count = 0;  // nothing recorded: each frame is stored as it is
  apply_stroke_to_movie();
  stored_stroke.count = stored_count;
  EXPECT_EQ(m->current_frame, 2);
  EXPECT_EQ(frames(), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  // Frame 0 is painted with the grain at 0; after each frame it moves by (1, 3).
  EXPECT_EQ(installed_grain_origin().row, 15);
  EXPECT_EQ(installed_grain_origin().column, 5);
  // Random mode keeps the grain inside the paper.
  g.mode = 1;
  for (int i = 0; i < 20; ++i) {
    grain_step();
    const PaperTexture paper = current_paper_texture();
    EXPECT_LE(installed_grain_origin().row, std::max<int16_t>(paper.height - 1, 0));
    EXPECT_LE(installed_grain_origin().column, std::max<int16_t>(paper.width - 1, 0));
  }
  g = saved;
  installed_grain_origin() = PaperGrainOrigin{};
}

// A frame that cannot be stored stops Apply Stroke to Movie on that frame with one alert: the
// run neither goes on to the next frames nor stores the frame again on its way back.
TEST_F(MovieEdits, ApplyStrokeToMovieStopsOnTheFirstFrameThatCannotBeStoredWithOneAlert) {
  MovieRecord* m = open_movie(3);
  ASSERT_TRUE(movie_go_to_frame(m, 2, false));
  const int16_t stored_count = stored_stroke.count;
  stored_stroke.count = 0;
  m->stream.setstate(std::ios::badbit);
  alerts->answer({1, 1});
  apply_stroke_to_movie();
  stored_stroke.count = stored_count;
  EXPECT_EQ(alerts->messages(), std::vector<int16_t>{kWriteFailedMessage});
  EXPECT_EQ(m->current_frame, 0) << "kept on the frame that could not be stored";
  EXPECT_TRUE(doc->document_changed.changed) << "its change still to be stored";
  m->stream.clear();
}

// Apply Script to Movie stops so too, here with a script that only shows the marquee (the run
// marks every frame it played on as changed).
TEST_F(MovieEdits, ApplyScriptToMovieStopsOnTheFirstFrameThatCannotBeStoredWithOneAlert) {
  MovieRecord* m = open_movie(3);
  ASSERT_TRUE(movie_go_to_frame(m, 2, false));
  ASSERT_TRUE(load_script_library(folder + "/Scripts"));
  ASSERT_TRUE(register_builtin_script_commands());
  ScriptSession* s = create_session(script_storage_kind, kScriptStream);
  ASSERT_NE(s, nullptr);
  const ScriptRecordHeader show_marquee{29, 0, 8};
  session_put_bytes(s, &show_marquee, sizeof show_marquee, kScriptHeader);
  close_session(s);
  const int16_t script = s->first_chunk_id;
  free_session(s);
  m->stream.setstate(std::ios::badbit);
  alerts->answer({1, 1});
  apply_script_to_movie(script);
  m->stream.clear();
  close_script_library();
  EXPECT_EQ(alerts->messages(), std::vector<int16_t>{kWriteFailedMessage});
  EXPECT_EQ(m->current_frame, 0) << "kept on the frame that could not be stored";
}

// The kept stroke's points are relative to its centre: spread over the frames, each stretch is
// painted where the stroke was drawn, not about the canvas's corner.
TEST_F(MovieEdits, ApplyStrokeToMoviePaintsTheStrokeWhereItWasDrawn) {
  static std::vector<std::pair<int32_t, int32_t>> placed;  // each point as the engine places it
  placed.clear();
  StrokeEngine engine = dabworks_stroke_engine();
  const auto place = [](BrushSavePnt* p, StrokeParams& params, StructuredCloneParams&, bool) {
    placed.emplace_back(p->h + params.stroke_offset_h, p->v + params.stroke_offset_v);
  };
  engine.first_point = place;
  engine.next_point = place;
  engine.draw_end = [] {};
  engine.well_init = [](BrushSavePnt*, uint32_t, bool, bool) -> uint32_t { return 0; };
  engine.use_pixel_well = [] { return false; };
  engine.use_pixel_well_depth = [] { return false; };
  testkit::ScopedOverride<StrokeEngine> fake(stroke_engine(), engine);
  ASSERT_TRUE(alloc_stored_stroke());
  const StoredStroke kept = stored_stroke;
  stored_stroke.centre_h = 5 << 16;
  stored_stroke.centre_v = 3 << 16;
  stored_stroke.count = 4;
  for (int i = 0; i < 4; ++i) stored_stroke.points[i] = BrushSavePnt{};
  for (int i = 0; i < 4; ++i) stored_stroke.points[i].h = (i - 2) << 16;
  open_movie(2);
  apply_stroke_to_movie();
  stored_stroke = kept;
  ASSERT_FALSE(placed.empty());
  for (const auto& [h, v] : placed) {
    EXPECT_GE(h, 3 << 16);
    EXPECT_LE(h, 6 << 16);
    EXPECT_EQ(v, 3 << 16);
  }
}

TEST_F(MovieEdits, SetGrainPositionChoosesTheModeAndTheStepsOfTheLinearMode) {
  GrainPositionState& g = grain_position_state();
  const GrainPositionState saved = g;
  g = GrainPositionState{};
  // The linear mode shows its fields; the vertical one is selected, typed over, then OK.
  tbxtest_push_answer(5);
  tbxtest_push_text_answer(1, "4");
  run_movie_command(kGrainPositionCommand);
  EXPECT_EQ(g.mode, 2);
  EXPECT_EQ(g.vertical_step, 4);
  EXPECT_EQ(g.horizontal_step, 0);
  // Cancel changes nothing.
  tbxtest_push_answer(3);
  tbxtest_push_answer(2);
  run_movie_command(kGrainPositionCommand);
  EXPECT_EQ(g.mode, 2);
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  g = saved;
}

}  // namespace

namespace {

// Without QuickTime a QuickTime movie is neither opened nor written, and both say why in words,
// not as a file that cannot be read or a feature of this one document.
TEST_F(MovieEdits, QuickTimeMoviesAreNeitherOpenedNorSavedAndTheMessageSaysWhy) {
  const std::string why = w_to_mb(StringTable::Instance()->Lookup(L"WinQTM", L"InitializeQTML error"));
  ASSERT_NE(why.find("QuickTime"), std::string::npos);
  alert_log_path = TQZStringUTF8(folder + "/alerts.txt");
  set_alerts_logged(1);
  MovieRecord* m = open_movie(2);
  MovieSaveSettings& settings = movie_save_settings();
  const MovieSaveSettings kept = settings;
  settings.choice = kSaveQuickTime;
  tbxtest_clear_answers();
  tbxtest_push_answer(1);  // the save-format dialog, on QuickTime
  EXPECT_FALSE(save_movie_document());
  settings = kept;
  const std::string clip = folder + "/clip.mov";
  std::ofstream(clip, std::ios::binary) << std::string("\0\0\0\x14" "ftypqt  ", 12);
  EXPECT_FALSE(open_movie_file(fourcc("MooV"), TQZStringUTF8(clip), true));
  set_alerts_logged(0);
  tbxtest_clear_answers();
  EXPECT_EQ(bytes_of(folder + "/alerts.txt"), "Alert: " + why + "\nAlert: " + why + "\n");
  EXPECT_EQ(current_canvas, doc);
  EXPECT_EQ(current_movie, m);
}

// A frame stack opened through the open flow is a document opened like any picture: it goes on
// top of the recent files, unless the caller asked for it not to be remembered.
TEST_F(MovieEdits, AnOpenedFrameStackIsListedAmongTheRecentFiles) {
  const std::string stack = write_stack("walk.frm", 2, 1);
  FileLocation location;
  ASSERT_EQ(tbx_path_to_file_location(stack.c_str(), &location, nullptr), 0);
  TbxFileInfo info;
  info.type = fourcc("KWFS");
  ASSERT_EQ(tbx_set_file_info(&location, &info), 0);
  const RecentFilesList kept = recent_files_list();
  for (const bool remember : {true, false}) {
    recent_files_list() = RecentFilesList{};
    OpenRequest request;
    request.report_errors = false;  // two onion-skin slots, no dialog
    request.remember_recent = remember;
    EXPECT_EQ(open_document(&location, request), nullptr);
    ASSERT_NE(current_canvas, doc) << remember;
    ASSERT_NE(current_canvas->frame_stack, nullptr) << remember;
    EXPECT_EQ(recent_files_list().count, remember ? 1 : 0);
    if (remember) {
      EXPECT_EQ(recent_files_list().entries[0].path, TQZStringUTF8(stack).GetWide());
      EXPECT_EQ(recent_files_list().entries[0].title, L"walk.frm");
    }
    close_current_document(false);
  }
  recent_files_list() = kept;
  current_canvas = doc;
}

// A movie's document stands for its frame-stack file, so File > Revert is offered once the frame
// shown is painted, and gives back the frame as the file holds it.
TEST_F(MovieEdits, RevertIsOfferedForAPaintedFrameAndReadsItBackFromTheFile) {
  const std::string stack = write_stack("walk.frm", 2, 1);
  ASSERT_TRUE(open_frame_stack_document(stack, false));
  canvas* shown = current_canvas;
  ASSERT_NE(shown, doc);
  EXPECT_EQ(query_menu_condition(9), 1);
  paint(shown, 0x00123456);
  set_document_changed(shown->document_changed, true);
  EXPECT_EQ(query_menu_condition(6), 1);
  revert_document(true);
  EXPECT_EQ(shown->plane_database(plane_colour)->GetPixel(0, 0) & 0x00FFFFFF, 1u);
  // A new movie's file is made with it, and stands behind it as well.
  ASSERT_TRUE(new_movie_document(2, kW, kH, 72.0, 1, 1, 1, 0xFFFFFFFF, folder + "/new.frm"));
  EXPECT_EQ(query_menu_condition(9), 1);
  close_current_document(false);
  close_current_document(false);
  current_canvas = doc;
}

// After the frames were saved as numbered files the document carries the last file's name; File >
// Save still stores the frame in the frame stack and lists the frame stack among the recent files.
// A new frame past the end is in no file yet: Revert gives it back what it began as, the last
// stored frame or, while new frames are cleared, the paper; it did nothing.
TEST_F(MovieEdits, RevertOfAPaintedNewFrameGivesBackWhatTheFrameBeganAs) {
  MovieRecord* m = open_movie(2);
  doc->set_path(path);
  doc->has_file = 1;
  for (const uint8_t cleared : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(cleared));
    m->clear_new_frames = cleared;
    ASSERT_TRUE(movie_go_to_frame(m, static_cast<int16_t>(m->header.frame_count - 1), false));
    ASSERT_TRUE(movie_advance_frame(true));
    ASSERT_EQ(static_cast<uint32_t>(m->current_frame), m->header.frame_count);
    paint(doc, 0x00123456);
    set_document_changed(doc->document_changed, true);
    revert_document(true);
    EXPECT_EQ(shown(), cleared ? kBlank : 2u);
    EXPECT_FALSE(doc->document_changed.changed);
    // Left, the frame is stored as reverted.
    ASSERT_TRUE(movie_go_to_frame(m, 0, false));
    EXPECT_EQ(frame(m->header.frame_count - 1), cleared ? kBlank : 2u);
  }
}

TEST_F(MovieEdits, SavingAMovieListsItsFrameStackAmongTheRecentFilesWhateverTheDocumentIsCalled) {
  const std::string stack = write_stack("walk.frm", 2, 1);
  ASSERT_TRUE(open_frame_stack_document(stack, false));
  const RecentFilesList kept = recent_files_list();
  recent_files_list() = RecentFilesList{};
  current_canvas->set_file_name("walk02.rif");
  save_current_document(true, true, true);
  ASSERT_EQ(recent_files_list().count, 1);
  EXPECT_EQ(recent_files_list().entries[0].path, TQZStringUTF8(stack).GetWide());
  EXPECT_EQ(recent_files_list().entries[0].title, L"walk.frm");
  recent_files_list() = kept;
  close_current_document(false);
  current_canvas = doc;
}

// A name no file can be made under: saving the movie as AVI there says so and reports no success.
// The frame rate is asked for only while it shows: with another way of saving chosen, a rate
// left wrong in the hidden field does not hold the dialog up, and the rate kept stays as it was.
TEST_F(MovieEdits, TheSaveFormatDialogReadsTheRateOnlyForAnAviMovie) {
  tbxtest_clear_answers();
  int16_t choice = kSaveAvi, rate = 30;
  tbxtest_push_text_answer(6, "0");  // the rate emptied to 0, then numbered files
  tbxtest_push_answer(1);
  EXPECT_TRUE(run_movie_save_format_dialog(&choice, &rate));
  EXPECT_EQ(choice, kSaveNumberedFiles);
  EXPECT_EQ(rate, 30);
  // Back on AVI the same rate is refused and told; the dialog stays until it is cancelled.
  tbxtest_push_text_answer(4, "0");
  tbxtest_push_answer(1);
  tbxtest_push_answer(1);  // the message about the range
  tbxtest_push_answer(2);
  EXPECT_FALSE(run_movie_save_format_dialog(&choice, &rate));
  EXPECT_EQ(choice, kSaveNumberedFiles);
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  tbxtest_clear_answers();
}

// A file that stops taking frames part way (here the file size the process may write runs out,
// as a full disk would) ends the AVI with the write alert: the save fails and leaves no movie
// that lacks its last frames.
TEST_F(MovieEdits, AnAviThatCannotBeWrittenWholeIsToldAndTheSaveFails) {
  // Three white frames of 200 by 200 pixels: 120000 bytes each in the AVI.
  const std::string stack = folder + "/wide.frm";
  ASSERT_TRUE(create_frame_stack_file(stack, 200, 200, 1, 3));
  MovieRecord* m = open_movie_record(stack, false, 2, 1);
  ASSERT_NE(m, nullptr);
  current_movie = m;
  const std::string target = folder + "/wide.avi";
  tbxtest_clear_answers();
  plat::CommonDialogAnswer chosen;
  chosen.kind = plat::CommonDialogAnswer::Kind::File;
  chosen.path = TQZStringUTF8(target).GetWide();
  plat::common_dialog_answers().push(chosen);
  plat::CommonDialogAnswer options;
  options.kind = plat::CommonDialogAnswer::Kind::Compression;
  plat::common_dialog_answers().push(options);
  testkit::ProgramAlerts alerts({1});
  rlimit kept{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &kept), 0);
  const rlimit small{200000, kept.rlim_max};
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = export_movie_as_avi(30);
  setrlimit(RLIMIT_FSIZE, &kept);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(saved);
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kWriteFailedMessage});
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(target + ".partial"));
  current_movie = nullptr;
  movie_close_file(m);
  delete m;
  tbxtest_clear_answers();
}

// A folder that refuses new files beside the movie's name (where it is written first).
int refusing_open_beside_walk(const char* path, int flags, mode_t mode) {
  if (std::string(path).find("/.walk.avi.") != std::string::npos) {
    errno = EACCES;
    return -1;
  }
  return default_file_system_calls().open(path, flags, mode);
}

TEST_F(MovieEdits, AnAviThatCannotBeCreatedIsToldAndTheSaveFails) {
  open_movie(2);
  const std::string target = folder + "/walk.avi";
  testkit::ScopedOverride refused(file_system_calls().open, refusing_open_beside_walk);
  MovieSaveSettings& settings = movie_save_settings();
  const MovieSaveSettings kept = settings;
  settings.choice = kSaveAvi;
  tbxtest_clear_answers();
  tbxtest_push_answer(1);  // the save-format dialog, on AVI
  plat::CommonDialogAnswer chosen;
  chosen.kind = plat::CommonDialogAnswer::Kind::File;
  chosen.path = TQZStringUTF8(target).GetWide();
  plat::common_dialog_answers().push(chosen);
  plat::message_box_answers().clear();
  plat::message_box_answers().push(IDOK);
  EXPECT_FALSE(save_movie_document());
  EXPECT_EQ(plat::common_dialog_answers().pending(), 0u);
  const auto boxes = plat::message_box_answers().shown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(TQZStringUTF8(target).GetWide()), std::wstring::npos);
  EXPECT_FALSE(std::filesystem::exists(target));
  plat::message_box_answers().clear();
  tbxtest_clear_answers();
  settings = kept;
}

}  // namespace

namespace {

// Every frame of a movie is one size, and its canvas is that size: a crop is refused and says why;
// a quarter turn of oblong frames, or a turn by another angle, would give the canvas another size
// and is refused as well, saying why; a half turn keeps the size and turns the frame shown.
TEST_F(MovieEdits, AMovieCanvasKeepsTheSizeOfItsFramesAndARefusedCropOrTurnSaysWhy) {
  MovieRecord* m = open_movie(2);
  alert_log_path = TQZStringUTF8(folder + "/alerts.txt");
  set_alerts_logged(1);
  apply_crop_rect(doc, nullptr);
  for (double degrees : {90.0, 270.0, 30.0}) rotate_canvas(degrees, false);
  set_alerts_logged(0);
  EXPECT_EQ(doc->height, kH);
  EXPECT_EQ(doc->width, kW);
  const std::string said = bytes_of(folder + "/alerts.txt");
  EXPECT_EQ(said.find("Alert: \n"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 4) << said;
  std::vector<uint32_t> row = {1, 2, 3};
  doc->plane_database(plane_colour)->pb_put(0, 0, kW, row.data());
  rotate_canvas(180.0, false);
  EXPECT_EQ(doc->height, kH);
  EXPECT_EQ(doc->width, kW);
  EXPECT_EQ(doc->plane_database(plane_colour)->GetPixel(kH - 1, 0) & 0x00FFFFFF, 3u) << "turned";
  ASSERT_TRUE(movie_go_to_frame(m, 1, false));
  ASSERT_TRUE(movie_go_to_frame(m, 0, false));
  EXPECT_EQ(shown(), 1u) << "the turned frame stored whole";
  EXPECT_EQ(doc->plane_database(plane_colour)->GetPixel(kH - 1, 0) & 0x00FFFFFF, 3u);
}

}  // namespace
