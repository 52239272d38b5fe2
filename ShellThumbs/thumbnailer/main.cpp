// brisal-thumbnailer -s SIZE INPUT OUTPUT: the picture a native document keeps, SIZE pixels on
// its longer side with the application's badge, written to OUTPUT as PNG.
// brisal-thumbnailer --register | --unregister: installs or removes the thumbnailer entry and the
// document's MIME type for the user.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gdi.h"
#include "png_output.h"
#include "riff_icon_handler.h"
#include "thumbnailer_registration.h"
#include "win32_strings.h"

namespace {

constexpr int kLargestSize = 4096;

int usage() {
  std::fprintf(stderr,
               "usage: brisal-thumbnailer -s SIZE INPUT OUTPUT\n"
               "       brisal-thumbnailer --register | --unregister\n");
  return 2;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "brisal-thumbnailer: %s\n", message.c_str());
  return 1;
}

std::string own_path() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

int make_thumbnail(const char* size_text, const std::string& input, const std::string& output) {
  char* end = nullptr;
  errno = 0;
  const long size = std::strtol(size_text, &end, 10);
  if (errno || end == size_text || *end || size < 1 || size > kLargestSize)
    return fail(std::string("the size must be a number from 1 to ") + std::to_string(kLargestSize) + ", not '" + size_text + "'");
  // The reader does not say why it found nothing; a file that cannot be opened says so here.
  const int fd = open(input.c_str(), O_RDONLY);
  if (fd < 0) return fail("cannot open " + input + ": " + std::strerror(errno));
  close(fd);
  CRiffIconHandler handler;
  if (handler.Load(plat::from_utf8(input).c_str(), 0) != S_OK)
    return fail(input + " holds no thumbnail: it is not a Brisal document, or it is damaged");
  HBITMAP bitmap = nullptr;
  uint32_t alpha = 0;
  if (handler.GetThumbnail(static_cast<uint32_t>(size), &bitmap, &alpha) != S_OK || !bitmap)
    return fail("the thumbnail of " + input + " could not be drawn");
  const std::string error = write_bitmap_png(bitmap, output);
  DeleteObject(bitmap);
  return error.empty() ? 0 : fail(error);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--register") == 0) {
    const std::string program = own_path();
    if (program.empty()) return fail("cannot find this program's own path");
    const std::string error = register_thumbnailer(xdg_data_home(), program);
    return error.empty() ? 0 : fail(error);
  }
  if (argc == 2 && std::strcmp(argv[1], "--unregister") == 0) {
    const std::string error = unregister_thumbnailer(xdg_data_home());
    return error.empty() ? 0 : fail(error);
  }
  if (argc == 5 && std::strcmp(argv[1], "-s") == 0) return make_thumbnail(argv[2], argv[3], argv[4]);
  return usage();
}
