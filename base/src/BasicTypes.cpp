#include "Lumo/Base/BasicTypes.hpp"

#include <cstdlib>
#include <string>

// GLib's unref throws nothing, as no C function does: so told, the compiler
// ends a release with a jump to it rather than a call.
extern "C" void g_object_unref(gpointer object) __attribute__((nothrow));

namespace Lumo::Base::detail {

namespace {
ManagedPtr::Release meetNothing(void*) noexcept { return releaseObject; }
ManagedPtr::Release meetMadeAsAny(void* object, bool& fresh) noexcept {
  fresh = false;
  return meetObject(object);
}
void unrefOnly(void* object) noexcept { g_object_unref(object); }
}  // namespace

constinit ObjectMeetings objectMeetings{{}, meetNothing, meetMadeAsAny};
constinit LastRelease lastRelease = unrefOnly;

// Called on GTK's thread, where the control block hands every release: a
// count of one there is the wrapper's reference alone. An object met lately
// is one whose wrappings take GLib's unref (the hook of meetings enters no
// other), so another reference of it just goes, for two loads and two
// comparisons. Any other object is the hook's to tell: a widget that holds
// references on itself may be let go by its dispose with more than one.
void releaseObject(void* object) noexcept {
  if (__atomic_load_n(&static_cast<::GObject*>(object)->ref_count, __ATOMIC_RELAXED) == 1 || !metLately(object))
      [[unlikely]] {
    return lastRelease(object);
  }
  g_object_unref(object);
}

void nullPointer(std::string_view operation, const std::source_location& where) {
  const OperationFrame frame(operation, where);
  throw NullResultError(std::string(operation), "a wrapper cannot be made from a NULL pointer");
}

void* usedFirstIn(const CallSite& operation, const ManagedPtr& pointer, std::source_location where) {
  if (pointer.state() == PtrState::Fresh) return pointer.usedFirst(operation.callee);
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
