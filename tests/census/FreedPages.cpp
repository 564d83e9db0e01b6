#include "FreedPages.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

// glibc's own allocator, which the functions below stand in front of.
extern "C" {
void* __libc_malloc(std::size_t size);
void __libc_free(void* block);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

// Address space taken at arming, handed out page by page (the system
// provides a page when it is first written) and never given back.
constexpr std::size_t reserved = std::size_t{1} << 36;
constexpr std::size_t page = 4096;
// The block's size, before it, keeps a block aligned as malloc's are.
constexpr std::size_t header = 16;

char* arena = nullptr;
std::atomic<std::size_t> used{0};
std::atomic<bool> armed{false};

bool ours(const void* block) {
  const char* p = static_cast<const char*>(block);
  return arena != nullptr && p >= arena && p < arena + reserved;
}

std::size_t sizeOf(const void* block) { return *reinterpret_cast<const std::size_t*>(static_cast<const char*>(block) - header); }

void* allocate(std::size_t size) {
  const std::size_t length = (size + header + page - 1) / page * page;
  const std::size_t at = used.fetch_add(length);
  if (at + length > reserved) {
    errno = ENOMEM;
    return nullptr;
  }
  char* start = arena + at;
  *reinterpret_cast<std::size_t*>(start) = size;
  return start + header;
}

// Linux's guard pages (MADV_GUARD_INSTALL, from 6.13), whose number older
// headers do not give.
constexpr int installGuard = 102;

void release(void* block) {
  char* start = static_cast<char*>(block) - header;
  const std::size_t length = (sizeOf(block) + header + page - 1) / page * page;
  // Guard pages fault on any access as unreadable pages do, but split no
  // mapping: a page made unreadable by mprotect is a mapping of its own
  // between readable ones, which costs the system more with every block,
  // and past the system's count of mappings (65,530) mprotect fails and
  // leaves the block readable. A system without them makes the pages
  // unreadable.
  if (madvise(start, length, installGuard) != 0) mprotect(start, length, PROT_NONE);
}

}  // namespace

namespace Census {

void armFreedPages() {
  // Armed once a child: the blocks handed out stay freed on their pages.
  if (armed) return;
  if (arena != nullptr) {
    armed = true;
    return;
  }
  void* space = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (space == MAP_FAILED) return;
  arena = static_cast<char*>(space);
  armed = true;
}

void disarmFreedPages() { armed = false; }

}  // namespace Census

extern "C" {

void* malloc(std::size_t size) { return armed ? allocate(size) : __libc_malloc(size); }

void free(void* block) {
  if (ours(block)) {
    release(block);
  } else {
    __libc_free(block);
  }
}

void* calloc(std::size_t count, std::size_t size) {
  if (!armed) return __libc_calloc(count, size);
  if (size != 0 && count > static_cast<std::size_t>(-1) / size) {
    errno = ENOMEM;
    return nullptr;
  }
  return allocate(count * size);  // fresh pages are zero
}

void* realloc(void* block, std::size_t size) {
  if (!ours(block)) {
    if (block == nullptr) return malloc(size);
    return __libc_realloc(block, size);
  }
  void* moved = malloc(size);
  if (moved == nullptr) return nullptr;
  const std::size_t kept = sizeOf(block) < size ? sizeOf(block) : size;
  std::memcpy(moved, block, kept);
  release(block);
  return moved;
}

void* memalign(std::size_t alignment, std::size_t size) {
  if (!armed || alignment > header) return __libc_memalign(alignment, size);
  return allocate(size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
  void* block = memalign(alignment, size);
  if (block == nullptr) return ENOMEM;
  *result = block;
  return 0;
}

}  // extern "C"
