// The arguments of the emissions under way of the signals heard, kept for
// the handlers' runs the binding hears by their closures' guards, which
// GLib tells nothing of the arguments.

#include "EmissionArguments.hpp"

#include "RunJudgement.hpp"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Lumo::Gtk::Guards {

namespace {

// The emissions heard on this thread, from the outermost. An emission's
// note (GSignalInvocationHint) lives in its frame on the thread's stack:
// one at the place of a new emission or deeper on the stack has returned,
// and is let go of then, so that only those under way are kept and each
// is found by its note's place alone.
using Heard = std::vector<EmissionArguments>;

std::uintptr_t placeOf(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

// Whether a frame called from the one at `outer` lies at a lower address.
[[gnu::noinline]] bool stackGrowsDown(std::uintptr_t outer) {
  volatile char inner = 0;
  return placeOf(const_cast<char*>(&inner)) < outer;
}

bool deeperOrAt(const void* emission, const void* than) {
  static const bool down = [] {
    volatile char outer = 0;
    return stackGrowsDown(placeOf(const_cast<char*>(&outer)));
  }();
  return down ? placeOf(emission) <= placeOf(than) : placeOf(emission) >= placeOf(than);
}

gboolean hearEmission(GSignalInvocationHint* emission, guint count, const GValue* values, gpointer order) {
  // GLib runs the hook once the class's first handler has run, before any
  // handler connected, with the values every handler is given.
  Heard& heard = Runs::perThread<Heard>();
  std::erase_if(heard, [emission](const EmissionArguments& kept) { return deeperOrAt(kept.emission, emission); });
  if (count < 3) return TRUE;
  const bool rowFirst = GPOINTER_TO_INT(order) == EmissionArguments::RowFirst;
  heard.push_back({emission, static_cast<::GObject*>(g_value_peek_pointer(&values[0])),
                   static_cast<const GtkTreeIter*>(g_value_peek_pointer(&values[rowFirst ? 1 : 2])),
                   static_cast<GtkTreePath*>(g_value_peek_pointer(&values[rowFirst ? 2 : 1]))});
  return TRUE;
}

}  // namespace

void hearEmissionArguments(guint id, EmissionArguments::Order order) {
  static std::mutex mutex;
  static std::vector<guint> hooked;
  const std::lock_guard lock(mutex);
  if (std::find(hooked.begin(), hooked.end(), id) != hooked.end()) return;
  g_signal_add_emission_hook(id, 0, hearEmission, GINT_TO_POINTER(order), nullptr);
  hooked.push_back(id);
}

const EmissionArguments* emissionArgumentsOf(::GObject* instance) {
  const GSignalInvocationHint* emission = g_signal_get_invocation_hint(instance);
  if (emission == nullptr) return nullptr;
  const Heard& heard = Runs::perThread<Heard>();
  for (auto kept = heard.rbegin(); kept != heard.rend(); ++kept) {
    if (kept->emission == emission) return kept->instance == instance ? &*kept : nullptr;
  }
  return nullptr;
}

}  // namespace Lumo::Gtk::Guards
