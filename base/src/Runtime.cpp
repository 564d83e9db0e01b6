#include "Lumo/Base/Trampolines.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/FirstUse.hpp"
#include "Lumo/Base/NeverDestroyed.hpp"
#include "Lumo/Base/Signals.hpp"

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
  bool oneShot = false;  // released as run once: its handler goes when the run ends
  bool retired = false;  // waiting for the end of the C call that ran it (Retired)
  std::string signal;    // the signal connectSignalFunPtr connected it to, if any
  const HandlerOrigin* origin = nullptr;  // the operation it was given to, if any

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
// Code address -> binding: read by every call through a pointer, to the
// process's last.
NeverDestroyed<std::unordered_map<void*, Binding*>> registry;
std::size_t releasedUnfreed = 0;  // bindings released during a run, not yet freed

// Handler cells and C function pointers released during their own run. GTK
// may go on calling one with the same data until the C call that ran it
// returns (a sort keeps the function and data it read before it began, so a
// sort function replaced on its first comparison is called for the rest of
// the sort), and libffi reads a pointer's call descriptor after its entry
// point returns: each stays whole, handler and captures, until that C call
// has returned. The binding's operation that made the call is the newest
// frame of the thread's chain when the run ends, and its end frees the
// thing. A run with no frame of the binding around it (one a main loop
// dispatched, one a C caller made) frees it when the main context that
// dispatches the run next turns (GTK's, where none does), and so does a run
// inside a main loop's dispatch, where that frame may be the program's run of
// the loop itself. One running again by then waits for the end of that run,
// which retires it anew.
class Retired;
Retired& retired();

class Retired {
 public:
  // Frees the thing unless it runs.
  using FreeIfIdle = void (*)(void* thing) noexcept;

  void add(void* thing, FreeIfIdle free) noexcept {
    detail::ThreadCallChain& chain = detail::callChain;
    const CallFrame* frame = chain.top;
    ::GMainContext* context = frame == nullptr || g_main_depth() > 0 ? dispatchingContext() : nullptr;
    const std::lock_guard lock(mutex_);
    things_.push_back(Waiting{thing, free, frame, frame != nullptr ? &chain.waiting : nullptr, context});
    if (frame != nullptr) chain.waiting.fetch_add(1, std::memory_order_relaxed);
    if (context != nullptr) scheduleTurn(context);
  }

  void frameEnded(const CallFrame* frame) noexcept {
    freeAll(takeIf([frame](const Waiting& waiting) { return waiting.frame == frame; }));
  }

 private:
  struct Waiting {
    void* thing;
    FreeIfIdle free;
    const CallFrame* frame;            // the frame whose end frees it, if any
    std::atomic<std::size_t>* count;   // the waiting count of that frame's thread
    ::GMainContext* context;           // whose next turn frees it as well, if any
  };

  // The context whose dispatch runs the calling thread's code, or GTK's: a
  // program that runs its own loop on a context of its own turns that one.
  static ::GMainContext* dispatchingContext() noexcept {
    if (g_main_depth() > 0) {
      if (::GSource* source = g_main_current_source()) {
        if (::GMainContext* context = g_source_get_context(source)) return context;
      }
    }
    return g_main_context_default();
  }

  // One idle source a context, until it has run. Called with the lock held.
  void scheduleTurn(::GMainContext* context) noexcept {
    for (::GMainContext* scheduled : scheduled_) {
      if (scheduled == context) return;
    }
    scheduled_.push_back(g_main_context_ref(context));
    ::GSource* idle = g_idle_source_new();
    g_source_set_callback(idle, contextTurned, context, nullptr);
    g_source_attach(idle, context);
    g_source_unref(idle);
  }

  static gboolean contextTurned(gpointer context) {
    Retired& retired = Lumo::Base::retired();
    {
      // One retired from here on schedules the next turn.
      const std::lock_guard lock(retired.mutex_);
      std::erase(retired.scheduled_, static_cast<::GMainContext*>(context));
    }
    freeAll(retired.takeIf([context](const Waiting& waiting) { return waiting.context == context; }));
    g_main_context_unref(static_cast<::GMainContext*>(context));
    return G_SOURCE_REMOVE;
  }

  template <class Test>
  std::vector<Waiting> takeIf(Test test) noexcept {
    std::vector<Waiting> taken;
    const std::lock_guard lock(mutex_);
    for (auto it = things_.begin(); it != things_.end();) {
      if (!test(*it)) {
        ++it;
        continue;
      }
      if (it->count != nullptr) it->count->fetch_sub(1, std::memory_order_relaxed);
      taken.push_back(*it);
      it = things_.erase(it);
    }
    return taken;
  }

