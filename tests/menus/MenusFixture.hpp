// What the menu, toolbar, action and accelerator tests share: the C side of
// a wrapper, its reference count, a watch on its finalization, and a table
// runner for calls that must fail naming their operation.
#pragma once

#include <glib-object.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Lumo/Base/BasicTypes.hpp"
#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Gtk.hpp"

namespace Menus {

template <class W>
auto* cOf(const W& wrapper) {
  return Lumo::Base::unsafeManagedPtrGetPtr(wrapper);
}

template <class W>
unsigned refCount(const W& wrapper) {
  return G_OBJECT(cOf(wrapper))->ref_count;
}

// Becomes true when the watched object is finalized; the watch itself holds
// no reference.
class Finalized {
 public:
  template <class W>
  explicit Finalized(const W& wrapper) : object_(G_OBJECT(cOf(wrapper))), gone_(std::make_unique<bool>(false)) {
    g_object_weak_ref(object_, &Finalized::mark, gone_.get());
  }
  ~Finalized() {
    if (!*gone_) g_object_weak_unref(object_, &Finalized::mark, gone_.get());
  }
  Finalized(const Finalized&) = delete;
  Finalized& operator=(const Finalized&) = delete;
  explicit operator bool() const { return *gone_; }

 private:
  static void mark(gpointer gone, GObject*) { *static_cast<bool*>(gone) = true; }
  GObject* object_;
  std::unique_ptr<bool> gone_;
};

struct Failing {
  std::string operation;
  std::function<void()> call;
};

// Each call must fail with the runtime's error naming its operation.
inline void expectFailures(const std::vector<Failing>& cases) {
  for (const Failing& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.operation << ": no failure";
    } catch (const Lumo::Base::Exception& e) {
      EXPECT_EQ(e.operation(), c.operation);
    }
  }
}

}  // namespace Menus
