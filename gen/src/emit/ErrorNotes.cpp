#include "ErrorNotes.hpp"

#include <string_view>

namespace LumoGen::ErrorNotes {

namespace {

// Where the library's GError differs from the plain rule, by C identifier
// (the guards' table puts these operations in GTK's place): the CSS loaders
// keep the rules that parse and still throw the first error, and the
// builder's constructors throw where GTK would end the program.
struct Departure {
  std::string_view identifier;
  const char* note;
};

constexpr const char* cssLoad =
    "// Throws Lumo::Base::GError on the sheet's first error, even where a handler of the provider's\n"
    "// \"parsing-error\" is connected; the rules that parse are kept, as a C program that asks for no\n"
    "// error keeps them.\n";
constexpr const char* builderNew =
    "// Throws Lumo::Base::GError for a description GTK cannot read, where GTK would end the program.\n";

constexpr Departure departures[] = {
    {"gtk_css_provider_load_from_data", cssLoad},   {"gtk_css_provider_load_from_file", cssLoad},
    {"gtk_css_provider_load_from_path", cssLoad},   {"gtk_builder_new_from_file", builderNew},
    {"gtk_builder_new_from_resource", builderNew}, {"gtk_builder_new_from_string", builderNew},
};

constexpr const char* plain = "// Throws Lumo::Base::GError when GTK reports an error (the C function's GError**).\n";

}  // namespace

std::string notes(const Callable& callable) {
  for (const Departure& departure : departures) {
    if (callable.cIdentifier == departure.identifier) return departure.note;
  }
  return callable.throws ? plain : "";
}

}  // namespace LumoGen::ErrorNotes
