// A walk over every type a namespace writes: the places where a TypeRef
// stands, for the passes that rewrite or resolve them all.
#pragma once

#include <vector>

#include "Model.hpp"

namespace LumoGen {

// Calls `visit` on every type a namespace writes, outermost first; the
// elements of each are the visitor's to follow.
template <typename Visit>
void forEachType(Namespace& ns, Visit visit) {
  auto callable = [&](Callable& c) {
    visit(c.result.type);
    if (c.instance) visit(c.instance->type);
    for (Parameter& p : c.parameters) visit(p.type);
  };
  auto callables = [&](std::vector<Callable>& list) {
    for (Callable& c : list) callable(c);
  };
  auto fields = [&](std::vector<Field>& list) {
    for (Field& f : list) {
      visit(f.type);
      if (f.callback) callable(*f.callback);
    }
  };
  for (Alias& a : ns.aliases) visit(a.target);
  for (auto* objects : {&ns.classes, &ns.interfaces}) {
    for (ObjectType& o : *objects) {
      callables(o.constructors);
      callables(o.methods);
      callables(o.functions);
      callables(o.virtualMethods);
      callables(o.signals);
      for (Property& p : o.properties) visit(p.type);
      fields(o.fields);
    }
  }
  for (Record& r : ns.records) {
    fields(r.fields);
    callables(r.constructors);
    callables(r.methods);
    callables(r.functions);
  }
  for (auto* enumerations : {&ns.enumerations, &ns.bitfields}) {
    for (Enumeration& e : *enumerations) callables(e.functions);
  }
  callables(ns.callbacks);
  callables(ns.functions);
  for (Constant& c : ns.constants) visit(c.type);
}

}  // namespace LumoGen
