// What the chooser tests share: the C pointer behind a wrapper, a reference
// count, a scratch folder removed afterwards, the runs of a handler for one
// emission, and the check that each call of a table fails naming its
// operation.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../support/NamedCalls.hpp"
#include "Lumo/Gtk.hpp"

namespace Choosers {

template <class W>
auto* cOf(const W& wrapper) {
  return Lumo::Base::unsafeManagedPtrGetPtr(wrapper);
}

inline unsigned refCount(const void* object) { return G_OBJECT(object)->ref_count; }

// A fresh folder under the system's temporary folder, removed with its
// contents when the test ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    gchar* made = g_dir_make_tmp("lumo-choosers-XXXXXX", nullptr);
    path_ = made ? made : "";
    g_free(made);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// How often a handler connected by `connect` runs for one emission of
// `signal` without arguments; the handler checks that it is given `object`.
template <class W, class Connect>
int runsOnEmission(const W& object, Connect connect, const char* signal) {
  int runs = 0;
  connect(object, [&](const W& self) {
    EXPECT_EQ(self, object);
    ++runs;
  });
  g_signal_emit_by_name(cOf(object), signal);
  return runs;
}

// The shared table of calls that must fail naming their operation.
using ::expectEachFails;
using ::NamedCalls;

}  // namespace Choosers
