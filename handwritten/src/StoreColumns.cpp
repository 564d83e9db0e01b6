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

// Where a store keeps its columns for the guard: their count, then their
// types, in one block.
GQuark keptColumnsQuark() {
  static const GQuark quark = g_quark_from_static_string("lumo-gtk-kept-columns");
  return quark;
}

// Columns kept on stores, seen last by this thread: a look-up of the store's
// own data costs more than the rest of the guard. A store that goes bumps the
// generation, so that no entry outlives its store into another one made at
// the same address. Each store has two places, the one seen last first: two
// stores a program uses in turn (a sort function writing another store's
// row as it reads its own) are both found whatever their addresses.
struct SeenStore {
  const void* model;
  int count;
  const GType* types;  // `count` of them
  std::uint64_t generation;
};
constexpr std::size_t seenStoreSets = 8;
constexpr std::size_t seenStoreSlots = seenStoreSets * 2;
// The thread's table, on the heap (ThreadTables.hpp).
constexpr SeenStore noSeenStores[seenStoreSlots]{};
constinit thread_local SeenStore* seenStores __attribute__((tls_model("initial-exec"))) =
    const_cast<SeenStore*>(noSeenStores);
// Starts at 1, so that an empty slot is never current.
std::atomic<std::uint64_t> storeGeneration{1};

void forgetKeptColumns(void* kept) {
  storeGeneration.fetch_add(1, std::memory_order_release);
  g_free(kept);
}

// The first of the two places of `model`'s set.
std::size_t setIndexOf(const void* model) {
  return 2 * ((reinterpret_cast<std::uintptr_t>(model) >> 4) % seenStoreSets);
}

// A model's columns as the guards see them; `types` is nullptr for a model
// that is no store, whose columns are asked anew each time.
struct Columns {
  int count;
  const GType* types;
};

// A list or tree store fixes its columns when it is first asked for their
// count or a type (as at its first row): from then on GTK turns new column
// types away, by every route (the binding's setter, its by-name form, the
// program's own C call, a builder), and never takes that back. So what the
// guard asks once is kept on the store. Another model (a filter, a sort, a
// program's own) may answer differently later: it is asked each time.
Columns askedColumns(GtkTreeModel* model, std::uint64_t generation) {
  if (!GTK_IS_LIST_STORE(model) && !GTK_IS_TREE_STORE(model)) return {gtk_tree_model_get_n_columns(model), nullptr};
  auto* object = reinterpret_cast<::GObject*>(model);
  auto* kept = static_cast<GType*>(g_object_get_qdata(object, keptColumnsQuark()));
  if (kept == nullptr) {
    const int count = gtk_tree_model_get_n_columns(model);
    kept = g_new(GType, static_cast<gsize>(count) + 1);
    kept[0] = static_cast<GType>(count);
    for (int column = 0; column < count; ++column) kept[column + 1] = gtk_tree_model_get_column_type(model, column);
    g_object_set_qdata_full(object, keptColumnsQuark(), kept, forgetKeptColumns);
  }
  const Columns columns{static_cast<int>(kept[0]), kept + 1};
  SeenStore* set = Lumo::Base::detail::ownThreadTable(seenStores, noSeenStores, seenStoreSlots) + setIndexOf(model);
  if (set[0].model != model) set[1] = set[0];
  set[0] = SeenStore{model, columns.count, columns.types, generation};
  return columns;
}

// In each guard, so that a store seen before costs the compares alone.
[[gnu::always_inline]] inline Columns columnsOf(GtkTreeModel* model) {
  const std::uint64_t generation = storeGeneration.load(std::memory_order_acquire);
  const SeenStore* set = seenStores + setIndexOf(model);
  if (set[0].model == model && set[0].generation == generation) [[likely]] return {set[0].count, set[0].types};
  if (set[1].model == model && set[1].generation == generation) return {set[1].count, set[1].types};
  return askedColumns(model, generation);
}

[[noreturn]] void foreignColumn(std::string_view operation, std::int32_t column, int count) {
  throw Lumo::Base::Error(std::string(operation), "the model has no column " + std::to_string(column) + " (it has " +
                                                      std::to_string(count) + ")");
}

