// C arrays GTK returns: NULL is an absent list where GTK may give one, and a
// failure naming the operation where GTK gives NULL only when it has nothing
// it could answer with; a terminated array with a length gives both.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <glib/gstdio.h>

#include <functional>
#include <string>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "RulesSupport.hpp"

namespace Gtk = Lumo::Gtk;
using RulesSupport::failingOperation;

namespace {

struct NullFailure {
  const char* operation;
  std::function<void()> call;
};

// Each receiver is in the state where GTK answers NULL.
std::vector<NullFailure> nullFailures() {
  return {
      {"aboutDialogGetArtists", [] { Gtk::aboutDialogGetArtists(Gtk::aboutDialogNew()); }},
      {"aboutDialogGetAuthors", [] { Gtk::aboutDialogGetAuthors(Gtk::aboutDialogNew()); }},
      {"aboutDialogGetDocumenters", [] { Gtk::aboutDialogGetDocumenters(Gtk::aboutDialogNew()); }},
      {"printSettingsGetPageRanges", [] { Gtk::printSettingsGetPageRanges(Gtk::printSettingsNew()); }},
  };
}

}  // namespace

TEST(ArrayResults, NullIsTheFailureTheOperationNames) {
  for (const NullFailure& c : nullFailures()) {
    SCOPED_TRACE(c.operation);
    EXPECT_EQ(failingOperation<Lumo::Base::NullResultError>(c.call), c.operation);
  }
}

TEST(ArrayResults, PresentArraysAreCopiedWhateverTheirLength) {
  const Gtk::AboutDialog about = Gtk::aboutDialogNew();
  Gtk::aboutDialogSetArtists(about, {"Ann", "Bo"});
  EXPECT_EQ(Gtk::aboutDialogGetArtists(about), (std::vector<std::string>{"Ann", "Bo"}));
  Gtk::aboutDialogSetArtists(about, {});  // GTK keeps an array of none: no failure
  EXPECT_EQ(Gtk::aboutDialogGetArtists(about), std::vector<std::string>{});

  // GTK's internal format is always registered for serializing.
  EXPECT_FALSE(Gtk::textBufferGetSerializeFormats(Gtk::textBufferNew(std::nullopt)).empty());

  const Gtk::Button button = Gtk::buttonNew();
  EXPECT_EQ(Gtk::widgetListActionPrefixes(button), std::vector<std::string>{});
  Gtk::widgetInsertActionGroup(button, "win", Lumo::Base::wrapObject<Lumo::Gio::ActionGroup>(
                                                  G_ACTION_GROUP(g_simple_action_group_new())));
  EXPECT_EQ(Gtk::widgetListActionPrefixes(button), std::vector<std::string>{"win"});
}

TEST(ArrayResults, NullIsAbsentWhereGtkMayGiveNoList) {
  // A path of no indices has no index array.
  const Gtk::TreePath root = Gtk::treePathNew();
  EXPECT_EQ(Gtk::treePathGetIndices(root), std::nullopt);
  Gtk::treePathFree(root);
  const Gtk::TreePath path = Gtk::treePathNewFromString("3:0");
  EXPECT_EQ(Gtk::treePathGetIndices(path), (std::vector<std::int32_t>{3, 0}));
  Gtk::treePathFree(path);

  // A group without accelerators has no entry array.
  const Gtk::AccelGroup group = Gtk::accelGroupNew();
  EXPECT_EQ(Gtk::accelGroupQuery(group, GDK_KEY_q, {}), std::nullopt);
}

TEST(ArrayResults, TheRcDefaultFilesAreAnEmptyListNotAFailure) {
  // GTK 3.24 answers NULL here whatever was set.
  Gtk::rcSetDefaultFiles({"/nonexistent/gtkrc"});
  EXPECT_EQ(Gtk::rcGetDefaultFiles(), std::vector<std::string>{});
}

