// The Huespeak commands run as a person runs them: the dialog opens, a sentence is put together
// (here straight into the sentence, as the word lists would) and OK applies it, to the canvas
// under one undo step, or to every frame of a movie, ending on the frame it started from.
#include <gtest/gtest.h>

#include "app/dialogs/alerts.h"
#include "document_window_test.h"

#include <filesystem>
#include <functional>
#include <streambuf>
#include <string>
#include <vector>

#include "color/huespeak/CHuespeakPreviewCtrl.h"
#include "color/huespeak/huespeak_commands.h"
#include "color/huespeak/huespeak_dialog.h"
#include "color/huespeak/huespeak_words.h"
#include "document/tree/document_changes.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "files/movies/movie_documents.h"
#include "files/movies/frame_navigation.h"
#include "files/movies/frame_stack_window.h"
#include "files/movies/movie_frames.h"
#include "input_script.h"
#include "paint/clone_points.h"
#include "program_alerts.h"
#include "PicDB/picture_database.h"
#include "tbx_dialog.h"
#include "tbx_port.h"
#include "tbx_region.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"

namespace {

// While the Huespeak dialog is up: the words go into its sentence and OK is clicked.
class SentenceAnswer {
 public:
  // then: the items the alerts after the dialog are answered with, queued once OK is pressed (the
  // dialog itself would take them first).
  SentenceAnswer(plat::test::Desktop& desktop, std::vector<std::pair<int16_t, int16_t>> words,
                 std::vector<int16_t> then = {})
      : desktop_(desktop), words_(std::move(words)), then_(std::move(then)) {
    current() = this;
    timer_ = SetTimer(nullptr, 0, 5, tick);
  }
  ~SentenceAnswer() {
    KillTimer(nullptr, timer_);
    current() = nullptr;
  }
  SentenceAnswer(const SentenceAnswer&) = delete;
  SentenceAnswer& operator=(const SentenceAnswer&) = delete;
  bool seen() const { return seen_; }

 private:
  static SentenceAnswer*& current() {
    static SentenceAnswer* answer = nullptr;
    return answer;
  }
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    SentenceAnswer* a = current();
    TbxWindowRecord* d = tbx_front_window();
    if (!a || a->seen_ || !d || d != huespeak_dialog_window()) return;
    a->seen_ = true;
    for (const auto& [code, value] : a->words_) append_word(huespeak_sentence(), new_huespeak_word(0, code, value, nullptr));
    ShortRect r{};
    tbx_get_dialog_item(d, kHuespeakOkItem, nullptr, nullptr, &r);
    const POINT at{(r.left + r.right) / 2 + d->port.globalOriginH, (r.top + r.bottom) / 2 + d->port.globalOriginV};
    a->desktop_.input().at(plat::test::ms(0)).after(plat::test::ms(60)).move_to(at).click();
    for (int16_t item : a->then_) tbxtest_push_answer(item);
  }

  plat::test::Desktop& desktop_;
  std::vector<std::pair<int16_t, int16_t>> words_;
  std::vector<int16_t> then_;
  UINT_PTR timer_ = 0;
  bool seen_ = false;
};

// The pixel of the dialog's port at (h, v) of its own coordinates, colour bytes only.
uint32_t dialog_pixel(TbxDialogPtr d, int16_t h, int16_t v) {
  const TbxPixMap& pm = **d->port.portPixMap;
  const uint32_t row = pm.rowBytesLong ? pm.rowBytesLong : (pm.rowBytes & 0x3FFF);
  const auto* base = static_cast<const uint8_t*>(pm.baseAddr);
  return reinterpret_cast<const uint32_t*>(base + (v - pm.bounds.top) * row)[h - pm.bounds.left] & 0xFFFFFF;
}

// While the Huespeak dialog is up: the words go into its sentence and Preview is clicked; once
// the preview is drawn, all of the dialog is left to be drawn again, as a window passing over it
// leaves it; when that is done the blank end of the hint text (item 23) and the face beside it
// are noted, and Cancel is clicked.
class PreviewThenLook {
 public:
  PreviewThenLook(plat::test::Desktop& desktop, std::vector<std::pair<int16_t, int16_t>> words)
      : desktop_(desktop), words_(std::move(words)) {
    current() = this;
    timer_ = SetTimer(nullptr, 0, 5, tick);
  }
  ~PreviewThenLook() {
    KillTimer(nullptr, timer_);
    current() = nullptr;
  }
  PreviewThenLook(const PreviewThenLook&) = delete;
  PreviewThenLook& operator=(const PreviewThenLook&) = delete;
  bool looked() const { return step_ == 3; }
  uint32_t hint = 0, face = 0;

