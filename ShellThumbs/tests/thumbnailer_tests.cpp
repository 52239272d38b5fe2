// The thumbnailer program as the file browser runs it: on documents the painting program saved,
// on damaged and foreign files, and its registration under a data folder of the test's own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/native/native_writer.h"
#include "files/tests/files_fixture.h"
#include "native_file_builder.h"
#include "thumbnailer_registration.h"

// POSIX leaves this declaration to the program. run_thumbnailer copies the test's own environment
// from it.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The status is the exit code, or -1 when the program could not be started or was ended by a
// signal.
struct ProgramRun {
  int status = -1;
  std::string errors;
};

// The program with its arguments and, when given, its own data folder; stderr is kept.
ProgramRun run_thumbnailer(const std::vector<std::string>& args, const std::string& data_home = {}) {
  const std::string err_path = thumbtest::temp_folder("thumbnailer-err-") + "/stderr";
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    // An inherited data folder is dropped even when no other is given, so the user's own setting
    // never reaches the program, and a given one is not a second entry of the same name.
    if (std::string(*e).rfind("XDG_DATA_HOME=", 0) != 0) env_text.push_back(*e);
  }
  if (!data_home.empty()) env_text.push_back("XDG_DATA_HOME=" + data_home);
  std::vector<char*> envp;
  // The pointers lead into env_text, so it must be complete before they are taken: adding a string
  // later could move the others. The arguments below follow the same order.
  for (auto& s : env_text) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_text{BRISAL_THUMBNAILER};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argv_text) argv.push_back(s.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only the child's descriptor 2 goes to the file; the test's own stderr is untouched.
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ProgramRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    // A signal may interrupt the wait, which is then simply repeated. The error file is read only
    // after the child has ended, when its text is complete.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(err_path);
  std::stringstream text;
  text << in.rdbuf();
  run.errors = text.str();
  fs::remove_all(fs::path(err_path).parent_path());
  return run;
}

struct Png {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // Rows are packed, three bytes a pixel with no padding, which matches the row stride of 0 given
  // in read_png.
  uint32_t at(uint32_t x, uint32_t y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }
};

bool read_png(const std::string& path, Png* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format is set between the two read calls: the first fills in the size from the header, and
  // the second converts to this format. PNG_IMAGE_SIZE depends on it as well.
  image.format = PNG_FORMAT_RGB;
  out->width = image.width;
  out->height = image.height;
  out->rgb.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

bool near(uint32_t a, uint32_t b, int tolerance = 12) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  }
  return true;
}

// The two differ by 160 in red and 140 in blue, so near() cannot take one for the other, even with
// the tolerance of 40 used for the small thumbnail.
constexpr uint32_t kLeft = 0xC83C28, kRight = 0x2850B4;

class ThumbnailerTest : public filestest::DocumentFilesTest {
 protected:
  // A document of w by h pixels, its left half one colour and its right half another, saved with
  // its previews as the save command writes it.
  std::string save_document(int16_t w, int16_t h, const std::string& name) {
    const std::string path = folder + "/" + name;
    // Height is passed before width. Exchanged, the 300 by 200 document would give a tall
    // thumbnail.
    canvas* c = create_canvas(h, w, path, 0x00FFFFFF, false);
    EXPECT_NE(c, nullptr);
    std::vector<uint32_t> row(static_cast<size_t>(w));
    for (int16_t x = 0; x < w; ++x) row[static_cast<size_t>(x)] = x < w / 2 ? kLeft : kRight;
    for (int16_t y = 0; y < h; ++y) c->plane_database(plane_colour)->pb_put(y, 0, w, row.data());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    EXPECT_EQ(write_native_document(&out, c, true, true), 0);
    // Closing writes out what the stream still buffers, so the program, a separate process, finds
    // the whole file.
    out.close();
    release_cruiser(c);
    return path;
  }
};

TEST_F(ThumbnailerTest, ASavedDocumentsThumbnailComesBackAtTheSizeWithItsPixelsAndTheBadge) {
  const std::string doc = save_document(300, 200, "landscape.rif");
  const std::string png = folder + "/landscape.png";
  ProgramRun run = run_thumbnailer({"-s", "256", doc, png});
  ASSERT_EQ(run.status, 0) << run.errors;
  Png p;
  ASSERT_TRUE(read_png(png, &p));
  EXPECT_EQ(p.width, 256u);
  // 200 * 256 / 300 = 170.67, rounded to 171.
  EXPECT_EQ(p.height, 171u);  // the image's proportion, its longer side as asked
  EXPECT_EQ(p.at(2, 2), 0xFFFFFFu);  // the 3 % margin
  // The seam falls at column 128, so 60 and 180 are well inside their halves, and row 60 is above
  // the badge.
  EXPECT_TRUE(near(p.at(60, 85), kLeft)) << std::hex << p.at(60, 85);
  EXPECT_TRUE(near(p.at(180, 60), kRight)) << std::hex << p.at(180, 60);
  // A 48-pixel badge in the bottom-right corner covers the picture there.
  int badge_pixels = 0;
  // The square examined is 32 by 32, 1024 pixels, inside the badge's area. More than 500 must
  // differ from the picture's colour, which leaves room for transparent parts.
  for (uint32_t y = p.height - 40; y < p.height - 8; ++y)
    for (uint32_t x = p.width - 40; x < p.width - 8; ++x) badge_pixels += !near(p.at(x, y), kRight) ? 1 : 0;
  EXPECT_GT(badge_pixels, 500);
  // Column 196 is left of the badge, which begins at 256 - 48 = 208, so the picture must show
  // again.
  EXPECT_TRUE(near(p.at(p.width - 60, p.height - 30), kRight));
}

