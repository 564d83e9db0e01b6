/*
 * Builds the argument lists for calling introspected GTK operations, so that a census can call
 * functions it knows only from their typelib description. A single walk over an operation's
 * arguments serves two passes: a dry one that only asks whether every argument can be given a
 * value, and a making one that allocates storage and creates the objects. A caller's supply is
 * asked first for each input, then zero is used for arguments another one describes, then a value
 * chosen by type. Preparing does not report an argument it could not fill, so the dry check has to
 * come first.
 */
#include "Arguments.hpp"

#include <algorithm>
#include <set>

#include "ForkedRuns.hpp"

namespace Census {

namespace {

// Size of each zero-filled block that serves as output storage, an in-out cell, a struct or an
// array. Zeroing matters as much as size: an array read up to its terminator ends at its first
// element.
constexpr gsize storageSize = 256;

bool takesTextIterator(const Operation& op) {
  for (const Slot& slot : slotsOf(op)) {
    if (g_type_info_get_tag(slot.type) != GI_TYPE_TAG_INTERFACE) continue;
    GIBaseInfo* iface = g_type_info_get_interface(slot.type);
    const bool iterator = typeOf(iface) == GTK_TYPE_TEXT_ITER;
    g_base_info_unref(iface);
    if (iterator && g_arg_info_get_direction(slot.arg) != GI_DIRECTION_OUT) return true;
  }
  return false;
}

// Matches parts of names, so "min_content_width" is found by "width". That is why "pos" is
// compared whole in numberFor: as a part it would match many unrelated names.
bool nameHas(const std::string& name, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return name.find(w) != std::string::npos; });
}

// Sizes and spans of one, and positions at the end (-1), so that a grid or
// a table cell is not empty and an insertion appends.
gint64 numberFor(const std::string& name, bool isSigned) {
  // Sizes of at least one, and a cookie GTK handed out (never 0).
  if (nameHas(name, {"width", "height", "span", "right_attach", "bottom_attach", "cookie"})) return 1;
  // Only signed types get -1; in an unsigned 32-bit argument it would become 4294967295.
  if (isSigned && nameHas(name, {"position", "index"})) return -1;
  if (isSigned && name == "pos") return -1;
  return 0;
}

// The first value of an enumeration that is not a placeholder.
gint64 enumerationValue(GIEnumInfo* info) {
  // With the values "invalid", "first", "second" this gives the value of "first". If there are
  // only placeholders, or no values, the result is 0.
  const int count = g_enum_info_get_n_values(info);
  for (int i = 0; i < count; ++i) {
    GIValueInfo* value = g_enum_info_get_value(info, i);
    const std::string name = g_base_info_get_name(value);
    const gint64 v = g_value_info_get_value(value);
    g_base_info_unref(value);
    if (name != "invalid" && name != "private") return v;
  }
  return 0;
}

// Writes the union member of the argument's own width, as the callee reads just that member. Other
// tags, such as the pointers of described arguments, take the 64-bit member, where 0 reads as
// NULL.
std::optional<GIArgument> number(GITypeTag tag, gint64 v) {
  GIArgument a{};
  switch (tag) {
    case GI_TYPE_TAG_INT8: a.v_int8 = static_cast<gint8>(v); break;
    case GI_TYPE_TAG_UINT8: a.v_uint8 = static_cast<guint8>(v); break;
    case GI_TYPE_TAG_INT16: a.v_int16 = static_cast<gint16>(v); break;
    case GI_TYPE_TAG_UINT16: a.v_uint16 = static_cast<guint16>(v); break;
    case GI_TYPE_TAG_INT32: a.v_int32 = static_cast<gint32>(v); break;
    case GI_TYPE_TAG_UINT32: a.v_uint32 = static_cast<guint32>(v); break;
    case GI_TYPE_TAG_INT64: a.v_int64 = v; break;
    case GI_TYPE_TAG_UINT64: a.v_uint64 = static_cast<guint64>(v); break;
    default: a.v_int64 = v; break;
  }
  return a;
}

// A filled optional that holds NULL means "pass NULL"; an empty optional means "no value can be
// given". The callers rely on that difference.
std::optional<GIArgument> pointer(gpointer p) {
  GIArgument a{};
  a.v_pointer = p;
  return a;
}

