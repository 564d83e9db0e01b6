// The checks the forward marshalling writes before the call: what GTK cannot
// take of the arguments, by their lengths, their contents and the guards'
// table, and the arguments' names those checks are written with.
#include <map>
#include <string>
#include <vector>

#include "Diagnostics.hpp"
#include "Guards.hpp"
#include "Irregular.hpp"
#include "Locals.hpp"
#include "MarshalBinder.hpp"
#include "Text.hpp"
#include "Types.hpp"

namespace LumoGen::Marshal {

// Arguments GTK cannot take are refused before the call: orders GTK
// indexes by without their length, and, before anything is converted,
// arrays sharing one length that differ in size (GTK would read past the
// shorter) and what the operation's own table refuses.
void Binder::preconditions() {
  if (!departures_.permutesChildrenOf.empty()) {
    requirePermutationOfChildren(withArguments(departures_.permutesChildrenOf));
  }
  std::vector<std::string> checks = sameLengths();
  const bool lengthsChecked = !checks.empty();
  for (std::string& refusal : unfilledRecords()) checks.push_back(std::move(refusal));
  const std::vector<std::string> guards = Guards::callsBefore(c_.cIdentifier, op_.name, guardArgument());
  checks.insert(checks.end(), guards.begin(), guards.end());
  // The run's mark last of all, right before GTK's call: it may hold
  // what GTK fills in place.
  const std::string running = Guards::runMark(c_.cIdentifier, op_.name, guardArgument());
  if (!running.empty()) statements_.push_back(running);
  if (Guards::notesRowWritten(c_.cIdentifier)) headers_.insert(Guards::rowWriteHeader);
  replacement_ = Guards::replacement(c_.cIdentifier);
  if (replacement_.rfind("Guards::mainTurn", 0) == 0) headers_.insert(Guards::mainTurnsHeader);
  guardNotes_ = Guards::callsAfter(c_.cIdentifier, Locals::result, guardArgument());
  if (lengthsChecked || !guards.empty() || !running.empty() || !replacement_.empty() || !guardNotes_.empty()) {
    headers_.insert(Guards::header);
  }
  statements_.insert(statements_.begin(), checks.begin(), checks.end());
}

// The C++ expression of the argument a guard names by its GIR name. The
// guards are written for GTK's own description of the function: a GIR file
// that describes it without the argument is at fault there.
Guards::ArgumentName Binder::guardArgument() {
  return [this](const std::string& girName) {
    return argumentNamed(girName, "which the guard of " + c_.cIdentifier + " refuses on");
  };
}

// The C++ name of the argument `girName`; one the function lacks is the
// GIR file's fault, for what `user` says needs it.
// A record GTK fills in place is named by the wrapper the binding made
// for it, which only what follows the marshalling sees (a run's mark).
std::string Binder::argumentNamed(const std::string& girName, const std::string& user) {
  if (girName == "self") return "self";
  for (const Parameter& p : c_.parameters) {
    if (p.name != girName) continue;
    if (p.direction == Direction::Out && p.callerAllocates) return Locals::of("out", argument(p));
    return argument(p);
  }
  const Namespace* ns = model_.find(op_.owner.empty() ? model_.primary : Types::namespaceOf(op_.owner));
  throw InputError(ns == nullptr ? std::string() : ns->sourceFile, c_.line,
                   c_.cIdentifier + " has no parameter '" + girName + "', " + user);
}

// A departures row's C++ text, which names the arguments by their GIR
// names in braces ("{iter}"), in the operation's C++ argument names.
std::string Binder::withArguments(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t open = text.find('{', at);
    const std::size_t close = open == std::string::npos ? open : text.find('}', open);
    if (close == std::string::npos) return out + text.substr(at);
    out += text.substr(at, open - at);
    out += argumentNamed(text.substr(open + 1, close - open - 1),
                         "which the departures row of " + c_.cIdentifier + " names");
    at = close + 1;
  }
  return out;
}

// Where GTK departs from the GIR for every value of a type.
const Irregular::Departures& Binder::departuresOfType(const EntityRef* type) {
  return Irregular::of(type == nullptr ? "" : Types::cTypeOf(*type));
}

