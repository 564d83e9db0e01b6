// Status icons: the title GTK must give, the texts it may leave unset, and
// the screen the icon is shown on. GTK loses three small blocks of its own
// with every status icon (the same from C), so this program runs without
// the leak check.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../choosers/ChoosersFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
using namespace Choosers;

TEST(StatusIcon, TheTitleIsRequiredAndTheOtherTextsMayBeAbsent) {
  const Gtk::StatusIcon icon = Gtk::statusIconNew();
  EXPECT_EQ(refCount(cOf(icon)), 1u);
  EXPECT_EQ(Gtk::statusIconGetStorageType(icon), Gtk::ImageTypeEmpty);
  // An untitled icon: the method and the property getter each fail naming
  // themselves, while the other texts read as absent.
  expectEachFails<lb::NullResultError>({{"statusIconGetTitle", [&] { Gtk::statusIconGetTitle(icon); }},
                                        {"getStatusIconTitle", [&] { Gtk::getStatusIconTitle(icon); }}});
  EXPECT_EQ(Gtk::statusIconGetIconName(icon), std::nullopt);
  EXPECT_EQ(Gtk::statusIconGetTooltipMarkup(icon), std::nullopt);
  EXPECT_EQ(Gtk::getStatusIconTooltipText(icon), std::nullopt);

  // Markup comes back as it was given, tags included, until it is cleared.
  Gtk::statusIconSetTooltipMarkup(icon, "<b>Lumo</b> &amp; more");
  EXPECT_EQ(Gtk::statusIconGetTooltipMarkup(icon), "<b>Lumo</b> &amp; more");
  Gtk::clearStatusIconTooltipMarkup(icon);
  EXPECT_EQ(Gtk::statusIconGetTooltipMarkup(icon), std::nullopt);
  Gtk::statusIconSetTitle(icon, "");
  EXPECT_EQ(Gtk::statusIconGetTitle(icon), "");

  Gtk::statusIconSetFromIconName(icon, "dialog-information");
  EXPECT_EQ(Gtk::statusIconGetIconName(icon), "dialog-information");
  EXPECT_EQ(Gtk::statusIconGetStorageType(icon), Gtk::ImageTypeIconName);
  EXPECT_EQ(static_cast<void*>(cOf(Gtk::statusIconGetScreen(icon))), static_cast<void*>(gdk_screen_get_default()));
  // Where GTK can tell the icon's place it names the screen; where it
  // cannot, there is none.
  const auto [placed, screen, area, orientation] = Gtk::statusIconGetGeometry(icon);
  EXPECT_EQ(screen.has_value(), placed);
}

}  // namespace
