/*
 * Starts GTK, or only parses its options, from a program's argument list. Each function puts the
 * arguments into an ArgumentVector, gives GTK its count and vector to edit, and returns what is
 * left once GTK has taken out the options it knows. The remaining arguments are therefore read
 * only after the GTK call.
 */
#include "Lumo/Gtk/Startup.hpp"

#include <gtk/gtk.h>

#include "FunctionSupport.hpp"
#include "Lumo/Base/CallStack.hpp"
#include "Lumo/Base/GError.hpp"
#include "Lumo/GLib/Structs/OptionEntry.hpp"

namespace Lumo::Gtk::Functions {

namespace {
constexpr std::string_view unit = "Lumo.Gtk.Startup";
}  // namespace

// GTK ends the process here if it cannot open the display, so a return means success; initCheck
// reports that case as false instead.
std::optional<std::vector<std::string>> init(const std::optional<std::vector<std::string>>& argv) {
  static constexpr auto site = Lumo::Base::CallSite::here("init", unit);
  const Lumo::Base::CallFrame frame(site);
  FunctionsDetail::ArgumentVector arguments(argv);
  ::gtk_init(arguments.count(), arguments.vector());
  return arguments.remaining();
}

std::tuple<bool, std::optional<std::vector<std::string>>> initCheck(
    const std::optional<std::vector<std::string>>& argv) {
  static constexpr auto site = Lumo::Base::CallSite::here("initCheck", unit);
  const Lumo::Base::CallFrame frame(site);
  FunctionsDetail::ArgumentVector arguments(argv);
  const bool initialised = ::gtk_init_check(arguments.count(), arguments.vector()) != FALSE;
  return {initialised, arguments.remaining()};
}

std::tuple<bool, std::vector<std::string>> parseArgs(const std::vector<std::string>& argv) {
  static constexpr auto site = Lumo::Base::CallSite::here("parseArgs", unit);
  const Lumo::Base::CallFrame frame(site);
  FunctionsDetail::ArgumentVector arguments(argv);
  const bool parsed = ::gtk_parse_args(arguments.count(), arguments.vector()) != FALSE;
  // The list returned is not optional here, so an empty one stands in should remaining() hold no
  // value.
  return {parsed, arguments.remaining().value_or(std::vector<std::string>{})};
}

std::optional<std::vector<std::string>> initWithArgs(const std::optional<std::vector<std::string>>& argv,
                                                     std::optional<std::string_view> parameterString,
                                                     const std::vector<GLib::OptionEntry>& entries,
                                                     std::optional<std::string_view> translationDomain) {
  static constexpr auto site = Lumo::Base::CallSite::here("initWithArgs", unit);
  const Lumo::Base::CallFrame frame(site);
  FunctionsDetail::ArgumentVector arguments(argv);
  // An absent string reaches GTK as a null pointer, an empty one as an empty C string.
  const std::optional<std::string> parameterStringC(parameterString);
  // Byte copies of the entries, then the all-zero entry that ends the table.
  std::vector<::GOptionEntry> table;
  // Two entries make a table of three, and no entries still make a table of one, so GLib always
  // finds the end.
  table.reserve(entries.size() + 1);
  // Only the struct itself is copied: its names, descriptions and arg_data still point where the
  // entry's do, so that memory must last through the call.
  for (const GLib::OptionEntry& entry : entries) table.push_back(*Lumo::Base::unsafeManagedPtrGetPtr(entry));
  table.push_back(::GOptionEntry{});
  const std::optional<std::string> translationDomainC(translationDomain);
  Lumo::Base::propagateGError([&](::GError** error) {
    return ::gtk_init_with_args(arguments.count(), arguments.vector(),
                                parameterStringC ? parameterStringC->c_str() : nullptr, table.data(),
                                translationDomainC ? translationDomainC->c_str() : nullptr, error);
  });
  return arguments.remaining();
}

}  // namespace Lumo::Gtk::Functions
