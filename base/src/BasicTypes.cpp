#include "Lumo/Base/BasicTypes.hpp"

#include <cstdlib>
#include <string>

namespace Lumo::Base::detail {

namespace {
void meetNothing(void*) noexcept {}
}  // namespace

constinit ObjectMeetings objectMeetings{{}, meetNothing};

void nullPointer(std::string_view operation, const std::source_location& where) {
  const OperationFrame frame(operation, where);
  throw NullResultError(std::string(operation), "a wrapper cannot be made from a NULL pointer");
}

void unusableIn(const CallSite& operation, const ManagedPtr& pointer, std::source_location where) {
  const CallFrame frame(operation);
  pointer.get("unsafeManagedPtrCastPtr", where);  // raises: the pointer is not usable
  std::abort();
}

void castFailed(::GTypeInstance* instance, ::GType target, const std::source_location& where) {
  const OperationFrame frame("unsafeCastTo", where);
  throw CastError("unsafeCastTo", std::string("an instance of ") + g_type_name(G_TYPE_FROM_INSTANCE(instance)) + " is not a " +
                                      g_type_name(target));
}

}  // namespace Lumo::Base::detail
