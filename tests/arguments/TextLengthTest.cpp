// Operations that take a text with a separate length or count: GTK reads that
// many bytes (or characters) of the copy it is given, so a length beyond the
// text is refused before GTK is called, naming the operation, and leaves the
// object as it was; -1 (GTK's "up to the NUL") and 0 .. the text's size pass.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Gdk/Structs/Atom.hpp"
#include "Lumo/Gtk.hpp"

namespace Gtk = Lumo::Gtk;

namespace {

// "héllo": five characters in six bytes, so a count of 6 is within the text
// as bytes and beyond it as characters (a length of 3 ends after the "é"). Each builder call loads into a new
// builder (GTK refuses an id loaded twice); the error alone shows the refusal.
const std::string hello = "h\u00e9llo";

const std::string labelXml =
    "<interface><object class=\"GtkLabel\" id=\"label\"><property name=\"label\">x</property></object></interface>";
const std::string menuXml = "<ui><menubar name=\"bar\"/></ui>";
const std::string boxTemplate = "<interface><template class=\"GtkBox\" parent=\"GtkContainer\"/></interface>";

struct Case {
  const char* operation;
  const std::string& text;
  std::vector<std::int64_t> accepted;  // lengths GTK is given
  std::int64_t refused;                // the first length beyond the text
  std::function<void(std::string_view, std::int64_t)> call;
  std::function<std::string()> state;  // what a refused call must leave unchanged
};

Lumo::Gdk::Atom atom(const char* name) { return Lumo::Base::newPtr<Lumo::Gdk::Atom>(gdk_atom_intern(name, FALSE)); }

std::string textOf(const Gtk::TextBuffer& buffer) {
  return Gtk::textBufferGetText(buffer, Gtk::textBufferGetStartIter(buffer), Gtk::textBufferGetEndIter(buffer), true);
}

class TextLengths : public ::testing::Test {
 protected:
  const Gtk::TextBuffer text = Gtk::textBufferNew(std::nullopt);
  const Gtk::EntryBuffer entryBuffer = Gtk::entryBufferNew(std::string_view("x"), -1);
  const Gtk::Entry entry = Gtk::entryNew();
  const Gtk::UIManager ui = Gtk::uIManagerNew();
  const Gtk::IMContextSimple im = Gtk::iMContextSimpleNew();
  const Gtk::Clipboard clipboard = Gtk::clipboardGet(atom("CLIPBOARD"));

