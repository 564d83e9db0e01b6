// Making C function pointers that run C++ handlers, and the bodies of the C
// entry points they reach: for the generated unit sources and the runtime.
//
//   makeFunPtr<Fp>(entry, signature, handler)
//                                  a new C function pointer; a call through it
//                                  reaches `entry` with the handler's handle
//   runEntryPoint<Fp>(site, result, arguments, handle)
//                                  the body of every C entry point: reads the C
//                                  arguments, runs the handler under the
//                                  top-level handler, writes the result word
//
// The call itself is described to libffi from Fp's C types, never from the
// signature string (Runtime.hpp).
//
// Handler cells serve the C functions that carry a user-data pointer: GTK
// calls the type's own fixed C entry point with the cell as that pointer, so
// no closure is made and a call costs no trip through libffi.
//   newHandlerCell<Fp>(handler, lifetime), newHandlerCell(handler, lifetime)
//                                  a new cell holding a handler in C form, or
//                                  any handler of the entry point's arguments;
//                                  a one-shot cell releases itself after its run
//   releaseHandlerCell(cell)       (Runtime.hpp) releases a cell; one released
//                                  during its own run stays whole until the C
//                                  call that ran it has returned
//   runHandlerCell<Fp or Handler>(site, cell, arguments...)
//                                  the body of a cell's entry point: runs the
//                                  handler under the top-level handler
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <cxxabi.h>
#include <ffi.h>

#include <cstddef>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "Lumo/Base/Runtime.hpp"

namespace Lumo::Base {

// The four parameters of a C entry point: call descriptor (unused), result
// slot, argument vector (entry i points at C argument i), handle.
using EntryPoint = void (*)(ffi_cif*, void* result, void** arguments, void* handle);

// A run of a handler cell (the user data of the handler's connection), and
// the run of a cell it is nested in on the same thread, or nullptr; and the
// second C argument GLib called the handler with (a signal's first after
// its instance), by the address of the run's own copy: what GTK tells every
// handler of an emission, which a guard asked within the run would
// otherwise read again from the instance (nullptr for a run entered
// otherwise, or a handler of one argument). One address: a walk's step,
// whose function's run costs a few dozen instructions, paid some ten more
// for all of them.
struct HandlerRun {
  void* cell;
  const HandlerRun* outer;
  const void* second = nullptr;
};

namespace detail {

template <class T>
ffi_type* ffiTypeOf() noexcept {
  if constexpr (std::is_void_v<T>) {
    return &ffi_type_void;
  } else if constexpr (std::is_pointer_v<T>) {
    return &ffi_type_pointer;
  } else if constexpr (std::is_enum_v<T>) {
    return ffiTypeOf<std::underlying_type_t<T>>();
  } else if constexpr (std::is_same_v<T, float>) {
    return &ffi_type_float;
  } else if constexpr (std::is_same_v<T, double>) {
    return &ffi_type_double;
  } else {
    static_assert(std::is_integral_v<T>, "a C argument is a pointer, an integer, an enumeration or a floating type");
    constexpr bool s = std::is_signed_v<T>;
    if constexpr (sizeof(T) == 1) return s ? &ffi_type_sint8 : &ffi_type_uint8;
    if constexpr (sizeof(T) == 2) return s ? &ffi_type_sint16 : &ffi_type_uint16;
    if constexpr (sizeof(T) == 4) return s ? &ffi_type_sint32 : &ffi_type_uint32;
    if constexpr (sizeof(T) == 8) return s ? &ffi_type_sint64 : &ffi_type_uint64;
  }
}

// One bound C function pointer: its libffi closure and its handler.
class FunPtrRecord {
 public:
  virtual ~FunPtrRecord() = default;
};

template <class Fp>
class TypedFunPtrRecord final : public FunPtrRecord {
 public:
  explicit TypedFunPtrRecord(CHandler<Fp> h) : handler(std::move(h)) {}
  CHandler<Fp> handler;
};

void* bindFunPtr(std::unique_ptr<FunPtrRecord> record, EntryPoint entry, std::string_view signature,
                 ffi_type* result, ffi_type* const* arguments, unsigned count);

// uncaughtInCallback for the exception being handled in the run of the
// pointer whose handle is `handle`: the report of one connected to a signal
// (connectSignalFunPtr) leads with the signal, of one given to an operation
// (nameGivenFunPtr) with the operation.
[[noreturn]] void uncaughtInEntry(std::string_view site, const void* handle) noexcept;

// Holds a record for one run: the record stays alive, and a release asked
// for meanwhile retires it when the run ends (Runtime.hpp).
class EntryScope {
 public:
  EntryScope(std::string_view site, void* handle) noexcept;
  ~EntryScope();
  EntryScope(const EntryScope&) = delete;
  EntryScope& operator=(const EntryScope&) = delete;
  FunPtrRecord& record() const noexcept { return *record_; }

