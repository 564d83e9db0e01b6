#include "Lumo/Base/Signals.hpp"

#include <string>

#include "Lumo/Base/Runtime.hpp"
#include "Lumo/Base/Trampolines.hpp"

namespace Lumo::Base::detail {

namespace {

void releaseHandler(gpointer fp, ::GClosure*) { safeFreeFunPtr(fp); }
void releaseCell(gpointer cell, ::GClosure*) { releaseHandlerCell(cell); }

// Connects `callback` with `data` as its user data; the closure hands `data`
// to `release` when the connection ends. An unusable wrapper, or a signal or
// detail the instance's class lacks, releases `data` at once and raises Error.
SignalHandlerId connectClosure(const ManagedPtr& object, std::string_view signal, ::GCallback callback, void* data,
                               ::GClosureNotify release, SignalConnectMode mode,
                               std::optional<std::string_view> signalDetail) {
  void* instance = nullptr;
  try {
    instance = object.get("connectSignalFunPtr");
  } catch (...) {
    release(data, nullptr);
    throw;
  }
  std::string name(signal);
  if (signalDetail) name.append("::").append(*signalDetail);
  ::guint id = 0;
  ::GQuark quark = 0;
  if (callback == nullptr || !g_signal_parse_name(name.c_str(), G_TYPE_FROM_INSTANCE(instance), &id, &quark, TRUE)) {
    release(data, nullptr);
    const char* why = callback == nullptr ? "no handler was given for signal '" : "no signal or detail '";
    throw Error("connectSignalFunPtr", std::string(why) + name + "' on " + G_OBJECT_TYPE_NAME(instance));
  }
  // GLib's own connection: a closure private to the handler needs no
  // invalidation notifier, which g_signal_connect_closure_by_id would add.
  return g_signal_connect_data(instance, name.c_str(), callback, data, release,
                               mode == SignalConnectMode::After ? G_CONNECT_AFTER : GConnectFlags{});
}

}  // namespace

SignalHandlerId connectSignal(const ManagedPtr& object, std::string_view signal, void* fp, SignalConnectMode mode,
                              std::optional<std::string_view> signalDetail) {
  return connectClosure(object, signal, reinterpret_cast<::GCallback>(fp), fp, releaseHandler, mode, signalDetail);
}

SignalHandlerId connectSignalCell(const ManagedPtr& object, std::string_view signal, ::GCallback entry, void* cell,
                                  SignalConnectMode mode, std::optional<std::string_view> signalDetail) {
  return connectClosure(object, signal, entry, cell, releaseCell, mode, signalDetail);
}

}  // namespace Lumo::Base::detail
