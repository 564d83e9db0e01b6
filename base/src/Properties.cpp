#include "Lumo/Base/Properties.hpp"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Lumo/Base/NeverDestroyed.hpp"
#include "Lumo/Base/ThreadTables.hpp"

namespace Lumo::Base::detail {

namespace {

[[noreturn]] void propertyError(std::string_view operation, ::GObject* object, const char* name,
                                const std::string& why) {
  throw Error(std::string(operation),
              "property " + quotedName(name) + " of " + G_OBJECT_TYPE_NAME(object) + ": " + why);
}

// Properties found before, per class and name. GLib looks the property up
// again for the access itself; this keeps the check from doubling the cost.
// A hit is confirmed against the property's own name, so a reused name buffer
// cannot give another property.
struct FoundProperty {
  const void* klass;
  const char* name;
  ::GParamSpec* pspec;
  RefusePropertyValue refuse;  // found with it: a write without refusals pays no second look-up
  KeepPropertyObject keep;     // likewise, what a write of a plain value hands the instance after
};
constexpr std::size_t foundPropertySlots = 64;
// The thread's table, on the heap (ThreadTables.hpp).
constexpr FoundProperty noFoundProperties[foundPropertySlots]{};
constinit thread_local FoundProperty* foundProperties __attribute__((tls_model("initial-exec"))) =
    const_cast<FoundProperty*>(noFoundProperties);

RefusePropertyValue refusalOf(::GParamSpec* pspec);
KeepPropertyObject keeperOf(::GParamSpec* pspec);

// A property not found before: asked of the class, and kept in slot `index`.
[[gnu::noinline]] const FoundProperty& lookUpProperty(std::string_view operation, ::GObject* object,
                                                      const char* name, std::size_t index) {
  // No slot holds a NULL name, so a NULL one comes here.
  if (name == nullptr) detail::noNameGiven(operation, "property");
  ::GParamSpec* pspec = g_object_class_find_property(G_OBJECT_GET_CLASS(object), name);
  if (pspec == nullptr) propertyError(operation, object, name, "no such property");
  FoundProperty& slot = ownThreadTable(foundProperties, noFoundProperties, foundPropertySlots)[index];
  slot = FoundProperty{G_OBJECT_GET_CLASS(object), name, pspec, refusalOf(pspec), keeperOf(pspec)};
  return slot;
}

// Inline in its callers, with the look-up out of line, so that a hit costs
// the compares alone.
inline const FoundProperty& findPropertySlot(std::string_view operation, ::GObject* object, const char* name) {
  const void* klass = G_OBJECT_GET_CLASS(object);
  const auto key = reinterpret_cast<std::uintptr_t>(klass) ^ reinterpret_cast<std::uintptr_t>(name);
  const std::size_t index = (key >> 4) % foundPropertySlots;
  const FoundProperty& slot = foundProperties[index];
  if (slot.klass == klass && slot.name == name &&
      (slot.pspec->name == name || std::strcmp(slot.pspec->name, name) == 0)) [[likely]] {
    return slot;
  }
  return lookUpProperty(operation, object, name, index);
}
inline ::GParamSpec* findProperty(std::string_view operation, ::GObject* object, const char* name) {
  return findPropertySlot(operation, object, name).pspec;
}

// An object type: a class, or an interface (whose instances a property holds
// are objects, whether or not it requires GObject). A fundamental type is one
// only as G_TYPE_OBJECT itself, which spares GLib's type walk for the plain
// kinds.
bool isObjectType(::GType type) {
  if (type <= G_TYPE_FUNDAMENTAL_MAX) return type == G_TYPE_OBJECT;
  return g_type_is_a(type, G_TYPE_OBJECT) || G_TYPE_IS_INTERFACE(type);
}
bool holdsObject(const ::GValue* value) { return isObjectType(value->g_type); }

// Two of GLib's integer types of the same width and sign (gint64 and glong
// here), which C's values and the runtime's integer forms take for each
// other; GLib converts one into the other exactly.
bool sameIntegerKind(::GType a, ::GType b) {
  if (a == b) return false;
  const IntegerValueType* first = nullptr;
  const IntegerValueType* second = nullptr;
  for (const IntegerValueType& known : integerValueTypes) {
    if (known.type == a) first = &known;
    if (known.type == b) second = &known;
  }
  return first != nullptr && second != nullptr && first->width == second->width &&
         first->isSigned == second->isSigned;
}

// Whether an object property declared as `declared` may hold an instance of
// the narrower `asked`, which the instance it holds then decides: a subclass
// of a declared class, or where an interface is one of the two (a class may
// implement any). Two classes neither of which is the other's never meet.
bool mayHoldInstanceOf(::GType declared, ::GType asked) {
  if (!isObjectType(declared) || !isObjectType(asked)) return false;
  return G_TYPE_IS_INTERFACE(declared) || G_TYPE_IS_INTERFACE(asked) || g_type_is_a(asked, declared);
}

std::string typeMismatch(::GType held, ::GType asked) {
  return std::string("it holds ") + g_type_name(held) + ", not " + g_type_name(asked);
}

// The first text a GValue gives a string or string array property that is
// not UTF-8, or NULL: every string property of the GIR files GTK's API refers
// to is text (none is a file name), which GTK reads as UTF-8 up to the NUL.
const char* brokenText(const ::GParamSpec* pspec, const ::GValue* value) {
  auto broken = [](const char* text) { return text != nullptr && !isUtf8UpToNul(text, std::strlen(text)); };
  if (value->g_type == G_TYPE_STRING && G_IS_PARAM_SPEC_STRING(pspec)) {
    const char* text = g_value_get_string(value);
    return broken(text) ? text : nullptr;
  }
  if (value->g_type == G_TYPE_STRV && pspec->value_type == G_TYPE_STRV) {
    for (auto* const* text = static_cast<const char* const*>(g_value_get_boxed(value)); text && *text; ++text) {
      if (broken(*text)) return *text;
    }
  }
  return nullptr;
}

// A property a library named as it was loaded: by its owner's type function
// and its name, until the first look-up asks for its type and its interned
// name (as GLib interns the names of properties).
struct NamedProperty {
  OwnerType ownerType;
  ::GType owner = 0;
  const char* name;
};

template <class Property>
struct NamedProperties {
  std::mutex mutex;
  std::vector<Property> properties;
  std::atomic<std::size_t> known{0};  // the first this many have their type and interned name

