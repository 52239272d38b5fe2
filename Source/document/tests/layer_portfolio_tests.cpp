// The image portfolio's library file and the move of a layer into it: the bytes of a new file,
// an image stored in tiles with its thumbnail and found by name, a name stored again replacing
// the item, a deleted item's blocks used again; the naming dialog with its refusals (a name of
// 32 characters, a name already there and declined, a selection that is not all image layers).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/graphics/image_pyramid.h"
#include "content/contents_manager.h"
#include "content/current_nozzle.h"
#include "content/image_portfolio.h"
#include "content/startup_library_steps.h"
#include "content/item_library_file.h"
#include "content/portfolio_folder.h"
#include "content/image_portfolio_palette.h"
#include "content/portfolio_place.h"
#include "effects/impasto_surface.h"
#include "commands/control_binding.h"
#include "palettes/image_list/CImageListBuddy.h"
#include "palettes/objects/palette_labels.h"
#include "palettes/small_pixmap.h"
#include "files/file_paths.h"
#include "tbx_file.h"
#include "document/undo/undo_redo.h"
#include "scripts/recording.h"
#include "scripts/script_library.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "document/layers/current_layer.h"
#include "selection/frisket.h"
#include "document/layers/layer_portfolio.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "PicDB/picture_database.h"
#include "program_alerts.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;

uint32_t be32(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 | static_cast<uint8_t>(bytes[at + 3]);
}

class ImagePortfolio : public UndoFixture {
 protected:
  bool in_document(const cruiser* item) const {
    for (ListNode* n = c->children.next; n && n != &c->children; n = n->next)
      if (cruiser::from_link(n) == item) return true;
    return false;
  }
  void SetUp() override {
    UndoFixture::SetUp();
    ASSERT_TRUE(alerts_.open());
    folder_ = tbxtest::test_folder("portfolio-");
    ASSERT_TRUE(tbxtest::folder_location(folder_, &volume_, &folder_id_));
    c = make_canvas(300, 200, 4);
    current_canvas = c;
  }
  void TearDown() override {
    close_image_portfolio_palette();
    ContentsManager::Instance()->ImagePortfolio().SetLibrary(nullptr);
    image_portfolio_state() = ImagePortfolioState{};
    UndoFixture::TearDown();
  }
  std::string path() const { return folder_ + "/Images"; }
  ItemLibraryFile* library() {
    if (!create_item_library(tbxtest::PStr("Images"), volume_, folder_id_, kImagePortfolioSignature)) return nullptr;
    return set_image_portfolio_library(tbxtest::PStr("Images"), volume_, folder_id_) ? image_portfolio_items() : nullptr;
  }
  // A layer of the size whose every pixel is opaque.
  layer* opaque_layer(int16_t w, int16_t h, const std::string& name) {
    layer* l = add_layer(c, w, h, 10, 20);
    fill(l, ShortRect{0, 0, h, w}, 9);
    std::vector<uint32_t> row(static_cast<size_t>(w));
    for (int16_t y = 0; y < h; ++y) {
      l->plane_database(plane_colour)->pb_get(y, 0, w, row.data());
      for (uint32_t& v : row) v &= 0x00FFFFFF;
      l->plane_database(plane_colour)->pb_put(y, 0, w, row.data());
    }
    l->attributes.mask_enabled = 1;
    l->name = name;
    return l;
  }
  testkit::ProgramAlerts alerts_;
  std::string folder_;
  int16_t volume_ = 0;
  uint32_t folder_id_ = 0;
  canvas* c = nullptr;
};

TEST_F(ImagePortfolio, ANewLibraryIsOneBlockWithOneFreeRecordAndNoItems) {
  ASSERT_TRUE(create_item_library(tbxtest::PStr("Images"), volume_, folder_id_, kImagePortfolioSignature));
  const std::string f = tbxtest::read_file(path());
  ASSERT_EQ(f.size(), 57856u);
  EXPECT_EQ(be32(f, 0), kImagePortfolioSignature);
  EXPECT_EQ(be32(f, 4), 0xFFFFFFFFu);  // no free block
  EXPECT_EQ(be32(f, 12), 0xFFFFFFFFu);  // no record block
  EXPECT_EQ(be32(f, 16), 0u);           // the free record at (0, 164)
  EXPECT_EQ(be32(f, 20), 164u);
  EXPECT_EQ(be32(f, 24), 1u);
  EXPECT_EQ(be32(f, 28), 0u);  // no items
  EXPECT_EQ(be32(f, 32), 1u);  // one block
  EXPECT_EQ(be32(f, 164), 57692u);
  EXPECT_EQ(be32(f, 168), kFreeRecordType);
  EXPECT_EQ(be32(f, 180), 0xFFFFFFFFu);  // the end of the free list
  ItemLibraryFile* file = open_item_library(tbxtest::PStr("Images"), volume_, folder_id_);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->header.free_records, 1);
  EXPECT_EQ(file->header.first_free_record.offset, 164u);
  EXPECT_FALSE(file->read_only);
  close_item_library(file);
}

