#include <gtest/gtest.h>

#include "document/tree/document_changes.h"
#include "document/tree/layer.h"
#include "document_fixture.h"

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

class ChangeTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    forgotten() = Forgotten{};
    documents_changed = 0;
    DocumentHooks& h = document_hooks();
    h.thumbnails_forget_composite = [](ThumbnailCache*) { ++forgotten().composites; };
    h.thumbnails_forget_layer = [](ThumbnailCache*, const void* key) {
      forgotten().layers.push_back(key);
    };
    h.channel_mask_record = [](const ChannelEntry* row) -> const void* { return row; };
    doc.thumbnails = reinterpret_cast<ThumbnailCache*>(&doc);
    current_canvas = &doc;
  }
  void TearDown() override {
    current_canvas = nullptr;
    doc.thumbnails = nullptr;
    DocumentTest::TearDown();
  }
  layer* add_layer(bool selected) {
    auto* l = new layer;
    l->selected = selected;
    doc.append_child(l);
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
  doc.current_layer = a;
  set_document_changed(doc.document_changed, true);
  EXPECT_EQ(doc.document_changed.changed, 1);
  EXPECT_EQ(documents_changed, 1);
  EXPECT_EQ(forgotten().composites, 1);
  EXPECT_EQ(forgotten().layers, (std::vector<const void*>{a, group}));
  EXPECT_EQ(log().queued, (std::vector<cruiser*>{a, group}));
  EXPECT_EQ(a->changed, 1);
  EXPECT_EQ(member->changed, 0);
}

TEST_F(ChangeTest, WithTheCanvasCurrentTheCanvasIsQueued) {
  add_layer(true);
  set_document_changed(doc.document_changed, true);
  EXPECT_EQ(log().queued, std::vector<cruiser*>{&doc});
  EXPECT_EQ(forgotten().layers, std::vector<const void*>{&doc});
}

TEST_F(ChangeTest, AMaskRowCurrentForgetsOnlyTheMask) {
  layer* a = add_layer(true);
  doc.current_layer = a;
  doc.current_channel = reinterpret_cast<ChannelEntry*>(&forgotten());
  set_document_changed(doc.document_changed, true);
  EXPECT_EQ(forgotten().layers, std::vector<const void*>{&forgotten()});
  EXPECT_TRUE(log().queued.empty());
  doc.current_channel = nullptr;
}

TEST_F(ChangeTest, AnotherCanvasFlagStillReportsForTheCurrentCanvas) {
  canvas other;
  set_document_changed(other.document_changed, true);
  EXPECT_EQ(other.document_changed.changed, 1);
  EXPECT_EQ(doc.document_changed.changed, 0);
  EXPECT_EQ(forgotten().layers, std::vector<const void*>{&doc});
  current_canvas = nullptr;  // no document open: only the flag
  documents_changed = 0;
  set_document_changed(other.document_changed, true);
  EXPECT_EQ(documents_changed, 0);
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