// In the dry pass the address 1 stands for "something can be made here". It is never dereferenced,
// and no GTK object is created for the answer. An empty result makes the whole operation
// uncallable.
std::optional<GIArgument> interfaceArgument(const Slot& slot, bool making, Prepared& prepared) {
  GIBaseInfo* iface = g_type_info_get_interface(slot.type);
  const GIInfoType kind = g_base_info_get_type(iface);
  std::optional<GIArgument> result;
  switch (kind) {
    case GI_INFO_TYPE_ENUM:
    case GI_INFO_TYPE_FLAGS: {
      // Flags start with no bit set; only enumerations need a search for a usable value.
      const gint64 v = kind == GI_INFO_TYPE_ENUM ? enumerationValue(reinterpret_cast<GIEnumInfo*>(iface)) : 0;
      result = number(g_enum_info_get_storage_type(reinterpret_cast<GIEnumInfo*>(iface)), v);
      break;
    }
    case GI_INFO_TYPE_OBJECT:
    case GI_INFO_TYPE_INTERFACE: {
      const auto made = instancesOf(slot.objectType, 1);
      if (!made.empty()) {
        GObject* object = making ? makeInstance(made.front()) : nullptr;
        // Recorded under the argument's name, so that a caller can find the object the call was
        // given.
        if (making) prepared.objects.emplace_back(slot.name, object);
        result = pointer(making ? object : reinterpret_cast<gpointer>(1));
      } else if (slot.nullable) {
        result = pointer(nullptr);
      }
      break;
    }
    case GI_INFO_TYPE_STRUCT:
    case GI_INFO_TYPE_BOXED:
    case GI_INFO_TYPE_UNION:
      if (g_type_info_is_pointer(slot.type)) result = pointer(making ? g_malloc0(storageSize) : reinterpret_cast<gpointer>(1));
      break;
    case GI_INFO_TYPE_CALLBACK:
      if (slot.nullable) result = pointer(nullptr);
      break;
    default: break;
  }
  g_base_info_unref(iface);
  return result;
}

// Picks a value from the type alone, with the name as a hint for integers. Every case but arrays
// and interfaces gives the same value in both passes.
std::optional<GIArgument> standIn(const Slot& slot, bool making, Prepared& prepared) {
  const GITypeTag tag = g_type_info_get_tag(slot.type);
  switch (tag) {
    case GI_TYPE_TAG_BOOLEAN: return number(GI_TYPE_TAG_INT32, 0);
    case GI_TYPE_TAG_INT8:
    case GI_TYPE_TAG_INT16:
    case GI_TYPE_TAG_INT32:
    case GI_TYPE_TAG_INT64: return number(tag, numberFor(slot.name, true));
    case GI_TYPE_TAG_UINT8:
    case GI_TYPE_TAG_UINT16:
    case GI_TYPE_TAG_UINT32:
    case GI_TYPE_TAG_UINT64: return number(tag, numberFor(slot.name, false));
    case GI_TYPE_TAG_FLOAT: {
      GIArgument a{};
      a.v_float = 0;
      return a;
    }
    case GI_TYPE_TAG_DOUBLE: {
      GIArgument a{};
      a.v_double = 0;
      return a;
    }
    case GI_TYPE_TAG_GTYPE: {
      GIArgument a{};
      a.v_size = G_TYPE_OBJECT;
      return a;
    }
    case GI_TYPE_TAG_UTF8:
    case GI_TYPE_TAG_FILENAME: return pointer(const_cast<char*>("x"));
    case GI_TYPE_TAG_UNICHAR: return number(GI_TYPE_TAG_UINT32, 'x');
    case GI_TYPE_TAG_ARRAY:
      if (slot.nullable) return pointer(nullptr);
      // GLib's own array types would need a real array object, not a zeroed block.
      if (g_type_info_get_array_type(slot.type) != GI_ARRAY_TYPE_C) return std::nullopt;
      // An empty array: a terminator, or a count of zero.
      return pointer(making ? g_malloc0(storageSize) : reinterpret_cast<gpointer>(1));
    case GI_TYPE_TAG_INTERFACE: return interfaceArgument(slot, making, prepared);
    // NULL is a valid empty GList or GSList; the other types here are passed as plain NULL too.
    case GI_TYPE_TAG_GLIST:
    case GI_TYPE_TAG_GSLIST:
    case GI_TYPE_TAG_GHASH:
    case GI_TYPE_TAG_VOID:
    case GI_TYPE_TAG_ERROR: return pointer(nullptr);
    default: return std::nullopt;
  }
}

