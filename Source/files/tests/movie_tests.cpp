// Movies over real frame-stack files and documents: the file and its pixel formats, committing
// and showing frames with their onion-skin slots, stepping forward and the movie clone source.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/frame/shutdown.h"
#include "clock.h"
#include "desktop.h"
#include "document/layers/layers_provider.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/tree/ListNode.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "files/file_commands.h"
#include "files/movies/frame_navigation.h"
#include "files/movies/frame_stack_window.h"
#include "files/movies/movie_documents.h"
#include "files/movies/movie_frames.h"
#include "main_resources.h"
#include "Framework/StringTable.h"
#include "paint/clone_point_scripts.h"
#include "paint/clone_points.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "palettes/ThumbnailCache.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "windows/view_toggles.h"
#include "TbxWindowRecord.h"
#include "tbx_event.h"
#include "tbx_window.h"
#include "win32_user.h"
#include "PicDB/picture_database.h"
#include "tile_engine_run.h"

namespace {

class MovieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The logged alerts are read as the message keys: no string file of an earlier test may be
    // loaded to put its texts in their place.
    StringTable::Release();
    ASSERT_TRUE(tiles_.start("movie_test"));
    path_ = tiles_.folder() + "movie.frm";
    alert_log_path = TQZStringUTF8(tiles_.folder() + "alerts.txt");
    set_alerts_logged(1);
    doc_ = create_canvas(6, 10, "movie", 0x00FFFFFF, false);
    current_canvas = doc_;
  }
  void TearDown() override {
    set_alerts_logged(0);
    if (source_doc_) {
      source_doc_->frame_stack = nullptr;
      delete_onion_layers(source_movie_);
      release_cruiser(source_doc_);
    }
    for (MovieRecord* m : movies_) {
      delete_onion_layers(m);
      movie_close_file(m);
      delete m;
    }
    if (doc_) doc_->frame_stack = nullptr;
    current_movie = nullptr;
    current_canvas = nullptr;
    clone_source = nullptr;
    movie_clone_sync() = MovieCloneSync{};
    release_cruiser(doc_);
    tiles_.stop();
  }
  MovieRecord* open(int16_t slots, int16_t document_slot, uint32_t frames = 0, int16_t depth = 1) {
    EXPECT_TRUE(create_frame_stack_file(path_, doc_->height, doc_->width, depth, frames));
    MovieRecord* m = open_movie_record(path_, true, slots, document_slot);
    EXPECT_NE(m, nullptr);
    movies_.push_back(m);
    return m;
  }
  // This document's movie current, and beside it a movie document of eight frames at its frame 5
  // (source_doc_, its movie source_movie_), the clone source of the movie clone-source tests.
  void open_movie_beside(const std::string& name) {
    MovieRecord* m = open(2, 1, 0);
    current_movie = m;
    doc_->attach_to_frame_stack(m);
    source_doc_ = create_canvas(6, 10, name, 0x00FFFFFF, false);
    const std::string source_path = tiles_.folder() + "source.frm";
    ASSERT_TRUE(create_frame_stack_file(source_path, 6, 10, 1, 8));
    current_canvas = source_doc_;
    source_movie_ = open_movie_record(source_path, true, 2, 1);
    current_canvas = doc_;
    ASSERT_NE(source_movie_, nullptr);
    movies_.push_back(source_movie_);
    source_doc_->frame_stack = source_movie_;
    source_movie_->current_frame = 5;
  }
  void paint(uint32_t value) {
    std::vector<uint32_t> row(static_cast<size_t>(doc_->width), value);
    for (int16_t y = 0; y < doc_->height; ++y) doc_->plane_database(plane_colour)->pb_put(y, 0, doc_->width, row.data());
  }
  uint32_t pixel(picture* p) { return p->plane_database(plane_colour)->GetPixel(2, 3); }
  std::string alerts() const {
    std::ifstream in(tiles_.folder() + "alerts.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  riptest::TileEngineRun tiles_;
  std::string path_;
  canvas* doc_ = nullptr;
  canvas* source_doc_ = nullptr;
  MovieRecord* source_movie_ = nullptr;
  std::vector<MovieRecord*> movies_;
};

TEST_F(MovieTest, ANewFrameStackFileIsItsHeaderAlone) {
  ASSERT_TRUE(create_frame_stack_file(path_, 2, 3, 2, 0));
  EXPECT_EQ(std::filesystem::file_size(path_), 20u);
  MovieRecord* m = open_movie_record(path_, false, 2, 1);
  ASSERT_NE(m, nullptr);
  movies_.push_back(m);
  EXPECT_EQ(m->header.first_frame_offset, 20u);
  EXPECT_EQ(m->header.bytes_per_frame, 12u);  // 3 x 2 at 16 bits
  EXPECT_EQ(m->header.byte_order, -1);
}

TEST_F(MovieTest, PixelFormatsConvertAsTheirDepthCodesSay) {
  uint16_t w;
  const uint32_t red_masked = 0x80FF0000;
  pixels_to_rgb555(&red_masked, &w, 1);
  EXPECT_EQ(w, 0xFC00);
  uint32_t p;
  rgb555_to_pixels(&w, &p, 1);
  EXPECT_EQ(p, 0xFFFF0000u);
  const uint16_t plain = 0x7C00;
  rgb555_to_pixels(&plain, &p, 1);
  EXPECT_EQ(p, 0x00FF0000u);
  const uint32_t black = 0, white = 0x00FFFFFF;
  uint8_t i;
  pixels_to_indexed8(&black, &i, 1);
  EXPECT_EQ(i, 255);
  pixels_to_indexed8(&white, &i, 1);
  EXPECT_EQ(i, 0);
  struct Case {
    uint8_t index;
    uint32_t pixel;
  } const cube[] = {{0, 0xFFFFFFFF}, {255, 0xFF000000}, {1, 0xFFFFFFCC}, {216, 0xFFCDFFFF}};
  for (const Case& k : cube) {
    indexed8_to_pixels(&k.index, &p, 1);
    EXPECT_EQ(p, k.pixel) << int(k.index);
  }
  pixels_to_grey8(&white, &i, 1);
  EXPECT_EQ(i, 255);
  grey8_to_pixels(&i, &p, 1);
  EXPECT_EQ(p, 0x00FFFFFFu);
}

TEST_F(MovieTest, FramesGoToTheFileAndComeBack) {
  MovieRecord* m = open(2, 1, 0, 1);
  paint(0x00102030);
  ASSERT_TRUE(movie_write_frame(m, 0, doc_));
  ASSERT_TRUE(movie_append_frame(m));
  EXPECT_EQ(m->header.frame_count, 1u);
  paint(0x00FFFFFF);
  ASSERT_TRUE(movie_read_frame(m, 0, doc_));
  EXPECT_EQ(pixel(doc_) & 0x00FFFFFF, 0x00102030u);
  EXPECT_FALSE(movie_read_frame(m, 1, doc_));  // past the stored frames
  // The header on disk counts the frame.
  MovieRecord* again = open_movie_record(path_, false, 2, 1);
  ASSERT_NE(again, nullptr);
  movies_.push_back(again);
  EXPECT_EQ(again->header.frame_count, 1u);
}

TEST_F(MovieTest, JoiningAMovieMakesTheOnionLayersTriesTheWindowAndLinksTheSlots) {
  MovieRecord* m = open(3, 2);
  current_movie = m;
  doc_->attach_to_frame_stack(m);
  EXPECT_EQ(doc_->frame_stack, m);
  EXPECT_EQ(doc_->in_frame_stack, 1);
  ASSERT_NE(m->onion_layers[0], nullptr);
  ASSERT_NE(m->onion_layers[1], nullptr);
  EXPECT_EQ(m->onion_layers[2], nullptr);
  EXPECT_EQ(m->onion_layers[0]->height, doc_->height);
  // No dialog resource for three slots in the test: the window says so.
  EXPECT_NE(alerts().find("~1_11~"), std::string::npos);
  EXPECT_EQ(m->slots[2].shown, doc_);
  EXPECT_EQ(m->slots[0].shown, m->onion_layers[0]);
  EXPECT_EQ(pixel(m->onion_layers[1]), 0x3F3F3F3Fu);  // empty slots of three
  EXPECT_EQ(frame_stack_window_resource(3), 166);
  EXPECT_EQ(frame_stack_window_resource(7), 164);
}

TEST_F(MovieTest, SteppingForwardStoresTheFrameAndShowsTheNeighboursInTheSlots) {
  MovieRecord* m = open(2, 1);
  current_movie = m;
  doc_->attach_to_frame_stack(m);
  paint(0x00AA0000);
  doc_->document_changed.changed = 1;
  ASSERT_TRUE(movie_advance_frame(false));
  EXPECT_EQ(m->current_frame, 1);
  EXPECT_EQ(m->header.frame_count, 1u);
  EXPECT_EQ(pixel(m->slots[0].shown) & 0x00FFFFFF, 0x00AA0000u);  // the frame before, in the onion layer
  EXPECT_EQ(pixel(doc_) & 0x00FFFFFF, 0x00AA0000u);  // a new frame keeps the pixels shown before
  EXPECT_TRUE(list_head_empty(doc_->undo_records));
  // Nothing changed and the frame is stored: committing writes nothing and adds no frame.
  paint(0x0000BB00);
  ASSERT_TRUE(movie_go_to_frame(m, 0, false));
  EXPECT_EQ(m->header.frame_count, 2u);  // frame 1 was new: stored and added
  EXPECT_EQ(pixel(doc_) & 0x00FFFFFF, 0x00AA0000u);
  ASSERT_TRUE(movie_commit_frame(m));
  EXPECT_EQ(m->header.frame_count, 2u);
  movie_refresh_current_frame();  // without a current movie document: nothing
  current_canvas = doc_;
  paint(0x000000CC);
  doc_->document_changed.changed = 1;
  movie_refresh_current_frame();  // stores the document's own pixels and shows them again
  EXPECT_EQ(pixel(doc_) & 0x00FFFFFF, 0x000000CCu);
}

// A run killed while the movie is open leaves the file as the system has it: a frame stored at a
// frame move, with the count raised for a new one, is there for a reader of its own at once, not
// only once the stream's buffer fills or the movie closes. The frames here are small enough to
// sit in that buffer, and moving on to new frames reads nothing that would push it out.
TEST_F(MovieTest, AFrameStoredAtAMoveIsInTheFileAtOnceForAnotherReader) {
  MovieRecord* m = open(2, 0);
  current_movie = m;
  doc_->attach_to_frame_stack(m);
  auto on_disk = [&](uint32_t* frame_count, int32_t frame) {
    std::ifstream in(path_, std::ios::binary);
    uint8_t header[20] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    *frame_count = header[0] | header[1] << 8 | header[2] << 16 | static_cast<uint32_t>(header[3]) << 24;
    std::vector<uint32_t> pixels(static_cast<size_t>(doc_->width) * doc_->height);
    in.seekg(20 + static_cast<std::streamoff>(frame) * m->header.bytes_per_frame);
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size() * 4));
    if (!in) return std::vector<uint32_t>{};
    for (uint32_t& p : pixels) p &= 0x00FFFFFF;
    return pixels;
  };
  const uint32_t colours[] = {0x00AA0000, 0x0000BB00, 0x000000CC};
  for (int16_t frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    paint(colours[frame]);
    doc_->document_changed.changed = 1;
    ASSERT_TRUE(movie_go_to_frame(m, static_cast<int16_t>(frame + 1), false));
    uint32_t count = 0;
    const std::vector<uint32_t> stored = on_disk(&count, frame);
    EXPECT_EQ(count, static_cast<uint32_t>(frame + 1));
    EXPECT_EQ(stored, std::vector<uint32_t>(static_cast<size_t>(doc_->width) * doc_->height, colours[frame]));
  }
  // A round brings them to the disk as well.
  EXPECT_TRUE(movie_flush_frames(m));
}

