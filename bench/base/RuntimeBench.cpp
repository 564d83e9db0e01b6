// The runtime's wrapping, property read and signal round trip, each against
// the raw C calls a C program makes for the same work, in the same run.
#include <benchmark/benchmark.h>

#include "Fixture.hpp"
#include "Lumo/Base/Properties.hpp"
#include "Lumo/Base/Trampolines.hpp"
#include "Lumo/Base/Signals.hpp"

namespace lb = Lumo::Base;

namespace {

// A C function returning an object the caller does not own, as GTK's getters do.
TestThing* sharedThing = nullptr;
extern "C" __attribute__((noinline)) TestThing* returnObject() {
  benchmark::ClobberMemory();
  return sharedThing;
}

TestThing* thing() {
  if (sharedThing == nullptr) sharedThing = newTestThing();
  return sharedThing;
}

// Keeping a returned object: take a reference, drop it when done.
void Wrap_RawC(benchmark::State& state) {
  thing();
  for (auto _ : state) {
    TestThing* p = returnObject();
    g_object_ref(p);
    benchmark::DoNotOptimize(p);
    g_object_unref(p);
  }
}
BENCHMARK(Wrap_RawC);

// The same for an object that may be floating (a constructor's result), as a
// C caller must write it when it cannot know: the work the binding does.
void Wrap_RawCSinking(benchmark::State& state) {
  thing();
  for (auto _ : state) {
    TestThing* p = returnObject();
    if (g_object_is_floating(p)) {
      g_object_ref_sink(p);
    } else {
      g_object_ref(p);
    }
    benchmark::DoNotOptimize(p);
    g_object_unref(p);
  }
}
BENCHMARK(Wrap_RawCSinking);

void Wrap_Binding(benchmark::State& state) {
  thing();
  for (auto _ : state) {
    Thing wrapper = lb::newObject<Thing>(returnObject());
    benchmark::DoNotOptimize(wrapper);
  }
}
BENCHMARK(Wrap_Binding);

// A copy of an owned wrapper (kept, then dropped) against C taking and
// dropping a reference of its own.
void Copy_RawC(benchmark::State& state) {
  TestThing* p = thing();
  for (auto _ : state) {
    g_object_ref(p);
    benchmark::DoNotOptimize(p);
    g_object_unref(p);
  }
}
BENCHMARK(Copy_RawC);

void Copy_Binding(benchmark::State& state) {
  const Thing wrapper = lb::newObject<Thing>(thing());
  for (auto _ : state) {
    Thing copy = wrapper;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(Copy_Binding);

void PropertyGet_RawC(benchmark::State& state) {
  TestThing* p = thing();
  for (auto _ : state) {
    gint count = 0;
    g_object_get(p, "count", &count, nullptr);
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(PropertyGet_RawC);

void PropertyGet_Binding(benchmark::State& state) {
  Thing wrapper = lb::newObject<Thing>(thing());
  for (auto _ : state) benchmark::DoNotOptimize(lb::getObjectPropertyInt32(wrapper, "count"));
}
BENCHMARK(PropertyGet_Binding);

extern "C" gint rawPokeHandler(TestThing*, gint n, gdouble, const gchar*, gpointer) { return n + 1; }

extern "C" void benchPokeEntry(ffi_cif*, void* result, void** arguments, void* handle) noexcept {
  lb::runEntryPoint<PokeHandler>("benchPokeEntry", result, arguments, handle);
}

void emitPoke(benchmark::State& state, TestThing* p) {
  const guint id = g_signal_lookup("poke", testThingGetType());
  for (auto _ : state) {
    gint result = 0;
    g_signal_emit(p, id, 0, 3, 0.5, "text", &result);
    benchmark::DoNotOptimize(result);
  }
}

void SignalEmit_RawC(benchmark::State& state) {
  TestThing* p = newTestThing();
  g_signal_connect(p, "poke", G_CALLBACK(rawPokeHandler), nullptr);
  emitPoke(state, p);
  g_object_unref(p);
}
BENCHMARK(SignalEmit_RawC);

void SignalEmit_Binding(benchmark::State& state) {
  Thing wrapper = lb::wrapObject<Thing>(newTestThing());
  auto fp = lb::makeFunPtr<PokeHandler>(benchPokeEntry, pokeSignature,
                                        [](TestThing*, gint n, gdouble, const gchar*, gpointer) { return n + 1; });
  lb::connectSignalFunPtr(wrapper, "poke", reinterpret_cast<void*>(fp), lb::SignalConnectBefore);
  emitPoke(state, lb::unsafeManagedPtrCastPtr(wrapper));
}
BENCHMARK(SignalEmit_Binding);

}  // namespace
