// Object arguments GTK keeps without a reference of its own: the receiver
// holds one for it, so the argument lives as long as the receiver and no
// longer, however the program lets its own wrapper go.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"
#include "../support/Finalisation.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

struct KeepingCase {
  const char* operation;
  // Makes a receiver that is given `kept`, and uses it with GTK answering
  // through what it keeps.
  std::function<Gtk::Widget(const Gtk::RecentManager& kept)> make;
  std::function<void(const Gtk::Widget& receiver)> use;
};

void readItems(const Gtk::Widget& chooser) {
  Gtk::recentChooserGetItems(lb::unsafeCastTo<Gtk::RecentChooser>(chooser));
}

}  // namespace

// The manager of a recent chooser, made for it and let go at once, lives on
// with the chooser that reads it, and goes with it.
TEST(KeptArguments, TheRecentManagerLivesAsLongAsItsChooser) {
  const std::vector<KeepingCase> cases = {
      {"recentChooserWidgetNewForManager",
       [](const Gtk::RecentManager& kept) { return Gtk::Widget(Gtk::recentChooserWidgetNewForManager(kept)); },
       readItems},
      {"recentChooserMenuNewForManager",
       [](const Gtk::RecentManager& kept) { return Gtk::Widget(Gtk::recentChooserMenuNewForManager(kept)); },
       readItems},
      {"constructRecentChooserRecentManager",
       [](const Gtk::RecentManager& kept) {
         return Gtk::Widget(lb::newWithAttributes<Gtk::RecentChooserWidget>(
             Gtk::recentChooserRecentManager = kept));
       },
       readItems},
      {"constructObjectPropertyObject",
       [](const Gtk::RecentManager& kept) {
         return Gtk::Widget(lb::constructObject<Gtk::RecentChooserWidget>(
             {lb::constructObjectPropertyObject<Gtk::RecentChooserWidget>("recent-manager", kept)}));
       },
       readItems},
  };
  for (const KeepingCase& c : cases) {
    SCOPED_TRACE(c.operation);
    std::optional<Finalisation> manager;
    std::optional<Gtk::Widget> chooser;
    {
      const Gtk::RecentManager made = Gtk::recentManagerNew();
      manager.emplace(cOf(made));
      chooser = c.make(made);
    }
    EXPECT_FALSE(manager->finalised());
    c.use(*chooser);
    Gtk::widgetDestroy(*chooser);
    chooser.reset();
    EXPECT_TRUE(manager->finalised()) << "the receiver keeps its manager after it has gone";
  }
}

// The recent action keeps its manager alike; given none, it uses GTK's
// default and holds nothing.
TEST(KeptArguments, TheRecentActionKeepsItsManager) {
  std::optional<Finalisation> manager;
  std::optional<Gtk::RecentAction> action;
  {
    const Gtk::RecentManager made = Gtk::recentManagerNew();
    manager.emplace(cOf(made));
    action = Gtk::recentActionNewForManager("recent", "Recent", std::nullopt, std::nullopt, made);
  }
  EXPECT_FALSE(manager->finalised());
  Gtk::recentChooserGetItems(*action);
  action.reset();
  EXPECT_TRUE(manager->finalised());
  EXPECT_NO_THROW(Gtk::recentActionNewForManager("recent", "Recent", std::nullopt, std::nullopt, std::nullopt));
}

// An action given a group through its property, typed or by name, answers
// with that group while it lives. GTK turns a second group away and keeps
// the first, which stays held; the second is not.
TEST(KeptArguments, AnActionKeepsTheGroupItsPropertyHolds) {
  using SetGroup = std::function<void(const Gtk::Action&, const Gtk::ActionGroup&)>;
  const std::pair<const char*, SetGroup> setters[] = {
      {"setActionActionGroup", [](const Gtk::Action& a, const Gtk::ActionGroup& g) { Gtk::setActionActionGroup(a, g); }},
      {"setObjectPropertyObject",
       [](const Gtk::Action& a, const Gtk::ActionGroup& g) { lb::setObjectPropertyObject(a, "action-group", g); }},
  };
  for (const auto& [operation, setGroup] : setters) {
    SCOPED_TRACE(operation);
    const Gtk::Action action = Gtk::actionNew("action", std::nullopt, std::nullopt, std::nullopt);
    std::optional<Finalisation> first, second;
    {
      const Gtk::ActionGroup group = Gtk::actionGroupNew("first");
      first.emplace(cOf(group));
      setGroup(action, group);
    }
    EXPECT_FALSE(first->finalised());
    {
      const Gtk::ActionGroup group = Gtk::actionGroupNew("second");
      second.emplace(cOf(group));
      setGroup(action, group);
    }
    EXPECT_FALSE(first->finalised());
    EXPECT_TRUE(second->finalised());
    EXPECT_EQ(std::string(gtk_action_group_get_name(cOf(*Gtk::getActionActionGroup(action)))), "first");
  }
}

// A menu popped up from a shell points at that shell for as long as it
// lives: the menu holds it.
TEST(KeptArguments, APoppedUpMenuKeepsTheShellItCameFrom) {
  const std::pair<const char*, std::function<void(const Gtk::Menu&, const Gtk::MenuBar&)>> popups[] = {
      {"menuPopup",
       [](const Gtk::Menu& menu, const Gtk::MenuBar& bar) {
         Gtk::menuPopup(menu, bar, std::nullopt, std::nullopt, 0, 0);
       }},
      {"menuPopupForDevice",
       [](const Gtk::Menu& menu, const Gtk::MenuBar& bar) {
         Gtk::menuPopupForDevice(menu, std::nullopt, bar, std::nullopt, std::nullopt, 0, 0);
       }},
  };
  for (const auto& [operation, popUp] : popups) {
    SCOPED_TRACE(operation);
    std::optional<Gtk::Menu> menu = Gtk::menuNew();
    std::optional<Finalisation> shell;
    {
      const Gtk::MenuBar bar = Gtk::menuBarNew();
      shell.emplace(cOf(bar));
      popUp(*menu, bar);
    }
    gtk_menu_popdown(cOf(*menu));
    EXPECT_FALSE(shell->finalised());
    Gtk::widgetDestroy(*menu);
    menu.reset();
    EXPECT_TRUE(shell->finalised());
  }
}
