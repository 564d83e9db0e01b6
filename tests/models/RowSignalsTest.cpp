// A store's "row-changed" as handlers hear it: how many times each setter of
// a sorted list store tells it, against GTK's own count in C, and the report
// of a refusal that leaves a handler, led by the signal, the connector the
// program called and the refused call, the entry point after.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Base/Overloading.hpp"
#include "ModelsFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
using namespace Models;

enum Column { Name, Size };

// Two rows, sorted by size ascending unless `sorted` is false.
Gtk::ListStore files(bool sorted) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_INT});
  gtk_list_store_insert_with_values(cOf(store), nullptr, -1, Name, "a", Size, 1, -1);
  gtk_list_store_insert_with_values(cOf(store), nullptr, -1, Name, "b", Size, 2, -1);
  if (sorted) Gtk::treeSortableSetSortColumnId(store, Size, Gtk::SortTypeAscending);
  return store;
}

void countChanges(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer count) { ++*static_cast<int*>(count); }

// The last row, "b", whatever the order.
Gtk::TreeIter lastRow(const Gtk::ListStore& store) {
  const auto [any, row] = Gtk::treeModelGetIterFirst(store);
  EXPECT_TRUE(any);
  if (Gtk::treeModelIterNext(store, row)) return row;
  return std::get<1>(Gtk::treeModelGetIterFirst(store));
}

// What GTK's own setters tell, in C, of one cell written: the binding's
// setters tell the same. On a sorted store, gtk_list_store_set_value tells
// every write twice, gtk_list_store_set (listStoreSet) once but for the sort
// column, which both tell twice.
TEST(ListStoreRowChanged, EachSetterTellsAsGtksOwn) {
  struct Case {
    const char* what;
    bool sorted;
    int column;
    int inC;      // "row-changed" emissions of the C setter
    bool single;  // listStoreSet rather than listStoreSetValue
  };
  const std::vector<Case> cases = {
      {"set value, unsorted", false, Name, 1, false}, {"set, unsorted", false, Name, 1, true},
      {"set value, sorted", true, Name, 2, false},    {"set, sorted", true, Name, 1, true},
      {"set value, sort column", true, Size, 2, false}, {"set, sort column", true, Size, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const lb::GValue value = c.column == Name ? lb::toGValue("c") : lb::toGValue(std::int32_t{5});

    const Gtk::ListStore cStore = files(c.sorted);
    int inC = 0;
    g_signal_connect(cOf(cStore), "row-changed", G_CALLBACK(countChanges), &inC);
    const Gtk::TreeIter cRow = lastRow(cStore);
    if (c.single) {
      gint columns[] = {c.column};
      gtk_list_store_set_valuesv(cOf(cStore), lb::unsafeManagedPtrGetPtr(cRow), columns, value.cValue(), 1);
    } else {
      gtk_list_store_set_value(cOf(cStore), lb::unsafeManagedPtrGetPtr(cRow), c.column, value.cValue());
    }
    EXPECT_EQ(inC, c.inC);

    const Gtk::ListStore store = files(c.sorted);
    int told = 0;
    Gtk::onTreeModelRowChanged(store, [&](const Gtk::TreePath&, const Gtk::TreeIter&) { ++told; });
    const Gtk::TreeIter row = lastRow(store);
    if (c.single) {
      Gtk::listStoreSet(store, row, {c.column}, {value});
    } else {
      Gtk::listStoreSetValue(store, row, c.column, value);
    }
    EXPECT_EQ(told, c.inC);
  }
}

const char* const notUtf8 = "caf\xe9";

// The report's first line, from its start: the program's name, then the lead.
std::string firstWords(const std::string& lead, const std::string& refusal, const std::string& entry) {
  return "(^|\n)[^:\n]+: " + lead + ": " + refusal + "[^\n]* \\(Lumo::Base::Error, uncaught in C callback " + entry +
         "\\)\n";
}

struct Connection {
  const char* what;
  std::function<void(const Gtk::ListStore&, const Gtk::Label&)> connect;
  const char* connector;
};

TEST(HandlerReportDeathTest, ARefusalLeavingAHandlerLeadsWithTheSignalAndItsConnector) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string rowChangedEntry = "lumo_gtk_Lumo_Gtk_Interfaces_TreeModel_run_TreeModelRowChangedCallback";
  const auto refuse = [](const Gtk::Label& label) { Gtk::labelSetText(label, notUtf8); };
  const std::vector<Connection> connections = {
      {"typed, before", [&](const auto& store, const auto& label) {
         Gtk::onTreeModelRowChanged(store, [label, refuse](const Gtk::TreePath&, const Gtk::TreeIter&) { refuse(label); });
       }, "onTreeModelRowChanged"},
      {"typed, after", [&](const auto& store, const auto& label) {
         Gtk::afterTreeModelRowChanged(store, [label, refuse](const Gtk::TreePath&, const Gtk::TreeIter&) { refuse(label); });
       }, "afterTreeModelRowChanged"},
      {"by label", [&](const auto& store, const auto& label) {
         lb::SignalInfoFor<Gtk::ListStore, "rowChanged">::attachHandler(
             store, [label, refuse](const Gtk::ListStore&, const Gtk::TreePath&, const Gtk::TreeIter&) { refuse(label); },
             lb::SignalConnectBefore, std::nullopt);
       }, "TreeModelRowChangedSignalInfo::attachHandler"},
      {"by descriptor", [&](const auto& store, const auto& label) {
         Gtk::TreeModelRowChangedSignalInfo::connect(
             store, [label, refuse](const Gtk::TreeModel&, const Gtk::TreePath&, const Gtk::TreeIter&) { refuse(label); },
             lb::SignalConnectAfter, std::nullopt);
       }, "TreeModelRowChangedSignalInfo::connect"},
  };
  for (const Connection& c : connections) {
    SCOPED_TRACE(c.what);
    EXPECT_DEATH(
        {
          const Gtk::ListStore store = files(true);
          const Gtk::Label label = Gtk::labelNew("");
          c.connect(store, label);
          Gtk::listStoreSet(store, lastRow(store), {Name}, {lb::toGValue("c")});
        },
        firstWords("\"row-changed\" handler connected by " + std::string(c.connector), "labelSetText: the text is not UTF-8",
                   rowChangedEntry));
  }
}