 private:
  FunPtrRecord* record_;
  void* handle_;
};

template <class T>
void storeResult(void* slot, T value) noexcept {
  // libffi reads a result narrower than a register as a whole word.
  if constexpr (std::is_pointer_v<T>) {
    *static_cast<void**>(slot) = (void*)value;  // any object or function pointer, const or not
  } else if constexpr (std::is_enum_v<T>) {
    storeResult(slot, static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    *static_cast<T*>(slot) = value;
  } else if constexpr (std::is_signed_v<T>) {
    *static_cast<ffi_sarg*>(slot) = static_cast<ffi_sarg>(value);
  } else {
    *static_cast<ffi_arg*>(slot) = static_cast<ffi_arg>(value);
  }
}

template <class Fp>
struct Entry;

template <class R, class... A>
struct Entry<R (*)(A...)> {
  using Fp = R (*)(A...);

  template <std::size_t... I>
  static R invoke(const CHandler<Fp>& handler, void** arguments, std::index_sequence<I...>) {
    return handler(*static_cast<A*>(arguments[I])...);
  }

  // Not noexcept, as no C entry point is: a thread's end inside the handler
  // (pthread_exit) unwinds through it (runHandlerCell).
  static void run(std::string_view site, void* result, void** arguments, void* handle) {
    if constexpr (std::is_void_v<R>) {
      EntryScope scope(site, handle);
      try {
        invoke(static_cast<TypedFunPtrRecord<Fp>&>(scope.record()).handler, arguments,
               std::index_sequence_for<A...>{});
      } catch (abi::__forced_unwind&) {
        throw;
      } catch (...) {
        uncaughtInEntry(site, handle);
      }
    } else {
      R value{};
      {
        EntryScope scope(site, handle);
        try {
          value = invoke(static_cast<TypedFunPtrRecord<Fp>&>(scope.record()).handler, arguments,
                         std::index_sequence_for<A...>{});
        } catch (abi::__forced_unwind&) {
          throw;
        } catch (...) {
          uncaughtInEntry(site, handle);
        }
      }
      // Written only once the run has finished and its record is let go.
      storeResult(result, value);
    }
  }
};

// What every handler cell holds besides its handler. GTK runs a cell on the
// thread that called into it, so its count needs no atomics.
class HandlerCellBase {
 public:
  explicit HandlerCellBase(bool oneShot) noexcept;
  virtual ~HandlerCellBase();
  HandlerCellBase(const HandlerCellBase&) = delete;
  HandlerCellBase& operator=(const HandlerCellBase&) = delete;
  // Cells of the common size come from a cache of the thread that freed them.
  static void* operator new(std::size_t size);
  static void operator delete(void* cell, std::size_t size) noexcept;

  // What keeps the cell: its runs in progress, and its owner's hold until
  // released (a one-shot cell has none: the end of its run frees it). The
  // cell is retired when the count falls to 0, so a run tests one word at its
  // end: released while idle it goes at once, released during a run it waits
  // for the end of the C call that ran it (Runtime.hpp).
  unsigned holds;
  bool released = false;
  bool retired = false;  // waiting for the end of the C call that ran it
  const bool oneShot;
  // One cell for every connection of a handler type that holds nothing: it
  // is never released, and its runs keep no count (they may run on several
  // threads at once).
  bool shared = false;
  // What the program handed the handler to (a signal's connector, the
  // operation a function was given to), for the report of an exception that
  // leaves it; none for other cells.
  const HandlerOrigin* origin = nullptr;
};

template <class Handler>
class HandlerCell final : public HandlerCellBase {
 public:
  HandlerCell(Handler h, bool oneShot) : HandlerCellBase(oneShot), handler(std::move(h)) {}
  Handler handler;
};

// A cell's handler type: the handler in C form for a C pointer type, else
// the handler type itself.
template <class T>
struct CellHandlerOf {
  using type = T;
};
template <class R, class... A>
struct CellHandlerOf<R (*)(A...)> {
  using type = CHandler<R (*)(A...)>;
};

// Cells from the heap not yet given back to it: those in use and those the
// threads' caches keep.
std::size_t outstandingCells() noexcept;

[[noreturn]] void rejectCellCall(std::string_view site) noexcept;
// uncaughtInCallback for the exception being handled: a cell's run keeps no
// exception pointer of its own, nor the registers to reach it. The report
// leads with what its cell names (a signal's connector, a setter).
[[noreturn]] void uncaughtInCell(std::string_view site, const void* cell) noexcept;
void retireHandlerCell(HandlerCellBase* cell) noexcept;
// Calls `then(thing)` once the C call that runs the calling code has
// returned: at the end of the binding's operation that made it (the newest
// frame of the thread's chain), or at the next turn of the main context
// that dispatches the run where no frame is around it, as a handler cell
// released during its run is freed. A library over the runtime waits so for
// what GTK holds while it emits.
void afterRunEnds(void* thing, void (*then)(void* thing) noexcept) noexcept;

// The innermost run of a handler cell on this thread, or nullptr.
extern constinit thread_local const HandlerRun* runningRun __attribute__((tls_model("initial-exec")));

// Holds a cell for one run; at the end of the last run, a cell released
// meanwhile is retired, a one-shot cell freed.
class CellRun {
 public:
  CellRun(std::string_view site, void* cell, const void* second = nullptr) noexcept
      : cell_(static_cast<HandlerCellBase*>(cell)), run_{cell, runningRun, second} {
    if (cell_ == nullptr) [[unlikely]] rejectCellCall(site);
    if (!cell_->shared) ++cell_->holds;
    runningRun = &run_;
  }
  ~CellRun() {
    runningRun = run_.outer;
    if (!cell_->shared && --cell_->holds == 0) [[unlikely]] retireHandlerCell(cell_);
  }
  CellRun(const CellRun&) = delete;
  CellRun& operator=(const CellRun&) = delete;

 private:
  HandlerCellBase* cell_;
  HandlerRun run_;
};

}  // namespace detail

// A cell of a handler in the C form of Fp (newHandlerCell<Fp>(handler)), or
// of a handler of its own type, whose call GTK's entry point then makes
// without a std::function between them.
template <class Fp>
detail::HandlerCell<CHandler<Fp>>* newHandlerCell(CHandler<Fp> handler,
                                                  CellLifetime lifetime = CellLifetime::UntilReleased) {
  return new detail::HandlerCell<CHandler<Fp>>(std::move(handler), lifetime == CellLifetime::OneShot);
}
template <class Handler>
detail::HandlerCell<Handler>* newHandlerCell(Handler handler, CellLifetime lifetime = CellLifetime::UntilReleased) {
  return new detail::HandlerCell<Handler>(std::move(handler), lifetime == CellLifetime::OneShot);
}

// The handler cell GTK runs the program's code from now on this thread (the
// user data of the handler's connection), or nullptr outside any: which of a
// signal's handlers is running, for a guard that asks who has heard it.
inline void* runningHandlerCell() noexcept {
  return detail::runningRun != nullptr ? detail::runningRun->cell : nullptr;
}

// The innermost run of a handler cell on this thread (nullptr outside any),
// from which each run it is nested in follows: a handler whose code calls
// out to another signal's handler stays on the chain, so a guard can ask
// which of its signal's handlers an emission further out is running.
inline const HandlerRun* runningHandlerRun() noexcept { return detail::runningRun; }

// The program's code may end its thread where GTK runs it (pthread_exit,
// or the thread's cancellation), as C's may: the C library unwinds the
// thread's stack by an exception of its own, which must pass every frame
// to the thread's start (any other is caught at the entry point). So no
// entry point that runs a handler is noexcept, and each lets it pass: the
// thread ends as C's does, and every record of the library's on its stack
// goes with its frame.
// T: the C pointer type or the handler type the cell was made with.
template <class T, class... A>
auto runHandlerCell(std::string_view site, void* cell, A... arguments) {
  const void* second = nullptr;
  if constexpr (sizeof...(A) >= 2) second = &std::get<1>(std::tie(arguments...));
  detail::CellRun run(site, cell, second);
  try {
    return static_cast<detail::HandlerCell<typename detail::CellHandlerOf<T>::type>*>(cell)->handler(arguments...);
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (...) {
    detail::uncaughtInCell(site, cell);
  }
}

template <class Fp>
Fp makeFunPtr(EntryPoint entry, std::string_view signature, CHandler<Fp> handler) {
  keepCodeLoaded(handler);
  return [&]<class R, class... A>(R (*)(A...)) {
    static ffi_type* const arguments[sizeof...(A) + 1] = {detail::ffiTypeOf<A>()..., nullptr};
    void* code = detail::bindFunPtr(std::make_unique<detail::TypedFunPtrRecord<Fp>>(std::move(handler)), entry,
                                    signature, detail::ffiTypeOf<R>(), arguments, sizeof...(A));
    return reinterpret_cast<Fp>(code);
  }(static_cast<Fp>(nullptr));
}

template <class Fp>
void runEntryPoint(std::string_view site, void* result, void** arguments, void* handle) {
  detail::Entry<Fp>::run(site, result, arguments, handle);
}

}  // namespace Lumo::Base
