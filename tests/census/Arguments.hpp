// Calling an operation through its typelib entry with stand-in arguments:
// zeros, a short text, the first meaningful enumeration value, zeroed records,
// and fresh instances for objects. A census supplies the arguments it is
// about itself.
#pragma once

#include <girepository.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Introspection.hpp"

namespace Census {

struct Slot {
  std::string name;
  GIArgInfo* arg = nullptr;
  GITypeInfo* type = nullptr;
  std::shared_ptr<GIBaseInfo> argHeld, typeHeld;  // the references to arg and type
  GType objectType = G_TYPE_NONE;  // the class or interface of an object argument
  bool nullable = false;
  bool described = false;  // an array's length, or a callback's data or destroy notification
};

// A census's own stand-in for an argument, or nullopt for the default. It
// runs twice: once in the test program to decide whether the operation can
// be called at all (`making` false: answer with any non-empty value), and
// once in the child to make the real argument.
using Supply = std::function<std::optional<GIArgument>(const Slot& slot, bool making)>;

struct Prepared {
  std::vector<GIArgument> in;
  std::vector<GIArgument> out;
  std::vector<std::pair<std::string, GObject*>> objects;  // the fresh instances, by argument name
};

// Whether every argument but the receiver can be stood in for.
bool callable(const Operation& op, const Supply& supply);

// The in-arguments other than the receiver, and storage for the out-values.
Prepared prepare(const Operation& op, const Supply& supply);

// Calls with the receiver first (for a method); false when GTK reports an error.
bool invoke(const Operation& op, gpointer receiver, Prepared& prepared, GIArgument& result);

// Calls with GTK's criticals counted from here on, then lets GTK handle and
// draw what the call changed, as a user would see it; answers "returned".
std::string callCounted(const Operation& op, gpointer receiver, const Supply& supply);

// The argument slots of an operation, without the receiver.
std::vector<Slot> slotsOf(const Operation& op);

// Whether a census can call the operation with the stand-ins on a fresh
// receiver: one that waits for no answer, whose receiver's class is made
// without arguments, and that takes no text iterator (no zero-filled record
// can stand in for one: the library refuses it before GTK is called).
bool callableWithStandIns(const Operation& op);

// A fresh container of `type` that is no window (a box for any container),
// or nullptr.
GtkWidget* freshContainer(GType type);

// A fresh container of `type` holding `widget`, or nullptr where none takes it.
GtkWidget* freshHolderOf(GType type, GtkWidget* widget);

// A stand-in of `pointer` for the argument named `argument`, the default for
// the others.
Supply pointerFor(const std::string& argument, gpointer pointer);

}  // namespace Census