// The Layers palette and the composite views draw the canvas from cached thumbnails: a frame move
// or a frame read again from the file that keeps them would go on showing what the canvas held
// before, here red.
TEST_F(MovieTest, ReplacingTheCanvasPixelsWithAFrameForgetsTheCanvasThumbnails) {
  struct Cached : CThumbnail {
    void ReadRow(int16_t, int16_t, int16_t, uint32_t*) override {}
  };
  struct Case {
    const char* name;
    std::function<void(MovieRecord*)> replace;
  } cases[] = {
      {"moving to another frame", [](MovieRecord* m) { ASSERT_TRUE(movie_go_to_frame(m, 1, false)); }},
      {"reverting the frame", [](MovieRecord*) { movie_revert_frame(); }},
  };
  MovieRecord* m = open(2, 1, 2);
  current_movie = m;
  doc_->attach_to_frame_stack(m);
  ASSERT_NE(doc_->thumbnails, nullptr);
  for (const Case& k : cases) {
    paint(0x00AA0000);
    doc_->document_changed.changed = 1;
    doc_->thumbnails->Insert(new Cached, doc_, 32);
    doc_->thumbnails->InsertComposite(new Cached, 32);
    Layers::Instance().thumbnailsChanged = false;
    documents_changed = 0;
    k.replace(m);
    EXPECT_TRUE(doc_->thumbnails->IsMissing(doc_, 32)) << k.name;
    EXPECT_EQ(doc_->thumbnails->FindComposite(32), nullptr) << k.name;
    // Forgetting is not enough: the palettes draw again only when told that a document changed.
    EXPECT_EQ(documents_changed, 1) << k.name;
    EXPECT_TRUE(Layers::Instance().thumbnailsChanged) << k.name;
  }
  Layers::Instance().thumbnailsChanged = false;
  documents_changed = 0;
}