TEST_F(ImagePortfolio, AnImageIsStoredInTilesWithItsThumbnailAndReplacedUnderItsName) {
  ItemLibraryFile* file = library();
  ASSERT_NE(file, nullptr);
  layer* l = opaque_layer(240, 121, "Harbour");
  ItemRef stored;
  add_to_image_portfolio(file, l, tbxtest::PStr("Harbour"), &stored);
  ASSERT_GE(stored.block, 0);
  EXPECT_EQ(file->header.items, 1);
  EXPECT_TRUE(image_portfolio_has_name(file, tbxtest::PStr("Harbour")));
  EXPECT_FALSE(image_portfolio_has_name(file, tbxtest::PStr("harbour")));  // names are compared exactly

  TbxHandle record = find_library_item_record(file, tbxtest::PStr("Harbour"));
  ASSERT_NE(record, nullptr);
  const auto* body = reinterpret_cast<const uint8_t*>(*record);
  auto half = [&](int at) { return *reinterpret_cast<const int16_t*>(body + at); };
  auto word = [&](int at) { return *reinterpret_cast<const uint32_t*>(body + at); };
  EXPECT_EQ(word(kItemFlagsAt), kItemTopLevel | kItemMaskApplied);
  EXPECT_EQ(half(kItemHeightAt), 121);
  EXPECT_EQ(half(kItemWidthAt), 240);
  EXPECT_EQ(half(kItemRowsAt), 2);  // 121 rows need two tile rows
  EXPECT_EQ(half(kItemColumnsAt), 2);
  EXPECT_EQ(half(kItemWordAAt), 10);  // the position in the document
  EXPECT_EQ(half(kItemWordBAt), 20);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(body + kItemNameAt + 1), body[kItemNameAt]), "Harbour");
  // The second tile row holds the item's last row, then the padding.
  std::vector<uint32_t> tile(static_cast<size_t>(kItemTileSide) * kItemTileSide);
  read_library_tile(file, static_cast<int32_t>(word(kItemBodyBytes + 8)), tile.data());
  EXPECT_EQ(tile[0], l->plane_database(plane_colour)->GetPixel(120, 0));
  EXPECT_EQ(tile[kItemTileSide], kItemThumbnailPadding);
  tbx_free_handle(record);

  // 240 by 121: sixteen rows used, eight white rows above them.
  TbxHandle thumbnail = library_item_thumbnail(file, tbxtest::PStr("Harbour"));
  ASSERT_NE(thumbnail, nullptr);
  ASSERT_EQ(tbx_get_handle_size(thumbnail), kItemThumbnailBytes);
  const auto* pixels = reinterpret_cast<const uint32_t*>(*thumbnail);
  for (int x = 0; x < kItemThumbnailSide; ++x) EXPECT_EQ(pixels[7 * kItemThumbnailSide + x], kItemThumbnailPadding) << x;
  // Each thumbnail pixel is the mean over a third of a row's height (121 / 16 / 3 pixels): the
  // pixel and its four neighbours one pixel away, those beyond the edge taken at it.
  IPictureDatabase* db = l->plane_database(plane_colour);
  const uint32_t five[5] = {db->GetPixel(0, 0), db->GetPixel(0, 0), db->GetPixel(0, 1), db->GetPixel(0, 0), db->GetPixel(1, 0)};
  uint32_t mean = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t sum = 0;
    for (uint32_t v : five) sum += (v >> shift) & 0xFF;
    mean |= ((sum + 3) / 5) << shift;
  }
  EXPECT_EQ(pixels[8 * kItemThumbnailSide], mean);
  tbx_free_handle(thumbnail);

  // Stored again under its name: still one item; deleted, its tile blocks serve the next one.
  add_to_image_portfolio(file, l, tbxtest::PStr("Harbour"), &stored);
  EXPECT_EQ(file->header.items, 1);
  const int32_t blocks = file->header.blocks;
  delete_library_item_named(file, tbxtest::PStr("Harbour"));
  EXPECT_EQ(file->header.items, 0);
  EXPECT_FALSE(image_portfolio_has_name(file, tbxtest::PStr("Harbour")));
  EXPECT_GE(file->header.free_blocks, 4);
  add_to_image_portfolio(file, l, tbxtest::PStr("Again"), &stored);
  EXPECT_EQ(file->header.blocks, blocks);
  // What is on the disk reads back the same.
  ContentsManager::Instance()->ImagePortfolio().SetLibrary(nullptr);
  ItemLibraryFile* reopened = open_item_library(tbxtest::PStr("Images"), volume_, folder_id_);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->header.items, 1);
  EXPECT_TRUE(library_has_item(reopened, tbxtest::PStr("Again")));
  close_item_library(reopened);
}

