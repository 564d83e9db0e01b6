// A trivial method call, a method returning an object and a property read
// through the binding, each against the raw C call in the same run.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include "Lumo/Gtk/Objects/Label.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"

namespace {

namespace Gtk = Lumo::Gtk;

Gtk::Label makeLabel() { return Lumo::Base::newObject<Gtk::Label>(GTK_LABEL(gtk_label_new("bench"))); }

void RawC_WidgetGetVisible(benchmark::State& state) {
  Gtk::Label label = makeLabel();
  GtkWidget* widget = static_cast<GtkWidget*>(label.managedPtr().peek());
  for (auto _ : state) benchmark::DoNotOptimize(gtk_widget_get_visible(widget));
}

void Binding_WidgetGetVisible(benchmark::State& state) {
  Gtk::Label label = makeLabel();
  for (auto _ : state) benchmark::DoNotOptimize(Gtk::widgetGetVisible(label));
}

// A method returning an object: the binding wraps it with a reference of
// its own, as a C caller keeping the result takes one. The box is owned (not
// floating), as a parent found by a getter is in a real program.
struct LabelInBox {
  Gtk::Label label = makeLabel();
  GtkWidget* widget = static_cast<GtkWidget*>(label.managedPtr().peek());
  GtkWidget* box = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
  LabelInBox() { gtk_container_add(GTK_CONTAINER(box), widget); }
  ~LabelInBox() {
    gtk_widget_destroy(box);
    g_object_unref(box);
  }
};

void RawC_WidgetGetParent(benchmark::State& state) {
  LabelInBox fixture;
  for (auto _ : state) {
    GtkWidget* parent = gtk_widget_get_parent(fixture.widget);
    g_object_ref(parent);
    benchmark::DoNotOptimize(parent);
    g_object_unref(parent);
  }
}

void Binding_WidgetGetParent(benchmark::State& state) {
  LabelInBox fixture;
  for (auto _ : state) benchmark::DoNotOptimize(Gtk::widgetGetParent(fixture.label));
}

void RawC_PropertyRead(benchmark::State& state) {
  Gtk::Label label = makeLabel();
  GObject* object = static_cast<GObject*>(label.managedPtr().peek());
  for (auto _ : state) {
    gint margin = 0;
    g_object_get(object, "margin-start", &margin, nullptr);
    benchmark::DoNotOptimize(margin);
  }
}

void Binding_PropertyRead(benchmark::State& state) {
  Gtk::Label label = makeLabel();
  for (auto _ : state) benchmark::DoNotOptimize(Gtk::getWidgetMarginStart(label));
}

BENCHMARK(RawC_WidgetGetVisible);
BENCHMARK(Binding_WidgetGetVisible);
BENCHMARK(RawC_WidgetGetParent);
BENCHMARK(Binding_WidgetGetParent);
BENCHMARK(RawC_PropertyRead);
BENCHMARK(Binding_PropertyRead);

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