 private:
  static PreviewThenLook*& current() {
    static PreviewThenLook* answer = nullptr;
    return answer;
  }
  void click(TbxDialogPtr d, int16_t item) {
    ShortRect r{};
    tbx_get_dialog_item(d, item, nullptr, nullptr, &r);
    const POINT at{(r.left + r.right) / 2 + d->port.globalOriginH, (r.top + r.bottom) / 2 + d->port.globalOriginV};
    desktop_.input().at(plat::test::ms(0)).after(plat::test::ms(60)).move_to(at).click();
  }
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    PreviewThenLook* a = current();
    TbxWindowRecord* d = tbx_front_window();
    if (!a || !d || d != huespeak_dialog_window()) return;
    if (a->step_ == 0) {
      a->step_ = 1;
      for (const auto& [code, value] : a->words_) append_word(huespeak_sentence(), new_huespeak_word(0, code, value, nullptr));
      a->click(d, kPreviewButton);
    } else if (a->step_ == 1 && huespeak_preview().preview_map && tbx_region_is_empty(d->updateRgn) && ++a->quiet_ > 20) {
      // A window that passed over the dialog leaves all of it to be drawn again.
      a->step_ = 2;
      a->quiet_ = 0;
      TbxCGrafPort* saved = tbx_current_port();
      tbx_set_current_port(&d->port);
      tbx_request_redraw_rect(&d->port.portRect);
      tbx_set_current_port(saved);
    } else if (a->step_ == 2 && tbx_region_is_empty(d->updateRgn) && ++a->quiet_ > 20) {
      a->step_ = 3;
      ShortRect r{};
      tbx_get_dialog_item(d, kHintItem, nullptr, nullptr, &r);
      a->hint = dialog_pixel(d, static_cast<int16_t>(r.right - 2), static_cast<int16_t>(r.top + 1));
      a->face = dialog_pixel(d, static_cast<int16_t>(r.right - 2), static_cast<int16_t>(r.top - 2));
      a->click(d, kHuespeakCancelItem);
    }
  }
  static constexpr int16_t kPreviewButton = 28, kHintItem = 23;

  plat::test::Desktop& desktop_;
  std::vector<std::pair<int16_t, int16_t>> words_;
  UINT_PTR timer_ = 0;
  int step_ = 0, quiet_ = 0;
};

// red = red * 1/2
const std::vector<std::pair<int16_t, int16_t>> kHalveRed = {{16, 0}, {7, 0}, {16, 0}, {10, 0}, {6, 2048}};

