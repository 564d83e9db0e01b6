/*
 * Puts a C++ function behind a GClosure. newFunctionClosure stores the ClosureFunction as the
 * closure's data, the marshaller runs it on the GValues that GLib passes, and a finalize notifier
 * deletes it with the closure. Helpers raise the errors for unsuitable arguments and fit the
 * result to the type the caller wants. The marshaller catches what the function throws and reports
 * it with a lead that names the signal where one is known.
 */
#include "Lumo/Base/GClosure.hpp"

#include <cxxabi.h>

#include <exception>
#include <string>

#include "Lumo/Base/Exceptions.hpp"

namespace Lumo::Base::detail {

namespace {

constexpr const char* maker = "newGClosureFromFunction";

// The signal whose emission runs the closure, if one does: GLib hands a
// signal's closures the emission's hint, which the instance (the first
// value) still has.
std::string signalOf(const ::GValue* arguments, unsigned count, gpointer hint) {
  // The count is tested before the first argument is read, as a closure may be invoked with none.
  if (hint == nullptr || count == 0 || !g_type_is_a(arguments[0].g_type, G_TYPE_OBJECT)) return {};
  gpointer instance = g_value_get_object(&arguments[0]);
  // The hint must be the very one of the instance's current emission; otherwise it is not known to
  // be a signal's, and its signal_id is not read.
  if (instance == nullptr || g_signal_get_invocation_hint(instance) != hint) return {};
  const char* name = g_signal_name(static_cast<const GSignalInvocationHint*>(hint)->signal_id);
  return name != nullptr ? name : "";
}

}  // namespace

}  // namespace Lumo::Base::detail

// Not noexcept: a thread's end inside the function unwinds through it, as
// through every entry point (runHandlerCell, Trampolines.hpp).
extern "C" void lumo_base_run_FunctionClosure(::GClosure* closure, ::GValue* result, guint count,
                                              const ::GValue* arguments, gpointer hint, gpointer) {
  using namespace Lumo::Base::detail;
  try {
    static_cast<ClosureFunction*>(closure->data)->run(result, count, arguments);
  } catch (abi::__forced_unwind&) {
    // The C++ runtime ends a cancelled thread by this unwinding and aborts the process if a
    // handler swallows it.
    throw;
  } catch (...) {
    std::string lead;
    try {
      const std::string signal = signalOf(arguments, count, hint);
      lead = signal.empty() ? std::string("closure made by ") + maker
                            : "\"" + signal + "\" handler, a closure made by " + maker;
    } catch (...) {
      // Building the lead can itself throw; the function's own exception is then still reported,
      // without a lead.
      lead.clear();
    }
    uncaughtWithLead(lead, "lumo_base_run_FunctionClosure", std::current_exception());
  }
}

namespace Lumo::Base::detail {

::GClosure* newFunctionClosure(ClosureFunction* function) noexcept {
  ::GClosure* closure = g_closure_new_simple(sizeof(::GClosure), function);
  // From here the closure owns the function, which lives until the last reference to the closure
  // goes. The closure is returned floating.
  g_closure_add_finalize_notifier(closure, function,
                                  [](gpointer data, ::GClosure*) { delete static_cast<ClosureFunction*>(data); });
  g_closure_set_marshal(closure, lumo_base_run_FunctionClosure);
  return closure;
}

void closureArgumentsMissing(std::size_t wanted, unsigned given) {
  throw Error(maker, "the function takes " + std::to_string(wanted) + " argument(s); the closure was given " +
                         std::to_string(given));
}

void closureArgumentNull(std::size_t index) {
  // Indexes count from 0 and messages from 1, so index 0 reads "argument 1".
  throw Error(maker, "argument " + std::to_string(index + 1) +
                         " holds NULL; the function takes a wrapper: take a std::optional of it");
}

void closureArgumentRefused(std::size_t index, const Exception& refusal) {
  throw Error(maker, "argument " + std::to_string(index + 1) + ": " + refusal.message());
}

void storeClosureResult(::GValue* result, const GValue& value) {
  const ::GType wanted = result->g_type;
  const ::GType given = value.valueType();
  // An uninitialised result takes the function's own type. Otherwise a compatible value is copied
  // as it is, and another is transformed, as an int is for a double; the error covers both a
  // missing transformation and one that fails.
  if (wanted == G_TYPE_INVALID) {
    g_value_init(result, given);
    g_value_copy(value.cValue(), result);
  } else if (g_value_type_compatible(given, wanted)) {
    g_value_copy(value.cValue(), result);
  } else if (!g_value_type_transformable(given, wanted) || !g_value_transform(value.cValue(), result)) {
    throw Error(maker, std::string("the closure's caller takes a result of type ") + g_type_name(wanted) +
                           "; the function gives a " + g_type_name(given));
  }
}

}  // namespace Lumo::Base::detail