TEST_F(ThumbnailerTest, SmallSizesGetNoBadgeAndTallDocumentsKeepTheirShape) {
  const std::string doc = save_document(60, 120, "portrait.rif");
  const std::string png = folder + "/portrait.png";
  ProgramRun run = run_thumbnailer({"-s", "32", doc, png});
  ASSERT_EQ(run.status, 0) << run.errors;
  Png p;
  ASSERT_TRUE(read_png(png, &p));
  EXPECT_EQ(p.width, 16u);
  EXPECT_EQ(p.height, 32u);
  // The point is in the right half, which begins at column 8, and in the corner where a badge
  // would sit. The picture's colour there shows that none was drawn.
  EXPECT_TRUE(near(p.at(13, 30), kRight, 40)) << std::hex << p.at(13, 30);
}

TEST_F(ThumbnailerTest, DamagedForeignAndMissingFilesFailClearlyAndWriteNothing) {
  const std::string doc = save_document(40, 40, "whole.rif");
  std::ifstream in(doc, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string damaged = thumbtest::write_file(folder + "/damaged.rif", thumbtest::Bytes(bytes.begin(), bytes.begin() + 100));
  const std::string text = "not a painting at all\n";
  const std::string foreign = thumbtest::write_file(folder + "/notes.rif", thumbtest::Bytes(text.begin(), text.end()));
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"-s", "128", damaged}, "holds no thumbnail"},
      {{"-s", "128", foreign}, "holds no thumbnail"},
      {{"-s", "128", folder + "/absent.rif"}, "cannot open"},
      {{"-s", "0", doc}, "size must be a number"},
      {{"-s", "12x", doc}, "size must be a number"},
  };
  for (Case& c : cases) {
    const std::string out = folder + "/out.png";
    // The output path goes last on the command line, so args[2] is still the input file in the
    // messages below.
    c.args.push_back(out);
    ProgramRun run = run_thumbnailer(c.args);
    EXPECT_EQ(run.status, 1) << c.args[2];
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
    // The cases share one output path, which works only because none of them may create it.
    EXPECT_FALSE(fs::exists(out)) << c.args[2];
  }
  // An incomplete command line has its own exit code, 2; failures during the work give 1.
  EXPECT_EQ(run_thumbnailer({"-s", "64"}).status, 2);
  // An output folder that does not exist: an error, and nothing left behind.
  ProgramRun run = run_thumbnailer({"-s", "64", doc, folder + "/no/such/folder/out.png"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("cannot write"), std::string::npos) << run.errors;
}

TEST_F(ThumbnailerTest, RegistrationWritesTheEntryAndTheMimeTypeAndUnregistrationTakesThemAway) {
  // The folder does not exist yet and has a space in its name, so registration has to create the
  // path and handle it whole.
  const std::string home = folder + "/data home";
  ProgramRun run = run_thumbnailer({"--register"}, home);
  ASSERT_EQ(run.status, 0) << run.errors;
  std::ifstream entry(home + "/thumbnailers/brisal.thumbnailer");
  std::stringstream text;
  text << entry.rdbuf();
  EXPECT_NE(text.str().find("[Thumbnailer Entry]\n"), std::string::npos);
  // This expects the program's path unquoted, so it holds only while the build places the program
  // at a path that needs no quoting.
  EXPECT_NE(text.str().find("Exec=" + std::string(BRISAL_THUMBNAILER) + " -s %s %i %o\n"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("MimeType=application/x-brisal-document;\n"), std::string::npos);
  std::ifstream package(home + "/mime/packages/brisal-document.xml");
  std::stringstream xml;
  xml << package.rdbuf();
  EXPECT_NE(xml.str().find("<glob pattern=\"*.rif\"/>"), std::string::npos);
  // Registering again leaves the same entry.
  ASSERT_EQ(run_thumbnailer({"--register"}, home).status, 0);
  ASSERT_EQ(run_thumbnailer({"--unregister"}, home).status, 0);
  EXPECT_FALSE(fs::exists(home + "/thumbnailers/brisal.thumbnailer"));
  EXPECT_FALSE(fs::exists(home + "/mime/packages/brisal-document.xml"));
  // Only the two files go. The folder stays, as other programs may keep entries there.
  EXPECT_TRUE(fs::exists(home + "/thumbnailers"));
  // With nothing left to remove, unregistering still succeeds.
  EXPECT_EQ(run_thumbnailer({"--unregister"}, home).status, 0);
}

TEST(ThumbnailerEntry, AProgramPathIsQuotedForTheEntrysCommandLine) {
  EXPECT_NE(thumbnailer_entry_text("/opt/brisal/bin/brisal-thumbnailer").find("Exec=/opt/brisal/bin/brisal-thumbnailer -s"),
            std::string::npos);
  const std::string odd = thumbnailer_entry_text("/home/a b/100%$x/thumb\"er");
  // Two layers of escaping apply. In the command line % doubles, because it begins a field code,
  // and $ and the quote get a backslash; the entry file's string rules then double that backslash.
  // In the file, 100%$x therefore reads 100%%\\$x.
  EXPECT_NE(odd.find("Exec=\"/home/a b/100%%\\\\$x/thumb\\\\\"er\" -s %s %i %o"), std::string::npos) << odd;
}

}  // namespace
