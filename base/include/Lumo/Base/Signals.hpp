// Signal connection.
//
//   connectSignalFunPtr(object, "button-press-event", fp, SignalConnectBefore)
//   connectSignalFunPtr(object, "notify", fp, SignalConnectAfter, "label")
// connects the C function pointer `fp` (made by makeFunPtr, Trampolines.hpp) to
// the signal, with an optional detail, before or after the class's default
// handler, and gives the handler id. From then on the connection owns `fp`:
// it is released when the handler is disconnected or the instance finalised
// (and, should that happen while it runs, once its run has returned). A
// signal or detail the instance's class does not have releases `fp` and
// raises Error naming the operation.
//
//   connectSignalHandlerCell(object, "clicked", entry, cell, mode, detail)
// the same for a handler cell (newHandlerCell, Trampolines.hpp) run by the
// signal's own C entry point `entry`, the cell being its user data: what the
// generated connectors use, since it makes no closure per connection. The
// signal's name is parsed once, by GLib, which reports an unknown one as a
// warning before Error is raised; a detail is checked first, as above.
//
//   connectHandler<Info, O>(object, handler, mode, detail, connector)
// what the generated connectors run: the handler in the signal's emitter
// form, in a cell of its own (Info::newCell) that the connection releases;
// a handler that holds nothing (a lambda without captures) shares one cell,
// made at its first connection and kept for the program's run, with every
// connection of its type on an O through the same connector, so that its
// connections need no cell and no destroy notification of their own.
// `connector` names the signal and the connector the program called, for the
// report of an exception that leaves the handler (Runtime.hpp); it is a
// constant of the connector's, whose address the cell keeps.
//
//   nameHandlerCell(cell, connector)
// the same naming for a cell a descriptor's `connect` makes.
//
// Handlers with or without the emitter:
//   HandlerFor<H, O, EmitterForm>     H is invocable as h(args...) or h(self, args...),
//                                     self of the connected type O
//   withEmitter<O, EmitterForm>(h)    the handler as EmitterForm (emitter first, typed
//                                     as the signal's declaring class), giving h the
//                                     same instance as an O when it takes the emitter
//   emitterAs<O>(f)                   the same for a handler that takes an O explicitly
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <glib-object.h>

#include <concepts>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Lumo/Base/BasicTypes.hpp"
#include "Lumo/Base/Function.hpp"
#include "Lumo/Base/Names.hpp"
#include "Lumo/Base/Runtime.hpp"

namespace Lumo::Base {

enum class SignalConnectMode {
  Before,  // GObject's normal position: before the default handler
  After,   // after the default handler
};
inline constexpr SignalConnectMode SignalConnectBefore = SignalConnectMode::Before;
inline constexpr SignalConnectMode SignalConnectAfter = SignalConnectMode::After;

using SignalHandlerId = ::gulong;

// Whether a connection owns its handler cell (and releases it when it ends)
// or shares one that is never released.
enum class CellOwnership { Own, Shared };

namespace detail {
SignalHandlerId connectSignal(const ManagedPtr& object, const GivenName& signal, void* fp, SignalConnectMode mode,
                              std::optional<std::string_view> detail);
SignalHandlerId connectSignalCell(const ManagedPtr& object, std::string_view signal, ::GCallback entry, void* cell,
                                  SignalConnectMode mode, std::optional<std::string_view> detail,
                                  CellOwnership ownership);
// The same for a name ending in NUL (a literal), which needs no copy unless
// a detail is given.
SignalHandlerId connectSignalCell(const ManagedPtr& object, const char* signal, ::GCallback entry, void* cell,
                                  SignalConnectMode mode, std::optional<std::string_view> detail,
                                  CellOwnership ownership);
// Marks a new cell as shared by every connection of its handler type: never
// released, and not counted among the live ones.
void* shareHandlerCell(void* cell) noexcept;
// Names the signal a C function pointer is connected to, for the report of
// an exception that leaves its handler.
void nameFunPtrConnection(void* fp, std::string_view signal) noexcept;
}

// Told of each handler id the runtime's connections get from GLib, on the
// thread that connects, as it is got: the handlers the program connects
// through the bindings, none of them a handler of GTK's. Set once, by a
// library that counts GLib's handlers (none until then); it only records.
using HandlerIdsTold = void (*)(SignalHandlerId) noexcept;
void tellHandlerIds(HandlerIdsTold told) noexcept;

template <GObject O>
SignalHandlerId connectSignalFunPtr(const O& object, const GivenName& signal, void* fp, SignalConnectMode mode,
                                    std::optional<std::string_view> detail = std::nullopt) {
  return detail::connectSignal(object.managedPtr(), signal, fp, mode, detail);
}

template <GObject O>
SignalHandlerId connectSignalHandlerCell(const O& object, std::string_view signal, ::GCallback entry, void* cell,
                                         SignalConnectMode mode, std::optional<std::string_view> detail,
                                         CellOwnership ownership = CellOwnership::Own) {
  return detail::connectSignalCell(object.managedPtr(), signal, entry, cell, mode, detail, ownership);
}
template <GObject O>
SignalHandlerId connectSignalHandlerCell(const O& object, const char* signal, ::GCallback entry, void* cell,
                                         SignalConnectMode mode, std::optional<std::string_view> detail,
                                         CellOwnership ownership = CellOwnership::Own) {
  return detail::connectSignalCell(object.managedPtr(), signal, entry, cell, mode, detail, ownership);
}

namespace detail {
template <class EmitterForm>
struct EmitterHandler;
template <class R, class Owner, class... Args>
struct EmitterHandler<std::function<R(const Owner&, Args...)>> {
  using Form = std::function<R(const Owner&, Args...)>;
  template <class H, class O>
  static constexpr bool takesEmitter = std::is_invocable_r_v<R, H&, const O&, Args...>;
  template <class H>
  static constexpr bool takesArguments = std::is_invocable_r_v<R, H&, Args...>;

