// The radio groups GTK adopts. GTK prepends the joining member to the list it
// is handed and makes that list every member's group, abandoning the list
// each member had: a list made afresh from the members would leave the
// group's own list with no owner. So GTK is handed the group's own list.
#pragma once

#include <glib.h>

#include <string_view>
#include <vector>

#include "Lumo/Base/BasicTypes.hpp"

namespace Lumo::Gtk {

namespace detail {

// `group` (the list of the members' first) when `members` are that whole
// group in its order; refused naming `operation` otherwise.
::GSList* wholeGroup(std::string_view operation, const std::vector<const void*>& members, ::GSList* group);

}  // namespace detail

// The group list to hand GTK for `members`, read with `groupOf` from the
// first of them: NULL, no group, for none.
template <class Member>
::GSList* radioGroupList(std::string_view operation, const std::vector<Member>& members,
                         ::GSList* (*groupOf)(typename Member::CType*)) {
  if (members.empty()) return nullptr;
  std::vector<const void*> instances;
  instances.reserve(members.size());
  for (const Member& member : members) instances.push_back(Lumo::Base::unsafeManagedPtrCastPtr(member, operation));
  return detail::wholeGroup(operation, instances, groupOf(Lumo::Base::unsafeManagedPtrCastPtr(members.front())));
}

}  // namespace Lumo::Gtk
