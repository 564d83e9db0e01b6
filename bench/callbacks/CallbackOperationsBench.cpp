// A method that takes a C++ callable, against the same GTK call with a plain
// C function, in the same run: a container visiting its children.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include "Lumo/Gtk/Objects/Box.hpp"
#include "Lumo/Gtk/Objects/Container.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"

namespace {

namespace Gtk = Lumo::Gtk;

// A box of n labels, owned by the fixture.
struct FilledBox {
  Gtk::Box box = Lumo::Base::newObject<Gtk::Box>(GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
  GtkContainer* container = GTK_CONTAINER(box.managedPtr().peek());
  explicit FilledBox(int n) {
    for (int i = 0; i < n; ++i) gtk_container_add(container, gtk_label_new("child"));
  }
  ~FilledBox() { gtk_widget_destroy(GTK_WIDGET(container)); }
};

extern "C" void countChild(GtkWidget* child, gpointer data) {
  benchmark::DoNotOptimize(child);
  ++*static_cast<int*>(data);
}

// A C handler that takes and drops a reference of its own to each child (the
// binding lends each child to its handler without one).
extern "C" void countKeptChild(GtkWidget* child, gpointer data) {
  g_object_ref(child);
  benchmark::DoNotOptimize(child);
  ++*static_cast<int*>(data);
  g_object_unref(child);
}

void RawC_ContainerForeach(benchmark::State& state) {
  FilledBox fixture(static_cast<int>(state.range(0)));
  int count = 0;
  for (auto _ : state) gtk_container_foreach(fixture.container, countChild, &count);
  benchmark::DoNotOptimize(count);
}

void RawCKeepingEach_ContainerForeach(benchmark::State& state) {
  FilledBox fixture(static_cast<int>(state.range(0)));
  int count = 0;
  for (auto _ : state) gtk_container_foreach(fixture.container, countKeptChild, &count);
  benchmark::DoNotOptimize(count);
}

void Binding_ContainerForeach(benchmark::State& state) {
  FilledBox fixture(static_cast<int>(state.range(0)));
  int count = 0;
  for (auto _ : state) {
    Gtk::containerForeach(fixture.box, [&count](const Gtk::Widget& child) {
      benchmark::DoNotOptimize(&child);
      ++count;
    });
  }
  benchmark::DoNotOptimize(count);
}

BENCHMARK(RawC_ContainerForeach)->Arg(100);
BENCHMARK(RawCKeepingEach_ContainerForeach)->Arg(100);
BENCHMARK(Binding_ContainerForeach)->Arg(100);

}  // namespace
