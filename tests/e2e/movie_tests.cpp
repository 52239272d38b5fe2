// Movies through the whole program: File > New makes a frame stack when its Movie choice is
// taken (the file and the onion skin asked for), the frame-stack window shows its frames, Next
// Frame steps onto a new frame, Add Frames and Delete Frames of the Movie menu change the file,
// File > Save writes the frames as numbered files,
// the frames painted come back when the frame stack is opened again in the next run, and they make
// an image hose's nozzle; a movie saved as an AVI file and that file opened as a new frame stack;
// a movie painted and stepped through by the pointer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <functional>
#include <vector>

#include <unistd.h>

#include "app/text/string_lists.h"
#include "color/working_colours.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "commands/menu_conditions.h"
#include "files/file_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "files/movies/frame_stack_window.h"
#include "files/movies/movie_documents.h"
#include "files/movies/movie_frames.h"
#include "input_script.h"
#include "PicDB/picture_database.h"
#include "png_image.h"
#include "program_run.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_port.h"
#include "tbx_text.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "view_events.h"
#include "win32_comdlg.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "files/formats/avi/avi_movies.h"
#include "win32_strings.h"
#include "win32_vfw.h"

namespace {

using e2e::ProgramRun;

constexpr int16_t kNewImageMovieRadio = 13;
constexpr int16_t kSaveNumberedFilesRadio = 6;
constexpr int16_t kSaveAviRadio = 4;

void run_menu_command(const char* name) {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name(name, &invocation);
}

std::string item_text(int16_t item) {
  TbxDialogPtr window = frame_stack_window_state().window;
  void* handle = nullptr;
  tbx_get_dialog_item(window, item, nullptr, &handle, nullptr);
  unsigned char text[256] = {};
  if (handle) tbx_get_item_text(handle, text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

void paint(canvas* c, uint32_t value) {
  std::vector<uint32_t> row(static_cast<size_t>(c->width), value);
  for (int16_t y = 0; y < c->height; ++y) c->plane_database(plane_colour)->pb_put(y, 0, c->width, row.data());
  c->document_changed.changed = 1;
}

uint32_t colour(canvas* c) { return c->plane_database(plane_colour)->GetPixel(5, 5) & 0x00FFFFFF; }

// File > New with the Movie choice and OK, the frame stack named at path, the onion skin as it is
// or with the slot count's button (3 to 6 for 2 to 5 slots) pressed: a step that is done once the
// new movie's document is current.
std::function<bool()> new_movie_step(const std::string& path, int16_t slot_button = 0) {
  auto asked = std::make_shared<bool>(false);
  return [path, asked, slot_button] {
    if (*asked) return current_canvas && current_canvas->frame_stack && current_canvas->frame_stack->path == path;
    *asked = true;
    tbxtest_push_answer(kNewImageMovieRadio);
    tbxtest_push_answer(1);
    plat::CommonDialogAnswer file;
    file.kind = plat::CommonDialogAnswer::Kind::File;
    file.path = plat::from_utf8(path);
    plat::common_dialog_answers().push(file);
    if (slot_button) tbxtest_push_answer(slot_button);
    tbxtest_push_answer(1);
    run_menu_command("MenuFile|New");
    return false;
  };
}

// The screen point at the middle of an item of the Frames window.
POINT frames_item_point(int16_t item) {
  FrameStackWindowState& s = frame_stack_window_state();
  const ShortRect& r = s.item_rects[item];
  ShortPoint p{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&s.window->port);
  tbx_port_to_screen_point(&p);
  tbx_set_current_port(saved);
  return POINT{p.h, p.v};
}

// Pixels of the frame that are not the paper.
int painted(canvas* c) {
  int n = 0;
  std::vector<uint32_t> row(static_cast<size_t>(c->width));
  for (int16_t y = 0; y < c->height; ++y) {
    c->plane_database(plane_colour)->pb_get(y, 0, c->width, row.data());
    for (uint32_t p : row) n += (p & 0x00FFFFFF) != 0x00FFFFFF;
  }
  return n;
}

void save_screen(plat::test::Desktop& desktop, const std::string& name) {
  const plat::headless::Image screen = desktop.screen_image();
  plat::test::RgbImage out;
  out.width = screen.width;
  out.height = screen.height;
  for (uint32_t p : screen.pixels) {
    out.rgb.push_back(static_cast<uint8_t>(p >> 16));
    out.rgb.push_back(static_cast<uint8_t>(p >> 8));
    out.rgb.push_back(static_cast<uint8_t>(p));
  }
  const char* folder = std::getenv("BRISAL_SCREENSHOT_DIR");
  plat::test::write_png((folder && *folder ? std::string(folder) + "/" : ::testing::TempDir()) + name, out);
}

using MovieRun = ProgramRun;

TEST_F(MovieRun, ANewFrameStackIsPaintedSteppedThroughEditedAndOpensAgain) {
  // A folder of this run's own: other runs of the tests may be going on at the same time.
  const std::string folder =
      std::filesystem::temp_directory_path().string() + "/brisal-e2e-movie-" + std::to_string(getpid()) + "/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = folder + "movie.frm";
  const std::string numbered = folder + "clip05.rif";
  std::string counts, labels;
  bool window_shown = false, covers_picture = true;
  uint32_t frames_after_new = 0, frames_after_next = 0, frames_after_add = 0, frames_after_delete = 0;
  std::vector<std::function<bool()>> steps;
  steps.push_back(new_movie_step(path));
  steps.push_back([&] {
    frames_after_new = current_canvas->frame_stack->header.frame_count;
    TbxDialogPtr window = frame_stack_window_state().window;
    window_shown = window && window->visible;
    // The Frames window opens beside the new movie's window, not over its picture.
    ShortRect frames{}, document{}, common{};
    if (window && current_canvas->get_doc_window()) {
      tbx_window_screen_rect(window, kTbxStructureRect, &frames);
      tbx_window_screen_rect(current_canvas->get_doc_window()->GetToolboxWindow(), kTbxStructureRect, &document);
      covers_picture = tbx_intersect_rect(&frames, &document, &common);
    }
    counts = item_text(kFrameNumberItem) + "/" + item_text(kFrameCountItem);
    return true;
  });
  steps.push_back([&] {
    paint(current_canvas, 0x00C02020);
    run_menu_command("MenuOther|Next_FrameNode");
    frames_after_next = current_canvas->frame_stack->header.frame_count;
    counts += " " + item_text(kFrameNumberItem) + "/" + item_text(kFrameCountItem);
    labels = item_text(kFirstSlotItem + 1) + "," + item_text(kFirstSlotItem + 4);
    paint(current_canvas, 0x002040C0);
    // Two frames at the end (after the new blue one), typed into the Add Frames dialog; then the
    // first frame deleted.
    tbxtest_push_text_answer(1, "2");
    run_menu_command("MenuMovie|Add_Frames");
    frames_after_add = current_canvas->frame_stack->header.frame_count;
    run_menu_command("MenuOther|First_FrameNode");
    tbxtest_push_answer(1);
    run_menu_command("MenuMovie|Delete_Frames");
    frames_after_delete = current_canvas->frame_stack->header.frame_count;
    return true;
  });
  steps.push_back([&] {
    // File > Save As of a movie asks how: as numbered files, named by the save dialog.
    paint(current_canvas, 0x002040C0);
    tbxtest_push_answer(kSaveNumberedFilesRadio);
    tbxtest_push_answer(1);
    plat::CommonDialogAnswer file;
    file.kind = plat::CommonDialogAnswer::Kind::File;
    file.path = std::wstring(numbered.begin(), numbered.end());
    plat::common_dialog_answers().push(file);
    run_menu_command("MenuFile|Save_As");
    return true;
  });
  ASSERT_TRUE(run_steps(steps));
  EXPECT_EQ(frames_after_new, 1u);
  EXPECT_TRUE(window_shown);
  EXPECT_FALSE(covers_picture);
  EXPECT_EQ(frames_after_next, 1u);  // the second frame is new until it is left
  EXPECT_EQ(counts, "1/1 2/2");
  EXPECT_EQ(labels, "1,2");
  EXPECT_EQ(frames_after_add, 4u);  // the new frame stored, then two more
  EXPECT_EQ(frames_after_delete, 3u);
  for (const char* name : {"clip05.rif", "clip06.rif", "clip07.rif"}) EXPECT_TRUE(std::filesystem::exists(folder + name)) << name;
  EXPECT_FALSE(std::filesystem::exists(folder + "clip08.rif"));

  // The next run opens the frame stack: the blue frame is first now, then the two blank ones.
  uint32_t first = 0, second = 0;
  uint32_t frames = 0, nozzle_first = 0;
  std::string nozzle_size, nozzle_caption;
  std::vector<std::function<bool()>> reopen;
  reopen.push_back([&] {
    if (!open_frame_stack_document(path, false) || !current_movie) return false;
    frames = current_movie->header.frame_count;
    first = colour(current_canvas);
    run_menu_command("MenuOther|Next_FrameNode");
    second = colour(current_canvas);
    return true;
  });
  canvas* movie = nullptr;
  reopen.push_back([&] {
    // The frames as an image hose's nozzle: three cells in two rows of two, the last one empty.
    movie = current_canvas;
    run_menu_command("MenuOther|Make_Nozzle_From_Movie");
    return true;
  });
  reopen.push_back([&] {
    // The newest document window shows it.
    if (window_menu_documents().empty()) return false;
    canvas* nozzle = window_menu_documents().back()->GetCanvas();
    if (!nozzle || nozzle == movie) return false;
    nozzle_size = std::to_string(nozzle->height / movie->height) + "x" + std::to_string(nozzle->width / movie->width);
    nozzle_caption = nozzle->note;
    nozzle_first = colour(nozzle);
    return true;
  });
  ASSERT_TRUE(run_steps(reopen));
  EXPECT_EQ(frames, 3u);
  EXPECT_EQ(first, 0x002040C0u);
  EXPECT_EQ(second, 0x00FFFFFFu);
  EXPECT_EQ(nozzle_size, "2x2");
  EXPECT_EQ(nozzle_caption.rfind("image hose 3 items (height ", 0), 0u);
  EXPECT_EQ(nozzle_first, 0x002040C0u);
  std::filesystem::remove_all(folder);
}

// File > Save as an AVI movie writes one uncompressed video stream of every frame; opening that
// file makes a new frame stack of the same frames.
TEST_F(MovieRun, AMovieSavedAsAviOpensAgainAsANewFrameStack) {
  const std::string folder =
      std::filesystem::temp_directory_path().string() + "/brisal-e2e-avi-" + std::to_string(getpid()) + "/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string stack = folder + "movie.frm", avi = folder + "movie.avi", again = folder + "again.frm";
  std::vector<std::function<bool()>> steps;
  steps.push_back(new_movie_step(stack));
  steps.push_back([&] {
    paint(current_canvas, 0x00C02020);
    run_menu_command("MenuOther|Next_FrameNode");
    paint(current_canvas, 0x002040C0);
    tbxtest_push_answer(kSaveAviRadio);
    tbxtest_push_answer(1);
    plat::CommonDialogAnswer file;
    file.kind = plat::CommonDialogAnswer::Kind::File;
    file.path = plat::from_utf8(avi);
    plat::common_dialog_answers().push(file);
    plat::CommonDialogAnswer options;
    options.kind = plat::CommonDialogAnswer::Kind::Compression;
    plat::common_dialog_answers().push(options);
    run_menu_command("MenuFile|Save_As");
    return true;
  });
  ASSERT_TRUE(run_steps(steps));
  EXPECT_EQ(plat::common_dialog_answers().pending(), 0u);
  ASSERT_TRUE(std::filesystem::exists(avi));

  // The file as any reader sees it: two bottom-up 24-bit frames, red then blue, at 30 a second.
  AVIFileInit();
  PAVIFILE file = nullptr;
  ASSERT_EQ(AVIFileOpenW(&file, plat::from_utf8(avi).c_str(), OF_READ, nullptr), AVIERR_OK);
  PAVISTREAM stream = nullptr;
  ASSERT_EQ(AVIFileGetStream(file, &stream, streamtypeVIDEO, 0), AVIERR_OK);
  AVISTREAMINFOW info{};
  AVIStreamInfoW(stream, &info, sizeof info);
  EXPECT_EQ(info.dwRate, 30u);
  EXPECT_EQ(info.dwLength, 2u);
  EXPECT_STREQ(info.szName, L"Brisal Video");
  PGETFRAME frames = AVIStreamGetFrameOpen(stream, nullptr);
  ASSERT_NE(frames, nullptr);
  std::vector<uint32_t> firsts;
  for (LONG i = 0; i < 2; ++i) {
    const auto* dib = static_cast<const uint8_t*>(AVIStreamGetFrame(frames, i));
    ASSERT_NE(dib, nullptr);
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib, sizeof h);
    EXPECT_EQ(h.biBitCount, 24);
    const uint8_t* px = dib + sizeof h;
    firsts.push_back(static_cast<uint32_t>(px[2]) << 16 | static_cast<uint32_t>(px[1]) << 8 | px[0]);
  }
  AVIStreamGetFrameClose(frames);
  AVIStreamRelease(stream);
  AVIFileRelease(file);
  AVIFileExit();
  EXPECT_EQ(firsts, (std::vector<uint32_t>{0x00C02020u, 0x002040C0u}));
  int16_t height = 0, width = 0;
  int32_t count = 0;
  get_avi_file_info(TQZStringUTF8(avi), &height, &width, &count);
  EXPECT_GT(height, 0);
  EXPECT_GT(width, 0);
  EXPECT_EQ(count, 2);

  uint32_t imported_frames = 0, first = 0, second = 0;
  bool revert_offered = false;
  std::vector<std::function<bool()>> reopen;
  reopen.push_back([&] {
    plat::CommonDialogAnswer file;
    file.kind = plat::CommonDialogAnswer::Kind::File;
    file.path = plat::from_utf8(again);
    plat::common_dialog_answers().push(file);
    if (!import_avi_as_frame_stack(TQZStringUTF8(avi)) || !current_movie) return false;
    imported_frames = current_movie->header.frame_count;
    // The new frame stack stands behind the document: Revert is offered once a frame is painted.
    paint(current_canvas, 0x00101010);
    revert_offered = query_menu_condition(6) == 1 && query_menu_condition(9) == 1;
    revert_document(true);
    first = colour(current_canvas);
    run_menu_command("MenuOther|Next_FrameNode");
    second = colour(current_canvas);
    return true;
  });
  ASSERT_TRUE(run_steps(reopen));
  EXPECT_EQ(imported_frames, 2u);
  EXPECT_TRUE(revert_offered);
  EXPECT_EQ(first, 0x00C02020u);
  EXPECT_EQ(second, 0x002040C0u);
  EXPECT_TRUE(std::filesystem::exists(again));
  std::filesystem::remove_all(folder);
}

// An AVI file written with one video frame of the given compression and sample size.
bool write_one_frame_avi(const std::string& path, DWORD compression, LONG sample_bytes) {
  constexpr LONG kSide = 8;
  AVIFileInit();
  PAVIFILE file = nullptr;
  PAVISTREAM stream = nullptr;
  bool ok = AVIFileOpenW(&file, plat::from_utf8(path).c_str(), OF_CREATE | OF_WRITE, nullptr) == AVIERR_OK;
  AVISTREAMINFOW info{};
  info.fccType = streamtypeVIDEO;
  info.fccHandler = compression;
  info.dwScale = 1;
  info.dwRate = 30;
  info.rcFrame = RECT{0, 0, kSide, kSide};
  ok = ok && AVIFileCreateStreamW(file, &stream, &info) == AVIERR_OK;
  BITMAPINFOHEADER format{};
  format.biSize = sizeof format;
  format.biWidth = kSide;
  format.biHeight = kSide;
  format.biPlanes = 1;
  format.biBitCount = 24;
  format.biCompression = compression;
  ok = ok && AVIStreamSetFormat(stream, 0, &format, sizeof format) == AVIERR_OK;
  std::vector<uint8_t> sample(static_cast<size_t>(sample_bytes), 0x40);
  ok = ok && AVIStreamWrite(stream, 0, 1, sample.data(), sample_bytes, AVIIF_KEYFRAME, nullptr, nullptr) == AVIERR_OK;
  if (stream) AVIStreamRelease(stream);
  if (file) AVIFileRelease(file);
  AVIFileExit();
  return ok && std::filesystem::exists(path);
}

// An AVI whose frames cannot be read once the new movie is made (frames of a compression nothing
// here decodes, or a first frame cut short): the failure is told, and neither the empty movie's
// window nor the frame stack it could not fill is left behind.
TEST_F(MovieRun, AnAviImportThatReadsNoFrameLeavesNoEmptyMovieBehind) {
  const std::string folder = e2e::fresh_folder("avi-unread");
  constexpr LONG kWholeFrame = 8 * 8 * 3;
  struct Case {
    const char* what;
    DWORD compression;
    LONG sample_bytes;
    bool alerted;  // else beeped
  } const cases[] = {
      {"compressed frames", avi_fourcc('X', 'V', 'I', 'D'), kWholeFrame, true},
      {"a first frame cut short", 0, kWholeFrame / 2, false},
  };
  std::string no_frames_text;  // the alert of frames nothing here decodes, once the program runs
  struct Seen {
    bool written = false, imported = true, told = false, stack_left = true;
    size_t beeps = 0, documents = 0;
    MovieRecord *current = nullptr, *listed = nullptr;
  };
  std::vector<Seen> seen(std::size(cases));
  std::vector<std::function<bool()>> steps;
  for (size_t i = 0; i < std::size(cases); ++i) {
    steps.push_back([&, i] {
      const Case& k = cases[i];
      Seen& out = seen[i];
      unsigned char no_frames[256] = {};
      get_indexed_pstring(no_frames, 1, 366);
      no_frames_text.assign(reinterpret_cast<const char*>(no_frames + 1), no_frames[0]);
      const std::string avi = folder + "/unread-" + std::to_string(i) + ".avi";
      const std::string stack = folder + "/unread-" + std::to_string(i) + ".frm";
      out.written = write_one_frame_avi(avi, k.compression, k.sample_bytes);
      tbxtest_clear_shown_dialogs();
      tbxtest_push_answer(1);  // the alert's OK
      plat::CommonDialogAnswer file;
      file.kind = plat::CommonDialogAnswer::Kind::File;
      file.path = plat::from_utf8(stack);
      plat::common_dialog_answers().push(file);
      const size_t beeps_before = desktop->recorded().beeps.size();
      out.imported = import_avi_as_frame_stack(TQZStringUTF8(avi));
      tbxtest_clear_answers();
      out.beeps = desktop->recorded().beeps.size() - beeps_before;
      for (const TbxShownDialog& d : tbxtest_shown_dialogs())
        out.told = out.told || d.text.find(no_frames_text) != std::string::npos;
      for (ListNode* d = document_list().next; d && d != &document_list(); d = d->next) ++out.documents;
      out.current = current_movie;
      out.listed = movie_list();
      out.stack_left = std::filesystem::exists(stack);
      return true;
    });
  }
  ASSERT_TRUE(run_steps(steps));
  ASSERT_FALSE(no_frames_text.empty());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    const Seen& out = seen[i];
    ASSERT_TRUE(out.written);
    EXPECT_FALSE(out.imported);
    EXPECT_EQ(out.told, cases[i].alerted);
    EXPECT_EQ(out.beeps, cases[i].alerted ? 0u : 1u);
    EXPECT_EQ(out.documents, 0u);
    EXPECT_EQ(out.current, nullptr);
    EXPECT_EQ(out.listed, nullptr);
    EXPECT_FALSE(out.stack_left);
  }
  std::filesystem::remove_all(folder);
}

// A movie by the pointer: a brush stroke dragged on the frame, the Frames window's buttons clicked
// to step forward onto a new frame, back and to the last frame, a stroke on the new frame undone.
// Pictures of the screen are written for people to look at (BRISAL_SCREENSHOT_DIR, else the
// test's scratch folder).
TEST_F(MovieRun, StrokesOnFramesSteppedThroughTheFramesWindowAndUndone) {
  const std::string folder = e2e::fresh_folder("movie-walk");
  const std::string path = folder + "/walk.frm";
  std::vector<std::function<bool()>> steps;
  int first_painted = 0, second_painted = 0, after_undo = 0, back_painted = 0, last_painted = 0;
  int16_t after_forward = -1, after_back = -1, after_last = -1;
  std::string counts;
  auto count_shown = [&] { counts += item_text(kFrameNumberItem) + "/" + item_text(kFrameCountItem) + " "; };
  steps.push_back(new_movie_step(path));
  steps.push_back([&] {
    set_tool_by_index(Vantyr::Brisal::Tools::kBrushTool - 1);
    set_active_color(0x00C02020, true);
    BrslEditArea* area = current_edit_area();
    e2e::queue_drag(desktop->input(), e2e::screen_of(area, 30, 30), e2e::screen_of(area, 150, 90), 12);
    return true;
  });
  steps.push_back([&] {
    first_painted = painted(current_canvas);
    e2e::queue_click(desktop->input(), frames_item_point(kStepForwardButton));
    return true;
  });
  steps.push_back([&] {
    after_forward = current_movie->current_frame;
    count_shown();
    set_active_color(0x002040C0, true);
    BrslEditArea* area = current_edit_area();
    e2e::queue_drag(desktop->input(), e2e::screen_of(area, 40, 100), e2e::screen_of(area, 160, 40), 12);
    return true;
  });
  steps.push_back([&] {
    second_painted = painted(current_canvas);
    save_screen(*desktop, "movie_walk_second.png");
    run_menu_command("MenuEdit|Undo");
    after_undo = painted(current_canvas);
    e2e::queue_click(desktop->input(), frames_item_point(kStepBackButton));
    return true;
  });
  steps.push_back([&] {
    after_back = current_movie->current_frame;
    count_shown();
    back_painted = painted(current_canvas);
    e2e::queue_click(desktop->input(), frames_item_point(kLastFrameButton));
    return true;
  });
  steps.push_back([&] {
    after_last = current_movie->current_frame;
    count_shown();
    last_painted = painted(current_canvas);
    save_screen(*desktop, "movie_walk_last.png");
    return true;
  });
  ASSERT_TRUE(run_steps(steps));
  EXPECT_GT(first_painted, 100);
  EXPECT_EQ(after_forward, 1);
  EXPECT_GT(second_painted, 100);
  EXPECT_EQ(after_undo, 0);
  EXPECT_EQ(after_back, 0);
  EXPECT_EQ(back_painted, first_painted);
  EXPECT_EQ(after_last, 1);
  EXPECT_EQ(last_painted, 0);
  EXPECT_EQ(counts, "2/2 1/2 2/2 ");
}

// File > New while a movie is shown: the new picture comes in front and is the one painted on,
// the Frames window going with the movie; a second movie gets its own document and frame stack,
// the first keeping its own; a click on the first movie's window brings it back with a Frames
// window of its own slots.
TEST_F(MovieRun, ANewDocumentMadeWhileAMovieIsShownComesInFrontAndTheMovieKeepsItsFrames) {
  const std::string folder = e2e::fresh_folder("movie-beside");
  const std::string first_path = folder + "/first.frm", second_path = folder + "/second.frm";
  canvas *first = nullptr, *plain = nullptr, *second = nullptr;
  bool plain_current = false, plain_in_front = false, frames_window_left = true;
  std::string first_stack_after, second_stack, back_counts;
  int16_t back_slots = 0;
  uint32_t back_colour = 0;
  auto front_canvas = [] {
    BrslDocWindow* w = front_document_window();
    return w && w->GetEditArea() ? w->GetEditArea()->GetCanvas() : nullptr;
  };
  std::vector<std::function<bool()>> steps;
  steps.push_back(new_movie_step(first_path, 3));  // two slots
  steps.push_back([&] {
    first = current_canvas;
    paint(first, 0x00C02020);
    tbxtest_push_text_answer(1, "2");
    run_menu_command("MenuMovie|Add_Frames");
    plain = e2e::document_from_file_new();
    plain_current = plain && plain != first && current_canvas == plain && !current_movie;
    plain_in_front = plain && front_canvas() == plain;
    frames_window_left = frame_stack_window_state().window != nullptr;
    return true;
  });
  steps.push_back(new_movie_step(second_path, 5));  // four slots
  steps.push_back([&] {
    second = current_canvas;
    first_stack_after = first->frame_stack ? first->frame_stack->path : "";
    second_stack = second != first && second != plain && front_canvas() == second ? second->frame_stack->path : "";
    e2e::queue_click(desktop->input(), e2e::screen_of(edit_area_of(first), 3, 3));
    return true;
  });
  steps.push_back([&] {
    if (current_canvas != first) return false;
    back_slots = frame_stack_window_state().built_slot_count;
    back_counts = item_text(kFrameNumberItem) + "/" + item_text(kFrameCountItem);
    back_colour = colour(first);
    return true;
  });
  ASSERT_TRUE(run_steps(steps));
  EXPECT_TRUE(plain_current);
  EXPECT_TRUE(plain_in_front);
  EXPECT_FALSE(frames_window_left);
  EXPECT_EQ(first_stack_after, first_path);
  EXPECT_EQ(second_stack, second_path);
  EXPECT_EQ(back_slots, 2);
  EXPECT_EQ(back_counts, "1/3");
  EXPECT_EQ(back_colour, 0x00C02020u);
}

}  // namespace
