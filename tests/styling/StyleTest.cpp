// CSS providers, style contexts and widget paths: CSS loaded and applied,
// classes and regions kept per saved state, paths built and read back, and
// the legacy style refusing a type it cannot look a property up in.
#include "StylingFixture.hpp"

#include <glib/gstdio.h>

#include <cstdio>
#include <optional>

namespace Gtk = Lumo::Gtk;
using Styling::cOf;
using Styling::refCount;

namespace {

// The iterators pick the range constructor, so "ab" becomes {97, 98} with no terminating zero.
// Loaders fed from this must go by the size of the vector.
std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(CssProvider, LoadsCssAndPrintsItBack) {
  const Gtk::CssProvider provider = Gtk::cssProviderNew();
  Gtk::cssProviderLoadFromData(provider, bytes(".lumo { color: rgb(255, 0, 0); }"));
  EXPECT_NE(Gtk::cssProviderToString(provider).find(".lumo"), std::string::npos);
  // A second load replaces the sheet and does not add to it, so the earlier selector must be gone
  // from the printed text.
  Gtk::cssProviderLoadFromData(provider, bytes("* {}"));
  EXPECT_EQ(Gtk::cssProviderToString(provider).find(".lumo"), std::string::npos);
}

TEST(CssProvider, InvalidCssRaisesTheCssError) {
  const Gtk::CssProvider provider = Gtk::cssProviderNew();
  // A bad value, an unknown property and text that is no rule at all must arrive as the same
  // exception type.
  for (const char* css : {"* { color: nonsense-colour; }", "* { no-such-property: 1px; }", "{{{"}) {
    SCOPED_TRACE(css);
    EXPECT_THROW(Gtk::cssProviderLoadFromData(provider, bytes(css)), Lumo::Base::GError);
  }
}

// GTK drops every rule of a sheet with an error when asked for the error; a
// C program that passes none keeps the rules that parse. So does each loader
// here, and it still raises the first error the sheet has.
TEST(CssProvider, ASheetWithAnErrorKeepsTheRulesThatParseAndRaisesTheFirstError) {
  const std::string css =
      ".first { color: rgb(255, 0, 0); }\n* { no-such-property: 1px; }\n"
      ".second { color: nonsense-colour; }\n.third { margin: 2px; }\n";
  gchar* path = nullptr;
  // The call creates the file, opens it and allocates its path. The descriptor is closed at once
  // because the contents are written by name, while the path is needed until the end of the test.
  const int file = g_file_open_tmp("lumo-css-XXXXXX.css", &path, nullptr);
  ASSERT_GE(file, 0);
  close(file);
  ASSERT_TRUE(g_file_set_contents(path, css.c_str(), -1, nullptr));
  // GTK's own GError, which starts with the place ("<data>:2:29") and runs
  // into the message without a separator.
  const auto gtkOwnMessage = [&](bool fromData) {
    // A fresh provider loaded straight through the C API gives the reference text, so the
    // comparison below does not depend on wording fixed in this test.
    GtkCssProvider* c = gtk_css_provider_new();
    GError* error = nullptr;
    if (fromData) {
      gtk_css_provider_load_from_data(c, css.c_str(), -1, &error);
    } else {
      gtk_css_provider_load_from_path(c, path, &error);
    }
    // The message is copied into a string before the error that owns it is cleared.
    const std::string message = error != nullptr ? error->message : "";
    g_clear_error(&error);
    g_object_unref(c);
    return message;
  };
  struct Loader {
    const char* name;
    std::string place;  // where the first error is
    std::function<void(const Gtk::CssProvider&)> load;
  };
  gchar* fileName = g_path_get_basename(path);
  // The base name is copied into the place string here, so it can be freed right after. The path
  // loader holds path by reference, so that one must outlive the loop.
  const std::vector<Loader> loaders = {
      {"data", "<data>:2:", [&](const Gtk::CssProvider& p) { Gtk::cssProviderLoadFromData(p, bytes(css)); }},
      {"path", std::string(fileName) + ":2:",
       [&](const Gtk::CssProvider& p) { Gtk::cssProviderLoadFromPath(p, path); }},
  };
  g_free(fileName);
  for (const auto& [name, place, load] : loaders) {
    SCOPED_TRACE(name);
    const Gtk::CssProvider provider = Gtk::cssProviderNew();
    try {
      load(provider);
      // Reached when the load returns normally, which would mean the error was lost.
      ADD_FAILURE() << "the error was not raised";
    } catch (const Lumo::Base::GError& e) {
      EXPECT_EQ(e.domain(), GTK_CSS_PROVIDER_ERROR);
      EXPECT_EQ(e.code(), GTK_CSS_PROVIDER_ERROR_NAME) << e.gerrorMessage();
      // The place GTK's own error gives, then the message.
      const std::string message = e.gerrorMessage();
      // A reverse search starting at position 0 can match nowhere else, so this tests for a
      // prefix.
      EXPECT_EQ(message.rfind(place, 0), 0u) << message;
      // The colons inside the place have no space after them, so the first ": " ends it. In
      // "<data>:2:29: text" it is found at 11, and cutting it out gives "<data>:2:29text", the
      // form GTK's own message has.
      const std::size_t placeEnd = message.find(": ");
      ASSERT_NE(placeEnd, std::string::npos) << message;
      EXPECT_EQ(message.substr(0, placeEnd) + message.substr(placeEnd + 2), gtkOwnMessage(name == std::string("data")));
      EXPECT_NE(message.find("no-such-property"), std::string::npos) << message;
    }
    // Read after the exception was caught: raising the error must not have emptied the provider.
    const std::string kept = Gtk::cssProviderToString(provider);
    EXPECT_NE(kept.find(".first"), std::string::npos) << kept;
    EXPECT_NE(kept.find(".third"), std::string::npos) << kept;
  }
  g_unlink(path);
  g_free(path);
  // A sheet without an error loads as before and replaces the last. (A file
  // that cannot be read is not tried: GTK leaks the error of its read.)
  const Gtk::CssProvider provider = Gtk::cssProviderNew();
  Gtk::cssProviderLoadFromData(provider, bytes(".zeroth { padding: 1px; }"));
  EXPECT_NO_THROW(Gtk::cssProviderLoadFromData(provider, bytes(".fourth { padding: 1px; }")));
  const std::string loaded = Gtk::cssProviderToString(provider);
  EXPECT_NE(loaded.find(".fourth"), std::string::npos);
  EXPECT_EQ(loaded.find(".zeroth"), std::string::npos);
}

// The warnings written to the standard error while it lives, each as its
// domain, level and message ("Gtk-WARNING **: message"), without the
// program's name and the time.
class Warnings {
 public:
  // The real standard error is duplicated before descriptor 2 is pointed at the temporary file, or
  // there would be no way back to it. The flush sends text still buffered to the old destination,
  // so it is not taken for a captured warning.
  Warnings() : file_(std::tmpfile()), saved_(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    dup2(fileno(file_), STDERR_FILENO);
  }
  // Descriptor 2 is put back before the file is closed. If written() has already done so,
  // restore() returns at once.
  ~Warnings() {
    restore();
    std::fclose(file_);
  }
  // A copy would restore and close the same descriptor and file a second time.
  Warnings(const Warnings&) = delete;
  Warnings& operator=(const Warnings&) = delete;

