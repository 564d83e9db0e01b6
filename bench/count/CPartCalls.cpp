// What a C part of a program does with its own widgets, with the binding
// used elsewhere in the program or never (CPartCalls.hpp). Each row's
// fixture is the same in a run with no calls, and its first call is made
// in both (GTK sets up what it needs once): the difference of two runs is
// the calls alone.
#include "CPartCalls.hpp"

#include <gtk/gtk.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FormWindow.hpp"
#include "Lumo/Base/BasicTypes.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk/Interfaces/TreeModel.hpp"
#include "Lumo/Gtk/Objects/Builder.hpp"
#include "Lumo/Gtk/Objects/Label.hpp"
#include "Lumo/Gtk/Objects/ListStore.hpp"
#include "Lumo/Gtk/Objects/TreeView.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"

namespace {

// The program's own label, and a store shown by a view, whose handler of
// "row-inserted" writes the row it is told of before the view hears of it:
// made through the binding, whose judgement then searches the store's
// listeners (and watches views come to windows from then on), or in C.
// Each form holds the same objects and handlers, so that GLib's tables of
// them (the handlers of each instance, found by its address) are as full in
// both. Kept for the process, as a program's own model is.
void useTheBinding() {
  [[maybe_unused]] const Lumo::Gtk::Label used = Lumo::Gtk::labelNew("bench");
  static const Lumo::Gtk::ListStore store = Lumo::Gtk::listStoreNew({G_TYPE_STRING});
  static const Lumo::Base::GValue written = Lumo::Base::toGValue(std::string("written"));
  Lumo::Gtk::onTreeModelRowInserted(store, [](const Lumo::Gtk::TreePath&, const Lumo::Gtk::TreeIter& row) {
    Lumo::Gtk::listStoreSetValue(store, row, 0, written);
  });
  static const Lumo::Gtk::TreeView view = Lumo::Gtk::treeViewNewWithModel(store);
  Lumo::Gtk::listStoreAppend(store);
}

// The binding used for a label alone: no store judged, and no view of a C
// part's watched yet.
void useTheBindingUnjudged() { [[maybe_unused]] const Lumo::Gtk::Label used = Lumo::Gtk::labelNew("bench"); }

void useCUnjudged() { g_object_unref(g_object_ref_sink(gtk_label_new("bench"))); }

void writeTold(GtkTreeModel* model, GtkTreePath*, GtkTreeIter* row, gpointer) {
  gtk_list_store_set(GTK_LIST_STORE(model), row, 0, "written", -1);
}

void useC() {
  g_object_unref(g_object_ref_sink(gtk_label_new("bench")));
  static GtkListStore* const store = gtk_list_store_new(1, G_TYPE_STRING);
  g_signal_connect(store, "row-inserted", G_CALLBACK(writeTold), nullptr);
  [[maybe_unused]] static GtkWidget* const view = GTK_WIDGET(g_object_ref_sink(gtk_tree_view_new_with_model(GTK_TREE_MODEL(store))));
  gtk_list_store_append(store, nullptr);
}

// `folders` folders, each holding a file, in a tree view of the C part's,
// not shown: a shown view validates rows for as long as a timer lets it,
// which no count of instructions can repeat. What the binding's presence
// costs is in the signals the view emits, shown or not.
GtkWidget* viewOfFolders(long folders) {
  GtkTreeStore* store = gtk_tree_store_new(1, G_TYPE_STRING);
  for (long i = 0; i < folders; ++i) {
    GtkTreeIter folder;
    gtk_tree_store_insert_with_values(store, &folder, nullptr, -1, 0, "folder", -1);
    gtk_tree_store_insert_with_values(store, nullptr, &folder, -1, 0, "file", -1);
  }
  GtkWidget* view = GTK_WIDGET(g_object_ref_sink(gtk_tree_view_new_with_model(GTK_TREE_MODEL(store))));
  g_object_unref(store);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "name", gtk_cell_renderer_text_new(), "text", 0,
                                              nullptr);
  return view;
}

void letGoView(GtkWidget* view) {
  gtk_widget_destroy(view);
  g_object_unref(view);
}

void expandOne(long expanded, long calls) {
  GtkTreeView* view = GTK_TREE_VIEW(viewOfFolders(expanded + 1));
  for (long i = 0; i < expanded; ++i) {
    GtkTreePath* path = gtk_tree_path_new_from_indices(static_cast<int>(i), -1);
    gtk_tree_view_expand_row(view, path, FALSE);
    gtk_tree_path_free(path);
  }
  GtkTreePath* closed = gtk_tree_path_new_from_indices(static_cast<int>(expanded), -1);
  for (long i = -1; i < calls; ++i) {
    gtk_tree_view_expand_row(view, closed, FALSE);
    gtk_tree_view_collapse_row(view, closed);
  }
  gtk_tree_path_free(closed);
  letGoView(GTK_WIDGET(view));
}

