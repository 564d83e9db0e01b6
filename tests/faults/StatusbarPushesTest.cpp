// A status bar's push hands the program control through "text-pushed" and,
// once its handlers return, reads the number of the message it made: that
// message alone. GTK numbers a bar's messages from 1, one a push, pops the
// newest message of a context and removes one by its number only where the
// context is its own. From a handler, a removal, pop or emptying that frees
// the running push's message is refused; every other is taken, as C runs it
// cleanly under valgrind, on a bar whose earlier messages were pushed
// through C as on one pushed through the library, and whose messages a C
// part removes inside too.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "Refusing.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// The bar's contexts and numbers as a push's handler sees them.
struct Bar {
  Gtk::Statusbar bar;
  std::uint32_t context;  // the context the library's push pushes to
  std::uint32_t other;
  std::uint32_t older;    // a message of `context` pushed through C before
  std::uint32_t pushed;   // the number the library's push returns
};

// A push through C, as a part of the program the library does not wrap
// makes it.
std::uint32_t pushThroughC(const Gtk::Statusbar& bar, std::uint32_t context, const char* text) {
  return gtk_statusbar_push(cOf(bar), context, text);
}

// A push of the library to `context` whose own "text-pushed" handler runs
// `inside` once; what is refused there is refused by this call, once the
// inner push has returned.
void insideInnerPush(const Bar& b, std::uint32_t context, const std::function<void()>& inside) {
  std::exception_ptr refusal;
  bool ran = false;
  const lb::SignalHandlerId id = Gtk::onStatusbarTextPushed(b.bar, [&](auto&&...) {
    if (ran) return;
    ran = true;
    try {
      inside();
    } catch (const lb::Error&) {
      refusal = std::current_exception();
    }
  });
  Gtk::statusbarPush(b.bar, context, "inner");
  g_signal_handler_disconnect(cOf(b.bar), id);
  if (refusal) std::rethrow_exception(refusal);
}

std::string topText(const Gtk::Statusbar& bar) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(gtk_statusbar_get_message_area(cOf(bar))));
  std::string text = gtk_label_get_text(GTK_LABEL(children->data));
  g_list_free(children);
  return text;
}

}  // namespace

