// The stock items: GTK copies the items it is given, keeps the static ones
// for the rest of the program, and fills an item it looks up with pointers
// into its own table.
#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "Lumo/Gtk/Callbacks/TranslateFunc.hpp"

namespace Lumo::Gtk { inline namespace Structs { class StockItem; } }

namespace Lumo::Gtk {
inline namespace Functions {

// The ids of every stock item GTK knows.
// gtk_stock_list_ids
std::vector<std::string> stockListIds();
// Registers the items; GTK copies them, strings included.
// gtk_stock_add
void stockAdd(const std::vector<StockItem>& items);
// GTK keeps the items for the rest of the program: they are handed over as
// copies of their own, which nothing frees.
// gtk_stock_add_static
void stockAddStatic(const std::vector<StockItem>& items);
// Whether the id is known, and the item: all fields empty when it is not.
// gtk_stock_lookup
std::tuple<bool, StockItem> stockLookup(std::string_view stockId);
// `func` translates the labels of the stock items of `domain` until another
// function replaces it.
// gtk_stock_set_translate_func
void stockSetTranslateFunc(std::string_view domain, TranslateFunc func);

}  // namespace Functions
}  // namespace Lumo::Gtk