  std::vector<Case> cases();
};

std::vector<Case> TextLengths::cases() {
  const auto whole = static_cast<std::int64_t>(hello.size());
  const std::vector<std::int64_t> bytes = {-1, 0, 3, whole};
  const std::vector<std::int64_t> characters = {-1, 0, 2, 5};
  auto bufferText = [this] { return textOf(text); };
  auto entryText = [this] { return Gtk::entryBufferGetText(entryBuffer); };
  auto none = [] { return std::string(); };
  auto xml = [](const std::string& document) {
    return std::vector<std::int64_t>{-1, static_cast<std::int64_t>(document.size())};
  };
  return {
      {"textBufferSetText", hello, bytes, whole + 1,
       [this](std::string_view t, std::int64_t n) { Gtk::textBufferSetText(text, t, static_cast<std::int32_t>(n)); },
       bufferText},
      {"textBufferInsert", hello, bytes, whole + 1,
       [this](std::string_view t, std::int64_t n) {
         Gtk::textBufferInsert(text, Gtk::textBufferGetEndIter(text), t, static_cast<std::int32_t>(n));
       },
       bufferText},
      {"textBufferInsertAtCursor", hello, bytes, whole + 1,
       [this](std::string_view t, std::int64_t n) {
         Gtk::textBufferInsertAtCursor(text, t, static_cast<std::int32_t>(n));
       },
       bufferText},
      {"textBufferInsertInteractive", hello, bytes, whole + 1,
       [this](std::string_view t, std::int64_t n) {
         Gtk::textBufferInsertInteractive(text, Gtk::textBufferGetEndIter(text), t, static_cast<std::int32_t>(n), true);
       },
       bufferText},
      {"textBufferInsertInteractiveAtCursor", hello, bytes, whole + 1,
       [this](std::string_view t, std::int64_t n) {
         Gtk::textBufferInsertInteractiveAtCursor(text, t, static_cast<std::int32_t>(n), true);
       },
       bufferText},
      // GTK 3.24 makes a tag for each markup insertion that nothing releases
      // (a plain C program leaks the same), so only the refusal is tried.
      {"textBufferInsertMarkup", hello, {}, whole + 1,
       [this](std::string_view t, std::int64_t n) {
         Gtk::textBufferInsertMarkup(text, Gtk::textBufferGetEndIter(text), t, static_cast<std::int32_t>(n));
       },
       bufferText},
      {"editableInsertText", hello, bytes, whole + 1,
       [this](std::string_view t, std::int64_t n) {
         Gtk::editableInsertText(entry, t, static_cast<std::int32_t>(n), 0);
       },
       [this] { return Gtk::entryGetText(entry); }},
      {"entryBufferNew", hello, characters, 6,
       [](std::string_view t, std::int64_t n) { Gtk::entryBufferNew(t, static_cast<std::int32_t>(n)); }, none},
      {"entryBufferInsertText", hello, characters, 6,
       [this](std::string_view t, std::int64_t n) {
         Gtk::entryBufferInsertText(entryBuffer, 0, t, static_cast<std::int32_t>(n));
       },
       entryText},
      {"entryBufferSetText", hello, characters, 6,
       [this](std::string_view t, std::int64_t n) {
         Gtk::entryBufferSetText(entryBuffer, t, static_cast<std::int32_t>(n));
       },
       entryText},
      {"entryBufferEmitInsertedText",
       hello,
       {0, 2, 5},
       6,
       [this](std::string_view t, std::int64_t n) {
         Gtk::entryBufferEmitInsertedText(entryBuffer, 0, t, static_cast<std::uint32_t>(n));
       },
       entryText},
      {"builderNewFromString", labelXml, xml(labelXml), static_cast<std::int64_t>(labelXml.size()) + 1,
       [](std::string_view t, std::int64_t n) { Gtk::builderNewFromString(t, n); }, none},
      {"builderAddFromString", labelXml, xml(labelXml), static_cast<std::int64_t>(labelXml.size()) + 1,
       [](std::string_view t, std::int64_t n) { Gtk::builderAddFromString(Gtk::builderNew(), t, n); }, none},
      {"builderAddObjectsFromString", labelXml, xml(labelXml), static_cast<std::int64_t>(labelXml.size()) + 1,
       [](std::string_view t, std::int64_t n) {
         Gtk::builderAddObjectsFromString(Gtk::builderNew(), t, static_cast<std::size_t>(n), {"label"});
       },
       none},
      {"builderExtendWithTemplate", boxTemplate, xml(boxTemplate), static_cast<std::int64_t>(boxTemplate.size()) + 1,
       [](std::string_view t, std::int64_t n) {
         Gtk::builderExtendWithTemplate(Gtk::builderNew(), Gtk::boxNew(Gtk::OrientationVertical, 0), GTK_TYPE_BOX, t,
                                        static_cast<std::size_t>(n));
       },
       none},
      {"uIManagerAddUiFromString", menuXml, xml(menuXml), static_cast<std::int64_t>(menuXml.size()) + 1,
       [this](std::string_view t, std::int64_t n) { Gtk::uIManagerAddUiFromString(ui, t, n); },
       [this] { return Gtk::uIManagerGetUi(ui); }},
      {"iMContextSetSurrounding", hello, bytes, whole + 1,
       [this](std::string_view t, std::int64_t n) {
         Gtk::iMContextSetSurrounding(im, t, static_cast<std::int32_t>(n), 0);
       },
       none},
      {"clipboardSetText", hello, bytes, whole + 1,
       [this](std::string_view t, std::int64_t n) {
         Gtk::clipboardSetText(clipboard, t, static_cast<std::int32_t>(n));
       },
       [this] { return Gtk::clipboardWaitForText(clipboard).value_or("(none)"); }},
  };
}

}  // namespace

