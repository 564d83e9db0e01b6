// The plainest calls of the benchmarks, through GTK's C API and through the
// binding, run a given number of times:
//
//   plain-calls ROW FORM CALLS      ROW: visible | parent | label | row-text |
//                                        made-destroyed | packed-destroyed |
//                                        store-text |
//                                        connect | tree-insert | tree-prepend |
//                                        tree-append-below-N |
//                                        tree-insert-values | list-remove |
//                                        list-remove-cleared |
//                                        mark-insert | mark-remove |
//                                        walk | walk-selected-icons |
//                                        walk-selected-rows | walk-expanded |
//                                        push | shown-append |
//                                        shown-append-first |
//                                        shown-append-last |
//                                        sorted-separator-N |
//                                        open-all-below-N |
//                                        open-all-filtered-N |
//                                        own-expansion-N | held-view-N |
//                                        trim-history-N | pin-unread-N |
//                                        marked-line-N | renumbered-task-N |
//                                        connect-inserted-N |
//                                        shown-closure-N |
//                                        added-accelerator-N |
//                                        group-let-go-beside-N,
//                                        or one of ListenerCalls.hpp,
//                                        CPartCalls.hpp, ExpansionCalls.hpp,
//                                        HoldCalls.hpp, BuilderCalls.hpp,
//                                        WidgetCalls.hpp,
//                                        ContainerWalkCalls.hpp or
//                                        ThreadCountCalls.hpp
//                                   FORM: c | binding, and for connect
//                                   c-owning (C's handler data on the heap,
//                                   freed by a destroy notification, as the
//                                   binding's capturing handler is) and
//                                   binding-capturing (a handler capturing a
//                                   reference, in a cell of its own)
//
// Each run makes its fixture, starts GTK and calls CALLS times; a run with
// no calls does all the rest, so the difference of two runs' instruction
// counts, over CALLS, is the cost of one call (scripts/count-instructions.sh).
// The fixtures and the calls are those of the benchmarks of the same rows.
// A walk's row counts one visited row: CALLS visits, in walks of 1,000 rows
// (CALLS a multiple of 1,000), over a fixture of 1,000 rows in every run.
// A shown append's row counts one row appended with its values to a store
// two tree views of a window of 300 labels show, one through a sort model
// and one through a filter: with no handler of the store's "row-inserted",
// or with one that writes the new row, connected before the views and
// their models (first) or after them (last). The store keeps its last 1,000
// rows: it is emptied after each 1,000, which callgrind does not count.
// A row ending in N holds N rows, folders or expanded folders
// (GrowingCalls.hpp); an opening of all below counts one folder told, CALLS
// a multiple of N.
// A trimmed history's row counts one line appended to a URL bar's history
// of N lines that its entry's inline completion shows (a key matching the
// first lines, not the new ones), whose "row-inserted" handler, connected
// before the completion was given the store, trims the oldest line. A
// pinned row's, one message appended empty and filled read to a folder of
// N read messages whose "Unread" page, a filter no view shows, was walked
// once, with a handler connected before it that pins a row on top for the
// message; the rows so added are taken out after each 100, uncounted.
// A marked line's, one line prepended to a log of N lines shown through a
// filter by its visible column in a tree view, whose "row-inserted"
// handler, connected before the filter, marks the new line (writes its
// text) before the filter has heard: a write judged and taken, the filter
// holding a shown row at the new line's index; the log is trimmed back to
// N lines after each 100, uncounted.
// A connected insertion handler's row counts one "row-inserted" handler
// connected to a list store and disconnected, beside N stores each holding
// one connected the same way.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AccelCalls.hpp"
#include "BuilderCalls.hpp"
#include "CPartCalls.hpp"
#include "ContainerWalkCalls.hpp"
#include "ExpansionCalls.hpp"
#include "FunctionCalls.hpp"
#include "GrowingCalls.hpp"
#include "HoldCalls.hpp"
#include "ThreadCountCalls.hpp"
#include "WidgetCalls.hpp"

#include "Lumo/Base/BasicTypes.hpp"
#include "ListenerCalls.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk/Guards.hpp"
#include "Lumo/Gtk/Objects/Bin.hpp"
#include "Lumo/Gtk/Objects/Button.hpp"
#include "Lumo/Gtk/Objects/IconView.hpp"
#include "Lumo/Gtk/Objects/Label.hpp"
#include "Lumo/Gtk/Objects/ListBoxRow.hpp"
#include "Lumo/Gtk/Objects/ListStore.hpp"
#include "Lumo/Gtk/Objects/Statusbar.hpp"
#include "Lumo/Gtk/Objects/TreeModelFilter.hpp"
#include "Lumo/Gtk/Objects/TreeSelection.hpp"
#include "Lumo/Gtk/Interfaces/TreeModel.hpp"
#include "Lumo/Gtk/Objects/TreeStore.hpp"
#include "Lumo/Gtk/Objects/TreeView.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"
#include "Lumo/Gtk/Structs/TreeIter.hpp"
#include "Lumo/Gtk/Structs/TreePath.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using Lumo::Base::toGValue;

// Two texts in turn, so that GTK never keeps the text it has; long enough
// that a copy takes a heap block.
constexpr const char* texts[] = {"A label text of forty-two bytes in all ..",
                                 "Another label text, of forty-two in all .."};

Gtk::Label makeLabel() { return Lumo::Base::newObject<Gtk::Label>(GTK_LABEL(gtk_label_new("bench"))); }

void visible(bool c, long calls) {
  Gtk::Label label = makeLabel();
  GtkWidget* widget = static_cast<GtkWidget*>(label.managedPtr().peek());
  for (long i = 0; i < calls; ++i) {
    if (c) {
      benchmark::DoNotOptimize(gtk_widget_get_visible(widget));
    } else {
      benchmark::DoNotOptimize(Gtk::widgetGetVisible(label));
    }
  }
}