  // Whether `H`'s one call operator (not a template: a generic handler is
  // given an O) takes the Owner first.
  template <class Call>
  struct TakesOwnerFirst : std::false_type {};
  template <class C, class Ret, class First, class... Rest>
  struct TakesOwnerFirst<Ret (C::*)(First, Rest...) const> : std::is_same<std::remove_cvref_t<First>, Owner> {};
  template <class C, class Ret, class First, class... Rest>
  struct TakesOwnerFirst<Ret (C::*)(First, Rest...)> : std::is_same<std::remove_cvref_t<First>, Owner> {};
  template <class C, class Ret, class First, class... Rest>
  struct TakesOwnerFirst<Ret (C::*)(First, Rest...) const noexcept> : std::is_same<std::remove_cvref_t<First>, Owner> {};
  template <class C, class Ret, class First, class... Rest>
  struct TakesOwnerFirst<Ret (C::*)(First, Rest...) noexcept> : std::is_same<std::remove_cvref_t<First>, Owner> {};
  template <class H>
  static constexpr bool takesOwnerAlone() {
    if constexpr (requires { &H::operator(); }) {
      return TakesOwnerFirst<decltype(&H::operator())>::value;
    } else {
      return false;
    }
  }

  // The emitter reaches `handler` as the same instance wrapped as an O: no
  // type test and no reference of its own, since the connector's object is an O.
  // A handler that takes the Owner (the signal's own type, as a row signal's
  // handler takes the tree model) is given the emitter as it came, with no
  // wrapper of an O converted to a new one of the Owner's.
  template <class O, class H>
  static Form adapt(H handler) {
    if constexpr (takesEmitter<H, O>) {
      if constexpr (std::same_as<O, Owner> || takesOwnerAlone<H>()) {
        return handler;
      } else {
        return [handler = std::move(handler)](const Owner& self, Args... args) mutable -> R {
          // Lent for the call as `self` is, which keeps it alive meanwhile.
          const Borrowed<O> same(static_cast<typename O::CType*>(self.managedPtr().peek()));
          return handler(same.get(), std::forward<Args>(args)...);
        };
      }
    } else {
      return [handler = std::move(handler)](const Owner&, Args... args) mutable -> R {
        return handler(std::forward<Args>(args)...);
      };
    }
  }
};
}  // namespace detail

// A handler a connector on an O accepts for a signal whose handlers take
// EmitterForm: one that takes the signal's arguments, with or without the
// emitter before them.
template <class H, class O, class EmitterForm>
concept HandlerFor = detail::EmitterHandler<EmitterForm>::template takesEmitter<std::decay_t<H>, O> ||
                     detail::EmitterHandler<EmitterForm>::template takesArguments<std::decay_t<H>>;

// The handler in EmitterForm. A handler invocable both ways takes the emitter.
template <class O, class EmitterForm, HandlerFor<O, EmitterForm> H>
EmitterForm withEmitter(H&& handler) {
  return detail::EmitterHandler<EmitterForm>::template adapt<O>(std::decay_t<H>(std::forward<H>(handler)));
}

// A handler that takes the emitter explicitly as an O, in EmitterForm.
template <class O, class EmitterForm, class F>
EmitterForm emitterAs(F handler) {
  return detail::EmitterHandler<EmitterForm>::template adapt<O>(std::move(handler));
}

// A handler whose every object is the same: no state, and no destructor.
template <class H>
concept HoldsNothing = std::is_empty_v<H> && std::is_trivially_copyable_v<H>;

// Whether every connection of the signal Info describes runs from a cell
// of its own, whatever its handler holds.
template <class Info>
concept CellOfItsOwn = requires { requires Info::cellOfItsOwn; };

template <class Info, class O, class H>
SignalHandlerId connectHandler(const O& object, H&& handler, SignalConnectMode mode,
                               std::optional<std::string_view> detail, const HandlerOrigin& connector) {
  using Form = typename Info::EmitterHandlerType;
  if constexpr (HoldsNothing<std::decay_t<H>> && !CellOfItsOwn<Info>) {
    struct Shared {
      void* cell;
      const HandlerOrigin* connector;
    };
    // Made by the first connector that connects a handler of this type: one
    // of another connector (a template of the program's that calls both
    // `on` and `after` with one handler) runs from a cell of its own, named
    // for it.
    static const Shared shared{
        detail::shareHandlerCell(
            nameHandlerCell(Info::newCell(withEmitter<O, Form>(std::forward<H>(handler))), connector)),
        &connector};
    if (shared.connector == &connector) [[likely]] {
      return Info::connectCell(object, shared.cell, CellOwnership::Shared, mode, detail);
    }
  }
  return Info::connectCell(object, nameHandlerCell(Info::newCell(withEmitter<O, Form>(std::forward<H>(handler))), connector),
                           CellOwnership::Own, mode, detail);
}

}  // namespace Lumo::Base