// A library cut short by a failed copy or with its record chain or a record's length damaged: a
// walk through its records ends, finding what it still holds, and never reads without end.
TEST_F(ImagePortfolio, WalksThroughDamagedLibrariesEnd) {
  ItemLibraryFile* file = library();
  ASSERT_NE(file, nullptr);
  ItemRef stored;
  add_to_image_portfolio(file, opaque_layer(20, 10, "Quay"), tbxtest::PStr("Quay"), &stored);
  ASSERT_GE(stored.block, 0);
  ItemRef item;
  ASSERT_TRUE(find_library_item(file, tbxtest::PStr("Quay"), &item));
  ContentsManager::Instance()->ImagePortfolio().SetLibrary(nullptr);
  const std::string good = tbxtest::read_file(path());
  // Block 0 holds the records; block 1 the item's tile.
  ASSERT_EQ(good.size(), 2u * kItemLibraryBlockBytes);
  const auto put32 = [](std::string f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<char>(v >> (24 - 8 * i));
    return f;
  };
  const size_t item_at = static_cast<size_t>(item.block) * kItemLibraryBlockBytes + item.offset;
  struct Case {
    const char* name;
    std::string bytes;
    bool item_found;
  };
  const Case cases[] = {
      {"intact", good, true},
      {"empty", "", false},
      {"cut in the header", good.substr(0, 10), false},
      {"cut in block 0", good.substr(0, 1000), false},
      {"chain back to block 0", put32(good, 12, 0), true},
      {"chain past the end", put32(good, 12, 0x7FFFFFFF), true},
      {"chain into a block chained to itself", put32(put32(good, 12, 1), kItemLibraryBlockBytes, 1), true},
      {"record longer than its block", put32(good, item_at, 0x7FFFFF00), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tbxtest::write_file(folder_ + "/Damaged", c.bytes);
    ItemLibraryFile* damaged = open_item_library(tbxtest::PStr("Damaged"), volume_, folder_id_);
    ASSERT_NE(damaged, nullptr);
    rewind_library_records(damaged);
    int records = 0;
    uint32_t type = 0;
    ItemRef at;
    while (TbxHandle body = next_library_record(damaged, &type, &at)) {
      tbx_free_handle(body);
      ASSERT_LT(++records, 100);
    }
    EXPECT_EQ(library_has_item(damaged, tbxtest::PStr("Quay")), c.item_found);
    close_item_library(damaged);
  }
}

// While the document shows its impasto lit, a layer that shows its depth goes into the library
// and its thumbnail as it is shown, lit; a layer that ignores its depth goes as its pixels are.
TEST_F(ImagePortfolio, ALayerShowingItsDepthIsStoredAndThumbnailedLitWhileTheDocumentShowsImpasto) {
  ItemLibraryFile* file = library();
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(c->planes[plane_depth].adopt(make_db(300, 200, kFlatDepth), c));
  ASSERT_TRUE(ensure_impasto_map(c));
  layer* l = opaque_layer(64, 32, "Ridge");
  ASSERT_TRUE(l->planes[plane_depth].adopt(make_db(64, 32, kFlatDepth), l));
  std::vector<uint32_t> ridge(32, kFlatDepth + 0x4000);
  for (int16_t y = 0; y < 32; ++y) l->plane_database(plane_depth)->pb_put(y, 20, 1, &ridge[0]);
  auto stored = [&](const char* name, std::vector<uint32_t>& tile, std::vector<uint32_t>& thumbnail) {
    ItemRef at;
    add_to_image_portfolio(file, l, tbxtest::PStr(name), &at);
    ASSERT_GE(at.block, 0);
    TbxHandle record = find_library_item_record(file, tbxtest::PStr(name));
    ASSERT_NE(record, nullptr);
    tile.resize(static_cast<size_t>(kItemTileSide) * kItemTileSide);
    read_library_tile(file, static_cast<int32_t>(*reinterpret_cast<const uint32_t*>(*record + kItemBodyBytes)), tile.data());
    tbx_free_handle(record);
    TbxHandle pixels = library_item_thumbnail(file, tbxtest::PStr(name));
    ASSERT_NE(pixels, nullptr);
    const auto* p = reinterpret_cast<const uint32_t*>(*pixels);
    thumbnail.assign(p, p + kItemThumbnailSide * kItemThumbnailSide);
    tbx_free_handle(pixels);
  };
  std::vector<uint32_t> plain_tile, plain_thumbnail, lit_tile, lit_thumbnail, ignored_tile, ignored_thumbnail;
  l->depth_composite_method = 1;
  stored("Plain", plain_tile, plain_thumbnail);
  c->impasto_lit = 1;
  stored("Lit", lit_tile, lit_thumbnail);
  l->depth_composite_method = 0;
  stored("Ignored", ignored_tile, ignored_thumbnail);
  c->impasto_lit = 0;
  EXPECT_NE(lit_tile, plain_tile);
  EXPECT_NE(lit_thumbnail, plain_thumbnail);
  EXPECT_EQ(ignored_tile, plain_tile);
  EXPECT_EQ(ignored_thumbnail, plain_thumbnail);
}

TEST_F(ImagePortfolio, TheNamedLayerLeavesTheDocumentForThePortfolio) {
  ItemLibraryFile* file = library();
  ASSERT_NE(file, nullptr);
  layer* l = opaque_layer(50, 40, "Harbour");
  l->selected = 1;
  c->set_current_layer(l);
  // A name of 32 characters is refused with a message and asked again; one of 31 is taken.
  const std::string longest(31, 'y');
  tbxtest_push_text_answer(1, std::string(32, 'x').c_str());
  tbxtest_push_answer(1);
  tbxtest_push_text_answer(1, longest.c_str());
  EXPECT_EQ(add_layer_to_image_portfolio(c, l), kPortfolioLayerAdded);
  EXPECT_EQ(alerts_.messages(), std::vector<int16_t>{335});
  EXPECT_TRUE(library_has_item(file, tbxtest::PStr(longest)));
  EXPECT_FALSE(in_document(l));  // out of the document's list, for the caller to keep or release
  release_cruiser(l);

  // The same name again, and the replacement declined: nothing happens.
  layer* second = opaque_layer(30, 30, longest);
  second->selected = 1;
  c->set_current_layer(second);
  alerts_.clear();
  tbxtest_push_answer(1);  // OK with the proposed name
  tbxtest_push_answer(2);  // the replacement cancelled
  EXPECT_EQ(add_layer_to_image_portfolio(c, second), kPortfolioNothingDone);
  EXPECT_EQ(alerts_.shown(), std::vector<int16_t>{kPortfolioReplaceAlert});
  EXPECT_TRUE(in_document(second));
  // Cancel in the dialog does nothing either.
  tbxtest_push_answer(2);
  EXPECT_EQ(add_layer_to_image_portfolio(c, second), kPortfolioNothingDone);
  EXPECT_EQ(file->header.items, 1);
  EXPECT_EQ(alerts_.unanswered(), 0u);
}

// The dialog proposes the layer's name in the system set its field edits: "été", kept in UTF-8,
// goes into the portfolio as the three letters, not as the five bytes that keep them.
TEST_F(ImagePortfolio, AnAccentedLayerNameIsProposedAndStoredAsItsLetters) {
  ItemLibraryFile* file = library();
  ASSERT_NE(file, nullptr);
  layer* l = opaque_layer(20, 20, "\xC3\xA9t\xC3\xA9");
  l->selected = 1;
  c->set_current_layer(l);
  tbxtest_push_answer(1);  // OK with the proposed name
  EXPECT_EQ(add_layer_to_image_portfolio(c, l), kPortfolioLayerAdded);
  EXPECT_TRUE(library_has_item(file, tbxtest::PStr("\xE9t\xE9")));
  release_cruiser(l);
}

TEST_F(ImagePortfolio, OnlyImageLayersCanGoAndADynamicLayerIsToldApart) {
  ASSERT_NE(library(), nullptr);
  layer* l = opaque_layer(20, 20, "Ink");
  l->selected = 1;
  c->set_current_layer(l);
  const struct {
    int16_t kind;
    int16_t message;
  } cases[] = {{kind_watercolour_layer, 540}, {kind_dynamic_layer, 570}};
  for (const auto& k : cases) {
    l->kind = k.kind;
    alerts_.clear();
    tbxtest_push_answer(1);
    EXPECT_EQ(add_layer_to_image_portfolio(c, l), kPortfolioNothingDone);
    EXPECT_EQ(alerts_.messages(), std::vector<int16_t>{k.message}) << k.kind;
  }
  l->kind = kind_image_layer;
}

// Read back, an image keeps its pixels, place, opacity and method; placed at a point it moves by
// it; a group keeps its members in order with the union of their bounds.
TEST_F(ImagePortfolio, AStoredImageAndGroupReadBackAsTheyWere) {
  ItemLibraryFile* file = library();
  ASSERT_NE(file, nullptr);
  layer* l = opaque_layer(130, 40, "Harbour");
  l->attributes.opacity = 0x8000;
  l->composite_method = 12;
  ItemRef at;
  add_to_image_portfolio(file, l, tbxtest::PStr("Harbour"), &at);
  ASSERT_GE(at.block, 0);
  auto same_pixels = [&](const layer* read, int16_t dh, int16_t dv) {
    for (int16_t y : {0, 20, 39})
      for (int16_t x : {0, 64, 121, 129}) {
        const uint32_t want = l->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(l->bounds.top - l->origin_v + y),
                                                                        static_cast<int16_t>(l->bounds.left - l->origin_h + x));
        const uint32_t got = read->plane_database(plane_colour)->GetPixel(
            static_cast<int16_t>(l->bounds.top + dv - read->origin_v + y), static_cast<int16_t>(l->bounds.left + dh - read->origin_h + x));
        EXPECT_EQ(got, want) << x << "," << y;
      }
  };
  cruiser* read = read_library_item(file, at, false, 1, true, nullptr);
  ASSERT_NE(read, nullptr);
  auto* image = dynamic_cast<layer*>(read);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->bounds.left, l->bounds.left);
  EXPECT_EQ(image->bounds.top, l->bounds.top);
  EXPECT_EQ(image->bounds.right - image->bounds.left, 130);
  EXPECT_EQ(image->attributes.opacity, 0x8000);
  EXPECT_EQ(image->composite_method, 12);
  EXPECT_EQ(image->attributes.mask_enabled, 1);
  EXPECT_EQ(image->name, "Harbour");
  same_pixels(image, 0, 0);
  release_cruiser(read);
  const ShortPoint place{5, 7};
  read = read_library_item(file, at, false, 1, true, &place);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->bounds.left, l->bounds.left + 7);
  EXPECT_EQ(read->bounds.top, l->bounds.top + 5);
  same_pixels(dynamic_cast<layer*>(read), 7, 5);
  release_cruiser(read);

  // A frisket of the layer comes back at the same place of the read layer's pixels.
  auto* outline = new Frisket;
  outline->flags = kFrisketActive;
  const int32_t one = 0x10000;
  outline->points = {{2 * one, 3 * one}, {12 * one, 3 * one}, {12 * one, 9 * one}, {2 * one, 3 * one}};
  outline->last_point = 3;
  compute_frisket_bounds(outline);
  list_append(l->frisket_list, outline->link);
  ItemRef outlined;
  add_to_image_portfolio(file, l, tbxtest::PStr("Outlined"), &outlined);
  ASSERT_GE(outlined.block, 0);
  const ShortPoint moved{4, 6};
  read = read_library_item(file, outlined, false, 1, true, &moved);
  ASSERT_NE(read, nullptr);
  auto* with_outline = dynamic_cast<layer*>(read);
  ASSERT_FALSE(list_head_empty(with_outline->frisket_list));
  const Frisket* back = Frisket::from_link(with_outline->frisket_list.next);
  ASSERT_EQ(back->points.size(), 4u);
  // In document terms the outline moved with the layer.
  EXPECT_EQ(back->points[1].h + with_outline->origin_h * one, outline->points[1].h + (l->origin_h + 6) * one);
  EXPECT_EQ(back->points[1].v + with_outline->origin_v * one, outline->points[1].v + (l->origin_v + 4) * one);
  EXPECT_EQ(back->flags & kFrisketActive, kFrisketActive);
  release_cruiser(read);
  list_unlink(outline->link);
  delete outline;

  cruiser_group* group = create_layer_group();
  ASSERT_NE(group, nullptr);
  group->name = "Pair";
  layer* second = opaque_layer(20, 10, "Small");
  list_unlink(l->link);
  list_unlink(second->link);
  list_append(group->children, l->link);
  list_append(group->children, second->link);
  list_append(c->children, group->link);
  ItemRef group_at;
  add_to_image_portfolio(file, group, tbxtest::PStr("Pair"), &group_at);
  ASSERT_GE(group_at.block, 0);
  read = read_library_item(file, group_at, false, 1, true, nullptr);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->kind, kind_group);
  auto* members = dynamic_cast<cruiser_group*>(read);
  std::vector<std::string> names;
  for (ListNode* n = members->children.next; n != &members->children; n = n->next) names.push_back(cruiser::from_link(n)->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Harbour", "Small"}));
  EXPECT_EQ(read->bounds.right - read->bounds.left, 130);
  EXPECT_EQ(read->bounds.bottom - read->bounds.top, 40);
  release_cruiser(read);
  // Anything but an item record reads as nothing.
  EXPECT_EQ(read_library_item(file, ItemRef{0, 0}, false, 1, true, nullptr), nullptr);
}

