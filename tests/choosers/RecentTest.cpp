// Recent-file managers over a file in a scratch folder, their records,
// filters and choosers, with GTK's refusals raised as errors.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ChoosersFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
using namespace Choosers;

// A manager of its own over a file in the scratch folder, so that the
// user's list of recent files is never read or written.
Gtk::RecentManager scratchManager(const ScratchFolder& scratch) {
  const std::string path = scratch.file("recent.xbel");
  return lb::wrapObject<Gtk::RecentManager>(
      GTK_RECENT_MANAGER(g_object_new(GTK_TYPE_RECENT_MANAGER, "filename", path.c_str(), nullptr)));
}

char* text(const char* literal) { return const_cast<char*>(literal); }

// Registers `uri` with the application "lumo-test" in `groups` (ended by
// nullptr), by default the group "lumo".
void addTextFile(const Gtk::RecentManager& manager, const std::string& uri, char** groups = nullptr) {
  const Gtk::RecentData data = Gtk::newZeroRecentData();
  Gtk::setRecentDataMimeType(data, text("text/plain"));
  Gtk::setRecentDataAppName(data, text("lumo-test"));
  Gtk::setRecentDataAppExec(data, text("lumo-test %u"));
  Gtk::setRecentDataDisplayName(data, text("Notes"));
  char* lumo[] = {text("lumo"), nullptr};
  Gtk::setRecentDataGroups(data, groups != nullptr ? groups : lumo);
  ASSERT_TRUE(Gtk::recentManagerAddFull(manager, uri, data));
}

TEST(RecentManager, ItemsAreAddedFoundMovedAndRemoved) {
  const ScratchFolder scratch;
  const Gtk::RecentManager manager = scratchManager(scratch);
  const std::string uri = "file://" + scratch.file("notes.txt");
  const std::string moved = "file://" + scratch.file("moved.txt");
  addTextFile(manager, uri);
  EXPECT_TRUE(Gtk::recentManagerHasItem(manager, uri));
  EXPECT_EQ(Gtk::recentManagerGetItems(manager).size(), 1u);

  // GTK refuses to find, move or remove what it does not list.
  EXPECT_THROW(Gtk::recentManagerLookupItem(manager, moved), lb::GError);
  EXPECT_THROW(Gtk::recentManagerMoveItem(manager, moved, uri), lb::GError);
  EXPECT_THROW(Gtk::recentManagerRemoveItem(manager, moved), lb::GError);
  Gtk::recentManagerRemoveItem(manager, uri);
  EXPECT_FALSE(Gtk::recentManagerHasItem(manager, uri));
  EXPECT_TRUE(Gtk::recentManagerGetItems(manager).empty());
  EXPECT_EQ(refCount(cOf(manager)), 1u);
}

// GTK takes the lowest byte of the pointer to the first group's text for
// its first character and adds no group when that byte is zero: wherever
// that text lies, the item keeps every group, in order, and the caller's
// list is left as it was.
TEST(RecentManager, ItemsKeepEveryGroupWhereverTheFirstTextLies) {
  const ScratchFolder scratch;
  const Gtk::RecentManager manager = scratchManager(scratch);
  alignas(256) static char texts[512];
  for (const std::size_t offset : {std::size_t{0}, std::size_t{257}}) {
    char* first = texts + offset;
    SCOPED_TRACE(testing::Message() << "first text at " << static_cast<void*>(first));
    std::strcpy(first, "alpha");
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(first) & 0xff, offset & 0xff);
    char* groups[] = {first, text("beta"), nullptr};
    const std::string uri = "file://" + scratch.file("item-" + std::to_string(offset));
    addTextFile(manager, uri, groups);
    const std::optional<Gtk::RecentInfo> info = Gtk::recentManagerLookupItem(manager, uri);
    ASSERT_TRUE(info);
    EXPECT_EQ(Gtk::recentInfoGetGroups(*info), std::make_tuple(std::vector<std::string>{"alpha", "beta"}, 2ul));
    EXPECT_EQ(groups[0], first);
    EXPECT_STREQ(first, "alpha");
  }
}

