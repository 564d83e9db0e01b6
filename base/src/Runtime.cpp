#include "Lumo/Base/Trampolines.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Lumo/Base/Exceptions.hpp"

namespace Lumo::Base {

namespace {

// What libffi's closure points at: the handle of one C function pointer.
struct Binding {
  std::unique_ptr<detail::FunPtrRecord> record;
  ffi_closure* closure = nullptr;
  void* code = nullptr;
  ffi_cif cif{};
  std::vector<ffi_type*> argumentTypes;
  std::string signature;
  int running = 0;
  bool released = false;

  ~Binding() {
    if (closure != nullptr) ffi_closure_free(closure);
  }
};

// Guards the registry and the run counts. Held for a few instructions at a
// time, on every call through a pointer: a spin lock costs less than a mutex.
class SpinLock {
 public:
  void lock() noexcept {
    while (flag_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  void unlock() noexcept { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

SpinLock registryMutex;
std::unordered_map<void*, Binding*> registry;  // code address -> binding

// Bindings released during their own run. libffi still reads the call
// descriptor after the entry point returns, so their memory is freed only once
// no entry point runs on this thread.
struct Graveyard {
  std::vector<Binding*> bindings;
  ~Graveyard() { drain(); }
  void drain() noexcept {
    if (bindings.empty()) return;
    std::vector<Binding*> dead;
    dead.swap(bindings);
    for (Binding* b : dead) delete b;
  }
};
// What each thread keeps: how deep it is in entry points, and its graveyard.
struct ThreadState {
  int entryDepth = 0;
  Graveyard graveyard;
};
// The library is linked, not opened later: its thread data can be static.
[[gnu::tls_model("initial-exec")]] thread_local ThreadState threadState;

void drainIfIdle() noexcept {
  if (threadState.entryDepth == 0) threadState.graveyard.drain();
}

std::atomic<CallbackExceptionPolicy> policy{nullptr};

std::atomic<std::size_t> liveHandlerCells{0};

std::string describeException(std::exception_ptr exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const Exception& e) {
    return e.report();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

[[noreturn]] void rejectCall(std::string_view site, const char* why) noexcept {
  uncaughtInCallback(site, std::make_exception_ptr(Error(std::string(site), why)));
}

}  // namespace

void uncaughtInCallback(std::string_view site, std::exception_ptr exception) noexcept {
  std::string text;
  try {
    text = describeException(exception);
  } catch (...) {
    text = "unknown exception";
  }
  const char* program = g_get_prgname();
  std::fflush(stdout);
  std::fprintf(stderr, "%s: uncaught exception in C callback %.*s: %s\n", program ? program : "lumo-gtk",
               static_cast<int>(site.size()), site.data(), text.c_str());
  std::fflush(stderr);
  if (CallbackExceptionPolicy p = policy.load()) p(site, exception);
  std::abort();
}

void setCallbackExceptionPolicy(CallbackExceptionPolicy p) noexcept { policy.store(p); }

namespace detail {

void* bindFunPtr(std::unique_ptr<FunPtrRecord> record, EntryPoint entry, std::string_view signature,
                 ffi_type* result, ffi_type* const* arguments, unsigned count) {
  drainIfIdle();
  auto binding = std::make_unique<Binding>();
  binding->record = std::move(record);
  binding->signature = signature;
  binding->argumentTypes.assign(arguments, arguments + count);
  binding->closure = static_cast<ffi_closure*>(ffi_closure_alloc(sizeof(ffi_closure), &binding->code));
  if (binding->closure == nullptr) throw Error("makeFunPtr", "no memory for a C function pointer");
  if (ffi_prep_cif(&binding->cif, FFI_DEFAULT_ABI, count, result, binding->argumentTypes.data()) != FFI_OK ||
      ffi_prep_closure_loc(binding->closure, &binding->cif, entry, binding.get(), binding->code) != FFI_OK) {
    throw Error("makeFunPtr", "libffi refused the signature " + binding->signature);
  }
  void* code = binding->code;
  std::lock_guard lock(registryMutex);
  registry.emplace(code, binding.release());
  return code;
}

HandlerCellBase::HandlerCellBase(bool shot) noexcept : holds(shot ? 0 : 1), oneShot(shot) {
  liveHandlerCells.fetch_add(1, std::memory_order_relaxed);
}

HandlerCellBase::~HandlerCellBase() { liveHandlerCells.fetch_sub(1, std::memory_order_relaxed); }

void rejectCellCall(std::string_view site) noexcept { rejectCall(site, "a C entry point was called without its handler"); }

void uncaughtInCell(std::string_view site) noexcept { uncaughtInCallback(site, std::current_exception()); }

void retireHandlerCell(HandlerCellBase* cell) noexcept { delete cell; }

EntryScope::EntryScope(std::string_view site, void* handle) noexcept {
  ThreadState& thread = threadState;
  if (thread.entryDepth == 0) thread.graveyard.drain();
  auto* binding = static_cast<Binding*>(handle);
  if (binding == nullptr) rejectCall(site, "a C function pointer without a handler was called");
  {
    std::lock_guard lock(registryMutex);
    if (binding->released && binding->running == 0) {
      rejectCall(site, "a released C function pointer was called");
    }
    ++binding->running;
  }
  ++thread.entryDepth;
  record_ = binding->record.get();
  handle_ = binding;
}

EntryScope::~EntryScope() {
  auto* binding = static_cast<Binding*>(handle_);
  bool retire = false;
  {
    std::lock_guard lock(registryMutex);
    retire = --binding->running == 0 && binding->released;
  }
  ThreadState& thread = threadState;
  --thread.entryDepth;
  if (retire) {
    binding->record->dropHandler();
    thread.graveyard.bindings.push_back(binding);
  }
}

}  // namespace detail

void safeFreeFunPtr(void* fp) noexcept {
  if (fp == nullptr) return;
  Binding* binding = nullptr;
  bool idle = false;
  {
    std::lock_guard lock(registryMutex);
    auto it = registry.find(fp);
    if (it != registry.end()) {
      binding = it->second;
      registry.erase(it);
      binding->released = true;
      idle = binding->running == 0;
    }
  }
  if (binding == nullptr) {
    g_critical("safeFreeFunPtr: %p is not a function pointer the binding made, or was released before", fp);
    return;
  }
  // The handler's captures may release further pointers: outside the lock.
  if (idle) delete binding;
  drainIfIdle();
}

extern "C" void safeFreeFunPtrPtr(gpointer fp) noexcept { safeFreeFunPtr(fp); }

void releaseHandlerCell(void* handle) noexcept {
  auto* cell = static_cast<detail::HandlerCellBase*>(handle);
  if (cell == nullptr) return;
  // The handler's captures may release further cells: never mid-run. A
  // second release gives up no second hold.
  if (std::exchange(cell->released, true)) return;
  if (cell->oneShot ? cell->holds == 0 : --cell->holds == 0) delete cell;
}

extern "C" void releaseHandlerCellNotify(gpointer cell) noexcept { releaseHandlerCell(cell); }

::GClosure* newGClosure(void* fp) {
  return g_cclosure_new(reinterpret_cast<GCallback>(fp), fp,
                        [](gpointer data, ::GClosure*) { safeFreeFunPtr(data); });
}

std::size_t liveFunPtrCount() noexcept {
  std::lock_guard lock(registryMutex);
  return registry.size() + liveHandlerCells.load(std::memory_order_relaxed);
}

}  // namespace Lumo::Base
