// A combo box's row separator function that removes the row GTK asks it of
// while the combo box builds its menu: GTK steps on from its own iterator
// of the row. A removal through that iterator moves it on to the next row;
// one through a copy of it (or an iterator found again) leaves it on the
// freed row (C: g_sequence_iter_next reads it, under valgrind, a list store
// or a tree store alike). Another row's removal is clean. Each case holds
// what its C twin did.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "BatchedCases.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

enum class Through { GtksIterator, Copy, AnotherRow };

struct Case {
  Through through;
  bool treeStore;
};

std::string nameOf(const Case& c) {
  static const char* const ways[] = {"through GTK's iterator", "through a copy of it", "another row"};
  return std::string("the row removed ") + ways[static_cast<int>(c.through)] + (c.treeStore ? ", a tree store" : ", a list store");
}

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

// Five rows in a combo box with a menu's look, built as it is shown: the
// function removes at the third row asked of. What the library refused
// ("-": nothing).
std::string run(const Case& c) {
  const Gtk::TreeModel model = [&]() -> Gtk::TreeModel {
    if (c.treeStore) {
      const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
      for (int i = 0; i < 5; ++i) Gtk::treeStoreAppend(store, std::nullopt);
      return Gtk::TreeModel(store);
    }
    const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
    for (int i = 0; i < 5; ++i) Gtk::listStoreAppend(store);
    return Gtk::TreeModel(store);
  }();
  const Gtk::ComboBox box = Gtk::comboBoxNewWithModel(model);
  const Gtk::CellRenderer text = Gtk::cellRendererTextNew();
  Gtk::cellLayoutPackStart(box, text, true);
  std::string refused = "-";
  bool done = false;
  Gtk::comboBoxSetRowSeparatorFunc(box, [&](const Gtk::TreeModel& shown, const Gtk::TreeIter& row) {
    if (done || Gtk::treePathGetIndices(Gtk::treeModelGetPath(shown, row)).value_or(std::vector<int>{}) != std::vector<int>{2}) return false;
    done = true;
    const auto remove = [&](const Gtk::TreeIter& removed) {
      try {
        if (c.treeStore) {
          Gtk::treeStoreRemove(lb::unsafeCastTo<Gtk::TreeStore>(shown), removed);
        } else {
          Gtk::listStoreRemove(lb::unsafeCastTo<Gtk::ListStore>(shown), removed);
        }
      } catch (const lb::Error& e) {
        refused = e.operation();
      }
    };
    // A wrapper kept of GTK's iterator is a copy of it: GTK's own is the
    // one the function is handed.
    switch (c.through) {
      case Through::GtksIterator: remove(row); break;
      case Through::Copy: remove(Gtk::treeIterCopy(row)); break;
      case Through::AnotherRow: remove(std::get<1>(Gtk::treeModelIterNthChild(shown, std::nullopt, 4))); break;
    }
    return false;
  });
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(cOf(box)));
  gtk_widget_show_all(window);
  turn();
  Gtk::comboBoxPopup(box);
  turn();
  Gtk::comboBoxPopdown(box);
  turn();
  gtk_widget_destroy(window);
  turn();
  return done ? refused : "(not asked)";
}

}  // namespace

TEST(ComboMenuBuilds, TheRowAskedOfRemovedThroughACopyIsRefused) {
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const bool treeStore : {false, true}) {
    for (const Through through : {Through::GtksIterator, Through::Copy, Through::AnotherRow}) {
      cases.push_back({through, treeStore});
      expected.push_back(through != Through::Copy ? "-" : treeStore ? "treeStoreRemove" : "listStoreRemove");
    }
  }
  BatchedCases::expectReports(cases, expected, run, [](const Case& c) { return nameOf(c); });
}