// The tracing view adds the onion layers to the frame unclamped: a layer filled while tracing paper
// was off must be dimmed when it is switched on, or the sums wrap into wrong colours.
TEST_F(MovieTest, SwitchingTracingPaperRefillsTheOnionLayersForTheView) {
  MovieRecord* m = open(3, 2);
  current_movie = m;
  doc_->attach_to_frame_stack(m);
  movie_list() = m;
  paint(0x00C08040);
  doc_->document_changed.changed = 1;
  ASSERT_EQ(tracing_paper_shown, 0);
  ASSERT_TRUE(movie_advance_frame(false));
  picture* previous = m->slots[1].shown;
  ASSERT_EQ(pixel(previous) & 0x00FFFFFF, 0x00C08040u);
  toggle_tracing_paper(true);
  EXPECT_EQ(pixel(previous) & 0x00FFFFFF, 0x00302010u);  // a quarter of each byte
  EXPECT_EQ(pixel(m->slots[0].shown), 0x3F3F3F3Fu);     // before frame 0: the empty fill
  toggle_tracing_paper(true);
  EXPECT_EQ(pixel(previous) & 0x00FFFFFF, 0x00C08040u);
  movie_list() = nullptr;
}

TEST_F(MovieTest, SaveStoresTheFrameAndRevertShowsItAgainWithoutStoringTheEdits) {
  MovieRecord* m = open(2, 1);
  current_movie = m;
  doc_->attach_to_frame_stack(m);
  paint(0x00AA0000);
  doc_->document_changed.changed = 1;
  // File Save of a movie writes its frame back; no format is asked for.
  save_current_document(false, false, true);
  EXPECT_EQ(m->header.frame_count, 1u);
  // Two painting steps reverted: undoing the second would bring the first back over the frame
  // read again.
  for (uint32_t colour : {0x0000BB00u, 0x000000CCu}) {
    checkpoint_canvas_rect(doc_, ShortRect{0, 0, doc_->height, doc_->width}, false, 12);
    paint(colour);
    end_undo_checkpoint();
  }
  doc_->document_changed.changed = 1;
  revert_document(true);
  EXPECT_EQ(pixel(doc_) & 0x00FFFFFF, 0x00AA0000u);
  undo_last_operation(false);
  EXPECT_EQ(pixel(doc_) & 0x00FFFFFF, 0x00AA0000u);
  EXPECT_TRUE(list_head_empty(doc_->undo_records));
  EXPECT_TRUE(list_head_empty(doc_->redo_records));
  paint(0x00FFFFFF);
  ASSERT_TRUE(movie_read_frame(m, 0, doc_));
  EXPECT_EQ(pixel(doc_) & 0x00FFFFFF, 0x00AA0000u);  // the file kept the saved frame
}