TEST_F(TextLengths, ALengthBeyondTheTextIsRefusedBeforeGtkIsCalled) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.operation);
    const std::string before = c.state();
    try {
      c.call(c.text, c.refused);
      ADD_FAILURE() << "a length of " << c.refused << " was accepted";
    } catch (const Lumo::Base::Error& e) {
      EXPECT_EQ(e.operation(), c.operation);
      EXPECT_NE(e.message().find(std::to_string(c.refused)), std::string::npos) << e.message();
    }
    EXPECT_EQ(c.state(), before);
  }
}

TEST_F(TextLengths, MinusOneAndLengthsWithinTheTextReachGtk) {
  for (const Case& c : cases()) {
    for (std::int64_t length : c.accepted) {
      SCOPED_TRACE(std::string(c.operation) + " with " + std::to_string(length));
      EXPECT_NO_THROW(c.call(c.text, length));
    }
  }
}

// GTK takes exactly the part of the text the length or count says.
TEST_F(TextLengths, GtkTakesThePartTheLengthSays) {
  Gtk::textBufferSetText(text, hello, 3);
  EXPECT_EQ(textOf(text), "h\u00e9");
  Gtk::textBufferSetText(text, hello, -1);
  EXPECT_EQ(textOf(text), hello);
  Gtk::entryBufferSetText(entryBuffer, hello, 2);
  EXPECT_EQ(Gtk::entryBufferGetText(entryBuffer), "h\u00e9");
  EXPECT_EQ(Gtk::entryBufferInsertText(entryBuffer, 2, hello, -1), 5u);
  EXPECT_EQ(Gtk::entryBufferGetText(entryBuffer), "h\u00e9" + hello);
  EXPECT_EQ(Gtk::entryBufferGetText(Gtk::entryBufferNew(hello, 4)), "h\u00e9ll");
  // An absent initial text has no count for GTK to read.
  EXPECT_EQ(Gtk::entryBufferGetText(Gtk::entryBufferNew(std::nullopt, 99)), "");
}

// A text holding a NUL reaches GTK cut there: a count of characters stops at
// the NUL, as GTK's walk through the copy would have to.
TEST_F(TextLengths, CharacterCountsStopAtANul) {
  const std::string withNul("ab\0cd", 5);
  EXPECT_THROW(Gtk::entryBufferSetText(entryBuffer, withNul, 3), Lumo::Base::Error);
  Gtk::entryBufferSetText(entryBuffer, withNul, 2);
  EXPECT_EQ(Gtk::entryBufferGetText(entryBuffer), "ab");
}

// The selection-data writer, on the data GTK gives for the clipboard's text.
TEST_F(TextLengths, SelectionDataTakesTextWithinItsLength) {
  Gtk::clipboardSetText(clipboard, "seed", -1);
  const std::optional<Gtk::SelectionData> data = Gtk::clipboardWaitForContents(clipboard, atom("UTF8_STRING"));
  ASSERT_TRUE(data.has_value());
  EXPECT_THROW(Gtk::selectionDataSetText(*data, hello, static_cast<std::int32_t>(hello.size()) + 1), Lumo::Base::Error);
  EXPECT_EQ(Gtk::selectionDataGetText(*data), "seed");
  EXPECT_TRUE(Gtk::selectionDataSetText(*data, hello, 3));
  EXPECT_EQ(Gtk::selectionDataGetText(*data), "h\u00e9");
}