  // Reading ends the capture: standard error is restored first, so warnings that come later go to
  // the real one and are not collected.
  std::vector<std::string> written() {
    restore();
    std::rewind(file_);
    std::vector<std::string> warnings;
    // A line longer than 4095 characters would be read in pieces, and a piece without the level
    // marker is skipped.
    char line[4096];
    while (std::fgets(line, sizeof line, file_) != nullptr) {
      const std::string text(line);
      const std::size_t level = text.find("-WARNING **: ");
      if (level == std::string::npos) continue;
      // For "(test:12): Gtk-WARNING **: 10:20:30.456: Text" the last space before the marker
      // precedes "Gtk", so the domain starts there. If no space precedes it, npos + 1 wraps to 0,
      // the start of the line.
      const std::size_t domain = text.rfind(' ', level) + 1;
      // 13 is the length of the marker "-WARNING **: ", so this is where the time begins.
      const std::size_t time = level + 13;
      // The colons within the time are not followed by a space, so the first ": " from here ends
      // it.
      const std::size_t message = text.find(": ", time) + 2;
      // Joins "Gtk-WARNING **: " and "Text". The final 1 drops the newline that fgets keeps.
      warnings.push_back(text.substr(domain, time - domain) + text.substr(message, text.size() - message - 1));
    }
    return warnings;
  }

