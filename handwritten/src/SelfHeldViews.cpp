// The views that hold references on themselves, let go as GTK lets go of
// them wherever their last reference from outside goes.
//
// A tree view and an icon view hold references on themselves: the row
// references of their cursor, anchor, top row, drag destination and the row
// they are to scroll to are made with the view as their proxy, and GTK's row
// reference holds a reference on its proxy. Only the view's dispose frees
// them. Left with those alone, the view lives on with its model, and the
// model's next removal of such a row has the view's own "row-deleted"
// handler free the reference, drop the view's last reference and read on in
// the freed view. So where a wrapper's reference is the last from outside
// the view, the view is let go by its dispose, with the reference held, then
// the reference goes (LastReleases.hpp).
//
// The references from outside are GLib's count less the view's own: the row
// references listed on the view, less those the program holds through the
// library (ProgramRowReferences.hpp), each of which holds the view as a
// holder of the program's would. One a C part made cannot be told from the
// view's own, and counts as one.
//
// Where another holder keeps the view as its last wrapper goes (GLib as it
// emits a signal of the view's whose handler let the wrapper go, a builder,
// a row reference of the program's, a C part), the library keeps the
// wrapper's reference in its place, so that the view is never left holding
// only itself, and lets the view go as GTK lets go of it once that holder
// has (a C part's unref, a toggle reference removed, a builder, a task or a
// closure freed, a worker's unref): it looks when the run the wrapper went
// in ends (the emission is over then), when a row reference of the
// program's on the view goes, and from then on at every turn of GTK's main
// context and after the release of any wrapper (LookAgain.cpp), each look
// at a held view a comparison until GLib's count of it changes. A view destroyed
// meanwhile holds nothing of its own any more: the library lets its
// reference go at once then, and the last holder's unref finalizes it, as in
// C. A view in a container is its parent's to let go.

#include <glib-object.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "LastReleases.hpp"
#include "LookAgain.hpp"
#include "Lumo/Base/CallStack.hpp"
#include "Lumo/Base/Trampolines.hpp"
#include "Lumo/Gtk/ProgramRowReferences.hpp"

