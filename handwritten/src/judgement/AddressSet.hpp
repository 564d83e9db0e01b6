// A set of objects' addresses whose look-up, entry and taking out cost the
// same however many it holds: open addressing, probed in turn from each
// address's home, kept at a load of at most a half, taken out by moving
// each follower of the probe back into the hole where its home lies before
// it (no marks of entries gone, which would lengthen the probes as entries
// come and go). It allocates only as it grows. Not locked: its holder
// locks it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Lumo::Gtk::Guards {

class AddressSet {
 public:
  bool contains(const void* address) const noexcept {
    if (count_ == 0) return false;
    for (std::size_t at = homeOf(address);; at = (at + 1) & mask()) {
      if (places_[at] == address) return true;
      if (places_[at] == nullptr) return false;
    }
  }

  // Enters `address` (not null), unless it is there.
  void insert(const void* address) {
    if (2 * (count_ + 1) > places_.size()) grow();
    if (place(address)) ++count_;
  }

  // Takes `address` out; whether it was there.
  bool erase(const void* address) noexcept {
    if (count_ == 0) return false;
    std::size_t hole = homeOf(address);
    while (places_[hole] != address) {
      if (places_[hole] == nullptr) return false;
      hole = (hole + 1) & mask();
    }
    for (std::size_t at = (hole + 1) & mask(); places_[at] != nullptr; at = (at + 1) & mask()) {
      // A follower whose home lies after the hole, up to its own place,
      // stays: the probe from its home never passes the hole.
      const std::size_t home = homeOf(places_[at]);
      const bool staysReachable = hole < at ? (hole < home && home <= at) : (hole < home || home <= at);
      if (staysReachable) continue;
      places_[hole] = places_[at];
      hole = at;
    }
    places_[hole] = nullptr;
    --count_;
    return true;
  }

  std::size_t size() const noexcept { return count_; }

 private:
  std::size_t mask() const noexcept { return places_.size() - 1; }

  // Objects lie at least 16 bytes apart: the bits above those are mixed
  // (Fibonacci hashing), so that objects laid out at a stride share no home.
  std::size_t homeOf(const void* address) const noexcept {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address) >> 4);
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> (64 - shift_));
  }

  // Whether `address` was placed (false: there already).
  bool place(const void* address) noexcept {
    std::size_t at = homeOf(address);
    while (places_[at] != nullptr) {
      if (places_[at] == address) return false;
      at = (at + 1) & mask();
    }
    places_[at] = address;
    return true;
  }

  void grow() {
    std::vector<const void*> held;
    held.swap(places_);
    const std::size_t size = held.empty() ? 64 : 2 * held.size();
    places_.assign(size, nullptr);
    shift_ = std::countr_zero(size);
    for (const void* address : held) {
      if (address != nullptr) place(address);
    }
  }

  std::vector<const void*> places_;
  std::size_t count_ = 0;
  int shift_ = 0;
};

}  // namespace Lumo::Gtk::Guards
