// Which record arguments GTK moves in place, by the rule the header comments
// follow: a copy of a record wrapper is the same structure, so every
// operation that may move one says so, and no other does.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "../support/GtkModel.hpp"
#include "emit/InPlace.hpp"

using namespace LumoGen;

namespace {

const Callable* callableNamed(const Namespace& ns, const std::string& identifier) {
  auto find = [&](const std::vector<Callable>& callables) -> const Callable* {
    for (const Callable& c : callables) {
      if (c.cIdentifier == identifier) return &c;
    }
    return nullptr;
  };
  for (const auto* types : {&ns.classes, &ns.interfaces}) {
    for (const ObjectType& o : *types) {
      for (const auto* callables : {&o.constructors, &o.methods, &o.functions}) {
        if (const Callable* c = find(*callables)) return c;
      }
    }
  }
  for (const Record& r : ns.records) {
    for (const auto* callables : {&r.constructors, &r.methods, &r.functions}) {
      if (const Callable* c = find(*callables)) return c;
    }
  }
  return find(ns.functions);
}

const Parameter& parameterNamed(const Callable& c, const std::string& name) {
  if (c.instance && c.instance->name == name) return *c.instance;
  for (const Parameter& p : c.parameters) {
    if (p.name == name) return p;
  }
  throw std::invalid_argument(c.cIdentifier + " has no argument " + name);
}

}  // namespace

// GTK declares a text iterator const where it only reads it, so a non-const
// one passed in is one it moves; it never declares a tree iterator const, so
// there the documentation decides. A record C copies by pointer anyway (a
// tree path) and an out argument (given as a new wrapper) are not moved.
TEST(InPlace, TheArgumentsGtkMovesAreTheOnesTheRuleFinds) {
  const struct {
    const char* identifier;
    const char* argument;
    bool moves;
  } cases[] = {
      {"gtk_text_iter_forward_chars", "iter", true},
      {"gtk_text_iter_order", "second", true},
      {"gtk_text_buffer_insert", "iter", true},
      {"gtk_text_buffer_get_text", "start", false},       // const GtkTextIter*
      {"gtk_text_iter_get_offset", "iter", false},        // const GtkTextIter*
      {"gtk_text_buffer_get_end_iter", "iter", false},    // out: a new wrapper
      {"gtk_tree_model_iter_next", "iter", true},         // "Sets @iter to point to ..."
      {"gtk_tree_model_iter_previous", "iter", true},
      {"gtk_list_store_remove", "iter", true},            // "@iter is set to be the next valid row"
      {"gtk_tree_store_remove", "iter", true},
      {"gtk_tree_model_get_value", "iter", false},
      {"gtk_list_store_move_after", "iter", false},       // moves the row, not the iterator
      {"gtk_tree_store_insert_after", "sibling", false},  // "When @sibling is set," (given)
      {"gtk_tree_model_iter_children", "parent", false},
      {"gtk_tree_path_next", "path", false},              // opaque: shared in C too
  };
  const Namespace& gtk = gtkModel().main();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identifier);
    const Callable* callable = callableNamed(gtk, c.identifier);
    ASSERT_NE(callable, nullptr);
    EXPECT_EQ(InPlace::movesInPlace(*callable, parameterNamed(*callable, c.argument)), c.moves);
  }
}

// The header comment names the argument as the signature does and the copy
// that keeps the old place; the record's own header shows the copy in place
// of C's copy of the structure.
TEST(InPlace, TheHeaderCommentsSayWhatMovesAndHowToKeepACopy) {
  const Model& model = gtkModel();
  const Namespace& gtk = model.main();
  EXPECT_EQ(InPlace::notes(*callableNamed(gtk, "gtk_tree_model_iter_next")),
            "// GTK may move `iter` in place: every copy of this wrapper sees the new place "
            "(treeIterCopy(iter) makes one that keeps the old).\n");
  EXPECT_EQ(InPlace::notes(*callableNamed(gtk, "gtk_text_iter_forward_chars")),
            "// GTK may move `self` in place: every copy of this wrapper sees the new place "
            "(textIterCopy(self) makes one that keeps the old).\n");
  EXPECT_EQ(InPlace::notes(*callableNamed(gtk, "gtk_tree_model_get_value")), "");

  const std::string textIter = InPlace::copyNote(model, *model.lookup("Gtk.TextIter"));
  EXPECT_NE(textIter.find("`GtkTextIter end = start;`"), std::string::npos) << textIter;
  EXPECT_NE(textIter.find("`const TextIter end = textIterCopy(start);`"), std::string::npos) << textIter;
  EXPECT_NE(InPlace::copyNote(model, *model.lookup("Gtk.TreeIter")).find("treeIterCopy(start)"), std::string::npos);
  EXPECT_EQ(InPlace::copyNote(model, *model.lookup("Gtk.Border")), "");  // nothing moves a border
}