  void add(Property property) {
    const std::lock_guard lock(mutex);
    properties.push_back(property);
  }
  const std::vector<Property>& all() {
    if (known.load(std::memory_order_acquire) < properties.size()) [[unlikely]] {
      const std::lock_guard lock(mutex);
      for (std::size_t i = known.load(std::memory_order_relaxed); i < properties.size(); ++i) {
        properties[i].owner = properties[i].ownerType();
        properties[i].name = g_intern_string(properties[i].name);
      }
      known.store(properties.size(), std::memory_order_release);
    }
    return properties;
  }
};

struct KeptProperty : NamedProperty {
  KeepPropertyObject keep;
};

NamedProperties<KeptProperty>& keptProperties() {
  static NeverDestroyed<NamedProperties<KeptProperty>> kept;
  return *kept;
}

// What keeps the object a value gives `pspec`, or nullptr. A class's
// override of an interface's property is looked up as the interface's.
KeepPropertyObject keeperOf(::GParamSpec* pspec) {
  if (::GParamSpec* target = g_param_spec_get_redirect_target(pspec)) pspec = target;
  for (const KeptProperty& kept : keptProperties().all()) {
    if (kept.owner == pspec->owner_type && kept.name == pspec->name) return kept.keep;
  }
  return nullptr;
}

struct RefusedProperty : NamedProperty {
  RefusePropertyValue refuse;
  RefusePropertyValue refuseConstructing;
};

NamedProperties<RefusedProperty>& refusedProperties() {
  static NeverDestroyed<NamedProperties<RefusedProperty>> refused;
  return *refused;
}

// What refuses values for `pspec`, or nullptr; found as its keeper is.
const RefusedProperty* refusedOf(::GParamSpec* pspec) {
  if (::GParamSpec* target = g_param_spec_get_redirect_target(pspec)) pspec = target;
  for (const RefusedProperty& refused : refusedProperties().all()) {
    if (refused.owner == pspec->owner_type && refused.name == pspec->name) return &refused;
  }
  return nullptr;
}
RefusePropertyValue refusalOf(::GParamSpec* pspec) {
  const RefusedProperty* refused = refusedOf(pspec);
  return refused ? refused->refuse : nullptr;
}
RefusePropertyValue constructingRefusalOf(::GParamSpec* pspec) {
  const RefusedProperty* refused = refusedOf(pspec);
  return refused ? refused->refuseConstructing : nullptr;
}

// Set by a typed accessor whose own refusals passed, taken by its write.
constinit thread_local bool accessorRefusalsRun = false;

// The refusals of a write: skipped for the write of a typed accessor that
// ran them itself, which this takes the mark of.
void refuseValue(RefusePropertyValue refuse, std::string_view operation, ::GObject* object,
                 const ::GValue* value) {
  if (!std::exchange(accessorRefusalsRun, false)) refuse(operation, object, value);
}

}  // namespace

}  // namespace Lumo::Base::detail

