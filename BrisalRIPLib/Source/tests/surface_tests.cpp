/*
 * Covers behaviour that callers of the engine's public surface rely on: single instances, flag
 * tests, tile locks, database assignment and settings made before init. Most tests use the engine
 * the fixture has started; the last one tears the manager down and builds it again.
 */
#include "engine_fixture.h"

namespace {

using ripfix::EngineTest;

class Surface : public EngineTest {};

TEST_F(Surface, TheEngineObjectsAreSingletons) {
  EXPECT_EQ(&RIP_instance(), &RIP_instance());
  EXPECT_EQ(&IRIP::GetTileManager(), &IRIP::GetTileManager());
  EXPECT_EQ(&IRIP::GetTileManager(), ITileManager::m_instance);
  EXPECT_EQ(&IRIP::GetRandomData(), &IRIP::GetRandomData());
}

TEST_F(Surface, ControlFlagAccessorsTestAnyBit) {
  ITileControl k;
  EXPECT_FALSE(k.GetFlag(0x28000));
  k.SetUndone();
  // The mask has two bits, and the undone flag or the constant flag alone is enough for a true
  // result.
  EXPECT_TRUE(k.GetFlag(0x28000));
  EXPECT_TRUE(k.RIsUndone());
  k.ClearUndone();
  k.SetFlag(RIP::kCtlConstant);
  EXPECT_TRUE(k.GetFlag(0x28000));
  EXPECT_TRUE(k.RIsConstant());
  ITileControl copy;
  copy = k;
  EXPECT_EQ(copy.GetFlags(), k.GetFlags());
}

TEST_F(Surface, LockingIsAFlagNotACount) {
  ITile t{};
  t.Lock();
  t.Lock();
  // One Unlock ends both locks, so nested users of a tile cannot each count on their own.
  t.Unlock();
  EXPECT_FALSE(t.has_flags(RIP::kTileLocked));
}

TEST_F(Surface, DatabaseAssignmentSharesTheControls) {
  // 241 columns need a second tile, as a tile is 240 wide.
  IPictureDatabase* db = make_db(241, 10, 4);
  EXPECT_EQ(db->RGetXTiles(), 2);
  IPictureDatabase alias;
  alias = *db;
  EXPECT_EQ(alias.GetTileControl(0), db->GetTileControl(0));
  EXPECT_EQ(alias.RGetTileControl(1)->GetConstValue(), 4u);
  db->dispose_database();
}

TEST_F(Surface, SettingsBeforeInitAreKept) {
  // Tiles are cleaned up before the manager is finalized; the next call then creates one that is
  // not yet initialized.
  ITileManager::instance().cleanupTiles();
  ITileManager::finalize();
  IRIP::SetPhysicalMemoryUsage(0);  // creates the manager
  RIPInfo info = IRIP::GetRIPInfo();
  EXPECT_EQ(info.tiles_allocated, 0);
  EXPECT_FALSE(IRIP::GetTileManager().IsInitialized());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(manager().get_temp_name() + 1), 4), "Temp");
  auto empty = ripfix::pascal("");
  IRIP::SetTempFileName(empty.data());
  IRIP::SetTempFileName(nullptr);
  // Neither an empty name nor a null one replaces the default, whose length byte is 4.
  EXPECT_EQ(manager().get_temp_name()[0], 4);
  auto name = ripfix::pascal("BrisalScratch");
  IRIP::SetTempFileName(name.data());
  EXPECT_EQ(manager().get_temp_name()[0], 13);
  ASSERT_TRUE(IRIP::init());
  EXPECT_EQ(manager().get_max_tiles(), 8);
  // A budget of 0 still gives eight tiles.
  EXPECT_EQ(IRIP::GetTotalMemForApp(), 8u * 230432u);
}

}  // namespace
