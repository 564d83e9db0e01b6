// Objects the binding notes as it meets them (views, models, completions),
// each held weakly and noted once.
#pragma once

#include <glib-object.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Lumo::Gtk::Guards {

// One finalized leaves an empty reference, dropped by the next walk of the
// list, or by a note that finds the list doubled since it was last swept.
// Kept in a static that is never destroyed: an object may outlive the
// library's statics, and GLib holds each reference's address until it is
// cleared.
class NotedObjects {
 public:
  explicit NotedObjects(std::size_t least) : least_(least), kept_(least) {}

  // Calls `use` with each noted object still alive, and drops the others.
  template <class Use>
  void each(Use use) {
    std::erase_if(refs_, [&](GWeakRef* ref) {
      auto* object = static_cast<::GObject*>(g_weak_ref_get(ref));
      if (object == nullptr) {
        g_weak_ref_clear(ref);
        delete ref;
        return true;
      }
      use(object);
      g_object_unref(object);
      return false;
    });
  }

  // Notes `object` unless it bears `mark`, which it bears from then on
  // until it is disposed: GLib clears the references to an object as it
  // disposes it, and one used again once disposed (a widget destroyed, then
  // given a model) is noted anew.
  void add(::GObject* object, GQuark mark) {
    if (object == nullptr || g_object_get_qdata(object, mark) != nullptr) return;
    g_object_set_qdata(object, mark, GINT_TO_POINTER(1));
    g_object_weak_ref(object, unmark, GUINT_TO_POINTER(mark));
    if (refs_.size() >= 2 * kept_) {
      each([](::GObject*) {});
      kept_ = std::max(least_, refs_.size());
    }
    auto* ref = new GWeakRef;
    g_weak_ref_init(ref, object);
    refs_.push_back(ref);
  }

 private:
  static void unmark(gpointer mark, ::GObject* disposed) {
    g_object_set_qdata(disposed, static_cast<GQuark>(GPOINTER_TO_UINT(mark)), nullptr);
  }

  std::vector<GWeakRef*> refs_;
  std::size_t least_;
  std::size_t kept_;
};

}  // namespace Lumo::Gtk::Guards
