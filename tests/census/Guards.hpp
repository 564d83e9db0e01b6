// The guards the generator applies (its guards.tsv: operation, rule,
// argument) and the comparison of one rule's guards with what a census found.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ForkedRuns.hpp"

namespace Census {

// An operation (a C function, or "CType:property" for a property accessor)
// and one of its arguments ("-" for none).
using Site = std::pair<std::string, std::string>;

// The guards of one rule, or nullopt when the table is not there.
std::optional<std::set<Site>> guardsOf(const std::string& rule);

// The operations the library binds by hand, with arguments of its own (a
// list in place of an element count): the table's rule "handwritten".
std::set<std::string> operationsBoundByHand();

struct Findings {
  std::string rule;
  std::set<Site> covered;                   // every site the census asked GTK about
  std::set<Site> troubled;                  // ... where some call met a critical, a crash or a hang
  std::map<Site, std::string> misbehaving;  // the sites GTK misbehaves on, with what it did
  bool byOperation = false;                 // the rule guards an operation as a whole
  std::vector<std::string> insteadRules;    // rules that may guard a misbehaving site in its stead
};

// The sites that lack their guard (`guards` of the rule, `instead` of the
// rules that may stand in for it) and the guards GTK no longer needs (sites
// it answered cleanly every time), as a message; empty when the
// table and the census agree.
std::string disagreement(const Findings& census, const std::set<Site>& guards, const std::set<Site>& instead);

// A call that crashed or hung, to be held against its control: the same
// call with the ordinary arguments.
struct Suspect {
  Site site;
  std::string detail;
};

// Files each suspect whose control returned as misbehaving. Gives the others
// (GTK misbehaves on the control as well), less the sites filed for another
// call. `controls[i]` is the outcome of suspect i's control.
std::map<Site, std::string> settleAgainstControls(Findings& findings, const std::vector<Suspect>& suspects,
                                                  const std::vector<Outcome>& controls);

// Prints `count title:` and a line for each site with what it did.
void printSites(const std::string& title, const std::map<Site, std::string>& sites);

// Prints the census's figures and lists, and writes the misbehaving sites to
// $LUMO_CENSUS_FINDINGS/<rule>.txt (and the sites asked about to
// <rule>-asked.txt) when that folder is given.
void publish(const Findings& census);

}  // namespace Census
