// What the rule tests share: GTK's complaints counted, failures checked for
// the operation they name, and a look at a wrapper's C instance.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "Lumo/Base/BasicTypes.hpp"
#include "Lumo/Base/Exceptions.hpp"

namespace RulesSupport {

// Counts the criticals and warnings GTK logs while it lives: a rejected
// argument (a NULL where GTK asserts a block) shows as one.
class GtkComplaints {
 public:
  GtkComplaints()
      : handler_(g_log_set_handler("Gtk", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                                   &GtkComplaints::count, this)) {}
  ~GtkComplaints() { g_log_remove_handler("Gtk", handler_); }
  GtkComplaints(const GtkComplaints&) = delete;
  GtkComplaints& operator=(const GtkComplaints&) = delete;

  int count() const { return count_; }

 private:
  static void count(const gchar*, GLogLevelFlags, const gchar*, gpointer self) {
    ++static_cast<GtkComplaints*>(self)->count_;
  }
  guint handler_;
  int count_ = 0;
};

// The operation a runtime failure of `call` names; "" when it does not fail.
template <class Failure = Lumo::Base::Exception, class Call>
std::string failingOperation(Call&& call) {
  try {
    call();
  } catch (const Failure& failure) {
    return failure.operation();
  }
  return "";
}

template <class W>
auto* cOf(const W& wrapper) {
  return Lumo::Base::unsafeManagedPtrCastPtr(wrapper);
}

inline unsigned refCount(const void* object) { return G_OBJECT(object)->ref_count; }

}  // namespace RulesSupport
