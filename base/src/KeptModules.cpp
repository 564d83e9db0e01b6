#include <dlfcn.h>
#include <link.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <type_traits>

#include "Lumo/Base/LoadedObjects.hpp"
#include "Lumo/Base/Runtime.hpp"

namespace Lumo::Base::detail {

namespace {

// The address range a loaded object's segments take.
struct Span {
  std::uintptr_t begin;
  std::uintptr_t end;
};

// The objects known to stay loaded until the process ends: the program, and
// each module the binding has kept. Entries are written once, under the
// mutex, before the count that publishes them; a full table leaves further
// modules to the slow path, which keeps them all the same.
struct KeptSpans {
  std::array<Span, 64> spans{};
  std::atomic<std::size_t> count{0};
  std::mutex learning;
};

// Made before any code runs and never destroyed (nothing in it has a
// destructor to run), so that a release at the process's exit still finds it.
constinit KeptSpans keptSpans;
static_assert(std::is_trivially_destructible_v<KeptSpans>);

bool inKeptSpan(const KeptSpans& kept, std::uintptr_t address) noexcept {
  const std::size_t count = kept.count.load(std::memory_order_acquire);
  for (std::size_t i = 0; i < count; ++i) {
    if (address >= kept.spans[i].begin && address < kept.spans[i].end) return true;
  }
  return false;
}

// The loaded object whose segments hold an address.
struct Holder {
  std::uintptr_t address;
  Span span{0, 0};
  const char* name = nullptr;  // "" for the program itself
};

extern "C" int findHolder(dl_phdr_info* info, std::size_t, void* data) {
  auto* holder = static_cast<Holder*>(data);
  Span span{UINTPTR_MAX, 0};
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
    if (begin < span.begin) span.begin = begin;
    if (begin + segment.p_memsz > span.end) span.end = begin + segment.p_memsz;
  }
  if (holder->address < span.begin || holder->address >= span.end) return 0;
  holder->span = span;
  holder->name = info->dlpi_name;
  return 1;
}

// Makes the object that holds `address` stay loaded, as GModule's
// g_module_make_resident does: a later dlclose leaves it mapped.
bool keepHolderLoaded(const Holder& holder) noexcept {
  if (holder.name == nullptr) return false;  // no object's code: nothing to keep
  if (holder.name[0] == '\0') return true;   // the program, which stays
  void* handle = dlopen(holder.name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  if (handle == nullptr) return false;
  // The object is marked as never unloaded; the count of its openings stays
  // as the program left it.
  dlclose(handle);
  return true;
}

// Out of the known modules' path, which then needs no frame of its own.
[[gnu::noinline]] void learnModule(KeptSpans& kept, std::uintptr_t address) noexcept {
  const std::lock_guard lock(kept.learning);
  if (inKeptSpan(kept, address)) return;
  Holder holder{address};
  dl_iterate_phdr(findHolder, &holder);
  if (!keepHolderLoaded(holder)) return;
  const std::size_t count = kept.count.load(std::memory_order_relaxed);
  if (count == kept.spans.size()) return;
  kept.spans[count] = holder.span;
  kept.count.store(count + 1, std::memory_order_release);
}

}  // namespace

LoadedSpan loadedSpanOf(const void* address) noexcept {
  Holder holder{reinterpret_cast<std::uintptr_t>(address)};
  if (address == nullptr || dl_iterate_phdr(findHolder, &holder) == 0) return {};
  return {holder.span.begin, holder.span.end};
}

void keepModuleLoaded(const void* code) noexcept {
  const auto address = reinterpret_cast<std::uintptr_t>(code);
  if (code == nullptr || inKeptSpan(keptSpans, address)) [[likely]] return;
  learnModule(keptSpans, address);
}

}  // namespace Lumo::Base::detail