TEST(RecentManager, TheDefaultManagerOutlivesItsWrappers) {
  GtkRecentManager* raw = nullptr;
  { raw = cOf(Gtk::recentManagerGetDefault()); }
  EXPECT_EQ(cOf(Gtk::recentManagerGetDefault()), raw);
  EXPECT_EQ(raw, gtk_recent_manager_get_default());
}

TEST(RecentInfo, RecordReadsBackWhatWasRegistered) {
  const ScratchFolder scratch;
  const Gtk::RecentManager manager = scratchManager(scratch);
  const std::string uri = "file://" + scratch.file("notes.txt");
  addTextFile(manager, uri);
  const std::optional<Gtk::RecentInfo> info = Gtk::recentManagerLookupItem(manager, uri);
  ASSERT_TRUE(info);
  EXPECT_EQ(Gtk::recentInfoGetUri(*info), uri);
  EXPECT_EQ(Gtk::recentInfoGetDisplayName(*info), "Notes");
  EXPECT_EQ(Gtk::recentInfoGetMimeType(*info), "text/plain");
  EXPECT_EQ(Gtk::recentInfoGetShortName(*info), "notes.txt");
  EXPECT_TRUE(Gtk::recentInfoIsLocal(*info));
  EXPECT_FALSE(Gtk::recentInfoExists(*info));  // the file itself was never made
  EXPECT_TRUE(Gtk::recentInfoHasGroup(*info, "lumo"));
  EXPECT_FALSE(Gtk::recentInfoHasGroup(*info, "other"));
  EXPECT_TRUE(Gtk::recentInfoHasApplication(*info, "lumo-test"));
  // The lists come with their lengths, as GTK gives them.
  EXPECT_EQ(Gtk::recentInfoGetApplications(*info), std::make_tuple(std::vector<std::string>{"lumo-test"}, 1ul));
  EXPECT_EQ(Gtk::recentInfoGetGroups(*info), std::make_tuple(std::vector<std::string>{"lumo"}, 1ul));
  EXPECT_EQ(Gtk::recentInfoLastApplication(*info), "lumo-test");
  const auto [registered, exec, count, stamp] = Gtk::recentInfoGetApplicationInfo(*info, "lumo-test");
  EXPECT_TRUE(registered);
  EXPECT_EQ(exec, "lumo-test " + uri);  // GTK expands the URI placeholder
  EXPECT_EQ(count, 1u);
  EXPECT_GT(stamp, 0);
  // For an application that did not register the file GTK answers false
  // and writes nothing: no command line, no count, no time.
  EXPECT_EQ(Gtk::recentInfoGetApplicationInfo(*info, "other"),
            std::make_tuple(false, std::optional<std::string>(), 0u, 0l));
  // A second lookup gives an equal record of its own.
  EXPECT_TRUE(Gtk::recentInfoMatch(*info, *Gtk::recentManagerLookupItem(manager, uri)));
}

TEST(RecentFilter, RulesAndNeededFields) {
  const Gtk::RecentFilter filter = Gtk::recentFilterNew();
  EXPECT_EQ(Gtk::recentFilterGetName(filter), std::nullopt);
  Gtk::recentFilterSetName(filter, "Texts");
  EXPECT_EQ(Gtk::recentFilterGetName(filter), "Texts");
  Gtk::recentFilterAddMimeType(filter, "text/plain");
  Gtk::recentFilterAddGroup(filter, "lumo");
  EXPECT_EQ(Gtk::recentFilterGetNeeded(filter),
            (std::vector<Gtk::RecentFilterFlags>{Gtk::RecentFilterFlagsMimeType, Gtk::RecentFilterFlagsGroup}));
  struct Case {
    const char* mimeType;
    const char* group;
    bool passes;
  };
  for (const Case& c : {Case{"text/plain", "x", true}, Case{"image/png", "lumo", true},
                        Case{"image/png", "x", false}}) {
    SCOPED_TRACE(std::string(c.mimeType) + " " + c.group);
    const gchar* groups[] = {c.group, nullptr};
    GtkRecentFilterInfo info{};
    info.contains = static_cast<GtkRecentFilterFlags>(GTK_RECENT_FILTER_MIME_TYPE | GTK_RECENT_FILTER_GROUP);
    info.mime_type = c.mimeType;
    info.groups = groups;
    EXPECT_EQ(Gtk::recentFilterFilter(filter, lb::viewPtr<Gtk::RecentFilterInfo>(&info)), c.passes);
  }
}

