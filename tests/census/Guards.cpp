/*
 * Reads the rows of one rule from a tab-separated table into a set of sites and compares them with
 * the sites a census recorded in its Findings. The table is opened and scanned afresh on each
 * lookup, so calls share no state. Settling suspects against their controls changes the Findings,
 * so it belongs before the comparison and the publishing, which only read them. The comparison
 * returns its verdict as text and leaves acting on it to the caller.
 */
#include "Guards.hpp"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace Census {

namespace {

// The environment wins over the path compiled in, even when the variable is set but empty.
std::string tablePath() {
  if (const char* path = std::getenv("LUMO_GUARDS_TABLE")) return path;
  return LUMO_GUARDS_TSV;
}

// Under a by-operation rule, {op, "iter"} and {op, "path"} both become {op, "-"} and so compare
// equal.
Site keyOf(const Site& site, bool byOperation) { return byOperation ? Site{site.first, "-"} : site; }

std::string listOf(const std::map<Site, std::string>& sites) {
  std::ostringstream text;
  for (const auto& [site, detail] : sites) {
    text << "  " << site.first << "\t" << site.second;
    if (!detail.empty()) text << "\t(" << detail << ")";
    text << "\n";
  }
  return text.str();
}

}  // namespace

std::optional<std::set<Site>> guardsOf(const std::string& rule) {
  std::ifstream table(tablePath());
  if (!table) return std::nullopt;
  std::set<Site> guards;
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string operation, ruleKey, argument;
    // A line with fewer than two fields, such as a blank one, is skipped.
    if (!std::getline(fields, operation, '\t') || !std::getline(fields, ruleKey, '\t')) continue;
    if (!std::getline(fields, argument, '\t') || argument.empty()) argument = "-";
    if (ruleKey == rule) guards.insert({operation, argument});
  }
  return guards;
}

// A table that cannot be opened gives an empty set, just as one without such rows does.
std::set<std::string> operationsBoundByHand() {
  std::set<std::string> operations;
  if (const auto bound = guardsOf("handwritten")) {
    for (const Site& site : *bound) operations.insert(site.first);
  }
  return operations;
}

std::string disagreement(const Findings& census, const std::set<Site>& guards, const std::set<Site>& instead) {
  std::set<Site> guarded, accepted;
  for (const Site& site : guards) guarded.insert(keyOf(site, census.byOperation));
  for (const Site& site : instead) accepted.insert(keyOf(site, census.byOperation));
  std::map<Site, std::string> lacking;
  for (const auto& [site, detail] : census.misbehaving) {
    const Site key = keyOf(site, census.byOperation);
    // Looked up by the collapsed key but filed under the full site, so the message still names the
    // argument.
    if (guarded.count(key) == 0 && accepted.count(key) == 0) lacking[site] = detail;
  }
  std::set<Site> asked, found;
  for (const Site& site : census.covered) asked.insert(keyOf(site, census.byOperation));
  // Erasing comes after all inserts: under a by-operation rule, one troubled argument takes the
  // whole operation out, however many others went well.
  for (const Site& site : census.troubled) asked.erase(keyOf(site, census.byOperation));
  for (const auto& entry : census.misbehaving) found.insert(keyOf(entry.first, census.byOperation));
  std::map<Site, std::string> needless;
  for (const Site& site : guarded) {
    // A guard the census did not ask about is not called needless. The second test covers sites
    // settleAgainstControls filed, which it does not add to troubled.
    if (asked.count(site) != 0 && found.count(site) == 0) needless[site] = "";
  }
  std::ostringstream text;
  if (!lacking.empty()) {
    text << lacking.size() << " operations GTK misbehaves on lack the guard '" << census.rule << "':\n"
         << listOf(lacking);
  }
  if (!needless.empty()) {
    text << needless.size() << " operations carry the guard '" << census.rule << "' but GTK no longer needs it:\n"
         << listOf(needless);
  }
  return text.str();
}

// Needs at least as many controls as suspects, in the same order.
std::map<Site, std::string> settleAgainstControls(Findings& findings, const std::vector<Suspect>& suspects,
                                                  const std::vector<Outcome>& controls) {
  std::map<Site, std::string> anyway;
  for (std::size_t i = 0; i < suspects.size(); ++i) {
    if (controls[i].finished() && controls[i].report == "returned") {
      findings.misbehaving[suspects[i].site] = suspects[i].detail;
    } else {
      anyway[suspects[i].site] = suspects[i].detail;
    }
  }
  // Done after the loop because a site can have several suspects, and a later one may be filed as
  // misbehaving.
  for (const auto& entry : findings.misbehaving) anyway.erase(entry.first);
  return anyway;
}

void printSites(const std::string& title, const std::map<Site, std::string>& sites) {
  std::cout << sites.size() << " " << title << ":\n" << listOf(sites);
}

void publish(const Findings& census) {
  std::cout << "census '" << census.rule << "': " << census.covered.size() << " sites asked, "
            << census.misbehaving.size() << " found\n"
            << listOf(census.misbehaving);
  const char* folder = std::getenv("LUMO_CENSUS_FINDINGS");
  if (folder == nullptr) return;
  // The folder has to exist already, as opening a file does not create it.
  std::ofstream file(std::string(folder) + "/" + census.rule + ".txt");
  for (const auto& entry : census.misbehaving) file << entry.first.first << "\t" << entry.first.second << "\n";
  std::ofstream asked(std::string(folder) + "/" + census.rule + "-asked.txt");
  for (const Site& site : census.covered) asked << site.first << "\t" << site.second << "\n";
}

}  // namespace Census