  // A handler's captures may release further cells: outside the lock.
  static void freeAll(std::vector<Waiting> things) noexcept {
    for (const Waiting& waiting : things) waiting.free(waiting.thing);
  }

  std::mutex mutex_;
  std::vector<Waiting> things_;
  std::vector<::GMainContext*> scheduled_;  // each with a reference, until its turn
};

Retired& retired() {
  static Retired* const things = new Retired;  // used until the process ends
  return *things;
}

void freeBindingIfIdle(void* thing) noexcept {
  auto* binding = static_cast<Binding*>(thing);
  {
    std::lock_guard lock(registryMutex);
    binding->retired = false;
    if (binding->running != 0) return;
    if (!binding->oneShot) --releasedUnfreed;
  }
  delete binding;
}

void freeCellIfIdle(void* thing) noexcept {
  auto* cell = static_cast<detail::HandlerCellBase*>(thing);
  cell->retired = false;
  if (cell->holds == 0) delete cell;
}

std::atomic<CallbackExceptionPolicy> policy{nullptr};

std::atomic<std::size_t> liveHandlerCells{0};

// The type of the exception being handled, as the program's source names it
// (a message alone does not say whether the program's code or the library threw).
std::string currentExceptionType() {
  const std::type_info* type = abi::__cxa_current_exception_type();
  if (type == nullptr) return "an exception of unknown type";
  int status = -1;
  const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                         &std::free);
  return status == 0 && name ? name.get() : type->name();
}

// What was thrown, in two parts: its message (for the library's own
// exceptions the operation and what went wrong, then the call chain a line a
// record) and its type.
struct Described {
  std::string what;   // the message's first line
  std::string chain;  // the call chain's lines, each after a newline
  std::string type;
  bool standard = true;  // a std::exception, which has a message
};

Described describeException(std::exception_ptr exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const Exception& e) {
    std::string report = e.report();
    const std::size_t end = std::min(report.find('\n'), report.size());
    return {report.substr(0, end), report.substr(end), currentExceptionType()};
  } catch (const std::exception& e) {
    return {e.what(), "", currentExceptionType()};
  } catch (...) {
    return {"", "", currentExceptionType(), false};
  }
}

// One report on stderr, then the installed policy and std::abort. With a
// lead (the signal and the connector of a handler, the maker of a closure):
//   app: "row-changed" handler connected by onTreeModelRowChanged: listStoreRemove: ... (Lumo::Base::Error, uncaught in C callback ENTRY)
// without:
//   app: uncaught exception in C callback ENTRY: Lumo::Base::Error: listStoreRemove: ...
// and the call chain on the lines after.
[[noreturn]] void reportUncaught(std::string_view lead, std::string_view site, std::exception_ptr exception) noexcept {
  std::string text;
  try {
    const Described thrown = describeException(exception);
    const std::string entry = "C callback " + std::string(site);
    if (!lead.empty()) {
      text.append(lead).append(": ");
      if (!thrown.standard) {
        text.append(thrown.type).append(" (not a std::exception: no message), uncaught in ").append(entry);
      } else {
        text.append(thrown.what).append(" (").append(thrown.type).append(", uncaught in ").append(entry).append(")");
      }
    } else {
      text.append("uncaught exception in ").append(entry).append(": ").append(thrown.type);
      if (!thrown.standard) {
        text.append(" (not a std::exception: no message)");
      } else {
        text.append(": ").append(thrown.what);
      }
    }
    text.append(thrown.chain);
  } catch (...) {
    text = "uncaught exception in C callback " + std::string(site) + ": unknown exception";
  }
  const char* program = g_get_prgname();
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n", program ? program : "lumo-gtk", text.c_str());
  std::fflush(stderr);
  if (CallbackExceptionPolicy p = policy.load()) p(site, exception);
  std::abort();
}

// The lead of a handler's report: "\"row-changed\" handler connected by
// onTreeModelRowChanged", "treeViewColumnSetCellDataFunc's function"; empty
// where no memory is left.
std::string leadOf(const HandlerOrigin& origin) noexcept {
  try {
    std::string lead;
    if (origin.signal != nullptr) {
      lead.append("\"").append(origin.signal).append("\" handler connected by ").append(origin.operation);
    } else {
      lead.append(origin.operation).append("'s function");
    }
    return lead;
  } catch (...) {
    return {};
  }
}

[[noreturn]] void rejectCall(std::string_view site, const char* why) noexcept {
  uncaughtInCallback(site, std::make_exception_ptr(Error(std::string(site), why)));
}

}  // namespace