 private:
  // Safe to call twice, since saved_ turns negative after the first call. The flush must come
  // before dup2, or buffered warnings would go to the real standard error and be missing from the
  // file.
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }
  std::FILE* file_;
  // The duplicate of the original standard error, or -1 once it has been put back.
  int saved_;
};

// GTK warns of a deprecated rule only when the program has no handler of
// "parsing-error" connected (a blocked one counts); the loaders warn where
// GTK's own loader does, with its words, and a handler of the program's sees
// the deprecation.
TEST(CssProvider, ADeprecationIsWarnedOfOnlyWhereGtkWould) {
  gpointer buttons = g_type_class_ref(GTK_TYPE_BUTTON);  // its style properties are looked up in the class
  const std::string css = "label { color: #112233; }\nbutton { -GtkButton-image-spacing: 2; }\n";
  enum class Handler { None, Connected, Blocked };
  for (const Handler handler : {Handler::None, Handler::Connected, Handler::Blocked}) {
    SCOPED_TRACE(static_cast<int>(handler));
    const Gtk::CssProvider provider = Gtk::cssProviderNew();
    std::vector<int> reached;
    if (handler != Handler::None) {
      // The id is kept so that the handler can be blocked: it then stays connected but is not
      // called.
      const gulong id = Gtk::onCssProviderParsingError(
          provider, [&](const Gtk::CssSection&, const Lumo::Base::GError& e) { reached.push_back(e.code()); });
      if (handler == Handler::Blocked) g_signal_handler_block(cOf(provider), id);
    }
    std::vector<std::string> gtkOwn;
    {
      Warnings warnings;
      // The reference run: the same sheet goes to GTK directly into the same provider, with the
      // same handler state and no error asked for.
      gtk_css_provider_load_from_data(cOf(provider), css.c_str(), -1, nullptr);
      gtkOwn = warnings.written();
    }
    EXPECT_EQ(gtkOwn.size(), handler == Handler::None ? 1u : 0u);
    // The direct load also ran the connected handler. Clearing here leaves just the calls made by
    // the binding's load for the check below.
    reached.clear();
    {
      Warnings warnings;
      // A deprecation is reported to the handler or as a warning but is no error, so the load must
      // not throw.
      EXPECT_NO_THROW(Gtk::cssProviderLoadFromData(provider, bytes(css)));
      EXPECT_EQ(warnings.written(), gtkOwn);
    }
    // A connected handler must be called exactly once, with the deprecation code. The blocked one
    // and the absent one leave the list empty.
    EXPECT_EQ(reached, handler == Handler::Connected ? std::vector<int>{GTK_CSS_PROVIDER_ERROR_DEPRECATED}
                                                     : std::vector<int>{});
    // The deprecated declaration is still applied, so it must show in the printed sheet.
    EXPECT_NE(Gtk::cssProviderToString(provider).find("-GtkButton-image-spacing"), std::string::npos);
  }
  g_type_class_unref(buttons);
}

