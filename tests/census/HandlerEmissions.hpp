// The methods the census of re-entry from handlers tries, its receivers
// filled and followed by the program's code, and what each method emits
// alone: recorded once a test run, for every shard, and read back.
#pragma once

#include <gtk/gtk.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "HandlerProgram.hpp"
#include "Introspection.hpp"

namespace Census::HandlerReentry {

// A method on a receiver: tried as the outer call (in one of its
// variants), or as the program's (setting a property by name, for the
// buildable's entry).
struct Method {
  const Operation* op;
  GType receiver;
  int variant;
  std::string property;
  Method(const Operation* op, GType receiver, int variant = 0, std::string property = {})
      : op(op), receiver(receiver), variant(variant), property(std::move(property)) {}
  bool operator<(const Method& other) const {
    return std::tie(op->symbol, receiver, variant, property) <
           std::tie(other.op->symbol, other.receiver, other.variant, other.property);
  }
};

// The methods of a class made without arguments, of its own classes and
// interfaces (but the shared ones, whose runs emit what the census does
// not follow), on a receiver of that class.
const std::vector<Method>& methodsOn(GType type);

// Every method of a class made without arguments, once, on its own class
// or the nearest made without arguments.
std::vector<Method> outerCandidates();

void settle();

// The receiver filled and followed; the program's code armed for `inner`
// at its run `at` (none for 0). For an outer call `guarding` (none for
// none), what GTK frees from here on is made unreadable.
GObject* prepared(GType type, const Method* inner, std::size_t at, const Method* guarding, Kind kind = Kind::Usual);

// What one method's run on a fresh filled receiver emitted.
struct Emitted {
  std::size_t runs = 0;  // of the program's code
  GType model = G_TYPE_NONE;
  std::vector<std::string> places;
  bool stood = false;  // some run was told where it stands (a row, a page, a context)
  // The runs a call is made at: the first and the last in each signal or
  // callback, with their moments.
  std::map<std::size_t, Moment> moments;
  // A change GTK tells the program of, by a signal of the receiver or its
  // model: the program's code may make it.
  bool changes() const {
    return std::any_of(places.begin(), places.end(), [](const auto& p) { return p != "callback"; });
  }
};

// Whether two calls ran the program's code alike: as often, in the same
// places, told alike where they stand.
bool sameRun(const Emitted& a, const Emitted& b);

constexpr unsigned secondsPerCall = 3;

// What every method of every receiver class emits, and of the models the
// receivers show.
std::map<Method, Emitted> allEmissions();

// A line a method: "symbol receiver variant runs model places...".
void writeEmissions(const std::map<Method, Emitted>& emitted, const std::string& path);

// The emissions are recorded once a test run, by a test of their own that
// the shards require, and read from its file (LUMO_HANDLER_EMISSIONS);
// without it, here.
std::map<Method, Emitted> recordedEmissions();

}  // namespace Census::HandlerReentry
