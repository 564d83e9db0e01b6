// The views the library holds for other holders, looked at again until
// they go.
//
// A view kept for another holder goes once that holder has let go: a C
// part's unref, a toggle reference removed, a builder, a task or a closure
// freed, a worker thread's unref. Nothing tells the library of those, so it looks again at two points
// while it holds anything: at every turn of GTK's main context, by a
// source whose prepare looks (it never wakes the loop: it asks
// for no timeout and has no descriptor, and is ready only where a look may
// let something go), and after the release of every wrapper, which is
// where a program that runs no main loop shows that it goes on. Each look
// asks a few held views, the next ones in turn, so that a turn and a
// release cost the same however many are held; GLib tells nothing of a
// plain unref, so a view whose holder let go is found within as many looks
// as there are views held over the few a look asks. While nothing is held,
// the source is gone and a release tests one null pointer.

#include "LookAgain.hpp"

#include <glib.h>

#include <cstddef>

#include "Lumo/Base/ManagedPtr.hpp"

namespace Lumo::Gtk {

namespace {

bool onGtkThread() noexcept {
  using Lumo::Base::detail::ThreadRole;
  const ThreadRole role = Lumo::Base::detail::threadRole;
  return role == ThreadRole::Main || (role == ThreadRole::Unknown && Lumo::Base::detail::learnThreadRole());
}

GSource* source = nullptr;  // attached to GTK's main context while anything is held
bool looking = false;       // a look lets go, and a dispose it runs releases wrappers

void stopLooking() noexcept {
  Lumo::Base::detail::afterRelease = nullptr;
  if (source != nullptr) {
    g_source_destroy(source);
    g_source_unref(source);
    source = nullptr;
  }
}

void look(std::size_t most) noexcept {
  if (looking) return;
  looking = true;
  const bool held = lookAtHeldViews(most);
  looking = false;
  if (!held) stopLooking();
}

void afterRelease() noexcept {
  if (!looking && heldViewMayGo(askedAtRelease)) look(askedAtRelease);
}

// Asked on the thread that iterates the context: only GTK's own looks.
gboolean prepare(GSource*, gint* timeout) {
  *timeout = -1;
  return onGtkThread() && !looking && heldViewMayGo(askedAtTurn);
}

gboolean dispatch(GSource*, GSourceFunc, gpointer) {
  // The source may be destroyed inside: the context holds it meanwhile.
  look(askedAtTurn);
  return G_SOURCE_CONTINUE;
}

// No check: GLib tells nothing of a plain unref, so the poll a check
// follows leaves nothing to find that the next turn's prepare does not.
GSourceFuncs funcs = {prepare, nullptr, dispatch, nullptr, nullptr, nullptr};

}  // namespace

void lookAgainUntilLetGo() noexcept {
  Lumo::Base::detail::afterRelease = Lumo::Gtk::afterRelease;
  if (source != nullptr) return;
  source = g_source_new(&funcs, sizeof(GSource));
  // After every source of the program's: a turn where one is ready
  // dispatches it as in C, and the look waits for a turn where none is
  // (GLib dispatches only the sources of the highest priority ready). The
  // hold keeps a view whole meanwhile, whatever a source of the program's
  // removes; a program that keeps a source ready at every turn has its
  // views looked at after its releases.
  g_source_set_priority(source, G_MAXINT);
  g_source_set_name(source, "lumo-gtk: objects held for other holders");
  g_source_attach(source, nullptr);
}

}  // namespace Lumo::Gtk
