// Which operations push a call-chain frame: the plain reads of a receiver
// run without one, and fail with the same records as an operation that
// has one; every other operation keeps its frame. A handler GTK runs from
// within an operation starts a chain of its own either way.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Lumo/Base/CallStack.hpp"
#include "Lumo/Gtk.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

constexpr lb::CallSite userSite{"userCode", "FramesTest", "FramesTest.cpp", 1, 1};

std::vector<std::string> calleesOf(const std::vector<lb::CallSite>& chain) {
  std::vector<std::string> callees;
  for (const lb::CallSite& site : chain) callees.emplace_back(site.callee);
  return callees;
}

std::set<std::string> framelessTable() {
  std::ifstream table(LUMO_FRAMELESS_TSV);
  std::set<std::string> identifiers;
  for (std::string line; std::getline(table, line);) identifiers.insert(line);
  return identifiers;
}

struct Use {
  const char* operation;
  std::function<void()> call;
};

}  // namespace

TEST(Frames, OnlyPlainReadsOfTheReceiverRunWithoutAFrame) {
  const std::set<std::string> frameless = framelessTable();
  ASSERT_FALSE(frameless.empty()) << LUMO_FRAMELESS_TSV;
  // A widget the receiver lends that may be absent is such a read too.
  for (const char* read : {"gtk_widget_get_visible", "gtk_widget_is_focus", "gtk_orientable_get_orientation",
                           "gtk_tree_path_get_depth", "gtk_widget_get_parent", "gtk_bin_get_child"}) {
    EXPECT_EQ(frameless.count(read), 1u) << read;
  }
  // A setter notifies, a callback argument runs a handler, an action emits;
  // a read of a text, of an object that must be there or out-values has
  // failures of its own.
  for (const char* framed : {"gtk_widget_set_visible", "gtk_container_foreach", "gtk_button_clicked",
                             "gtk_label_get_text", "gtk_widget_get_toplevel", "gtk_widget_get_preferred_width"}) {
    EXPECT_EQ(frameless.count(framed), 0u) << framed;
  }
}

// An unusable receiver is the one failure of a plain read: its chain names
// the read as the frame of an operation that has one would.
TEST(Frames, AReadWithoutAFrameFailsWithTheRecordsOfOneWithAFrame) {
  Gtk::Button button = Gtk::buttonNew();
  GtkButton* raw = lb::disownObject(button);
  Gtk::Box box = Gtk::boxNew(Gtk::OrientationHorizontal, 0);
  GtkBox* rawBox = lb::disownObject(box);
  const Use uses[] = {
      {"widgetShow", [&] { Gtk::widgetShow(button); }},  // with a frame
      {"widgetGetVisible", [&] { (void)Gtk::widgetGetVisible(button); }},
      {"widgetIsFocus", [&] { (void)Gtk::widgetIsFocus(button); }},
      {"orientableGetOrientation", [&] { (void)Gtk::orientableGetOrientation(box); }},
      {"widgetGetParent", [&] { (void)Gtk::widgetGetParent(button); }},
  };
  const lb::CallFrame user(userSite);
  std::string firstMessage;
  for (const Use& use : uses) {
    SCOPED_TRACE(use.operation);
    try {
      use.call();
      ADD_FAILURE() << "no failure";
    } catch (const lb::ManagedPtrError& e) {
      EXPECT_EQ(calleesOf(e.callChain()), (std::vector<std::string>{"unsafeManagedPtrCastPtr", use.operation, "userCode"}));
      const lb::CallSite& cast = e.callChain()[0];
      const lb::CallSite& operation = e.callChain()[1];
      const std::string unit = use.operation == std::string("orientableGetOrientation") ? "Lumo.Gtk.Interfaces.Orientable"
                                                                                         : "Lumo.Gtk.Objects.Widget";
      EXPECT_EQ(cast.unit, unit);
      EXPECT_EQ(operation.unit, unit);
      EXPECT_EQ(cast.path, operation.path);
      EXPECT_EQ(cast.package, "lumo-gtk-3.0.43");
      EXPECT_GT(cast.line, operation.line);  // the cast at its place in the operation
      EXPECT_EQ(e.operation(), "unsafeManagedPtrCastPtr");
      if (firstMessage.empty()) firstMessage = e.message();
      EXPECT_EQ(e.message(), firstMessage);
    }
  }
  EXPECT_EQ(calleesOf(lb::currentCallChain()), std::vector<std::string>{"userCode"});
  g_object_unref(raw);
  g_object_unref(rawBox);
}

