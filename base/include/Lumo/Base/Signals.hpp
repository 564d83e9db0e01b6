// Signal connection.
//
//   connectSignalFunPtr(object, "button-press-event", fp, SignalConnectBefore)
//   connectSignalFunPtr(object, "notify", fp, SignalConnectAfter, "label")
// connects the C function pointer `fp` (made by makeFunPtr, Runtime.hpp) to
// the signal, with an optional detail, before or after the class's default
// handler, and gives the handler id. From then on the connection owns `fp`:
// it is released when the handler is disconnected or the instance finalised
// (and, should that happen while it runs, once its run has returned). A
// signal or detail the instance's class does not have releases `fp` and
// raises Error naming the operation.
#pragma once

#include <glib-object.h>

#include <optional>
#include <string_view>

#include "Lumo/Base/BasicTypes.hpp"

namespace Lumo::Base {

enum class SignalConnectMode {
  Before,  // GObject's normal position: before the default handler
  After,   // after the default handler
};
inline constexpr SignalConnectMode SignalConnectBefore = SignalConnectMode::Before;
inline constexpr SignalConnectMode SignalConnectAfter = SignalConnectMode::After;

using SignalHandlerId = ::gulong;

namespace detail {
SignalHandlerId connectSignal(void* instance, std::string_view signal, void* fp, SignalConnectMode mode,
                              std::optional<std::string_view> detail);
}

template <GObject O>
SignalHandlerId connectSignalFunPtr(const O& object, std::string_view signal, void* fp, SignalConnectMode mode,
                                    std::optional<std::string_view> detail = std::nullopt) {
  return detail::connectSignal(object.managedPtr().get("connectSignalFunPtr"), signal, fp, mode, detail);
}

}  // namespace Lumo::Base
