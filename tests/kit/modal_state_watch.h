// Watches the program's modal state as the interface items hear it: a top-level item that notes
// every "show-modal" (true) and "close-modal" (false) notification, with the menu switch as it
// stood then. The factory's top-level items are destroyed with it.
//
//   testkit::ModalStateWatch modal;
//   ... run a dialog ...
//   EXPECT_EQ(modal.changes(), (std::vector<bool>{true, false}));
#pragma once

#include <string>
#include <vector>

#include "commands/menu_table.h"
#include "Framework/ItemFactory.h"
#include "Framework/Object.h"

namespace testkit {

class ModalStateWatch {
 public:
  ModalStateWatch() {
    Vantyr::Brisal::Framework::ItemFactory::Instance()->AddCollected(new Listener(this));
  }
  ~ModalStateWatch() {
    Vantyr::Brisal::Framework::ItemFactory::DestroyAll();
    main_menus_disabled() = false;
  }
  ModalStateWatch(const ModalStateWatch&) = delete;
  ModalStateWatch& operator=(const ModalStateWatch&) = delete;

  const std::vector<bool>& changes() const { return changes_; }
  // Whether the main menus stood disabled at each change.
  const std::vector<bool>& menus_disabled() const { return menus_disabled_; }
  void clear() {
    changes_.clear();
    menus_disabled_.clear();
  }

 private:
  class Listener : public Vantyr::Brisal::Framework::Object {
   public:
    explicit Listener(ModalStateWatch* watch) : Object(nullptr), watch_(watch) {}
    void HandleNotification(const std::string& name, const Vantyr::Brisal::Framework::NotificationData&) override {
      if (name != "show-modal" && name != "close-modal") return;
      watch_->changes_.push_back(name == "show-modal");
      watch_->menus_disabled_.push_back(main_menus_disabled());
    }

   private:
    ModalStateWatch* watch_;
  };
  std::vector<bool> changes_;
  std::vector<bool> menus_disabled_;
};

}  // namespace testkit
