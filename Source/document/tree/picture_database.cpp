/*
 * Keeps the use count of a plane's share in step with the members that name it. Copies add a use,
 * moves carry one over, and release() gives one back, disposing the database with the last. The
 * create functions build a database and hand it to adopt(), which wraps it in a new share.
 */
#include "document/tree/picture_database.h"

#include <new>
#include <utility>

#include "PicDB/picture_database.h"
#include "rip.h"

picture_database::picture_database(const picture_database& other)
    : share(other.share), created(other.created), owner(other.owner) {
  if (share) ++share->use_count;
}

// The use passes from other to this member, so the count stays as it was and other is left empty.
picture_database::picture_database(picture_database&& other) noexcept
    : share(std::exchange(other.share, nullptr)), created(other.created), owner(other.owner) {}

picture_database& picture_database::operator=(const picture_database& other) {
  if (this == &other) return *this;
  // The new use first, so assigning a member that shares our database keeps it alive.
  if (other.share) ++other.share->use_count;
  release();
  share = other.share;
  created = other.created;
  owner = other.owner;
  return *this;
}

picture_database& picture_database::operator=(picture_database&& other) noexcept {
  if (this == &other) return *this;
  release();
  share = std::exchange(other.share, nullptr);
  created = other.created;
  owner = other.owner;
  return *this;
}

picture_database::~picture_database() { release(); }

bool picture_database::adopt(IPictureDatabase* database, picture* new_owner) {
  release();
  PictureDatabaseShare* fresh = new (std::nothrow) PictureDatabaseShare{database, 1};
  if (!fresh) {
    // The database was handed over with the call, so a failure must dispose it here; the create
    // functions just return false afterwards.
    if (database && database->IsValid()) database->dispose_database();
    return false;
  }
  share = fresh;
  created = 1;
  owner = new_owner;
  return true;
}

bool picture_database::create_blank(picture* new_owner, int16_t width, int16_t height, uint32_t start_value,
                                    tile_data_type kind, uint8_t flag, double min_value, double max_value) {
  // The old plane goes before the new database is tried, so each failure below leaves the member
  // empty.
  release();
  IPictureDatabase* db = IRIP::CreatePictureDatabase(width, height, start_value, kind, min_value, max_value);
  if (!db) return false;
  if (!db->IsValid()) {
    delete db;
    return false;
  }
  if (!adopt(db, new_owner)) return false;
  // adopt() has set created to 1, so the caller's byte has to go in after it.
  created = flag;
  return true;
}

bool picture_database::create_like(picture* new_owner, int16_t width, int16_t height, const picture_database& model) {
  IPictureDatabase* from = model.database();
  if (!from) return false;
  const uint8_t flag = model.created;
  release();
  IPictureDatabase* db = IRIP::CreatePictureDatabase(width, height, from);
  if (!db) return false;
  if (!db->IsValid()) {
    delete db;
    return false;
  }
  if (!adopt(db, new_owner)) return false;
  created = flag;
  return true;
}

void picture_database::release() {
  if (!share) return;
  // With two holders the first release takes the count from 2 to 1 and leaves the database alone;
  // the second reaches 0 and disposes it.
  if (--share->use_count <= 0) {
    IPictureDatabase* db = share->database;
    // An undo copy whose tiles are still shared with this plane already holds the saved tiles;
    // it must only forget the plane, so that ending its checkpoint never reaches a freed plane.
    if (db && db->IsValid() && db->alias_copy) db->alias_copy->alias_owner = nullptr;
    if (db && db->IsValid()) db->dispose_database();
    delete share;
  }
  // created and owner keep their old values; a null share is what marks the member empty.
  share = nullptr;
}

IPictureDatabase* picture_database::database() const { return share ? share->database : nullptr; }

bool picture_database::in_use() const {
  IPictureDatabase* db = database();
  return db && db->IsValid();
}

// Taking the member by value adds a use, so the database outlives the call even if another holder
// lets go.
void rebind_plane_tiles(picture_database member) {
  if (IPictureDatabase* db = member.database()) db->database_new_picture();
}