// C keeps the parent it is given as the binding's wrapper does: with a
// reference of its own, let go at once.
void parent(bool c, long calls) {
  Gtk::Label label = makeLabel();
  GtkWidget* widget = static_cast<GtkWidget*>(label.managedPtr().peek());
  GtkWidget* box = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
  gtk_container_add(GTK_CONTAINER(box), widget);
  for (long i = 0; i < calls; ++i) {
    if (c) {
      GtkWidget* held = gtk_widget_get_parent(widget);
      g_object_ref(held);
      benchmark::DoNotOptimize(held);
      g_object_unref(held);
    } else {
      benchmark::DoNotOptimize(Gtk::widgetGetParent(label));
    }
  }
  gtk_widget_destroy(box);
  g_object_unref(box);
}

void label(bool c, long calls) {
  Gtk::Label label = makeLabel();
  GObject* object = static_cast<GObject*>(label.managedPtr().peek());
  for (long i = 0; i < calls; ++i) {
    if (c) {
      g_object_set(object, "label", texts[i & 1], nullptr);
    } else {
      Gtk::setLabelLabel(label, texts[i & 1]);
    }
  }
}

// A list box row's text read through its label, as a chat's sort function
// reads each row it is given: C borrows the text, the binding copies it
// (its child's wrapper made and let go, cast to a label on the way). The
// rows change from call to call, as a sort's do.
void rowText(bool c, long calls) {
  constexpr int rows = 64;
  std::vector<GtkWidget*> made;
  for (int i = 0; i < rows; ++i) {
    GtkWidget* row = GTK_WIDGET(g_object_ref_sink(gtk_list_box_row_new()));
    gtk_container_add(GTK_CONTAINER(row), gtk_label_new(texts[i & 1]));
    made.push_back(row);
  }
  std::vector<Gtk::ListBoxRow> wrapped;
  for (GtkWidget* row : made) wrapped.push_back(Lumo::Base::newObject<Gtk::ListBoxRow>(GTK_LIST_BOX_ROW(row)));
  for (long i = 0; i < calls; ++i) {
    if (c) {
      GtkWidget* row = made[static_cast<std::size_t>(i % rows)];
      benchmark::DoNotOptimize(std::strlen(gtk_label_get_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(row))))));
    } else {
      const Gtk::ListBoxRow& row = wrapped[static_cast<std::size_t>(i % rows)];
      benchmark::DoNotOptimize(Gtk::labelGetText(Lumo::Base::unsafeCastTo<Gtk::Label>(*Gtk::binGetChild(row))).size());
    }
  }
  for (GtkWidget* row : made) {
    gtk_widget_destroy(row);
    g_object_unref(row);
  }
}

// A label made and destroyed: its wrapper, a fresh one, is all that knows
// it, and the destruction marks it in the library's own record as it is
// handed over, with no watch of its own (no meeting before it). A hundred
// lives come first, in the run without calls too: what one program pays
// once (GTK's first label reads its theme, the binding's first use keeps
// its module loaded) is no life's.
void madeDestroyed(bool c, long calls) {
  for (long i = -100; i < calls; ++i) {
    if (c) {
      GtkWidget* made = GTK_WIDGET(g_object_ref_sink(gtk_label_new("bench")));
      gtk_widget_destroy(made);
      g_object_unref(made);
    } else {
      const Gtk::Label made = Gtk::labelNew("bench");
      Gtk::widgetDestroy(made);
    }
  }
}

// A label a C part of the program makes, packs into a box and destroys
// there, in a program that has used the binding (form binding: its hooks of
// GTK's letting go of a widget are in) or never has (form c): what the
// binding adds to the life of a widget it never meets.
void packedDestroyed(bool c, long calls) {
  if (!c) [[maybe_unused]] const Gtk::Label used = Gtk::labelNew("bench");
  GtkWidget* box = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
  for (long i = 0; i < calls; ++i) {
    GtkWidget* label = gtk_label_new("bench");
    gtk_container_add(GTK_CONTAINER(box), label);
    gtk_widget_destroy(label);
  }
  gtk_widget_destroy(box);
  g_object_unref(box);
}

void storeText(bool c, long calls) {
  Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_INT, G_TYPE_STRING});
  GtkListStore* raw = GTK_LIST_STORE(store.managedPtr().peek());
  GtkTreeIter rawRow;
  gtk_list_store_insert_with_values(raw, &rawRow, -1, 0, 1, 1, "a text of some length", -1);
  const Gtk::TreeIter row = Lumo::Base::newBoxed<Gtk::TreeIter>(&rawRow);
  const std::string values[] = {texts[0], texts[1]};
  for (long i = 0; i < calls; ++i) {
    if (c) {
      gtk_list_store_set(raw, &rawRow, 1, texts[i & 1], -1);
    } else {
      Gtk::listStoreSet(store, row, {1}, {toGValue(values[i & 1])});
    }
  }
}

// A store's rows added at the front, where neither GTK nor the binding
// walks to the place: a run that GTK hands the program's handlers
// (treeStoreInsert, treeStoreInsertWithValues), and for comparison one it
// does not (treeStorePrepend).
void treeInsert(bool c, bool values, long calls) {
  Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  GtkTreeStore* raw = GTK_TREE_STORE(store.managedPtr().peek());
  const std::string text = texts[0];
  for (long i = 0; i < calls; ++i) {
    GtkTreeIter row;
    if (c && values) {
      gtk_tree_store_insert_with_values(raw, &row, nullptr, 0, 0, texts[0], -1);
    } else if (c) {
      gtk_tree_store_insert(raw, &row, nullptr, 0);
    } else if (values) {
      benchmark::DoNotOptimize(Gtk::treeStoreInsertWithValues(store, std::nullopt, 0, {0}, {toGValue(text)}));
    } else {
      benchmark::DoNotOptimize(Gtk::treeStoreInsert(store, std::nullopt, 0));
    }
  }
}

void treePrepend(bool c, long calls) {
  Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  GtkTreeStore* raw = GTK_TREE_STORE(store.managedPtr().peek());
  for (long i = 0; i < calls; ++i) {
    GtkTreeIter row;
    if (c) {
      gtk_tree_store_prepend(raw, &row, nullptr);
    } else {
      benchmark::DoNotOptimize(Gtk::treeStorePrepend(store, std::nullopt));
    }
  }
}