// A recent-files store of its own in a temporary folder, with one item in two
// groups, registered by one application.
class RecentStore : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = g_dir_make_tmp("lumo-rules-XXXXXX", nullptr);
    ASSERT_NE(folder_, nullptr);
    storeFile_ = g_build_filename(folder_, "recent.xbel", nullptr);
    itemFile_ = g_build_filename(folder_, "item.txt", nullptr);
    ASSERT_TRUE(g_file_set_contents(itemFile_, "x", 1, nullptr));
    uri_ = g_filename_to_uri(itemFile_, nullptr, nullptr);
    manager_ = Lumo::Base::wrapObject<Gtk::RecentManager>(
        GTK_RECENT_MANAGER(g_object_new(GTK_TYPE_RECENT_MANAGER, "filename", storeFile_, nullptr)));
    // Through the binding: GTK itself drops the groups when the first
    // group's text lies at an address whose lowest byte is zero, which
    // depends on where the compiler puts the literal.
    char* groups[] = {const_cast<gchar*>("alpha"), const_cast<gchar*>("beta"), nullptr};
    const Gtk::RecentData data = Gtk::newZeroRecentData();
    Gtk::setRecentDataMimeType(data, const_cast<gchar*>("text/plain"));
    Gtk::setRecentDataAppName(data, const_cast<gchar*>("lumo-rules"));
    Gtk::setRecentDataAppExec(data, const_cast<gchar*>("lumo-rules %u"));
    Gtk::setRecentDataGroups(data, groups);
    ASSERT_TRUE(Gtk::recentManagerAddFull(*manager_, uri_, data));
  }
  void TearDown() override {
    manager_.reset();
    g_remove(itemFile_);
    g_remove(storeFile_);
    g_rmdir(folder_);
    g_free(uri_);
    g_free(itemFile_);
    g_free(storeFile_);
    g_free(folder_);
  }

  gchar* folder_ = nullptr;
  gchar* storeFile_ = nullptr;
  gchar* itemFile_ = nullptr;
  gchar* uri_ = nullptr;
  std::optional<Gtk::RecentManager> manager_;
};

TEST_F(RecentStore, TerminatedArraysComeWithTheLengthGtkWrites) {
  const std::optional<Gtk::RecentInfo> info = Gtk::recentManagerLookupItem(*manager_, uri_);
  ASSERT_TRUE(info.has_value());
  const auto [groups, groupCount] = Gtk::recentInfoGetGroups(*info);
  EXPECT_EQ(groups, (std::vector<std::string>{"alpha", "beta"}));
  EXPECT_EQ(groupCount, 2u);
  const auto [applications, applicationCount] = Gtk::recentInfoGetApplications(*info);
  EXPECT_EQ(applications, std::vector<std::string>{"lumo-rules"});
  EXPECT_EQ(applicationCount, 1u);

  const Gtk::RecentChooserWidget chooser = Gtk::recentChooserWidgetNewForManager(*manager_);
  const auto [uris, uriCount] = Gtk::recentChooserGetUris(chooser);
  EXPECT_EQ(uris, std::vector<std::string>{uri_});
  EXPECT_EQ(uriCount, 1u);
}

// Out arrays come with a count: GTK gives NULL for none (GLib allocates no
// block of none, and a "no" leaves the cells unset), which is the empty list,
// and the elements counted otherwise (IconsTest and ValueKindsTest read some).
TEST(OutArrays, NullWithACountOfNoneIsTheEmptyList) {
  const Gtk::IconSet empty = Gtk::iconSetNew();
  EXPECT_EQ(Gtk::iconSetGetSizes(empty), std::vector<std::int32_t>{});

  const auto pixbuf = Lumo::Base::wrapObject<Lumo::GdkPixbuf::Pixbuf>(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4, 4));
  const auto [hasPoints, points] =
      Gtk::iconInfoGetAttachPoints(Gtk::iconInfoNewForPixbuf(Gtk::iconThemeGetDefault(), pixbuf));
  EXPECT_FALSE(hasPoints);
  EXPECT_TRUE(points.empty());

  const auto [parsed, colors] = Gtk::colorSelectionPaletteFromString("");
  EXPECT_FALSE(parsed);
  EXPECT_TRUE(colors.empty());
}