void expandAll(long folders, long calls) {
  GtkTreeView* view = GTK_TREE_VIEW(viewOfFolders(folders));
  for (long i = -1; i < calls / folders; ++i) {
    gtk_tree_view_expand_all(view);
    gtk_tree_view_collapse_all(view);
  }
  letGoView(GTK_WIDGET(view));
}

// A window of a box of labels, and a panel of labels in it, shown.
struct Panels {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* panel = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);

  Panels() {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    for (int i = 0; i < 10; ++i) {
      gtk_container_add(GTK_CONTAINER(box), gtk_label_new("label"));
      gtk_container_add(GTK_CONTAINER(panel), gtk_label_new("in the panel"));
    }
    gtk_container_add(GTK_CONTAINER(box), panel);
    gtk_container_add(GTK_CONTAINER(window), box);
    gtk_widget_show_all(window);
    while (gtk_events_pending()) gtk_main_iteration();
  }
  ~Panels() { gtk_widget_destroy(window); }
  Panels(const Panels&) = delete;
  Panels& operator=(const Panels&) = delete;
};

void panel(long calls) {
  const Panels shown;
  for (long i = -1; i < calls; ++i) {
    gtk_widget_hide(shown.panel);
    gtk_widget_show(shown.panel);
  }
}

void showHide(long calls) {
  const Panels shown;
  for (long i = -1; i < calls; ++i) {
    gtk_widget_hide(shown.window);
    gtk_widget_show_all(shown.window);
  }
}

// A label of the C part's own made into the shown window's box, shown
// there (which maps it), hidden and taken out again, which finalizes it.
void labels(long calls) {
  const Panels shown;
  for (long i = -1; i < calls; ++i) {
    GtkWidget* label = gtk_label_new("label");
    gtk_container_add(GTK_CONTAINER(shown.panel), label);
    gtk_widget_show(label);
    gtk_widget_hide(label);
    gtk_container_remove(GTK_CONTAINER(shown.panel), label);
  }
}

void builder(long calls) {
  for (long i = -1; i < calls; ++i) {
    GtkBuilder* built = gtk_builder_new_from_string(formWindow, -1);
    gtk_widget_destroy(GTK_WIDGET(gtk_builder_get_object(built, "window")));
    g_object_unref(built);
  }
}

// The program's own view and store elsewhere, with a builder's handler of
// each signal that tells a row: the view's four expansion signals and the
// store's "row-changed" and "row-has-child-toggled", connected by GTK (C)
// or by the binding. The C part's views and stores have none of them.
constexpr const char builtHandlers[] =
    "<interface><object class='GtkTreeStore' id='store'><columns><column type='gchararray'/></columns>"
    "<signal name='row-changed' handler='told'/><signal name='row-has-child-toggled' handler='told'/></object>"
    "<object class='GtkTreeView' id='view'><property name='model'>store</property>"
    "<signal name='test-expand-row' handler='asked'/><signal name='row-expanded' handler='told'/>"
    "<signal name='test-collapse-row' handler='asked'/><signal name='row-collapsed' handler='told'/>"
    "</object></interface>";

void told() {}
gboolean asked() { return FALSE; }

GtkBuilder* builderHandlersElsewhere(bool c) {
  GtkBuilder* built = gtk_builder_new_from_string(builtHandlers, -1);
  gtk_builder_add_callback_symbol(built, "told", G_CALLBACK(told));
  gtk_builder_add_callback_symbol(built, "asked", G_CALLBACK(asked));
  if (c) {
    gtk_builder_connect_signals(built, nullptr);
  } else {
    Lumo::Gtk::builderConnectSignals(Lumo::Base::refObject<Lumo::Gtk::Builder>(built), nullptr);
  }
  return built;
}

// A widget of the C part's own, in a box of a shown window, told of a
// change of one of its properties (`property`) with nothing listening on
// "notify": GObject's notification alone, which GLib dispatches to no one
// when the class's dispatch is its own.
void notifyWidget(GtkWidget* widget, const char* property, long calls) {
  const Panels shown;
  gtk_container_add(GTK_CONTAINER(shown.panel), widget);
  gtk_widget_show(widget);
  for (long i = -1; i < calls; ++i) g_object_notify(G_OBJECT(widget), property);
  gtk_container_remove(GTK_CONTAINER(shown.panel), widget);
}

