// A C call through a pointer made from a C++ handler, against a call through
// a plain C function pointer, in the same run: the handler in C form alone
// (trampoline, entry point, std::function), and the full marshaller (C values
// converted for the C++ handler), with scalars and with a widget argument.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include "Lumo/Base/Runtime.hpp"
#include "Lumo/Gtk/Callbacks.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"

namespace {

namespace Gtk = Lumo::Gtk;

extern "C" __attribute__((noinline)) gint plainPage(gint page, gpointer data) {
  benchmark::DoNotOptimize(data);
  return page + 1;
}

extern "C" __attribute__((noinline)) void plainShow(GtkWidget* widget) { benchmark::DoNotOptimize(widget); }

template <class Fp, class... A>
void callThrough(benchmark::State& state, Fp fp, A... arguments) {
  // The pointer goes through memory, as GTK reads it from a structure.
  Fp volatile pointer = fp;
  for (auto _ : state) benchmark::DoNotOptimize(pointer(arguments...));
}

template <class Fp, class... A>
void callThroughVoid(benchmark::State& state, Fp fp, A... arguments) {
  Fp volatile pointer = fp;
  for (auto _ : state) {
    pointer(arguments...);
    benchmark::ClobberMemory();
  }
}

void PlainCPointer_Int(benchmark::State& state) { callThrough<Gtk::C_AssistantPageFunc>(state, plainPage, 41, nullptr); }

void Trampoline_CForm_Int(benchmark::State& state) {
  auto fp = Gtk::mk_AssistantPageFunc([](gint page, gpointer) { return page + 1; });
  callThrough(state, fp, 41, nullptr);
  Lumo::Base::safeFreeFunPtr(reinterpret_cast<void*>(fp));
}

void Trampoline_Marshalled_Int(benchmark::State& state) {
  auto fp = Gtk::mk_AssistantPageFunc(
      Gtk::wrap_AssistantPageFunc(nullptr, Gtk::drop_closures_AssistantPageFunc([](std::int32_t page) { return page + 1; })));
  callThrough(state, fp, 41, nullptr);
  Lumo::Base::safeFreeFunPtr(reinterpret_cast<void*>(fp));
}

GtkWidget* benchWidget() {
  static GtkWidget* widget = [] {
    gtk_init_check(nullptr, nullptr);
    return GTK_WIDGET(g_object_ref_sink(gtk_label_new("bench")));
  }();
  return widget;
}

void PlainCPointer_Widget(benchmark::State& state) {
  callThroughVoid<Gtk::C_WidgetClassShowFieldCallback>(state, plainShow, benchWidget());
}

void Trampoline_Marshalled_Widget(benchmark::State& state) {
  auto fp = Gtk::mk_WidgetClassShowFieldCallback(Gtk::wrap_WidgetClassShowFieldCallback(
      nullptr, [](const Gtk::Widget& widget) { benchmark::DoNotOptimize(&widget); }));
  callThroughVoid(state, fp, benchWidget());
  Lumo::Base::safeFreeFunPtr(reinterpret_cast<void*>(fp));
}

BENCHMARK(PlainCPointer_Int);
BENCHMARK(Trampoline_CForm_Int);
BENCHMARK(Trampoline_Marshalled_Int);
BENCHMARK(PlainCPointer_Widget);
BENCHMARK(Trampoline_Marshalled_Widget);

}  // namespace

BENCHMARK_MAIN();
