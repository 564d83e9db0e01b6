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

// Where a change falls: the level (its parent's path; an empty path for
// the top level) and its index there, as GTK tells the listeners.
struct Place {
  GtkTreePath* level = nullptr;
  int index = 0;
  Place() = default;
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;
  ~Place() {
    if (level != nullptr) gtk_tree_path_free(level);
  }
};

int depthOf(const Place& place) { return gtk_tree_path_get_depth(place.level); }

// The level of `row` (a row of the store) and its index there.
void placeOf(GtkTreeModel* store, const GtkTreeIter* row, Place& place) {
  GtkTreePath* path = gtk_tree_model_get_path(store, const_cast<GtkTreeIter*>(row));
  const int depth = gtk_tree_path_get_depth(path);
  place.index = depth > 0 ? gtk_tree_path_get_indices(path)[depth - 1] : 0;
  if (depth > 0) gtk_tree_path_up(path);
  place.level = path;
}

// The level under `parent` (none: the top level), and the count of its rows.
int levelUnder(GtkTreeModel* store, const GtkTreeIter* parent, Place& place) {
  place.level = parent != nullptr ? gtk_tree_model_get_path(store, const_cast<GtkTreeIter*>(parent)) : gtk_tree_path_new();
  return gtk_tree_model_iter_n_children(store, const_cast<GtkTreeIter*>(parent));
}

// What the listeners are told of a change: where it falls, or false where
// it changes no row (a row swapped with itself, the sort the store has).
bool placeOfChange(GtkTreeModel* store, StoreChange change, const void* row, const void* other, int position,
                   Place& place) {
  const auto* iter = static_cast<const GtkTreeIter*>(row);
  const auto* second = static_cast<const GtkTreeIter*>(other);
  switch (change) {
    case StoreChange::Removal:
    case StoreChange::Reordering:
      if (iter != nullptr) placeOf(store, iter, place);
      else levelUnder(store, second, place);
      return true;
    case StoreChange::Swap:
      if (iter == nullptr || second == nullptr || iter->user_data == second->user_data) return false;
      placeOf(store, iter, place);
      return true;
    case StoreChange::Insertion: {
      const int count = levelUnder(store, second, place);
      place.index = position < 0 || position > count ? count : position;
      return true;
    }
    case StoreChange::InsertionBefore:
    case StoreChange::InsertionAfter: {
      const bool before = change == StoreChange::InsertionBefore;
      if (iter != nullptr) {
        placeOf(store, iter, place);
        if (!before) ++place.index;
      } else {
        const int count = levelUnder(store, second, place);
        place.index = before ? count : 0;
      }
      return true;
    }
    case StoreChange::Clear: levelUnder(store, nullptr, place); return true;
    case StoreChange::Sorting: {
      int column = 0;
      GtkSortType order = GTK_SORT_ASCENDING;
      const bool sorted = gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(store), &column, &order);
      const bool same = (sorted || column == GTK_TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID) && column == position &&
                        other != nullptr && static_cast<int>(order) == *static_cast<const std::int32_t*>(other);
      // Unsorted, or by a default function it lacks, GTK moves no row.
      const bool none = position == GTK_TREE_SORTABLE_UNSORTED_SORT_COLUMN_ID ||
                        (position == GTK_TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID &&
                         !gtk_tree_sortable_has_default_sort_func(GTK_TREE_SORTABLE(store)));
      if (same || none) return false;
      levelUnder(store, nullptr, place);
      return true;
    }
  }
  return false;
}

// The new row as GTK tells the listeners of it once the handlers before
// them have run: its level, the index it was put in at, and the rows the
// listeners hold there meanwhile (all the store has but the new row).
struct NewRow {
  Place place;
  int held = 0;
  bool removed = false;  // the change removes the new row itself
};

