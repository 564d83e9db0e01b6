// GTK turns NULL away from a status icon's image properties with a critical
// and keeps the image: each clear accessor reports it naming itself.
#include <gtest/gtest.h>

#include <string>

#include "Lumo/Gtk.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

TEST(StatusIconClearTest, ClearAccessorsGtkTurnsAwayFail) {
  const Gtk::StatusIcon icon = Gtk::statusIconNewFromIconName("edit-copy");
  const std::pair<std::string, void (*)(const Gtk::StatusIcon&)> clears[] = {
      {"clearStatusIconIconName", Gtk::clearStatusIconIconName},
      {"clearStatusIconStock", Gtk::clearStatusIconStock},
      {"clearStatusIconFile", Gtk::clearStatusIconFile},
      {"clearStatusIconGicon", Gtk::clearStatusIconGicon},
  };
  for (const auto& [accessor, clear] : clears) {
    try {
      clear(icon);
      ADD_FAILURE() << accessor << ": accepted";
    } catch (const lb::Error& e) {
      EXPECT_EQ(e.operation(), accessor);
    }
  }
  EXPECT_EQ(Gtk::getStatusIconIconName(icon), "edit-copy");
}
