// A store's "row-changed" or "row-has-child-toggled" handler, connected
// before a filter a tree view shows (or before the view itself), that
// removes the told row: a to-do list dropping the task just marked done.
// GLib hands every handler of one emission the same iterator, GTK's
// listeners' too, and the store's removal through it moves it on to the row
// after (a tree store's, to the next sibling): where a row follows, the
// listeners are told of that live row at the told path. Each case was run in
// C under valgrind: through the told iterator with a row after it, clean
// with the right rows; where the told row was the last (the iterator then
// names no row) or removed through a copy, the filter reads the freed row
// (1-3 invalid reads, a crash where its function reads the row). The cases
// run some tens to a child, each child starting GTK on a display connection
// of its own.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "BatchedCases.hpp"
#include "ShownWindow.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

constexpr int storeRows = 5;

// Who hears the signal after the program's handler: a filter shown in a
// tree view, deciding by its visible column (the done column: the view
// shows the done tasks), by a function that reads the done column, or by
// one that reads nothing; or the tree view over the store itself.
enum class Listener { FilterByColumn, FilterByFunction, FilterReadingNothing, TreeView };

const char* nameOf(Listener listener) {
  static const char* const names[] = {"a filter by its visible column", "a filter by a function reading the row",
                                      "a filter by a function reading nothing", "a tree view over the store"};
  return names[static_cast<int>(listener)];
}

// The signal: the told row's done cell set, or a first child put in under it.
enum class Signal { Changed, Toggled };

// The row told: the first, one in the middle, the last.
enum class Place { First, Middle, Last };

int indexOf(Place place) { return place == Place::First ? 0 : place == Place::Middle ? storeRows / 2 : storeRows - 1; }

struct Case {
  bool tree;
  Signal signal;
  Listener listener;
  Place place;
  bool throughCopy;  // removed through treeIterCopy of the told iterator
};

std::string nameOf(const Case& c) {
  static const char* const places[] = {"the first row", "a middle row", "the last row"};
  return std::string(c.tree ? "tree store, " : "list store, ") +
         (c.signal == Signal::Changed ? "\"row-changed\", " : "\"row-has-child-toggled\", ") + nameOf(c.listener) +
         ", " + places[static_cast<int>(c.place)] + (c.throughCopy ? " removed through a copy" : " removed as told");
}

gboolean notDone(GtkTreeModel* model, GtkTreeIter* row, gpointer) {
  gboolean done = FALSE;
  gtk_tree_model_get(model, row, 1, &done, -1);
  return !done;
}

gboolean everyRow(GtkTreeModel*, GtkTreeIter*, gpointer) { return TRUE; }

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

// The rows a model shows, by their text, one level after another.
std::string textsOf(GtkTreeModel* model, GtkTreeIter* parent = nullptr) {
  std::string texts;
  GtkTreeIter child;
  for (gboolean ok = gtk_tree_model_iter_children(model, &child, parent); ok;
       ok = gtk_tree_model_iter_next(model, &child)) {
    gchar* text = nullptr;
    gtk_tree_model_get(model, &child, 0, &text, -1);
    texts += std::string(text != nullptr ? text : "?") + " ";
    g_free(text);
    const std::string below = textsOf(model, &child);
    if (!below.empty()) texts += "(" + below + ") ";
  }
  return texts;
}

