// GTK's mount operations: the parent window they are shown over, kept with
// a reference of the caller's own, and the screen they fall back to.
#include <gtest/gtest.h>

#include "../choosers/ChoosersFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
using namespace Choosers;

TEST(MountOperation, ParentWindowAndScreen) {
  const Gtk::MountOperation operation = Gtk::mountOperationNew(std::nullopt);
  EXPECT_EQ(refCount(cOf(operation)), 1u);
  EXPECT_FALSE(Gtk::mountOperationIsShowing(operation));
  EXPECT_EQ(cOf(Gtk::mountOperationGetScreen(operation)), gdk_screen_get_default());
  // Without a parent GTK gives NULL: the method and the property getter
  // each fail naming themselves.
  expectEachFails<lb::NullResultError>(
      {{"mountOperationGetParent", [&] { Gtk::mountOperationGetParent(operation); }},
       {"getMountOperationParent", [&] { Gtk::getMountOperationParent(operation); }}});

  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  Gtk::mountOperationSetParent(operation, window);
  const unsigned held = refCount(cOf(window));
  {
    const Gtk::Window parent = Gtk::mountOperationGetParent(operation);
    EXPECT_EQ(cOf(parent), cOf(window));
    EXPECT_EQ(refCount(cOf(window)), held + 1);
    EXPECT_EQ(cOf(Gtk::getMountOperationParent(operation)), cOf(window));
  }
  EXPECT_EQ(refCount(cOf(window)), held);
  Gtk::clearMountOperationParent(operation);
  expectEachFails<lb::NullResultError>(
      {{"mountOperationGetParent", [&] { Gtk::mountOperationGetParent(operation); }}});
  gtk_widget_destroy(GTK_WIDGET(cOf(window)));
}

}  // namespace
