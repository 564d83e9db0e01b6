// A list store read, written and sorted through the binding and through GTK's
// C calls, in the same run: the GValues a model exchanges and the model and
// iterators GTK lends a sort function.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk/Enums/SortType.hpp"
#include "Lumo/Gtk/Interfaces/TreeModel.hpp"
#include "Lumo/Gtk/Interfaces/TreeSortable.hpp"
#include "Lumo/Gtk/Objects/ListStore.hpp"
#include "Lumo/Gtk/Structs/TreeIter.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using Lumo::Base::fromGValue;
using Lumo::Base::toGValue;

// A store of n rows, an int and a text column, with the C iterator of each row
// and its wrapper (a list store's iterators stay valid while its rows do).
struct FilledStore {
  Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_INT, G_TYPE_STRING});
  GtkListStore* raw = GTK_LIST_STORE(store.managedPtr().peek());
  std::vector<GtkTreeIter> rawRows;
  std::vector<Gtk::TreeIter> rows;
  explicit FilledStore(int n) {
    rawRows.resize(static_cast<std::size_t>(n));
    // Numbers in a scrambled order, so that a sort has work to do.
    for (int i = 0; i < n; ++i) {
      const int number = static_cast<int>((static_cast<unsigned>(i) * 2654435761u) % 1000003u);
      gtk_list_store_insert_with_values(raw, &rawRows[static_cast<std::size_t>(i)], -1, 0, number, 1,
                                        "a text of some length", -1);
    }
    for (GtkTreeIter& row : rawRows) rows.push_back(Lumo::Base::newBoxed<Gtk::TreeIter>(&row));
  }
};

int readInt(GtkTreeModel* model, GtkTreeIter* row) {
  GValue value = G_VALUE_INIT;
  gtk_tree_model_get_value(model, row, 0, &value);
  const int number = g_value_get_int(&value);
  g_value_unset(&value);
  return number;
}

void RawC_StoreReadColumns(benchmark::State& state) {
  FilledStore fixture(1000);
  auto* model = GTK_TREE_MODEL(fixture.raw);
  for (auto _ : state) {
    for (GtkTreeIter& row : fixture.rawRows) {
      benchmark::DoNotOptimize(readInt(model, &row));
      GValue value = G_VALUE_INIT;
      gtk_tree_model_get_value(model, &row, 1, &value);
      std::string text(g_value_get_string(&value));
      g_value_unset(&value);
      benchmark::DoNotOptimize(text);
    }
  }
}

void Binding_StoreReadColumns(benchmark::State& state) {
  FilledStore fixture(1000);
  for (auto _ : state) {
    for (const Gtk::TreeIter& row : fixture.rows) {
      benchmark::DoNotOptimize(fromGValue<std::int32_t>(Gtk::treeModelGetValue(fixture.store, row, 0)));
      std::string text = fromGValue<std::string>(Gtk::treeModelGetValue(fixture.store, row, 1));
      benchmark::DoNotOptimize(text);
    }
  }
}

void RawC_StoreSetColumn(benchmark::State& state) {
  FilledStore fixture(1000);
  int number = 0;
  for (auto _ : state) {
    for (GtkTreeIter& row : fixture.rawRows) gtk_list_store_set(fixture.raw, &row, 0, ++number, -1);
  }
}

void Binding_StoreSetColumn(benchmark::State& state) {
  FilledStore fixture(1000);
  int number = 0;
  for (auto _ : state) {
    for (const Gtk::TreeIter& row : fixture.rows) Gtk::listStoreSet(fixture.store, row, {0}, {toGValue(++number)});
  }
}

// A text column, two texts in turn so that each call stores a new one; the
// binding's texts are the program's own strings, as a caller's would be.
constexpr const char* columnTexts[] = {"A column text of forty-two bytes in all .",
                                       "Another column text, forty-two in all ..."};

void RawC_StoreSetText(benchmark::State& state) {
  FilledStore fixture(1000);
  std::size_t turn = 0;
  for (auto _ : state) {
    for (GtkTreeIter& row : fixture.rawRows) gtk_list_store_set(fixture.raw, &row, 1, columnTexts[turn++ & 1], -1);
  }
}

void Binding_StoreSetText(benchmark::State& state) {
  FilledStore fixture(1000);
  const std::string texts[] = {columnTexts[0], columnTexts[1]};
  std::size_t turn = 0;
  for (auto _ : state) {
    for (const Gtk::TreeIter& row : fixture.rows) {
      Gtk::listStoreSet(fixture.store, row, {1}, {toGValue(texts[turn++ & 1])});
    }
  }
}

extern "C" gint compareNumbers(GtkTreeModel* model, GtkTreeIter* a, GtkTreeIter* b, gpointer) {
  const int x = readInt(model, a);
  const int y = readInt(model, b);
  return x < y ? -1 : x > y;
}

// Each round sorts the rows the other way round.
void RawC_StoreSortFunc(benchmark::State& state) {
  FilledStore fixture(100000);
  auto* sortable = GTK_TREE_SORTABLE(fixture.raw);
  gtk_tree_sortable_set_sort_func(sortable, 0, compareNumbers, nullptr, nullptr);
  bool ascending = true;
  for (auto _ : state) {
    gtk_tree_sortable_set_sort_column_id(sortable, 0, ascending ? GTK_SORT_ASCENDING : GTK_SORT_DESCENDING);
    ascending = !ascending;
  }
}

void Binding_StoreSortFunc(benchmark::State& state) {
  FilledStore fixture(100000);
  Gtk::treeSortableSetSortFunc(fixture.store, 0,
                               [](const Gtk::TreeModel& model, const Gtk::TreeIter& a, const Gtk::TreeIter& b) {
                                 const auto x = fromGValue<std::int32_t>(Gtk::treeModelGetValue(model, a, 0));
                                 const auto y = fromGValue<std::int32_t>(Gtk::treeModelGetValue(model, b, 0));
                                 return x < y ? -1 : x > y;
                               });
  bool ascending = true;
  for (auto _ : state) {
    Gtk::treeSortableSetSortColumnId(fixture.store, 0, ascending ? Gtk::SortTypeAscending : Gtk::SortTypeDescending);
    ascending = !ascending;
  }
}

BENCHMARK(RawC_StoreReadColumns);
BENCHMARK(Binding_StoreReadColumns);
BENCHMARK(RawC_StoreSetColumn);
BENCHMARK(Binding_StoreSetColumn);
BENCHMARK(RawC_StoreSetText);
BENCHMARK(Binding_StoreSetText);
BENCHMARK(RawC_StoreSortFunc)->Unit(benchmark::kMillisecond);
BENCHMARK(Binding_StoreSortFunc)->Unit(benchmark::kMillisecond);

}  // namespace
