// The native reader against damaged and hostile files: a fixed number of deterministic mutations
// of documents our own writer makes (every item kind, channels, a layer mask, the document
// information and its preview), each opened as a document and as the open dialog's preview and
// dimensions. A read either gives a document or shows its message; none may crash, run away or
// take memory without bound (the address space is limited while the mutations run).
// BRISAL_FUZZ_ITERATIONS runs more of them; BRISAL_FUZZ_SEED another sequence.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "document/layers/current_layer.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/LayerMask.h"
#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "files/native/native_preview.h"
#include "files/native/native_reader.h"
#include "files/native/native_writer.h"
#include "files/tests/files_fixture.h"
#include "selection/layer_masks.h"
#include "selection/mask_channels.h"
#include "shapes/ShapeControlPoint.h"
#include "tbx_dialog_answers.h"
#include "tbx_file.h"
#include "tbx_memory.h"
#include "text/TextRecord.h"
#include "text/text_layer_records.h"
#include "text/text_record.h"
#include "user_answers.h"
#include "win32_user.h"

namespace {

using filestest::DocumentFilesTest;

constexpr int kDefaultIterations = 400;

uint32_t be32(const std::string& b, size_t at) {
  if (at + 4 > b.size()) return 0;
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
         uint8_t(b[at + 3]);
}

// The offsets of the sections, by their chain of next-section offsets.
std::vector<size_t> section_starts(const std::string& file) {
  std::vector<size_t> starts{0};
  size_t base = 0;
  for (int i = 0; i < 1000; ++i) {
    const uint32_t next = be32(file, base + 56);
    if (next == 0 || base + next + 64 > file.size()) break;
    base += next;
    starts.push_back(base);
  }
  return starts;
}

class Mutator {
 public:
  Mutator(uint32_t seed, const std::vector<std::string>& corpus) : random_(seed), corpus_(corpus) {}

  std::string next() {
    std::string file = corpus_[pick(corpus_.size())];
    const std::vector<size_t> sections = section_starts(file);
    const size_t rounds = 1 + pick(3);
    for (size_t i = 0; i < rounds && !file.empty(); ++i) mutate(file, sections);
    return file;
  }

 private:
  size_t pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

  uint32_t interesting32(size_t size) {
    const uint32_t values[] = {0,          1,          2,           17,          0x7FFF,     0x8000,
                               0xFFFF,     0x10000,    0x7FFFFFFF,  0x80000000u, 0xFFFFFFFFu, 0xFFFFFFEEu,
                               uint32_t(size), uint32_t(size + 1), uint32_t(size - 1), uint32_t(size / 2)};
    return values[pick(std::size(values))];
  }
  uint16_t interesting16() {
    const uint16_t values[] = {0, 1, 2, 3, 7, 8, 9, 0x00FF, 0x0100, 0x0200, 0x7FFF, 0x8000, 0x8001, 0xFFFF, 0xFFFE};
    return values[pick(std::size(values))];
  }
  static void put32(std::string& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4 && at + i < f.size(); ++i) f[at + i] = static_cast<char>(v >> (24 - 8 * i));
  }
  static void put16(std::string& f, size_t at, uint16_t v) {
    for (int i = 0; i < 2 && at + i < f.size(); ++i) f[at + i] = static_cast<char>(v >> (8 - 8 * i));
  }

  void mutate(std::string& f, const std::vector<size_t>& sections) {
    const size_t at = pick(f.size());
    const size_t header = sections[pick(sections.size())];
    // The header fields: 16-bit ones between 4 and 12 and 30 and 50, 32-bit ones elsewhere.
    static const size_t k16[] = {4, 6, 8, 10, 12, 30, 32, 34, 36, 38, 44, 46, 48, 50};
    static const size_t k32[] = {0, 14, 18, 22, 26, 40, 52, 56, 60};
    switch (pick(9)) {
      case 0: f[at] = static_cast<char>(f[at] ^ (1 << pick(8))); break;
      case 1: f[at] = static_cast<char>(pick(256)); break;
      case 2: put16(f, header + k16[pick(std::size(k16))], interesting16()); break;
      case 3: put32(f, header + k32[pick(std::size(k32))], interesting32(f.size())); break;
      case 4: put32(f, at & ~size_t{1}, interesting32(f.size())); break;  // a length or offset anywhere
      case 5: put16(f, at & ~size_t{1}, interesting16()); break;
      case 6: f.resize(at); break;
      case 7: f.erase(at, 1 + pick(64)); break;
      default: f.insert(at, f.substr(pick(f.size()), 1 + pick(128))); break;
    }
  }

