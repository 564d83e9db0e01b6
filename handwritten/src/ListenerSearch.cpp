// Where the judgement of a store's change looks for GTK's listeners of the
// store: GTK keeps no list of who connected to a model, so the library
// gathers whatever may be one (each window's widgets, the views it made or
// gave a model, and the models those show) and the judgement keeps those
// whose handler of the store's signal it finds.
#include <glib-object.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

#include "ListenerSearch.hpp"
#include "Lumo/Gtk/Guards.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// Everything that may listen to a store: each widget of every window
// (a completion's and a combo box's popups are windows of their own), the
// views given the store through the binding wherever they are, and the
// filters and sort models the views among them show, down to the store.
void addModelChain(GtkTreeModel* model, std::vector<::GObject*>& found) {
  for (; model != nullptr;) {
    found.push_back(G_OBJECT(model));
    if (GTK_IS_TREE_MODEL_FILTER(model)) {
      model = gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(model));
    } else if (GTK_IS_TREE_MODEL_SORT(model)) {
      model = gtk_tree_model_sort_get_model(GTK_TREE_MODEL_SORT(model));
    } else {
      model = nullptr;
    }
  }
}

void addShown(GtkWidget* widget, std::vector<::GObject*>& found) {
  if (GTK_IS_TREE_VIEW(widget)) addModelChain(gtk_tree_view_get_model(GTK_TREE_VIEW(widget)), found);
  if (GTK_IS_ICON_VIEW(widget)) addModelChain(gtk_icon_view_get_model(GTK_ICON_VIEW(widget)), found);
  if (GTK_IS_COMBO_BOX(widget)) addModelChain(gtk_combo_box_get_model(GTK_COMBO_BOX(widget)), found);
}

void addWidget(GtkWidget* widget, gpointer data) {
  auto& found = *static_cast<std::vector<::GObject*>*>(data);
  found.push_back(G_OBJECT(widget));
  addShown(widget, found);
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), addWidget, data);
}

// The views the binding made or gave a model, and the filters and sort
// models it made, each weakly (marked so, to be noted once): one finalized
// leaves an empty reference, dropped by the next search, or by a note that
// finds its list doubled since the last.
struct Noted {
  std::vector<GWeakRef*> refs;
  std::size_t kept = 64;
};

Noted& notedViews() {
  // Never destroyed: a view may outlive the library's statics, and GLib
  // holds each reference's address until it is cleared.
  static auto& views = *new Noted;
  return views;
}

Noted& notedModels() {
  static auto& models = *new Noted;
  return models;
}

GQuark notedQuark() {
  static const GQuark quark = g_quark_from_static_string("lumo-gtk-listening-view");
  return quark;
}

// Calls `use` with each noted object still alive, and drops the others.
template <class Use>
void eachNoted(Noted& noted, Use use) {
  std::erase_if(noted.refs, [&](GWeakRef* ref) {
    ::GObject* object = static_cast<::GObject*>(g_weak_ref_get(ref));
    if (object == nullptr) {
      g_weak_ref_clear(ref);
      delete ref;
      return true;
    }
    use(object);
    g_object_unref(object);
    return false;
  });
}

void note(Noted& noted, ::GObject* object) {
  if (object == nullptr || g_object_get_qdata(object, notedQuark()) != nullptr) return;
  g_object_set_qdata(object, notedQuark(), GINT_TO_POINTER(1));
  if (noted.refs.size() >= 2 * noted.kept) {
    eachNoted(noted, [](::GObject*) {});
    noted.kept = std::max<std::size_t>(64, noted.refs.size());
  }
  auto* ref = new GWeakRef;
  g_weak_ref_init(ref, object);
  noted.refs.push_back(ref);
}

void addNotedViews(std::vector<::GObject*>& found) {
  // A view is held by whoever holds it; the search only reads it.
  eachNoted(notedViews(), [&](::GObject* view) {
    found.push_back(view);
    addShown(GTK_WIDGET(view), found);
  });
}

}  // namespace

std::vector<::GObject*> Listeners::candidates() {
  std::vector<::GObject*> found;
  GList* windows = gtk_window_list_toplevels();
  for (GList* window = windows; window != nullptr; window = window->next) addWidget(GTK_WIDGET(window->data), &found);
  g_list_free(windows);
  addNotedViews(found);
  return found;
}

std::vector<::GObject*> Listeners::unshownModels(const std::vector<::GObject*>& shown) {
  std::vector<::GObject*> unshown;
  eachNoted(notedModels(), [&](::GObject* model) {
    if (std::find(shown.begin(), shown.end(), model) == shown.end()) unshown.push_back(model);
  });
  return unshown;
}

bool Listeners::madeByLibrary(::GObject* model) {
  return (GTK_IS_TREE_MODEL_FILTER(model) || GTK_IS_TREE_MODEL_SORT(model)) &&
         g_object_get_qdata(model, notedQuark()) != nullptr;
}

void noteListeningView(GtkWidget* view) { note(notedViews(), G_OBJECT(view)); }

void noteListeningModel(gpointer model) {
  if (GTK_IS_TREE_MODEL_FILTER(model) || GTK_IS_TREE_MODEL_SORT(model)) note(notedModels(), G_OBJECT(model));
}

void noteListeningModelMade(::GObject* model, const char*, const ::GValue*) { noteListeningModel(model); }

bool iconViewHearsDeletions(GtkTreeModel* model) {
  static const guint deleted = g_signal_lookup("row-deleted", GTK_TYPE_TREE_MODEL);
  for (::GObject* listener : Listeners::candidates()) {
    if (GTK_IS_ICON_VIEW(listener) &&
        g_signal_handler_find(model, static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA), deleted, 0,
                              nullptr, nullptr, listener) != 0) {
      return true;
    }
  }
  return false;
}

}  // namespace Lumo::Gtk::Guards
