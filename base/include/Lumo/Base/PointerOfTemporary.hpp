// The pointer the accessors give of a temporary that owns its value alone (a
// record returned by copy, a GValue): the value is freed with the temporary
// at the end of the statement that made it, so the pointer serves that
// statement's read and nothing else.
//
//   GdkRectangle a = *unsafeManagedPtrGetPtr(widgetGetAllocation(w));   the value, copied at once
//   int width = unsafeManagedPtrGetPtr(widgetGetAllocation(w))->width;  a field, read at once
//
// Anything that would keep the pointer past the statement does not compile,
// and says to name the wrapper first: a conversion to the C pointer (kept in
// a variable, returned, or handed to a C function, which may keep it), a
// name bound to it (`auto p = ...` meets the move constructor, `auto&& p =
// ...` reads through an lvalue), and a read through such a name.
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <glib-object.h>

#include <type_traits>
#include <utility>

namespace Lumo::Base {

namespace detail {
// False for every type, but only once the template it stands in is used: the
// refusals below fire where a program uses them, not where they are declared.
template <class T>
inline constexpr bool pointerIntoTemporary = false;
}  // namespace detail

// Which accessor gave the pointer, so that a refusal names the one written.
enum class PointerAccessor { Get, Cast };

template <class T, PointerAccessor accessor>
class PointerOfTemporary {
 public:
  // Made empty as the accessor's last argument, a temporary that lives to the
  // end of the caller's statement, and given the pointer by the accessor,
  // which returns a reference to it: a name cannot be made of the result
  // without a copy or a move, and neither is taken.
  PointerOfTemporary() noexcept = default;
  PointerOfTemporary(const PointerOfTemporary&) noexcept { keptPastItsStatement(); }
  PointerOfTemporary(PointerOfTemporary&&) noexcept { keptPastItsStatement(); }
  PointerOfTemporary& operator=(const PointerOfTemporary&) = delete;
  ~PointerOfTemporary() = default;

  PointerOfTemporary&& holding(T* pointer) && noexcept {
    pointer_ = pointer;
    return std::move(*this);
  }

  // Read in the accessor's own expression: the value copied while the
  // temporary still holds it, or a field of it. The copy is of the C value,
  // as `*p` in C. A GValue's C bits are no copy of its value (a text or an
  // object it holds goes with the temporary): the runtime's GValue copies.
  T operator*() const&& noexcept {
    if constexpr (std::is_same_v<T, ::GValue>) {
      static_assert(detail::pointerIntoTemporary<T>,
                    "a GValue's C bits are no copy of its value, which is unset with the temporary at the end of the "
                    "statement: copy the GValue itself (const Lumo::Base::GValue copy = ...;) and take the pointer of "
                    "the copy");
    }
    return *pointer_;
  }
  const T* operator->() const&& noexcept { return pointer_; }

  // Read through a name bound to the result, which outlives the value.
  T operator*() const& noexcept {
    keptPastItsStatement();
    return *pointer_;
  }
  const T* operator->() const& noexcept {
    keptPastItsStatement();
    return pointer_;
  }

  // The C pointer itself, whoever takes it.
  operator T*() const noexcept {
    keptPastItsStatement();
    return pointer_;
  }

 private:
  static void keptPastItsStatement() noexcept {
    if constexpr (accessor == PointerAccessor::Get) {
      static_assert(detail::pointerIntoTemporary<T>,
                    "unsafeManagedPtrGetPtr takes a named wrapper here: this temporary owns its value alone, which is "
                    "freed with it at the end of the statement; name the wrapper first (const auto value = ...;) and "
                    "take the pointer of the name, or copy the value at once (*unsafeManagedPtrGetPtr(...), "
                    "unsafeManagedPtrGetPtr(...)->field)");
    } else {
      static_assert(detail::pointerIntoTemporary<T>,
                    "unsafeManagedPtrCastPtr takes a named wrapper here: this temporary owns its value alone, which is "
                    "freed with it at the end of the statement; name the wrapper first (const auto value = ...;) and "
                    "take the pointer of the name, or copy the value at once (*unsafeManagedPtrCastPtr(...), "
                    "unsafeManagedPtrCastPtr(...)->field)");
    }
  }

  T* pointer_ = nullptr;
};

}  // namespace Lumo::Base