// Rows appended under N parents in turn, and as many prepended: each
// parent's first append and first prepend put in the parent's first child,
// and the others a row beside its children (CALLS a multiple of 2).
void treeAppendBelow(bool c, long parents, long calls) {
  Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  GtkTreeStore* raw = GTK_TREE_STORE(store.managedPtr().peek());
  std::vector<Gtk::TreeIter> rows;
  for (long i = 0; i < parents; ++i) rows.push_back(Gtk::treeStoreAppend(store, std::nullopt));
  for (long i = 0; i < calls; ++i) {
    const Gtk::TreeIter& parent = rows[static_cast<std::size_t>((i / 2) % parents)];
    const bool append = i % 2 == 0;
    if (c) {
      GtkTreeIter row;
      auto* above = static_cast<GtkTreeIter*>(Lumo::Base::unsafeManagedPtrCastPtr(parent));
      if (append) gtk_tree_store_append(raw, &row, above);
      else gtk_tree_store_prepend(raw, &row, above);
    } else if (append) {
      benchmark::DoNotOptimize(Gtk::treeStoreAppend(store, parent));
    } else {
      benchmark::DoNotOptimize(Gtk::treeStorePrepend(store, parent));
    }
  }
}

// A list store emptied from the front, each removal moving the row on to
// the next. The store has the same rows in a run with no calls. With
// `afterClear`, a tree store's clear has run in the process before (through
// the binding in both forms), which tells its run of its removals.
void listRemove(bool c, bool afterClear, long calls) {
  if (afterClear) {
    const Gtk::TreeStore cleared = Gtk::treeStoreNew({G_TYPE_STRING});
    gtk_tree_store_insert_with_values(GTK_TREE_STORE(cleared.managedPtr().peek()), nullptr, nullptr, -1, 0, "row", -1);
    Gtk::treeStoreClear(cleared);
  }
  constexpr long stocked = 20000;
  Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  GtkListStore* raw = GTK_LIST_STORE(store.managedPtr().peek());
  for (long i = 0; i < std::max(calls, stocked); ++i) gtk_list_store_insert_with_values(raw, nullptr, -1, 0, "row", -1);
  GtkTreeIter rawRow;
  gtk_tree_model_get_iter_first(GTK_TREE_MODEL(raw), &rawRow);
  const Gtk::TreeIter row = Lumo::Base::newBoxed<Gtk::TreeIter>(&rawRow);
  for (long i = 0; i < calls; ++i) {
    if (c) {
      gtk_list_store_remove(raw, &rawRow);
    } else {
      benchmark::DoNotOptimize(Gtk::listStoreRemove(store, row));
    }
  }
}

// What the binding adds to a call for its run (the mark), and to a call it
// refuses inside runs (the refusal): the statements the generated
// treeStoreInsert and listStoreRemove write before GTK's call, alone. C's
// form does nothing, so the binding's extra is the mark's cost.
void markInsert(bool c, long calls) {
  namespace Guards = Lumo::Gtk::Guards;
  Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  const std::optional<Gtk::TreeIter> parent;
  GtkTreeIter row{};
  for (long i = 0; i < calls; ++i) {
    if (c) {
      benchmark::ClobberMemory();
    } else {
      const Guards::RunningCall running("treeStoreInsert", "gtk_tree_store_insert", Guards::pointerOf<::GObject>(store),
                                        Guards::standingOnNewRow(Guards::pointerOf<::GtkTreeIter>(parent), &row));
      benchmark::ClobberMemory();
    }
  }
}

void markRemove(bool c, long calls) {
  namespace Guards = Lumo::Gtk::Guards;
  Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  GtkListStore* raw = GTK_LIST_STORE(store.managedPtr().peek());
  for (int i = 0; i < 2; ++i) gtk_list_store_insert_with_values(raw, nullptr, -1, 0, "row", -1);
  GtkTreeIter rawRow;
  gtk_tree_model_get_iter_first(GTK_TREE_MODEL(raw), &rawRow);
  const Gtk::TreeIter iter = Lumo::Base::newBoxed<Gtk::TreeIter>(&rawRow);
  for (long i = 0; i < calls; ++i) {
    if (c) {
      benchmark::ClobberMemory();
    } else {
      if (Guards::runsUnderWay()) [[unlikely]] {
        Guards::refuseInsideRunsUnderWay(
            "listStoreRemove", Guards::pointerOf<::GObject>(store),
            {"gtk_icon_view_selected_foreach", "gtk_icon_view_unselect_path", "gtk_list_store_clear",
             "gtk_list_store_remove", "gtk_tree_drag_source_drag_data_delete", "gtk_tree_model_foreach"},
            {Guards::touchingRow, Guards::pointerOf<::GtkTreeModel>(store), Guards::pointerOf<::GtkTreeIter>(iter)});
      }
      const Guards::RunningCall running(
          "listStoreRemove", "gtk_list_store_remove", Guards::pointerOf<::GObject>(store),
          Guards::standingOnRowAfter(Guards::pointerOf<::GtkTreeModel>(store), Guards::pointerOf<::GtkTreeIter>(iter)));
      benchmark::ClobberMemory();
    }
  }
}

// The walks of a model's rows, each visiting the 1,000 rows of its
// fixture: a store's own walk, a view's walks over its selected rows, and
// a tree view's over its expanded rows. Each visit does nothing.
constexpr long walkedRows = 1000;

Gtk::ListStore walkedStore() {
  Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  GtkListStore* raw = GTK_LIST_STORE(store.managedPtr().peek());
  for (long i = 0; i < walkedRows; ++i) gtk_list_store_insert_with_values(raw, nullptr, -1, 0, "row", -1);
  return store;
}

