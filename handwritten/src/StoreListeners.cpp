// Who has heard a store's row signal when the program's handler runs.
//
// GLib calls a signal's handlers in the order they were connected (handler
// ids rise with each connection; those connected after run last), and GTK's
// views, filters, sort models and combo boxes connect to their model with
// themselves as the handler's data. A handler the program connected before
// one of them runs while that listener has yet to take the change in: a
// change of the store made there reaches the listener first, and the
// listener then takes the earlier change into rows that no longer agree
// with the store's. The same change from a handler every listener ran
// before is what C takes cleanly.
#include <glib-object.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/Trampolines.hpp"
#include "Lumo/Gtk/Guards.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// The listeners whose breaks differ.
enum class Listener : std::uint8_t { TreeView, IconView, Filter, Sort, ComboBox, Other };

Listener kindOf(::GObject* listener) {
  if (GTK_IS_TREE_VIEW(listener)) return Listener::TreeView;
  if (GTK_IS_ICON_VIEW(listener)) return Listener::IconView;
  if (GTK_IS_TREE_MODEL_FILTER(listener)) return Listener::Filter;
  if (GTK_IS_TREE_MODEL_SORT(listener)) return Listener::Sort;
  if (GTK_IS_COMBO_BOX(listener)) return Listener::ComboBox;
  return Listener::Other;
}

const char* nameOf(Listener kind) {
  switch (kind) {
    case Listener::TreeView: return "a tree view";
    case Listener::IconView: return "an icon view";
    case Listener::Filter: return "a filter";
    case Listener::Sort: return "a sort model";
    case Listener::ComboBox: return "a combo box";
    case Listener::Other: break;
  }
  return "a listener";
}

// What a change made before the listener has heard the store's
// "row-inserted" breaks, as C under valgrind shows it (an abort, a crash, a
// read of freed memory; a change that leaves GTK's criticals alone is
// taken): an icon view looks its new item up by position in a list the
// change has shifted, whatever the change; a tree view's tree takes the new
// row after a node another row's change has moved; a filter, a sort model or
// a combo box asks the store of the new row it is told of, which the store
// has freed. (A reordering before a filter or a sort model a tree view shows
// reads freed rows too, but not before a completion's filter: taken.)
bool breaksUnheard(Listener kind, StoreChange change, bool newRow) {
  switch (kind) {
    case Listener::IconView: return true;
    case Listener::TreeView:
      return change == StoreChange::Insertion || (change == StoreChange::Removal && !newRow);
    case Listener::Filter:
    case Listener::Sort:
    case Listener::ComboBox: return change == StoreChange::Removal && newRow;
    case Listener::Other: break;
  }
  return false;
}

// Everything that may listen to a store: each widget of every window
// (a completion's and a combo box's popups are windows of their own) and the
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

void addWidget(GtkWidget* widget, gpointer data) {
  auto& found = *static_cast<std::vector<::GObject*>*>(data);
  found.push_back(G_OBJECT(widget));
  if (GTK_IS_TREE_VIEW(widget)) addModelChain(gtk_tree_view_get_model(GTK_TREE_VIEW(widget)), found);
  if (GTK_IS_ICON_VIEW(widget)) addModelChain(gtk_icon_view_get_model(GTK_ICON_VIEW(widget)), found);
  if (GTK_IS_COMBO_BOX(widget)) addModelChain(gtk_combo_box_get_model(GTK_COMBO_BOX(widget)), found);
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), addWidget, data);
}

std::vector<::GObject*> candidates() {
  std::vector<::GObject*> found;
  GList* windows = gtk_window_list_toplevels();
  for (GList* window = windows; window != nullptr; window = window->next) addWidget(GTK_WIDGET(window->data), &found);
  g_list_free(windows);
  return found;
}

// The id of `listener`'s handler of `signal` on `store`, 0 for none.
gulong handlerOf(::GObject* store, guint signal, gpointer listener) {
  return g_signal_handler_find(store, static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA), signal,
                               0, nullptr, nullptr, listener);
}

guint rowInserted() {
  static const guint signal = g_signal_lookup("row-inserted", GTK_TYPE_TREE_MODEL);
  return signal;
}

guint rowDeleted() {
  static const guint signal = g_signal_lookup("row-deleted", GTK_TYPE_TREE_MODEL);
  return signal;
}

// The store's insertion under way whose "row-inserted" runs the program's
// code now, if any: the innermost run on the store, one of its insertions.
const RunningCall* insertionOn(::GObject* store) {
  for (const RunningCall* running = runningTop; running != nullptr; running = running->outer()) {
    if (running->receiver() != store) continue;
    const std::string_view run = running->cIdentifier();
    const bool insertion = run == "gtk_list_store_append" || run == "gtk_list_store_prepend" ||
                           run == "gtk_list_store_insert" || run == "gtk_list_store_insert_with_valuesv" ||
                           run == "gtk_list_store_insert_after" || run == "gtk_list_store_insert_before" ||
                           run == "gtk_tree_store_append" || run == "gtk_tree_store_prepend" ||
                           run == "gtk_tree_store_insert" || run == "gtk_tree_store_insert_with_valuesv" ||
                           run == "gtk_tree_store_insert_after" || run == "gtk_tree_store_insert_before";
    return insertion ? running : nullptr;
  }
  return nullptr;
}

// Whether `row` (the row a removal removes) is the row the insertion puts
// in: GTK fills the call's own iterator with it before the program's code
// runs, and a store's iterator names its row wherever it stands.
bool isNewRow(const RunningCall& insertion, const void* row) {
  const auto* added = static_cast<const GtkTreeIter*>(insertion.standing().place);
  return row != nullptr && added != nullptr && added->user_data != nullptr &&
         added->user_data == static_cast<const GtkTreeIter*>(row)->user_data;
}

}  // namespace

void refuseChangeBeforeListeners(std::string_view operation, ::GObject* store, StoreChange change, const void* row) {
  if (store == nullptr) return;
  const RunningCall* insertion = insertionOn(store);
  if (insertion == nullptr) return;
  // The program's code runs from a handler of the store's "row-inserted"
  // among those connected without "after", as GTK's listeners are: one
  // connected to run after them runs once they have all heard.
  const GSignalInvocationHint* hint = g_signal_get_invocation_hint(store);
  if (hint == nullptr || hint->signal_id != rowInserted() || (hint->run_type & G_SIGNAL_RUN_LAST) != 0) return;
  void* cell = Lumo::Base::runningHandlerCell();
  const gulong running = cell != nullptr ? handlerOf(store, rowInserted(), cell) : 0;
  if (running == 0) return;
  const bool newRow = change == StoreChange::Removal && isNewRow(*insertion, row);
  for (::GObject* listener : candidates()) {
    const Listener kind = kindOf(listener);
    if (!breaksUnheard(kind, change, newRow) || handlerOf(store, rowInserted(), listener) <= running) continue;
    throw Lumo::Base::Error(std::string(operation),
                            std::string("called from a \"row-inserted\" handler of the store that runs before ") +
                                nameOf(kind) + " listening to it has heard of the new row: GTK would take the row "
                                               "into rows that no longer agree with the store's");
  }
}

bool iconViewHearsDeletions(GtkTreeModel* model) {
  for (::GObject* listener : candidates()) {
    if (GTK_IS_ICON_VIEW(listener) && handlerOf(G_OBJECT(model), rowDeleted(), listener) != 0) return true;
  }
  return false;
}

}  // namespace Lumo::Gtk::Guards
