/*
 * Registers objects to get integer ids, resolves the ids back to pointers, and checks that
 * forgetting an object kills its id for good. Slots and window records hold just the id; the
 * pointer is found through the shared registry.
 */
#include <gtest/gtest.h>

#include "TbxWindowRecord.h"
#include "tbx_refcon.h"

namespace {

TEST(ReferenceRegistry, IdsNameObjectsUntilTheyAreForgotten) {
  int a = 0, b = 0;
  // Starting at -1 shows that each id was really written.
  int32_t slot_a = -1, slot_b = -1, slot_again = -1;
  SetRefConPtr(&slot_a, &a);
  SetRefConPtr(&slot_b, &b);
  SetRefConPtr(&slot_again, &a);
  EXPECT_GT(slot_a, 0);
  EXPECT_NE(slot_a, slot_b);
  EXPECT_EQ(slot_again, slot_a);  // one id per object
  EXPECT_EQ(ResolveRefCon(slot_a), &a);
  EXPECT_EQ(ResolveRefCon(slot_b), &b);

  TbxWindowRecord w;
  SetRefConPtr(&w.refCon, &b);
  EXPECT_EQ(GetRefConId(&w), slot_b);
  EXPECT_EQ(ResolveRefCon(GetRefConId(&w)), &b);

  tbx_forget_refcon(&a);
  EXPECT_EQ(ResolveRefCon(slot_a), nullptr);  // a stale slot reaches nothing
  EXPECT_EQ(ResolveRefCon(slot_b), &b);
  int32_t renewed = 0;
  SetRefConPtr(&renewed, &a);
  EXPECT_NE(renewed, slot_a);  // ids are not reused
  // The registry outlives this test while a and b are locals, so both are forgotten before they go
  // out of scope.
  tbx_forget_refcon(&a);
  tbx_forget_refcon(&b);
}

TEST(ReferenceRegistry, NullsAndUnknownIds) {
  int32_t slot = 7;
  SetRefConPtr(&slot, nullptr);
  EXPECT_EQ(slot, 0);
  SetRefConPtr(nullptr, &slot);  // nothing to store into: nothing registered
  EXPECT_EQ(GetRefConId(nullptr), 0);
  for (int32_t id : {0, -1, 0x7FFFFFF0})
    EXPECT_EQ(ResolveRefCon(id), nullptr) << id;
}

}  // namespace
