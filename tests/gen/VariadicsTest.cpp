// The C functions with variable arguments have no binding: a search of the
// headers' comments for any of them must lead to what replaces it.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GirReader.hpp"
#include "Variadics.hpp"

using namespace LumoGen;

namespace {

// GTK's testing utilities, which a program of the library has no use for.
const std::set<std::string> testingOnly = {"gtk_test_init", "gtk_test_create_widget", "gtk_test_display_button_window"};

struct Gtk {
  std::unique_ptr<Namespace> ns;
  std::vector<Variadics::Owner> owners;
};

Gtk installedGtk() {
  Gtk gtk;
  gtk.ns = readNamespace(*loadWithIncludes(LUMO_GIR_DIR, "Gtk-3.0").front());
  for (const auto* types : {&gtk.ns->classes, &gtk.ns->interfaces}) {
    for (const ObjectType& o : *types) gtk.owners.push_back({&o.constructors, &o.methods, &o.functions});
  }
  for (const Record& r : gtk.ns->records) gtk.owners.push_back({&r.constructors, &r.methods, &r.functions});
  gtk.owners.push_back({&gtk.ns->functions});
  return gtk;
}

// `notes` name the C function `name` (not a longer one it begins).
bool names(const std::string& notes, const std::string& name) {
  for (std::size_t at = notes.find(name); at != std::string::npos; at = notes.find(name, at + 1)) {
    const char next = at + name.size() < notes.size() ? notes[at + name.size()] : ' ';
    if (next != '_' && !std::isalnum(static_cast<unsigned char>(next))) return true;
  }
  return false;
}

}  // namespace

TEST(Variadics, EveryVariadicFunctionIsNamedWhereItsReplacementIsDeclared) {
  const Gtk gtk = installedGtk();
  std::string notes;
  std::set<std::string> variadic;
  std::set<std::string> declared;
  for (const Variadics::Owner& owner : gtk.owners) {
    notes += Variadics::constructorNotes(owner);
    for (const std::vector<Callable>* callables : owner) {
      for (const Callable& c : *callables) {
        declared.insert(c.cIdentifier);
        if (Variadics::isVariadic(c)) {
          variadic.insert(c.cIdentifier);
        } else {
          notes += Variadics::notesBefore(c, owner);
        }
      }
    }
  }
  EXPECT_GE(variadic.size(), 60u);  // 49 with variable arguments, 15 with a va_list
  for (const std::string& name : variadic) {
    if (testingOnly.count(name) != 0) continue;
    EXPECT_TRUE(names(notes, name)) << name << " is named nowhere";
  }
  // The table names GIR functions: a misspelt row would leave its function unnamed.
  for (const Variadics::Row& row : Variadics::table()) {
    EXPECT_EQ(variadic.count(row.variadic), 1u) << row.variadic;
    if (!row.replacement.empty()) {
      EXPECT_EQ(declared.count(row.replacement), 1u) << row.replacement;
      EXPECT_EQ(variadic.count(row.replacement), 0u) << row.replacement;
    }
  }
}