namespace Lumo::Base {

void keepPropertyObjectWith(OwnerType owner, const char* name, KeepPropertyObject keep) {
  detail::KeptProperty kept;
  kept.ownerType = owner;
  kept.name = name;
  kept.keep = keep;
  detail::keptProperties().add(kept);
}

// Called as the libraries are loaded, before any property is written: the
// look-ups kept per thread do not see a later one.
void refusePropertyValueWith(OwnerType owner, const char* name, RefusePropertyValue refuse,
                             RefusePropertyValue refuseConstructing) {
  detail::RefusedProperty refused;
  refused.ownerType = owner;
  refused.name = name;
  refused.refuse = refuse;
  refused.refuseConstructing = refuseConstructing;
  detail::refusedProperties().add(refused);
}

AccessorRefusalsRun::AccessorRefusalsRun() noexcept { detail::accessorRefusalsRun = true; }
AccessorRefusalsRun::~AccessorRefusalsRun() { detail::accessorRefusalsRun = false; }

}  // namespace Lumo::Base

namespace Lumo::Base::detail {

void readProperty(std::string_view operation, void* instance, const char* name, ::GType type, ::GValue* value) {
  auto* object = static_cast<::GObject*>(instance);
  ::GParamSpec* pspec = findProperty(operation, object, name);
  if ((pspec->flags & G_PARAM_READABLE) == 0) propertyError(operation, object, name, "it cannot be read");
  if ((pspec->value_type == type && !isObjectType(type)) || sameIntegerKind(pspec->value_type, type)) {
    // The property's own plain type, or an integer type of the same width
    // and sign, which the read takes as it is: GLib fills the value as
    // g_object_get does, without the reset g_object_get_property makes.
    g_object_getv(object, 1, &name, value);
    return;
  }
  if (!g_value_type_compatible(pspec->value_type, type) && !mayHoldInstanceOf(pspec->value_type, type)) {
    propertyError(operation, object, name, typeMismatch(pspec->value_type, type));
  }
  if (!isObjectType(type)) {
    g_value_init(value, type);
    g_object_get_property(object, name, value);
    return;
  }
  // GLib's object transform turns an instance of another class into NULL:
  // read it as stored and check the instance's own type.
  g_value_init(value, G_TYPE_IS_INTERFACE(type) ? Lumo::Base::detail::valueTypeOfInterface(type) : type);
  ValueCell stored(pspec->value_type);
  g_object_get_property(object, name, stored.get());
  void* held = g_value_get_object(stored.get());
  if (held != nullptr && !G_TYPE_CHECK_INSTANCE_TYPE(held, type)) {
    propertyError(operation, object, name,
                  std::string("it holds an instance of ") + G_OBJECT_TYPE_NAME(held) + ", which is not a " +
                      g_type_name(type));
  }
  g_value_set_object(value, held);
}

void writeProperty(std::string_view operation, void* instance, const char* name, const ::GValue* value) {
  auto* object = static_cast<::GObject*>(instance);
  const FoundProperty& found = findPropertySlot(operation, object, name);
  ::GParamSpec* pspec = found.pspec;
  const RefusePropertyValue refuse = found.refuse;
  const KeepPropertyObject keep = found.keep;
  if ((pspec->flags & G_PARAM_WRITABLE) == 0) propertyError(operation, object, name, "it cannot be written");
  if ((pspec->flags & G_PARAM_CONSTRUCT_ONLY) != 0) {
    propertyError(operation, object, name, "it can be given only when the object is made");
  }
  // The property's kind is asked only of an object value: a plain one spares GLib's two type walks.
  if (!holdsObject(value) || !(G_TYPE_IS_OBJECT(pspec->value_type) || G_TYPE_IS_INTERFACE(pspec->value_type))) {
    // A value of the property's own type fits (g_value_init accepted it),
    // which spares GLib's check.
    if (value->g_type != pspec->value_type && !g_value_type_compatible(value->g_type, pspec->value_type) &&
        !sameIntegerKind(value->g_type, pspec->value_type)) {
      propertyError(operation, object, name, typeMismatch(pspec->value_type, value->g_type));
    }
    if (refuse != nullptr) [[unlikely]] refuseValue(refuse, operation, object, value);
    g_object_set_property(object, name, value);
    if (keep != nullptr) [[unlikely]] keep(object, pspec->name, value);
    return;
  }
  // An object is checked by its own class, whatever class the value names
  // (GLib's object transform would store NULL for a mismatch); NULL clears.
  void* given = g_value_get_object(value);
  if (given != nullptr && !G_TYPE_CHECK_INSTANCE_TYPE(given, pspec->value_type)) {
    propertyError(operation, object, name,
                  std::string("an instance of ") + G_OBJECT_TYPE_NAME(given) + " is not a " +
                      g_type_name(pspec->value_type));
  }
  ValueCell stored(pspec->value_type);
  g_value_set_object(stored.get(), given);
  if (refuse != nullptr) [[unlikely]] refuseValue(refuse, operation, object, stored.get());
  g_object_set_property(object, name, stored.get());
  if (const KeepPropertyObject keep = keeperOf(pspec)) keep(object, pspec->name, stored.get());
}

::GObject* newObjectWith(std::string_view operation, ::GType type, std::size_t count, const char** names,
                         const ::GValue* values, const bool* refusalsRun) {
  if (!g_type_is_a(type, G_TYPE_OBJECT) || G_TYPE_IS_ABSTRACT(type)) {
    throw Error(std::string(operation), std::string(g_type_name(type)) + " cannot be instantiated");
  }
  auto* klass = static_cast<::GObjectClass*>(g_type_class_ref(type));
  for (std::size_t i = 0; i < count; ++i) {
    ::GParamSpec* pspec = g_object_class_find_property(klass, names[i]);
    std::string why;
    if (pspec == nullptr) {
      why = "no such property";
    } else if ((pspec->flags & G_PARAM_WRITABLE) == 0) {
      why = "it cannot be written";
    } else if (!g_value_type_compatible(values[i].g_type, pspec->value_type) &&
               !sameIntegerKind(values[i].g_type, pspec->value_type) &&
               !(g_type_check_value_holds(&values[i], G_TYPE_OBJECT) && g_type_is_a(pspec->value_type, G_TYPE_OBJECT))) {
      why = typeMismatch(pspec->value_type, values[i].g_type);
    } else if (g_type_check_value_holds(&values[i], G_TYPE_OBJECT) && g_value_get_object(&values[i]) != nullptr &&
               !G_TYPE_CHECK_INSTANCE_TYPE(g_value_get_object(&values[i]), pspec->value_type)) {
      why = std::string("an instance of ") + G_OBJECT_TYPE_NAME(g_value_get_object(&values[i])) + " is not a " +
            g_type_name(pspec->value_type);
    } else if (const char* text = brokenText(pspec, &values[i])) {
      g_type_class_unref(klass);
      notUtf8(operation, text, std::source_location::current());
    }
    if (!why.empty()) {
      g_type_class_unref(klass);
      throw Error(std::string(operation),
                  "property " + quotedName(names[i]) + " of " + g_type_name(type) + ": " + why);
    }
  }
  // The refusals once every value fits its property, as a write meets them.
  for (std::size_t i = 0; i < count; ++i) {
    const RefusePropertyValue refuse = constructingRefusalOf(g_object_class_find_property(klass, names[i]));
    if (refuse == nullptr || (refusalsRun != nullptr && refusalsRun[i])) continue;
    try {
      refuse(operation, nullptr, &values[i]);
    } catch (...) {
      g_type_class_unref(klass);
      throw;
    }
  }
  ::GObject* object = g_object_new_with_properties(type, static_cast<::guint>(count), names, values);
  for (std::size_t i = 0; i < count; ++i) {
    ::GParamSpec* pspec = g_object_class_find_property(klass, names[i]);
    if (const KeepPropertyObject keep = keeperOf(pspec)) keep(object, pspec->name, &values[i]);
  }
  g_type_class_unref(klass);
  return object;
}

}  // namespace Lumo::Base::detail