extern "C" gboolean visitRow(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer) { return FALSE; }
extern "C" void visitSelectedRow(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer) {}
extern "C" void visitIcon(GtkIconView*, GtkTreePath*, gpointer) {}
extern "C" void visitExpandedRow(GtkTreeView*, GtkTreePath*, gpointer) {}

void walk(bool c, long calls) {
  const Gtk::ListStore store = walkedStore();
  GtkTreeModel* raw = GTK_TREE_MODEL(store.managedPtr().peek());
  for (long i = 0; i < calls / walkedRows; ++i) {
    if (c) {
      gtk_tree_model_foreach(raw, visitRow, nullptr);
    } else {
      Gtk::treeModelForeach(store, [](const Gtk::TreeModel&, const Gtk::TreePath&, const Gtk::TreeIter&) { return false; });
    }
  }
}

void walkSelectedIcons(bool c, long calls) {
  const Gtk::ListStore store = walkedStore();
  const Gtk::IconView view = Gtk::iconViewNewWithModel(store);
  GtkIconView* raw = GTK_ICON_VIEW(view.managedPtr().peek());
  gtk_icon_view_set_selection_mode(raw, GTK_SELECTION_MULTIPLE);
  gtk_icon_view_select_all(raw);
  for (long i = 0; i < calls / walkedRows; ++i) {
    if (c) {
      gtk_icon_view_selected_foreach(raw, visitIcon, nullptr);
    } else {
      Gtk::iconViewSelectedForeach(view, [](const Gtk::IconView&, const Gtk::TreePath&) {});
    }
  }
}

void walkSelectedRows(bool c, long calls) {
  const Gtk::ListStore store = walkedStore();
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  const Gtk::TreeSelection selection = Gtk::treeViewGetSelection(view);
  GtkTreeSelection* raw = GTK_TREE_SELECTION(selection.managedPtr().peek());
  gtk_tree_selection_set_mode(raw, GTK_SELECTION_MULTIPLE);
  gtk_tree_selection_select_all(raw);
  for (long i = 0; i < calls / walkedRows; ++i) {
    if (c) {
      gtk_tree_selection_selected_foreach(raw, visitSelectedRow, nullptr);
    } else {
      Gtk::treeSelectionSelectedForeach(selection,
                                        [](const Gtk::TreeModel&, const Gtk::TreePath&, const Gtk::TreeIter&) {});
    }
  }
}

// 1,000 top-level rows of a tree store, each with a child, all expanded.
void walkExpanded(bool c, long calls) {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  GtkTreeStore* rawStore = GTK_TREE_STORE(store.managedPtr().peek());
  for (long i = 0; i < walkedRows; ++i) {
    GtkTreeIter row;
    gtk_tree_store_insert_with_values(rawStore, &row, nullptr, -1, 0, "row", -1);
    gtk_tree_store_insert_with_values(rawStore, nullptr, &row, -1, 0, "child", -1);
  }
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  GtkTreeView* raw = GTK_TREE_VIEW(view.managedPtr().peek());
  gtk_tree_view_expand_all(raw);
  for (long i = 0; i < calls / walkedRows; ++i) {
    if (c) {
      gtk_tree_view_map_expanded_rows(raw, visitExpandedRow, nullptr);
    } else {
      Gtk::treeViewMapExpandedRows(view, [](const Gtk::TreeView&, const Gtk::TreePath&) {});
    }
  }
}

extern "C" void countClick(GtkButton*, gpointer data) { ++*static_cast<int*>(data); }
extern "C" void countInserted(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer data) { ++*static_cast<int*>(data); }
extern "C" void countKeptClick(GtkButton*, gpointer data) { ++**static_cast<int**>(data); }
extern "C" void freeData(gpointer data, GClosure*) { g_free(data); }

void connectOwning(long calls) {
  Gtk::Button button = Lumo::Base::newObject<Gtk::Button>(GTK_BUTTON(gtk_button_new()));
  GtkButton* raw = GTK_BUTTON(button.managedPtr().peek());
  int count = 0;
  for (long i = 0; i < calls; ++i) {
    int** data = g_new(int*, 1);
    *data = &count;
    const gulong id = g_signal_connect_data(raw, "clicked", G_CALLBACK(countKeptClick), data, freeData, GConnectFlags{});
    g_signal_handler_disconnect(raw, id);
  }
  gtk_widget_destroy(GTK_WIDGET(raw));
}

int clicks = 0;

// A status bar's message pushed and popped: the push is a run, which reads
// the number its message takes from GTK's record of the bar as it begins.
void push(bool c, long calls) {
  const Gtk::Statusbar bar = Lumo::Base::newObject<Gtk::Statusbar>(GTK_STATUSBAR(gtk_statusbar_new()));
  GtkStatusbar* raw = GTK_STATUSBAR(bar.managedPtr().peek());
  const guint context = gtk_statusbar_get_context_id(raw, "bench");
  for (long i = 0; i < calls; ++i) {
    if (c) {
      benchmark::DoNotOptimize(gtk_statusbar_push(raw, context, texts[i & 1]));
      gtk_statusbar_pop(raw, context);
    } else {
      benchmark::DoNotOptimize(Gtk::statusbarPush(bar, context, texts[i & 1]));
      Gtk::statusbarPop(bar, context);
    }
  }
}

// The binding's handler captures nothing (it counts into a global), or with
// `capturing` a reference to the count, as C's data is.
void connect(bool c, bool capturing, long calls) {
  Gtk::Button button = Lumo::Base::newObject<Gtk::Button>(GTK_BUTTON(gtk_button_new()));
  GtkButton* raw = GTK_BUTTON(button.managedPtr().peek());
  int count = 0;
  for (long i = 0; i < calls; ++i) {
    if (c) {
      const gulong id = g_signal_connect(raw, "clicked", G_CALLBACK(countClick), &count);
      g_signal_handler_disconnect(raw, id);
    } else if (capturing) {
      const Lumo::Base::SignalHandlerId id = Gtk::onButtonClicked(button, [&count] { ++count; });
      g_signal_handler_disconnect(raw, id);
    } else {
      const Lumo::Base::SignalHandlerId id = Gtk::onButtonClicked(button, [] { ++clicks; });
      g_signal_handler_disconnect(raw, id);
    }
  }
  gtk_widget_destroy(GTK_WIDGET(raw));
}

