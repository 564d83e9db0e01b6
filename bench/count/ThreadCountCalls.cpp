// A mail folder's thread counts written as messages go in
// (ThreadCountCalls.hpp).
#include "ThreadCountCalls.hpp"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <cstdlib>
#include <optional>
#include <string>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk/Interfaces/TreeModel.hpp"
#include "Lumo/Gtk/Objects/TreeModelFilter.hpp"
#include "Lumo/Gtk/Objects/TreeStore.hpp"
#include "Lumo/Gtk/Structs/TreeIter.hpp"
#include "Lumo/Gtk/Structs/TreePath.hpp"

namespace {

namespace Gtk = Lumo::Gtk;

// The columns: a thread's or a message's subject, a thread's count, shown.
constexpr int subjectColumn = 0, countColumn = 1, shownColumn = 2;
constexpr int messagesBeforeTakenOut = 200;

// What the handler writes as a row goes in: the new row's parent its
// count, the new row hidden, or the row before it its count.
enum class Written { Parent, NewRowHidden, RowBefore };

// Writes the new message's thread its count.
extern "C" void countInThread(GtkTreeModel* model, GtkTreePath*, GtkTreeIter* told, gpointer) {
  GtkTreeIter thread;
  if (gtk_tree_model_iter_parent(model, &thread, told)) {
    gtk_tree_store_set(GTK_TREE_STORE(model), &thread, countColumn, 2, -1);
  }
}

extern "C" void hideNewRow(GtkTreeModel* model, GtkTreePath*, GtkTreeIter* told, gpointer) {
  gtk_tree_store_set(GTK_TREE_STORE(model), told, shownColumn, FALSE, -1);
}

extern "C" void countInRowBefore(GtkTreeModel* model, GtkTreePath*, GtkTreeIter* told, gpointer) {
  GtkTreeIter before = *told;
  if (gtk_tree_model_iter_previous(model, &before)) {
    gtk_tree_store_set(GTK_TREE_STORE(model), &before, countColumn, 2, -1);
  }
}

GCallback handlerOf(Written written) {
  switch (written) {
    case Written::Parent: return G_CALLBACK(countInThread);
    case Written::NewRowHidden: return G_CALLBACK(hideNewRow);
    case Written::RowBefore: break;
  }
  return G_CALLBACK(countInRowBefore);
}

// The same through the binding.
void connectWrite(Gtk::TreeStore& store, Written written, const Lumo::Base::GValue& count,
                  const Lumo::Base::GValue& hidden) {
  const auto write = [&store, &count, &hidden, written](const Gtk::TreePath&, const Gtk::TreeIter& told) {
    switch (written) {
      case Written::Parent: {
        const auto [under, thread] = Gtk::treeModelIterParent(store, told);
        if (under) Gtk::treeStoreSetValue(store, thread, countColumn, count);
        return;
      }
      case Written::NewRowHidden: Gtk::treeStoreSetValue(store, told, shownColumn, hidden); return;
      case Written::RowBefore: {
        const Gtk::TreeIter before = Gtk::treeIterCopy(told);
        if (Gtk::treeModelIterPrevious(store, before)) Gtk::treeStoreSetValue(store, before, countColumn, count);
        return;
      }
    }
  };
  Gtk::onTreeModelRowInserted(store, write);
}

// The thread a call's message goes under: spread over the store.
int threadOf(long call, int threads) {
  return static_cast<int>((call % messagesBeforeTakenOut) * threads / messagesBeforeTakenOut);
}

// A window showing `filter`, by its visible column, in a tree view of a
// reader's size with every thread expanded, drawn before the calls counted.
GtkWidget* showExpanded(GtkTreeModel* filter) {
  gtk_tree_model_filter_set_visible_column(GTK_TREE_MODEL_FILTER(filter), shownColumn);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = gtk_tree_view_new_with_model(filter);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text",
                                              subjectColumn, nullptr);
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_widget_set_size_request(scrolled, 300, 400);
  gtk_container_add(GTK_CONTAINER(scrolled), view);
  gtk_container_add(GTK_CONTAINER(window), scrolled);
  gtk_widget_show_all(window);
  gtk_tree_view_expand_all(GTK_TREE_VIEW(view));
  while (gtk_events_pending()) gtk_main_iteration();
  return window;
}