// A group record that lists itself as its child, promises more children than it holds or is cut
// below its fixed fields reads as nothing, and deleting it ends and leaves a free list that works.
TEST_F(ImagePortfolio, DamagedGroupRecordsReadAsNothingAndDeleteWithAnEnd) {
  ItemLibraryFile* file = library();
  ASSERT_NE(file, nullptr);
  cruiser_group* group = create_layer_group();
  ASSERT_NE(group, nullptr);
  group->name = "Pair";
  layer* member = opaque_layer(20, 10, "Small");
  list_unlink(member->link);
  list_append(group->children, member->link);
  list_append(c->children, group->link);
  ItemRef at;
  add_to_image_portfolio(file, group, tbxtest::PStr("Pair"), &at);
  ASSERT_GE(at.block, 0);
  ContentsManager::Instance()->ImagePortfolio().SetLibrary(nullptr);
  const std::string good = tbxtest::read_file(path());
  const size_t record = static_cast<size_t>(at.block) * kItemLibraryBlockBytes + at.offset;
  const size_t body = record + kItemRecordHeaderBytes;
  const auto put = [](std::string f, size_t where, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f[where + i] = static_cast<char>(v >> (8 * (bytes - 1 - i)));
    return f;
  };
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"its own child", put(put(good, body + kItemBodyBytes, static_cast<uint32_t>(at.block), 4), body + kItemBodyBytes + 4,
                            at.offset, 4)},
      {"more children than it holds", put(good, body + kItemRowsAt, 0x7FFF, 2)},
      {"cut below its fields", put(good, record, kItemRecordHeaderBytes + 8, 4)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    tbxtest::write_file(path(), k.bytes);
    ItemLibraryFile* damaged = open_item_library(tbxtest::PStr("Images"), volume_, folder_id_);
    ASSERT_NE(damaged, nullptr);
    EXPECT_EQ(read_library_item(damaged, at, false, 1, true, nullptr), nullptr);
    delete_library_item(damaged, at, true);
    // What was freed can be taken again.
    ItemRef stored;
    add_to_image_portfolio(damaged, opaque_layer(8, 8, "After"), tbxtest::PStr("After"), &stored);
    EXPECT_GE(stored.block, 0);
    EXPECT_TRUE(library_has_item(damaged, tbxtest::PStr("After")));
    close_item_library(damaged);
  }
}

