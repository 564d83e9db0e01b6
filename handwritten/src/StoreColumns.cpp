// The store setters' guard over the columns and values they are given.
#include <gtk/gtk.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "Lumo/Base/BasicConversions.hpp"
#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/ThreadTables.hpp"
#include "Lumo/Gtk/Guards.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// Where a store keeps its column count for the guard, as the count plus one
// (a pointer of 0 is "none kept").
GQuark keptColumnCountQuark() {
  static const GQuark quark = g_quark_from_static_string("lumo-gtk-kept-column-count");
  return quark;
}

// Counts kept on stores, seen last by this thread: a look-up of the store's
// own data costs more than the rest of the guard. A store that goes bumps the
// generation, so that no entry outlives its store into another one made at
// the same address.
struct SeenStore {
  const void* model;
  int count;
  std::uint64_t generation;
};
constexpr std::size_t seenStoreSlots = 8;
// The thread's table, on the heap (ThreadTables.hpp).
constexpr SeenStore noSeenStores[seenStoreSlots]{};
constinit thread_local SeenStore* seenStores __attribute__((tls_model("initial-exec"))) =
    const_cast<SeenStore*>(noSeenStores);
// Starts at 1, so that an empty slot is never current.
std::atomic<std::uint64_t> storeGeneration{1};

void forgetKeptCount(void*) { storeGeneration.fetch_add(1, std::memory_order_release); }

std::size_t slotIndexOf(const void* model) { return (reinterpret_cast<std::uintptr_t>(model) >> 4) % seenStoreSlots; }

// The store's column count, asked of the store. A list or tree store fixes
// its columns when it is first asked for their count (as at its first row):
// from then on GTK turns new column types away, by every route (the
// binding's setter, its by-name form, the program's own C call, a builder),
// and never takes that back. So the count the guard asks once is kept on
// the store.
int askedColumnCount(GtkTreeModel* model, std::uint64_t generation) {
  auto* object = reinterpret_cast<::GObject*>(model);
  int count = 0;
  if (void* kept = g_object_get_qdata(object, keptColumnCountQuark())) {
    count = GPOINTER_TO_INT(kept) - 1;
  } else {
    count = gtk_tree_model_get_n_columns(model);
    g_object_set_qdata_full(object, keptColumnCountQuark(), GINT_TO_POINTER(count + 1), forgetKeptCount);
  }
  Lumo::Base::detail::ownThreadTable(seenStores, noSeenStores, seenStoreSlots)[slotIndexOf(model)] =
      SeenStore{model, count, generation};
  return count;
}

// In each guard, so that a store seen before costs the compares alone.
[[gnu::always_inline]] inline int columnCount(GtkTreeModel* model) {
  const std::uint64_t generation = storeGeneration.load(std::memory_order_acquire);
  const SeenStore& seen = seenStores[slotIndexOf(model)];
  if (seen.model == model && seen.generation == generation) [[likely]] return seen.count;
  return askedColumnCount(model, generation);
}

[[noreturn]] void foreignColumn(std::string_view operation, std::int32_t column, int count) {
  throw Lumo::Base::Error(std::string(operation), "the model has no column " + std::to_string(column) + " (it has " +
                                                      std::to_string(count) + ")");
}

}  // namespace

void refuseForeignColumns(std::string_view operation, GtkTreeModel* model, std::span<const std::int32_t> columns,
                          std::span<const Lumo::Base::GValue> values) {
  const int count = columnCount(model);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i] < 0 || columns[i] >= count) [[unlikely]] foreignColumn(operation, columns[i], count);
    if (i < values.size()) refuseTextNotUtf8(operation, values[i]);
  }
}

void refuseForeignColumn(std::string_view operation, GtkTreeModel* model, std::int32_t column) {
  const int count = columnCount(model);
  if (column < 0 || column >= count) [[unlikely]] foreignColumn(operation, column, count);
}

void refuseTextNotUtf8(std::string_view operation, const Lumo::Base::GValue& value) {
  // Only a text can be stored in a text column: GLib turns no other value
  // into one but those it writes itself (numbers, enumerations).
  const ::GValue* cValue = value.cValue();
  if (cValue->g_type != G_TYPE_STRING) return;
  // The text itself, as g_value_get_string reads it after its type check.
  if (const auto* text = static_cast<const char*>(cValue->data[0].v_pointer)) Lumo::Base::checkText(operation, text);
}

}  // namespace Lumo::Gtk::Guards