TEST_F(MovieTest, TheMovieCloneSourceFollowsAtItsDistanceAndStaysInsideItsFrames) {
  ASSERT_NO_FATAL_FAILURE(open_movie_beside("source"));
  MovieRecord* source = source_movie_;
  clone_source = source_doc_;
  movie_clone_sync() = MovieCloneSync{1, 5, 1, 0};
  // Chosen at its frame 5 while this movie was at frame 2: three frames ahead from then on.
  EXPECT_TRUE(sync_movie_clone_source(2, 3));
  EXPECT_EQ(movie_clone_sync().frame_offset, 3);
  EXPECT_EQ(source->current_frame, 6);
  EXPECT_TRUE(sync_movie_clone_source(3, 4));
  EXPECT_EQ(source->current_frame, 7);
  EXPECT_FALSE(sync_movie_clone_source(4, 5));  // 8 lies past its eight frames
  EXPECT_EQ(source->current_frame, 7);
}

// Set Movie Clone Source, recorded, and a recording begun after it: each plays back as a movie
// clone source that follows this movie's frames from where it stands, and its text line compiles
// back to the same record.
TEST_F(MovieTest, ARecordedMovieCloneSourceFollowsTheFramesWhenPlayedBack) {
  ASSERT_TRUE(register_builtin_script_commands());
  ASSERT_NO_FATAL_FAILURE(open_movie_beside("Tide.frm"));
  canvas* source_doc = source_doc_;
  MovieRecord* source = source_movie_;
  struct Listed {  // where played records find documents by name
    canvas* c;
    ~Listed() { list_unlink(c->link); }
  } listed{source_doc};
  list_prepend(document_list(), source_doc->link);

  ScriptSession chosen, begun_after;
  chosen.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&chosen);
  current_canvas = source_doc;  // Movie > Set Movie Clone Source in the source's window
  set_movie_clone_source();
  detach_recording_session(&chosen);
  current_canvas = doc_;
  session_put_clone_state(&begun_after);
  for (ScriptSession* recorded : {&chosen, &begun_after}) {
    std::string text;
    recorded->read_position = 0;
    ASSERT_TRUE(print_session(recorded, &text));
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "set_clone_source \"Tide.frm\" follow_frames 1\n");
    ScriptSession compiled;
    ASSERT_TRUE(compile_script_string(text, &compiled)) << text;
    EXPECT_EQ(compiled.bytes, recorded->bytes) << text;

    clone_source = nullptr;
    clone_source_is_movie = 0;
    movie_clone_sync() = MovieCloneSync{};
    source->current_frame = 5;
    recorded->read_position = 0;
    PlaybackState state{};
    ASSERT_TRUE(play_session(recorded, &state)) << script_error_code;
    EXPECT_EQ(clone_source, source_doc);
    EXPECT_EQ(clone_source_is_movie, 1);
    // This movie at frame 2 when it first moves: the source follows three frames ahead.
    EXPECT_TRUE(sync_movie_clone_source(2, 3)) << text;
    EXPECT_EQ(source->current_frame, 6) << text;
  }
  clear_script_tables();
}