// A store's "row-inserted" handler connected and disconnected beside
// `others` stores, each holding a handler of its own connected the same
// way: the binding keeps each connection of that signal for the judgement
// (KnownHandlers.hpp), which none of the others may make cost more.
void connectInserted(bool c, long others, long calls) {
  std::vector<Gtk::ListStore> held;
  int count = 0;
  const auto connectTo = [&](const Gtk::ListStore& store) {
    GtkListStore* raw = GTK_LIST_STORE(store.managedPtr().peek());
    if (c) return g_signal_connect(raw, "row-inserted", G_CALLBACK(countInserted), &count);
    return Gtk::onTreeModelRowInserted(store, [&count](const Gtk::TreePath&, const Gtk::TreeIter&) { ++count; });
  };
  for (long i = 0; i < others; ++i) {
    held.push_back(Gtk::listStoreNew({G_TYPE_STRING}));
    connectTo(held.back());
  }
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  GtkListStore* raw = GTK_LIST_STORE(store.managedPtr().peek());
  for (long i = 0; i < calls; ++i) g_signal_handler_disconnect(raw, connectTo(store));
}

// The log window of an application: a store of numbered lines that a tree
// view shows sorted (by no column yet) and another filtered (showing
// every row), beside 300 labels. Each call appends a line with its values;
// the handler, if any, writes a row's text, as the program does from the
// store's "row-inserted": connected once the models have the store, the
// new row's; connected before them, the first line's, a heading over the
// lines below it (the new row's own write there would have GTK's models
// take it twice, which breaks them in C once the views draw).
enum class Handler { None, First, Last };

constexpr long keptLines = 1000;

extern "C" void writeNewRow(GtkTreeModel* model, GtkTreePath*, GtkTreeIter* row, gpointer) {
  gtk_list_store_set(GTK_LIST_STORE(model), row, 1, texts[1], -1);
}

extern "C" void writeFirstRow(GtkTreeModel* model, GtkTreePath*, GtkTreeIter*, gpointer) {
  GtkTreeIter first;
  if (gtk_tree_model_iter_n_children(model, nullptr) < 2 || !gtk_tree_model_get_iter_first(model, &first)) return;
  gtk_list_store_set(GTK_LIST_STORE(model), &first, 1, texts[1], -1);
}

void shownAppend(bool c, Handler handler, long calls) {
  Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_INT, G_TYPE_STRING});
  GtkListStore* raw = GTK_LIST_STORE(store.managedPtr().peek());
  const Lumo::Base::GValue written = toGValue(std::string(texts[1]));
  const auto connect = [&] {
    if (c) {
      g_signal_connect(raw, "row-inserted", G_CALLBACK(writeNewRow), nullptr);
    } else {
      Gtk::onTreeModelRowInserted(store, [&store, &written](const Gtk::TreePath&, const Gtk::TreeIter& row) {
        Gtk::listStoreSetValue(store, row, 1, written);
      });
    }
  };
  if (handler == Handler::First) {
    if (c) {
      g_signal_connect(raw, "row-inserted", G_CALLBACK(writeFirstRow), nullptr);
    } else {
      Gtk::onTreeModelRowInserted(store, [&store, &written](const Gtk::TreePath&, const Gtk::TreeIter&) {
        if (Gtk::treeModelIterNChildren(store, std::nullopt) < 2) return;
        if (auto [some, first] = Gtk::treeModelGetIterFirst(store); some) Gtk::listStoreSetValue(store, first, 1, written);
      });
    }
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  for (int i = 0; i < 300; ++i) gtk_box_pack_start(GTK_BOX(box), gtk_label_new("a label"), FALSE, FALSE, 0);
  GtkTreeModel* shown[] = {gtk_tree_model_sort_new_with_model(GTK_TREE_MODEL(raw)),
                           gtk_tree_model_filter_new(GTK_TREE_MODEL(raw), nullptr)};
  for (GtkTreeModel* model : shown) {
    GtkWidget* view = gtk_tree_view_new_with_model(model);
    g_object_unref(model);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "line", gtk_cell_renderer_text_new(), "text",
                                                1, nullptr);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(scrolled), view);
    gtk_box_pack_start(GTK_BOX(box), scrolled, TRUE, TRUE, 0);
  }
  if (handler == Handler::Last) connect();
  gtk_widget_show_all(window);
  while (gtk_events_pending()) gtk_main_iteration();
  const std::string text = texts[0];
  for (long i = 0; i < calls; ++i) {
    // A sort model moves the offsets of all its rows at each insertion: the
    // log keeps its last lines, emptied uncounted.
    if (i % keptLines == 0 && i > 0) {
      CALLGRIND_TOGGLE_COLLECT;
      gtk_list_store_clear(raw);
      CALLGRIND_TOGGLE_COLLECT;
    }
    if (c) {
      gtk_list_store_insert_with_values(raw, nullptr, -1, 0, static_cast<int>(i), 1, texts[0], -1);
    } else {
      benchmark::DoNotOptimize(
          Gtk::listStoreInsertWithValuesv(store, -1, {0, 1}, {toGValue(static_cast<int>(i)), toGValue(text)}));
    }
  }
  gtk_widget_destroy(window);
}

// A URL bar's history of `lines` lines, its inline completion holding the
// key "g", trimmed from a handler connected before the completion.
extern "C" void trimOldest(GtkTreeModel* model, GtkTreePath*, GtkTreeIter*, gpointer lines) {
  if (gtk_tree_model_iter_n_children(model, nullptr) <= GPOINTER_TO_INT(lines)) return;
  GtkTreeIter oldest;
  gtk_tree_model_get_iter_first(model, &oldest);
  gtk_list_store_remove(GTK_LIST_STORE(model), &oldest);
}

