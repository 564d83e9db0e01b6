// What several hand-written functions share: owners of the blocks GTK hands
// over or takes, and the argument vector of GTK's option parsing.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Lumo/Base/BasicConversions.hpp"
#include "Lumo/Base/BasicTypes.hpp"
#include "Lumo/Base/Runtime.hpp"

namespace Lumo::Gtk::FunctionsDetail {

// A NULL-terminated array of strings the binding packed: strings, then array.
struct StringArrayRelease {
  void operator()(char** array) const noexcept { ::g_strfreev(array); }
};
using OwnedStringArray = std::unique_ptr<char*, StringArrayRelease>;

// A list of strings GTK handed over with the strings.
struct StringListRelease {
  void operator()(::GSList* list) const noexcept { ::g_slist_free_full(list, ::g_free); }
};
using OwnedStringList = std::unique_ptr<::GSList, StringListRelease>;

// A target table GTK made, released with its target strings.
class OwnedTargetTable {
 public:
  OwnedTargetTable(::GtkTargetEntry* table, ::gint count) noexcept : table_(table), count_(count) {}
  ~OwnedTargetTable() { ::gtk_target_table_free(table_, count_); }
  OwnedTargetTable(const OwnedTargetTable&) = delete;
  OwnedTargetTable& operator=(const OwnedTargetTable&) = delete;

 private:
  ::GtkTargetEntry* table_;
  ::gint count_;
};

// The argument vector of GTK's option parsing. GTK compacts the vector in
// place and drops the entries it consumed without freeing them, so the
// strings packed here are all freed here, whatever GTK kept.
class ArgumentVector {
 public:
  explicit ArgumentVector(const std::optional<std::vector<std::string>>& arguments) {
    if (!arguments) return;
    count_ = static_cast<int>(arguments->size());
    packed_ = Lumo::Base::packUTF8CArray(*arguments);
    strings_.assign(packed_, packed_ + arguments->size());
    vector_ = packed_;
  }
  ~ArgumentVector() {
    for (char* string : strings_) ::g_free(string);
    ::g_free(packed_);
  }
  ArgumentVector(const ArgumentVector&) = delete;
  ArgumentVector& operator=(const ArgumentVector&) = delete;

  int* count() noexcept { return &count_; }
  char*** vector() noexcept { return &vector_; }
  // The arguments GTK left, absent when GTK holds no vector.
  std::optional<std::vector<std::string>> remaining() const {
    if (vector_ == nullptr) return std::nullopt;
    return Lumo::Base::unpackUTF8CArrayWithLength(count_, vector_);
  }

 private:
  int count_ = 0;
  char** packed_ = nullptr;
  char** vector_ = nullptr;
  std::vector<char*> strings_;
};

// Releases a one-shot function pointer and its cell when the run ends.
template <class Fp>
class OneShotRelease {
 public:
  explicit OneShotRelease(Fp* cell) noexcept : cell_(cell) {}
  ~OneShotRelease() { Lumo::Base::maybeReleaseFunPtr(cell_); }
  OneShotRelease(const OneShotRelease&) = delete;
  OneShotRelease& operator=(const OneShotRelease&) = delete;

 private:
  Fp* cell_;
};

// The C atoms of a list of atoms, in order.
template <class Atoms>
std::vector<::GdkAtom> atomsOf(const Atoms& atoms) {
  std::vector<::GdkAtom> pointers;
  pointers.reserve(atoms.size());
  for (const auto& atom : atoms) pointers.push_back(Lumo::Base::unsafeManagedPtrCastPtr(atom));
  return pointers;
}

}  // namespace Lumo::Gtk::FunctionsDetail