// Whether the change breaks a listener of `kind` that has yet to hear of
// `added`, as C under valgrind shows it (an abort, a crash, a read of freed
// memory; where GTK only warns, taken). A tree view and an icon view keep
// a node or an item for each row they hold, found by its index: an
// insertion past those rows, a removal of one it does not hold, or the new
// row then told at an index past them, breaks it (the tree view's tree
// aborts; the icon view traps, or crashes on its missing item). A tree view
// holds a level below the top only where it shows the parent expanded; an
// icon view, only the top level, whose every reordering it takes by the
// store's count of rows, one more than it holds. A sort model keeps each
// row's iterator at its index: a change anywhere but past the last row,
// or a removal but of one before the new row put in last, leaves it holding
// a freed row, or rows out of step with the store's, whose removal later
// reads freed memory. A filter (whose rows its visible function decides)
// and a combo box ask the store of the new row they are told of: only its
// removal breaks them.
bool breaksUnheard(Listener kind, ::GObject* listener, StoreChange change, const Place& at, const NewRow& added) {
  const bool sameLevel = gtk_tree_path_compare(at.level, added.place.level) == 0;
  const int held = added.held, told = added.place.index;
  const bool insertion = change == StoreChange::Insertion || change == StoreChange::InsertionBefore ||
                         change == StoreChange::InsertionAfter;
  const bool reordering =
      change == StoreChange::Reordering || change == StoreChange::Swap || change == StoreChange::Sorting;
  switch (kind) {
    case Listener::TreeView:
      if (!sameLevel) return false;
      if (depthOf(at) > 0 && !gtk_tree_view_row_expanded(GTK_TREE_VIEW(listener), at.level)) return false;
      if (insertion) return at.index > held && held > 0;
      if (change == StoreChange::Removal) return at.index < held && told == held && held >= 2;
      return false;
    case Listener::IconView:
      if (depthOf(added.place) > 0 || depthOf(at) > 0) return false;
      if (insertion) return at.index > held;
      if (change == StoreChange::Removal) return at.index >= held || told == held;
      if (change == StoreChange::Sorting) return held >= 1;  // a single row is not reordered
      return change == StoreChange::Clear || reordering;
    case Listener::Sort:
      if (depthOf(added.place) > 0 || !sameLevel) return false;
      if (insertion) return at.index != held + 1;
      if (change == StoreChange::Removal) return !(at.index < told && told == held);
      return change == StoreChange::Reordering || change == StoreChange::Swap;
    case Listener::Filter:
    case Listener::ComboBox: return change == StoreChange::Removal && added.removed;
    case Listener::Other: break;
  }
  return false;
}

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

// The views noted as given a model, each weakly: a view destroyed leaves
// an empty reference, dropped when the next is noted.
std::vector<GWeakRef*>& notedViews() {
  static std::vector<GWeakRef*> views;
  return views;
}

void addNotedViews(std::vector<::GObject*>& found) {
  for (GWeakRef* noted : notedViews()) {
    ::GObject* view = static_cast<::GObject*>(g_weak_ref_get(noted));
    if (view == nullptr) continue;
    found.push_back(view);
    addShown(GTK_WIDGET(view), found);
    // The view is held by whoever holds it; the search only reads it.
    g_object_unref(view);
  }
}

std::vector<::GObject*> candidates() {
  std::vector<::GObject*> found;
  GList* windows = gtk_window_list_toplevels();
  for (GList* window = windows; window != nullptr; window = window->next) addWidget(GTK_WIDGET(window->data), &found);
  g_list_free(windows);
  addNotedViews(found);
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
                           run == "gtk_tree_store_append" || run == "gtk_tree_store_prepend" ||
                           run == "gtk_tree_store_insert" || run == "gtk_tree_store_insert_with_valuesv";
    return insertion ? running : nullptr;
  }
  return nullptr;
}

// The new row of `insertion` as its listeners will be told of it. GTK tells
// every handler the same path, fixed when the row went in: it is read at the
// first change judged inside the insertion and kept for the changes after
// (the record names the run and its row, which no later run shares while
// this one lasts). A change that removed the new row leaves nothing to tell
// by: `gone`.
struct Told {
  const RunningCall* run = nullptr;
  const void* node = nullptr;
  int index = 0;
  bool gone = false;
};
thread_local Told told;

const GtkTreeIter* newRowOf(const RunningCall& insertion) {
  const auto* added = static_cast<const GtkTreeIter*>(insertion.standing().place);
  return added != nullptr && added->user_data != nullptr ? added : nullptr;
}

