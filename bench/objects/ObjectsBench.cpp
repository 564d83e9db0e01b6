// A trivial method call, a method returning an object, a list of objects,
// property reads, a text argument, a text property and a widget's whole life through the
// binding, each against the raw C call in the same run.
#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <gtk/gtk.h>

#include "Lumo/Gtk/Objects/Box.hpp"
#include "Lumo/Gtk/Objects/Expander.hpp"
#include "Lumo/Gtk/Objects/Frame.hpp"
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

// A text property, the form most reads take: the C caller frees its copy.
void RawC_PropertyReadLabel(benchmark::State& state) {
  Gtk::Label label = makeLabel();
  GObject* object = static_cast<GObject*>(label.managedPtr().peek());
  for (auto _ : state) {
    gchar* text = nullptr;
    g_object_get(object, "label", &text, nullptr);
    benchmark::DoNotOptimize(text);
    g_free(text);
  }
}

void Binding_PropertyReadLabel(benchmark::State& state) {
  Gtk::Label label = makeLabel();
  for (auto _ : state) benchmark::DoNotOptimize(Gtk::getLabelLabel(label));
}

// An owned box with state.range(0) labels in it.
struct FilledBox {
  Gtk::Box box = Lumo::Base::newObject<Gtk::Box>(GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
  GtkContainer* container = static_cast<GtkContainer*>(box.managedPtr().peek());
  explicit FilledBox(std::int64_t children) {
    for (std::int64_t i = 0; i < children; ++i) gtk_container_add(container, gtk_label_new("child"));
  }
  ~FilledBox() { gtk_widget_destroy(GTK_WIDGET(container)); }
};

// A C caller keeping the children takes a reference on each, and drops them
// and the list when done.
void RawC_ContainerGetChildren(benchmark::State& state) {
  FilledBox fixture(state.range(0));
  for (auto _ : state) {
    GList* children = gtk_container_get_children(fixture.container);
    for (GList* cell = children; cell != nullptr; cell = cell->next) g_object_ref(cell->data);
    benchmark::DoNotOptimize(children);
    for (GList* cell = children; cell != nullptr; cell = cell->next) g_object_unref(cell->data);
    g_list_free(children);
  }
  state.SetComplexityN(state.range(0));
}

void Binding_ContainerGetChildren(benchmark::State& state) {
  FilledBox fixture(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Gtk::containerGetChildren(fixture.box));
  state.SetComplexityN(state.range(0));
}

// A text argument: two texts in turn, so that GTK never keeps the text it
// has; long enough that the binding's C copy takes a heap block.
constexpr const char* labelTexts[] = {"A label text of forty-two bytes in all ..",
                                      "Another label text, of forty-two in all .."};

void RawC_LabelSetText(benchmark::State& state) {
  Gtk::Label label = makeLabel();
  GtkLabel* widget = static_cast<GtkLabel*>(label.managedPtr().peek());
  std::size_t turn = 0;
  for (auto _ : state) gtk_label_set_text(widget, labelTexts[turn++ & 1]);
}

void Binding_LabelSetText(benchmark::State& state) {
  Gtk::Label label = makeLabel();
  std::size_t turn = 0;
  for (auto _ : state) Gtk::labelSetText(label, labelTexts[turn++ & 1]);
}

// The same texts through the typed property setter and g_object_set.
void RawC_PropertyWriteLabel(benchmark::State& state) {
  Gtk::Label label = makeLabel();
  GObject* object = static_cast<GObject*>(label.managedPtr().peek());
  std::size_t turn = 0;
  for (auto _ : state) g_object_set(object, "label", labelTexts[turn++ & 1], nullptr);
}

void Binding_PropertyWriteLabel(benchmark::State& state) {
  Gtk::Label label = makeLabel();
  std::size_t turn = 0;
  for (auto _ : state) Gtk::setLabelLabel(label, labelTexts[turn++ & 1]);
}

// A widget made, destroyed and released on GTK's thread.
void RawC_WidgetNewDestroy(benchmark::State& state) {
  for (auto _ : state) {
    GtkWidget* widget = GTK_WIDGET(g_object_ref_sink(gtk_label_new(nullptr)));
    gtk_widget_destroy(widget);
    g_object_unref(widget);
  }
}

void Binding_WidgetNewDestroy(benchmark::State& state) {
  for (auto _ : state) Gtk::widgetDestroy(Gtk::labelNew(std::nullopt));
}

// A guarded call: the destroyed-receiver guard asks the widget for its
// mark before GTK's call, here one GTK returns from at once (the expander
// keeps its state).
void RawC_GuardedCall(benchmark::State& state) {
  GtkWidget* widget = GTK_WIDGET(g_object_ref_sink(gtk_expander_new(nullptr)));
  for (auto _ : state) gtk_expander_set_expanded(GTK_EXPANDER(widget), FALSE);
  g_object_unref(widget);
}

void Binding_GuardedCall(benchmark::State& state) {
  const Gtk::Expander expander = Gtk::expanderNew(std::nullopt);
  for (auto _ : state) Gtk::expanderSetExpanded(expander, false);
}

// A wrapper made for a widget that has one already: a cast to its class.
void RawC_CastToClass(benchmark::State& state) {
  GtkWidget* widget = GTK_WIDGET(g_object_ref_sink(gtk_frame_new(nullptr)));
  for (auto _ : state) benchmark::DoNotOptimize(GTK_FRAME(widget));
  g_object_unref(widget);
}

void Binding_CastToClass(benchmark::State& state) {
  const Gtk::Widget widget = Gtk::frameNew(std::nullopt);
  for (auto _ : state) benchmark::DoNotOptimize(Lumo::Base::unsafeCastTo<Gtk::Frame>(widget));
}

BENCHMARK(RawC_WidgetGetVisible);
BENCHMARK(Binding_WidgetGetVisible);
BENCHMARK(RawC_WidgetGetParent);
BENCHMARK(Binding_WidgetGetParent);
BENCHMARK(RawC_PropertyRead);
BENCHMARK(Binding_PropertyRead);
BENCHMARK(RawC_PropertyReadLabel);
BENCHMARK(Binding_PropertyReadLabel);
BENCHMARK(RawC_ContainerGetChildren)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(Binding_ContainerGetChildren)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(RawC_LabelSetText);
BENCHMARK(Binding_LabelSetText);
BENCHMARK(RawC_PropertyWriteLabel);
BENCHMARK(Binding_PropertyWriteLabel);
BENCHMARK(RawC_WidgetNewDestroy);
BENCHMARK(Binding_WidgetNewDestroy);
BENCHMARK(RawC_GuardedCall);
BENCHMARK(Binding_GuardedCall);
BENCHMARK(RawC_CastToClass);
BENCHMARK(Binding_CastToClass);

}  // namespace
