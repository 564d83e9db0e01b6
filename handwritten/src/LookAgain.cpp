// The views the library holds for other holders, looked at again until
// they go.
//
// A view kept for another holder goes once that holder has let go: a C
// part's unref, a toggle reference removed, a builder, a task or a closure
// freed, a worker thread's unref. Nothing tells the library of those, so it
// looks again at two points while it holds anything: at every turn of
// GTK's main context, as the context polls, and after the release of every
// wrapper, which is where a program that runs no main loop shows that it
// goes on. Each look asks a few held views of each kind, the next ones in
// turn, so that a turn and a release cost the same however many are held:
// of the loose views, which a C part's plain unref lets go and of which a
// program holds few, a few at each release; of those in containers, which
// a program's windows hold by the thousand and whose leaving a realized
// window tells the library of at once, one. GLib tells nothing of a plain
// unref, so a view whose holder let go is found within as many looks as
// there are views of its kind held over the few a look asks. GLib
// tells a count's fall only to an object's only toggle reference, as the
// count comes down to one, which the view's own references keep it above;
// taking those out of its count for a toggle reference of the library's
// would have GLib abort once a binding adds a toggle reference of its own
// and GTK frees one of the view's (GLib takes no count to fall below the
// toggle references on it).
//
// A turn asks as the context polls, through the context's poll function,
// which GLib calls once a turn whatever it has to do: a source of the
// library's at every turn would cost each turn GLib's round of locks for
// it. The source is attached only where the asking found a view that may
// go, ready at once, and runs below every source of the program's; that
// poll waits for nothing then. The idle loop is never woken, and no poll
// waits less otherwise. While nothing is held, the context has its own
// poll function again and a release tests one null pointer.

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

GSource* source = nullptr;       // attached while a look is due
GPollFunc contextsPoll = nullptr;  // the poll function the context had, while the library's is in its place
bool looking = false;            // a look lets go, and a dispose it runs releases wrappers

void detachLook() noexcept {
  if (source == nullptr) return;
  g_source_destroy(source);
  g_source_unref(source);
  source = nullptr;
}

gint pollAsking(GPollFD* fds, guint count, gint timeout);

void stopLooking() noexcept {
  Lumo::Base::detail::afterRelease = nullptr;
  detachLook();
  // A poll function the program set meanwhile stays.
  if (contextsPoll != nullptr && g_main_context_get_poll_func(nullptr) == pollAsking) {
    g_main_context_set_poll_func(nullptr, contextsPoll);
  }
  contextsPoll = nullptr;
}

void look(Asked most) noexcept {
  if (looking) return;
  looking = true;
  const bool held = lookAtHeldViews(most);
  looking = false;
  if (!held) stopLooking();
}

void afterRelease() noexcept {
  if (!looking && heldViewMayGo(askedAtRelease)) look(askedAtRelease);
}

gboolean dispatch(GSource*, GSourceFunc, gpointer) {
  // The source goes as it returns: the next look due attaches another.
  detachLook();
  look(askedAtTurn);
  return G_SOURCE_REMOVE;
}

// Neither prepare nor check: the source is made ready as it is attached.
GSourceFuncs funcs = {nullptr, nullptr, dispatch, nullptr, nullptr, nullptr};

// After every source of the program's: a turn where one is ready
// dispatches it as in C, and the look waits for a turn where none is
// (GLib dispatches only the sources of the highest priority ready). The
// hold keeps a view whole meanwhile, whatever a source of the program's
// removes; a program that keeps a source ready at every turn has its views
// looked at after its releases.
void attachLook() noexcept {
  source = g_source_new(&funcs, sizeof(GSource));
  g_source_set_priority(source, G_MAXINT);
  g_source_set_ready_time(source, 0);
  g_source_set_name(source, "lumo-gtk: objects held for other holders");
  g_source_attach(source, nullptr);
}

// Asked on the thread that iterates the context, GLib's lock not held:
// only GTK's own looks. A program's poll function that called this one
// may go on calling it once nothing is held: GLib's polls then.
gint pollAsking(GPollFD* fds, guint count, gint timeout) {
  if (contextsPoll == nullptr) return g_poll(fds, count, timeout);
  if (source == nullptr && onGtkThread() && !looking && heldViewMayGo(askedAtTurn)) {
    attachLook();
    timeout = 0;
  }
  return contextsPoll(fds, count, timeout);
}

}  // namespace

void lookAgainUntilLetGo() noexcept {
  Lumo::Base::detail::afterRelease = Lumo::Gtk::afterRelease;
  // Set once while anything is held: asking GLib takes the context's lock.
  if (contextsPoll != nullptr) return;
  contextsPoll = g_main_context_get_poll_func(nullptr);
  g_main_context_set_poll_func(nullptr, pollAsking);
}

}  // namespace Lumo::Gtk
