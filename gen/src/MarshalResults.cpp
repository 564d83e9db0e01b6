// The results of the forward marshalling: the C result and the out values
// taken into their C++ forms, with the checks and releases of what GTK hands
// over, arrays and lists read element by element.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Guards.hpp"
#include "Irregular.hpp"
#include "Locals.hpp"
#include "MarshalBinder.hpp"
#include "Text.hpp"
#include "Types.hpp"

namespace LumoGen::Marshal {

// Gtk.Widget or a class that descends from it.
bool Binder::isWidgetClass(const EntityRef* entity) const {
  if (entity == nullptr || entity->kind != EntityRef::Kind::Class) return false;
  if (entity->name == "Gtk.Widget") return true;
  const std::vector<ObjectLink> chain = model_.ancestors(entity->object());
  return std::any_of(chain.begin(), chain.end(), [](const ObjectLink& a) { return a.name == "Gtk.Widget"; });
}

// A widget's getter of a widget it lends, taking nothing but the receiver:
// it answers a widget the receiver refers to (its parent or toplevel, one
// of its children), never one made for the caller. A child is never
// floating (its parent sank it); a parent that is floating is its maker's,
// who hands it on later. The result takes a plain reference, and asks no
// floating question (see the ownership census).
bool Binder::answersHeldWidget(const Shape& s, Transfer transfer) const {
  return transfer == Transfer::None && op_.role == Role::Method && c_.parameters.empty() &&
         c_.name.rfind("get_", 0) == 0 && isWidgetClass(op_.ownerEntity) && isWidgetClass(s.entity);
}

// Converts a C value (a result or an out cell) to its C++ form.
void Binder::addResult(const Shape& s, Transfer transfer, bool nullable, const std::string& c) {
  std::string type;
  std::string value;
  switch (s.kind) {
    case Kind::Bool:
      type = "bool";
      value = c + " != 0";
      break;
    case Kind::Scalar:
      type = s.cpp;
      value = "static_cast<" + s.cpp + ">(" + c + ")";
      break;
    case Kind::Character:
      type = s.cpp;
      value = "Lumo::Base::unicharToChar(" + Text::quote(op_.name) + ", static_cast<std::uint32_t>(" + c + "))";
      break;
    case Kind::Enum:
      type = s.cpp;
      value = s.cpp + "::toEnum(static_cast<std::int32_t>(" + c + "))";
      break;
    case Kind::Flags:
      type = "std::vector<" + s.cpp + ">";
      value = "Lumo::Base::wordToGFlags<" + s.cpp + ">(static_cast<::guint>(" + c + "))";
      break;
    case Kind::Text: {
      if (transfer != Transfer::None) {
        // A C cast: some texts come as guchar* (gtk_selection_data_get_text).
        adoptions_.push_back("const std::unique_ptr<char, void (*)(gpointer)> " + Locals::derived("owned", c) + "(" +
                             "(char*)(" + c + "), ::g_free);");
      }
      type = nullable ? "std::optional<std::string>" : "std::string";
      if (nullable) {
        value = c + " ? std::optional<std::string>((const char*)(" + c + ")) : std::nullopt";
      } else {
        check(c);
        value = "std::string((const char*)(" + c + "))";
      }
      break;
    }
    case Kind::Pointer:
      type = "gpointer";
      value = "static_cast<gpointer>(" + c + ")";
      break;
    case Kind::Runtime: {
      const std::string& make = transfer == Transfer::None ? s.runtime->borrowed : s.runtime->adopted;
      if (make.empty()) {
        fail("a " + s.qualified + " handed over");
        return;
      }
      type = nullable ? optionalOf(s.cpp) : s.cpp;
      value = adopt(s.cpp, applied(make, "(" + s.runtime->cType + "*)(" + c + ")"), nullable, c);
      break;
    }
    case Kind::Object:
    case Kind::Record: {
      heldWidgetResult_ = answersHeldWidget(s, transfer);
      const std::string make = heldWidgetResult_ ? "Lumo::Base::refObject<" + s.cpp + ">" : wrapping(s, transfer);
      if (make.empty()) return;
      type = nullable ? optionalOf(s.cpp) : s.cpp;
      value = adopt(s.cpp, make + "((" + s.cpp + "::CType*)(" + c + "))", nullable, c);
      break;
    }
    default: fail(s.reason.empty() ? "a result of this type" : s.reason); return;
  }
  results_.push_back({type, value});
}

// Takes the C value `c` into its wrapper `wrapped<c>`, made by `make`, and
// gives the expression of the result. An optional one is adopted at once;
// a plain one has its NULL check first. Every adoption that cannot fail
// comes before the first check, so a failing check releases what GTK
// handed over.
std::string Binder::adopt(const std::string& cpp, const std::string& make, bool nullable, const std::string& c) {
  const std::string wrapper = Locals::derived("wrapped", c);
  if (nullable) {
    adoptions_.push_back(optionalOf(cpp) + " " + wrapper + " = " + c + " ? " + optionalOf(cpp) + "(" + make +
                         ") : std::nullopt;");
  } else {
    checkedAdoptions_.push_back(nullCheck(c));
    checkedAdoptions_.push_back(cpp + " " + wrapper + " = " + make + ";");
  }
  return "std::move(" + wrapper + ")";
}

// A local returned on its own is moved implicitly; an explicit move would
// prevent copy elision.
std::string Binder::returnedAlone(const std::string& value) {
  const std::string move = "std::move(";
  if (value.rfind(move, 0) == 0 && value.back() == ')' && value[move.size()] != '*') {
    return value.substr(move.size(), value.size() - move.size() - 1);
  }
  return value;
}

std::string Binder::wrapping(const Shape& s, Transfer transfer) {
  const bool owned = transfer != Transfer::None;
  // The runtime's GValue holds its C value in place: a copy, or the block's
  // value taken over.
  if (s.qualified == "GObject.Value") return owned ? "Lumo::Base::wrapGValuePtr" : "Lumo::Base::newGValueFromPtr";
  switch (s.holding) {
    case Types::Holding::Object:
    case Types::Holding::Interface:
      // A constructor's object, made by the call: its wrapper may be a fresh one.
      if (op_.role == Role::Constructor) {
        return owned ? "Lumo::Base::wrapMadeObject<" + s.cpp + ">" : "Lumo::Base::newMadeObject<" + s.cpp + ">";
      }
      return owned ? "Lumo::Base::wrapObject<" + s.cpp + ">" : "Lumo::Base::newObject<" + s.cpp + ">";
    case Types::Holding::Boxed:
      return owned ? "Lumo::Base::wrapBoxed<" + s.cpp + ">" : "Lumo::Base::newBoxed<" + s.cpp + ">";
    case Types::Holding::Plain:
      if (owned) return "Lumo::Base::wrapPtr<" + s.cpp + ">";
      return departuresOfType(s.entity).keptByGtk ? "Lumo::Base::viewPtr<" + s.cpp + ">"
                                                  : "Lumo::Base::newPtr<" + s.cpp + ">";
    case Types::Holding::Opaque:
    case Types::Holding::PlainInterface:
      if (owned) {
        fail("an opaque record handed over");
        return "";
      }
      return "Lumo::Base::viewPtr<" + s.cpp + ">";
    default: fail("a result of an unbound type"); return "";
  }
}

// The NULL check of the C value `c`. On a receiver GTK may have destroyed
// (an object of GTK's own, whose guards the library has), the failure says
// so where it was. A result the table keeps as a failure says how to ask
// first.
std::string Binder::nullCheck(const std::string& c) {
  const bool objectReceiver = op_.role == Role::Method && c_.instance && c_.instance->type.entity() &&
                              (Types::holdingOf(*c_.instance->type.entity()) == Types::Holding::Object ||
                               Types::holdingOf(*c_.instance->type.entity()) == Types::Holding::Interface);
  const bool gtkReceiver = !op_.owner.empty() && Types::namespaceOf(op_.owner) == "Gtk";
  const std::string answer =
      c == Locals::result && !departures_.resultNullFails.empty() ? ", " + Text::quote(departures_.resultNullFails) : "";
  if (!objectReceiver || !gtkReceiver) {
    return "Lumo::Base::checkUnexpectedReturnNULL(" + Text::quote(op_.name) + ", " + c + answer + ");";
  }
  headers_.insert(Guards::header);
  return "Guards::checkResultOn(" + Text::quote(op_.name) + ", Guards::pointerOf<::GObject>(self), " + c + answer +
         ");";
}

void Binder::result() {
  const Parameter& r = c_.result;
  if (op_.role == Role::Constructor) {
    Shape s;
    s.kind = Kind::Object;
    s.qualified = op_.owner;
    s.cpp = Types::cppName(op_.owner);
    s.holding = Types::holdingOf(*op_.ownerEntity);
    types_.insert(op_.ownerEntity);
    hasResult_ = true;
    addResultFront(s, r.transfer, Irregular::resultOptional(c_));
    return;
  }
  const Shape s = shape(r.type);
  if (pointsBeyondItsType(s, r.type)) return;
  resultKind_ = s.kind;
  // A GError says what a boolean result would: the call returns nothing (or its out values).
  if (s.kind == Kind::Void || (c_.throws && r.type.name == "gboolean")) {
    finishArrays();
    return;
  }
  hasResult_ = true;
  if (s.kind == Kind::Array) {
    resultArray();
  } else if (s.kind == Kind::List) {
    resultList();
  } else if (s.kind == Kind::Unsupported) {
    fail(s.reason.empty() ? "a result of type '" + r.type.name + "'" : s.reason);
  } else {
    addResultFront(s, Guards::lendsResult(c_.cIdentifier) ? Transfer::None : r.transfer, Irregular::resultOptional(c_));
  }
  finishArrays();
}

// The C result comes first among the results.
void Binder::addResultFront(const Shape& s, Transfer transfer, bool nullable) {
  std::vector<Result> outs = std::move(results_);
  results_.clear();
  addResult(s, transfer, nullable, Locals::result);
  shiftSlots(results_.size());
  for (Result& r : outs) results_.push_back(std::move(r));
}

void Binder::shiftSlots(std::size_t by) {
  for (std::size_t& slot : pendingSlots_) slot += by;
}

// `transfer` says whether the elements are the caller's (Full); `pointers`
// whether the container holds pointers to records or the records themselves.
std::optional<Binder::ElementConversion> Binder::elementConversion(const TypeRef& element, Transfer transfer, bool pointers) {
  const Shape e = shape(element);
  const bool owned = transfer == Transfer::Full;
  ElementConversion out;
  out.type = e.cpp;
  switch (e.kind) {
    case Kind::Text:
      out.type = "std::string";
      out.convert = "std::string(static_cast<const char*>(element))";
      if (owned) out.freeElement = "::g_free(element);";
      return out;
    case Kind::Scalar:
      out.convert = "static_cast<" + e.cpp + ">(element)";
      return out;
    case Kind::Object: {
      const std::string make = owned ? "Lumo::Base::wrapObject<" : "Lumo::Base::newObject<";
      out.convert = make + e.cpp + ">((" + e.cpp + "::CType*)(element))";
      return out;
    }
    case Kind::Runtime: {
      const std::string& make = owned ? e.runtime->adopted : e.runtime->borrowed;
      if (make.empty()) break;
      out.convert = applied(make, "(" + e.runtime->cType + "*)(element)");
      return out;
    }
    case Kind::Record: {
      if (!pointers && !Types::isPointerValue(e.qualified)) {
        // Structures end to end in GTK's block: each is copied out of it.
        if (e.holding == Types::Holding::Opaque) break;
        const std::string make = wrapping(e, Transfer::None);
        if (make.empty()) return std::nullopt;
        out.convert = make + "(element)";
        out.byAddress = true;
        return out;
      }
      const std::string make = wrapping(e, owned ? Transfer::Full : Transfer::None);
      if (make.empty()) return std::nullopt;
      out.convert = make + "((" + e.cpp + "::CType*)(element))";
      return out;
    }
    default: break;
  }
  fail(e.reason.empty() ? "elements of '" + element.name + "'" : e.reason);
  return std::nullopt;
}

// Whether a C array of this C type holds pointers ("GtkWidget**") rather
// than the structures themselves ("GdkColor*").
bool Binder::holdsPointers(const std::string& arrayC) {
  const auto last = arrayC.find_last_not_of(" *");
  return last != std::string::npos && std::count(arrayC.begin() + last, arrayC.end(), '*') >= 2;
}

// The C array `c` as its elements are indexed: one the C side types as an
// untyped pointer ("gpointer*" for a block of guint8) through a pointer to
// its numbers; empty where its elements have no C type to index by.
std::string Binder::typedBlock(const TypeRef& t, const std::string& c, const std::string& arrayC) {
  std::string type = arrayC.rfind("const ", 0) == 0 ? arrayC.substr(6) : arrayC;
  if (type.rfind("::", 0) == 0) type = type.substr(2);
  if (type != "gpointer" && type != "gconstpointer" && type != "void*") return c;
  const std::string& element = t.element().name;
  if (scalarTypes().count(element) == 0) {
    fail("an array of '" + element + "' given as an untyped pointer");
    return "";
  }
  return "static_cast<const ::" + element + "*>(" + c + ")";
}

// Statements reading a C array `c` of C type `arrayC` into the vector `out`
// (an optional vector when NULL reads as absent).
void Binder::readArray(const TypeRef& t, Transfer transfer, NullArray ifNull, const std::string& c,
                       const std::string& arrayC, const std::string& length, const std::string& out, std::string& type) {
  // Texts and objects are pointers: a C type that holds none ("gchar**"
  // for an out array, whose cell is a gchar*) is not that of this array.
  const Kind elementKind = shape(t.element()).kind;
  const bool untyped = arrayC.find("gpointer") != std::string::npos || arrayC.find("gconstpointer") != std::string::npos;
  const bool pointerBlock = std::count(arrayC.begin(), arrayC.end(), '*') + (untyped ? 1 : 0) >= 2;
  if ((elementKind == Kind::Text || elementKind == Kind::Object) && !arrayC.empty() && !pointerBlock) {
    fail("an array of pointers whose C type '" + arrayC + "' holds none");
    return;
  }
  const auto e = elementConversion(t.element(), transfer, holdsPointers(arrayC));
  if (!e) return;
  const std::string block = typedBlock(t, c, arrayC);
  if (block.empty()) return;
  const std::string vector = "std::vector<" + e->type + ">";
  std::vector<std::string> loop;
  const std::string present = ifNull == NullArray::Counted ? length + " > 0 && " : "";
  // The length may be an argument: the index is named apart from it.
  const std::string i = Locals::index;
  if (!length.empty()) {
    loop.push_back("for (std::size_t " + i + " = 0; " + present + i + " < static_cast<std::size_t>(" + length + "); ++" +
                   i + ") {");
  } else {
    loop.push_back("for (std::size_t " + i + " = 0; " + present + block + "[" + i + "]; ++" + i + ") {");
  }
  const std::string into = ifNull == NullArray::Absent ? out + "->" : out + ".";
  loop.push_back(std::string("  auto") + (e->byAddress ? "* element = &" : " element = ") + block + "[" + i + "];");
  loop.push_back("  " + into + "push_back(" + e->convert + ");");
  if (!e->freeElement.empty()) loop.push_back("  " + e->freeElement);
  loop.push_back("}");
  if (transfer != Transfer::None) loop.push_back("::g_free(" + c + ");");
  if (ifNull == NullArray::Failure) check(c);
  if (ifNull == NullArray::Counted) {
    const std::string unset = withArguments(departures_.unsetResultCondition);
    statements_after_.push_back("if (" + length + " > 0" + (unset.empty() ? "" : " || " + unset) +
                                ") Lumo::Base::checkUnexpectedReturnNULL(" + Text::quote(op_.name) + ", " + c + ");");
  }
  if (ifNull == NullArray::Absent) {
    type = optionalOf(vector);
    statements_after_.push_back(type + " " + out + ";");
    statements_after_.push_back("if (" + c + " != nullptr) {");
    statements_after_.push_back("  " + out + ".emplace();");
    for (const std::string& line : loop) statements_after_.push_back("  " + line);
    statements_after_.push_back("}");
    return;
  }
  type = vector;
  statements_after_.push_back(type + " " + out + ";");
  for (const std::string& line : loop) statements_after_.push_back(line);
}

// Statements reading a GPtrArray `c` into the vector `out`. The elements
// are taken out without the array's own element release, so whether GTK
// gave the array one or not, an owned element's reference passes to its
// wrapper exactly once.
void Binder::readPointerArray(const TypeRef& t, Transfer transfer, bool nullable, const std::string& c,
                              const std::string& out, std::string& type) {
  const auto e = elementConversion(t.element(), transfer, true);
  if (!e || !e->freeElement.empty()) {
    if (reason_.empty()) fail("a GLib.PtrArray of '" + t.element().name + "'");
    return;
  }
  type = "std::vector<" + e->type + ">";
  std::vector<std::string> lines;
  if (transfer == Transfer::Full) {
    const std::string count = Locals::count;
    const std::string elements = Locals::elements;
    lines.push_back("::gsize " + count + " = 0;");
    lines.push_back("const std::unique_ptr<gpointer, void (*)(gpointer)> " + elements + "(::g_ptr_array_steal(" + c +
                    ", &" + count + "), ::g_free);");
    lines.push_back("::g_ptr_array_unref(" + c + ");");
    lines.push_back("for (::gsize i = 0; i < " + count + "; ++i) {");
    lines.push_back("  auto element = " + elements + ".get()[i];");
  } else {
    lines.push_back("for (::guint i = 0; i < " + c + "->len; ++i) {");
    lines.push_back("  auto element = " + c + "->pdata[i];");
  }
  lines.push_back("  " + out + ".push_back(" + e->convert + ");");
  lines.push_back("}");
  if (transfer == Transfer::Container) lines.push_back("::g_ptr_array_unref(" + c + ");");
  statements_after_.push_back(type + " " + out + ";");
  if (nullable) statements_after_.push_back("if (" + c + " != nullptr) {");
  for (const std::string& line : lines) statements_after_.push_back((nullable ? "  " : "") + line);
  if (nullable) statements_after_.push_back("}");
}

std::string Binder::lengthOf(const TypeRef& t) {
  if (t.lengthIndex < 0) return "";
  auto cell = lengthCells_.find(t.lengthIndex);
  if (cell != lengthCells_.end()) return cell->second;
  if (t.lengthIndex < static_cast<int>(c_.parameters.size())) {
    const Parameter& p = c_.parameters[t.lengthIndex];
    if (p.direction == Direction::In) return argument(p);
  }
  fail("an array whose length is not known");
  return "";
}

void Binder::resultArray() {
  const TypeRef& t = c_.result.type;
  const bool optional = Irregular::resultOptional(c_);
  std::string type;
  if (t.name == "GLib.PtrArray" && !t.elements.empty()) {
    const bool mayBeNull = optional || departures_.nullArrayIsEmpty;
    if (!mayBeNull) check(Locals::result);
    readPointerArray(t, c_.result.transfer, mayBeNull, Locals::result, Locals::resultList, type);
  } else {
    if (t.elements.empty() || (!t.zeroTerminated && t.lengthIndex < 0)) {
      fail("a result array of unknown length");
      return;
    }
    // A terminated array is read up to its end marker; the length GTK
    // writes beside it is a result of its own.
    const std::string length = t.zeroTerminated ? "" : lengthOf(t);
    const bool mayBeEmpty = !length.empty() && departures_.countedResultMayBeEmpty;
    const NullArray ifNull = optional ? NullArray::Absent
                             : mayBeEmpty       ? NullArray::Counted
                                                : NullArray::Failure;
    readArray(t, c_.result.transfer, ifNull, Locals::result, t.cType, length, Locals::resultList, type);
  }
  if (!reason_.empty()) return;
  std::vector<Result> outs = std::move(results_);
  results_.clear();
  results_.push_back({type, "std::move(" + std::string(Locals::resultList) + ")"});
  shiftSlots(1);
  for (Result& r : outs) results_.push_back(std::move(r));
}

void Binder::finishArrays() {
  for (std::size_t i = 0; i < pendingArrays_.size(); ++i) {
    const Parameter& p = *pendingArrays_[i].first;
    const std::string& c = pendingArrays_[i].second;
    if (!p.type.zeroTerminated && p.type.lengthIndex < 0) {
      fail("an out array of unknown length");
      return;
    }
    std::string type;
    const std::string out = Locals::of("values", argument(p));
    const std::string length = lengthOf(p.type);
    // An out argument's allow-none lets the caller pass no cell; only its
    // nullable mark says GTK may leave the array NULL.
    const bool nullable = p.nullable && !p.optional;
    const NullArray ifNull = nullable         ? NullArray::Absent
                             : length.empty() ? NullArray::Failure
                                              : NullArray::Counted;
    readArray(p.type, p.transfer, ifNull, c, dereferenced(p.type.cType), length, out, type);
    results_[pendingSlots_[i]] = {type, "std::move(" + out + ")"};
  }
}

void Binder::resultList() {
  const std::string type = readList(c_.result.type, c_.result.transfer, Locals::result, Locals::resultList);
  if (type.empty()) return;
  std::vector<Result> outs = std::move(results_);
  results_.clear();
  results_.push_back({type, "std::move(" + std::string(Locals::resultList) + ")"});
  shiftSlots(1);
  for (Result& r : outs) results_.push_back(std::move(r));
}

// Statements reading the GList or GSList `c` into the vector `out`; gives
// the vector's type, or nothing when the elements cannot be converted.
std::string Binder::readList(const TypeRef& t, Transfer transfer, const std::string& c, const std::string& out) {
  if (t.elements.empty()) {
    fail("a list of unknown elements");
    return "";
  }
  const auto e = elementConversion(t.element(), transfer, true);
  if (!e) return "";
  const bool nullElements = departures_.listHoldsNull;
  const std::string elementType = nullElements ? optionalOf(e->type) : e->type;
  const std::string convert =
      nullElements ? "element ? " + elementType + "(" + e->convert + ") : std::nullopt" : e->convert;
  const std::string type = "std::vector<" + elementType + ">";
  const bool singly = t.name == "GLib.SList";
  const std::string cellType = singly ? "::GSList*" : "::GList*";
  statements_after_.push_back(type + " " + out + ";");
  // One allocation for the whole list: walking the cells twice costs less than regrowing.
  statements_after_.push_back(out + ".reserve(" + (singly ? "::g_slist_length" : "::g_list_length") + "(const_cast<" +
                              cellType + ">(" + c + ")));");
  statements_after_.push_back("for (auto* cell = " + c + "; cell != nullptr; cell = cell->next) {");
  statements_after_.push_back("  auto element = cell->data;");
  statements_after_.push_back("  " + out + ".push_back(" + convert + ");");
  if (!e->freeElement.empty()) statements_after_.push_back("  " + e->freeElement);
  statements_after_.push_back("}");
  if (transfer != Transfer::None) {
    statements_after_.push_back(std::string(singly ? "::g_slist_free" : "::g_list_free") + "(" + c + ");");
  }
  return type;
}

}  // namespace LumoGen::Marshal
