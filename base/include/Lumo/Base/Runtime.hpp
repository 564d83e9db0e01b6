// C function pointers bound to C++ handlers (libffi trampolines), their
// release, and the top-level handler that every C entry point runs under.
//
//   CHandler<Fp>                   the handler in C form: a std::function over
//                                  the C arguments and result of Fp
//   safeFreeFunPtr(fp)             releases a pointer (NULL: nothing)
//   safeFreeFunPtrPtr(fp)          the same as a GDestroyNotify
//   isMadeFunPtr(fp)               whether a maker made fp (a plain C function
//                                  has nothing to release)
//   maybeReleaseFunPtr(cell)       releases a one-shot cell and its pointer
//                                  (its handler goes when its run ends)
//   newGClosure(fp)                a floating GClosure that owns the pointer
//   releaseHandlerCell(cell)       releases a handler cell (NULL: nothing)
//   releaseHandlerCellNotify(cell) the same as a GDestroyNotify
//   liveFunPtrCount()              pointers and handler cells made and not yet
//                                  freed
//   signatureOf<Fp>()              the signature string of Fp's C prototype
//   keepCodeLoaded(handler)        keeps the module whose code the handler
//                                  is loaded until the process ends
//
// One rule for every pointer and cell, whoever releases it (a disconnection,
// a destroy notification, a replacement, a scope's end): released while it
// does not run, it is freed at once; released during its own run, it stays
// whole, handler and captures, and runs if GTK calls it again, until the C
// call that ran it has returned, since GTK may go on using it until then (a
// sort keeps the function it read before it began). It is freed as the
// binding's operation that made that call returns, with or without a main
// loop; a run no operation of the binding made (one GTK's main loop
// dispatched, one a C caller made) frees it when GTK's main context next
// turns. A one-shot cell, or the handler of a one-shot pointer, goes when its
// run ends.
//
// Making the pointers (makeFunPtr) and the bodies of the C entry points
// (runEntryPoint) are in Trampolines.hpp: the generated sources use them, and
// leaving them out here keeps libffi's header and <memory> out of every
// program that includes the binding.
//
// Signature letters: the result, then one per argument: "v" nothing, "p" any
// pointer, "W" signed 32 bits or narrower, "w" unsigned 32 bits or narrower
// and enumerations, "d" double, "f" float, and for the C types 64 bits wide on
// this machine (gsize, GType, gulong, gint64 ...) "U" unsigned and "L" signed.
//
// A handler the binding keeps beyond the call that took it (a connection, a
// function GTK keeps, a C function pointer or closure made from it) keeps the
// module its code is in loaded from then on: GTK may run it, and the binding
// release it, after the program has closed that module (a release let go on
// another thread waits for GTK's main context). Closing such a module leaves
// it mapped, as GModule's g_module_make_resident does. Once a module is known,
// keeping another of its handlers costs a few comparisons.
//
// An exception that leaves a handler never unwinds into C: the entry point
// hands it to uncaughtInCallback, which reports it on stderr (the entry
// point's symbol, the exception, its call chain) and ends the program through
// the installed policy (default std::abort). A policy may not return. The
// report of a signal's handler leads with the signal and the connector the
// program connected it with, then the exception, then the entry point:
//   app: "clicked" handler connected by onButtonClicked: labelSetText: ... (Lumo::Base::Error, uncaught in C callback ...)
// and the report of a function given to GTK with the operation it was given to:
//   app: treeViewColumnSetCellDataFunc's function: listStoreRemove: ... (Lumo::Base::Error, uncaught in C callback ...)
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <glib-object.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Lumo/Base/Function.hpp"

