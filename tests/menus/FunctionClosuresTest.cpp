// Closures made from C++ functions (newGClosureFromFunction): an accelerator
// runs one with GTK's arguments and takes its result, the function and its
// captures go once with the closure, and an exception that leaves it ends at
// the top-level handler with the report a signal's handler gives.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/GClosure.hpp"
#include "MenusFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace Gdk = Lumo::Gdk;
namespace lb = Lumo::Base;
using namespace Menus;

// Connecting, activating and disconnecting an accelerator must use the same key and modifiers, so
// they share this value. At namespace scope, the lambdas of the death test can use it without a
// capture.
const std::vector<Gdk::ModifierType> control{Gdk::ModifierTypeControlMask};

// Counts the copies of itself alive: a capture destroyed twice takes the
// count below zero, one never destroyed keeps it above.
struct Capture {
  explicit Capture(int& live) : live(&live) { ++live; }
  // Declaring the copy constructor suppresses the implicit move, so moving a lambda that holds a
  // Capture copies it and the count stays balanced.
  Capture(const Capture& other) : live(other.live) { ++*live; }
  // Assignment would replace the pointer without adjusting either counter, and the destructor
  // would then decrement the wrong one.
  Capture& operator=(const Capture&) = delete;
  ~Capture() { --*live; }
  int* live;
};

TEST(FunctionClosure, AnAcceleratorRunsItWithGtksArgumentsAndTakesItsResult) {
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  const Gtk::AccelGroup group = Gtk::accelGroupNew();
  Gtk::windowAddAccelGroup(window, group);
  // The lambda holds this by reference, so the test can change handled between activations without
  // connecting another closure.
  struct Heard {
    int runs = 0;
    bool handled = true;
    std::uint32_t key = 0;
    std::vector<Gdk::ModifierType> modifiers;
    const void* acceleratable = nullptr;
  } heard;
  int saveCaptures = 0;
  Gtk::accelGroupConnect(
      group, GDK_KEY_s, control, {Gtk::AccelFlagsVisible},
      lb::newGClosureFromFunction([&heard, capture = Capture(saveCaptures)](
                                      const Gtk::AccelGroup&, const Lumo::GObject::Object& acceleratable,
                                      std::uint32_t key, const std::vector<Gdk::ModifierType>& modifiers) {
        ++heard.runs;
        heard.key = key;
        heard.modifiers = modifiers;
        heard.acceleratable = acceleratable.managedPtr().peek();
        return heard.handled;
      }));
  // The temporary lambdas are gone by now, which leaves the one copy inside the closure.
  EXPECT_EQ(saveCaptures, 1);
  EXPECT_TRUE(Gtk::accelGroupsActivate(window, GDK_KEY_s, control));
  EXPECT_EQ(heard.runs, 1);
  EXPECT_EQ(heard.key, static_cast<std::uint32_t>(GDK_KEY_s));
  EXPECT_EQ(heard.modifiers, control);
  EXPECT_EQ(heard.acceleratable, cOf(window));
  heard.handled = false;
  // The function's false becomes the activation's result. The run count of 2 shows that it did
  // run, so false does not mean that no accelerator was found.
  EXPECT_FALSE(Gtk::accelGroupsActivate(window, GDK_KEY_s, control));
  EXPECT_EQ(heard.runs, 2);

  // A function that takes fewer arguments than GTK gives leaves the rest.
  int quits = 0;
  int quitCaptures = 0;
  Gtk::accelGroupConnect(group, GDK_KEY_q, control, {},
                         lb::newGClosureFromFunction([&quits, capture = Capture(quitCaptures)] {
                           ++quits;
                           return true;
                         }));
  EXPECT_TRUE(Gtk::accelGroupsActivate(window, GDK_KEY_q, control));
  EXPECT_EQ(quits, 1);

  // The group holds each closure, which holds its function: the function
  // goes, its captures once, when the closure goes.
  EXPECT_TRUE(Gtk::accelGroupDisconnectKey(group, GDK_KEY_s, control));
  EXPECT_EQ(saveCaptures, 0);
  EXPECT_EQ(quitCaptures, 1);
  // The group outlives the window, since the wrapper here still holds it, and the closure for q
  // stays connected until it is disconnected below.
  Gtk::windowRemoveAccelGroup(window, group);
  Gtk::widgetDestroy(window);
  // This must come before the scope ends: quitCaptures is declared after group and dies first, so
  // a closure still held by the group would decrement an int that is gone.
  EXPECT_TRUE(Gtk::accelGroupDisconnectKey(group, GDK_KEY_q, control));
  EXPECT_EQ(quitCaptures, 0);
}

TEST(FunctionClosure, InvokedDirectlyItReadsItsArgumentsAndConvertsItsResult) {
  int captures = 0;
  // The optional lets the test give up its reference at a chosen point and watch the capture go
  // with it.
  std::optional<lb::GClosure> closure = lb::newGClosureFromFunction(
      [capture = Capture(captures)](std::int32_t n, const std::string& text, const lb::GValue& any) {
        return text + std::to_string(n) + (G_VALUE_HOLDS_DOUBLE(any.cValue()) ? " and a double" : " and another");
      });
  const std::vector<lb::GValue> arguments = {lb::toGValue(std::int32_t{7}), lb::toGValue("seven "),
                                             lb::toGValue(2.5)};
  lb::GValue result = lb::newGValue(G_TYPE_STRING);
  // The count must match the array: three values for three parameters. With 7, "seven " and 2.5
  // the function joins "seven ", "7" and " and a double".
  g_closure_invoke(lb::unsafeManagedPtrGetPtr(*closure), result.cValue(), 3, lb::callerBlock(arguments), nullptr);
  EXPECT_EQ(lb::fromGValue<std::string>(result), "seven 7 and a double");
  EXPECT_EQ(captures, 1);
  closure.reset();  // its last holder lets go
  EXPECT_EQ(captures, 0);

  // A result the caller takes as another type GLib converts to.
  const lb::GClosure number = lb::newGClosureFromFunction([] { return std::int32_t{42}; });
  // The caller fixes the result's type before the invocation. The function gives the integer 42,
  // which is converted to fit and read back as 42.0.
  lb::GValue asDouble = lb::newGValue(G_TYPE_DOUBLE);
  g_closure_invoke(lb::unsafeManagedPtrGetPtr(number), asDouble.cValue(), 0, nullptr, nullptr);
  EXPECT_EQ(lb::fromGValue<double>(asDouble), 42.0);
}