// A read whose C function GLib's scalar types and the receiver's type
// declare is defined in its header, where the program's call reaches GTK
// without a call into the library; the others stay in the unit's source.
// Either way a failure's records name the file and the line where the code
// stands: the operation's record at its call-site record, the cast below it.
TEST(Frames, AFailingReadNamesTheLinesWhereItsCodeStands) {
  struct Read {
    const char* operation;
    const char* file;  // as the records name it
    std::function<void()> call;
  };
  Gtk::Button button = Gtk::buttonNew();
  GtkButton* raw = lb::disownObject(button);
  Gtk::Box box = Gtk::boxNew(Gtk::OrientationHorizontal, 0);
  GtkBox* rawBox = lb::disownObject(box);
  const Read reads[] = {
      {"widgetGetVisible", "./Lumo/Gtk/Objects/Widget.hpp", [&] { (void)Gtk::widgetGetVisible(button); }},
      {"widgetIsFocus", "./Lumo/Gtk/Objects/Widget.hpp", [&] { (void)Gtk::widgetIsFocus(button); }},
      {"buttonGetRelief", "./Lumo/Gtk/Objects/Button", [&] { (void)Gtk::buttonGetRelief(button); }},  // an enumeration
      {"orientableGetOrientation", "./Lumo/Gtk/Interfaces/Orientable",
       [&] { (void)Gtk::orientableGetOrientation(box); }},
      {"widgetGetParent", "./Lumo/Gtk/Objects/Widget", [&] { (void)Gtk::widgetGetParent(button); }},  // a wrapper made
  };
  auto lineOf = [](const lb::CallSite& site) {
    std::string path(site.path.substr(1));
    path = std::string(LUMO_GENERATED_DIR) + (path.ends_with(".hpp") ? "/include" + path : "/src" + path + ".cpp");
    std::ifstream file(path);
    std::string line;
    for (std::uint32_t n = 0; n < site.line && std::getline(file, line);) ++n;
    return file ? line : "(no line " + std::to_string(site.line) + " in " + path + ")";
  };
  for (const Read& read : reads) {
    SCOPED_TRACE(read.operation);
    try {
      read.call();
      ADD_FAILURE() << "no failure";
    } catch (const lb::ManagedPtrError& e) {
      ASSERT_EQ(e.callChain().size(), 2u);
      const lb::CallSite& cast = e.callChain()[0];
      const lb::CallSite& operation = e.callChain()[1];
      EXPECT_EQ(operation.path, read.file);
      EXPECT_EQ(cast.path, read.file);
      EXPECT_NE(lineOf(operation).find("CallSite lumo_site{\"" + std::string(read.operation) + "\""), std::string::npos)
          << lineOf(operation);
      EXPECT_NE(lineOf(cast).find("unsafeManagedPtrCastPtr(self, lumo_site)"), std::string::npos) << lineOf(cast);
    }
  }
  g_object_unref(raw);
  g_object_unref(rawBox);
}

// What fails inside a handler names the handler's operations alone, whatever
// operation GTK runs it from: a setter that emits, an action, a callback
// argument.
TEST(Frames, AHandlerRunFromAnOperationStartsAChainOfItsOwn) {
  const Gtk::Layout layout = Gtk::layoutNew(std::nullopt, std::nullopt);  // not realized: it has no bin window
  std::vector<std::string> seen;
  auto failInside = [&] {
    try {
      (void)Gtk::layoutGetBinWindow(layout);
    } catch (const lb::NullResultError& e) {
      seen = calleesOf(e.callChain());
    }
  };
  Gtk::Label label = Gtk::labelNew(std::string_view("shown"));
  Gtk::onWidgetShow(label, failInside);
  Gtk::Button button = Gtk::buttonNew();
  Gtk::onButtonClicked(button, failInside);
  Gtk::Box box = Gtk::boxNew(Gtk::OrientationHorizontal, 0);
  Gtk::containerAdd(box, Gtk::labelNew(std::string_view("child")));
  const Use uses[] = {
      {"widgetSetVisible", [&] { Gtk::widgetSetVisible(label, true); }},
      {"buttonClicked", [&] { Gtk::buttonClicked(button); }},
      {"containerForeach", [&] { Gtk::containerForeach(box, [&](const Gtk::Widget&) { failInside(); }); }},
  };
  const lb::CallFrame user(userSite);
  for (const Use& use : uses) {
    SCOPED_TRACE(use.operation);
    seen.clear();
    use.call();
    EXPECT_EQ(seen, (std::vector<std::string>{"checkUnexpectedReturnNULL", "layoutGetBinWindow"}));
  }
}