// The case through the library: what it refused (the operation's name, or
// "-"); where it took the removal, whether the filter shows what it would
// show of the store's rows were it made anew ("rows differ" otherwise).
std::string run(const Case& c) {
  std::optional<Gtk::ListStore> list;
  std::optional<Gtk::TreeStore> tree;
  if (c.tree) tree = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_BOOLEAN});
  else list = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_BOOLEAN});
  const Gtk::TreeModel model = list ? Gtk::TreeModel(*list) : Gtk::TreeModel(*tree);
  auto* store = GTK_TREE_MODEL(lb::unsafeManagedPtrGetPtr(model));
  for (int i = 0; i < storeRows; ++i) {
    const std::vector<lb::GValue> cells{lb::toGValue("task " + std::to_string(i)), lb::toGValue(false)};
    if (list) Gtk::listStoreInsertWithValuesv(*list, -1, {0, 1}, cells);
    else Gtk::treeStoreInsertWithValues(*tree, std::nullopt, -1, {0, 1}, cells);
  }
  std::string refused = "-";
  bool armed = false;
  const auto removeTold = [&](const Gtk::TreePath&, const Gtk::TreeIter& row) {
    if (!armed) return;
    armed = false;
    try {
      // A copy of the wrapper copies GTK's iterator too.
      const auto remove = [&](const Gtk::TreeIter& removed) {
        if (list) Gtk::listStoreRemove(*list, removed);
        else Gtk::treeStoreRemove(*tree, removed);
      };
      if (c.throughCopy) remove(Gtk::treeIterCopy(row));
      else remove(row);
    } catch (const lb::Error& e) {
      refused = e.operation();
    }
  };
  if (c.signal == Signal::Changed) Gtk::onTreeModelRowChanged(model, removeTold);
  else Gtk::onTreeModelRowHasChildToggled(model, removeTold);
  GtkTreeModel* shown = store;
  if (c.listener != Listener::TreeView) {
    shown = gtk_tree_model_filter_new(store, nullptr);
    auto* filter = GTK_TREE_MODEL_FILTER(shown);
    if (c.listener == Listener::FilterByColumn) gtk_tree_model_filter_set_visible_column(filter, 1);
    else gtk_tree_model_filter_set_visible_func(filter, c.listener == Listener::FilterByFunction ? notDone : everyRow,
                                                nullptr, nullptr);
  }
  GtkWidget* view = gtk_tree_view_new_with_model(shown);
  if (shown != store) g_object_unref(shown);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text", 0,
                                              nullptr);
  ShownWindow window;
  window.show(lb::wrapObject<Gtk::Widget>(GTK_WIDGET(g_object_ref_sink(view))));
  turn();
  armed = true;
  const Gtk::TreeIter told = std::get<1>(Gtk::treeModelIterNthChild(model, std::nullopt, indexOf(c.place)));
  if (c.signal == Signal::Changed) {
    if (list) Gtk::listStoreSetValue(*list, told, 1, lb::toGValue(true));
    else Gtk::treeStoreSetValue(*tree, told, 1, lb::toGValue(true));
  } else {
    Gtk::treeStoreInsertWithValues(*tree, told, -1, {0, 1}, {lb::toGValue(std::string("step")), lb::toGValue(false)});
  }
  turn();
  if (refused != "-") return refused;
  if (shown == store) return "-";
  // A filter made anew over the store now shows what the view's should.
  GtkTreeModel* anew = gtk_tree_model_filter_new(store, nullptr);
  if (c.listener == Listener::FilterByColumn) gtk_tree_model_filter_set_visible_column(GTK_TREE_MODEL_FILTER(anew), 1);
  else gtk_tree_model_filter_set_visible_func(GTK_TREE_MODEL_FILTER(anew),
                                              c.listener == Listener::FilterByFunction ? notDone : everyRow, nullptr,
                                              nullptr);
  const bool same = textsOf(anew) == textsOf(gtk_tree_view_get_model(GTK_TREE_VIEW(view)));
  g_object_unref(anew);
  return same ? "-" : "rows differ";
}

}  // namespace

// The told row removed as told wherever a row follows it: taken, the
// filter showing the right rows. Where it was the last, the listeners are
// told of an iterator that names no row (GTK's criticals; a function that
// reads it crashes), and through a copy of the freed row, which a filter by
// its column or by a function reads before it finds the row by its path
// (1-3 invalid reads): refused, one reading nothing among them, as the
// library does not tell what a function reads.
TEST(ToldRemovals, TheToldRowRemovedAsToldIsTakenWhereARowFollowsIt) {
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const bool tree : {false, true}) {
    const std::string remove = tree ? "treeStoreRemove" : "listStoreRemove";
    for (const Listener listener :
         {Listener::FilterByColumn, Listener::FilterByFunction, Listener::FilterReadingNothing}) {
      for (const Place place : {Place::First, Place::Middle, Place::Last}) {
        for (const bool throughCopy : {false, true}) {
          cases.push_back({tree, Signal::Changed, listener, place, throughCopy});
          expected.push_back(throughCopy || place == Place::Last ? remove : "-");
        }
      }
    }
  }
  BatchedCases::expectReports(cases, expected, run, [](const Case& c) { return nameOf(c); });
}

// A tree store's first child put in under the told row: the tree view, and
// a filter, find a row at the told path and read the told iterator, which
// names the next sibling where the row was removed as told (C: clean), the
// freed row where removed through a copy. Without a sibling after it, the
// path names none of their rows: taken.
TEST(ToldRemovals, ARowGainingAChildRemovedAsToldIsTakenWhereASiblingFollowsIt) {
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Listener listener : {Listener::TreeView, Listener::FilterByColumn, Listener::FilterByFunction}) {
    for (const Place place : {Place::First, Place::Middle, Place::Last}) {
      for (const bool throughCopy : {false, true}) {
        cases.push_back({true, Signal::Toggled, listener, place, throughCopy});
        expected.push_back(throughCopy && place != Place::Last ? "treeStoreRemove" : "-");
      }
    }
  }
  BatchedCases::expectReports(cases, expected, run, [](const Case& c) { return nameOf(c); });
}
