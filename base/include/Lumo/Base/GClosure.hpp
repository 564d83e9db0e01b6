// GClosure: the runtime's wrapper of a C GClosure, holding a reference of its
// own (released with the last copy).
//   newGClosure(fp) (Runtime.hpp)  a floating C closure that calls `fp` and
//                                  releases it when finalised
//   wrapGClosure(c)                adopts a closure: a floating one is sunk
//                                  into the wrapper, otherwise its reference
//                                  is taken over
//   newGClosureFromPtr(c)          a closure GTK keeps owning: a reference of
//                                  the wrapper's own
//   newGClosureFromFunction(f)     a closure that runs the C++ function `f` (a
//                                  lambda with its captures, a std::function)
//   IsGValue<std::optional<GClosure>>
//
// A closure made from a function reads the function's arguments from the
// values it is invoked with, in order, each as its IsGValue form reads it (an
// object or record wrapper by itself is refused if the value holds NULL; a
// Lumo::Base::GValue takes the value as it is); a function that takes fewer
// arguments than the closure is given leaves the rest, as a C function does.
// Its result goes into the caller's result value, converted as GLib converts
// values (a function of no result leaves it). The function, captures and
// all, is destroyed when the closure is finalised. An exception that leaves
// it (a refused argument among them) ends the program at the top-level
// handler, as one that leaves a signal's handler does (Runtime.hpp).
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <glib-object.h>

#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "Lumo/Base/BasicTypes.hpp"
#include "Lumo/Base/Function.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Base/Runtime.hpp"

namespace Lumo::Base {

class GClosure : public Wrapper {
 public:
  using CType = ::GClosure;
  static constexpr WrapperKind kind = WrapperKind::Boxed;
  // Counted by GLib: copies share the closure, which whoever holds it keeps.
  static constexpr bool referenceCounted = true;
  explicit GClosure(ManagedPtr ptr) noexcept : Wrapper(std::move(ptr)) {}
  static ::GType gtypeLookup() { return G_TYPE_CLOSURE; }
};

namespace detail {
void unrefClosure(void* closure) noexcept;
}

inline GClosure newGClosureFromPtr(::GClosure* closure) {
  if (closure == nullptr) detail::nullPointer("newGClosureFromPtr");
  g_closure_ref(closure);
  g_closure_sink(closure);
  return GClosure(ManagedPtr::owned(closure, detail::unrefClosure));
}

inline GClosure wrapGClosure(::GClosure* closure) {
  if (closure == nullptr) detail::nullPointer("wrapGClosure");
  if (closure->floating) {
    g_closure_ref(closure);
    g_closure_sink(closure);
  }
  return GClosure(ManagedPtr::owned(closure, detail::unrefClosure));
}

namespace detail {

// What a closure made from a function runs: the function over the closure's
// C values.
class ClosureFunction {
 public:
  virtual ~ClosureFunction() = default;
  virtual void run(::GValue* result, unsigned count, const ::GValue* arguments) = 0;
};

// A floating closure that runs `function` and deletes it when finalised.
::GClosure* newFunctionClosure(ClosureFunction* function) noexcept;
[[noreturn]] void closureArgumentsMissing(std::size_t wanted, unsigned given);
[[noreturn]] void closureArgumentNull(std::size_t index);
[[noreturn]] void closureArgumentRefused(std::size_t index, const Exception& refusal);
void storeClosureResult(::GValue* result, const GValue& value);

template <class T>
T readClosureArgument(const ::GValue* value, std::size_t index) {
  if constexpr (std::is_same_v<T, GValue>) {
    return GValue::lent(const_cast<::GValue*>(value));
  } else if constexpr (BareWrapper<T>) {
    std::optional<T> read = readClosureArgument<std::optional<T>>(value, index);
    if (!read) closureArgumentNull(index);
    return *std::move(read);
  } else {
    static_assert(HasGValueForm<T>, "newGClosureFromFunction takes a function whose arguments have a GValue form");
    try {
      return IsGValue<T>::readFromValue(value);
    } catch (const Error& refusal) {
      closureArgumentRefused(index, refusal);
    }
  }
}

template <class R, class... A>
class TypedClosureFunction final : public ClosureFunction {
 public:
  explicit TypedClosureFunction(std::function<R(A...)> function) : function_(std::move(function)) {}

  void run(::GValue* result, unsigned count, const ::GValue* arguments) override {
    if (count < sizeof...(A)) closureArgumentsMissing(sizeof...(A), count);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      // Read in order, the first refused one reported.
      std::tuple<std::remove_cvref_t<A>...> values{readClosureArgument<std::remove_cvref_t<A>>(arguments + I, I)...};
      if constexpr (std::is_void_v<R>) {
        function_(std::get<I>(values)...);
      } else {
        R returned = function_(std::get<I>(values)...);
        if (result != nullptr) storeClosureResult(result, toGValue(returned));
      }
    }(std::index_sequence_for<A...>{});
  }

 private:
  std::function<R(A...)> function_;
};

template <class R, class... A>
::GClosure* newClosureOf(std::function<R(A...)> function) {
  keepCodeLoaded(function);
  return newFunctionClosure(new TypedClosureFunction<R, A...>(std::move(function)));
}

}  // namespace detail

// A closure that runs `function`, a callable of one signature (a lambda, a
// std::function, a function pointer); see above.
template <class F>
GClosure newGClosureFromFunction(F&& function) {
  return wrapGClosure(detail::newClosureOf(std::function(std::forward<F>(function))));
}

template <>
struct IsGValue<std::optional<GClosure>> {
  static ::GType valueTypeLookup() { return G_TYPE_CLOSURE; }
  static void storeInValue(::GValue* v, const std::optional<GClosure>& x) {
    set_boxed(v, x ? x->managedPtr().get("storeInValue") : nullptr);
  }
  static std::optional<GClosure> readFromValue(const ::GValue* v) {
    detail::expectHolds("readFromValue", v, G_TYPE_CLOSURE);
    auto* closure = get_boxed<::GClosure>(v);
    if (closure == nullptr) return std::nullopt;
    return newGClosureFromPtr(closure);
  }
};

}  // namespace Lumo::Base
