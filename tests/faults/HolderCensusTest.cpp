// Every way GTK and GLib offer a holder to keep a view, each beside the same
// program in C: a C program lets go of the view it made as GTK lets go of
// its own (destroyed, then unreferenced), while the program through the
// library lets its last wrapper go. In both the view goes once the holder
// has let go, or at once where the holder's way of letting go waits on the
// view's destruction or on being told that it is the last; destroyed once,
// with GTK silent and the store clean after. Through the library the view a
// holder still uses stays whole, and a container's child stays its child
// until the container gives it back.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "../support/Finalisation.hpp"
#include "../support/GtkMessages.hpp"
#include "Lumo/Gtk.hpp"
#include "WatchedViews.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;

using WatchedViews::expectNoGtkMessage;
using WatchedViews::fruit;
using WatchedViews::modelOf;
using WatchedViews::removeFirst;
using WatchedViews::turnMainContext;

namespace {

// A language binding's hold: a toggle reference, let go as GLib (or the
// library, as GLib would) tells it that it is the last.
struct BindingHold {
  GObject* view;
  bool held = true;
  static void toggled(gpointer data, GObject* view, gboolean last) {
    auto* hold = static_cast<BindingHold*>(data);
    if (!last || !hold->held) return;
    hold->held = false;
    g_object_remove_toggle_ref(view, toggled, hold);
  }
};

// A holder kind: how it takes hold of the view, and how it lets go
// (nullptr: by itself, as the view is destroyed or as it is told); and
// whether the view goes as the program lets go rather than once the holder
// has, in C and through the library.
struct HolderKind {
  const char* name;
  gpointer (*take)(GtkWidget* view);
  void (*letGo)(gpointer held);
  bool goesWithCsProgram;
  bool goesWithTheProgram;
};

const HolderKind holderKinds[] = {
    {"a plain reference", [](GtkWidget* view) -> gpointer { return g_object_ref(view); },
     [](gpointer view) { g_object_unref(view); }, false, false},
    {"a toggle reference let go as it is told it is the last",
     [](GtkWidget* view) -> gpointer {
       static BindingHold hold{nullptr};
       hold = BindingHold{G_OBJECT(view)};
       g_object_add_toggle_ref(hold.view, BindingHold::toggled, &hold);
       return &hold;
     },
     nullptr, true, true},
    {"a reference given back by g_object_unref at \"destroy\"",
     [](GtkWidget* view) -> gpointer {
       g_signal_connect(g_object_ref(view), "destroy", G_CALLBACK(g_object_unref), nullptr);
       return nullptr;
     },
     nullptr, true, true},
    {"a parent, a C part's box that takes the view out and drops it",
     [](GtkWidget* view) -> gpointer {
       GtkWidget* box = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
       gtk_container_add(GTK_CONTAINER(box), view);
       return box;
     },
     [](gpointer box) {
       GList* children = gtk_container_get_children(GTK_CONTAINER(box));
       for (GList* child = children; child != nullptr; child = child->next) {
         gtk_container_remove(GTK_CONTAINER(box), GTK_WIDGET(child->data));
       }
       g_list_free(children);
       gtk_widget_destroy(GTK_WIDGET(box));
       g_object_unref(box);
     },
     true, false},
    {"a builder",
     [](GtkWidget* view) -> gpointer {
       GtkBuilder* builder = gtk_builder_new();
       gtk_builder_expose_object(builder, "outline", G_OBJECT(view));
       return builder;
     },
     [](gpointer builder) { g_object_unref(builder); }, false, false},
    {"a row reference with the view as its proxy",
     [](GtkWidget* view) -> gpointer {
       GtkTreePath* third = gtk_tree_path_new_from_string("3");
       GtkTreeRowReference* reference = gtk_tree_row_reference_new_proxy(G_OBJECT(view), modelOf(view), third);
       gtk_tree_path_free(third);
       return reference;
     },
     [](gpointer reference) { gtk_tree_row_reference_free(static_cast<GtkTreeRowReference*>(reference)); }, false,
     false},
    {"a closure's data",
     [](GtkWidget* view) -> gpointer {
       GtkWidget* button = GTK_WIDGET(g_object_ref_sink(gtk_button_new()));
       g_signal_connect_data(button, "clicked", G_CALLBACK(gtk_widget_show), g_object_ref(view),
                             [](gpointer held, GClosure*) { g_object_unref(held); }, G_CONNECT_SWAPPED);
       return button;
     },
     [](gpointer button) { g_object_unref(button); }, false, false},
};

// The view over the store with its cursor on the second row, made in C.
GtkWidget* viewMadeInC(bool tree, GtkTreeModel* store) {
  GtkTreePath* second = gtk_tree_path_new_from_string("1");
  GtkWidget* view = nullptr;
  if (tree) {
    view = GTK_WIDGET(g_object_ref_sink(gtk_tree_view_new_with_model(store)));
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "name", gtk_cell_renderer_text_new(), "text",
                                                0, nullptr);
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(view), second, nullptr, FALSE);
  } else {
    view = GTK_WIDGET(g_object_ref_sink(gtk_icon_view_new_with_model(store)));
    gtk_icon_view_set_text_column(GTK_ICON_VIEW(view), 0);
    gtk_icon_view_set_cursor(GTK_ICON_VIEW(view), second, nullptr, FALSE);
  }
  gtk_tree_path_free(second);
  return view;
}

