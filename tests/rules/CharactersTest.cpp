// Unicode characters (gunichar) as char32_t, both ways: every code point
// passes, U+0000 and the surrogates included, and a value beyond U+10FFFF is
// refused naming the operation.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "Lumo/Base/BasicConversions.hpp"
#include "Lumo/Gtk.hpp"
#include "RulesSupport.hpp"

namespace Gtk = Lumo::Gtk;
using RulesSupport::failingOperation;

TEST(Characters, TheConversionAcceptsExactlyTheCodePoints) {
  // The values stand at the edges where a check could slip: zero, the first and last surrogate,
  // the last 16-bit value and the last code point, with the letter A as an ordinary one.
  for (std::uint32_t value : {0x0u, 0x41u, 0xD800u, 0xDFFFu, 0xFFFFu, 0x10FFFFu}) {
    EXPECT_EQ(Lumo::Base::unicharToChar("read", value), static_cast<char32_t>(value));
    EXPECT_EQ(Lumo::Base::charToUnichar("write", static_cast<char32_t>(value)), value);
  }
  // 0x110000 is the first value past the range. The last two have the top bit set, so a comparison
  // on a signed number would take them for negatives and let them pass.
  for (std::uint32_t value : {0x110000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(failingOperation<Lumo::Base::Error>([&] { Lumo::Base::unicharToChar("read", value); }), "read");
    EXPECT_EQ(failingOperation<Lumo::Base::Error>([&] { Lumo::Base::charToUnichar("write", value); }), "write");
  }
}

TEST(Characters, TheInvisibleCharacterRoundTrips) {
  const Gtk::Entry entry = Gtk::entryNew();
  for (char32_t character : {U'*', U'\u00e9', U'\u25cf', U'\U0001F600', U'\U0010FFFF', U'\0'}) {
    Gtk::entrySetInvisibleChar(entry, character);
    EXPECT_EQ(Gtk::entryGetInvisibleChar(entry), character);
    // The C getter is asked as well, since a setter and a getter wrong in the same way would still
    // agree with each other.
    EXPECT_EQ(gtk_entry_get_invisible_char(RulesSupport::cOf(entry)), static_cast<gunichar>(character));
  }
  Gtk::entrySetInvisibleChar(entry, U'#');
  EXPECT_EQ(failingOperation<Lumo::Base::Error>([&] { Gtk::entrySetInvisibleChar(entry, char32_t{0x110000}); }),
            "entrySetInvisibleChar");
  EXPECT_EQ(Gtk::entryGetInvisibleChar(entry), U'#');  // GTK never saw the refused value
}

TEST(Characters, TextIteratorsReadEachCharacter) {
  const std::u32string expected = U"a\u00e9\u20ac\U0001F600";
  const Gtk::TextBuffer buffer = Gtk::textBufferNew(std::nullopt);
  // One character each of one, two, three and four UTF-8 bytes: ten bytes that must be read back
  // as four characters.
  Gtk::textBufferSetText(buffer, "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", -1);
  const Gtk::TextIter iter = Gtk::textBufferGetStartIter(buffer);
  std::u32string read;
  while (!Gtk::textIterIsEnd(iter)) {
    read += Gtk::textIterGetChar(iter);
    // Moves iter in place, although the handle is const; the loop ends only because of this step.
    Gtk::textIterForwardChar(iter);
  }
  EXPECT_EQ(read, expected);
  EXPECT_EQ(Gtk::textIterGetChar(iter), U'\0');  // GTK's answer at the end
}