// Playback waits on the clock without moving it, so a hand beside it moves the clock on, 10 ms at
// a time, once the playback has had the time to reach its first wait. At each of `looks` (ms after
// the start) the hand stops there and, once the playback has had the time to reach its next wait,
// runs `look`.
void play_moving_the_clock(std::initializer_list<uint64_t> looks = {}, const std::function<void()>& look = {}) {
  std::atomic<bool> played{false};
  plat::Clock& clock = plat::Clock::instance();
  const uint64_t start = clock.now_ms();
  std::thread hand([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto move_clock_to = [&](uint64_t t) {
      while (!played && clock.now_ms() < t) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        clock.advance(10);
      }
    };
    for (uint64_t at : looks) {
      move_clock_to(start + at);
      if (played) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      look();
    }
    move_clock_to(UINT64_MAX);
  });
  play_movie();
  played = true;
  hand.join();
}

// A movie of one frame in a document window of its own, with the Frames window open.
class PlayedMovie : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles.start("movie_playback"));
    ASSERT_TRUE(resources.open());
    alert_log_path = TQZStringUTF8(tiles.folder() + "alerts.txt");
    set_alerts_logged(1);
    doc = create_canvas(40, 60, "movie", 0x00FFFFFF, false);
    ASSERT_TRUE(open_document_window(doc, false, ""));
    area = current_edit_area();
    ASSERT_NE(area, nullptr);
    const std::string path = tiles.folder() + "played.frm";
    ASSERT_TRUE(create_frame_stack_file(path, doc->height, doc->width, 1, 0));
    movie = open_movie_record(path, true, 2, 1);
    ASSERT_NE(movie, nullptr);
    current_movie = movie;
    doc->attach_to_frame_stack(movie);
  }
  void TearDown() override {
    desktop.run_until_idle();
    close_all_documents(false);
    current_movie = nullptr;
    set_alerts_logged(0);
    tiles.stop();
  }
  // Paints the whole document one colour, not drawn yet.
  void fill(uint32_t value) {
    std::vector<uint32_t> row(static_cast<size_t>(doc->width), value);
    for (int16_t y = 0; y < doc->height; ++y) doc->plane_database(plane_colour)->pb_put(y, 0, doc->width, row.data());
    doc->document_changed.changed = 1;
  }
  // The document's middle as the document window last presented it.
  uint32_t on_screen() const {
    TbxWindowRecord* window = area->GetToolboxWindow();
    const ShortPoint at = area->DocPointToWindow(ShortPoint{20, 30});
    ShortRect frame, content;
    tbx_window_screen_rect(window, kTbxStructureRect, &frame);
    tbx_window_screen_rect(window, kTbxContentRect, &content);
    const POINT p{at.h + content.left - frame.left, at.v + content.top - frame.top};
    return desktop.window_pixel(tbx_get_native_window(window), p) & 0x00FFFFFF;
  }

  plat::test::Desktop desktop;
  riptest::TileEngineRun tiles;
  testkit::MainResources resources;  // the Frames window's dialog
  canvas* doc = nullptr;
  BrslEditArea* area = nullptr;
  MovieRecord* movie = nullptr;
};

