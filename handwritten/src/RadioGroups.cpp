#include "Lumo/Gtk/RadioGroups.hpp"

#include <string>

#include "Lumo/Base/Exceptions.hpp"

namespace Lumo::Gtk::detail {

::GSList* wholeGroup(std::string_view operation, const std::vector<const void*>& members, ::GSList* group) {
  // Members of several groups, or some of one, have no list of their own to
  // give: GTK would regroup them and leave the rest pointing at a list it drops.
  const ::GSList* cell = group;
  auto member = members.begin();
  for (; cell != nullptr && member != members.end() && cell->data == *member; cell = cell->next) ++member;
  if (cell != nullptr || member != members.end()) {
    throw Lumo::Base::Error(std::string(operation),
                            "the members are not one whole radio group in its order: give the group of one of them");
  }
  return group;
}

}  // namespace Lumo::Gtk::detail
