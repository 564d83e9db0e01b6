// The main function of the benchmarks that need a running GTK: starts GTK
// once, then runs the benchmarks the command line selects.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