// Playback dispatches no events while it runs, so each frame must reach the screen as it is shown,
// not wait for an update that comes only after the playback.
TEST_F(PlayedMovie, EachFrameIsDrawnOnTheScreenWhileThePlaybackRuns) {
  fill(0x00CC0000);
  ASSERT_TRUE(movie_commit_frame(movie));  // one red frame
  update_canvas_area(doc, ShortRect{0, 0, doc->height, doc->width});
  desktop.run_until_idle();
  ASSERT_EQ(on_screen(), 0xCC0000u);
  // Painted blue but not drawn yet: the playback stores the frame and must put it on screen.
  fill(0x000000CC);
  desktop.input().at(std::chrono::milliseconds(desktop.clock().now() + 5)).key_down(VK_ESCAPE).after(std::chrono::milliseconds(20)).key_up(VK_ESCAPE);
  play_moving_the_clock();
  EXPECT_EQ(movie->current_frame, 0);
  EXPECT_EQ(on_screen(), 0x0000CCu);
}

// While a frame waits for its time the one before it is still on the screen, and the Frames
// window must name that one, not the frame about to come. The last frame of a pass stays up for its
// interval too before the next pass shows the first again.
TEST_F(PlayedMovie, EachFrameStaysUpForItsIntervalUnderItsOwnNumber) {
  FrameStackWindowState& s = frame_stack_window_state();
  ASSERT_NE(s.window, nullptr);
  ASSERT_NE(s.item_handles[kFrameNumberItem], nullptr);
  fill(0x00CC0000);
  ASSERT_TRUE(movie_advance_frame(true));  // frame 1 red, frame 2 blue
  fill(0x000000CC);
  ASSERT_TRUE(movie_go_to_frame(movie, 0, false));
  desktop.run_until_idle();
  ASSERT_EQ(on_screen(), 0xCC0000u);
  const int32_t kept_speed = s.speed;
  s.speed = 1 << 16;  // a frame a second: red from 0 s, blue from 1 s, red again from 2 s
  struct Look {
    uint32_t pixel = 0;
    std::string number;
  };
  std::vector<Look> looks;
  desktop.input().at(std::chrono::milliseconds(desktop.clock().now() + 2800)).key_down(VK_ESCAPE).after(std::chrono::milliseconds(20)).key_up(VK_ESCAPE);
  play_moving_the_clock({500, 1500, 2500}, [&] {
    unsigned char text[256] = {};
    tbx_get_item_text(s.item_handles[kFrameNumberItem], text);
    looks.push_back({on_screen(), std::string(reinterpret_cast<const char*>(text + 1), text[0])});
  });
  s.speed = kept_speed;
  ASSERT_EQ(looks.size(), 3u);
  const Look expected[] = {{0xCC0000u, "1"}, {0x0000CCu, "2"}, {0xCC0000u, "1"}};
  for (size_t i = 0; i < looks.size(); ++i) {
    EXPECT_EQ(looks[i].pixel, expected[i].pixel) << "look " << i << std::hex << " " << looks[i].pixel;
    EXPECT_EQ(looks[i].number, expected[i].number) << "look " << i;
  }
  EXPECT_EQ(movie->current_frame, 0);
}