TEST(StatusbarPushes, APushStandsOnlyOnTheMessageItMade) {
  struct Case {
    const char* what;
    std::function<void(const Bar&)> inside;
    Names refused = {};
  };
  const std::vector<Case> cases = {
      {"an older message pushed through C, removed by its number",
       [](const Bar& b) { Gtk::statusbarRemove(b.bar, b.context, b.older); }},
      {"a number no push returned", [](const Bar& b) { Gtk::statusbarRemove(b.bar, b.context, 999); }},
      {"the number the next push takes", [](const Bar& b) { Gtk::statusbarRemove(b.bar, b.context, b.pushed + 1); }},
      {"the pushed message's number in another context",
       [](const Bar& b) { Gtk::statusbarRemove(b.bar, b.other, b.pushed); }},
      {"another context popped and emptied",
       [](const Bar& b) {
         Gtk::statusbarPop(b.bar, b.other);
         Gtk::statusbarRemoveAll(b.bar, b.other);
       }},
      {"a message pushed inside, removed by its number",
       [](const Bar& b) { Gtk::statusbarRemove(b.bar, b.context, Gtk::statusbarPush(b.bar, b.context, "inner")); }},
      {"the context popped after a push to it inside",
       [](const Bar& b) {
         Gtk::statusbarPush(b.bar, b.context, "inner");
         Gtk::statusbarPop(b.bar, b.context);
       }},
      {"the context popped after a push to it through C inside",
       [](const Bar& b) {
         pushThroughC(b.bar, b.context, "inner");
         Gtk::statusbarPop(b.bar, b.context);
       }},
      {"the context popped twice after two pushes to it inside",
       [](const Bar& b) {
         Gtk::statusbarPush(b.bar, b.context, "inner");
         pushThroughC(b.bar, b.context, "inner");
         Gtk::statusbarPop(b.bar, b.context);
         Gtk::statusbarPop(b.bar, b.context);
       }},
      {"inside a push to another context, an older message removed by its number",
       [](const Bar& b) { insideInnerPush(b, b.other, [&] { Gtk::statusbarRemove(b.bar, b.context, b.older); }); }},
      {"inside a push to the same context, a third pushed to it and popped",
       [](const Bar& b) {
         insideInnerPush(b, b.context, [&] {
           Gtk::statusbarPush(b.bar, b.context, "third");
           Gtk::statusbarPop(b.bar, b.context);
         });
       }},

      {"the pushed message by its number", [](const Bar& b) { Gtk::statusbarRemove(b.bar, b.context, b.pushed); },
       {"statusbarRemove"}},
      {"its context popped", [](const Bar& b) { Gtk::statusbarPop(b.bar, b.context); }, {"statusbarPop"}},
      {"its context emptied", [](const Bar& b) { Gtk::statusbarRemoveAll(b.bar, b.context); }, {"statusbarRemoveAll"}},
      {"a message pushed inside, then the pushed one removed by its number",
       [](const Bar& b) {
         Gtk::statusbarPush(b.bar, b.context, "inner");
         Gtk::statusbarRemove(b.bar, b.context, b.pushed);
       },
       {"statusbarRemove"}},
      {"its context popped once more than pushed to inside",
       [](const Bar& b) {
         Gtk::statusbarPush(b.bar, b.context, "inner");
         Gtk::statusbarPop(b.bar, b.context);
         Gtk::statusbarPop(b.bar, b.context);
       },
       {"statusbarPop"}},
      {"its context popped after a push to another context inside",
       [](const Bar& b) {
         Gtk::statusbarPush(b.bar, b.other, "inner");
         Gtk::statusbarPop(b.bar, b.context);
       },
       {"statusbarPop"}},
      {"its context popped after a message pushed inside was removed by its number",
       [](const Bar& b) {
         Gtk::statusbarRemove(b.bar, b.context, Gtk::statusbarPush(b.bar, b.context, "inner"));
         Gtk::statusbarPop(b.bar, b.context);
       },
       {"statusbarPop"}},
      {"its context popped after a message pushed inside through C was removed through C",
       [](const Bar& b) {
         gtk_statusbar_remove(cOf(b.bar), b.context, pushThroughC(b.bar, b.context, "inner"));
         Gtk::statusbarPop(b.bar, b.context);
       },
       {"statusbarPop"}},
      {"its context emptied after a push to it inside",
       [](const Bar& b) {
         Gtk::statusbarPush(b.bar, b.context, "inner");
         Gtk::statusbarRemoveAll(b.bar, b.context);
       },
       {"statusbarRemoveAll"}},
      {"inside a push to another context, the pushed message removed by its number",
       [](const Bar& b) { insideInnerPush(b, b.other, [&] { Gtk::statusbarRemove(b.bar, b.context, b.pushed); }); },
       {"statusbarRemove"}},
      {"inside a push to another context, its context popped",
       [](const Bar& b) { insideInnerPush(b, b.other, [&] { Gtk::statusbarPop(b.bar, b.context); }); },
       {"statusbarPop"}},
      {"inside a push to another context, that context popped: the inner push's message",
       [](const Bar& b) { insideInnerPush(b, b.other, [&] { Gtk::statusbarPop(b.bar, b.other); }); },
       {"statusbarPop"}},
      {"inside a push to the same context, the context popped: the inner push's message",
       [](const Bar& b) { insideInnerPush(b, b.context, [&] { Gtk::statusbarPop(b.bar, b.context); }); },
       {"statusbarPop"}},
  };
  // The library's push comes after messages pushed through C alone, on a
  // bar the library has not pushed on, or between two of the library's.
  for (const bool libraryPushedBefore : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) +
                   (libraryPushedBefore ? ", after a push of the library" : ", after pushes through C alone"));
      const Gtk::Statusbar bar = Gtk::statusbarNew();
      const std::uint32_t context = Gtk::statusbarGetContextId(bar, "context");
      const std::uint32_t other = Gtk::statusbarGetContextId(bar, "other");
      if (libraryPushedBefore) Gtk::statusbarPush(bar, context, "first");
      const std::uint32_t older = pushThroughC(bar, context, "older");
      const Bar b{bar, context, other, older, pushThroughC(bar, other, "other") + 1};
      OnceRefusing handler;
      Gtk::onStatusbarTextPushed(bar, [&](auto&&...) { handler([&] { c.inside(b); }); });
      EXPECT_EQ(Gtk::statusbarPush(bar, context, "pushed"), b.pushed);
      EXPECT_TRUE(handler.ran);
      EXPECT_EQ(handler.refused, c.refused);
    }
  }
}