GtkWidget* widgetOfKind(std::string_view kind) {
  if (kind == "icon-view") return gtk_icon_view_new();
  if (kind == "combo-box") return gtk_combo_box_new();
  return gtk_tree_view_new();
}

const char* propertyOfKind(std::string_view kind) {
  if (kind == "icon-view") return "columns";
  if (kind == "combo-box") return "active";
  return "headers-visible";
}

// Counts only what `walk` runs: a window of a thousand views GTK lays out
// and draws from the main loop's idles and its frame clock's timer, which
// the fixture's settling leaves unfinished by an amount that varies from
// run to run, and finishes at the views' removal. Made before the fixture,
// whose making it leaves uncounted; callgrind counts from the start.
struct WalksCounted {
  WalksCounted() { CALLGRIND_TOGGLE_COLLECT; }
  ~WalksCounted() { CALLGRIND_TOGGLE_COLLECT; }
  WalksCounted(const WalksCounted&) = delete;
  WalksCounted& operator=(const WalksCounted&) = delete;
  template <class Walk>
  void count(Walk walk) {
    CALLGRIND_TOGGLE_COLLECT;
    walk();
    CALLGRIND_TOGGLE_COLLECT;
  }
};

// `views` widgets of `kind` of the C part's own in a box of a shown window,
// one walked in turn each call: its children walked, internal ones
// included, as GTK walks them to draw a container or to tell it of a
// change (gtk_container_forall, the callback doing nothing), or its style
// reset, which GTK passes down its children by the same walk. Each view
// comes into the window after the first judgement, where the judgement
// walks it (or before the binding's first use, unjudged). A loose view is
// in a box of no window, never shown: one the judgement has not walked, and
// asks the toplevel of at each walk.
void walkViews(std::string_view kind, long views, bool style, bool loose, long calls) {
  WalksCounted counted;
  const Panels shown;
  GtkWidget* box = loose ? GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0))) : shown.panel;
  std::vector<GtkWidget*> made;
  for (long i = 0; i < views; ++i) {
    made.push_back(widgetOfKind(kind));
    gtk_container_add(GTK_CONTAINER(box), made.back());
    if (!loose) gtk_widget_show(made.back());
  }
  while (gtk_events_pending()) gtk_main_iteration();
  counted.count([&] {
    for (long i = -1; i < calls; ++i) {
      GtkWidget* view = made[static_cast<std::size_t>((i + views) % views)];
      if (style) {
        gtk_widget_reset_style(view);
      } else {
        gtk_container_forall(GTK_CONTAINER(view), +[](GtkWidget*, gpointer) {}, nullptr);
      }
    }
  });
  for (GtkWidget* view : made) gtk_container_remove(GTK_CONTAINER(box), view);
  if (loose) letGoView(box);
}

// A tree view of the C part's in a shown window, its headers hidden or
// shown again (one call: one of the two, in turn), or made insensitive or
// sensitive again; a loose one in a box of no window, never shown.
void toggleView(bool sensitive, bool loose, long calls) {
  const Panels shown;
  GtkWidget* box = loose ? GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0))) : shown.panel;
  GtkWidget* view = gtk_tree_view_new();
  gtk_container_add(GTK_CONTAINER(box), view);
  if (!loose) gtk_widget_show(view);
  for (long i = -2; i < calls; ++i) {
    const gboolean on = (i & 1) != 0;
    if (sensitive) {
      gtk_widget_set_sensitive(view, on);
    } else {
      gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), on);
    }
  }
  gtk_container_remove(GTK_CONTAINER(box), view);
  if (loose) letGoView(box);
}

// The program's own tree view in a shown window, its headers hidden or
// shown again through the binding, in turn (C's form: the same in C).
void toggleOwnView(bool c, long calls) {
  const Panels shown;
  const Lumo::Gtk::TreeView view = Lumo::Gtk::treeViewNew();
  auto* raw = static_cast<GtkWidget*>(view.managedPtr().peek());
  gtk_container_add(GTK_CONTAINER(shown.panel), raw);
  gtk_widget_show(raw);
  for (long i = -2; i < calls; ++i) {
    const bool on = (i & 1) != 0;
    if (c) {
      gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(raw), on);
    } else {
      Lumo::Gtk::treeViewSetHeadersVisible(view, on);
    }
  }
  gtk_container_remove(GTK_CONTAINER(shown.panel), raw);
}