// The mouse is looked at once per frame: a click on the stop button that comes and goes in between
// must stop the playback too, and not only a press still held when the frame is up.
TEST(MoviePlayback, AQuickClickOnTheStopButtonStopsIt) {
  plat::test::Desktop desktop;
  riptest::TileEngineRun tiles;
  ASSERT_TRUE(tiles.start("movie_stop"));
  alert_log_path = TQZStringUTF8(tiles.folder() + "alerts.txt");
  set_alerts_logged(1);
  canvas* doc = create_canvas(40, 60, "movie", 0x00FFFFFF, false);
  ASSERT_TRUE(open_document_window(doc, false, ""));
  const std::string path = tiles.folder() + "stopped.frm";
  ASSERT_TRUE(create_frame_stack_file(path, doc->height, doc->width, 1, 0));
  MovieRecord* m = open_movie_record(path, true, 2, 1);
  ASSERT_NE(m, nullptr);
  current_movie = m;
  doc->attach_to_frame_stack(m);
  doc->document_changed.changed = 1;
  ASSERT_TRUE(movie_commit_frame(m));  // one frame, shown again each interval
  const ShortRect place{500, 600, 600, 800};  // clear of the document window
  TbxWindowRecord* frames = tbx_new_window(&place, reinterpret_cast<const unsigned char*>("\x06" "Frames"), true,
                                           kTbxPlainBoxProc, kTbxInFront, false, 0);
  ASSERT_NE(frames, nullptr);
  FrameStackWindowState& s = frame_stack_window_state();
  const FrameStackWindowState kept = s;
  s.window = frames;
  s.item_rects[kStopButton] = ShortRect{10, 20, 33, 44};
  desktop.run_until_idle();
  const auto escape_at = desktop.clock().now() + 3000;
  desktop.input()
      .at(std::chrono::milliseconds(desktop.clock().now() + 100))
      .move_to(POINT{600 + 30, 500 + 20})
      .click()
      .at(std::chrono::milliseconds(escape_at))  // ends a playback the click does not stop
      .key_down(VK_ESCAPE)
      .after(std::chrono::milliseconds(300))
      .key_up(VK_ESCAPE);
  play_moving_the_clock();
  // The click was the stop's: it is not left waiting to reach whatever lies under it afterwards.
  TbxEventRecord left;
  EXPECT_FALSE(tbx_peek_event(tbx_event_mask_of(kTbxMouseDown), &left));
  EXPECT_EQ(m->current_frame, 0);  // back at the frame it started from
  s = kept;
  tbx_dispose_window(frames);
  desktop.run_until_idle();
  close_all_documents(false);
  current_movie = nullptr;
  set_alerts_logged(0);
  tiles.stop();
}