class HuespeakCommands : public effectstest::DocumentWindowTest {
 protected:
  HuespeakCommands() : DocumentWindowTest(48, 64, 0x00FFFFFF) {}
  void TearDown() override {
    free_words(huespeak_sentence());
    clear_huespeak_history();
    release_clone_source_movie();
    if (movie_made_) close_document_movie(c);
    DocumentWindowTest::TearDown();
  }
  // The document shows a movie of three frames, red 0x80, 0x40 and 0x20.
  MovieRecord* make_movie() {
    const std::string path = (std::filesystem::temp_directory_path() / ("huespeak-movie-" + std::to_string(getpid()) + ".frm")).string();
    EXPECT_TRUE(create_frame_stack_file(path, 48, 64, 1, 0));
    MovieRecord* m = open_movie_record(path, false, 2, 1);
    EXPECT_NE(m, nullptr);
    if (!m) return nullptr;
    current_movie = m;
    movie_list() = m;
    c->attach_to_frame_stack(m);
    movie_made_ = true;
    for (int i = 0; i < 3; ++i) {
      paint(c, ShortRect{0, 0, 48, 64}, 0xFF000000u | static_cast<uint32_t>(0x80 >> i) << 16);
      EXPECT_TRUE(movie_write_frame(m, i, c));
      EXPECT_TRUE(movie_append_frame(m));
    }
    movie_show_frame(m, 2, false);
    // The movie's own window plays no part here, and its buttons' pictures are not in this
    // test's resources.
    close_frame_stack_window();
    return m;
  }
  // The clone source beside the movie: a movie of three blue frames in a document of its own, on
  // its frame 2, with a layer, so that every frame it leaves is stored. Its movie, or null.
  MovieRecord* make_clone_source_movie(MovieRecord* m) {
    source_ = create_canvas(48, 64, "source", 0x00FFFFFF, false);
    EXPECT_NE(source_, nullptr);
    if (!source_) return nullptr;
    source_path_ = (std::filesystem::temp_directory_path() / ("huespeak-source-" + std::to_string(getpid()) + ".frm")).string();
    EXPECT_TRUE(create_frame_stack_file(source_path_, 48, 64, 1, 0));
    current_canvas = source_;
    MovieRecord* beside = open_movie_record(source_path_, true, 2, 1);
    current_canvas = c;
    EXPECT_NE(beside, nullptr);
    if (!beside) return nullptr;
    source_->frame_stack = beside;
    for (int i = 0; i < 3; ++i) {
      paint(source_, ShortRect{0, 0, 48, 64}, 0xFF0000FFu);
      EXPECT_TRUE(movie_write_frame(beside, i, source_));
      EXPECT_TRUE(movie_append_frame(beside));
    }
    movie_show_frame(beside, 2, false);
    layer* over = create_layer_for_rect(source_, ShortRect{0, 0, 4, 4}, 0xFF000000u);
    EXPECT_NE(over, nullptr);
    if (over) source_->append_child(over);
    m->next = beside;
    clone_source = source_;
    return beside;
  }
  void release_clone_source_movie() {
    if (!source_) return;
    clone_source = nullptr;
    movie_clone_sync() = MovieCloneSync{};
    if (c->frame_stack) c->frame_stack->next = nullptr;
    if (source_->frame_stack) source_->frame_stack->stream.clear();
    EXPECT_TRUE(close_document_movie(source_));
    release_cruiser(source_);
    source_ = nullptr;
    std::filesystem::remove(source_path_);
  }
  uint32_t red_of_frame(MovieRecord* m, int i) {
    movie_go_to_frame(m, static_cast<int16_t>(i), false);
    return at(c, 1, 1) >> 16 & 0xFF;
  }
  bool movie_made_ = false;
  canvas* source_ = nullptr;
  std::string source_path_;
};

TEST_F(HuespeakCommands, OkAppliesTheSentenceToTheCanvasUnderOneUndoStep) {
  paint(c, ShortRect{0, 0, 48, 64}, 0xFF804020);
  SentenceAnswer answer(desktop_, kHalveRed);
  huespeak_command();
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(at(c, 1, 1) & 0x00FFFFFFu, 0x00404020u);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kHuespeakUndoKind);
  EXPECT_TRUE(list_head_empty(huespeak_sentence())) << "filed in the history and emptied";
  EXPECT_EQ(huespeak_history_state().count, 1);
  undo_last_operation(false);
  EXPECT_EQ(at(c, 1, 1) & 0x00FFFFFFu, 0x00804020u);
}

// The preview's picture is copied into the dialog with a white background in its port; the
// hint texts the dialog draws again afterwards still stand on the dialog's face.
TEST_F(HuespeakCommands, AfterAPreviewTheHintTextsStandOnTheDialogsFace) {
  paint(c, ShortRect{0, 0, 48, 64}, 0xFF804020);
  PreviewThenLook answer(desktop_, kHalveRed);
  huespeak_command();
  ASSERT_TRUE(answer.looked());
  EXPECT_NE(answer.face, 0xFFFFFFu) << "the face is not white";
  EXPECT_EQ(answer.hint, answer.face);
  EXPECT_EQ(at(c, 1, 1) & 0x00FFFFFFu, 0x00804020u) << "Cancel";
}

TEST_F(HuespeakCommands, OnAMovieEveryFrameChangesAndTheRunEndsOnTheFrameItStartedFrom) {
  MovieRecord* m = make_movie();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->current_frame, 2);
  SentenceAnswer answer(desktop_, kHalveRed);
  huespeak_movie_command();
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(m->current_frame, 2);
  EXPECT_EQ(red_of_frame(m, 0), 0x40u);
  EXPECT_EQ(red_of_frame(m, 1), 0x20u);
  EXPECT_EQ(red_of_frame(m, 2), 0x10u);
}

