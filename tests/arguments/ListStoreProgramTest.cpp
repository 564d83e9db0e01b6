// A small application as a user writes it: a list store filled with the
// runtime's own GValues, read back, and shown in a tree view, all through
// the binding (no call of GTK's C API).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"

namespace Gtk = Lumo::Gtk;
using Lumo::Base::fromGValue;
using Lumo::Base::IsGValue;
using Lumo::Base::toGValue;

namespace {

void runPendingEvents() {
  while (Gtk::eventsPending()) Gtk::mainIterationDo(false);
}

}  // namespace

TEST(ListStoreProgram, FillsReadsBackAndShowsRowsThroughTheRuntimesValues) {
  const Gtk::ListStore store =
      Gtk::listStoreNew({IsGValue<std::string>::valueTypeLookup(), IsGValue<std::int32_t>::valueTypeLookup()});
  const Gtk::TreeIter first = Gtk::listStoreAppend(store);
  Gtk::listStoreSet(store, first, {0, 1}, {toGValue(std::string("alpha")), toGValue(10)});
  const Gtk::TreeIter second =
      Gtk::listStoreInsertWithValuesv(store, -1, {0, 1}, {toGValue(std::string("beta")), toGValue(20)});
  Gtk::listStoreSetValue(store, second, 1, toGValue(21));

  ASSERT_EQ(Gtk::treeModelIterNChildren(store, std::nullopt), 2);
  EXPECT_EQ(fromGValue<std::string>(Gtk::treeModelGetValue(store, first, 0)), "alpha");
  EXPECT_EQ(fromGValue<std::int32_t>(Gtk::treeModelGetValue(store, first, 1)), 10);
  EXPECT_EQ(fromGValue<std::string>(Gtk::treeModelGetValue(store, second, 0)), "beta");
  EXPECT_EQ(fromGValue<std::int32_t>(Gtk::treeModelGetValue(store, second, 1)), 21);

  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
  const Gtk::CellRendererText renderer = Gtk::cellRendererTextNew();
  Gtk::treeViewColumnPackStart(column, renderer, true);
  Gtk::treeViewColumnAddAttribute(column, renderer, "text", 0);
  Gtk::treeViewAppendColumn(view, column);
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  Gtk::containerAdd(window, view);
  Gtk::widgetShowAll(window);
  runPendingEvents();

  // The view hands each row's cell to its renderer as it draws the row.
  Gtk::treeViewColumnCellSetCellData(column, store, first, false, false);
  EXPECT_EQ(Gtk::getCellRendererTextText(renderer), "alpha");
  Gtk::treeViewColumnCellSetCellData(column, store, second, false, false);
  EXPECT_EQ(Gtk::getCellRendererTextText(renderer), "beta");
  Gtk::widgetDestroy(window);
}
