#include "Lumo/Base/Signals.hpp"

#include <string>

#include "Lumo/Base/Runtime.hpp"

namespace Lumo::Base::detail {

namespace {

void releaseHandler(gpointer fp, ::GClosure*) { safeFreeFunPtr(fp); }

}  // namespace

SignalHandlerId connectSignal(void* instance, std::string_view signal, void* fp, SignalConnectMode mode,
                              std::optional<std::string_view> signalDetail) {
  std::string name(signal);
  if (signalDetail) name.append("::").append(*signalDetail);
  ::guint id = 0;
  ::GQuark quark = 0;
  if (fp == nullptr || !g_signal_parse_name(name.c_str(), G_TYPE_FROM_INSTANCE(instance), &id, &quark, TRUE)) {
    safeFreeFunPtr(fp);
    const char* why = fp == nullptr ? "no handler was given for signal '" : "no signal or detail '";
    throw Error("connectSignalFunPtr", std::string(why) + name + "' on " + G_OBJECT_TYPE_NAME(instance));
  }
  ::GClosure* closure = g_cclosure_new(reinterpret_cast<::GCallback>(fp), fp, releaseHandler);
  return g_signal_connect_closure_by_id(instance, id, quark, closure, mode == SignalConnectMode::After);
}

}  // namespace Lumo::Base::detail