class PortfolioScripts : public ImagePortfolio {
 protected:
  void SetUp() override {
    ImagePortfolio::SetUp();
    ASSERT_TRUE(register_builtin_script_commands());
    file = library();
    ASSERT_NE(file, nullptr);
    layer* l = opaque_layer(30, 20, "Harbour");
    ItemRef at;
    add_to_image_portfolio(file, l, tbxtest::PStr("Harbour"), &at);
    ASSERT_GE(at.block, 0);
    colour = l->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(l->bounds.top - l->origin_v),
                                                        static_cast<int16_t>(l->bounds.left - l->origin_h));
    list_unlink(l->link);
    release_cruiser(l);
    recording.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording);
  }
  void TearDown() override {
    detach_recording_session(&recording);
    ImagePortfolio::TearDown();
  }
  static std::string printed(const std::string& text, bool* compiled = nullptr) {
    ScriptSession s;
    s.flags = kSessionOpen;
    const bool ok = compile_script_string(text, &s);
    if (compiled) *compiled = ok;
    std::string out;
    s.read_position = 0;
    if (ok) print_session(&s, &out);
    return out;
  }
  static bool play(const std::string& text) {
    ScriptSession s;
    s.flags = kSessionOpen;
    if (!compile_script_string(text, &s)) return false;
    s.read_position = 0;
    PlaybackNode node{};
    node.document = current_canvas;
    return play_session(&s, &node);
  }
  cruiser* named(const std::string& name) const {
    for (ListNode* n = c->children.next; n != &c->children; n = n->next)
      if (cruiser::from_link(n)->name == name) return cruiser::from_link(n);
    return nullptr;
  }
  ItemLibraryFile* file = nullptr;
  uint32_t colour = 0;
  ScriptSession recording;
};

TEST_F(PortfolioScripts, APlacedItemPrintsBackClampedAndPlaysBackAsANewLayerWithUndo) {
  EXPECT_NE(printed("portfolio_place \"Harbour\" x 40000 y -5\n").find("portfolio_place \"Harbour\" x 32767 y -5\n"),
            std::string::npos)
      << printed("portfolio_place \"Harbour\" x 40000 y -5\n");
  bool compiled = true;
  printed("portfolio_place \"Harbour\" X 4 y 5\n", &compiled);
  EXPECT_FALSE(compiled);  // the keywords are lower case

  ASSERT_TRUE(play("portfolio_place \"Harbour\" x 12 y 8\n"));
  auto* placed = dynamic_cast<layer*>(named("Harbour"));
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(c->current_layer, placed);
  EXPECT_EQ(placed->bounds.left, 12);
  EXPECT_EQ(placed->bounds.top, 8);
  EXPECT_EQ(placed->bounds.right, 42);
  EXPECT_EQ(placed->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(8 - placed->origin_v),
                                                           static_cast<int16_t>(12 - placed->origin_h)),
            colour);
  // Played while recording, the place is recorded again.
  ASSERT_GE(recording.bytes.size(), 8u);
  EXPECT_EQ(recording.bytes[0] << 8 | recording.bytes[1], kPortfolioPlaceOpcode);
  undo_last_operation(false);
  EXPECT_EQ(named("Harbour"), nullptr);
}