  std::mt19937 random_;
  const std::vector<std::string>& corpus_;
};

// Limits the process's address space to what it has now and a margin while it lives, so that an
// allocation sized by a damaged length fails at once instead of passing unnoticed.
class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(uint64_t margin) {
    getrlimit(RLIMIT_AS, &saved_);
    std::ifstream status("/proc/self/status");
    std::string line;
    uint64_t kib = 0;
    while (std::getline(status, line))
      if (line.rfind("VmSize:", 0) == 0) kib = std::strtoull(line.c_str() + 7, nullptr, 10);
    rlimit limited = saved_;
    limited.rlim_cur = kib * 1024 + margin;
    if (saved_.rlim_max != RLIM_INFINITY && limited.rlim_cur > saved_.rlim_max) limited.rlim_cur = saved_.rlim_max;
    active_ = kib > 0 && setrlimit(RLIMIT_AS, &limited) == 0;
  }
  ~AddressSpaceLimit() {
    if (active_) setrlimit(RLIMIT_AS, &saved_);
  }
  AddressSpaceLimit(const AddressSpaceLimit&) = delete;
  AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;
  bool active() const { return active_; }

 private:
  rlimit saved_{};
  bool active_ = false;
};

class NativeReaderFuzz : public DocumentFilesTest {
 protected:
  std::string written(canvas* c, bool info) {
    std::stringstream out;
    EXPECT_EQ(write_native_document(&out, c, info, info), 0);
    release_cruiser(c);
    return out.str();
  }

  // The seed corpus: small documents of every kind our writer makes.
  std::vector<std::string> seed_corpus() {
    std::vector<std::string> seeds;
    canvas* one = make_canvas(1, 1, folder + "/one.rif");
    one->native_option = 1;
    seeds.push_back(written(one, false));
    seeds.push_back(written(make_canvas(1, 1, folder + "/one.rif"), false));

    // A tree: a layer, a group of two, a layer on top.
    canvas* tree = make_canvas(24, 30, folder + "/tree.rif", 2);
    layer* a = add_layer(tree, ShortRect{2, 2, 12, 20}, 3, "A");
    cruiser_group* g = create_layer_group();
    g->name = "Group";
    layer* b = add_layer(tree, ShortRect{5, 8, 20, 28}, 4, "B");
    layer* d = add_layer(tree, ShortRect{0, 0, 10, 10}, 5, "D");
    tree->append_child(a);
    tree->append_child(g);
    g->append_child(b);
    g->append_child(d);
    b->note = "note";
    seeds.push_back(written(tree, false));

    // A channel, a layer mask and the document information with its preview.
    canvas* masks = make_canvas(20, 25, folder + "/masks.rif", 6);
    MaskChannel* channel = new_mask_channel(masks, masks->height, masks->width);
    channel->name[0] = 5;
    std::memcpy(channel->name + 1, "Alpha", 5);
    std::vector<uint8_t> ramp(25);
    for (int16_t y = 0; y < 20; ++y) {
      for (int x = 0; x < 25; ++x) ramp[static_cast<size_t>(x)] = static_cast<uint8_t>(x * 9 + y);
      channel->mask_plane.database()->pb_put_mask_packed(y, 0, 25, ramp.data());
    }
    layer* l = add_layer(masks, ShortRect{2, 2, 16, 20}, 7, "Masked");
    masks->append_child(l);
    create_layer_mask(l, l->bounds, masks->bounds, 120);
    masks->note = "Canvas note";
    seeds.push_back(written(masks, true));

    // A shape with a member, and a text layer.
    canvas* vector = make_canvas(30, 30, folder + "/shapes.rif", 8);
    shape* s = new shape;
    s->name = "Shape";
    s->point_count = 3;
    s->points = tbx_alloc_handle_clear(4 * 40);
    auto* p = reinterpret_cast<ShapeControlPoint*>(*s->points);
    for (int i = 0; i < 4; ++i) {
      p[i].anchor[0] = (5 + 7 * (i % 2)) << 16;
      p[i].anchor[1] = (5 + 7 * (i / 2)) << 16;
    }
    s->bounds = ShortRect{5, 5, 13, 13};
    shape* member = new shape;
    member->name = "Member";
    s->append_member(member);
    s->tree_level = 1;
    vector->append_child(s);
    text_cruiser* t = create_text_layer(4 * 65536, 15 * 65536, vector, &vector->view.viewTransform);
    std::strcpy(t->text_record->requested_text, "Hi");
    t->text_record->retype_text();
    layout_text_layer(t);
    t->tree_level = 1;
    vector->append_child(t);
    seeds.push_back(written(vector, false));
    return seeds;
  }

