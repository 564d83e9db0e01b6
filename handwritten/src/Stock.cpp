/*
 * Wraps GTK's stock item registry: listing ids, registering items, looking one up and setting the
 * translation of a domain. Each function first opens a call frame naming itself, then converts its
 * arguments to C form, calls GTK and converts what comes back. What differs between them is who
 * owns the memory once GTK returns.
 */
#include "Lumo/Gtk/Stock.hpp"

#include <gtk/gtk.h>

#include "FunctionSupport.hpp"
#include "Lumo/Base/CallStack.hpp"
#include "Lumo/Base/Runtime.hpp"
#include "Lumo/Gtk/Structs/StockItem.hpp"

namespace Lumo::Gtk::Functions {

namespace {
constexpr std::string_view unit = "Lumo.Gtk.Stock";
}  // namespace

std::vector<std::string> stockListIds() {
  static constexpr auto site = Lumo::Base::CallSite::here("stockListIds", unit);
  const Lumo::Base::CallFrame frame(site);
  // GTK hands over both the list and its strings, so the owner must outlive the loop below, which
  // copies each id out.
  const FunctionsDetail::OwnedStringList ids(::gtk_stock_list_ids());
  std::vector<std::string> names;
  Lumo::Base::mapGSList([&](void* id) { names.push_back(Lumo::Base::cstringToText(static_cast<char*>(id))); },
                        ids.get());
  return names;
}

void stockAdd(const std::vector<StockItem>& items) {
  static constexpr auto site = Lumo::Base::CallSite::here("stockAdd", unit);
  const Lumo::Base::CallFrame frame(site);
  std::vector<::GtkStockItem> block;
  block.reserve(items.size());
  // Copies the structs but not their strings, which still belong to `items`; that is enough
  // because gtk_stock_add takes its own copies before returning.
  for (const StockItem& item : items) block.push_back(*Lumo::Base::unsafeManagedPtrGetPtr(item));
  ::gtk_stock_add(Lumo::Base::blockAddress(block), static_cast<::guint>(block.size()));
}

void stockAddStatic(const std::vector<StockItem>& items) {
  static constexpr auto site = Lumo::Base::CallSite::here("stockAddStatic", unit);
  const Lumo::Base::CallFrame frame(site);
  // GTK keeps using this block after the call, so it is not freed here and its strings are
  // duplicated. The extra slot keeps the pointer non-null for an empty list: two items allocate
  // three slots, yet GTK is told two.
  auto* block = g_new0(::GtkStockItem, items.size() + 1);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ::GtkStockItem& item = *Lumo::Base::unsafeManagedPtrGetPtr(items[i]);
    block[i] = {g_strdup(item.stock_id), g_strdup(item.label), item.modifier, item.keyval,
                g_strdup(item.translation_domain)};
  }
  ::gtk_stock_add_static(block, static_cast<::guint>(items.size()));
}

std::tuple<bool, StockItem> stockLookup(std::string_view stockId) {
  static constexpr auto site = Lumo::Base::CallSite::here("stockLookup", unit);
  const Lumo::Base::CallFrame frame(site);
  const std::string stockIdC(stockId);
  // GTK fills the item with pointers into its own table; the result is a copy.
  ::GtkStockItem item{};
  const bool known = ::gtk_stock_lookup(stockIdC.c_str(), &item) != FALSE;
  // For an unknown id the flag is false and the item is built from the zeroed struct, so callers
  // should test the flag first.
  return {known, Lumo::Base::newPtr<StockItem>(&item)};
}

void stockSetTranslateFunc(std::string_view domain, TranslateFunc func) {
  static constexpr auto site = Lumo::Base::CallSite::here("stockSetTranslateFunc", unit);
  const Lumo::Base::CallFrame frame(site);
  const std::string domainC(domain);
  // GTK releases the function through the destroy notify when it is replaced.
  static constexpr Lumo::Base::HandlerOrigin origin{nullptr, "stockSetTranslateFunc"};
  // The function pointer is passed again as its own user data, since the destroy notify receives
  // only that data and needs the pointer to free.
  const C_TranslateFunc function = Lumo::Base::nameGivenFunPtr(
      mk_TranslateFunc(wrap_TranslateFunc(nullptr, drop_closures_TranslateFunc(std::move(func)))), origin);
  ::gtk_stock_set_translate_func(domainC.c_str(), function, reinterpret_cast<gpointer>(function),
                                 Lumo::Base::safeFreeFunPtrPtr);
}

}  // namespace Lumo::Gtk::Functions
