// The signature strings of signal makers, read off the installed GIR: one
// letter per C argument after the result's, doubles as "d".
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "CallbackMarshal.hpp"
#include "../support/GtkModel.hpp"
#include "Types.hpp"
#include "emit/ObjectsSignals.hpp"

using namespace LumoGen;

namespace {

// Returns a pointer into the model's own lists, so it is good only as long as the model is. Both
// lists are searched because signals of interfaces such as Editable count too; a matching type
// without the signal ends in null.
const Callable* signalOf(const Model& model, const std::string& type, const std::string& signal) {
  for (const auto* list : {&model.main().classes, &model.main().interfaces}) {
    for (const ObjectType& o : *list) {
      if (o.name != type) continue;
      for (const Callable& s : o.signals) {
        if (s.name == signal) return &s;
      }
    }
  }
  return nullptr;
}

}  // namespace

TEST(SignatureLetters, SignalsCarryTheLettersOfTheirCArguments) {
  const Model& model = gtkModel();
  // Keys are bare type names. "vpdp" reads as void result, the button, the double value, the user
  // data; in "vpwpwp" the two unsigned integers are "w", while the signed length of "insert-text"
  // is "W".
  const std::map<std::pair<std::string, std::string>, std::string> expected = {
      {{"ScaleButton", "value-changed"}, "vpdp"},   {{"GestureStylus", "down"}, "vpddp"},
      {{"Editable", "insert-text"}, "vppWpp"},      {{"TextBuffer", "insert-text"}, "vpppWp"},
      {{"EntryBuffer", "inserted-text"}, "vpwpwp"}, {{"Container", "set-focus-child"}, "vppp"},
      {{"Statusbar", "text-popped"}, "vpwpp"},
  };
  for (const auto& [signal, letters] : expected) {
    SCOPED_TRACE(signal.first + " " + signal.second);
    const Callable* callable = signalOf(model, signal.first, signal.second);
    ASSERT_NE(callable, nullptr);
    const std::string owner = "Gtk." + signal.first;
    const auto ownerEntity = model.lookup(owner);
    ASSERT_TRUE(ownerEntity);
    // GIR lists neither the emitting instance nor the user data among a signal's parameters, but
    // the expected letters count both, so the analysis runs on this callback form and not on the
    // signal itself.
    const Callable emitted = Signals::asCallback(model, *callable, owner, Types::cTypeOf(*ownerEntity));
    // Accepts whatever entity it is asked about, so this predicate cannot make the analysis fail.
    const auto everyType = [](const std::string&, const EntityRef&) { return true; };
    const auto analysis = CallbackMarshal::analyse(model, emitted, everyType);
    ASSERT_TRUE(analysis) << analysis.error;
    EXPECT_EQ(analysis->letters(), letters);
  }
}
