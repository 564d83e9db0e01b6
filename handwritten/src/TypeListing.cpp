/*
 * Hands back the types GTK registered through gtk_test_register_all_types(), which has to run
 * first, as a vector beside GTK's own count.
 */
#include "Lumo/Gtk/TypeListing.hpp"

#include <gtk/gtk.h>

#include "Lumo/Base/BasicConversions.hpp"
#include "Lumo/Base/CallStack.hpp"
#include "Lumo/Base/Utils.hpp"

namespace Lumo::Gtk::Functions {

std::tuple<std::vector<::GType>, std::uint32_t> testListAllTypes() {
  static constexpr auto site = Lumo::Base::CallSite::here("testListAllTypes", "Lumo.Gtk.TypeListing");
  const Lumo::Base::CallFrame frame(site);
  ::guint count = 0;
  const ::GType* types = ::gtk_test_list_all_types(&count);
  // Comes before the unpacking, which is given the pointer alone: the 0 entry, not `count`, ends
  // its walk.
  Lumo::Base::checkUnexpectedReturnNULL("testListAllTypes", types);
  // The array ends with a 0 entry and stays GTK's.
  return {Lumo::Base::unpackZeroTerminatedStorableArray(types), count};
}

}  // namespace Lumo::Gtk::Functions