  // Answers whatever the read shows, and forgets it afterwards.
  void forget_messages() {
    tbxtest_clear_answers();
    tbxtest_clear_shown_dialogs();
    plat::message_box_answers().clear();
    for (int i = 0; i < 16; ++i) {
      alerts->answer({1});
      plat::message_box_answers().push(IDOK);
    }
  }
};

TEST_F(NativeReaderFuzz, TheSeedsReadBackWhole) {
  for (const std::string& seed : seed_corpus()) {
    forget_messages();
    std::istringstream in(seed);
    canvas* c = read_native_document(in, TQZStringUTF8(folder + "/seed.rif"), false, true, false, false, false, false, true);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(alerts->shown().empty());
    release_cruiser(c);
  }
}

TEST_F(NativeReaderFuzz, DamagedFilesGiveTheirMessageAndNeverBreakTheReader) {
  const std::vector<std::string> corpus = seed_corpus();
  ASSERT_EQ(corpus.size(), 5u);
  const char* iterations_text = std::getenv("BRISAL_FUZZ_ITERATIONS");
  const char* seed_text = std::getenv("BRISAL_FUZZ_SEED");
  const int iterations = iterations_text ? std::atoi(iterations_text) : kDefaultIterations;
  Mutator mutator(seed_text ? static_cast<uint32_t>(std::strtoul(seed_text, nullptr, 10)) : 20261219u, corpus);
  // The preview falls back to the resource file beside the document, which is not there.
  FileLocation location{};
  tbxtest::write_file(folder + "/fuzzed.rif", "");
  ASSERT_EQ(tbx_path_to_file_location((folder + "/fuzzed.rif").c_str(), &location, nullptr), 0);
  AddressSpaceLimit limit(uint64_t{768} << 20);
  ASSERT_TRUE(limit.active());
  int opened = 0;
  for (int i = 0; i < iterations; ++i) {
    const std::string input = mutator.next();
    SCOPED_TRACE("iteration " + std::to_string(i) + ", " + std::to_string(input.size()) + " bytes");
    forget_messages();
    std::istringstream in(input);
    canvas* c = read_native_document(in, TQZStringUTF8(folder + "/fuzzed.rif"), false, true, false, false, false, false, true);
    if (c) {
      ++opened;
      // What was read is a document the program can walk: every item's bounds are ordered.
      for (ListNode* n = c->children.next; n && n != &c->children; n = n->next) {
        const cruiser* item = cruiser::from_link(n);
        EXPECT_LE(item->bounds.top, item->bounds.bottom) << item->kind << " " << item->name;
        EXPECT_LE(item->bounds.left, item->bounds.right) << item->kind << " " << item->name;
      }
      release_cruiser(c);
    } else {
      // A document refused is a document explained.
      EXPECT_FALSE(tbxtest_shown_dialogs().empty() && plat::message_box_answers().shown().empty());
    }
    std::stringstream probe(input);
    int32_t first = -1, second = -1;
    read_native_dimensions(probe, &first, &second);
    std::istringstream preview_in(input);
    TbxHandle picture = nullptr;
    read_native_preview(preview_in, location, &picture);
    if (picture) tbx_free_handle(picture);
  }
  // The mutations are not all fatal: some damaged files still open.
  EXPECT_GT(opened, 0);
  tbxtest_clear_answers();
}

}  // namespace
