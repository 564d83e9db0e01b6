/*
 * Wraps three GTK resource-file calls in C++ types: each function opens a call frame, converts
 * what it is given, calls GTK once and converts what comes back.
 */
#include "Lumo/Gtk/ResourceFiles.hpp"

#include <gtk/gtk.h>

#include "FunctionSupport.hpp"
#include "Lumo/Base/CallStack.hpp"
#include "Lumo/GLib/Structs/Scanner.hpp"

namespace Lumo::Gtk::Functions {

namespace {
constexpr std::string_view unit = "Lumo.Gtk.ResourceFiles";
}  // namespace

std::vector<std::string> rcGetDefaultFiles() {
  static constexpr auto site = Lumo::Base::CallSite::here("rcGetDefaultFiles", unit);
  const Lumo::Base::CallFrame frame(site);
  // GTK 3.24 keeps no list of default files it could give here and always
  // answers NULL: that is no file, not a failure.
  return Lumo::Base::unpackZeroTerminatedFileNameArray(::gtk_rc_get_default_files());
}

void rcSetDefaultFiles(const std::vector<std::string>& filenames) {
  static constexpr auto site = Lumo::Base::CallSite::here("rcSetDefaultFiles", unit);
  const Lumo::Base::CallFrame frame(site);
  // Keeps ownership of the packed array until the function returns, so the pointer lent by get()
  // stays valid throughout the GTK call.
  const FunctionsDetail::OwnedStringArray files(Lumo::Base::packZeroTerminatedFileNameArray(filenames));
  ::gtk_rc_set_default_files(files.get());
}

std::tuple<std::uint32_t, PathPriorityType> rcParsePriority(const GLib::Scanner& scanner, PathPriorityType priority) {
  static constexpr auto site = Lumo::Base::CallSite::here("rcParsePriority", unit);
  const Lumo::Base::CallFrame frame(site);
  // GTK writes its result through this pointer; starting from the caller's priority means that a
  // parse which stops before writing hands the same priority back beside the token.
  auto cell = static_cast<::GtkPathPriorityType>(priority.fromEnum());
  const ::guint token = ::gtk_rc_parse_priority(Lumo::Base::unsafeManagedPtrCastPtr(scanner), &cell);
  return {token, PathPriorityType::toEnum(static_cast<std::int32_t>(cell))};
}

}  // namespace Lumo::Gtk::Functions