// What a taken removal removes is GTK's: the newest message of the popped
// context, whoever pushed it, leaving the push's own on top.
TEST(StatusbarPushes, APopAfterAnInnerPushRemovesTheInnerMessage) {
  const Gtk::Statusbar bar = Gtk::statusbarNew();
  const std::uint32_t context = Gtk::statusbarGetContextId(bar, "context");
  pushThroughC(bar, context, "older");
  OnceRefusing handler;
  Gtk::afterStatusbarTextPushed(bar, [&](auto&&...) {
    handler([&] {
      Gtk::statusbarPush(bar, context, "inner");
      Gtk::statusbarPop(bar, context);
    });
  });
  EXPECT_EQ(Gtk::statusbarPush(bar, context, "pushed"), 2u);
  EXPECT_EQ(handler.refused, Names{});
  EXPECT_EQ(topText(bar), "pushed");
  Gtk::statusbarPop(bar, context);
  EXPECT_EQ(topText(bar), "older");
}

// A bar a C part makes after the program has packed into many classes of
// containers (each a class of the program's own over a box, as many as a
// watch of the boxes made would meet) is still judged from its first push:
// the pop of the library's own message inside its push is refused, the pop
// of an older one taken. Run in a process of its own, whose first bar this
// is.
TEST(StatusbarPushes, ABarMadeAfterManyClassesOfContainersIsCounted) {
  const Gtk::Box holder = Gtk::boxNew(Gtk::OrientationVertical, 0);
  if (g_type_from_name("GtkStatusbar") != 0 && g_type_class_peek(g_type_from_name("GtkStatusbar")) != nullptr) {
    GTEST_SKIP() << "a bar was made before in this process";
  }
  constexpr int classes = 200;
  for (int i = 0; i < classes; ++i) {
    const std::string name = "LumoTestPackedBox" + std::to_string(i);
    GTypeQuery box;
    g_type_query(GTK_TYPE_BOX, &box);
    const GType type = g_type_register_static_simple(GTK_TYPE_BOX, g_intern_string(name.c_str()), box.class_size,
                                                     nullptr, box.instance_size, nullptr, GTypeFlags{});
    GtkWidget* packed = GTK_WIDGET(g_object_new(type, nullptr));
    gtk_container_add(GTK_CONTAINER(packed), gtk_label_new("packed"));
    gtk_box_pack_start(GTK_BOX(cOf(holder)), packed, FALSE, FALSE, 0);
  }
  for (const bool ownMessage : {true, false}) {
    SCOPED_TRACE(ownMessage ? "its own message popped" : "an older message popped");
    const Gtk::Statusbar bar = lb::wrapObject<Gtk::Statusbar>(GTK_STATUSBAR(gtk_statusbar_new()));
    const std::uint32_t context = Gtk::statusbarGetContextId(bar, "context");
    const std::uint32_t other = Gtk::statusbarGetContextId(bar, "other");
    pushThroughC(bar, context, "older");
    pushThroughC(bar, other, "other");
    OnceRefusing handler;
    Gtk::onStatusbarTextPushed(bar, [&](auto&&...) {
      handler([&] { Gtk::statusbarPop(bar, ownMessage ? context : other); });
    });
    EXPECT_EQ(Gtk::statusbarPush(bar, context, "pushed"), 3u);
    EXPECT_EQ(handler.refused, ownMessage ? Names{"statusbarPop"} : Names{});
  }
}
