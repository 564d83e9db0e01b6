// How operations hand a C++ handler to GTK: a handler cell as the user data
// where the type has one, a C pointer otherwise; its lifetime follows the
// parameter's scope, with the places where GTK keeps a handler longer than its
// GIR scope says.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "CallbackMarshal.hpp"
#include "../support/GtkModel.hpp"

namespace {

using namespace LumoGen;

const Callable* find(const std::vector<Callable>& list, const std::string& cIdentifier) {
  for (const Callable& c : list) {
    if (c.cIdentifier == cIdentifier) return &c;
  }
  return nullptr;
}

// A method or static function of a class or a record.
const Callable& method(const std::string& cIdentifier) {
  for (const ObjectType& o : gtkModel().main().classes) {
    for (const auto* list : {&o.methods, &o.functions}) {
      if (const Callable* c = find(*list, cIdentifier)) return *c;
    }
  }
  for (const Record& r : gtkModel().main().records) {
    if (const Callable* c = find(r.methods, cIdentifier)) return *c;
  }
  throw std::runtime_error("no method " + cIdentifier);
}

struct Case {
  const char* method;
  const char* parameter;
  bool inCell;          // a handler cell as the user data, run by the type's own entry point
  bool oneShot;         // released after its single run
  bool releasedAfter;   // released right after the call
  bool notified;        // handed to GTK's destroy notify
  bool keptOnInstance;  // stays with the instance until replaced
};

TEST(ForwardCallback, TheHandlerLivesAsLongAsGtkUsesIt) {
  const Case cases[] = {
      {"gtk_container_foreach", "callback", true, false, true, false, false},
      {"gtk_clipboard_request_text", "callback", true, true, false, false, false},
      {"gtk_tree_view_set_search_equal_func", "search_equal_func", true, false, false, true, false},
      {"gtk_menu_popup", "func", true, false, false, false, true},
      {"gtk_settings_install_property_parser", "parser", false, false, false, false, false},
      {"gtk_widget_class_bind_template_callback_full", "callback_symbol", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    const Callable& m = method(c.method);
    const Parameter* p = nullptr;
    for (const Parameter& candidate : m.parameters) {
      if (candidate.name == c.parameter) p = &candidate;
    }
    ASSERT_NE(p, nullptr);
    auto forward = CallbackMarshal::forwardCallback(m, "theOperation", *p, "handler", "cInstance");
    ASSERT_TRUE(std::holds_alternative<CallbackMarshal::ForwardCallback>(forward));
    const auto& f = std::get<CallbackMarshal::ForwardCallback>(forward);
    EXPECT_EQ(f.setup.find("::cell_") != std::string::npos, c.inCell);
    EXPECT_EQ(f.setup.find("mk_") == std::string::npos, c.inCell) << "a cell needs no C pointer of its own";
    EXPECT_EQ(f.userData == "cell_handler", c.inCell);
    EXPECT_EQ(f.function.find("_run_") != std::string::npos, c.inCell);
    EXPECT_EQ(f.setup.find("CellLifetime::OneShot") != std::string::npos, c.oneShot);
    // The cell or pointer is named for the operation, which an exception's report leads with.
    EXPECT_NE(f.setup.find("HandlerOrigin origin_handler{nullptr, \"theOperation\"};"), std::string::npos);
    EXPECT_NE(f.setup.find(c.inCell ? "Lumo::Base::nameHandlerCell(" : "Lumo::Base::nameGivenFunPtr("),
              std::string::npos);
    EXPECT_NE(f.setup.find(", origin_handler)"), std::string::npos);
    // A guard releases the handler unless the cleanup lets it go to GTK.
    EXPECT_NE(f.setup.find(" release_handler("), std::string::npos);
    EXPECT_EQ(f.cleanup.find("release_handler.release()") == std::string::npos, c.releasedAfter);
    EXPECT_EQ(f.destroy == "Lumo::Base::releaseHandlerCellNotify", c.notified);
    EXPECT_EQ(f.cleanup.find("g_object_set_qdata_full(reinterpret_cast<::GObject*>(cInstance)") != std::string::npos,
              c.keptOnInstance);
  }
}

TEST(ForwardCallback, AnOptionalHandlerIsOptionalInCpp) {
  const Callable& m = method("gtk_tree_view_set_search_equal_func");
  const Parameter& p = m.parameters.at(0);
  auto forward = CallbackMarshal::forwardCallback(m, "treeViewSetSearchEqualFunc", p, "handler", "cInstance");
  ASSERT_TRUE(std::holds_alternative<CallbackMarshal::ForwardCallback>(forward));
  const auto& f = std::get<CallbackMarshal::ForwardCallback>(forward);
  EXPECT_EQ(f.parameterType.find("std::optional<") == 0, p.nullable);
  EXPECT_NE(f.function.find("reinterpret_cast<::GtkTreeViewSearchEqualFunc>"), std::string::npos);
}

}  // namespace