// A "parsing-error" handler that loads a sheet into the provider it was
// emitted by would have GTK empty the provider under the sheet it parses (a
// crash in C too): that load is refused, by each loader, naming itself, and
// the outer load keeps its rules and raises its own error. A load into
// another provider from the same handler goes ahead.
TEST(CssProvider, ALoadFromTheProvidersOwnErrorHandlerIsRefused) {
  gchar* path = nullptr;
  const int file = g_file_open_tmp("lumo-css-XXXXXX.css", &path, nullptr);
  ASSERT_GE(file, 0);
  close(file);
  const std::string innerCss = "button { color: #778899; }\n";
  ASSERT_TRUE(g_file_set_contents(path, innerCss.c_str(), -1, nullptr));
  // The names are compared with operation() of the refusal, so they must match the loader
  // functions to the letter.
  const std::vector<std::pair<std::string, std::function<void(const Gtk::CssProvider&)>>> inner = {
      {"cssProviderLoadFromData", [&](const Gtk::CssProvider& p) { Gtk::cssProviderLoadFromData(p, bytes(innerCss)); }},
      {"cssProviderLoadFromPath", [&](const Gtk::CssProvider& p) { Gtk::cssProviderLoadFromPath(p, path); }},
  };
  for (const auto& [operation, load] : inner) {
    SCOPED_TRACE(operation);
    const Gtk::CssProvider provider = Gtk::cssProviderNew();
    const Gtk::CssProvider other = Gtk::cssProviderNew();
    std::optional<Lumo::Base::GError> refusal;
    Gtk::onCssProviderParsingError(provider, [&](const Gtk::CssSection&, const Lumo::Base::GError&) {
      // The first refusal is enough, and any later error returns here without trying the loads
      // again.
      if (refusal) return;
      try {
        load(provider);
        ADD_FAILURE() << "the load into the loading provider went ahead";
      } catch (const Lumo::Base::GError& e) {
        // The exception is copied out and checked after the outer load, so nothing leaves the
        // handler while GTK is still parsing.
        refusal = e;
      }
      // The refusal concerns the provider being loaded, so this load into another one must succeed
      // while the outer load is still running.
      load(other);
    });
    try {
      // The middle line holds the error and sets off the handler. Valid rules stand before and
      // after it, to show that parsing went on once the inner load was refused.
      Gtk::cssProviderLoadFromData(provider, bytes("label { color: #112233; }\nbutton { colr: red; }\n"
                                                   "entry { color: #445566; }\n"));
      ADD_FAILURE() << "the outer error was not raised";
    } catch (const Lumo::Base::GError& e) {
      // The column 13 is the number of characters in "button { colr", the text read up to the end
      // of the unknown name.
      EXPECT_EQ(e.gerrorMessage(), "<data>:2:13: 'colr' is not a valid property name");
    }
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->domain(), GTK_CSS_PROVIDER_ERROR);
    EXPECT_EQ(refusal->code(), GTK_CSS_PROVIDER_ERROR_FAILED);
    EXPECT_EQ(refusal->operation(), operation);
    EXPECT_EQ(refusal->gerrorMessage().rfind("the provider is loading another sheet", 0), 0u)
        << refusal->gerrorMessage();
    const std::string kept = Gtk::cssProviderToString(provider);
    // GTK prints colours in decimal: #112233 is 17,34,51 and #445566 is 68,85,102, both from the
    // outer sheet. The inner sheet's #778899 is 119,136,153 and must show up in the other provider
    // alone.
    EXPECT_NE(kept.find("rgb(17,34,51)"), std::string::npos) << kept;
    EXPECT_NE(kept.find("rgb(68,85,102)"), std::string::npos) << kept;
    EXPECT_EQ(kept.find("rgb(119,136,153)"), std::string::npos) << kept;
    EXPECT_NE(Gtk::cssProviderToString(other).find("rgb(119,136,153)"), std::string::npos);
    // Once the outer load has returned, the provider loads again.
    EXPECT_NO_THROW(load(provider));
    EXPECT_NE(Gtk::cssProviderToString(provider).find("rgb(119,136,153)"), std::string::npos);
  }
  g_unlink(path);
  g_free(path);
}

TEST(CssProvider, SharedProvidersAreGtksOwn) {
  const Gtk::CssProvider first = Gtk::cssProviderGetDefault();
  const Gtk::CssProvider second = Gtk::cssProviderGetDefault();
  // Two calls must wrap one C object, as the default provider is shared and not made anew.
  EXPECT_EQ(cOf(first), cOf(second));
  // The absent second argument asks for the theme without a variant.
  const Gtk::CssProvider named = Gtk::cssProviderGetNamed("Adwaita", std::nullopt);
  EXPECT_FALSE(Gtk::cssProviderToString(named).empty());
}