// Records the receiver or an argument GTK follows at once, refused while
// they are all zero (never filled in).
std::vector<std::string> Binder::unfilledRecords() {
  std::vector<std::string> checks;
  if (departures_.acceptsUnfilledRecords) return checks;
  auto refuse = [&](const TypeRef& type, const std::string& name, bool nullable) {
    const std::string what = departuresOfType(type.entity()).unfilledRefusal;
    if (what.empty()) return;
    const std::string record = nullable ? "*" + name : name;
    const std::string call = "Lumo::Base::checkFilledIn(" + Text::quote(op_.name) +
                             ", Lumo::Base::unsafeManagedPtrCastPtr(" + record + "), sizeof(" +
                             Types::cppName(type.name) + "::CType), " + Text::quote(what) + ");";
    checks.push_back(nullable ? "if (" + name + ") " + call : call);
  };
  if (op_.role == Role::Method) refuse(c_.instance->type, "self", c_.instance->nullable);
  for (const Parameter& p : c_.parameters) {
    if (p.direction == Direction::In && !p.type.isArray()) {
      refuse(model_.resolveAlias(p.type), argument(p), p.nullable);
    }
  }
  return checks;
}

std::vector<std::string> Binder::sameLengths() {
  std::map<int, std::vector<const Parameter*>> sharing;
  for (const Parameter& p : c_.parameters) {
    if (p.type.isArray() && p.type.lengthIndex >= 0 && p.direction == Direction::In) {
      sharing[p.type.lengthIndex].push_back(&p);
    }
  }
  const std::string space = op_.owner.empty() ? model_.primary : Types::namespaceOf(op_.owner);
  // The guards are GTK's namespace's own: named from there, or in full.
  const std::string guards = space == "Gtk" ? "Guards::" : "Lumo::Gtk::Guards::";
  auto count = [&](const Parameter& array) { return guards + "countOf(" + argument(array) + ")"; };
  std::vector<std::string> checks;
  for (const auto& [length, arrays] : sharing) {
    for (std::size_t i = 1; i < arrays.size(); ++i) {
      const std::string message = space + "." + op_.name + " : length of '" + argument(*arrays[0]) +
                                  "' does not agree with that of '" + argument(*arrays[i]) + "'.";
      checks.push_back(guards + "refuseUnequalLengths(" + Text::quote(message) + ", " + count(*arrays[0]) + ", " +
                       count(*arrays[i]) + ");");
    }
  }
  return checks;
}

// The new order must name each child of the given node exactly once.
void Binder::requirePermutationOfChildren(const std::string& parentIter) {
  const std::string order = argumentNamed("new_order", "which the departures row of " + c_.cIdentifier + " orders");
  statements_.push_back("Lumo::Base::checkPermutation(" + Text::quote(op_.name) + ", " + order +
                        ", static_cast<std::size_t>(::gtk_tree_model_iter_n_children("
                        "(::GtkTreeModel*)(Lumo::Base::unsafeManagedPtrCastPtr(self)), " +
                        parentIter + ")));");
}

// A text followed by its length or count in bytes or characters: GTK reads
// that much of the C copy, so one beyond the text, or a part that is not
// UTF-8, is refused before anything is allocated or called. This is the
// text's check: GTK reads no more of it. An absent text has no length for
// GTK to read.
void Binder::textLengths() {
  for (std::size_t i = 0; i + 1 < c_.parameters.size(); ++i) {
    const Parameter& text = c_.parameters[i];
    const Parameter& length = c_.parameters[i + 1];
    if (text.direction != Direction::In || text.type.isArray() || text.type.name != "utf8") continue;
    if (length.direction != Direction::In || hidden_.count(static_cast<int>(i + 1)) != 0) continue;
    const Types::TextLength unit = Types::textLengthOf(length);
    if (unit == Types::TextLength::None) continue;
    const char* check = unit == Types::TextLength::Bytes ? "checkTextLength" : "checkTextCharacterCount";
    Guards::recordCheck(c_.cIdentifier, "length", length.name);
    // GTK hands a gsize length on as signed: its largest value is GTK's -1.
    const std::string value = length.type.name == "gsize" ? "static_cast<::gssize>(" + argument(length) + ")"
                                                           : argument(length);
    const std::string call = std::string("Lumo::Base::") + check + "(" + Text::quote(op_.name) + ", " +
                             (text.nullable ? "*" : "") + argument(text) + ", " + value + ");";
    statements_.push_back(text.nullable ? "if (" + argument(text) + ") " + call : call);
    checkedByLength_.insert(static_cast<int>(i));
  }
}

}  // namespace LumoGen::Marshal
