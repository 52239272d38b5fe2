/*
 * Reads the file number from the contents manager's preferences on each call, caching nothing.
 */
#include "content/contents_resource_file.h"

#include "content/BrisalContents.h"
#include "content/contents_manager.h"

int16_t contents_main_resource_file() {
  ContentsManager* manager = ContentsManager::Instance();
  return manager ? manager->Preferences().GetRefNum() : -1;
}