// A window of its own with a title bar and a menu bar, noting the frame presses it is handed.
struct FramePressWindow {
  static inline int presses_while_playing = 0;
  static inline int presses_after = 0;
  static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_NCLBUTTONDOWN) return DefWindowProcA(hwnd, message, wparam, lparam);
    ++(quit_refusal_flags().movieBusy ? presses_while_playing : presses_after);
    return 0;  // neither the menu nor the drag is this window's to run here
  }
  FramePressWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = "Brisal_FramePressWindow";
    RegisterClassA(&wc);
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 1, "Quit");
    bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "File");
    hwnd = CreateWindowExA(0, wc.lpszClassName, "Pressed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 300, 260, 180,
                           nullptr, bar, nullptr, nullptr);
  }
  ~FramePressWindow() { DestroyWindow(hwnd); }
  // A screen point of the window that hits as `hit`.
  POINT point_hitting(int hit) const {
    RECT r{};
    GetWindowRect(hwnd, &r);
    for (int y = r.top; y < r.bottom; ++y)
      if (SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(r.left + 20, y)) == hit) return POINT{r.left + 20, y};
    return POINT{-1, -1};
  }
  HMENU bar = nullptr;
  HWND hwnd = nullptr;
};

// Playback handles nothing but its stop tests: a click on a menu bar or a title bar while it plays
// must not open the menu or start the drag inside the playback's polls, which would hold it there
// until the next click. The press waits and reaches its window once the playback is over.
TEST_F(PlayedMovie, AClickOnAMenuBarOrATitleBarWaitsForTheEndOfThePlayback) {
  FramePressWindow window;
  ASSERT_NE(window.hwnd, nullptr);
  desktop.run_until_idle();
  for (int hit : {HTMENU, HTCAPTION}) {
    const POINT on = window.point_hitting(hit);
    ASSERT_GE(on.y, 0) << hit;
    FramePressWindow::presses_while_playing = FramePressWindow::presses_after = 0;
    const auto start = desktop.clock().now();
    desktop.input()
        .at(std::chrono::milliseconds(start + 100))
        .move_to(on)
        .click()
        .at(std::chrono::milliseconds(start + 1500))
        .key_down(VK_ESCAPE)
        .after(std::chrono::milliseconds(300))
        .key_up(VK_ESCAPE);
    play_moving_the_clock();
    EXPECT_EQ(FramePressWindow::presses_while_playing, 0) << hit;
    desktop.run_until_idle();
    tbx_take_next_event(0, nullptr);  // the program's next look at its queue
    EXPECT_EQ(FramePressWindow::presses_after, 1) << hit;
  }
}

// At a slow speed a frame stays up for a second, and the keys are looked at only when it is up:
// a quick press of Escape, or of Control and comma, in between must stop the playback as a held
// one does, each in its own way, and once only.
TEST(MoviePlayback, AQuickStopKeyBetweenTwoLooksStopsIt) {
  plat::test::Desktop desktop;
  const ShortRect place{100, 100, 200, 300};
  TbxWindowRecord* window = tbx_new_window(&place, reinterpret_cast<const unsigned char*>("\x05" "Movie"), true,
                                           kTbxPlainBoxProc, kTbxInFront, false, 0);
  ASSERT_NE(window, nullptr);
  desktop.run_until_idle();
  struct {
    int modifier;  // 0: none
    int key;
    PlaybackStop stop;
  } const presses[] = {{0, VK_ESCAPE, PlaybackStop::to_start_frame},
                       {VK_CONTROL, VK_OEM_PERIOD, PlaybackStop::to_start_frame},
                       {VK_CONTROL, VK_OEM_COMMA, PlaybackStop::on_shown_frame}};
  for (const auto& p : presses) {
    EXPECT_EQ(playback_stop_request(), PlaybackStop::none) << p.key;
    auto& input = desktop.input().at(std::chrono::milliseconds(desktop.clock().now() + 10));
    if (p.modifier) input.key_down(p.modifier).after(std::chrono::milliseconds(10));
    input.key_down(p.key).after(std::chrono::milliseconds(40)).key_up(p.key);
    if (p.modifier) input.after(std::chrono::milliseconds(10)).key_up(p.modifier);
    ASSERT_TRUE(desktop.run_input());
    EXPECT_EQ(playback_stop_request(), p.stop) << p.key;
    EXPECT_EQ(playback_stop_request(), PlaybackStop::none) << p.key;
  }
  tbx_dispose_window(window);
  desktop.run_until_idle();
}

}  // namespace