TEST(StyleContext, ProviderStylesTheContextByClass) {
  const Gtk::StyleContext context = Gtk::styleContextNew();
  const Gtk::WidgetPath path = Gtk::widgetPathNew();
  // The selector below begins with "label", so the context needs a path ending in that type before
  // the rule can match.
  Gtk::widgetPathAppendType(path, GTK_TYPE_LABEL);
  Gtk::styleContextSetPath(context, path);

  const Gtk::CssProvider provider = Gtk::cssProviderNew();
  Gtk::cssProviderLoadFromData(provider, bytes("label.lumo { color: rgb(0, 0, 255); }"));
  // The count is taken before the provider is added, so the test can show one reference gained on
  // adding and the same one returned on removal.
  const unsigned before = refCount(cOf(provider));
  Gtk::styleContextAddProvider(context, provider, GTK_STYLE_PROVIDER_PRIORITY_USER);
  EXPECT_EQ(refCount(cOf(provider)), before + 1);  // the context's own

  Gtk::styleContextAddClass(context, "lumo");
  EXPECT_TRUE(Gtk::styleContextHasClass(context, "lumo"));
  const std::vector<Gtk::StateFlags> state = Gtk::styleContextGetState(context);
  // GdkRGBA channels run from 0 to 1, so blue 255 reads as 1.0. The rule needs the class added
  // above, so this also shows that the class took effect.
  EXPECT_DOUBLE_EQ(cOf(Gtk::styleContextGetColor(context, state))->blue, 1.0);

  Gtk::styleContextRemoveProvider(context, provider);
  EXPECT_EQ(refCount(cOf(provider)), before);
}

TEST(StyleContext, SaveAndRestoreKeepClassesAndState) {
  const Gtk::StyleContext context = Gtk::styleContextNew();
  Gtk::styleContextAddClass(context, "outer");
  const std::vector<Gtk::StateFlags> saved = Gtk::styleContextGetState(context);
  // What is added from here on belongs to the saved level and is undone by the restore, while
  // "outer" was added before it and must remain.
  Gtk::styleContextSave(context);
  Gtk::styleContextAddClass(context, "inner");
  Gtk::styleContextSetState(context, {Gtk::StateFlagsActive, Gtk::StateFlagsPrelight});
  const std::vector<Gtk::StateFlags> state{Gtk::StateFlagsActive, Gtk::StateFlagsPrelight};
  // Vectors compare in order, so the flags must be read back with Active before Prelight.
  EXPECT_EQ(Gtk::styleContextGetState(context), state);
  // If the old and new states were equal, the check after the restore would prove nothing.
  EXPECT_NE(saved, state);
  std::vector<std::string> classes = Gtk::styleContextListClasses(context);
  // The test relies on no order of the class list, so it sorts before comparing.
  std::sort(classes.begin(), classes.end());
  EXPECT_EQ(classes, (std::vector<std::string>{"inner", "outer"}));
  Gtk::styleContextRestore(context);
  EXPECT_EQ(Gtk::styleContextListClasses(context), std::vector<std::string>{"outer"});
  EXPECT_EQ(Gtk::styleContextGetState(context), saved);
  Gtk::styleContextRemoveClass(context, "outer");
  EXPECT_TRUE(Gtk::styleContextListClasses(context).empty());
}