// A handler that holds nothing runs from a cell its connections share; one
// connected by another connector is named for that one.
int clicks = 0;

template <class H>
void connectBoth(const Gtk::Button& button, H handler) {
  Gtk::onButtonClicked(button, handler);
  Gtk::afterButtonClicked(button, handler);
}

TEST(HandlerReportDeathTest, AHandlerHoldingNothingIsNamedForItsOwnConnector) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string entry = "lumo_gtk_Lumo_Gtk_Objects_Button_run_ButtonClickedCallback";
  const auto refuseOnSecond = [] {
    if (++clicks == 2) Gtk::labelSetText(Gtk::labelNew(""), notUtf8);
  };
  EXPECT_DEATH(
      {
        const Gtk::Button button = Gtk::buttonNew();
        connectBoth(button, refuseOnSecond);
        Gtk::buttonClicked(button);
      },
      firstWords("\"clicked\" handler connected by afterButtonClicked", "labelSetText: the text is not UTF-8", entry));
  EXPECT_DEATH(
      {
        const Gtk::Button button = Gtk::buttonNew();
        Gtk::onButtonClicked(button, [] { throw std::runtime_error("the file is gone"); });
        Gtk::buttonClicked(button);
      },
      "(^|\n)[^:\n]+: \"clicked\" handler connected by onButtonClicked: the file is gone \\(std::runtime_error, "
      "uncaught in C callback " + entry + "\\)\n");
  EXPECT_DEATH(
      {
        const Gtk::Button button = Gtk::buttonNew();
        Gtk::onButtonClicked(button, [] { throw 7; });
        Gtk::buttonClicked(button);
      },
      "(^|\n)[^:\n]+: \"clicked\" handler connected by onButtonClicked: int \\(not a std::exception: no message\\), "
      "uncaught in C callback " + entry + "\n");
}

}  // namespace