void trimHistory(bool c, int lines, long calls) {
  Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  GtkListStore* raw = GTK_LIST_STORE(store.managedPtr().peek());
  for (int i = 0; i < lines; ++i) gtk_list_store_insert_with_values(raw, nullptr, -1, 0, "gnome.org", -1);
  if (c) {
    g_signal_connect(raw, "row-inserted", G_CALLBACK(trimOldest), GINT_TO_POINTER(lines));
  } else {
    Gtk::onTreeModelRowInserted(store, [&store, lines](const Gtk::TreePath&, const Gtk::TreeIter&) {
      if (Gtk::treeModelIterNChildren(store, std::nullopt) > lines) {
        Gtk::listStoreRemove(store, std::get<1>(Gtk::treeModelGetIterFirst(store)));
      }
    });
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* entry = gtk_entry_new();
  GtkEntryCompletion* completion = gtk_entry_completion_new();
  gtk_entry_completion_set_model(completion, GTK_TREE_MODEL(raw));
  gtk_entry_completion_set_text_column(completion, 0);
  gtk_entry_completion_set_inline_completion(completion, TRUE);
  gtk_entry_set_completion(GTK_ENTRY(entry), completion);
  g_object_unref(completion);
  gtk_container_add(GTK_CONTAINER(window), entry);
  gtk_widget_show_all(window);
  gtk_entry_set_text(GTK_ENTRY(entry), "g");
  gtk_entry_completion_complete(completion);
  while (gtk_events_pending()) gtk_main_iteration();
  const Lumo::Base::GValue line = toGValue(std::string("example.org"));
  for (long i = 0; i < calls; ++i) {
    if (c) {
      gtk_list_store_insert_with_values(raw, nullptr, -1, 0, "example.org", -1);
    } else {
      benchmark::DoNotOptimize(Gtk::listStoreInsertWithValuesv(store, -1, {0}, {line}));
    }
  }
  gtk_widget_destroy(window);
}

// Pins a row on top for each row put in but its own.
extern "C" void pinOnTop(GtkTreeModel* model, GtkTreePath*, GtkTreeIter*, gpointer) {
  static bool pinning = false;
  if (pinning) return;
  pinning = true;
  GtkTreeIter pinned;
  gtk_list_store_prepend(GTK_LIST_STORE(model), &pinned);
  gtk_list_store_set(GTK_LIST_STORE(model), &pinned, 0, texts[0], -1);
  pinning = false;
}

void pinUnread(bool c, int messages, long calls) {
  Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_BOOLEAN});
  GtkListStore* raw = GTK_LIST_STORE(store.managedPtr().peek());
  auto* model = GTK_TREE_MODEL(raw);
  for (int i = 0; i < messages; ++i) gtk_list_store_insert_with_values(raw, nullptr, -1, 0, texts[1], 1, FALSE, -1);
  const Lumo::Base::GValue subject = toGValue(std::string(texts[0]));
  const Lumo::Base::GValue read = toGValue(false);
  std::optional<Gtk::TreeModel> page;
  GtkTreeModel* filter = nullptr;
  if (c) {
    g_signal_connect(raw, "row-inserted", G_CALLBACK(pinOnTop), nullptr);
    filter = gtk_tree_model_filter_new(model, nullptr);
    gtk_tree_model_filter_set_visible_column(GTK_TREE_MODEL_FILTER(filter), 1);
  } else {
    bool pinning = false;
    Gtk::onTreeModelRowInserted(store, [&store, &subject, pinning](const Gtk::TreePath&, const Gtk::TreeIter&) mutable {
      if (pinning) return;
      pinning = true;
      Gtk::listStoreSetValue(store, Gtk::listStorePrepend(store), 0, subject);
      pinning = false;
    });
    page = Gtk::treeModelFilterNew(store, std::nullopt);
    Gtk::treeModelFilterSetVisibleColumn(Lumo::Base::unsafeCastTo<Gtk::TreeModelFilter>(*page), 1);
    filter = GTK_TREE_MODEL(page->managedPtr().peek());
  }
  GtkTreeIter row;
  for (gboolean ok = gtk_tree_model_get_iter_first(filter, &row); ok; ok = gtk_tree_model_iter_next(filter, &row)) {
  }
  for (long i = 0; i < calls; ++i) {
    // The folder keeps its size: the pinned rows and the messages added
    // taken out, uncounted.
    if (i % 100 == 0 && i > 0) {
      CALLGRIND_TOGGLE_COLLECT;
      while (gtk_tree_model_iter_n_children(model, nullptr) > messages) {
        GtkTreeIter first, last;
        gtk_tree_model_get_iter_first(model, &first);
        gtk_list_store_remove(raw, &first);
        gtk_tree_model_iter_nth_child(model, &last, nullptr, gtk_tree_model_iter_n_children(model, nullptr) - 1);
        gtk_list_store_remove(raw, &last);
      }
      CALLGRIND_TOGGLE_COLLECT;
    }
    if (c) {
      GtkTreeIter added;
      gtk_list_store_append(raw, &added);
      gtk_list_store_set(raw, &added, 0, texts[1], 1, FALSE, -1);
    } else {
      const Gtk::TreeIter added = Gtk::listStoreAppend(store);
      Gtk::listStoreSet(store, added, {0, 1}, {subject, read});
    }
  }
  if (c) g_object_unref(filter);
}

// Marks each line put in: its text written as it goes in.
extern "C" void markLine(GtkTreeModel* model, GtkTreePath*, GtkTreeIter* told, gpointer) {
  gtk_list_store_set(GTK_LIST_STORE(model), told, 0, texts[0], -1);
}