// An object GLib transforms into another object type only when it is an
// instance of that type: any other becomes NULL, which GTK stores without a
// word. So the object held decides, as a read of it does.
bool objectFitsColumn(GType columnType, const ::GValue* value) {
  if (!G_TYPE_IS_OBJECT(value->g_type) || value->data[0].v_pointer == nullptr) return true;
  return G_TYPE_CHECK_INSTANCE_TYPE(value->data[0].v_pointer, columnType);
}

// A value of another type than its column's: stored as GTK stores it, when
// the value's type is the column's or GLib transforms it into that (a number
// into a text column); GTK drops any other with a warning and reports success.
void refuseUntransformable(std::string_view operation, std::int32_t column, GType columnType, const ::GValue* value) {
  const GType valueType = value->g_type;
  if (valueType != G_TYPE_INVALID && g_type_is_a(valueType, columnType)) return;
  if (valueType != G_TYPE_INVALID && g_value_type_transformable(valueType, columnType) &&
      objectFitsColumn(columnType, value)) {
    return;
  }
  std::string held = valueType == G_TYPE_INVALID ? std::string("an empty GValue")
                                                 : std::string("a value of ") + g_type_name(valueType);
  if (G_TYPE_IS_OBJECT(valueType) && value->data[0].v_pointer != nullptr &&
      G_OBJECT_TYPE(value->data[0].v_pointer) != valueType) {
    held += std::string(" holding a ") + G_OBJECT_TYPE_NAME(value->data[0].v_pointer);
  }
  throw Lumo::Base::Error(std::string(operation), "column " + std::to_string(column) + " holds " +
                                                      g_type_name(columnType) + ": " + held +
                                                      " cannot be stored there");
}

// Only a text can be stored in a text column: GLib turns no other value
// into one but those it writes itself (numbers, enumerations). Inline in
// the store guards, which ask it of every value.
[[gnu::always_inline]] inline void refuseTextValueNotUtf8(std::string_view operation, const ::GValue* value) {
  if (value->g_type != G_TYPE_STRING) return;
  // The text itself, as g_value_get_string reads it after its type check.
  if (const auto* text = static_cast<const char*>(value->data[0].v_pointer)) Lumo::Base::checkText(operation, text);
}

// The value given to a store's column: of a type the column takes, and a
// text that is UTF-8.
[[gnu::always_inline]] inline void refuseUnstorable(std::string_view operation, std::int32_t column, GType columnType,
                                                    const Lumo::Base::GValue& value) {
  const ::GValue* cValue = value.cValue();
  if (cValue->g_type != columnType) [[unlikely]] refuseUntransformable(operation, column, columnType, cValue);
  refuseTextValueNotUtf8(operation, cValue);
}

}  // namespace

void refuseForeignColumns(std::string_view operation, GtkTreeModel* model, std::span<const std::int32_t> columns,
                          std::span<const Lumo::Base::GValue> values) {
  const Columns kept = columnsOf(model);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const std::int32_t column = columns[i];
    if (column < 0 || column >= kept.count) [[unlikely]] foreignColumn(operation, column, kept.count);
    if (i < values.size()) refuseUnstorable(operation, column, kept.types[column], values[i]);
  }
}

void refuseForeignColumn(std::string_view operation, GtkTreeModel* model, std::int32_t column) {
  const int count = columnsOf(model).count;
  if (column < 0 || column >= count) [[unlikely]] foreignColumn(operation, column, count);
}

void refuseUnstorableValue(std::string_view operation, GtkTreeModel* model, std::int32_t column,
                           const Lumo::Base::GValue& value) {
  const Columns kept = columnsOf(model);
  if (column < 0 || column >= kept.count) [[unlikely]] foreignColumn(operation, column, kept.count);
  refuseUnstorable(operation, column, kept.types[column], value);
}

void refuseTextNotUtf8(std::string_view operation, const Lumo::Base::GValue& value) {
  refuseTextValueNotUtf8(operation, value.cValue());
}

}  // namespace Lumo::Gtk::Guards