TEST_F(PortfolioScripts, AFloaterBodyRestoresAMissingItemOnceAndLeavesAnExistingOneAlone) {
  // A 2 by 1 item: the 96-byte header (height, width, flags, opacity 65535, method 0), two pixels.
  std::string hex;
  auto word = [&](uint32_t v) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%8.8X", v);
    hex += digits;
  };
  word(1);
  word(2);
  word(0), word(0), word(0), word(0xFFFF), word(0), word(0);
  for (int i = 8; i < 24; ++i) word(0);
  word(0x00112233);
  word(0x00445566);
  const std::string body = "floater_body \"Images\" \"Pebbles\" size 104\n  hex_data  " + hex.substr(0, 128) + "\n  hex_data  " +
                           hex.substr(128) + "\n";
  EXPECT_NE(printed(body).find(body), std::string::npos);
  bool compiled = true;
  printed("floater_body \"Images\" \"Pebbles\" size 1000001\n", &compiled);
  EXPECT_FALSE(compiled);
  EXPECT_EQ(printed("floater_body \"Images\" \"Empty\" size 0\n"), "floater_body \"Images\" \"Empty\" size 0\n");

  const int32_t items = file->header.items;
  ASSERT_TRUE(play(body));
  EXPECT_EQ(file->header.items, items + 1);
  ItemRef at;
  ASSERT_TRUE(find_library_item(file, tbxtest::PStr("Pebbles"), &at));
  cruiser* read = read_library_item(file, at, true, 1, true, nullptr);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->bounds.right - read->bounds.left, 2);
  EXPECT_EQ(dynamic_cast<layer*>(read)->plane_database(plane_colour)->GetPixel(0, 1), 0x00445566u);
  release_cruiser(read);
  // Played again, the item that is there now stays as it is.
  const int32_t blocks = file->header.blocks, free_blocks = file->header.free_blocks;
  ASSERT_TRUE(play(body));
  EXPECT_EQ(file->header.items, items + 1);
  EXPECT_EQ(file->header.blocks, blocks);
  EXPECT_EQ(file->header.free_blocks, free_blocks);
  // A body shorter than its header says stores nothing.
  std::vector<uint8_t> short_body(96, 0);
  short_body[3] = 5;  // 5 rows...
  short_body[7] = 5;  // ...of 5 pixels, none of them there
  unsigned char name[256];
  std::memcpy(name, "\x05" "Short", 6);
  std::vector<uint8_t> native(short_body.size());
  for (size_t i = 0; i < short_body.size(); i += 4)
    for (int b = 0; b < 4; ++b) native[i + static_cast<size_t>(b)] = short_body[i + 3 - static_cast<size_t>(b)];
  EXPECT_FALSE(apply_floater_body(false, tbxtest::PStr("Images"), volume_, folder_id_, name, &native));
  EXPECT_FALSE(library_has_item(file, tbxtest::PStr("Short")));
}

TEST_F(PortfolioScripts, ALibraryChangePrintsBackAndTheDefaultLibraryGoesByItsScriptName) {
  EXPECT_NE(printed("portfolio_change \"Other Images\"\n").find("portfolio_change \"Other Images\"\n"), std::string::npos);
  unsigned char own[256] = {}, scripts[256] = {}, out[256] = {};
  ContentsManager::GetContentName(own, kImagePortfolioContentKind, 0);
  ContentsManager::GetContentName(scripts, kImagePortfolioContentKind, 1);
  ASSERT_GT(own[0], 0);
  portfolio_name_for_script(own, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), std::string(reinterpret_cast<char*>(scripts + 1), scripts[0]));
  portfolio_name_from_script(scripts, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), std::string(reinterpret_cast<char*>(own + 1), own[0]));
  // Naming the open library changes nothing; the change is not recorded again.
  ASSERT_TRUE(play("portfolio_change \"Images\"\n"));
  EXPECT_EQ(image_portfolio_items(), file);
  EXPECT_TRUE(recording.bytes.empty());
}

// A recording begins with the library in use, so that its placings play back from it: the
// library is part of the tool state, which a recording writes once.
TEST_F(PortfolioScripts, ARecordingStartsWithThePortfolioLibraryOnceAsPartOfTheToolState) {
  const int16_t kept_storage = script_storage_kind;
  script_storage_kind = kSessionInMemory;
  ScriptSession* started = begin_script_recording(true);
  script_storage_kind = kept_storage;
  ASSERT_NE(started, nullptr);
  const auto named = [](const std::vector<uint8_t>& bytes) {
    int times = 0;
    const std::string stream(bytes.begin(), bytes.end());
    for (size_t at = 0; at + 8 <= bytes.size();) {
      const int opcode = bytes[at] << 8 | bytes[at + 1];
      const size_t length = static_cast<size_t>(be32(stream, at + 4));
      if (opcode == kPortfolioChangeOpcode && stream.compare(at + 8, 7, "\x06Images") == 0) ++times;
      if (length < 8) break;
      at += length;
    }
    return times;
  };
  EXPECT_EQ(named(started->bytes), 1);
  free_session(started);
  ScriptSession tool_state;
  session_put_tool_state(&tool_state);
  EXPECT_EQ(named(tool_state.bytes), 1);
}

TEST_F(PortfolioScripts, TheChosenLibraryBecomesThePortfolioIsRememberedAndRecordedAndCancelKeepsTheOpenOne) {
  ASSERT_TRUE(create_item_library(tbxtest::PStr("More Images"), volume_, folder_id_, kImagePortfolioSignature));
  TQZStringUTF8 path;
  ASSERT_TRUE(path_from_folder_and_name(path, volume_, folder_id_, tbxtest::PStr("More Images")));
  static const TbxFileTypeEntry kTypes[] = {{kImagePortfolioSignature, "POR", "", "Image portfolio"}, {}};
  const TbxFileTypeEntry* previous_types = tbx_file_types();
  tbx_set_file_types(kTypes, 0);
  tbxtest_push_file_answer(1, path.Bytes().c_str());
  EXPECT_TRUE(open_image_portfolio_library());
  ItemLibraryFile* opened = image_portfolio_items();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->header.items, 0);
  EXPECT_EQ(std::string(remembered_library_path(kRememberedPortfolio)), path.Bytes());
  ASSERT_GE(recording.bytes.size(), 8u);
  EXPECT_EQ(recording.bytes[0] << 8 | recording.bytes[1], kPortfolioChangeOpcode);
  const size_t recorded = recording.bytes.size();
  tbxtest_push_file_answer(2, "");
  EXPECT_FALSE(open_image_portfolio_library());
  EXPECT_EQ(image_portfolio_items(), opened);
  EXPECT_EQ(recording.bytes.size(), recorded);
  tbxtest_clear_answers();
  tbx_set_file_types(previous_types, 0);
}