// A frame that cannot be stored stops the run on that frame with one alert: the movie stays there
// with the frame's change, rather than storing it again on the way back to the first frame.
TEST_F(HuespeakCommands, OnAMovieAFrameThatCannotBeStoredStopsTheRunWithOneAlert) {
  MovieRecord* m = make_movie();
  ASSERT_NE(m, nullptr);
  set_document_changed(c->document_changed, false);
  testkit::ProgramAlerts alerts;
  SentenceAnswer answer(desktop_, kHalveRed, {1, 1});
  m->stream.setstate(std::ios::badbit);
  huespeak_movie_command();
  m->stream.clear();
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kWriteFailedMessage});
  EXPECT_EQ(m->current_frame, 0) << "kept on the frame that could not be stored";
  EXPECT_TRUE(c->document_changed.changed) << "its change still to be stored";
}

// Stands between a movie's file and its stream: reads and seeks pass through, and each write
// does until `writes_left` runs out, after which the writes fail as on a full disk.
struct WritesRunOut : std::streambuf {
  explicit WritesRunOut(std::streambuf* file, int writes) : file(file), writes_left(writes) {}
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    return writes_left-- > 0 ? file->sputn(s, n) : 0;
  }
  int_type overflow(int_type c) override {
    return writes_left > 0 && !traits_type::eq_int_type(c, traits_type::eof()) ? file->sputc(traits_type::to_char_type(c))
                                                                                : traits_type::eof();
  }
  std::streamsize xsgetn(char* s, std::streamsize n) override { return file->sgetn(s, n); }
  int_type underflow() override { return file->sgetc(); }
  int_type uflow() override { return file->sbumpc(); }
  pos_type seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode which) override {
    return file->pubseekoff(off, dir, which);
  }
  pos_type seekpos(pos_type pos, std::ios::openmode which) override { return file->pubseekpos(pos, which); }
  int sync() override { return file->pubsync(); }
  std::streambuf* file;
  int writes_left;
};

// The clone source's frame that cannot be stored stops both movies together, with one alert: the
// source stays on that frame, and this movie on the frame that went with it, the last one worked,
// rather than going back to the frame it started from as though the run had ended.
TEST_F(HuespeakCommands, OnAMovieACloneSourceFrameThatCannotBeStoredStopsBothMoviesTogether) {
  MovieRecord* m = make_movie();
  ASSERT_NE(m, nullptr);
  MovieRecord* beside = make_clone_source_movie(m);
  ASSERT_NE(beside, nullptr);
  movie_clone_sync() = MovieCloneSync{1, 2, 0, 0};  // in step, both on frame 2
  // The source's frame 2 is stored on the way to frame 0, and its frame 0 no longer can be.
  WritesRunOut file(beside->stream.rdbuf(), 1);
  beside->stream.std::ios::rdbuf(&file);
  testkit::ProgramAlerts alerts;
  SentenceAnswer answer(desktop_, kHalveRed, {1, 1});
  huespeak_movie_command();
  beside->stream.std::ios::rdbuf(file.file);
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kWriteFailedMessage});
  EXPECT_EQ(beside->current_frame, 0) << "kept on the frame that could not be stored";
  EXPECT_EQ(m->current_frame, 0) << "beside it, on the last frame worked, not back on frame 2";
  EXPECT_EQ(red_of_frame(m, 0), 0x40u);
  EXPECT_EQ(red_of_frame(m, 1), 0x40u) << "not reached";
}

// A clone source set on its frame 0 while this movie showed frame 2 goes with no frame of it at
// this movie's frames 0 and 1: the run stops there with the alert, before changing a frame, and
// the clone source stays on a frame of its own, so that it is stored and closed as any movie.
TEST_F(HuespeakCommands, OnAMovieACloneSourceWithNoFrameBeforeItsFirstStopsTheRun) {
  MovieRecord* m = make_movie();
  ASSERT_NE(m, nullptr);
  MovieRecord* beside = make_clone_source_movie(m);
  ASSERT_NE(beside, nullptr);
  ASSERT_TRUE(movie_go_to_frame(beside, 0, false));
  movie_clone_sync() = MovieCloneSync{1, 0, 1, 0};  // set on its frame 0, the offset still to be taken
  testkit::ProgramAlerts alerts;
  SentenceAnswer answer(desktop_, kHalveRed, {1});
  huespeak_movie_command();
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kAlertCloneSourceCannotFollow});
  EXPECT_EQ(beside->current_frame, 0);
  EXPECT_EQ(m->current_frame, 2) << "back on the frame it started from";
  EXPECT_EQ(red_of_frame(m, 0), 0x80u) << "unchanged";
  EXPECT_TRUE(movie_commit_frame(beside)) << "the clone source's frame can be stored";
}

}  // namespace
