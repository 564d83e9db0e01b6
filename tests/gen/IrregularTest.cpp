// The table of where GTK departs from its GIR: a row that names no C
// function or type of the GIR, or an argument its operation does not have,
// would silently change nothing.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "GirReader.hpp"
#include "Irregular.hpp"
#include "Overrides.hpp"

using namespace LumoGen;

namespace {

// What the installed GIR files declare: every C function with the GIR names
// of its arguments, and every C type of a record, class or interface.
struct Declared {
  std::map<std::string, std::set<std::string>> functions;
  std::set<std::string> types;

  void add(const Callable& callable) {
    std::set<std::string>& arguments = functions[callable.cIdentifier];
    for (const Parameter& p : callable.parameters) arguments.insert(p.name);
  }
  void add(const std::vector<Callable>& callables) {
    for (const Callable& c : callables) add(c);
  }
  void add(const ObjectType& type) {
    types.insert(type.cType);
    for (const auto* callables : {&type.constructors, &type.methods, &type.functions}) add(*callables);
  }
};

Declared declaredByTheGir() {
  Declared declared;
  for (const auto& document : loadWithIncludes(LUMO_GIR_DIR, "Gtk-3.0")) {
    const auto ns = readNamespace(*document);
    for (const ObjectType& o : ns->classes) declared.add(o);
    for (const ObjectType& o : ns->interfaces) declared.add(o);
    for (const Record& r : ns->records) {
      declared.types.insert(r.cType);
      for (const auto* callables : {&r.constructors, &r.methods, &r.functions}) declared.add(*callables);
    }
    declared.add(ns->functions);
  }
  return declared;
}

}  // namespace

TEST(Irregular, EveryRowNamesWhatTheGirDeclares) {
  const Declared declared = declaredByTheGir();
  const std::vector<std::string> identifiers = Irregular::identifiers();
  ASSERT_FALSE(identifiers.empty());
  for (const std::string& identifier : identifiers) {
    const Irregular::Departures& row = Irregular::of(identifier);
    const auto function = declared.functions.find(identifier);
    if (function == declared.functions.end()) {
      EXPECT_EQ(declared.types.count(identifier), 1u) << identifier << " is neither a C function nor a C type";
      continue;
    }
    std::vector<std::string> arguments = row.outMayBeUnset;
    arguments.insert(arguments.end(), row.outAlwaysWritten.begin(), row.outAlwaysWritten.end());
    arguments.insert(arguments.end(), row.outEmptyWhenFalse.begin(), row.outEmptyWhenFalse.end());
    if (!row.optionalCallerAllocated.empty()) arguments.push_back(row.optionalCallerAllocated);
    for (const std::string& argument : arguments) {
      EXPECT_EQ(function->second.count(argument), 1u) << identifier << " has no argument " << argument;
    }
  }
}

// A result the table makes optional, or keeps as a failure, must be one that
// the GIR, with the overrides text applied, gives as plain: a row for any
// other would change nothing, or say what is not so. No row does both.
TEST(Irregular, EveryResultRowIsOneTheGirGivesAsPlain) {
  auto documents = loadWithIncludes(LUMO_GIR_DIR, "Gtk-3.0");
  std::map<std::string, GirDocument*> byName;
  for (auto& d : documents) byName[d->namespaceName()] = d.get();
  Overrides::load(LUMO_OVERRIDES_FILE).apply(byName);
  std::map<std::string, Parameter> results;
  const auto add = [&](const std::vector<Callable>& callables) {
    for (const Callable& c : callables) results[c.cIdentifier] = c.result;
  };
  const auto gtk = readNamespace(*byName.at("Gtk"));
  for (const auto* types : {&gtk->classes, &gtk->interfaces}) {
    for (const ObjectType& o : *types) {
      for (const auto* callables : {&o.constructors, &o.methods, &o.functions}) add(*callables);
    }
  }
  for (const Record& r : gtk->records) {
    for (const auto* callables : {&r.constructors, &r.methods, &r.functions}) add(*callables);
  }
  add(gtk->functions);
  std::size_t optional = 0, kept = 0;
  for (const std::string& identifier : Irregular::identifiers()) {
    const Irregular::Departures& row = Irregular::of(identifier);
    if (row.resultMayBeNull.empty() && row.resultNullFails.empty()) continue;
    EXPECT_TRUE(row.resultMayBeNull.empty() || row.resultNullFails.empty())
        << identifier << " is both optional and a kept failure";
    ++(row.resultMayBeNull.empty() ? kept : optional);
    const auto result = results.find(identifier);
    ASSERT_NE(result, results.end()) << identifier << " is no C function of Gtk";
    EXPECT_FALSE(result->second.nullable) << identifier << ": the GIR already gives its result as optional";
    EXPECT_FALSE(result->second.type.isNone()) << identifier << " has no result";
  }
  EXPECT_GT(optional, 0u);
  EXPECT_GT(kept, 0u);
}

namespace {

// Every class and interface of the installed GIR files by qualified name
// ("Gtk.Button"), and the class or interface whose method each C function is.
struct Classes {
  std::map<std::string, ObjectType> byName;
  std::map<std::string, std::string> ownerOf;

  // Whether `name` or an ancestor or interface of it declares `property`.
  bool declares(const std::string& name, const std::string& property, std::set<std::string>& seen) const {
    const auto found = byName.find(name);
    if (found == byName.end() || !seen.insert(name).second) return false;
    const ObjectType& type = found->second;
    for (const Property& p : type.properties) {
      if (p.name == property) return true;
    }
    std::vector<std::string> others = type.implements;
    others.insert(others.end(), type.prerequisites.begin(), type.prerequisites.end());
    if (!type.parent.empty()) others.push_back(type.parent);
    for (const std::string& other : others) {
      if (declares(other, property, seen)) return true;
    }
    return false;
  }
};

Classes classesOfTheGir() {
  Classes classes;
  for (const auto& document : loadWithIncludes(LUMO_GIR_DIR, "Gtk-3.0")) {
    const auto ns = readNamespace(*document);
    for (const auto* types : {&ns->classes, &ns->interfaces}) {
      for (const ObjectType& o : *types) {
        const std::string name = ns->name + "." + o.name;
        for (const Callable& m : o.methods) classes.ownerOf[m.cIdentifier] = name;
        classes.byName[name] = o;
      }
    }
  }
  return classes;
}

}  // namespace

// A row's text that tells the program to read a property ("the \"label\"
// property", "its \"use-header-bar\" property") names one that the
// operation's class, an ancestor or an interface of it has.
TEST(Irregular, EveryPropertyAResultRowNamesIsOneOfItsClass) {
  const Classes classes = classesOfTheGir();
  const std::regex named("\"([a-z][a-z0-9-]*)\" property");
  std::size_t checked = 0;
  for (const std::string& identifier : Irregular::identifiers()) {
    const Irregular::Departures& row = Irregular::of(identifier);
    for (const std::string* text : {&row.resultNullFails, &row.resultMayBeNull}) {
      for (std::sregex_iterator at(text->begin(), text->end(), named), end; at != end; ++at) {
        const std::string property = (*at)[1];
        const auto owner = classes.ownerOf.find(identifier);
        ASSERT_NE(owner, classes.ownerOf.end()) << identifier << " is no method of a class or interface";
        std::set<std::string> seen;
        EXPECT_TRUE(classes.declares(owner->second, property, seen))
            << identifier << " names the property \"" << property << "\", which " << owner->second << " has not";
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 0u);
}