TEST_F(ImagePortfolio, AFolderOpensItsFirstLibraryOfTheKindOrMakesTheDefaultOne) {
  std::filesystem::create_directory(folder_ + "/Portfolios");
  int16_t volume = 0;
  uint32_t folder = 0;
  ASSERT_TRUE(tbxtest::folder_location(folder_ + "/Portfolios", &volume, &folder));
  // Nothing there: the default library is made and opened.
  {
    portfolio_folder made(tbxtest::PStr("Portfolios"), volume_, folder_id_, kImagePortfolioSignature, tbxtest::PStr("Default Images"),
                          nullptr);
    ASSERT_NE(made.library, nullptr);
    EXPECT_EQ(made.names, std::vector<std::string>{"Default Images"});
    EXPECT_EQ(made.library->header.signature, kImagePortfolioSignature);
    EXPECT_EQ(made.library->header.items, 0);
  }
  // Two libraries and a file of another kind: the first in the folder's order is opened, the
  // other only listed.
  ASSERT_TRUE(create_item_library(tbxtest::PStr("Zebra Images"), volume, folder, kImagePortfolioSignature));
  ASSERT_TRUE(create_item_library(tbxtest::PStr("Patterns"), volume, folder, kPatternLibrarySignature));
  std::ofstream(folder_ + "/Portfolios/notes.txt") << "not a library";
  portfolio_folder found(tbxtest::PStr("Portfolios"), volume_, folder_id_, kImagePortfolioSignature, tbxtest::PStr("Other"), nullptr);
  ASSERT_NE(found.library, nullptr);
  EXPECT_EQ(found.names, (std::vector<std::string>{"Default Images", "Zebra Images"}));
  EXPECT_EQ(tbxtest::text_of(found.library->name), "Default Images");
  // A folder that is not there gives no library.
  portfolio_folder missing(tbxtest::PStr("Nowhere"), volume_, folder_id_, kImagePortfolioSignature, nullptr, nullptr);
  EXPECT_EQ(missing.library, nullptr);
  // Named, the library is opened from the folder given.
  portfolio_folder named(nullptr, volume, folder, kImagePortfolioSignature, nullptr, tbxtest::PStr("Zebra Images"));
  ASSERT_NE(named.library, nullptr);
  EXPECT_TRUE(named.names.empty());
}

// A pattern keeps its tiling and a nozzle its cells through the library.
TEST_F(ImagePortfolio, PatternAndNozzleItemsKeepTheirKindsWords) {
  ASSERT_TRUE(create_item_library(tbxtest::PStr("Patterns"), volume_, folder_id_, kPatternLibrarySignature));
  ItemLibraryFile* patterns = open_item_library(tbxtest::PStr("Patterns"), volume_, folder_id_);
  ASSERT_NE(patterns, nullptr);
  layer* tile = opaque_layer(40, 36, "Bricks");
  // One colour throughout, so that every reduced level has it too.
  {
    std::vector<uint32_t> row(40, 0x00336699u);
    for (int16_t y = 0; y < 36; ++y)
      tile->plane_database(plane_colour)->pb_put(static_cast<int16_t>(tile->bounds.top - tile->origin_v + y),
                                                 static_cast<int16_t>(tile->bounds.left - tile->origin_h), 40, row.data());
  }
  const int16_t tiling[4] = {2, 7, 3, 4};
  std::copy(std::begin(tiling), std::end(tiling), tile->wrap_values);
  ItemRef at;
  add_library_item(patterns, tile, tbxtest::PStr("Bricks"), true, 0, 0, &at);
  ASSERT_GE(at.block, 0);
  cruiser* read = read_library_item(patterns, at, true, 1, true, nullptr);
  ASSERT_NE(read, nullptr);
  auto* pattern = dynamic_cast<layer*>(read);
  EXPECT_EQ(pattern->wrap_around, 1);
  EXPECT_EQ(std::vector<int16_t>(pattern->wrap_values, pattern->wrap_values + 4), std::vector<int16_t>(tiling, tiling + 4));
  // Read, the pattern keeps one pyramid over the whole picture, built: its first reduced level
  // averages the one colour the tile has.
  auto* pyramid = dynamic_cast<Mip*>(pattern->image_pyramid);
  ASSERT_NE(pyramid, nullptr);
  EXPECT_EQ(pyramid->source, pattern);
  EXPECT_EQ(pyramid->columns, 1);
  EXPECT_EQ(pyramid->rows, 1);
  EXPECT_EQ(pyramid->weighted, 0);
  ASSERT_NE(pyramid->pyramid_layer, nullptr);
  EXPECT_EQ(pyramid->pyramid_layer->plane_database(plane_colour)->GetPixel(0, 0) & 0x00FFFFFF, 0x336699u);
  release_cruiser(read);
  close_item_library(patterns);

  ASSERT_TRUE(create_item_library(tbxtest::PStr("Nozzles"), volume_, folder_id_, kNozzleLibrarySignature));
  ItemLibraryFile* nozzles = open_item_library(tbxtest::PStr("Nozzles"), volume_, folder_id_);
  ASSERT_NE(nozzles, nullptr);
  CurrentNozzleState& nozzle = current_nozzle_state();
  const CurrentNozzleState saved = nozzle;
  nozzle.layout = ImageHoseLayout{2, {3, 4, 1}, 12, 10, 0, 0};
  nozzle.use_brush_grid = 1;
  add_library_item(nozzles, tile, tbxtest::PStr("Leaves"), true, 0, 0, &at);
  ASSERT_GE(at.block, 0);
  nozzle.layout = ImageHoseLayout{};
  nozzle.use_brush_grid = 0;
  read = read_library_item(nozzles, at, true, 1, true, nullptr);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(nozzle.layout.rank, 2);
  EXPECT_EQ(std::vector<int16_t>(nozzle.layout.item_count, nozzle.layout.item_count + 3), (std::vector<int16_t>{3, 4, 1}));
  EXPECT_EQ(nozzle.layout.cell_height, 12);
  EXPECT_EQ(nozzle.layout.cell_width, 10);
  EXPECT_EQ(nozzle.layout.columns, 4);  // 40 wide
  EXPECT_EQ(nozzle.layout.rows, 3);     // 36 high
  EXPECT_EQ(nozzle.use_brush_grid, 1);
  EXPECT_EQ(dynamic_cast<layer*>(read)->attributes.opacity, 0xFFFF);  // the cell size is no opacity
  // A nozzle's pyramid is weighted by coverage and has every cell of its grid built.
  auto* cells = dynamic_cast<Mip*>(dynamic_cast<picture*>(read)->image_pyramid);
  ASSERT_NE(cells, nullptr);
  EXPECT_EQ(cells->columns, 4);
  EXPECT_EQ(cells->rows, 3);
  EXPECT_EQ(cells->weighted, 1);
  ASSERT_NE(cells->pyramid_layer, nullptr);
  const int16_t last_cell = static_cast<int16_t>(11 * cells->level_width[1]);
  EXPECT_NE(cells->pyramid_layer->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(cells->level_row[1]), last_cell),
            0xFFFFFFFFu);  // the unbuilt value
  release_cruiser(read);
  close_item_library(nozzles);
  nozzle = saved;
}