// Whether the view has been finalized, told as GLib frees its data: a weak
// reference is told at its dispose already, which C's destruction runs.
struct Finalized {
  GObject* view;
  bool done = false;
  explicit Finalized(GtkWidget* view) : view(G_OBJECT(view)) {
    g_object_set_data_full(this->view, key, &done, [](gpointer done) { *static_cast<bool*>(done) = true; });
  }
  ~Finalized() {
    if (!done) g_object_steal_data(view, key);
  }
  Finalized(const Finalized&) = delete;
  Finalized& operator=(const Finalized&) = delete;
  bool finalised() const { return done; }
  static constexpr const char* key = "holder-census-end";
};

// What became of the view in one run.
struct Outcome {
  bool goneWithTheProgram;
  bool gone;
  int destroys;
};

Outcome run(const HolderKind& kind, bool tree, bool inC) {
  const GtkMessages messages;
  std::optional<Gtk::ListStore> store = fruit();
  std::optional<Finalisation> storeEnd(std::in_place, cOf(*store));
  std::optional<Gtk::Widget> view;
  GtkWidget* raw = nullptr;
  if (inC) {
    raw = viewMadeInC(tree, GTK_TREE_MODEL(cOf(*store)));
  } else {
    view = WatchedViews::viewOf(tree, *store);
    raw = cOf(*view);
  }
  Outcome outcome{};
  g_signal_connect_swapped(raw, "destroy", G_CALLBACK(+[](int* count) { ++*count; }), &outcome.destroys);
  Finalized viewEnd(raw);
  gpointer held = kind.take(raw);
  // The program lets go, and goes on.
  if (!inC) {
    view.reset();
  } else {
    gtk_widget_destroy(raw);
    g_object_unref(raw);
  }
  (void)Gtk::labelNew("status");
  turnMainContext();
  outcome.goneWithTheProgram = viewEnd.finalised();
  // Through the library, the view the holder still uses is whole.
  if (!inC && !outcome.goneWithTheProgram) {
    EXPECT_EQ(modelOf(raw), GTK_TREE_MODEL(cOf(*store)));
  }
  if (kind.letGo != nullptr) {
    kind.letGo(held);
    (void)Gtk::labelNew("status");
    turnMainContext();
  }
  outcome.gone = viewEnd.finalised();
  if (!outcome.gone) gtk_widget_destroy(raw);  // so that a failure ends cleanly
  removeFirst(*store);
  removeFirst(*store);
  store.reset();
  EXPECT_TRUE(storeEnd->finalised());
  expectNoGtkMessage(messages);
  return outcome;
}

}  // namespace

TEST(HolderCensus, EveryHolderKindLetsTheViewGoAsCDoes) {
  for (const HolderKind& kind : holderKinds) {
    for (const bool tree : {true, false}) {
      for (const bool inC : {true, false}) {
        SCOPED_TRACE(std::string(kind.name) + (tree ? ", tree view" : ", icon view") + (inC ? ", in C" : ""));
        const Outcome outcome = run(kind, tree, inC);
        EXPECT_EQ(outcome.goneWithTheProgram, inC ? kind.goesWithCsProgram : kind.goesWithTheProgram);
        EXPECT_TRUE(outcome.gone);
        EXPECT_EQ(outcome.destroys, 1);
      }
    }
  }
}
