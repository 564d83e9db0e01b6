/*
 * Spreads extra space over requested sizes, from their minimum towards their natural size: they
 * are copied into one contiguous C array, which GTK changes in place, and the results are wrapped
 * anew.
 */
#include "Lumo/Gtk/SizeDistribution.hpp"

#include <gtk/gtk.h>

#include "Lumo/Base/BasicConversions.hpp"
#include "Lumo/Base/CallStack.hpp"
#include "Lumo/Gtk/Structs/RequestedSize.hpp"

namespace Lumo::Gtk::Functions {

std::tuple<std::int32_t, std::vector<RequestedSize>> distributeNaturalAllocation(
    std::int32_t extraSpace, const std::vector<RequestedSize>& sizes) {
  static constexpr auto site = Lumo::Base::CallSite::here("distributeNaturalAllocation", "Lumo.Gtk.SizeDistribution");
  const Lumo::Base::CallFrame frame(site);
  std::vector<::GtkRequestedSize> block;
  block.reserve(sizes.size());
  for (const RequestedSize& size : sizes) block.push_back(*Lumo::Base::unsafeManagedPtrGetPtr(size));
  // GTK raises minimum_size in the block, not in the caller's sizes. With 10 extra and one entry
  // of minimum 20 and natural 25, the entry's minimum becomes 25 and 5 is returned.
  const ::gint remainder = ::gtk_distribute_natural_allocation(extraSpace, static_cast<::guint>(block.size()),
                                                                Lumo::Base::blockAddress(block));
  std::vector<RequestedSize> distributed;
  distributed.reserve(block.size());
  for (const ::GtkRequestedSize& size : block) distributed.push_back(Lumo::Base::newPtr<RequestedSize>(&size));
  return {remainder, std::move(distributed)};
}

}  // namespace Lumo::Gtk::Functions
