// Functions that take a handler: GTK calls it, and releases it when it is
// replaced.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "Lumo/Base/Runtime.hpp"
#include "Lumo/Gtk.hpp"

namespace {

TEST(Handlers, StockLabelsGoThroughTheDomainsTranslateFunction) {
  Lumo::Gtk::StockItem item = Lumo::Gtk::newZeroStockItem();
  Lumo::Gtk::setStockItemStockId(item, const_cast<char*>("lumo-translated"));
  Lumo::Gtk::setStockItemLabel(item, const_cast<char*>("_Hello"));
  Lumo::Gtk::setStockItemTranslationDomain(item, const_cast<char*>("lumo-translate-dom"));
  Lumo::Gtk::stockAdd({item});

  const std::size_t before = Lumo::Base::liveFunPtrCount();
  Lumo::Gtk::stockSetTranslateFunc("lumo-translate-dom", [](const std::string& s) { return "X" + s; });
  EXPECT_EQ(Lumo::Base::liveFunPtrCount(), before + 1);
  EXPECT_EQ(Lumo::Gtk::getStockItemLabel(std::get<1>(Lumo::Gtk::stockLookup("lumo-translated"))), "X_Hello");

  // The replaced function is released once, through GTK's destroy notify.
  Lumo::Gtk::stockSetTranslateFunc("lumo-translate-dom", [](const std::string& s) { return "Y" + s; });
  EXPECT_EQ(Lumo::Base::liveFunPtrCount(), before + 1);
  EXPECT_EQ(Lumo::Gtk::getStockItemLabel(std::get<1>(Lumo::Gtk::stockLookup("lumo-translated"))), "Y_Hello");
}

}  // namespace
