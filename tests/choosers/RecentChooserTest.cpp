// Recent-file choosers beside their own manager: what they give when nothing
// is current, GTK's refusals raised as errors, and the handlers and filters
// they hold until these are replaced or removed; a manager's change notice.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/RunUntil.hpp"
#include "ChoosersFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
using namespace Choosers;

// Nothing current is absent; no filter, which the program sets, fails
// naming the getter, by the method and by the property.
TEST(RecentChooser, NothingCurrentIsAbsentAndNoFilterFails) {
  const Gtk::RecentChooserMenu menu = Gtk::recentChooserMenuNewForManager(Gtk::recentManagerNew());
  EXPECT_EQ(Gtk::recentChooserGetCurrentUri(menu), std::nullopt);
  EXPECT_FALSE(Gtk::recentChooserGetCurrentItem(menu).has_value());
  expectEachFails<lb::NullResultError>({
      {"recentChooserGetFilter", [&] { Gtk::recentChooserGetFilter(menu); }},
      {"getRecentChooserFilter", [&] { Gtk::getRecentChooserFilter(menu); }},
  });
  EXPECT_THROW(Gtk::recentChooserSetCurrentUri(menu, "file:///nowhere/lumo.txt"), lb::GError);
  Gtk::recentChooserUnselectUri(menu, "file:///nowhere/lumo.txt");
}

TEST(RecentChooser, SortFunctionsAndFiltersAreHeldUntilReplacedOrRemoved) {
  const Gtk::RecentChooserWidget chooser = Gtk::recentChooserWidgetNewForManager(Gtk::recentManagerNew());
  const auto token = std::make_shared<int>(0);
  Gtk::recentChooserSetSortFunc(chooser, [token](const auto&, const auto&) { return 0; });
  EXPECT_EQ(token.use_count(), 2);
  Gtk::recentChooserSetSortFunc(chooser, [](const auto&, const auto&) { return 0; });
  EXPECT_EQ(token.use_count(), 1);

  const Gtk::RecentFilter first = Gtk::recentFilterNew();
  const Gtk::RecentFilter second = Gtk::recentFilterNew();
  Gtk::recentChooserAddFilter(chooser, first);
  Gtk::recentChooserAddFilter(chooser, second);
  const unsigned held = refCount(cOf(second));
  {
    const std::vector<Gtk::RecentFilter> filters = Gtk::recentChooserListFilters(chooser);
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0], first);
    EXPECT_EQ(filters[1], second);
    EXPECT_EQ(refCount(cOf(second)), held + 1);
  }
  EXPECT_EQ(refCount(cOf(second)), held);
  Gtk::recentChooserRemoveFilter(chooser, first);
  EXPECT_EQ(Gtk::recentChooserListFilters(chooser), std::vector<Gtk::RecentFilter>{second});
  EXPECT_EQ(refCount(cOf(first)), 1u);
}

TEST(RecentManager, AChangeIsAnnouncedToTheManagersHandler) {
  const ScratchFolder scratch;
  const std::string registry = scratch.file("recent.xbel");
  const Gtk::RecentManager manager = lb::wrapObject<Gtk::RecentManager>(
      GTK_RECENT_MANAGER(g_object_new(GTK_TYPE_RECENT_MANAGER, "filename", registry.c_str(), nullptr)));
  int changes = 0;
  Gtk::onRecentManagerChanged(manager, [&](const Gtk::RecentManager& self) {
    EXPECT_EQ(self, manager);
    ++changes;
  });
  EXPECT_EQ(Gtk::recentManagerPurgeItems(manager), 0);
  // GTK learns the file's type in the background, then writes and announces.
  ASSERT_TRUE(Gtk::recentManagerAddItem(manager, "file://" + scratch.file("notes.txt")));
  LumoTest::runMainLoopUntil([&] { return changes > 0; }, "the recent manager's \"changed\"");
  EXPECT_GE(changes, 1);
  EXPECT_EQ(Gtk::getRecentManagerFilename(manager), registry);
}

}  // namespace
