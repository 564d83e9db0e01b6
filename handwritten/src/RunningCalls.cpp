#include <glib-object.h>

#include <cstring>
#include <string>

#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Gtk/Guards.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// What a running receiver holds: the innermost of its running calls.
GQuark runningMark() {
  static const GQuark mark = g_quark_from_static_string("lumo-gtk-running");
  return mark;
}

}  // namespace

RunningCall::RunningCall(std::string_view operation, const char* cIdentifier, ::GObject* receiver,
                         std::initializer_list<const char*> refusedInside)
    : operation_(operation), cIdentifier_(cIdentifier), receiver_(receiver) {
  if (receiver_ == nullptr) return;
  outer_ = static_cast<RunningCall*>(g_object_get_qdata(receiver_, runningMark()));
  for (const RunningCall* running = outer_; running != nullptr; running = running->outer_) {
    for (const char* refused : refusedInside) {
      if (std::strcmp(refused, running->cIdentifier_) != 0) continue;
      throw Lumo::Base::Error(std::string(operation), "called while " + std::string(running->operation_) +
                                                          " runs on the same receiver: GTK would walk what it frees");
    }
  }
  // The receiver stays for the mark's extent, whatever the program drops
  // meanwhile.
  g_object_ref(receiver_);
  g_object_set_qdata(receiver_, runningMark(), this);
}

RunningCall::~RunningCall() {
  if (receiver_ == nullptr) return;
  g_object_set_qdata(receiver_, runningMark(), outer_);
  g_object_unref(receiver_);
}

}  // namespace Lumo::Gtk::Guards
