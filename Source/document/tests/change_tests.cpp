#include <gtest/gtest.h>

#include "document/tree/document_changes.h"
#include "document/tree/layer.h"
#include "document/tree/LayerMask.h"
#include "document_fixture.h"
#include "palettes/ThumbnailCache.h"
#include "selection/ChannelEntry.h"

using doctest::DocumentTest;
using doctest::log;

namespace {

struct Forgotten {
  int composites = 0;
  std::vector<const void*> layers;
};
Forgotten& forgotten() {
  static Forgotten f;
  return f;
}

// A cached thumbnail that notes whose it was when the cache lets it go.
class NotedThumbnail : public CThumbnail {
 public:
  explicit NotedThumbnail(const void* key) : key_(key) {}
  void ReadRow(int16_t, int16_t, int16_t, uint32_t*) override {}
  ~NotedThumbnail() override {
    if (key_)
      forgotten().layers.push_back(key_);
    else
      ++forgotten().composites;
  }

 private:
  const void* key_;
};

class ChangeTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    forgotten() = Forgotten{};
    documents_changed = 0;
    doc.thumbnails = new ThumbnailCache;
    cache(&doc);
    doc.thumbnails->InsertComposite(new NotedThumbnail(nullptr), 32);
    current_canvas = &doc;
  }
  void TearDown() override {
    current_canvas = nullptr;
    delete doc.thumbnails;
    doc.thumbnails = nullptr;
    DocumentTest::TearDown();
  }
  // Two sizes of thumbnails of the key, which go together when it is forgotten.
  void cache(const void* key) {
    doc.thumbnails->Insert(new NotedThumbnail(key), key, 32);
    doc.thumbnails->Insert(new NotedThumbnail(key), key, 64);
  }
  // Nothing forgotten yet; the thumbnails of the keys are cached.
  void cache_all(std::initializer_list<const void*> keys) {
    for (const void* key : keys) cache(key);
  }
  std::vector<const void*> twice(std::initializer_list<const void*> keys) {
    std::vector<const void*> out;
    for (const void* key : keys) out.insert(out.end(), 2, key);
    return out;
  }
  layer* add_layer(bool selected) {
    auto* l = new layer;
    l->selected = selected;
    doc.append_child(l);
    cache(l);
    return l;
  }
  canvas doc;
};

TEST_F(ChangeTest, ClearingTouchesNoThumbnail) {
  doc.document_changed.changed = 1;
  set_document_changed(doc.document_changed, false);
  EXPECT_EQ(doc.document_changed.changed, 0);
  EXPECT_EQ(documents_changed, 0);
  EXPECT_EQ(forgotten().composites, 0);
  EXPECT_TRUE(forgotten().layers.empty());
}

TEST_F(ChangeTest, WithALayerCurrentOnlySelectedTopLevelItemsAreMarked) {
  layer* a = add_layer(true);
  add_layer(false);
  auto* group = new cruiser_group;
  group->kind = kind_group;
  group->selected = 1;
  auto* member = new layer;
  member->selected = 1;
  group->append_child(member);
  doc.append_child(group);
  cache_all({group, member});
  doc.current_layer = a;
  set_document_changed(doc.document_changed, true);
  EXPECT_EQ(doc.document_changed.changed, 1);
  EXPECT_EQ(documents_changed, 1);
  EXPECT_EQ(forgotten().composites, 1);
  // The canvas's own picture goes with the composite: its pixels may be what changed.
  EXPECT_EQ(forgotten().layers, twice({&doc, a, group}));
  EXPECT_EQ(doc.thumbnails->CompositeCount(), 0u);
  EXPECT_NE(doc.thumbnails->Find(member, 32), nullptr);
  // The selected top-level items are marked for the Layers palette, the members are not.
  EXPECT_TRUE(Layers::Instance().thumbnailsChanged);
  EXPECT_EQ(a->changed, 1);
  EXPECT_EQ(group->changed, 1);
  EXPECT_EQ(member->changed, 0);
}

TEST_F(ChangeTest, WithTheCanvasCurrentTheCanvasIsQueued) {
  add_layer(true);
  set_document_changed(doc.document_changed, true);
  EXPECT_TRUE(Layers::Instance().thumbnailsChanged);
  EXPECT_EQ(doc.changed, 0);  // queued as it stands, not marked
  EXPECT_EQ(forgotten().layers, twice({&doc}));
}