struct Refusal {
  const char* what;
  std::function<void()> run;
  // This is part of a regular expression, so parentheses meant literally have to be escaped.
  const char* report;  // the report's first words after the program's name
};

TEST(FunctionClosureDeathTest, AnExceptionOrARefusedArgumentEndsAtTheTopLevelHandler) {
  // In this style the child process runs the test binary afresh up to the dying statement instead
  // of continuing from a bare fork, which matters where libraries may have started threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The cases share this ending: the type of the error and the C callback it was caught in. The
  // newline makes the report end there.
  const std::string entry = " \\(Lumo::Base::Error, uncaught in C callback lumo_base_run_FunctionClosure\\)\n";
  const std::vector<Refusal> refusals = {
      {"an accelerator's function refusing",
       [] {
         const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
         const Gtk::AccelGroup group = Gtk::accelGroupNew();
         Gtk::windowAddAccelGroup(window, group);
         Gtk::accelGroupConnect(group, GDK_KEY_s, control, {}, lb::newGClosureFromFunction([]() -> bool {
                                  // The byte E9 with nothing after it is not valid UTF-8, so
                                  // labelSetText throws and the return below is not reached.
                                  Gtk::labelSetText(Gtk::labelNew(""), "caf\xe9");
                                  return true;
                                }));
         Gtk::accelGroupsActivate(window, GDK_KEY_s, control);
       },
       // GTK runs an accelerator's closure as a handler of the group's "accel-activate".
       "\"accel-activate\" handler, a closure made by newGClosureFromFunction: labelSetText: the text is not "
       "UTF-8[^\n]*"},
      {"a signal's closure",
       [] {
         const Gtk::Button button = Gtk::buttonNew();
         const lb::GClosure closure =
             lb::newGClosureFromFunction([] { throw lb::Error("saveFile", "the disk is full"); });
         // The closure is connected through GLib directly, so the report shows that the signal's
         // name is found without the library's own connect functions.
         g_signal_connect_closure(cOf(button), "clicked", lb::unsafeManagedPtrGetPtr(closure), FALSE);
         Gtk::buttonClicked(button);
       },
       "\"clicked\" handler, a closure made by newGClosureFromFunction: saveFile: the disk is full"},
      {"more arguments than given",
       [] {
         // Surplus arguments are ignored, but missing ones cannot be made up: two parameters
         // against one value is refused. The name appears twice in the report, first for the
         // closure's origin and then for the failing operation.
         const lb::GClosure closure = lb::newGClosureFromFunction([](std::int32_t, std::int32_t) {});
         const lb::GValue one = lb::toGValue(std::int32_t{1});
         g_closure_invoke(lb::unsafeManagedPtrGetPtr(closure), nullptr, 1, one.cValue(), nullptr);
       },
       "closure made by newGClosureFromFunction: newGClosureFromFunction: the function takes 2 argument\\(s\\); "
       "the closure was given 1"},
      {"an argument of another type",
       [] {
         // An integer is not accepted for a string parameter. Arguments are counted from 1 in the
         // report.
         const lb::GClosure closure = lb::newGClosureFromFunction([](const std::string&) {});
         const lb::GValue one = lb::toGValue(std::int32_t{1});
         g_closure_invoke(lb::unsafeManagedPtrGetPtr(closure), nullptr, 1, one.cValue(), nullptr);
       },
       "closure made by newGClosureFromFunction: newGClosureFromFunction: argument 1: [^\n]*"},
      {"a wrapper given NULL",
       [] {
         const lb::GClosure closure = lb::newGClosureFromFunction([](const Gtk::Button&) {});
         // A fresh GValue of an object type holds NULL. A parameter that is a plain wrapper
         // reference has no way to express that, so the argument is refused.
         lb::GValue none = lb::newGValue(GTK_TYPE_BUTTON);
         g_closure_invoke(lb::unsafeManagedPtrGetPtr(closure), nullptr, 1, none.cValue(), nullptr);
       },
       "closure made by newGClosureFromFunction: newGClosureFromFunction: argument 1 holds NULL[^\n]*"},
      {"a result the caller cannot take",
       [] {
         const lb::GClosure closure = lb::newGClosureFromFunction([] { return std::string("text"); });
         // GLib has no conversion from a string to an object, unlike the integer and double above,
         // so the report names both types.
         lb::GValue object = lb::newGValue(G_TYPE_OBJECT);
         g_closure_invoke(lb::unsafeManagedPtrGetPtr(closure), object.cValue(), 0, nullptr, nullptr);
       },
       "closure made by newGClosureFromFunction: newGClosureFromFunction: the closure's caller takes a result of "
       "type GObject; the function gives a gchararray"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    // The pattern ties the report to the start of a line, after the program's name and a colon, so
    // other output may come before it but not within it.
    EXPECT_DEATH(r.run(), std::string("(^|\n)[^:\n]+: ") + r.report + entry);
  }
}

}  // namespace
