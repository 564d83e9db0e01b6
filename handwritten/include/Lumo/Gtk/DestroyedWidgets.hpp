// The refusals of calls on widgets GTK has destroyed, and the checks of a
// result that tell a destroyed receiver apart: part of the guards
// (Guards.hpp), kept apart as every guarded method reads them inline.
#pragma once

#include <glib-object.h>

#include <cstddef>
#include <cstdint>
#include <source_location>
#include <string_view>
#include <utility>

#include "Lumo/Base/BasicTypes.hpp"

namespace Lumo::Gtk::Guards {

// Widgets GTK has destroyed.

namespace detail {
// The widgets GTK has destroyed and GLib not yet finalized, counted by the
// slot of their address: a widget whose slot counts none is no destroyed
// one, which a call on a live widget learns from one load, whatever the
// program's size. Counted up as a widget is marked, down as GLib frees its
// mark with it (DestructionMark.cpp); read as an atomic load reads it.
inline constexpr std::size_t destructionSlots = 1024;
extern unsigned destructionsBySlot[destructionSlots];
[[gnu::always_inline]] inline unsigned& destructionsAt(const void* object) noexcept {
  return destructionsBySlot[(reinterpret_cast<std::uintptr_t>(object) >> 4) % destructionSlots];
}
[[gnu::always_inline]] inline bool destructionNear(const void* object) noexcept {
  return __atomic_load_n(&destructionsAt(object), __ATOMIC_RELAXED) != 0;
}
// Whether the mark GTK's destruction left is on `object`, as GLib holds it.
bool isMarked(const ::GObject* object) noexcept;
// The refusal of a receiver near a destruction: refused if it is the
// destroyed one.
void refuseIfMarked(std::string_view operation, ::GObject* receiver);
// The pointer of a fresh receiver of GTK's destruction, marked destroyed.
void* destroyedFreshReceiver(const Lumo::Base::ManagedPtr& receiver);
// Notes a fresh widget lent to a container (LodgedWidgets.cpp).
void lodge(const Lumo::Base::ManagedPtr& widget);
// A fresh wrapper's widget if it was lent to a container, or none.
void* lentBefore(const Lumo::Base::ManagedPtr& widget) noexcept;
// Marks a widget lent to a container and never met as GTK's dispose of it
// ends.
void markLodgedDestroyed(::GObject* widget) noexcept;
}  // namespace detail

// The receiver of GTK's destruction of a widget, as the call reads it: a
// fresh wrapper's widget (ManagedPtr::fresh), which nothing else knows and
// which no one watches yet, is marked destroyed as it is handed over, so
// that the mark costs no watch of its own.
template <class W>
[[gnu::always_inline]] inline typename W::CType* destroyedReceiver(
    const W& receiver, const std::source_location& where = std::source_location::current()) {
  if (receiver.managedPtr().state() == Lumo::Base::PtrState::Fresh) {
    return static_cast<typename W::CType*>(detail::destroyedFreshReceiver(receiver.managedPtr()));
  }
  return Lumo::Base::unsafeManagedPtrCastPtr(receiver, "unsafeManagedPtrCastPtr", where);
}

// A widget a container is given as its child, as the call reads it: a
// fresh wrapper's widget, which the container takes a reference of, is
// lent to GTK as it is, unmet, and noted as lent, watched by a weak
// reference alone; the library meets it when the program next uses it
// (LodgedWidgets.cpp). Any other reads as every argument does.
template <class W>
[[gnu::always_inline]] inline typename W::CType* lodgedPointerOf(const W& widget) {
  const Lumo::Base::ManagedPtr& pointer = widget.managedPtr();
  if (pointer.state() == Lumo::Base::PtrState::Fresh) [[unlikely]] {
    detail::lodge(pointer);
    return static_cast<typename W::CType*>(pointer.peek());
  }
  return Lumo::Base::unsafeManagedPtrCastPtr(widget);
}

// Whether GTK has destroyed `object`: a widget the binding has met is marked
// as GTK destroys it, whatever its class does in its dispose and whatever
// wrapper the program holds or makes later (DestructionMark.cpp).
[[gnu::always_inline]] inline bool isDestroyed(const ::GObject* object) noexcept {
  return detail::destructionNear(object) && detail::isMarked(object);
}

// A receiver GTK has destroyed: a destroyed widget. Inline, as every call of
// a method GTK crashes in on a destroyed widget asks it first.
[[gnu::always_inline]] inline void refuseDestroyed(std::string_view operation, ::GObject* receiver) {
  if (detail::destructionNear(receiver)) [[unlikely]] detail::refuseIfMarked(operation, receiver);
}

// The same for a receiver that may be an accessible, refused where the
// widget it stands for is gone.
void refuseDestroyedOrOrphanedAccessible(std::string_view operation, ::GObject* receiver);

// The NULL check of a result of `operation` on `receiver`: a failure on a
// receiver GTK has destroyed says so; on another, the message says after the
// failure what the NULL means and how to ask first (`answer`, where given).
[[noreturn]] void nullResultOn(std::string_view operation, const ::GObject* receiver, std::string_view answer,
                               const std::source_location& where);
inline void checkResultOn(std::string_view operation, const ::GObject* receiver, const void* result,
                          const std::source_location& where = std::source_location::current()) {
  if (result == nullptr) [[unlikely]] nullResultOn(operation, receiver, {}, where);
}
inline void checkResultOn(std::string_view operation, const ::GObject* receiver, const void* result,
                          std::string_view answer,
                          const std::source_location& where = std::source_location::current()) {
  if (result == nullptr) [[unlikely]] nullResultOn(operation, receiver, answer, where);
}

// The read of a property of `receiver` that gives no value (`read` gives an
// optional): on a receiver GTK has destroyed the failure says so, as its
// getter method's does; on another it says what `answer` says, where given.
[[noreturn]] void noValueOn(std::string_view operation, const ::GObject* receiver, std::string_view answer,
                            const std::source_location& where);
template <class W, class Read>
auto checkUnexpectedNothing(std::string_view operation, const W& receiver, Read&& read, std::string_view answer = {},
                            const std::source_location& where = std::source_location::current()) {
  auto value = std::forward<Read>(read)();
  if (!value.has_value()) [[unlikely]] {
    noValueOn(operation, static_cast<const ::GObject*>(receiver.managedPtr().peek()), answer, where);
  }
  return std::move(*value);
}

}  // namespace Lumo::Gtk::Guards