TEST(StyleContext, ChangedRunsTheHandlerAndLookupsAnswerFalse) {
  const Gtk::StyleContext context = Gtk::styleContextNew();
  int changes = 0;
  Gtk::onStyleContextChanged(context, [&](const Gtk::StyleContext&) { ++changes; });
  Gtk::styleContextSetScale(context, 2);
  Gtk::styleContextInvalidate(context);
  // The exact number of emissions is left open. What counts is that the handler ran by the time
  // both calls returned.
  EXPECT_GT(changes, 0);
  EXPECT_EQ(Gtk::styleContextGetScale(context), 2);
  // Failed lookups answer in the form of their result: a false flag in the tuple for the colour,
  // and nullopt for the icon set and the section.
  EXPECT_FALSE(std::get<0>(Gtk::styleContextLookupColor(context, "no_such_colour_lumo")));
  EXPECT_FALSE(Gtk::styleContextLookupIconSet(context, "no-such-stock-lumo").has_value());
  EXPECT_FALSE(Gtk::styleContextGetSection(context, "color").has_value());
}

TEST(StyleContext, ParentIsHeldAndCleared) {
  const Gtk::StyleContext child = Gtk::styleContextNew();
  const Gtk::StyleContext parent = Gtk::styleContextNew();
  const unsigned before = refCount(cOf(parent));
  Gtk::styleContextSetParent(child, parent);
  EXPECT_EQ(Gtk::styleContextGetParent(child), parent);
  EXPECT_EQ(refCount(cOf(parent)), before + 1);
  // An absent parent clears the link, and the child's reference must go with it, bringing the
  // count back to where it began.
  Gtk::styleContextSetParent(child, std::nullopt);
  EXPECT_FALSE(Gtk::styleContextGetParent(child).has_value());
  EXPECT_EQ(refCount(cOf(parent)), before);
}

TEST(WidgetPath, BuildsPositionsAndReadsThemBack) {
  const Gtk::WidgetPath path = Gtk::widgetPathNew();
  // Appending returns the index of the new element. The prepend below then moves both up by one,
  // giving box 0, window 1 and button 2.
  EXPECT_EQ(Gtk::widgetPathAppendType(path, GTK_TYPE_WINDOW), 0);
  EXPECT_EQ(Gtk::widgetPathAppendType(path, GTK_TYPE_BUTTON), 1);
  Gtk::widgetPathPrependType(path, GTK_TYPE_BOX);
  EXPECT_EQ(Gtk::widgetPathLength(path), 3);
  // The type of the path as a whole is that of its last element, the button. It passes as
  // GTK_TYPE_BIN below because GtkButton derives from GtkBin.
  EXPECT_EQ(Gtk::widgetPathGetObjectType(path), GTK_TYPE_BUTTON);
  EXPECT_EQ(Gtk::widgetPathIterGetObjectType(path, 0), GTK_TYPE_BOX);
  EXPECT_TRUE(Gtk::widgetPathIsType(path, GTK_TYPE_BIN));
  EXPECT_TRUE(Gtk::widgetPathHasParent(path, GTK_TYPE_WINDOW));

  // Position -1 means the last element, so the classes added here are read back at index 2.
  Gtk::widgetPathIterAddClass(path, -1, "suggested");
  Gtk::widgetPathIterAddClass(path, -1, "flat");
  EXPECT_TRUE(Gtk::widgetPathIterHasClass(path, 2, "flat"));
  EXPECT_EQ(Gtk::widgetPathIterListClasses(path, 2).size(), 2u);
  Gtk::widgetPathIterRemoveClass(path, 2, "flat");
  EXPECT_FALSE(Gtk::widgetPathIterHasClass(path, 2, "flat"));
  Gtk::widgetPathIterClearClasses(path, 2);
  EXPECT_TRUE(Gtk::widgetPathIterListClasses(path, 2).empty());

  // A name that was not set reads as nullopt, not as an empty string.
  EXPECT_FALSE(Gtk::widgetPathIterGetName(path, 1).has_value());
  Gtk::widgetPathIterSetName(path, 1, "main");
  EXPECT_EQ(Gtk::widgetPathIterGetName(path, 1), "main");
  EXPECT_TRUE(Gtk::widgetPathIterHasName(path, 1, "main"));
  Gtk::widgetPathIterSetObjectName(path, 1, "window");
  EXPECT_EQ(Gtk::widgetPathIterGetObjectName(path, 1), "window");
  // Setting nullopt removes the object name again, so the getter must go back to having no value.
  Gtk::widgetPathIterSetObjectName(path, 1, std::nullopt);
  EXPECT_FALSE(Gtk::widgetPathIterGetObjectName(path, 1).has_value());

  Gtk::widgetPathIterSetState(path, 0, {Gtk::StateFlagsSelected});
  EXPECT_EQ(Gtk::widgetPathIterGetState(path, 0), std::vector<Gtk::StateFlags>{Gtk::StateFlagsSelected});
}

