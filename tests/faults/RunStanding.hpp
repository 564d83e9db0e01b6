// The stores, views and walks the tests of what a run stands on share:
// stores of text rows, a tree view with every row expanded, an icon view
// selecting every row and the calls refused inside its selection's walk, a
// store's walk with a call made at one of its rows, and GTK's messages
// counted.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "Refusing.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace LumoTest::RunStanding {

inline Gtk::ListStore listOf(std::initializer_list<const char*> texts) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_STRING});
  for (const char* text : texts) Gtk::listStoreSet(store, Gtk::listStoreAppend(store), {0}, {lb::toGValue(std::string(text))});
  return store;
}

// Three top-level rows, each with a child that has a child.
inline Gtk::TreeStore treeOfThree() {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  for (int i = 0; i < 3; ++i) Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, std::nullopt)));
  return store;
}

inline Gtk::TreeIter rowAt(const Gtk::TreeModel& model, const char* path) {
  return std::get<1>(Gtk::treeModelGetIter(model, Gtk::treePathNewFromString(path)));
}

inline std::string textOf(const Gtk::TreeModel& model, const Gtk::TreeIter& row) {
  gchar* text = nullptr;
  gtk_tree_model_get(GTK_TREE_MODEL(cOf(model)), static_cast<GtkTreeIter*>(cOf(row)), 0, &text, -1);
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

inline int rowsOf(const Gtk::TreeModel& model) { return Gtk::treeModelIterNChildren(model, std::nullopt); }

// A tree view showing `model`, every row expanded.
inline Gtk::TreeView expandedView(const Gtk::TreeModel& model) {
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(model);
  Gtk::treeViewExpandAll(view);
  return view;
}

// An icon view selecting every row of `model`.
inline Gtk::IconView selectingAll(const Gtk::TreeModel& model) {
  const Gtk::IconView view = Gtk::iconViewNewWithModel(model);
  Gtk::iconViewSetTextColumn(view, 0);
  Gtk::iconViewSetSelectionMode(view, Gtk::SelectionModeMultiple);
  Gtk::iconViewSelectAll(view);
  return view;
}

// What `inside` refuses at the walk's first selected row (`row` of the
// view's model).
inline Names refusedInSelection(const Gtk::IconView& view, const std::function<void(const Gtk::TreePath&)>& inside) {
  OnceRefusing handler;
  Gtk::iconViewSelectedForeach(view, [&](const Gtk::IconView&, const Gtk::TreePath& path) {
    handler([&] { inside(path); });
  });
  return handler.refused;
}

// GTK's messages while it is alive (criticals and warnings of GTK and
// GObject), counted and kept quiet.
struct GtkMessages {
  int count = 0;
  std::vector<std::pair<const char*, guint>> handlers;
  GtkMessages() {
    for (const char* domain : {"Gtk", "GLib-GObject", "GLib"}) {
      handlers.emplace_back(domain, g_log_set_handler(
                                        domain, GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                                        [](const gchar*, GLogLevelFlags, const gchar*, gpointer count) {
                                          ++*static_cast<int*>(count);
                                        },
                                        &count));
    }
  }
  ~GtkMessages() {
    for (const auto& [domain, id] : handlers) g_log_remove_handler(domain, id);
  }
};

// The rows a walk of `model` visits, with `inside` called at `at`.
inline Names walkedWith(const Gtk::TreeModel& model, const std::string& at, const std::function<void()>& inside,
                        Names& refused) {
  Names walked;
  OnceRefusing handler;
  Gtk::treeModelForeach(model, [&](const Gtk::TreeModel&, const Gtk::TreePath& path, const Gtk::TreeIter&) {
    walked.push_back(Gtk::treePathToString(path));
    if (walked.back() == at) handler(inside);
    return false;
  });
  refused.insert(refused.end(), handler.refused.begin(), handler.refused.end());
  return walked;
}

}  // namespace LumoTest::RunStanding