// Status bars of the C part's, made in the fixture (so that a run with no
// calls makes as many), each call giving one its first message; all
// destroyed at the end. A bar's own making and destruction move by
// thousands of instructions with the heap's layout, in C as through the
// binding: made in both runs, they leave the push alone counted.
constexpr long barsMade = 2000;

bool firstPushes(long calls) {
  if (calls > barsMade) {
    std::fprintf(stderr, "c-part-first-push: at most %ld calls\n", barsMade);
    return false;
  }
  std::vector<GtkWidget*> bars;
  for (long i = 0; i < barsMade + 1; ++i) bars.push_back(GTK_WIDGET(g_object_ref_sink(gtk_statusbar_new())));
  for (long i = -1; i < calls; ++i) {
    GtkStatusbar* statusbar = GTK_STATUSBAR(bars[static_cast<std::size_t>(i + 1)]);
    gtk_statusbar_push(statusbar, gtk_statusbar_get_context_id(statusbar, "bench"), "first");
  }
  for (GtkWidget* bar : bars) {
    gtk_widget_destroy(bar);
    g_object_unref(bar);
  }
  return true;
}

long sizeAfter(std::string_view row, std::string_view prefix) {
  if (!row.starts_with(prefix)) return 0;
  return std::strtol(std::string(row.substr(prefix.size())).c_str(), nullptr, 10);
}

// The kind and the count of views of a walk's row, c-part-walk-KIND-N or
// c-part-style-KIND-N, KIND loose-KIND for views in no window (none where
// `row` is neither).
struct WalkRow {
  std::string_view kind;
  long views = 0;
  bool style = false;
  bool loose = false;
};

WalkRow walkRow(std::string_view row) {
  for (const std::string_view prefix : {"c-part-walk-", "c-part-style-"}) {
    if (!row.starts_with(prefix)) continue;
    row.remove_prefix(prefix.size());
    const auto dash = row.rfind('-');
    if (dash == std::string_view::npos) return {};
    WalkRow walk{row.substr(0, dash), std::strtol(std::string(row.substr(dash + 1)).c_str(), nullptr, 10),
                 prefix == "c-part-style-", row.starts_with("loose-")};
    if (walk.loose) walk.kind.remove_prefix(std::string_view("loose-").size());
    if (walk.kind != "tree-view" && walk.kind != "icon-view" && walk.kind != "combo-box") return {};
    return walk;
  }
  return {};
}

}  // namespace

bool runCPartRow(std::string_view row, bool c, long calls) {
  const bool own = row == "own-view-headers-visible";
  if (!row.starts_with("c-part-") && !own) return false;
  const bool unjudged = row.ends_with("-unjudged");
  if (unjudged) row.remove_suffix(std::string_view("-unjudged").size());
  if (unjudged) {
    c ? useCUnjudged() : useTheBindingUnjudged();
  } else {
    c ? useC() : useTheBinding();
  }
  if (own) {
    toggleOwnView(c, calls);
  } else if (row.starts_with("c-part-notify-")) {
    const std::string_view kind = row.substr(std::string_view("c-part-notify-").size());
    notifyWidget(widgetOfKind(kind), propertyOfKind(kind), calls);
  } else if (const WalkRow walk = walkRow(row); walk.views > 0) {
    walkViews(walk.kind, walk.views, walk.style, walk.loose, calls);
  } else if (row == "c-part-headers-visible" || row == "c-part-sensitive" || row == "c-part-sensitive-loose") {
    toggleView(row != "c-part-headers-visible", row == "c-part-sensitive-loose", calls);
  } else if (row == "c-part-first-push") {
    if (!firstPushes(calls)) std::exit(2);
  } else if (const long folders = sizeAfter(row, "c-part-expand-all-"); folders > 0) {
    expandAll(folders, calls);
  } else if (const long expanded = sizeAfter(row, "c-part-expand-"); expanded > 0) {
    expandOne(expanded, calls);
  } else if (row == "c-part-panel") {
    panel(calls);
  } else if (row == "c-part-labels") {
    labels(calls);
  } else if (row == "c-part-show-hide") {
    showHide(calls);
  } else if (const long beside = sizeAfter(row, "c-part-builder-expand-"); beside > 0) {
    GtkBuilder* elsewhere = builderHandlersElsewhere(c);
    expandOne(beside, calls);
    g_object_unref(elsewhere);
  } else if (row == "c-part-builder") {
    builder(calls);
  } else {
    return false;
  }
  return true;
}
