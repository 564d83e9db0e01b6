/*
 * Holds the generator's diagnostics in process-wide state: a warning counter, the first deferred
 * InputError and the list of entities left out. Callers add to these during a run, and the totals,
 * the report and the deferred throw read them afterwards. There is no locking, so calls belong on
 * one thread.
 */
#include "Diagnostics.hpp"

#include <iostream>
#include <map>
#include <optional>
#include <set>

namespace LumoGen {

namespace {
int warnings = 0;
}

void warn(const std::string& file, int line, const std::string& message) {
  ++warnings;
  std::cerr << file << ":" << line << ": warning: " << message << "\n";
}

int warningCount() { return warnings; }

namespace {
std::optional<InputError>& firstUndeclared() {
  static std::optional<InputError> fault;
  return fault;
}
}  // namespace

void deferUndeclared(const InputError& fault) {
  // Later faults are dropped, so raiseUndeclared throws the earliest one deferred.
  if (!firstUndeclared()) firstUndeclared() = fault;
}

void raiseUndeclared() {
  if (firstUndeclared()) throw *firstUndeclared();
}

namespace {
std::vector<UnboundEntity>& unbound() {
  static std::vector<UnboundEntity> entities;
  return entities;
}
}  // namespace

void leaveOut(std::string entity, std::string reason) {
  unbound().push_back({std::move(entity), std::move(reason)});
}

const std::vector<UnboundEntity>& unboundEntities() { return unbound(); }

namespace {
// The inner set drops repeats: an entity recorded twice for one reason counts once, but under two
// reasons it counts twice. Both the count and the report build on this grouping, so their totals
// agree.
std::map<std::string, std::set<std::string>> unboundByReason() {
  std::map<std::string, std::set<std::string>> byReason;
  for (const UnboundEntity& e : unbound()) byReason[e.reason].insert(e.entity);
  return byReason;
}
}  // namespace

std::size_t unboundCount() {
  std::size_t total = 0;
  for (const auto& [reason, entities] : unboundByReason()) total += entities.size();
  return total;
}

void reportUnbound(std::ostream& out) {
  const std::map<std::string, std::set<std::string>> byReason = unboundByReason();
  out << "lumo-gen: " << unboundCount() << " entities of the GIR not bound:\n";
  for (const auto& [reason, entities] : byReason) {
    out << "  " << reason << " (" << entities.size() << "):\n";
    for (const std::string& entity : entities) out << "    " << entity << "\n";
  }
}

}  // namespace LumoGen
