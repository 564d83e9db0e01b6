// Signal emission into one handler and a connection with its disconnection,
// through the binding and through GObject's C calls, in the same run.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include "Lumo/Gtk/Objects/Button.hpp"

namespace {

namespace Gtk = Lumo::Gtk;

struct OwnedButton {
  Gtk::Button button = Lumo::Base::newObject<Gtk::Button>(GTK_BUTTON(gtk_button_new()));
  GtkButton* raw = GTK_BUTTON(button.managedPtr().peek());
  ~OwnedButton() { gtk_widget_destroy(GTK_WIDGET(raw)); }
};

extern "C" void countClick(GtkButton* button, gpointer data) {
  benchmark::DoNotOptimize(button);
  ++*static_cast<int*>(data);
}

// A C handler that takes and drops a reference of its own to the emitter (the
// binding lends the emitter to its handler without one).
extern "C" void countKeptClick(GtkButton* button, gpointer data) {
  g_object_ref(button);
  benchmark::DoNotOptimize(button);
  ++*static_cast<int*>(data);
  g_object_unref(button);
}

void RawC_ClickedEmission(benchmark::State& state) {
  OwnedButton fixture;
  int count = 0;
  g_signal_connect(fixture.raw, "clicked", G_CALLBACK(countClick), &count);
  for (auto _ : state) gtk_button_clicked(fixture.raw);
  benchmark::DoNotOptimize(count);
}

void RawCKeepingEmitter_ClickedEmission(benchmark::State& state) {
  OwnedButton fixture;
  int count = 0;
  g_signal_connect(fixture.raw, "clicked", G_CALLBACK(countKeptClick), &count);
  for (auto _ : state) gtk_button_clicked(fixture.raw);
  benchmark::DoNotOptimize(count);
}

void Binding_ClickedEmission(benchmark::State& state) {
  OwnedButton fixture;
  int count = 0;
  Gtk::onButtonClicked(fixture.button, [&count] { ++count; });
  for (auto _ : state) Gtk::buttonClicked(fixture.button);
  benchmark::DoNotOptimize(count);
}

void RawC_ConnectDisconnect(benchmark::State& state) {
  OwnedButton fixture;
  int count = 0;
  for (auto _ : state) {
    const gulong id = g_signal_connect(fixture.raw, "clicked", G_CALLBACK(countClick), &count);
    g_signal_handler_disconnect(fixture.raw, id);
  }
}

// A C connection that owns its handler's data, as the binding's owns its
// handler: a heap block, freed by GLib's destroy notification.
extern "C" void countKeptDataClick(GtkButton*, gpointer data) { ++**static_cast<int**>(data); }
extern "C" void freeClickData(gpointer data, GClosure*) { g_free(data); }

void RawCOwningData_ConnectDisconnect(benchmark::State& state) {
  OwnedButton fixture;
  int count = 0;
  for (auto _ : state) {
    int** data = g_new(int*, 1);
    *data = &count;
    const gulong id = g_signal_connect_data(fixture.raw, "clicked", G_CALLBACK(countKeptDataClick), data,
                                            freeClickData, GConnectFlags{});
    g_signal_handler_disconnect(fixture.raw, id);
  }
}

void Binding_ConnectDisconnect(benchmark::State& state) {
  OwnedButton fixture;
  int count = 0;
  for (auto _ : state) {
    const Lumo::Base::SignalHandlerId id = Gtk::onButtonClicked(fixture.button, [&count] { ++count; });
    g_signal_handler_disconnect(fixture.raw, id);
  }
}

// A handler that holds nothing shares one cell with every connection of its
// type: no cell and no destroy notification of its own, as C's connection.
int clicks = 0;

void BindingHoldingNothing_ConnectDisconnect(benchmark::State& state) {
  OwnedButton fixture;
  for (auto _ : state) {
    const Lumo::Base::SignalHandlerId id = Gtk::onButtonClicked(fixture.button, [] { ++clicks; });
    g_signal_handler_disconnect(fixture.raw, id);
  }
}

BENCHMARK(RawC_ClickedEmission);
BENCHMARK(RawCKeepingEmitter_ClickedEmission);
BENCHMARK(Binding_ClickedEmission);
BENCHMARK(RawC_ConnectDisconnect);
BENCHMARK(RawCOwningData_ConnectDisconnect);
BENCHMARK(Binding_ConnectDisconnect);
BENCHMARK(BindingHoldingNothing_ConnectDisconnect);

}  // namespace