// Arguments another argument describes: array lengths (zero), and the data
// and destroy notifications of callbacks (NULL).
std::set<int> describedArguments(GICallableInfo* info) {
  // The indexes leave out the receiver, which the typelib does not count as an argument, so they
  // match positions in slotsOf.
  std::set<int> described;
  const int count = g_callable_info_get_n_args(info);
  for (int i = 0; i < count; ++i) {
    GIArgInfo* arg = g_callable_info_get_arg(info, i);
    GITypeInfo* type = g_arg_info_get_type(arg);
    if (g_type_info_get_tag(type) == GI_TYPE_TAG_ARRAY && g_type_info_get_array_length(type) >= 0) {
      described.insert(g_type_info_get_array_length(type));
    }
    // A closure index equal to the argument's own names no other argument, so it is ignored.
    if (g_arg_info_get_closure(arg) >= 0 && g_arg_info_get_closure(arg) != i) described.insert(g_arg_info_get_closure(arg));
    if (g_arg_info_get_destroy(arg) >= 0) described.insert(g_arg_info_get_destroy(arg));
    g_base_info_unref(type);
    g_base_info_unref(arg);
  }
  GITypeInfo* result = g_callable_info_get_return_type(info);
  // A returned array can have its length in an argument too, usually an output.
  if (g_type_info_get_tag(result) == GI_TYPE_TAG_ARRAY && g_type_info_get_array_length(result) >= 0) {
    described.insert(g_type_info_get_array_length(result));
  }
  g_base_info_unref(result);
  return described;
}

std::optional<GIArgument> argumentFor(const Slot& slot, int index, const std::set<int>& described, const Supply& supply,
                                      bool making, Prepared& prepared) {
  // A census that gives an array elements gives its length too.
  if (auto supplied = supply ? supply(slot, making) : std::nullopt) return supplied;
  // This has to precede standIn: a length named "index" would otherwise become -1 beside an empty
  // array, and a destroy notification that is not nullable would be refused.
  if (described.count(index) != 0) return number(g_type_info_get_tag(slot.type), 0);
  return standIn(slot, making, prepared);
}

// Stops at the first input without a value and leaves the lists filled only up to there. Outputs
// never reach the supply. The order of arguments is kept in both lists, because the invocation
// matches them by position.
bool walk(const Operation& op, const Supply& supply, bool making, Prepared& prepared) {
  const std::set<int> described = describedArguments(op.info);
  const std::vector<Slot> slots = slotsOf(op);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const Slot& slot = slots[i];
    const GIDirection direction = g_arg_info_get_direction(slot.arg);
    if (direction == GI_DIRECTION_OUT) {
      prepared.out.push_back(*pointer(making ? g_malloc0(storageSize) : nullptr));
      continue;
    }
    auto value = argumentFor(slot, static_cast<int>(i), described, supply, making, prepared);
    if (!value) return false;
    if (direction == GI_DIRECTION_INOUT) {
      // GTK reads the value through the pointer and writes the new one back.
      gpointer cell = making ? g_malloc0(storageSize) : nullptr;
      // All union members start at the same address, so copying the whole union puts the value at
      // the start of the cell whatever its width.
      if (making) *static_cast<GIArgument*>(cell) = *value;
      prepared.in.push_back(*pointer(cell));
      // The invocation counts an in-out argument in both lists, so the same cell goes into each;
      // leaving one out would shift every later argument.
      prepared.out.push_back(*pointer(cell));
    } else {
      prepared.in.push_back(*value);
    }
  }
  return true;
}

}  // namespace

