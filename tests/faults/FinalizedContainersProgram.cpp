// Containers of the program's own that unparent their internal child in
// their finalize (InternalChildShapes.h), and tree views of its own that
// show a model again in their finalize and expand its rows
// (ExpandingViewShapes.h), let go as a C part lets go of them: destroyed
// and released, released without a destroy, and destroyed with the shown
// window they are in. The binding is first used at the moment the argument
// names: never, before gtk_init, after it, or mid-run (between two rounds
// of the shapes). Run under G_DEBUG=fatal-criticals, the program ends at
// GLib's first critical, as a C program does: the binding's use must bring
// none. A second argument, "collapsing", adds the views that collapse the
// rows they expanded, which GTK answers with a critical of its own in C
// (the disposed view's gestures are gone): that run is not under fatal
// criticals, and must end as C does.
//
// A hook of the program's own on signals GTK emits as it lets a widget go
// ("hide", "unrealize", GtkContainer's "remove") sees each emission's
// arguments as GLib collects them for any hook: each object among them is
// held by a reference besides GLib's (GTK's own as it emits, or its
// owner's), so none is an object being finalized, whose reference GLib
// could not take, with the binding used or not.
//
// A program of its own: the first use of the binding happens once in a
// process.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "ExpandingViewShapes.h"
#include "InternalChildShapes.h"
#include "Lumo/Base/FirstUse.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// The program's first use: a wrapper made; once GTK has started, a store's
// row written from its "row-inserted" too, which the judgement searches the
// store's listeners for, and from then on watches views come.
void useTheBinding() {
  [[maybe_unused]] const Gtk::Adjustment used = Gtk::adjustmentNew(1, 0, 10, 1, 1, 0);
  if (gdk_display_get_default() == nullptr) return;
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  const lb::GValue written = lb::toGValue(std::string("written"));
  Gtk::onTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter& row) {
    Gtk::listStoreSetValue(store, row, 0, written);
  });
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  Gtk::listStoreAppend(store);
}

GtkWidget* newBox() { return GTK_WIDGET(g_object_new(shapes_internal_child_box_get_type(), nullptr)); }

// Each widget `make` gives, let go of in each of the three ways.
template <class Make>
void letGo(Make make) {
  GtkWidget* destroyed = GTK_WIDGET(g_object_ref_sink(make()));
  gtk_widget_destroy(destroyed);
  g_object_unref(destroyed);

  g_object_unref(g_object_ref_sink(make()));

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), make());
  gtk_widget_show_all(window);
  while (gtk_events_pending()) gtk_main_iteration();
  gtk_widget_destroy(window);
}

unsigned expansions = SHAPES_EXPAND_COLLAPSE;  // the views' shapes let go of

void letGoShapes() {
  letGo(newBox);
  letGo(shapes_internal_view_box_new);
  for (unsigned expansion = 0; expansion < expansions; ++expansion) {
    letGo([expansion] { return shapes_expanding_view_new(static_cast<ShapesExpansion>(expansion)); });
  }
}

struct Emissions {
  unsigned seen = 0;
  unsigned unheld = 0;  // an object argument held by GLib's reference alone
};
Emissions emissions;

gboolean checkArguments(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  ++emissions.seen;
  for (guint i = 0; i < count; ++i) {
    if (!G_VALUE_HOLDS_OBJECT(&values[i])) continue;
    auto* object = static_cast<GObject*>(values[i].data[0].v_pointer);
    if (object != nullptr && g_atomic_int_get(reinterpret_cast<gint*>(&object->ref_count)) < 2) ++emissions.unheld;
  }
  return TRUE;
}

void checkHookedEmissions() {
  const GType container = GTK_TYPE_CONTAINER;
  g_type_class_unref(g_type_class_ref(container));
  for (const auto& [signal, type] : {std::pair{"hide", GTK_TYPE_WIDGET}, std::pair{"unrealize", GTK_TYPE_WIDGET},
                                     std::pair{"remove", container}}) {
    g_signal_add_emission_hook(g_signal_lookup(signal, type), 0, checkArguments, nullptr, nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view moment = argc > 1 ? argv[1] : "";
  if (moment != "never" && moment != "before-init" && moment != "after-init" && moment != "mid-run") {
    std::fprintf(stderr, "usage: finalized-containers never|before-init|after-init|mid-run [collapsing]\n");
    return 2;
  }
  if (argc > 2 && std::string_view(argv[2]) == "collapsing") expansions = SHAPES_EXPANSIONS;
  if (moment == "before-init") useTheBinding();
  gtk_init(nullptr, nullptr);
  checkHookedEmissions();
  if (moment == "after-init") useTheBinding();
  letGoShapes();
  if (moment == "mid-run") useTheBinding();
  letGoShapes();
  const bool used = lb::usedYet();
  const unsigned views = shapes_expanding_views_finalized();
  std::printf("finalized %u containers and %u views, binding %s; %u emissions of the hooked signals, %u of an "
              "object held by nothing but the emission\n",
              shapes_internal_child_boxes_finalized(), views, used ? "used" : "never used", emissions.seen,
              emissions.unheld);
  return used == (moment != "never") && shapes_internal_child_boxes_finalized() == 12 && views == 6 * expansions &&
                 emissions.unheld == 0
             ? 0
             : 1;
}
