/*
 * Parses accelerator text and lists the accelerator groups attached to an object, giving both back
 * as C++ values. Each function opens a call frame, calls GTK, and copies what GTK answers into
 * vectors, so a caller has no GTK array or list to free.
 */
#include "Lumo/Gtk/Accelerators.hpp"

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "Lumo/Base/BasicConversions.hpp"
#include "Lumo/Base/CallStack.hpp"
#include "Lumo/GObject/Objects/Object.hpp"
#include "Lumo/Gtk/Objects/AccelGroup.hpp"

namespace Lumo::Gtk::Functions {

namespace {
constexpr std::string_view unit = "Lumo.Gtk.Accelerators";
}  // namespace

std::tuple<std::uint32_t, std::vector<std::uint32_t>, std::vector<Gdk::ModifierType>>
acceleratorParseWithKeycode(std::string_view accelerator) {
  static constexpr auto site = Lumo::Base::CallSite::here("acceleratorParseWithKeycode", unit);
  const Lumo::Base::CallFrame frame(site);
  // A string_view need not end in a zero byte, which GTK's parser relies on, hence the copy.
  const std::string acceleratorC(accelerator);
  ::guint key = 0;
  ::guint* codes = nullptr;
  ::GdkModifierType modifiers{};
  ::gtk_accelerator_parse_with_keycode(acceleratorC.c_str(), &key, &codes, &modifiers);
  // GTK leaves the code array NULL when the text does not parse.
  const std::unique_ptr<::guint, decltype(&::g_free)> owned(codes, ::g_free);
  // The vector is filled before `owned` frees the array. "<Control>a" gives key 97 with the
  // control modifier; text that does not parse gives key 0.
  return {key, Lumo::Base::unpackZeroTerminatedStorableArray(codes),
          Lumo::Base::wordToGFlags<Gdk::ModifierType>(static_cast<::guint>(modifiers))};
}

std::vector<AccelGroup> accelGroupsFromObject(const GObject::Object& object) {
  static constexpr auto site = Lumo::Base::CallSite::here("accelGroupsFromObject", unit);
  const Lumo::Base::CallFrame frame(site);
  // The list stays GTK's; each group gets a reference of its own.
  std::vector<AccelGroup> groups;
  // An object with no groups has a NULL list, which leaves the vector empty.
  Lumo::Base::mapGSList(
      [&](void* group) { groups.push_back(Lumo::Base::newObject<AccelGroup>(static_cast<::GtkAccelGroup*>(group))); },
      ::gtk_accel_groups_from_object(Lumo::Base::unsafeManagedPtrCastPtr(object)));
  return groups;
}

}  // namespace Lumo::Gtk::Functions