TEST(WidgetPath, CopiesAreApartAndReleasedOnce) {
  const Gtk::WidgetPath path = Gtk::widgetPathNew();
  Gtk::widgetPathAppendType(path, GTK_TYPE_LABEL);
  const Gtk::WidgetPath copy = Gtk::widgetPathCopy(path);
  // Appending to the copy must leave the original at length 1, which shows that the two share no
  // elements.
  Gtk::widgetPathAppendType(copy, GTK_TYPE_ENTRY);
  EXPECT_EQ(Gtk::widgetPathLength(path), 1);
  EXPECT_EQ(Gtk::widgetPathLength(copy), 2);
  const Gtk::WidgetPath shared = Gtk::widgetPathRef(path);
  EXPECT_EQ(cOf(shared), cOf(path));
  Gtk::widgetPathFree(copy);
  // The free used up the copy's wrapper, so even a plain read throws. The original and its shared
  // reference are separate and unaffected.
  EXPECT_THROW(Gtk::widgetPathLength(copy), Lumo::Base::ManagedPtrError);
}

TEST(WidgetPath, SiblingsAreKeptWithTheirIndex) {
  const Gtk::WidgetPath siblings = Gtk::widgetPathNew();
  Gtk::widgetPathAppendType(siblings, GTK_TYPE_LABEL);
  Gtk::widgetPathAppendType(siblings, GTK_TYPE_ENTRY);
  const Gtk::WidgetPath path = Gtk::widgetPathNew();
  Gtk::widgetPathAppendType(path, GTK_TYPE_BOX);
  // The first 1 picks the entry among the siblings, the second is the position the new element
  // gets after the box. The sibling path is kept with that element, so its full length of 2 can
  // still be read.
  EXPECT_EQ(Gtk::widgetPathAppendWithSiblings(path, siblings, 1), 1);
  EXPECT_EQ(Gtk::widgetPathIterGetObjectType(path, 1), GTK_TYPE_ENTRY);
  EXPECT_EQ(Gtk::widgetPathIterGetSiblingIndex(path, 1), 1u);
  EXPECT_EQ(Gtk::widgetPathLength(Gtk::widgetPathIterGetSiblings(path, 1)), 2);
}

TEST(Style, LegacyStyleCopiesAndLooksUpColours) {
  const Gtk::Style style = Gtk::styleNew();
  EXPECT_FALSE(std::get<0>(Gtk::styleLookupColor(style, "no_such_colour_lumo")));
  const Gtk::Style copy = Gtk::styleCopy(style);
  // The copy must be a style object of its own, not another reference to the first.
  EXPECT_NE(cOf(copy), cOf(style));
}

TEST(Style, StylePropertyOfATypeThatIsNoWidgetIsRefused) {
  // GTK would read the class of a type that has none through NULL.
  const Gtk::Style style = Gtk::styleNew();
  // An integer, the invalid type, a class that is no widget, and an interface: none of them has a
  // widget class to look a property up in.
  for (const GType type : {G_TYPE_INT, G_TYPE_INVALID, G_TYPE_OBJECT, GTK_TYPE_EDITABLE}) {
    // g_type_name gives NULL for the invalid type, which must not reach the trace message as a
    // string.
    SCOPED_TRACE(g_type_name(type) ? g_type_name(type) : "invalid");
    try {
      Gtk::styleGetStyleProperty(style, type, "focus-line-width");
      ADD_FAILURE() << "no failure";
    } catch (const Lumo::Base::Error& e) {
      // The error must name the binding's function, which tells a refusal by the binding from some
      // other failure.
      EXPECT_EQ(e.operation(), "styleGetStyleProperty");
    }
  }
}

}  // namespace