// Only the calls are counted: a tree view of thousands of rows is laid out
// from the main loop's idles as its fixture settles, by an amount that
// varies from run to run. Each call puts a message under a thread spread
// over the store, or, with `lines`, appends a top-level row (each thread a
// line of a log).
void threadCount(bool c, int threads, long calls, Written written, bool lines) {
  CALLGRIND_TOGGLE_COLLECT;
  Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_INT, G_TYPE_BOOLEAN});
  GtkTreeStore* raw = GTK_TREE_STORE(store.managedPtr().peek());
  auto* model = GTK_TREE_MODEL(raw);
  for (int i = 0; i < threads; ++i) {
    GtkTreeIter thread;
    gtk_tree_store_insert_with_values(raw, &thread, nullptr, -1, subjectColumn, "thread", countColumn, 1,
                                      shownColumn, TRUE, -1);
    gtk_tree_store_insert_with_values(raw, nullptr, &thread, -1, subjectColumn, "message", shownColumn, TRUE, -1);
  }
  const Lumo::Base::GValue subject = Lumo::Base::toGValue(std::string("message"));
  const Lumo::Base::GValue shown = Lumo::Base::toGValue(true);
  const Lumo::Base::GValue hidden = Lumo::Base::toGValue(false);
  const Lumo::Base::GValue count = Lumo::Base::toGValue(std::int32_t{2});
  std::optional<Gtk::TreeModel> page;
  GtkTreeModel* filter = nullptr;
  if (c) {
    g_signal_connect(raw, "row-inserted", handlerOf(written), nullptr);
    filter = gtk_tree_model_filter_new(model, nullptr);
  } else {
    connectWrite(store, written, count, hidden);
    page = Gtk::treeModelFilterNew(store, std::nullopt);
    filter = GTK_TREE_MODEL(page->managedPtr().peek());
  }
  GtkWidget* window = showExpanded(filter);
  CALLGRIND_TOGGLE_COLLECT;
  for (long i = 0; i < calls; ++i) {
    // Each thread keeps its one message, the log its lines: those put in
    // taken out, uncounted.
    if (i % messagesBeforeTakenOut == 0 && i > 0) {
      CALLGRIND_TOGGLE_COLLECT;
      for (int at = 0; at < messagesBeforeTakenOut; ++at) {
        GtkTreeIter thread, last;
        if (lines) {
          if (gtk_tree_model_iter_nth_child(model, &last, nullptr, threads)) gtk_tree_store_remove(raw, &last);
          continue;
        }
        gtk_tree_model_iter_nth_child(model, &thread, nullptr, threadOf(at, threads));
        const int messages = gtk_tree_model_iter_n_children(model, &thread);
        if (messages > 1 && gtk_tree_model_iter_nth_child(model, &last, &thread, messages - 1)) {
          gtk_tree_store_remove(raw, &last);
        }
      }
      CALLGRIND_TOGGLE_COLLECT;
    }
    if (c) {
      GtkTreeIter thread;
      if (!lines) gtk_tree_model_iter_nth_child(model, &thread, nullptr, threadOf(i, threads));
      gtk_tree_store_insert_with_values(raw, nullptr, lines ? nullptr : &thread, -1, subjectColumn, "message",
                                        shownColumn, TRUE, -1);
    } else if (lines) {
      benchmark::DoNotOptimize(
          Gtk::treeStoreInsertWithValues(store, std::nullopt, -1, {subjectColumn, shownColumn}, {subject, shown}));
    } else {
      // The thread found as C finds it: what is counted is the insertion.
      GtkTreeIter found;
      gtk_tree_model_iter_nth_child(model, &found, nullptr, threadOf(i, threads));
      const Gtk::TreeIter thread = Lumo::Base::newBoxed<Gtk::TreeIter>(&found);
      benchmark::DoNotOptimize(
          Gtk::treeStoreInsertWithValues(store, thread, -1, {subjectColumn, shownColumn}, {subject, shown}));
    }
  }
  CALLGRIND_TOGGLE_COLLECT;
  gtk_widget_destroy(window);
  if (c) g_object_unref(filter);
}

// Writes the thread of the message gone its count: the thread is the
// told path's parent.
extern "C" void countGoneFromThread(GtkTreeModel* model, GtkTreePath* path, gpointer) {
  GtkTreeIter thread;
  GtkTreePath* above = gtk_tree_path_copy(path);
  if (gtk_tree_path_up(above) && gtk_tree_model_get_iter(model, &thread, above)) {
    gtk_tree_store_set(GTK_TREE_STORE(model), &thread, countColumn, 1, -1);
  }
  gtk_tree_path_free(above);
}