// Each slot shares ownership of its typelib descriptions, so copies of a slot keep the raw arg and
// type pointers valid after the vector is gone.
std::vector<Slot> slotsOf(const Operation& op) {
  std::vector<Slot> slots;
  const std::set<int> described = describedArguments(op.info);
  const int count = g_callable_info_get_n_args(op.info);
  for (int i = 0; i < count; ++i) {
    Slot slot;
    slot.arg = g_callable_info_get_arg(op.info, i);
    slot.argHeld.reset(slot.arg, g_base_info_unref);
    slot.name = g_base_info_get_name(slot.arg);
    slot.type = g_arg_info_get_type(slot.arg);
    slot.typeHeld.reset(slot.type, g_base_info_unref);
    slot.nullable = g_arg_info_may_be_null(slot.arg);
    slot.described = described.count(i) != 0;
    if (g_type_info_get_tag(slot.type) == GI_TYPE_TAG_INTERFACE) {
      GIBaseInfo* iface = g_type_info_get_interface(slot.type);
      const GIInfoType kind = g_base_info_get_type(iface);
      // Set for classes and interfaces only; enumerations, structs and callbacks leave the slot's
      // default.
      if (kind == GI_INFO_TYPE_OBJECT || kind == GI_INFO_TYPE_INTERFACE) slot.objectType = typeOf(iface);
      g_base_info_unref(iface);
    }
    slots.push_back(slot);
  }
  return slots;
}

// The supply is called with making false here and should answer for the same slots as it will in
// prepare, or the two passes disagree.
bool callable(const Operation& op, const Supply& supply) {
  Prepared unused;
  return walk(op, supply, false, unused);
}

// The result of the walk is dropped, so call this only for an operation that callable accepted.
Prepared prepare(const Operation& op, const Supply& supply) {
  Prepared prepared;
  walk(op, supply, true, prepared);
  return prepared;
}

// The receiver goes first among the inputs, as the invocation expects for a method; for other
// functions it is ignored. False means the call could not be made or reported an error.
bool invoke(const Operation& op, gpointer receiver, Prepared& prepared, GIArgument& result) {
  std::vector<GIArgument> in;
  if (op.isMethod()) in.push_back(*pointer(receiver));
  in.insert(in.end(), prepared.in.begin(), prepared.in.end());
  GError* error = nullptr;
  const gboolean called = g_function_info_invoke(op.info, in.data(), static_cast<int>(in.size()), prepared.out.data(),
                                                 static_cast<int>(prepared.out.size()), &result, &error);
  if (error != nullptr) g_error_free(error);
  return called && error == nullptr;
}

// Arguments are made before armCriticals, so that trouble in making them comes before the call
// under test. The pending events are then run, which lets work the call queued happen too. The
// text says only that control came back, not that the call succeeded.
std::string callCounted(const Operation& op, gpointer receiver, const Supply& supply) {
  Prepared prepared = prepare(op, supply);
  GIArgument result{};
  armCriticals();
  invoke(op, receiver, prepared, result);
  while (gtk_events_pending()) gtk_main_iteration();
  return "returned";
}

bool callableWithStandIns(const Operation& op) {
  if (waitsForAnswer(op)) return false;
  const GType owner = op.ownerType();
  // Interfaces are not classed types, so methods of an interface are turned down here along with
  // those of classes that have no instance to call them on.
  if (op.isMethod() && (owner == G_TYPE_NONE || !G_TYPE_IS_CLASSED(owner) || instancesOf(owner, 1).empty())) {
    return false;
  }
  return callable(op, {}) && !takesTextIterator(op);
}

// The two general types get a plain vertical box. For others, up to three candidates are tried and
// windows passed over; nullptr means none would do.
GtkWidget* freshContainer(GType type) {
  if (type == GTK_TYPE_WIDGET || type == GTK_TYPE_CONTAINER) return gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  for (GType candidate : instancesOf(type, 3)) {
    if (g_type_is_a(candidate, GTK_TYPE_CONTAINER) && !g_type_is_a(candidate, GTK_TYPE_WINDOW)) {
      return GTK_WIDGET(makeInstance(candidate));
    }
  }
  return nullptr;
}

GtkWidget* freshHolderOf(GType type, GtkWidget* widget) {
  GtkWidget* holder = freshContainer(type);
  if (holder == nullptr) return nullptr;
  gtk_container_add(GTK_CONTAINER(holder), widget);
  // Some containers put a child inside another widget: a scrolled window wraps a label in a
  // viewport, so the label's parent is the viewport and the answer is nullptr.
  return gtk_widget_get_parent(widget) == holder ? holder : nullptr;
}

Supply pointerFor(const std::string& argument, gpointer pointer) {
  return [argument, pointer](const Slot& slot, bool) -> std::optional<GIArgument> {
    if (slot.name != argument) return std::nullopt;
    GIArgument value{};
    value.v_pointer = pointer;
    return value;
  };
}

}  // namespace Census