namespace Lumo::Base {

template <class Fp>
struct CHandlerOf;
template <class R, class... A>
struct CHandlerOf<R (*)(A...)> {
  using type = std::function<R(A...)>;
};
template <class Fp>
using CHandler = typename CHandlerOf<Fp>::type;

using CallbackExceptionPolicy = void (*)(std::string_view site, std::exception_ptr exception) noexcept;

// Reports an exception that left a handler and ends the program.
[[noreturn]] void uncaughtInCallback(std::string_view site, std::exception_ptr exception) noexcept;
// Replaces the default ending (std::abort); std::abort still follows if the
// policy returns.
void setCallbackExceptionPolicy(CallbackExceptionPolicy policy) noexcept;

namespace detail {
// The same report led by what the program made the callback with (a
// signal's handler and its connector, a closure and its maker), the entry
// point's name after the exception.
[[noreturn]] void uncaughtWithLead(std::string_view lead, std::string_view site,
                                   std::exception_ptr exception) noexcept;
}

// What the program handed a handler to, for the lead of the report of an
// exception that leaves it: a signal and the connector it called
// ({"row-changed", "onTreeModelRowChanged"}: "\"row-changed\" handler
// connected by onTreeModelRowChanged"), or, with no signal, the operation a
// function was given to ({nullptr, "treeViewColumnSetCellDataFunc"}:
// "treeViewColumnSetCellDataFunc's function"). Constants of the generated
// code; a handler cell or a C function pointer keeps the address.
struct HandlerOrigin {
  const char* signal;
  const char* operation;
};

// Names what a handler cell (Trampolines.hpp) is made for; gives the cell.
void* nameHandlerCell(void* cell, const HandlerOrigin& origin) noexcept;

namespace detail {
void nameFunPtrOrigin(void* fp, const HandlerOrigin& origin) noexcept;
}

// Names what a C function pointer of makeFunPtr's is given to; gives the pointer.
template <class Fp>
Fp nameGivenFunPtr(Fp fp, const HandlerOrigin& origin) noexcept {
  detail::nameFunPtrOrigin(reinterpret_cast<void*>(fp), origin);
  return fp;
}

void safeFreeFunPtr(void* fp) noexcept;
extern "C" void safeFreeFunPtrPtr(gpointer fp) noexcept;
// Whether a maker made `fp`, where the program gives a C function pointer of
// its own: that one is released when GTK is done with it, a plain C function
// has nothing to release.
bool isMadeFunPtr(void* fp) noexcept;

namespace detail {
// Releases a pointer run once (GTK calls it no more): released during its
// run, its handler goes when the run ends.
void releaseOneShotFunPtr(void* fp) noexcept;
}

template <class Fp>
void maybeReleaseFunPtr(Fp* cell) noexcept {
  if (cell == nullptr) return;
  detail::releaseOneShotFunPtr(reinterpret_cast<void*>(*cell));
  g_free(cell);
}

::GClosure* newGClosure(void* fp);

// Handler cells (Trampolines.hpp): how long one lives, and its release.
enum class CellLifetime {
  UntilReleased,  // released by releaseHandlerCell (a scope guard, a destroy notify, a closure)
  OneShot,        // released after its single run
};
void releaseHandlerCell(void* cell) noexcept;
extern "C" void releaseHandlerCellNotify(gpointer cell) noexcept;

std::size_t liveFunPtrCount() noexcept;

namespace detail {
void keepModuleLoaded(const void* code) noexcept;

// An address of a handler's own code: libstdc++ keeps the function that
// copies and destroys a std::function's target in the std::function's
// private base. Elsewhere none is known, and no module is kept.
template <class R, class... A>
const void* codeOf(const std::function<R(A...)>& handler) noexcept {
#if defined(__GLIBCXX__)
  return reinterpret_cast<const void*>(((const std::_Function_base&)handler)._M_manager);
#else
  (void)handler;
  return nullptr;
#endif
}
}  // namespace detail

template <class R, class... A>
void keepCodeLoaded(const std::function<R(A...)>& handler) noexcept {
  detail::keepModuleLoaded(detail::codeOf(handler));
}

namespace detail {
template <class T>
constexpr char signatureLetterOf() noexcept {
  if constexpr (std::is_void_v<T>) {
    return 'v';
  } else if constexpr (std::is_pointer_v<T>) {
    return 'p';
  } else if constexpr (std::is_enum_v<T>) {
    return sizeof(T) > 4 ? 'U' : 'w';
  } else if constexpr (std::is_same_v<T, double>) {
    return 'd';
  } else if constexpr (std::is_same_v<T, float>) {
    return 'f';
  } else {
    static_assert(std::is_integral_v<T>, "a C argument is a pointer, an integer, an enumeration or a floating type");
    if constexpr (sizeof(T) > 4) return std::is_signed_v<T> ? 'L' : 'U';
    return std::is_signed_v<T> ? 'W' : 'w';
  }
}

template <class Fp>
struct SignatureOf;
template <class R, class... A>
struct SignatureOf<R (*)(A...)> {
  static constexpr char text[] = {signatureLetterOf<R>(), signatureLetterOf<A>()..., '\0'};
};
}  // namespace detail

template <class Fp>
constexpr std::string_view signatureOf() noexcept {
  return detail::SignatureOf<Fp>::text;
}

}  // namespace Lumo::Base
