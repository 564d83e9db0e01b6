// A program whose "test-collapse-row" handler, inside treeViewCollapseAll,
// collapses all and answers false, run to its end under valgrind.
//
//   lumo-answered-collapses SHAPE
//
// "expanded-again": the handler expands the row asked about again before it
// answers, and GTK collapses the row's new level of children; the program
// ends as its C twin (AnsweredCollapses.c) ends, status 0 and nothing
// valgrind counts. "left-collapsed": the handler leaves the row collapsed,
// which in C has GTK read the level it freed (a crash): GTK is answered true
// in the handler's place, and the program ends the same.
#include <gtk/gtk.h>

#include <cstdio>
#include <optional>
#include <string_view>

#include "Lumo/Gtk/Objects/Container.hpp"
#include "Lumo/Gtk/Objects/TreeStore.hpp"
#include "Lumo/Gtk/Objects/TreeView.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"
#include "Lumo/Gtk/Objects/Window.hpp"
#include "Lumo/Gtk/Structs/TreeIter.hpp"
#include "Lumo/Gtk/Structs/TreePath.hpp"

namespace Gtk = Lumo::Gtk;

int main(int argc, char** argv) {
  const std::string_view shape = argc > 1 ? argv[1] : "";
  if (shape != "expanded-again" && shape != "left-collapsed") {
    std::fprintf(stderr, "usage: lumo-answered-collapses expanded-again | left-collapsed\n");
    return 2;
  }
  if (!gtk_init_check(&argc, &argv)) return 77;
  const bool again = shape == "expanded-again";
  {
    // Three top-level rows, each with a child that has a child, all
    // expanded, in a shown window.
    const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
    for (int i = 0; i < 3; ++i) {
      Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, std::nullopt)));
    }
    const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
    const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
    Gtk::containerAdd(window, view);
    Gtk::widgetShowAll(window);
    Gtk::treeViewExpandAll(view);
    bool handled = false;
    Gtk::onTreeViewTestCollapseRow(view, [&](const Gtk::TreeIter&, const Gtk::TreePath& path) {
      if (handled || Gtk::treePathToString(path) != "1") return false;
      handled = true;
      Gtk::treeViewCollapseAll(view);
      if (again) Gtk::treeViewExpandRow(view, path, false);
      return false;
    });
    Gtk::treeViewCollapseAll(view);
    while (gtk_events_pending()) gtk_main_iteration();
    Gtk::widgetDestroy(window);
  }
  return 0;
}