// A message taken out of a thread of `threads`, each holding two, that a
// tree view shows through a filter by a visible column, every thread
// expanded; a "row-deleted" handler, connected before the filter, writes
// the thread its count before the filter has heard (judged and taken).
// The messages go from threads spread over the store, and are put back
// uncounted.
void threadCountGone(bool c, int threads, long calls) {
  CALLGRIND_TOGGLE_COLLECT;
  Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_INT, G_TYPE_BOOLEAN});
  GtkTreeStore* raw = GTK_TREE_STORE(store.managedPtr().peek());
  auto* model = GTK_TREE_MODEL(raw);
  for (int i = 0; i < threads; ++i) {
    GtkTreeIter thread;
    gtk_tree_store_insert_with_values(raw, &thread, nullptr, -1, subjectColumn, "thread", countColumn, 2,
                                      shownColumn, TRUE, -1);
    for (int m = 0; m < 2; ++m) {
      gtk_tree_store_insert_with_values(raw, nullptr, &thread, -1, subjectColumn, "message", shownColumn, TRUE, -1);
    }
  }
  const Lumo::Base::GValue count = Lumo::Base::toGValue(std::int32_t{1});
  std::optional<Gtk::TreeModel> page;
  GtkTreeModel* filter = nullptr;
  if (c) {
    g_signal_connect(raw, "row-deleted", G_CALLBACK(countGoneFromThread), nullptr);
    filter = gtk_tree_model_filter_new(model, nullptr);
  } else {
    Gtk::onTreeModelRowDeleted(store, [&store, &count](const Gtk::TreePath& path) {
      const Gtk::TreePath above = Gtk::treePathCopy(path);
      if (!Gtk::treePathUp(above)) return;
      const auto [found, thread] = Gtk::treeModelGetIter(store, above);
      if (found) Gtk::treeStoreSetValue(store, thread, countColumn, count);
    });
    page = Gtk::treeModelFilterNew(store, std::nullopt);
    filter = GTK_TREE_MODEL(page->managedPtr().peek());
  }
  GtkWidget* window = showExpanded(filter);
  CALLGRIND_TOGGLE_COLLECT;
  for (long i = 0; i < calls; ++i) {
    GtkTreeIter thread, message;
    gtk_tree_model_iter_nth_child(model, &thread, nullptr, threadOf(i, threads));
    gtk_tree_model_iter_nth_child(model, &message, &thread, 0);
    if (c) {
      gtk_tree_store_remove(raw, &message);
    } else {
      benchmark::DoNotOptimize(Gtk::treeStoreRemove(store, Lumo::Base::newBoxed<Gtk::TreeIter>(&message)));
    }
    // The thread keeps its two messages: the one gone put back, uncounted.
    CALLGRIND_TOGGLE_COLLECT;
    gtk_tree_store_insert_with_values(raw, nullptr, &thread, -1, subjectColumn, "message", shownColumn, TRUE, -1);
    CALLGRIND_TOGGLE_COLLECT;
  }
  CALLGRIND_TOGGLE_COLLECT;
  gtk_widget_destroy(window);
  if (c) g_object_unref(filter);
}

}  // namespace

bool runThreadCountRow(std::string_view row, bool c, long calls) {
  constexpr std::string_view gone = "thread-count-gone-";
  if (row.starts_with(gone)) {
    const long threads = std::strtol(std::string(row.substr(gone.size())).c_str(), nullptr, 10);
    if (threads <= 0) return false;
    threadCountGone(c, static_cast<int>(threads), calls);
    return true;
  }
  struct Shape {
    std::string_view prefix;
    Written written;
    bool lines;
  };
  static constexpr Shape shapes[] = {
      {"thread-count-", Written::Parent, false},    {"thread-hidden-", Written::NewRowHidden, false},
      {"thread-before-", Written::RowBefore, false}, {"line-hidden-", Written::NewRowHidden, true},
      {"line-before-", Written::RowBefore, true},
  };
  for (const Shape& shape : shapes) {
    if (!row.starts_with(shape.prefix)) continue;
    const long threads = std::strtol(std::string(row.substr(shape.prefix.size())).c_str(), nullptr, 10);
    if (threads <= 0) return false;
    threadCount(c, static_cast<int>(threads), calls, shape.written, shape.lines);
    return true;
  }
  return false;
}
