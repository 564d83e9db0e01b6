// The walks of a container's children (ContainerWalkCalls.hpp): a box of N
// labels, made and walked once in every run, then walked CALLS / N times, so
// that the difference of two runs over CALLS is one child visited; and a
// box or a list box filled with N labels and emptied by a walk destroying
// each, CALLS / N times after a first time in every run.
#include "ContainerWalkCalls.hpp"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "Lumo/Gtk/Objects/Box.hpp"
#include "Lumo/Gtk/Objects/Container.hpp"
#include "Lumo/Gtk/Objects/Label.hpp"
#include "Lumo/Gtk/Objects/ListBox.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"

namespace {

namespace Gtk = Lumo::Gtk;

extern "C" void countChild(GtkWidget* child, gpointer data) {
  benchmark::DoNotOptimize(child);
  ++*static_cast<long*>(data);
}

extern "C" void destroyChild(GtkWidget* child, gpointer) { gtk_widget_destroy(child); }

void walkBox(bool c, bool internals, long children, long calls) {
  const Gtk::Box box = Lumo::Base::newObject<Gtk::Box>(GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
  auto* raw = GTK_CONTAINER(box.managedPtr().peek());
  for (long i = 0; i < children; ++i) gtk_container_add(raw, gtk_label_new("child"));
  long count = 0;
  const auto counting = [&count](const Gtk::Widget& child) {
    benchmark::DoNotOptimize(&child);
    ++count;
  };
  const auto walkOnce = [&] {
    if (c) {
      (internals ? gtk_container_forall : gtk_container_foreach)(raw, countChild, &count);
    } else if (internals) {
      Gtk::containerForall(box, counting);
    } else {
      Gtk::containerForeach(box, counting);
    }
  };
  // A first walk in every run, the one with no calls too: what the first
  // walk pays once (the symbols' resolving, the library's watching of the
  // thread's runs) is no child's.
  walkOnce();
  for (long walks = calls / children; walks > 0; --walks) walkOnce();
  benchmark::DoNotOptimize(count);
  gtk_widget_destroy(GTK_WIDGET(raw));
}

// A box (or a list box, each label put in a row of its own) filled with
// `children` labels and emptied by a walk destroying each, as a panel is
// rebuilt, through the binding as a program writes it: labels made and put
// in through it, the box walked through containerForeach.
void emptyByWalk(bool c, bool listBox, long children, long calls) {
  GtkWidget* made = listBox ? gtk_list_box_new() : gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  const Gtk::Container container = Lumo::Base::newObject<Gtk::Container>(GTK_CONTAINER(made));
  const std::optional<Gtk::ListBox> list =
      listBox ? std::optional(Lumo::Base::unsafeCastTo<Gtk::ListBox>(container)) : std::nullopt;
  auto* raw = GTK_CONTAINER(made);
  const auto fillAndEmpty = [&] {
    for (long i = 0; i < children; ++i) {
      if (c) {
        GtkWidget* label = gtk_label_new("child");
        if (listBox) {
          gtk_list_box_insert(GTK_LIST_BOX(raw), label, -1);
        } else {
          gtk_container_add(raw, label);
        }
      } else if (listBox) {
        Gtk::listBoxInsert(*list, Gtk::labelNew("child"), -1);
      } else {
        Gtk::containerAdd(container, Gtk::labelNew("child"));
      }
    }
    if (c) {
      gtk_container_foreach(raw, destroyChild, nullptr);
    } else {
      Gtk::containerForeach(container, [](const Gtk::Widget& child) { Gtk::widgetDestroy(child); });
    }
  };
  fillAndEmpty();
  for (long rounds = calls / children; rounds > 0; --rounds) fillAndEmpty();
  gtk_widget_destroy(made);
}

// The number a row named `prefix` and a number ends in, or 0.
long sizeAfter(std::string_view row, std::string_view prefix) {
  if (!row.starts_with(prefix)) return 0;
  return std::strtol(std::string(row.substr(prefix.size())).c_str(), nullptr, 10);
}

}  // namespace

bool runContainerWalkRow(std::string_view row, bool c, long calls) {
  if (const long children = sizeAfter(row, "container-foreach-"); children > 0) {
    walkBox(c, false, children, calls);
  } else if (const long all = sizeAfter(row, "container-forall-"); all > 0) {
    walkBox(c, true, all, calls);
  } else if (const long emptied = sizeAfter(row, "destroying-walk-"); emptied > 0) {
    emptyByWalk(c, false, emptied, calls);
  } else if (const long rows = sizeAfter(row, "list-box-rebuild-"); rows > 0) {
    emptyByWalk(c, true, rows, calls);
  } else {
    return false;
  }
  return true;
}
