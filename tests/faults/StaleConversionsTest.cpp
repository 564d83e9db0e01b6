// A sort model's and a filter's row kept over a change of the store below
// them (each stamps its rows anew): converted to its child's row, it is
// refused as a read of it is, and nothing reaches GTK's check; inside a
// column's cell data function, whose row GTK hands over stale once the
// store was written from the cells of the row before, the library's own
// reading of the row hands GTK nothing stale either.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "../support/GtkMessages.hpp"
#include "BatchedCases.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

Gtk::ListStore lettersStore() {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_BOOLEAN});
  for (const char* text : {"b", "a", "d", "c"}) {
    Gtk::listStoreInsertWithValuesv(store, -1, {0, 1}, {lb::toGValue(std::string(text)), lb::toGValue(true)});
  }
  return store;
}

// What the library refused of `call` ("-": nothing).
template <class Call>
std::string refusalOf(Call call) {
  try {
    call();
  } catch (const lb::Error& e) {
    return e.operation();
  }
  return "-";
}

// What the library refused of a read and a conversion of each stale row,
// and GTK's messages meanwhile.
std::string staleRowsRefused() {
  const Gtk::ListStore store = lettersStore();
  const auto sorted = lb::unsafeCastTo<Gtk::TreeModelSort>(Gtk::treeModelSortNewWithModel(store));
  Gtk::treeSortableSetSortColumnId(sorted, 0, Gtk::SortTypeAscending);
  const auto filter = lb::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(store, std::nullopt));
  Gtk::treeModelFilterSetVisibleColumn(filter, 1);
  const Gtk::TreeIter sortedRow = std::get<1>(Gtk::treeModelIterNthChild(sorted, std::nullopt, 0));
  const Gtk::TreeIter filteredRow = std::get<1>(Gtk::treeModelIterNthChild(filter, std::nullopt, 0));
  // Taken while the rows are fresh.
  std::string refused = refusalOf([&] { Gtk::treeModelSortConvertIterToChildIter(sorted, sortedRow); }) + " " +
                        refusalOf([&] { Gtk::treeModelFilterConvertIterToChildIter(filter, filteredRow); });
  // A row sorted anew, a row hidden: both models stamp their rows anew.
  Gtk::listStoreSet(store, std::get<1>(Gtk::treeModelIterNthChild(store, std::nullopt, 1)), {0},
                    {lb::toGValue(std::string("z"))});
  Gtk::listStoreSet(store, std::get<1>(Gtk::treeModelIterNthChild(store, std::nullopt, 2)), {1},
                    {lb::toGValue(false)});
  const GtkMessages messages;
  refused += " " + refusalOf([&] { Gtk::treeModelGetValue(sorted, sortedRow, 0); }) + " " +
             refusalOf([&] { Gtk::treeModelSortConvertIterToChildIter(sorted, sortedRow); }) + " " +
             refusalOf([&] { Gtk::treeModelGetValue(filter, filteredRow, 0); }) + " " +
             refusalOf([&] { Gtk::treeModelFilterConvertIterToChildIter(filter, filteredRow); });
  for (const std::string& text : messages.texts) refused += "; " + text;
  return refused;
}

// GTK's write in C inside the first column's function (which the library
// does not judge) leaves the row GTK hands the second column's function
// stale: GTK's view answers it with its own criticals, and the library's
// run of that function, and the conversion the function asks for, none.
// What the library refused of the conversion, and GTK's messages of
// conversions.
std::string staleRowHandedOver() {
  const Gtk::ListStore store = lettersStore();
  const auto sorted = lb::unsafeCastTo<Gtk::TreeModelSort>(Gtk::treeModelSortNewWithModel(store));
  Gtk::treeSortableSetSortColumnId(sorted, 0, Gtk::SortTypeAscending);
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(sorted);
  std::vector<std::string> refused;
  bool written = false;
  for (int i = 0; i < 2; ++i) {
    const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
    const Gtk::CellRenderer text = Gtk::cellRendererTextNew();
    Gtk::treeViewColumnPackStart(column, text, true);
    Gtk::treeViewColumnSetCellDataFunc(column, text, [&, i](auto&&, auto&&, auto&&, const Gtk::TreeIter& row) {
      if (i == 0 && !written) {
        written = true;
        GtkTreeIter first;
        gtk_tree_model_get_iter_first(GTK_TREE_MODEL(cOf(store)), &first);
        gtk_list_store_set(GTK_LIST_STORE(cOf(store)), &first, 1, FALSE, -1);
        return;
      }
      if (i == 1 && written && refused.empty()) {
        refused.push_back(refusalOf([&] { Gtk::treeModelSortConvertIterToChildIter(sorted, row); }));
      }
    });
    Gtk::treeViewAppendColumn(view, column);
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(cOf(view)));
  const GtkMessages messages;
  gtk_widget_show_all(window);
  while (gtk_events_pending()) gtk_main_iteration();
  gtk_widget_destroy(window);
  std::string report;
  for (const std::string& operation : refused) report += operation;
  for (const std::string& text : messages.texts) {
    if (text.find("convert_iter_to_child_iter") != std::string::npos) report += "; " + text;
  }
  return report;
}

}  // namespace

TEST(StaleConversions, AStaleRowIsRefusedAtItsConversionAsAtItsRead) {
  BatchedCases::expectReports(
      std::vector<int>{0},
      {"- - treeModelGetValue treeModelSortConvertIterToChildIter treeModelGetValue "
       "treeModelFilterConvertIterToChildIter"},
      [](int) { return staleRowsRefused(); }, [](int) { return std::string("stale rows of a sort model and a filter"); });
}

TEST(StaleConversions, ARowGtkHandsOverStaleReachesNoConversionOfGtk) {
  BatchedCases::expectReports(
      std::vector<int>{0}, {"treeModelSortConvertIterToChildIter"}, [](int) { return staleRowHandedOver(); },
      [](int) { return std::string("a row GTK hands a column's function stale"); });
}
