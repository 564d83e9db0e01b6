// Texts GTK takes as UTF-8: an argument, a property value or a handler's
// result that is not UTF-8 is refused before GTK sees it, naming the
// operation, and leaves the object as it was. File names are bytes and pass
// as they are; valid texts reach GTK unchanged.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/Properties.hpp"
#include "Lumo/Gtk.hpp"

namespace Gtk = Lumo::Gtk;

namespace {

// Each behind a valid start: a stray byte, a character cut at the end, a
// continuation missing, a surrogate, an over-long form.
const std::vector<std::string> invalidTexts = {"Title \xff", "Caf\xc3", "a\xc3(b", "x\xed\xa0\x80", "\xc0\xaf"};

// Valid texts, among them ones of 2, 3 and 4 bytes a character and one that
// needs a heap copy.
const std::vector<std::string> validTexts = {"", "plain", "h\u00e9llo \u2713 \U0001D11E", std::string(300, 'w')};

struct Case {
  const char* operation;  // the operation a refusal names
  std::function<void(std::string_view)> set;
  std::function<std::string()> get;
};

class TextChecks : public ::testing::Test {
 protected:
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  const Gtk::Entry entry = Gtk::entryNew();
  const Gtk::Label label = Gtk::labelNew(std::nullopt);
  const Gtk::AboutDialog about = Gtk::aboutDialogNew();

  ~TextChecks() override {
    Gtk::widgetDestroy(window);
    Gtk::widgetDestroy(about);
  }