namespace Lumo::Gtk {

namespace {

// What the library knows of a view beyond GLib's count, made as it first
// needs it and freed with the view.
struct ViewRecord {
  guint programReferences = 0;  // the program's row references on the view
  bool held = false;            // a reference of the library's in place of its wrappers
  bool watched = false;         // a weak reference drops the hold at the view's dispose
  guint seen = 0;               // GLib's count when last looked at while held, or 0
};

GQuark recordKey() {
  static const GQuark key = g_quark_from_static_string("lumo-gtk-view-record");
  return key;
}

ViewRecord* recordOf(::GObject* view) noexcept { return static_cast<ViewRecord*>(g_object_get_qdata(view, recordKey())); }

ViewRecord& recordFor(::GObject* view) noexcept {
  if (ViewRecord* record = recordOf(view)) return *record;
  auto* record = new ViewRecord;
  g_object_set_qdata_full(view, recordKey(), record, [](gpointer data) { delete static_cast<ViewRecord*>(data); });
  return *record;
}

// The views the library holds, on GTK's thread: few, as each is one the
// program let go while another holder kept it.
std::vector<::GObject*> heldViews;

// The row references whose proxy is `object`, up to `bound`. GTK keeps them
// in a list under the proxy's "gtk-tree-row-refs", a record whose first
// member is the list (unchanged through GTK 2 and 3), and each of them holds
// a reference on the proxy until it is freed. Only references made with the
// object as their proxy are listed there: a view is no model, so no plain row
// reference over a model is listed on it. The quark is GTK's, interned as it
// makes the first list: until then no object has a list.
guint rowReferencesOn(::GObject* object, guint bound) noexcept {
  static constinit std::atomic<GQuark> known{0};
  GQuark quark = known.load(std::memory_order_relaxed);
  if (quark == 0) [[unlikely]] {
    quark = g_quark_try_string("gtk-tree-row-refs");
    if (quark == 0) return 0;
    known.store(quark, std::memory_order_relaxed);
  }
  struct RowReferences {
    GSList* list;
  };
  const auto* references = static_cast<const RowReferences*>(g_object_get_qdata(object, quark));
  if (references == nullptr) return 0;
  guint count = 0;
  for (const GSList* entry = references->list; entry != nullptr && count <= bound; entry = entry->next) ++count;
  return count;
}

// The references the view holds on itself, of `count`: those listed on it
// but the program's.
guint ownReferences(::GObject* view, const ViewRecord* record, guint count) noexcept {
  const guint listed = rowReferencesOn(view, count);
  const guint program = record != nullptr ? record->programReferences : 0;
  return listed > program ? listed - program : 0;
}

void forgetHold(::GObject* view, ViewRecord& record) noexcept {
  record.held = false;
  record.seen = 0;
  std::erase(heldViews, view);
}

// GTK's dispose has freed the view's own row references: what holds it
// now holds it from outside, and the last of them finalizes it.
void disposed(gpointer, ::GObject* view) {
  ViewRecord* record = recordOf(view);
  if (record == nullptr || !record->held) return;
  forgetHold(view, *record);
  // The dispose runs with a reference of its runner's (GLib runs a last
  // unref's dispose only where the library's hold is gone).
  g_object_unref(view);
}

// The dispose with a reference held, then `references` unrefs: the hold
// among them where the library held the view.
void letGoByDispose(::GObject* view, ViewRecord* record, guint references) noexcept {
  if (record != nullptr && record->held) {
    forgetHold(view, *record);
    ++references;
  }
  g_object_run_dispose(view);
  while (references-- > 0) g_object_unref(view);
}

// Lets the view go where only its own references and the library's hold
// keep it, and it is in no container and no emission of its own: one may
// hold it without a reference until it ends. A view given a parent is its
// parent's to let go.
void settle(::GObject* view) noexcept {
  ViewRecord* record = recordOf(view);
  if (record == nullptr || !record->held) return;
  if (gtk_widget_get_parent(reinterpret_cast<GtkWidget*>(view)) != nullptr) {
    forgetHold(view, *record);
    g_object_unref(view);
    return;
  }
  const guint count = __atomic_load_n(&view->ref_count, __ATOMIC_RELAXED);
  if (count - 1 == ownReferences(view, record, count) && g_signal_get_invocation_hint(view) == nullptr) {
    return letGoByDispose(view, record, 0);
  }
  // Looked at again once the count changes: whatever lets the view go
  // changes it (a holder's unref, an emission's end, a parent's reference,
  // the view's own row reference freed).
  record->seen = count;
}

// A settle waiting for the end of a run: a weak pointer to the view, and
// the newest frame then, so that a run that ends inside an emission of the
// view waits again only for an outer one.
struct Waiting {
  ::GObject* view;
  const Lumo::Base::CallFrame* frame;
};

void waitForRunEnd(::GObject* view) noexcept;

void runEnded(void* thing) noexcept {
  auto* waiting = static_cast<Waiting*>(thing);
  ::GObject* view = waiting->view;
  const Lumo::Base::CallFrame* frame = waiting->frame;
  if (view != nullptr) g_object_remove_weak_pointer(view, reinterpret_cast<gpointer*>(&waiting->view));
  delete waiting;
  if (view == nullptr) return;
  // Still inside the view's emission, at the end of a frame within it: the
  // frame around it ends later. At a turn of the main context (a loop run
  // inside the emission), the library goes on holding the view.
  if (g_signal_get_invocation_hint(view) != nullptr) {
    if (Lumo::Base::detail::callChain.top != frame) waitForRunEnd(view);
    return;
  }
  settle(view);
}

void waitForRunEnd(::GObject* view) noexcept {
  auto* waiting = new Waiting{view, Lumo::Base::detail::callChain.top};
  g_object_add_weak_pointer(view, reinterpret_cast<gpointer*>(&waiting->view));
  Lumo::Base::detail::afterRunEnds(waiting, runEnded);
}

// The library keeps the wrapper's reference: another holder keeps the view.
void hold(::GObject* view, ViewRecord& record) noexcept {
  record.held = true;
  heldViews.push_back(view);
  if (!record.watched) {
    record.watched = true;
    g_object_weak_ref(view, disposed, nullptr);
  }
  waitForRunEnd(view);
  lookAgainUntilLetGo();
}

// A row reference's proxy, the first member of GTK's record (unchanged
// through GTK 2 and 3), when it is a view the library counts on.
::GObject* viewOf(GtkTreeRowReference* reference) noexcept {
  struct RowReference {
    ::GObject* proxy;
  };
  ::GObject* proxy = reinterpret_cast<RowReference*>(reference)->proxy;
  if (proxy == nullptr || meetingOf(G_TYPE_FROM_INSTANCE(proxy)) != Meeting::LetGoByDispose) return nullptr;
  return proxy;
}

// One of the program's row references on `view` goes.
ViewRecord* forgetProgramReference(::GObject* view) noexcept {
  ViewRecord* record = recordOf(view);
  if (record != nullptr && record->programReferences > 0) --record->programReferences;
  return record;
}

}  // namespace

// Run on GTK's thread, where the control block hands every release: nothing
// else changes the count or the list meanwhile. A parent holds a reference
// of its own on its child, so a widget in a container is kept by another
// holder, and its list is not asked.
void releaseByDispose(void* object) noexcept {
  auto* view = static_cast<::GObject*>(object);
  const guint count = __atomic_load_n(&view->ref_count, __ATOMIC_RELAXED);
  if (count == 1) return letGoByDispose(view, nullptr, 1);
  // A widget by its type already: no cast asks GLib again.
  if (gtk_widget_get_parent(reinterpret_cast<GtkWidget*>(view)) == nullptr) {
    ViewRecord* record = recordOf(view);
    const guint held = record != nullptr && record->held ? 1 : 0;
    const guint own = ownReferences(view, record, count);
    if (count - 1 - held == own) return letGoByDispose(view, record, 1);
    // A view with none of its own cannot be left holding only itself.
    if (held == 0 && own > 0) return hold(view, record != nullptr ? *record : recordFor(view));
  }
  g_object_unref(view);
}

void releaseHolder(void* object) noexcept {
  g_object_unref(object);
  // The holder may have been the last of a view the library holds.
  if (heldViews.empty()) [[likely]] return;
  const std::vector<::GObject*> views = heldViews;
  for (::GObject* view : views) {
    if (std::find(heldViews.begin(), heldViews.end(), view) != heldViews.end()) settle(view);
  }
}

bool heldViewMayGo() noexcept {
  for (::GObject* view : heldViews) {
    const ViewRecord* record = recordOf(view);
    if (record->seen != __atomic_load_n(&view->ref_count, __ATOMIC_RELAXED)) return true;
  }
  return false;
}

bool lookAtHeldViews() noexcept {
  if (heldViews.empty()) return false;
  // A copy: a view let go may take others with it (a dispose releases).
  const std::vector<::GObject*> views = heldViews;
  for (::GObject* view : views) {
    if (std::find(heldViews.begin(), heldViews.end(), view) != heldViews.end()) settle(view);
  }
  return !heldViews.empty();
}

namespace ProgramRowReferences {

void held(GtkTreeRowReference* reference) noexcept {
  if (::GObject* view = viewOf(reference)) ++recordFor(view).programReferences;
}

void release(GtkTreeRowReference* reference) noexcept {
  ::GObject* view = viewOf(reference);
  const ViewRecord* record = view != nullptr ? forgetProgramReference(view) : nullptr;
  // Held, the view outlives the reference's unref of it.
  const bool held = record != nullptr && record->held;
  gtk_tree_row_reference_free(reference);
  if (held) settle(view);
}

void handedBack(GtkTreeRowReference* reference) noexcept {
  ::GObject* view = viewOf(reference);
  if (view == nullptr) return;
  const ViewRecord* record = forgetProgramReference(view);
  // Freed by the operation's caller after this: settled as the operation ends.
  if (record != nullptr && record->held) waitForRunEnd(view);
}

}  // namespace ProgramRowReferences

}  // namespace Lumo::Gtk
