// Counting replacements of every replaceable allocation and deallocation
// function, on malloc and free: the runtime's library uses them too. Every
// form is replaced, so that every block the program asks for is counted and
// goes back the way it came, under the sanitizers too (which otherwise lend
// their own array and no-throw forms beside these). They live in a unit of
// their own: a `new` inlined beside them would pair GCC's view of operator
// new with a `free` it sees.
#include "CountedRequests.hpp"

#include <cstdlib>
#include <new>

namespace CountedRequests {

thread_local bool measuring = false;
thread_local std::size_t largest = 0;

}  // namespace CountedRequests

namespace {

void* counted(std::size_t size) noexcept {
  if (CountedRequests::measuring && size > CountedRequests::largest) CountedRequests::largest = size;
  return std::malloc(size == 0 ? 1 : size);
}

void* countedAligned(std::size_t size, std::align_val_t alignment) noexcept {
  if (CountedRequests::measuring && size > CountedRequests::largest) CountedRequests::largest = size;
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc takes a size that is a multiple of the alignment.
  return std::aligned_alloc(align, ((size == 0 ? 1 : size) + align - 1) / align * align);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = counted(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = counted(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  if (void* p = countedAligned(size, alignment)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  if (void* p = countedAligned(size, alignment)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return countedAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return countedAligned(size, alignment);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
