// Which operations say that they throw a GError: every callable whose C
// function takes a GError** (throws="1" in GTK's description), and the few
// the library makes raise GTK's error where GTK would not report one; no
// other.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "../support/GtkModel.hpp"
#include "emit/ErrorNotes.hpp"

using namespace LumoGen;

namespace {

// Each callable of the namespace: constructors, methods and functions of
// its classes, interfaces and records, and its own functions.
std::vector<const Callable*> callablesOf(const Namespace& ns) {
  std::vector<const Callable*> all;
  auto add = [&](const std::vector<Callable>& callables) {
    for (const Callable& c : callables) all.push_back(&c);
  };
  for (const auto* types : {&ns.classes, &ns.interfaces}) {
    for (const ObjectType& o : *types) {
      for (const auto* callables : {&o.constructors, &o.methods, &o.functions}) add(*callables);
    }
  }
  for (const Record& r : ns.records) {
    for (const auto* callables : {&r.constructors, &r.methods, &r.functions}) add(*callables);
  }
  add(ns.functions);
  return all;
}

const Callable& callableNamed(const Namespace& ns, const std::string& identifier) {
  for (const Callable* c : callablesOf(ns)) {
    if (c->cIdentifier == identifier) return *c;
  }
  throw std::invalid_argument("no callable " + identifier);
}

}  // namespace

TEST(ErrorNotes, EveryOperationThatRaisesAGErrorSaysSoAndNamesTheException) {
  int throwing = 0;
  for (const Callable* c : callablesOf(gtkModel().main())) {
    SCOPED_TRACE(c->cIdentifier);
    const std::string note = ErrorNotes::notes(*c);
    if (c->throws) {
      ++throwing;
      EXPECT_EQ(note.rfind("// Throws Lumo::Base::GError ", 0), 0u) << note;
    }
    if (!note.empty()) {
      EXPECT_EQ(note.back(), '\n');
      EXPECT_NE(note.find("Lumo::Base::GError"), std::string::npos);
    }
  }
  // GTK 3.24 has some 60 such callables, virtual methods and callbacks among them.
  EXPECT_GT(throwing, 30);
}

TEST(ErrorNotes, TheNoteSaysWhenTheOperationThrows) {
  const Namespace& gtk = gtkModel().main();
  const struct {
    const char* identifier;
    const char* says;  // empty: no note
  } cases[] = {
      {"gtk_builder_add_from_string", "when GTK reports an error (the C function's GError**)"},
      {"gtk_icon_theme_load_icon", "when GTK reports an error"},
      {"gtk_css_provider_load_from_data", "on the sheet's first error, even where a handler of the provider's\n"
                                          "// \"parsing-error\" is connected"},
      {"gtk_css_provider_load_from_file", "on the sheet's first error"},
      {"gtk_css_provider_load_from_path", "on the sheet's first error"},
      {"gtk_builder_new_from_string", "where GTK would end the program"},
      {"gtk_builder_new_from_file", "where GTK would end the program"},
      {"gtk_builder_new_from_resource", "where GTK would end the program"},
      {"gtk_widget_show", ""},
      {"gtk_builder_get_object", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identifier);
    const std::string note = ErrorNotes::notes(callableNamed(gtk, c.identifier));
    if (*c.says == '\0') {
      EXPECT_EQ(note, "");
    } else {
      EXPECT_NE(note.find(c.says), std::string::npos) << note;
    }
  }
}
