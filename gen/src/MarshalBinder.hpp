// What the units of the forward marshalling share: the shape a GIR type
// takes, the texts of C types, and the binder of one operation, whose members
// each unit defines for its part (Marshal.cpp the run and the assembling of
// the body, the others as the sections below name them).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Guards.hpp"
#include "Irregular.hpp"
#include "Marshal.hpp"
#include "Model.hpp"
#include "Types.hpp"

namespace LumoGen::Marshal {

const std::map<std::string, std::string>& scalarTypes();

enum class Kind {
  Void, Bool, Scalar,
  Character,  // a gunichar: a char32_t, checked to be a code point both ways
  Text, Enum, Flags, Object, Record, Array, List, Callback,
  Pointer,  // an untyped C pointer, passed and returned as it is
  Runtime,  // a value the runtime wraps itself (GVariant, GClosure, GParamSpec, GError)
  Unsupported
};

struct Shape {
  Kind kind = Kind::Unsupported;
  std::string cpp;        // the C++ value type
  std::string qualified;  // the entity of enumerations, objects and records
  const EntityRef* entity = nullptr;  // that entity, when the shape is of a type the GIR writes
  Types::Holding holding = Types::Holding::Unbound;
  const Types::RuntimeWrapper* runtime = nullptr;
  std::string reason;
};

std::string applied(const std::string& expression, const std::string& operand);
std::string dereferenced(const std::string& cType);
std::string globalC(const std::string& cType);
std::string castTo(const std::string& cType, const std::string& expression);
std::string optionalOf(const std::string& type);

class Binder {
 public:
  Binder(const Model& model, const Operation& op, const Available& available)
      : model_(model), op_(op), c_(*op.callable), departures_(Irregular::of(c_.cIdentifier)), available_(available) {}

  Bound run();

 private:
  struct Result {
    std::string type;
    std::string value;
  };

  // How one element of a C array or list becomes a C++ value.
  struct ElementConversion {
    std::string type;         // the C++ element type
    std::string convert;      // of `element`
    std::string freeElement;  // releases what the conversion copied, for owned elements
    bool byAddress = false;   // records end to end: `element` is the address of one
  };

  // What a NULL C array reads as.
  enum class NullArray {
    Absent,   // an optional list: the GIR says GTK may give NULL
    Failure,  // GTK gives NULL only when it fails: reported naming the operation
    // An out array GTK counts in a cell of its own. GLib allocates no block
    // for none, and GTK answers "no" with NULL and a count of none or less:
    // both are the empty list. NULL with elements counted is the failure.
    Counted,
  };

  static constexpr std::string_view vectorPrefix = "const std::vector<";
  static constexpr std::string_view vectorSuffix = ">& ";

  // ---- the run and the assembling (Marshal.cpp)

  void fail(const std::string& why);
  const Namespace* calleeNamespace() const;
  std::string calleeName() const;
  bool declaredByItsHeaders() const;
  bool takesValueArrays() const;
  std::vector<std::string> bracedParameters() const;
  bool runsNoHandler() const;
  bool definableInHeader() const;
  static std::string join(const std::vector<std::string>& parts, const std::string& separator);
  std::string returnType() const;
  std::string body(const std::string& sitePath) const;

  // ---- the checks before the call (MarshalChecks.cpp)

  void preconditions();
  Guards::ArgumentName guardArgument();
  std::string argumentNamed(const std::string& girName, const std::string& user);
  std::string withArguments(const std::string& text);
  static const Irregular::Departures& departuresOfType(const EntityRef* type);
  std::vector<std::string> unfilledRecords();
  std::vector<std::string> sameLengths();
  void requirePermutationOfChildren(const std::string& parentIter);
  void textLengths();

  // ---- the shapes of the types (MarshalShapes.cpp)

  Shape shape(const TypeRef& raw);
  std::string cppParameterType(const Shape& s, bool nullable);

  // ---- in arguments (MarshalArguments.cpp)