// The palette's list shows the top-level images with their thumbnails, not a group's members;
// choosing one makes it the current portfolio image.
TEST_F(ImagePortfolio, TheImageListShowsTheTopLevelImagesAndChoosingOneMakesItCurrent) {
  ItemLibraryFile* file = library();
  ASSERT_NE(file, nullptr);
  layer* harbour = opaque_layer(40, 30, "Harbour");
  ItemRef at;
  add_to_image_portfolio(file, harbour, tbxtest::PStr("Harbour"), &at);
  ASSERT_GE(at.block, 0);
  cruiser_group* group = create_layer_group();
  layer* member = opaque_layer(10, 10, "Member");
  list_unlink(member->link);
  group->append_child(member);
  c->append_child(group);
  ItemRef pair;
  add_to_image_portfolio(file, group, tbxtest::PStr("Pair"), &pair);
  ASSERT_GE(pair.block, 0);

  CImageListBuddy list(nullptr);
  list.LoadItems();
  // In the library's file order.
  std::vector<std::string> names;
  int32_t harbour_row = -1;
  for (int32_t i = 0; i < list.ItemCount(); ++i) {
    const CImageListItem& item = *list.Item(i);
    names.emplace_back(reinterpret_cast<const char*>(item.name + 1), item.name[0]);
    if (names.back() == "Harbour") harbour_row = static_cast<int32_t>(names.size()) - 1;
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Harbour", "Pair"}));
  ASSERT_GE(harbour_row, 0);
  const CImageListItem& shown = *list.Item(harbour_row);
  EXPECT_EQ(small_pixmap_rows(shown.icon), kImageListPictureSide);
  // The list's picture is the stored thumbnail's top-left 30 by 30.
  TbxHandle stored = library_item_thumbnail(file, tbxtest::PStr("Harbour"));
  ASSERT_NE(stored, nullptr);
  for (int32_t i : {3, 10 * kImageListPictureSide + 12, 29 * kImageListPictureSide + 29})
    EXPECT_EQ(small_pixmap_pixels(shown.icon)[i],
              reinterpret_cast<const uint32_t*>(*stored)[i / kImageListPictureSide * kItemThumbnailSide + i % kImageListPictureSide]);
  tbx_free_handle(stored);
  EXPECT_EQ(shown.key.block, at.block);
  EXPECT_EQ(shown.key.offset, at.offset);
  set_current_portfolio_image(shown.key);
  EXPECT_EQ(tbxtest::text_of(image_portfolio_state().item_name), "Harbour");
  EXPECT_EQ(image_portfolio_state().item_reference.offset, at.offset);
  // Without a document, a double click places nothing.
  current_canvas = nullptr;
  list.DoubleClick();
  current_canvas = c;
  EXPECT_EQ(list.ItemCount(), 2);
}

// The library is open before the palette is made (as at start-up): the image chosen at first is
// named in the "Current Image" field beside its thumbnail.
TEST_F(ImagePortfolio, TheImageChosenWhenThePaletteIsMadeIsNamedBesideItsThumbnail) {
  ItemLibraryFile* file = library();
  ASSERT_NE(file, nullptr);
  for (const char* name : {"Harbour", "Quay"}) {
    ItemRef at;
    add_to_image_portfolio(file, opaque_layer(20, 20, name), tbxtest::PStr(name), &at);
    ASSERT_GE(at.block, 0);
  }
  ASSERT_TRUE(open_image_portfolio_palette());
  CImageListBuddy* list = find_image_list_buddy();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->ItemCount(), 2);
  EXPECT_EQ(list->Selection(), 1);
  const text_object* field = nullptr;
  for (palette_obj* o = next_bound_control(nullptr, kCurrentImageControl); o && !field;
       o = next_bound_control(o, kCurrentImageControl))
    field = dynamic_cast<const text_object*>(o);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(tbxtest::text_of(field->control_name), tbxtest::text_of(list->ItemName(0)));
}

// A layer dropped on the palette's list: cancelled it stays; stored for good it leaves the
// document at once, nothing left pointing at it.
TEST_F(ImagePortfolio, ALayerDroppedOnThePaletteStaysWhenCancelledAndLeavesWhenStored) {
  ItemLibraryFile* file = library();
  ASSERT_NE(file, nullptr);
  layer* l = opaque_layer(20, 20, "Kept");
  l->selected = 1;
  c->set_current_layer(l);
  tbxtest_push_answer(2);
  EXPECT_FALSE(drop_layer_into_image_portfolio(c, l, false));
  EXPECT_TRUE(in_document(l));
  EXPECT_EQ(c->current_layer, l);
  c->selected_items.push_back(l);
  tbxtest_push_answer(1);
  EXPECT_TRUE(drop_layer_into_image_portfolio(c, l, true));
  EXPECT_EQ(c->current_layer, nullptr);
  EXPECT_TRUE(c->selected_items.empty());
  EXPECT_TRUE(library_has_item(file, tbxtest::PStr("Kept")));
  EXPECT_EQ(alerts_.unanswered(), 0u);
}

}  // namespace