TEST(RecentFilter, ACustomRuleReadsTheFieldsAndDecides) {
  const Gtk::RecentFilter filter = Gtk::recentFilterNew();
  std::vector<std::string> seen;
  Gtk::recentFilterAddCustom(filter, {Gtk::RecentFilterFlagsUri, Gtk::RecentFilterFlagsMimeType},
                             [&](const Gtk::RecentFilterInfo& info) {
                               seen.push_back(Gtk::getRecentFilterInfoUri(info).value_or("none"));
                               return Gtk::getRecentFilterInfoMimeType(info) == "text/plain";
                             });
  EXPECT_EQ(Gtk::recentFilterGetNeeded(filter),
            (std::vector<Gtk::RecentFilterFlags>{Gtk::RecentFilterFlagsUri, Gtk::RecentFilterFlagsMimeType}));
  struct Case {
    const char* uri;
    const char* mimeType;
    bool passes;
  };
  for (const Case& c : {Case{"file:///a.txt", "text/plain", true}, Case{"file:///b.png", "image/png", false}}) {
    SCOPED_TRACE(c.uri);
    GtkRecentFilterInfo info{};
    info.contains = static_cast<GtkRecentFilterFlags>(GTK_RECENT_FILTER_URI | GTK_RECENT_FILTER_MIME_TYPE);
    info.uri = c.uri;
    info.mime_type = c.mimeType;
    EXPECT_EQ(Gtk::recentFilterFilter(filter, lb::viewPtr<Gtk::RecentFilterInfo>(&info)), c.passes);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"file:///a.txt", "file:///b.png"}));
}

TEST(RecentChooser, SelectionLimitAndFilterOverTheScratchManager) {
  const ScratchFolder scratch;
  const Gtk::RecentManager manager = scratchManager(scratch);
  const std::string uri = "file://" + scratch.file("notes.txt");
  addTextFile(manager, uri);
  const Gtk::RecentChooserWidget chooser = Gtk::recentChooserWidgetNewForManager(manager);
  Gtk::recentChooserSetShowNotFound(chooser, true);
  while (gtk_events_pending()) gtk_main_iteration();
  EXPECT_EQ(Gtk::recentChooserGetItems(chooser).size(), 1u);
  EXPECT_THROW(Gtk::recentChooserSelectUri(chooser, "file:///nowhere/lumo.txt"), lb::GError);

  Gtk::recentChooserSetLimit(chooser, 3);
  EXPECT_EQ(Gtk::recentChooserGetLimit(chooser), 3);
  Gtk::recentChooserSetSortType(chooser, Gtk::RecentSortTypeMru);
  EXPECT_EQ(Gtk::recentChooserGetSortType(chooser), Gtk::RecentSortTypeMru);
  const Gtk::RecentFilter filter = Gtk::recentFilterNew();
  Gtk::recentChooserSetFilter(chooser, filter);
  EXPECT_EQ(cOf(Gtk::recentChooserGetFilter(chooser)), cOf(filter));
  Gtk::recentChooserSetFilter(chooser, std::nullopt);
  EXPECT_EQ(refCount(cOf(filter)), 1u);

  const Gtk::RecentChooserMenu menu = Gtk::recentChooserMenuNewForManager(manager);
  Gtk::recentChooserMenuSetShowNumbers(menu, true);
  EXPECT_TRUE(Gtk::recentChooserMenuGetShowNumbers(menu));
}

}  // namespace