void markedLine(bool c, int lines, long calls) {
  Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_BOOLEAN});
  GtkListStore* raw = GTK_LIST_STORE(store.managedPtr().peek());
  auto* model = GTK_TREE_MODEL(raw);
  for (int i = 0; i < lines; ++i) gtk_list_store_insert_with_values(raw, nullptr, -1, 0, texts[1], 1, TRUE, -1);
  const Lumo::Base::GValue marked = toGValue(std::string(texts[0]));
  const Lumo::Base::GValue line = toGValue(std::string(texts[1]));
  const Lumo::Base::GValue shown = toGValue(true);
  std::optional<Gtk::TreeModel> page;
  GtkTreeModel* filter = nullptr;
  if (c) {
    g_signal_connect(raw, "row-inserted", G_CALLBACK(markLine), nullptr);
    filter = gtk_tree_model_filter_new(model, nullptr);
  } else {
    Gtk::onTreeModelRowInserted(store, [&store, &marked](const Gtk::TreePath&, const Gtk::TreeIter& told) {
      Gtk::listStoreSetValue(store, told, 0, marked);
    });
    page = Gtk::treeModelFilterNew(store, std::nullopt);
    filter = GTK_TREE_MODEL(page->managedPtr().peek());
  }
  gtk_tree_model_filter_set_visible_column(GTK_TREE_MODEL_FILTER(filter), 1);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = gtk_tree_view_new_with_model(filter);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text", 0,
                                              nullptr);
  // Scrolled, as a log of thousands of lines is shown.
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_widget_set_size_request(scrolled, 300, 400);
  gtk_container_add(GTK_CONTAINER(scrolled), view);
  gtk_container_add(GTK_CONTAINER(window), scrolled);
  gtk_widget_show_all(window);
  while (gtk_events_pending()) gtk_main_iteration();
  for (long i = 0; i < calls; ++i) {
    if (i % 100 == 0 && i > 0) {
      CALLGRIND_TOGGLE_COLLECT;
      while (gtk_tree_model_iter_n_children(model, nullptr) > lines) {
        GtkTreeIter last;
        gtk_tree_model_iter_nth_child(model, &last, nullptr, gtk_tree_model_iter_n_children(model, nullptr) - 1);
        gtk_list_store_remove(raw, &last);
      }
      CALLGRIND_TOGGLE_COLLECT;
    }
    if (c) {
      gtk_list_store_insert_with_values(raw, nullptr, 0, 0, texts[1], 1, TRUE, -1);
    } else {
      benchmark::DoNotOptimize(Gtk::listStoreInsertWithValuesv(store, 0, {0, 1}, {line, shown}));
    }
  }
  gtk_widget_destroy(window);
  if (c) g_object_unref(filter);
}

// Renumbers the task now at the removed task's place: its position written
// as the removal is told.
extern "C" void renumberTask(GtkTreeModel* model, GtkTreePath* path, gpointer) {
  GtkTreeIter now;
  const int at = gtk_tree_path_get_indices(path)[0];
  if (gtk_tree_model_iter_nth_child(model, &now, nullptr, at)) {
    gtk_list_store_set(GTK_LIST_STORE(model), &now, 1, at, -1);
  }
}

// A to-do list of `tasks` tasks shown through a filter of every task in a
// tree view, whose "row-deleted" handler, connected before the filter,
// writes the position of the task now at the removed one's place before
// the filter has heard: one call removes the middle task, and the write is
// judged by what the filter holds there, read from its record, and taken.
// (Removed from the top, the task after is written as GTK's filter still
// holds the removed one first; from the second such removal on, GTK reads
// the freed row, in C alike.)
void renumberedTask(bool c, int tasks, long calls) {
  Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_INT});
  GtkListStore* raw = GTK_LIST_STORE(store.managedPtr().peek());
  auto* model = GTK_TREE_MODEL(raw);
  const auto fill = [&] {
    while (gtk_tree_model_iter_n_children(model, nullptr) < tasks) {
      gtk_list_store_insert_with_values(raw, nullptr, -1, 0, texts[1], 1, 0, -1);
    }
  };
  fill();
  std::optional<Gtk::TreeModel> shown;
  GtkTreeModel* filter = nullptr;
  if (c) {
    g_signal_connect(raw, "row-deleted", G_CALLBACK(renumberTask), nullptr);
    filter = gtk_tree_model_filter_new(model, nullptr);
  } else {
    Gtk::onTreeModelRowDeleted(store, [&store](const Gtk::TreePath& path) {
      const int at = Gtk::treePathGetIndices(path).value_or(std::vector<std::int32_t>{0}).at(0);
      const auto [found, now] = Gtk::treeModelIterNthChild(store, std::nullopt, at);
      if (found) Gtk::listStoreSetValue(store, now, 1, toGValue(std::int32_t{at}));
    });
    shown = Gtk::treeModelFilterNew(store, std::nullopt);
    filter = GTK_TREE_MODEL(shown->managedPtr().peek());
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = gtk_tree_view_new_with_model(filter);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text", 0,
                                              nullptr);
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_widget_set_size_request(scrolled, 300, 400);
  gtk_container_add(GTK_CONTAINER(scrolled), view);
  gtk_container_add(GTK_CONTAINER(window), scrolled);
  gtk_widget_show_all(window);
  while (gtk_events_pending()) gtk_main_iteration();
  for (long i = 0; i < calls; ++i) {
    // The list keeps its size: the task taken out put back, uncounted.
    if (i > 0) {
      CALLGRIND_TOGGLE_COLLECT;
      fill();
      CALLGRIND_TOGGLE_COLLECT;
    }
    if (c) {
      GtkTreeIter middle;
      gtk_tree_model_iter_nth_child(model, &middle, nullptr, tasks / 2);
      gtk_list_store_remove(raw, &middle);
    } else {
      benchmark::DoNotOptimize(
          Gtk::listStoreRemove(store, std::get<1>(Gtk::treeModelIterNthChild(store, std::nullopt, tasks / 2))));
    }
  }
  gtk_widget_destroy(window);
  if (c) g_object_unref(filter);
}

}  // namespace

