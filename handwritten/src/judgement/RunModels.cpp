// The chain of models a run walks, from the widget or the model it runs on
// down to the store: what a judged call compares with the models it
// touches. Each link is read from GTK's own getters, as GTK's inline checks
// read a class, and nothing is built.

#include <glib-object.h>
#include <gtk/gtk.h>

#include <vector>

#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards::Runs {

::GObject* selectionsView(::GObject* receiver) {
  if (!GTK_IS_TREE_SELECTION(receiver)) return nullptr;
  return reinterpret_cast<::GObject*>(gtk_tree_selection_get_tree_view(GTK_TREE_SELECTION(receiver)));
}

GtkTreeModel* shownModel(::GObject* receiver) {
  if (GTK_IS_TREE_VIEW(receiver)) return gtk_tree_view_get_model(GTK_TREE_VIEW(receiver));
  if (GTK_IS_ICON_VIEW(receiver)) return gtk_icon_view_get_model(GTK_ICON_VIEW(receiver));
  if (::GObject* view = selectionsView(receiver)) return gtk_tree_view_get_model(GTK_TREE_VIEW(view));
  // The widgets whose work calls a function of the program's with rows of
  // the model they show (GivenFunctions.cpp).
  if (GTK_IS_COMBO_BOX(receiver)) return gtk_combo_box_get_model(GTK_COMBO_BOX(receiver));
  if (GTK_IS_ENTRY_COMPLETION(receiver)) return gtk_entry_completion_get_model(GTK_ENTRY_COMPLETION(receiver));
  return nullptr;
}

GtkTreeModel* childModel(GtkTreeModel* model) {
  if (GTK_IS_TREE_MODEL_FILTER(model)) return gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(model));
  if (GTK_IS_TREE_MODEL_SORT(model)) return gtk_tree_model_sort_get_model(GTK_TREE_MODEL_SORT(model));
  return nullptr;
}

namespace {

// A store's own class, asked without GLib's search of a type's ancestry:
// the one a program makes nearly always.
bool isPlainStore(::GObject* model) {
  const GType type = G_OBJECT_TYPE(model);
  return type == GTK_TYPE_TREE_STORE || type == GTK_TYPE_LIST_STORE;
}

// The model a run on `receiver` walks first: a tree view, the usual
// receiver, asked before GLib's longer search of a model's interface.
GtkTreeModel* firstModelOf(::GObject* receiver) {
  if (receiver != nullptr && G_OBJECT_TYPE(receiver) == GTK_TYPE_TREE_VIEW) {
    return gtk_tree_view_get_model(GTK_TREE_VIEW(receiver));
  }
  return GTK_IS_TREE_MODEL(receiver) ? GTK_TREE_MODEL(receiver) : shownModel(receiver);
}

}  // namespace

std::vector<GtkTreeModel*> modelsOf(::GObject* receiver) {
  std::vector<GtkTreeModel*> chain;
  for (GtkTreeModel* model = firstModelOf(receiver); model != nullptr; model = childModel(model)) {
    chain.push_back(model);
    if (isPlainStore(G_OBJECT(model))) break;
  }
  return chain;
}

bool walksModel(::GObject* receiver, const ::GObject* model) {
  for (GtkTreeModel* walked = firstModelOf(receiver); walked != nullptr; walked = childModel(walked)) {
    if (G_OBJECT(walked) == model) return true;
    if (isPlainStore(G_OBJECT(walked))) return false;
  }
  return false;
}

bool isStore(::GObject* model) {
  return model != nullptr && (isPlainStore(model) || GTK_IS_LIST_STORE(model) || GTK_IS_TREE_STORE(model));
}

bool showsFilter(::GObject* receiver) {
  for (GtkTreeModel* model = firstModelOf(receiver); model != nullptr; model = childModel(model)) {
    if (isPlainStore(G_OBJECT(model))) return false;
    if (GTK_IS_TREE_MODEL_FILTER(model)) return true;
  }
  return false;
}

}  // namespace Lumo::Gtk::Guards::Runs
