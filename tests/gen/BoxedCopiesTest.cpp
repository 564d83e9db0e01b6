// Which records GLib copies by a reference, as GLib answers: the wrappers of
// those share one value among their copies, and a pointer taken from a
// temporary one stays the holder's.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../support/GtkModel.hpp"
#include "BoxedCopies.hpp"
#include "Types.hpp"

namespace {

using namespace LumoGen;

const Record& record(const std::string& ns, const std::string& name) {
  for (const Record& r : gtkModelWithCopies().namespaces.at(ns)->records) {
    if (r.name == name) return r;
  }
  throw std::runtime_error("no record " + ns + "." + name);
}

// cairo's records copied by cairo_reference and its like, none of them with
// a method in cairo's GIR file; its font options, GDK's colour and GTK's tree
// path copied by value; a record copied by reference GLib gives no answer
// for (GUri's reference function checks a mark in the instance) taken as its
// ref method says; Pango's attribute list, which has one, copied by value.
TEST(BoxedCopies, GlibsAnswerSaysWhichWrappersShareTheirRecord) {
  struct Case {
    const char* ns;
    const char* name;
    std::optional<bool> answer;
    bool shared;
  };
  const Case cases[] = {
      {"cairo", "Context", true, true},       {"cairo", "Surface", true, true},
      {"cairo", "Pattern", true, true},       {"cairo", "Region", true, true},
      {"cairo", "FontFace", true, true},      {"cairo", "ScaledFont", true, true},
      {"cairo", "Device", true, true},        {"cairo", "FontOptions", false, false},
      {"Gdk", "RGBA", false, false},          {"Gtk", "TreePath", false, false},
      {"Gtk", "TargetList", true, true},      {"GLib", "Uri", std::nullopt, true},
      {"Pango", "AttrList", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ns) + "." + c.name);
    const Record& r = record(c.ns, c.name);
    EXPECT_EQ(r.copiedByReference, c.answer);
    EXPECT_EQ(!Types::referenceCountedMember(r).empty(), c.shared);
  }
}

// A namespace whose library does not load tells nothing: its records stay
// as their GIR file describes them.
TEST(BoxedCopies, ALibraryThatDoesNotLoadTellsNothing) {
  Model model;
  auto ns = std::make_unique<Namespace>();
  ns->name = "Missing";
  ns->sharedLibrary = "liblumo-no-such-library.so.0,";
  Record r;
  r.name = "Thing";
  r.getType = "missing_thing_get_type";
  ns->records.push_back(r);
  model.namespaces["Missing"] = std::move(ns);
  BoxedCopies::ask(model);
  EXPECT_EQ(model.namespaces.at("Missing")->records.front().copiedByReference, std::nullopt);
}

}  // namespace