TEST_F(ChangeTest, AMaskRowCurrentForgetsOnlyTheMask) {
  layer* a = add_layer(true);
  doc.current_layer = a;
  MaskChannel mask;
  ChannelEntry row{};
  row.kind = kChannelEntryLayerMaskChannel;
  row.owner = a;
  row.mask = &mask;
  doc.current_channel = &row;
  cache(&mask);
  set_document_changed(doc.document_changed, true);
  EXPECT_EQ(forgotten().layers, twice({&doc, &mask}));
  EXPECT_TRUE(Layers::Instance().thumbnailsChanged);
  // The canvas's own row names no mask: the layers are marked as usual.
  row.kind = kChannelEntryCanvas;
  forgotten() = Forgotten{};
  set_document_changed(doc.document_changed, true);
  EXPECT_EQ(forgotten().layers, twice({a}));
  doc.current_channel = nullptr;
}

// A command acting on a document that is not in front forgets that document's thumbnails, not
// the front one's, and marks it changed with no document in front at all.
TEST_F(ChangeTest, AnotherCanvasFlagReportsForThatCanvas) {
  canvas other;
  other.thumbnails = new ThumbnailCache(&other);
  other.thumbnails->Insert(new NotedThumbnail(&other), &other, 32);
  set_document_changed(other.document_changed, true);
  EXPECT_EQ(other.document_changed.changed, 1);
  EXPECT_EQ(doc.document_changed.changed, 0);
  EXPECT_EQ(forgotten().layers, std::vector<const void*>{&other});
  EXPECT_NE(doc.thumbnails->Find(&doc, 32), nullptr);
  EXPECT_NE(doc.thumbnails->FindComposite(32), nullptr);
  current_canvas = nullptr;
  documents_changed = 0;
  set_document_changed(other.document_changed, true);
  EXPECT_EQ(documents_changed, 1);
  delete other.thumbnails;
  other.thumbnails = nullptr;
  // A flag outside a document stands for the one in front; with none, only the flag is set.
  DocumentChangedRecord loose;
  documents_changed = 0;
  set_document_changed(loose, true);
  EXPECT_EQ(loose.changed, 1);
  EXPECT_EQ(documents_changed, 0);
}

// A new profile, a proofing switch or colour management turned off changes how every thumbnail
// looks, though no pixel changed: all of them go, and the Layers palette asks for them again.
TEST_F(ChangeTest, AProfileChangeForgetsEveryThumbnailOfTheDocument) {
  layer* a = add_layer(true);
  auto* group = new cruiser_group;
  group->kind = kind_group;
  auto* member = new layer;
  group->append_child(member);
  doc.append_child(group);
  MaskChannel mask;
  cache_all({group, member, &mask});
  Layers::Instance().thumbnailsChanged = false;
  doc.refresh_after_profile_change();
  EXPECT_EQ(forgotten().composites, 1);
  for (const void* key : {static_cast<const void*>(&doc), static_cast<const void*>(a),
                          static_cast<const void*>(group), static_cast<const void*>(member),
                          static_cast<const void*>(&mask)})
    EXPECT_EQ(doc.thumbnails->Find(key, 32), nullptr);
  EXPECT_EQ(forgotten().layers.size(), 10u);
  EXPECT_TRUE(Layers::Instance().thumbnailsChanged);
  // Nothing in the document changed: it is not marked.
  EXPECT_EQ(doc.document_changed.changed, 0);
  EXPECT_EQ(a->changed, 0);
}

TEST_F(ChangeTest, ScratchRowsAreFourRowsOfTheAskedLength) {
  ASSERT_TRUE(alloc_scratch_rows(480));
  EXPECT_EQ(scratch_rows.capacity, 480);
  EXPECT_EQ(scratch_rows.rows[1], scratch_rows.rows[0] + 480);
  EXPECT_EQ(scratch_rows.rows[3], scratch_rows.rows[0] + 1440);
  scratch_rows.rows[3][479] = 0xDEADBEEF;  // the whole block is there (ASan watches)
  ASSERT_TRUE(alloc_scratch_rows(960));
  EXPECT_EQ(scratch_rows.capacity, 960);
  EXPECT_FALSE(alloc_scratch_rows(INT32_MAX));
  EXPECT_EQ(scratch_rows.capacity, 0);
  EXPECT_EQ(scratch_rows.rows[0], nullptr);
  EXPECT_TRUE(prep_desired_memory());
}

}  // namespace
