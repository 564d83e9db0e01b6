#include "InPlace.hpp"

#include <cctype>
#include <cstddef>
#include <string>

#include "../Marshal.hpp"
#include "../Naming.hpp"
#include "../Types.hpp"

namespace LumoGen::InPlace {
namespace {

// The record, when a C program copies it by value.
const Record* valueRecordOf(const EntityRef* entity) {
  if (!entity || entity->kind != EntityRef::Kind::Record) return nullptr;
  const Record& record = entity->record();
  if (record.isUnion || record.opaque || record.disguised || record.fields.empty()) return nullptr;
  if (Types::runtimeRecordOf(entity->name) != nullptr) return nullptr;  // GValue copies as a value
  const Types::Holding holding = Types::holdingOf(*entity);
  return holding == Types::Holding::Boxed || holding == Types::Holding::Plain ? &record : nullptr;
}

bool isConstPointer(const std::string& cType) { return cType.rfind("const ", 0) == 0; }

// Whether GTK declares the record `const` where it only reads it: each of
// its own getters takes a `const` structure.
bool constWhereRead(const Record& record) {
  bool anyGetter = false;
  for (const Callable& method : record.methods) {
    if (method.name.rfind("get_", 0) != 0 || !method.instance) continue;
    if (!isConstPointer(method.instance->type.cType)) return false;
    anyGetter = true;
  }
  return anyGetter;
}

// Whether `text` holds `phrase` where a word begins.
bool holdsAtWordStart(const std::string& text, const std::string& phrase) {
  for (std::size_t at = text.find(phrase); at != std::string::npos; at = text.find(phrase, at + 1)) {
    if (at == 0 || (std::isalnum(static_cast<unsigned char>(text[at - 1])) == 0 && text[at - 1] != '_')) return true;
  }
  return false;
}

// Whether the callable's documentation says it sets the argument: "Sets
// @iter to ...", "@iter is set to ...", "@iter will be changed ...". Plain
// searches rather than a std::regex, whose automaton GCC 12 warns of under
// the sanitizers (-Wmaybe-uninitialized on its std::function members, a
// false positive inside libstdc++).
bool documentedAsSet(const Callable& callable, const std::string& girName) {
  const std::string name = "@" + girName;
  if (callable.doc.find(name) == std::string::npos) return false;
  if (holdsAtWordStart(callable.doc, "Sets " + name + " to")) return true;
  for (const char* told : {" is set to", " will be changed", " will be set", " is changed"}) {
    if (callable.doc.find(name + told) != std::string::npos) return true;
  }
  return false;
}

// "textIterCopy": the record's own copy operation, empty when it has none.
std::string copyOperationOf(const EntityRef& entity) {
  for (const Callable& method : entity.record().methods) {
    if (method.name == "copy" && method.parameters.empty() && method.introspectable) {
      return Naming::operationName(Naming::lowerFirst(Naming::typeName(Types::entityOf(entity.name))), "copy");
    }
  }
  return "";
}

}  // namespace

bool movesInPlace(const Callable& callable, const Parameter& parameter) {
  if (parameter.direction != Direction::In) return false;  // an out record is given as a new wrapper
  if (parameter.type.kind != TypeRef::Kind::Named) return false;
  const Record* record = valueRecordOf(parameter.type.entity());
  if (!record || isConstPointer(parameter.type.cType)) return false;
  return constWhereRead(*record) || documentedAsSet(callable, parameter.name);
}

std::string notes(const Callable& callable) {
  std::string text;
  auto note = [&](const Parameter& parameter) {
    if (!movesInPlace(callable, parameter)) return;
    const std::string name = Marshal::argumentName(parameter);
    text += "// GTK may move `" + name + "` in place: every copy of this wrapper sees the new place";
    const std::string copy = copyOperationOf(*parameter.type.entity());
    text += copy.empty() ? ".\n" : " (" + copy + "(" + name + ") makes one that keeps the old).\n";
  };
  if (callable.instance) note(*callable.instance);
  for (const Parameter& parameter : callable.parameters) note(parameter);
  return text;
}

std::string copyNote(const Model& model, const EntityRef& record) {
  if (!valueRecordOf(&record)) return "";
  const std::string copy = copyOperationOf(record);
  if (copy.empty()) return "";
  bool moved = false;
  auto walk = [&](const std::vector<Callable>& callables) {
    for (const Callable& c : callables) {
      if (moved) return;
      if (c.instance && c.instance->type.name == record.name && movesInPlace(c, *c.instance)) moved = true;
      for (const Parameter& p : c.parameters) {
        if (p.type.name == record.name && movesInPlace(c, p)) moved = true;
      }
    }
  };
  const Namespace& ns = model.main();
  walk(ns.functions);
  for (const auto* types : {&ns.classes, &ns.interfaces}) {
    for (const ObjectType& type : *types) {
      walk(type.constructors);
      walk(type.methods);
      walk(type.functions);
    }
  }
  for (const Record& r : ns.records) {
    walk(r.constructors);
    walk(r.methods);
    walk(r.functions);
  }
  if (!moved) return "";
  const std::string type = Naming::typeName(Types::entityOf(record.name));
  const std::string& cType = record.record().cType;
  return "// A copy of a " + type + " is the same structure, which GTK moves in place, and\n"
         "// `const` on the wrapper does not keep it still: where C copies the\n"
         "// structure (`" + cType + " end = start;`), make an independent one with\n"
         "// `const " + type + " end = " + copy + "(start);`.\n";
}

}  // namespace LumoGen::InPlace