  std::vector<Case> cases() {
    return {
        {"windowSetTitle", [this](std::string_view t) { Gtk::windowSetTitle(window, t); },
         [this] { return Gtk::windowGetTitle(window).value_or("(none)"); }},
        {"entrySetText", [this](std::string_view t) { Gtk::entrySetText(entry, t); },
         [this] { return Gtk::entryGetText(entry); }},
        {"labelSetText", [this](std::string_view t) { Gtk::labelSetText(label, t); },
         [this] { return Gtk::labelGetText(label); }},
        // A text that may be absent.
        {"labelNew", [](std::string_view t) { Gtk::labelGetText(Gtk::labelNew(t)); }, [] { return std::string(); }},
        // An element of a text array.
        {"aboutDialogSetAuthors", [this](std::string_view t) { Gtk::aboutDialogSetAuthors(about, {"first", std::string(t)}); },
         [this] {
           const std::vector<std::string> authors = Gtk::aboutDialogGetAuthors(about);
           return authors.empty() ? std::string("(none)") : authors.back();
         }},
        // A property value.
        {"setObjectPropertyString", [this](std::string_view t) { Gtk::setLabelLabel(label, t); },
         [this] { return Gtk::labelGetLabel(label); }},
    };
  }
};

TEST_F(TextChecks, TextsThatAreNotUtf8AreRefusedNamingTheOperation) {
  for (const Case& c : cases()) {
    c.set("before");
    const std::string before = c.get();
    for (const std::string& text : invalidTexts) {
      SCOPED_TRACE(std::string(c.operation) + " with \"" + text + "\"");
      try {
        c.set(text);
        ADD_FAILURE() << "the text was accepted";
      } catch (const Lumo::Base::Error& e) {
        EXPECT_EQ(e.operation(), c.operation);
        EXPECT_NE(e.message().find("not UTF-8"), std::string::npos) << e.message();
      }
      EXPECT_EQ(c.get(), before);
    }
  }
}

TEST_F(TextChecks, ValidTextsReachGtkUnchanged) {
  for (const Case& c : cases()) {
    for (const std::string& text : validTexts) {
      SCOPED_TRACE(std::string(c.operation) + " with \"" + text + "\"");
      EXPECT_NO_THROW(c.set(text));
      if (std::string_view(c.operation) != "labelNew") {
        EXPECT_EQ(c.get(), text);
      }
    }
  }
}

// A C string ends at its NUL: what follows is never read, so never checked.
TEST_F(TextChecks, ATextReachesGtkUpToItsNul) {
  Gtk::labelSetText(label, std::string_view("ab\0\xff", 4));
  EXPECT_EQ(Gtk::labelGetText(label), "ab");
}

// Beside a length GTK reads exactly that part: it alone must be UTF-8, and a
// length that cuts a character is refused.
TEST_F(TextChecks, ATextWithALengthIsCheckedOverThatLength) {
  const Gtk::TextBuffer buffer = Gtk::textBufferNew(std::nullopt);
  auto bufferText = [&] {
    return Gtk::textBufferGetText(buffer, Gtk::textBufferGetStartIter(buffer), Gtk::textBufferGetEndIter(buffer),
                                  true);
  };
  const std::string text = "h\u00e9llo\xff";  // valid up to the last byte
  Gtk::textBufferSetText(buffer, text, 6);
  EXPECT_EQ(bufferText(), "h\u00e9llo");
  for (std::int32_t length : {2, 7, -1}) {
    SCOPED_TRACE(length);
    EXPECT_THROW(Gtk::textBufferSetText(buffer, text, length), Lumo::Base::Error);
    EXPECT_EQ(bufferText(), "h\u00e9llo");
  }
  // A count of characters: the first two are UTF-8, the rest is not read.
  const Gtk::EntryBuffer entryBuffer = Gtk::entryBufferNew(std::string_view("x"), -1);
  Gtk::entryBufferSetText(entryBuffer, text, 2);
  EXPECT_EQ(Gtk::entryBufferGetText(entryBuffer), "h\u00e9");
  for (std::int32_t count : {6, -1}) {
    SCOPED_TRACE(count);
    try {
      Gtk::entryBufferSetText(entryBuffer, text, count);
      ADD_FAILURE() << "the count was accepted";
    } catch (const Lumo::Base::Error& e) {
      EXPECT_EQ(e.operation(), "entryBufferSetText");
      EXPECT_NE(e.message().find("not UTF-8"), std::string::npos) << e.message();
    }
  }
  EXPECT_EQ(Gtk::entryBufferGetText(entryBuffer), "h\u00e9");
}

TEST_F(TextChecks, AConstructionValueThatIsNotUtf8IsRefused) {
  try {
    Lumo::Base::constructObjectPropertyString<Gtk::Label>("label", std::string_view("\xfe"));
    ADD_FAILURE() << "the text was accepted";
  } catch (const Lumo::Base::Error& e) {
    EXPECT_EQ(e.operation(), "constructObjectPropertyString");
  }
}

// A value made as any GValue is (toGValue) is checked where it meets its
// property: GDK would read past a window title that is not UTF-8.
TEST(TextChecksOfValues, AConstructionValueFromAGValueIsCheckedAgainstItsProperty) {
  using Value = Lumo::Base::ConstructionValue<Gtk::Window>;
  auto make = [](Lumo::Base::GValue value) {
    return Lumo::Base::constructObject<Gtk::Window>({Value{"title", std::move(value)}});
  };
  for (const std::string& text : invalidTexts) {
    SCOPED_TRACE(text);
    try {
      make(Lumo::Base::toGValue(text));
      ADD_FAILURE() << "the text was accepted";
    } catch (const Lumo::Base::Error& e) {
      EXPECT_EQ(e.operation(), "constructObject");
      EXPECT_NE(e.message().find("not UTF-8"), std::string::npos) << e.message();
    }
  }
  // An element of a text array property, the same way.
  EXPECT_THROW(Lumo::Base::constructObject<Gtk::AboutDialog>(
                   {{"authors", Lumo::Base::toGValue(std::vector<std::string>{"first", "Caf\xc3"})}}),
               Lumo::Base::Error);
  for (const std::string& text : validTexts) {
    const Gtk::Window window = make(Lumo::Base::toGValue(text));
    EXPECT_EQ(Gtk::windowGetTitle(window).value_or("(none)"), text);
    Gtk::widgetDestroy(window);
  }
  const Gtk::Window untitled = make(Lumo::Base::toGValue(std::optional<std::string>()));
  EXPECT_FALSE(Gtk::windowGetTitle(untitled).has_value());
  Gtk::widgetDestroy(untitled);
}

// File names are the system's bytes: they reach GTK and come back as given.
TEST(FileNames, BytesThatAreNotUtf8PassAsTheyAre) {
  const Gtk::IconTheme theme = Gtk::iconThemeNew();
  const std::string name = "/tmp/lumo-\xff\xfe-icons";
  Gtk::iconThemeAppendSearchPath(theme, name);
  EXPECT_EQ(Gtk::iconThemeGetSearchPath(theme).back(), name);
  Gtk::iconThemeSetSearchPath(theme, {name, "/tmp/\xc3"});
  EXPECT_EQ(Gtk::iconThemeGetSearchPath(theme), (std::vector<std::string>{name, "/tmp/\xc3"}));
}

// A handler's result goes to GTK as the bytes it is, as a C handler's does:
// a refusal there would be raised inside GTK's call, where no program can
// catch it, and would end a program C runs on. A text with a NUL reaches GTK
// up to it, as a C string does.
TEST(HandlerResults, ATextThatIsNotUtf8ReachesGtkAsItsBytes) {
  const Gtk::Scale scale = Gtk::scaleNewWithRange(Gtk::OrientationHorizontal, 0, 10, 1);
  std::string result = "one";
  Gtk::onScaleFormatValue(scale, [&result](double) { return result; });
  for (const std::string& given : {std::string("one"), std::string("on\xe9"), std::string("tw\0o", 4)}) {
    result = given;
    gchar* shown = nullptr;
    g_signal_emit_by_name(scale.managedPtr().peek(), "format-value", 1.0, &shown);
    EXPECT_STREQ(shown, given.c_str());
    g_free(shown);
  }
}

}  // namespace