void uncaughtInCallback(std::string_view site, std::exception_ptr exception) noexcept {
  reportUncaught({}, site, std::move(exception));
}

void detail::uncaughtWithLead(std::string_view lead, std::string_view site, std::exception_ptr exception) noexcept {
  reportUncaught(lead, site, std::move(exception));
}

void setCallbackExceptionPolicy(CallbackExceptionPolicy p) noexcept { policy.store(p); }

namespace detail {

constinit thread_local const HandlerRun* runningRun __attribute__((tls_model("initial-exec"))) = nullptr;

void* bindFunPtr(std::unique_ptr<FunPtrRecord> record, EntryPoint entry, std::string_view signature,
                 ffi_type* result, ffi_type* const* arguments, unsigned count) {
  noteUse();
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
  registry->emplace(code, binding.release());
  return code;
}

namespace {

// Freed cells kept for reuse by the thread that freed them, as the wrappers'
// control blocks are (ManagedPtr.hpp): every cell up to the size of the
// common one (a marshaller over one std::function) takes a block of that
// size. The cache starts as if full, so that the first cell it would keep
// takes the slow path, which arms a thread-exit hook that empties it and
// closes it (full again) for the rest of the thread's exit. Under
// AddressSanitizer every cell comes from the heap, so a use after free shows.
constexpr std::size_t cellBlockSize = 64;
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t keptCells = 0;
#else
constexpr std::size_t keptCells = 512;
#endif

struct CellCache {
  void* head;  // each kept cell holds the next one in its first word
  std::size_t count;
  bool armed;
};
constinit thread_local CellCache cellCache [[gnu::tls_model("initial-exec")]]{nullptr, keptCells, false};

// Counted for the tests of the cache; touched only on the heap's own paths.
std::atomic<std::size_t> cellsFromHeap{0};

void* cellFromHeap(std::size_t size) {
  noteUse();  // every thread's first cell comes here
  void* cell = ::operator new(size);
  cellsFromHeap.fetch_add(1, std::memory_order_relaxed);
  return cell;
}

void cellToHeap(void* cell) noexcept {
  ::operator delete(cell);
  cellsFromHeap.fetch_sub(1, std::memory_order_relaxed);
}

struct CellCacheReturn {
  ~CellCacheReturn() {
    for (void* cell = cellCache.head; cell != nullptr;) {
      void* next = *static_cast<void**>(cell);
      cellToHeap(cell);
      cell = next;
    }
    cellCache = CellCache{nullptr, keptCells, true};
  }
};

void keepCell(void* cell) noexcept {
  CellCache& cache = cellCache;
  *static_cast<void**>(cell) = cache.head;
  cache.head = cell;
  ++cache.count;
}

}  // namespace

std::size_t outstandingCells() noexcept { return cellsFromHeap.load(std::memory_order_relaxed); }

void* HandlerCellBase::operator new(std::size_t size) {
  if (size > cellBlockSize) return cellFromHeap(size);
  CellCache& cache = cellCache;
  void* cell = cache.head;
  if (cell == nullptr) return cellFromHeap(cellBlockSize);
  cache.head = *static_cast<void**>(cell);
  --cache.count;
  return cell;
}

void HandlerCellBase::operator delete(void* cell, std::size_t size) noexcept {
  CellCache& cache = cellCache;
  if (size <= cellBlockSize && cache.count < keptCells) [[likely]] return keepCell(cell);
  if (size > cellBlockSize || cache.armed || keptCells == 0) return cellToHeap(cell);
  // Reaching a thread-local with a destructor registers that destructor for
  // this thread; this is the only place that reaches it.
  static thread_local CellCacheReturn cacheReturn;
  (void)cacheReturn;
  cache = CellCache{nullptr, 0, true};
  keepCell(cell);
}

HandlerCellBase::HandlerCellBase(bool shot) noexcept : holds(shot ? 0 : 1), oneShot(shot) {
  liveHandlerCells.fetch_add(1, std::memory_order_relaxed);
}

HandlerCellBase::~HandlerCellBase() { liveHandlerCells.fetch_sub(1, std::memory_order_relaxed); }

}  // namespace detail

void* nameHandlerCell(void* cell, const HandlerOrigin& origin) noexcept {
  static_cast<detail::HandlerCellBase*>(cell)->origin = &origin;
  return cell;
}