  std::string sizeOf(const Parameter& array);
  void hidden();
  bool callbackWithUserData(const TypeRef& t) const;
  void instance();
  std::string pointerOf(const Shape& s, const Parameter& p, const std::string& wrapper);
  void parameter(std::size_t index);
  void lengthOrHidden(std::size_t index);
  void lengthCell(const Parameter& p);
  bool pointsBeyondItsType(const Shape& s, const TypeRef& t);
  void inParameter(const Parameter& p);
  void inCallback(const Parameter& p);
  std::string textCopy(const Parameter& p, const std::string& name, const std::string& cName);
  std::string textElement(const TypeRef& element, const std::string& text);
  std::string transferText(const Parameter& p, const std::string& pointer);
  void inArray(const Parameter& p);
  void inList(const Parameter& p);
  // GIR argument names; "major" and "minor" are macros of some C libraries.
  std::string argument(const Parameter& p) { return argumentName(p); }
  std::string local(const Parameter& p) { return Locals::of("c", argument(p)); }

  // ---- out and in-out arguments (MarshalOutArguments.cpp)

  void outParameter(const Parameter& p);
  void emptyWhenFalse(const Parameter& p, const Shape& s, const std::string& c);
  void inOutParameter(const Parameter& p);
  void callerAllocated(const Parameter& p, const Shape& s);
  static std::string ownAllocation(const EntityRef* entity);
  void outList(const Parameter& p);
  void outArray(const Parameter& p);

  // ---- results (MarshalResults.cpp)

  bool isWidgetClass(const EntityRef* entity) const;
  bool answersHeldWidget(const Shape& s, Transfer transfer) const;
  void addResult(const Shape& s, Transfer transfer, bool nullable, const std::string& c);
  std::string adopt(const std::string& cpp, const std::string& make, bool nullable, const std::string& c);
  static std::string returnedAlone(const std::string& value);
  std::string wrapping(const Shape& s, Transfer transfer);
  std::string nullCheck(const std::string& c);
  void result();
  void addResultFront(const Shape& s, Transfer transfer, bool nullable);
  void shiftSlots(std::size_t by);
  std::optional<ElementConversion> elementConversion(const TypeRef& element, Transfer transfer, bool pointers);
  static bool holdsPointers(const std::string& arrayC);
  std::string typedBlock(const TypeRef& t, const std::string& c, const std::string& arrayC);
  void readArray(const TypeRef& t, Transfer transfer, NullArray ifNull, const std::string& c,
                 const std::string& arrayC, const std::string& length, const std::string& out, std::string& type);
  void readPointerArray(const TypeRef& t, Transfer transfer, bool nullable, const std::string& c,
                        const std::string& out, std::string& type);
  std::string lengthOf(const TypeRef& t);
  void resultArray();
  void finishArrays();
  void resultList();
  std::string readList(const TypeRef& t, Transfer transfer, const std::string& c, const std::string& out);
  void check(const std::string& c) { statements_after_.push_back(nullCheck(c)); }

  const Model& model_;
  const Operation& op_;
  const Callable& c_;
  const Irregular::Departures& departures_;  // where GTK does what its GIR does not say
  const Available& available_;
  std::set<int> hidden_;
  std::set<int> checkedByLength_;  // texts whose length check is their check
  std::string selfPointer_ = "Lumo::Base::unsafeManagedPtrCastPtr(self)";  // the receiver's C pointer
  std::map<int, std::string> lengthCells_;
  std::map<int, std::string> callbackArguments_;  // user data and destroy notify of callback arguments
  std::vector<std::pair<const Parameter*, std::string>> pendingArrays_;
  std::vector<std::size_t> pendingSlots_;
  std::vector<std::string> params_;
  std::vector<std::string> statements_;
  std::vector<std::string> cArgs_;
  std::vector<std::string> adoptions_;  // results and cells taken into RAII owners, before any check
  std::vector<std::string> checkedAdoptions_;  // NULL checks, each followed by its wrapper
  std::vector<std::string> statements_after_;
  std::vector<std::string> guardNotes_;  // after the call: what later guards look at
  std::string replacement_;              // the guard called in place of GTK's function, if any
  std::vector<Result> results_;
  EntitySet types_;
  std::set<std::string> headers_;
  bool hasResult_ = false;
  Kind resultKind_ = Kind::Void;
  bool frameless_ = false;  // written without a call-chain frame
  bool heldWidgetResult_ = false;  // the result is a widget the receiver lends (answersHeldWidget)
  std::string reason_;
};

}  // namespace LumoGen::Marshal