bool sameRow(const GtkTreeIter* a, const void* b) {
  return a != nullptr && b != nullptr && a->user_data == static_cast<const GtkTreeIter*>(b)->user_data;
}

[[noreturn]] void refuse(std::string_view operation, Listener kind) {
  throw Lumo::Base::Error(std::string(operation),
                          std::string("called from a \"row-inserted\" handler of the store that runs before ") +
                              nameOf(kind) + " listening to it has heard of the new row: GTK would take the row "
                                             "into rows that no longer agree with the store's");
}

}  // namespace

void refuseChangeBeforeListeners(std::string_view operation, ::GObject* store, StoreChange change, const void* row,
                                 const void* other, int position) {
  if (store == nullptr || !GTK_IS_TREE_MODEL(store)) return;
  const RunningCall* insertion = insertionOn(store);
  if (insertion == nullptr) return;
  // The program's code runs from a handler of the store's "row-inserted"
  // among those connected without "after", as GTK's listeners are: one
  // connected to run after them runs once they have all heard.
  const GSignalInvocationHint* hint = g_signal_get_invocation_hint(store);
  if (hint == nullptr || hint->signal_id != rowInserted() || (hint->run_type & G_SIGNAL_RUN_LAST) != 0) return;
  void* cell = Lumo::Base::runningHandlerCell();
  const gulong running = cell != nullptr ? handlerOf(store, rowInserted(), cell) : 0;
  const GtkTreeIter* added = newRowOf(*insertion);
  if (running == 0 || added == nullptr) return;
  std::vector<::GObject*> unheard;
  for (::GObject* listener : candidates()) {
    if (kindOf(listener) != Listener::Other && handlerOf(store, rowInserted(), listener) > running) {
      unheard.push_back(listener);
    }
  }
  auto* model = GTK_TREE_MODEL(store);
  if (told.run != insertion || told.node != added->user_data) {
    told = Told{insertion, added->user_data, 0, false};
    Place first;
    placeOf(model, added, first);
    told.index = first.index;
  }
  // Once the new row is gone the listeners are told of a row the store no
  // longer has: nothing left to judge by.
  if (told.gone || unheard.empty()) return;
  NewRow heard;
  GtkTreeIter parent;
  const bool under = gtk_tree_model_iter_parent(model, &parent, const_cast<GtkTreeIter*>(added));
  heard.held = levelUnder(model, under ? &parent : nullptr, heard.place) - 1;
  heard.place.index = told.index;
  heard.removed = change == StoreChange::Clear ||
                  (change == StoreChange::Removal &&
                   (sameRow(added, row) || (GTK_IS_TREE_STORE(store) && row != nullptr &&
                                            gtk_tree_store_is_ancestor(GTK_TREE_STORE(store),
                                                                       const_cast<GtkTreeIter*>(static_cast<const GtkTreeIter*>(row)),
                                                                       const_cast<GtkTreeIter*>(added)))));
  Place at;
  if (!placeOfChange(model, change, row, other, position, at)) return;
  for (::GObject* listener : unheard) {
    const Listener kind = kindOf(listener);
    if (breaksUnheard(kind, listener, change, at, heard)) refuse(operation, kind);
  }
  told.gone = heard.removed;
}

void noteModelListener(GtkWidget* view, ::GObject* model) {
  if (view == nullptr || model == nullptr) return;
  std::vector<GWeakRef*>& views = notedViews();
  bool noted = false;
  std::erase_if(views, [&](GWeakRef* ref) {
    ::GObject* held = static_cast<::GObject*>(g_weak_ref_get(ref));
    if (held == nullptr) {
      g_weak_ref_clear(ref);
      delete ref;
      return true;
    }
    noted = noted || held == G_OBJECT(view);
    g_object_unref(held);
    return false;
  });
  if (noted) return;
  auto* ref = new GWeakRef;
  g_weak_ref_init(ref, view);
  views.push_back(ref);
}

bool iconViewHearsDeletions(GtkTreeModel* model) {
  for (::GObject* listener : candidates()) {
    if (GTK_IS_ICON_VIEW(listener) && handlerOf(G_OBJECT(model), rowDeleted(), listener) != 0) return true;
  }
  return false;
}

}  // namespace Lumo::Gtk::Guards