// The size a row named `prefix` and a number gives, or 0 for another row.
long sizeOf(std::string_view row, std::string_view prefix) {
  if (!row.starts_with(prefix)) return 0;
  return std::strtol(std::string(row.substr(prefix.size())).c_str(), nullptr, 10);
}

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: plain-calls visible|parent|label|row-text|made-destroyed|packed-destroyed|store-text|connect|tree-insert|tree-prepend|"
                 "tree-insert-values|list-remove|list-remove-cleared|mark-insert|mark-remove|walk|walk-selected-icons|walk-selected-rows|"
                 "walk-expanded|push|shown-append|shown-append-first|shown-append-last|sorted-separator-N|"
                 "open-all-below-N|open-all-filtered-N|own-expansion-N|held-view-N|trim-history-N|pin-unread-N|marked-line-N|"
                 "renumbered-task-N|"
                 "connect-inserted-N|shown-closure-N|added-accelerator-N|group-let-go-beside-N "
                 "c|binding|c-owning|binding-capturing CALLS\n";
    return 2;
  }
  // LUMO_COUNT_HEAP_SALT=N takes N blocks of the heap before GTK starts,
  // kept for the run: every address after them moves, and with them what
  // GLib's tables keyed by addresses and GTK's row sequences cost, C's
  // count as the binding's. Runs of C at a few salts show how far a row
  // moves with the layout alone.
  if (const char* salt = std::getenv("LUMO_COUNT_HEAP_SALT")) {
    static std::vector<void*> salted;
    for (long blocks = std::strtol(salt, nullptr, 10); blocks > 0; --blocks) salted.push_back(std::malloc(64));
  }
  // The display's opening is no row's: counted in neither run, as it may
  // load a GL driver in one run and not in the next (a hundred and fifty
  // million instructions, which the run without calls would not cancel).
  CALLGRIND_TOGGLE_COLLECT;
  gtk_init(nullptr, nullptr);
  CALLGRIND_TOGGLE_COLLECT;
  const std::string_view row = argv[1];
  const std::string_view form = argv[2];
  const bool c = form == "c";
  const long calls = std::strtol(argv[3], nullptr, 10);
  if (row == "visible") {
    visible(c, calls);
  } else if (row == "parent") {
    parent(c, calls);
  } else if (row == "label") {
    label(c, calls);
  } else if (row == "row-text") {
    rowText(c, calls);
  } else if (row == "made-destroyed") {
    madeDestroyed(c, calls);
  } else if (row == "packed-destroyed") {
    packedDestroyed(c, calls);
  } else if (row == "store-text") {
    storeText(c, calls);
  } else if (row == "tree-insert" || row == "tree-insert-values") {
    treeInsert(c, row == "tree-insert-values", calls);
  } else if (row == "tree-prepend") {
    treePrepend(c, calls);
  } else if (row == "list-remove" || row == "list-remove-cleared") {
    listRemove(c, row == "list-remove-cleared", calls);
  } else if (row == "mark-insert") {
    markInsert(c, calls);
  } else if (row == "mark-remove") {
    markRemove(c, calls);
  } else if (row == "walk") {
    walk(c, calls);
  } else if (row == "walk-selected-icons") {
    walkSelectedIcons(c, calls);
  } else if (row == "walk-selected-rows") {
    walkSelectedRows(c, calls);
  } else if (row == "walk-expanded") {
    walkExpanded(c, calls);
  } else if (row == "push") {
    push(c, calls);
  } else if (row == "shown-append") {
    shownAppend(c, Handler::None, calls);
  } else if (row == "shown-append-first") {
    shownAppend(c, Handler::First, calls);
  } else if (row == "shown-append-last") {
    shownAppend(c, Handler::Last, calls);
  } else if (const long parents = sizeOf(row, "tree-append-below-"); parents > 0) {
    treeAppendBelow(c, parents, calls);
  } else if (const long rows = sizeOf(row, "sorted-separator-"); rows > 0) {
    GrowingCalls::sortedSeparator(c, rows, calls);
  } else if (const long folders = sizeOf(row, "open-all-below-"); folders > 0) {
    GrowingCalls::openAllBelow(c, false, folders, calls);
  } else if (const long filtered = sizeOf(row, "open-all-filtered-"); filtered > 0) {
    GrowingCalls::openAllBelow(c, true, filtered, calls);
  } else if (const long expanded = sizeOf(row, "own-expansion-"); expanded > 0) {
    GrowingCalls::ownExpansion(c, expanded, calls);
  } else if (const long shown = sizeOf(row, "held-view-"); shown > 0) {
    GrowingCalls::heldView(c, shown, calls);
  } else if (const long lines = sizeOf(row, "trim-history-"); lines > 0) {
    trimHistory(c, lines, calls);
  } else if (const long messages = sizeOf(row, "pin-unread-"); messages > 0) {
    pinUnread(c, messages, calls);
  } else if (const long logged = sizeOf(row, "marked-line-"); logged > 0) {
    markedLine(c, logged, calls);
  } else if (const long tasks = sizeOf(row, "renumbered-task-"); tasks > 0) {
    renumberedTask(c, tasks, calls);
  } else if (const long others = sizeOf(row, "connect-inserted-"); others > 0) {
    connectInserted(c, others, calls);
  } else if (const long labels = sizeOf(row, "shown-closure-"); labels > 0) {
    AccelCalls::shownClosure(c, labels, calls);
  } else if (const long widgets = sizeOf(row, "added-accelerator-"); widgets > 0) {
    AccelCalls::addedAccelerator(c, widgets, calls);
  } else if (const long met = sizeOf(row, "group-let-go-beside-"); met > 0) {
    AccelCalls::groupLetGoBeside(c, met, calls);
  } else if (row == "connect" && form == "c-owning") {
    connectOwning(calls);
  } else if (row == "connect") {
    connect(c, form == "binding-capturing", calls);
  } else if (!runListenerRow(row, c, calls) && !runCPartRow(row, c, calls) && !runExpansionRow(row, c, calls) &&
             !runHoldRow(row, c, calls) && !runBuilderRow(row, c, calls) && !runWidgetRow(row, c, calls) &&
             !runFunctionRow(row, c, calls) && !runContainerWalkRow(row, c, calls) &&
             !runThreadCountRow(row, c, calls)) {
    std::cerr << "plain-calls: no row '" << row << "'\n";
    return 2;
  }
  return 0;
}
