// The element factory of the interface layouts: the creators of the element classes by element
// name, the loader of layout files, and the top-level objects that the loader collected, which
// program-wide notifications reach. Interface thread only.
//
// The loader keeps no stack of open elements, only the current parent and the object the latest
// start tag made: an end tag finishes the current parent exactly when the latest start tag made
// something, whichever element it closes (a layout whose unmade elements have children is
// reshaped accordingly, as layouts have always been read).
#pragma once

#include <expat.h>

#include <new>
#include <string>
#include <vector>

#include "Framework/IFrameworkObject.h"
#include "QZStringUTF8.h"

namespace Vantyr::Brisal::Framework {

class IObjectCreator {
 public:
  virtual ~IObjectCreator() = default;
  // A new object of the creator's class under the parent (its constructor joins the parent), or
  // null when none could be made.
  virtual IFrameworkObject* Create(IFrameworkObject* parent) = 0;
};

template <typename T>
class ObjectCreator : public IObjectCreator {
 public:
  IFrameworkObject* Create(IFrameworkObject* parent) override {
    try {
      return new (std::nothrow) T(parent);
    } catch (const std::bad_alloc&) {
      // Memory that T's own construction asked for and did not get.
      return nullptr;
    }
  }
};

class ItemFactory {
 public:
  static constexpr char kRootElement[] = "brisal-ui";

  // Made on the first call (registrations come from static initialisers of any file).
  static ItemFactory* Instance();
  // The shutdown list's end of it: deletes the collected objects and the factory.
  static void Delete();
  virtual ~ItemFactory();
  ItemFactory(const ItemFactory&) = delete;
  ItemFactory& operator=(const ItemFactory&) = delete;

  // Stores the creator under the name (byte-exact), replacing an earlier one; returns it.
  IObjectCreator* Register(const std::string& name, IObjectCreator* creator);
  // A new object of the named class under the parent; null for a name without a creator. Reads
  // no attributes, calls nothing on the object and collects nothing.
  IFrameworkObject* CreateObject(const std::string& name, IFrameworkObject* parent);
  IObjectCreator* CreatorFor(const std::string& name) const;
  std::vector<std::string> RegisteredNames() const;

  // The loader's steps for one start tag, and the gates and reading of one element.
  IFrameworkObject* StartItem(const XML_Char* name, const XML_Char** attributes);
  IFrameworkObject* CreateItem(const std::string& name, IFrameworkObject* parent, AttributeMap& attributes);
  void EndItem(const XML_Char* name);
  // Loads one layout file without collecting: the top-most ancestor of the object the file's last
  // start tag made, or null (a parse failure, or a last start tag that made nothing). Objects of
  // a file that failed to parse are deleted.
  IFrameworkObject* LoadFile(const TQZStringUTF8& path);
  // Loads every "*.xml" file directly inside the folder (in the folder's order), collecting the
  // top-level objects; files that fail to parse keep what they made.
  void LoadFolder(const TQZStringUTF8& folder);

  // The named notification to every collected Object in order; "application-loaded" then gives
  // the main frame the keyboard focus.
  static void NotifyAllWithData(const std::string& name, const NotificationData& data);
  static void NotifyAll(const std::string& name);
  // Deletes every collected object in list order.
  static void DestroyAll();

  // Collects an interface object made by code instead of a layout file; the factory owns it.
  void AddCollected(IFrameworkObject* object) {
    if (object) collected_.push_back(object);
  }
  const ObjectList& Collected() const { return collected_; }
  IFrameworkObject* CurrentParent() const { return currentParent_; }
  bool Parsing() const { return parsing_; }

 private:
  friend void item_factory_start_element(void*, const XML_Char*, const XML_Char**);
  ItemFactory() = default;
  bool Parse(const TQZStringUTF8& path);

  std::map<std::string, IObjectCreator*> creators_;
  ObjectList collected_;
  IFrameworkObject* currentParent_ = nullptr;
  IFrameworkObject* latest_ = nullptr;
  bool collect_ = true;
  bool insideRoot_ = false;
  bool parsing_ = false;
  // The top-level objects the running LoadFile made, for its clean-up after a parse error.
  ObjectList fileTopLevel_;
};

void item_factory_start_element(void* user_data, const XML_Char* name, const XML_Char** attributes);
void item_factory_end_element(void* user_data, const XML_Char* name);

// The interface folder's layout files (content folder 5), collected.
void load_ui_layouts();
// The same for a folder given by path.
void load_ui_layouts_from(const TQZStringUTF8& folder);
// load_ui_layouts, then "application-loaded" to the collected objects.
void load_ui_layouts_and_notify();

}  // namespace Vantyr::Brisal::Framework