namespace detail {

void* shareHandlerCell(void* cell) noexcept {
  static_cast<HandlerCellBase*>(cell)->shared = true;
  liveHandlerCells.fetch_sub(1, std::memory_order_relaxed);
  return cell;
}

void rejectCellCall(std::string_view site) noexcept { rejectCall(site, "a C entry point was called without its handler"); }

void uncaughtInCell(std::string_view site, const void* cell) noexcept {
  const HandlerOrigin* origin = cell != nullptr ? static_cast<const HandlerCellBase*>(cell)->origin : nullptr;
  if (origin == nullptr) uncaughtInCallback(site, std::current_exception());
  reportUncaught(leadOf(*origin), site, std::current_exception());
}

void nameFunPtrConnection(void* fp, std::string_view signal) noexcept {
  try {
    std::string name(signal);
    std::lock_guard lock(registryMutex);
    if (auto it = registry->find(fp); it != registry->end()) it->second->signal.swap(name);
  } catch (...) {
    // Unnamed, its report leads with the entry point.
  }
}

void nameFunPtrOrigin(void* fp, const HandlerOrigin& origin) noexcept {
  std::lock_guard lock(registryMutex);
  if (auto it = registry->find(fp); it != registry->end()) it->second->origin = &origin;
}

void uncaughtInEntry(std::string_view site, const void* handle) noexcept {
  // The run holds its binding, whose name is written before GTK has it.
  const auto* binding = static_cast<const Binding*>(handle);
  if (binding != nullptr && binding->origin != nullptr) {
    reportUncaught(leadOf(*binding->origin), site, std::current_exception());
  }
  if (binding == nullptr || binding->signal.empty()) uncaughtInCallback(site, std::current_exception());
  std::string lead;
  try {
    lead = "\"" + binding->signal + "\" handler connected by connectSignalFunPtr";
  } catch (...) {
    lead.clear();
  }
  reportUncaught(lead, site, std::current_exception());
}

void frameEnded(const CallFrame* frame) noexcept { retired().frameEnded(frame); }

void afterRunEnds(void* thing, void (*then)(void* thing) noexcept) noexcept { retired().add(thing, then); }

void retireHandlerCell(HandlerCellBase* cell) noexcept {
  // A one-shot's run is its only one. Any other cell here was released
  // during the run that has just ended.
  if (cell->oneShot) {
    delete cell;
  } else if (!std::exchange(cell->retired, true)) {
    retired().add(cell, freeCellIfIdle);
  }
}

EntryScope::EntryScope(std::string_view site, void* handle) noexcept {
  auto* binding = static_cast<Binding*>(handle);
  if (binding == nullptr) rejectCall(site, "a C function pointer without a handler was called");
  {
    std::lock_guard lock(registryMutex);
    if (binding->record == nullptr) rejectCall(site, "a released C function pointer was called");
    ++binding->running;
  }
  record_ = binding->record.get();
  handle_ = binding;
}

EntryScope::~EntryScope() {
  auto* binding = static_cast<Binding*>(handle_);
  std::unique_ptr<FunPtrRecord> ended;
  bool retire = false;
  {
    std::lock_guard lock(registryMutex);
    if (--binding->running == 0 && binding->released) {
      if (binding->oneShot) ended = std::move(binding->record);
      retire = !std::exchange(binding->retired, true);
    }
  }
  // The handler's captures may release further pointers: outside the lock.
  ended.reset();
  if (retire) retired().add(binding, freeBindingIfIdle);
}

}  // namespace detail

namespace {

void releaseFunPtr(void* fp, bool oneShot) noexcept {
  if (fp == nullptr) return;
  Binding* binding = nullptr;
  bool idle = false;
  {
    std::lock_guard lock(registryMutex);
    auto it = registry->find(fp);
    if (it != registry->end()) {
      binding = it->second;
      registry->erase(it);
      binding->released = true;
      binding->oneShot = oneShot;
      idle = binding->running == 0;
      if (!idle && !oneShot) ++releasedUnfreed;
    }
  }
  if (binding == nullptr) {
    g_critical("safeFreeFunPtr: %p is not a function pointer the binding made, or was released before", fp);
    return;
  }
  // The handler's captures may release further pointers: outside the lock.
  // One released during its own run is retired when the run ends.
  if (idle) delete binding;
}

}  // namespace

void safeFreeFunPtr(void* fp) noexcept { releaseFunPtr(fp, false); }

void detail::releaseOneShotFunPtr(void* fp) noexcept { releaseFunPtr(fp, true); }

extern "C" void safeFreeFunPtrPtr(gpointer fp) noexcept { safeFreeFunPtr(fp); }

bool isMadeFunPtr(void* fp) noexcept {
  std::lock_guard lock(registryMutex);
  return registry->contains(fp);
}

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
  return registry->size() + releasedUnfreed + liveHandlerCells.load(std::memory_order_relaxed);
}

}  // namespace Lumo::Base
