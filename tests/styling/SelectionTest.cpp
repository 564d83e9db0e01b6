// Clipboard, selection data and target lists: contents set and read back
// through the binding, target tables copied into lists and found again, and
// the records released exactly once.
#include "StylingFixture.hpp"

namespace Gtk = Lumo::Gtk;
using Styling::atom;
using Styling::cOf;

namespace {

// Each pass sets new text over the last on one clipboard, so the target checks after the loop see
// the contents of the final case.
TEST(Clipboard, TextSetIsReadBackAndClearedByItsOwner) {
  const Gtk::Clipboard clipboard = Styling::ownClipboard();
  const struct {
    const char* text;
    int length;
    // A length of -1 takes the text up to its terminating zero, and any other length counts bytes:
    // 3 cuts "hello" to "hel". In "grüße" two letters take two bytes each in UTF-8, so a count of
    // letters would cut it short.
    const char* read;
  } cases[] = {{"hello", -1, "hello"}, {"hello", 3, "hel"}, {"", 0, ""}, {"grüße", -1, "grüße"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Gtk::clipboardSetText(clipboard, c.text, c.length);
    // This holds for the empty case too: a clipboard set to "" has text of length zero, which
    // differs from having no text.
    EXPECT_TRUE(Gtk::clipboardWaitIsTextAvailable(clipboard));
    EXPECT_EQ(Gtk::clipboardWaitForText(clipboard), c.read);
  }
  const auto [hasTargets, targets] = Gtk::clipboardWaitForTargets(clipboard);
  EXPECT_TRUE(hasTargets);
  EXPECT_FALSE(targets.empty());
  EXPECT_TRUE(Gtk::clipboardWaitIsTargetAvailable(clipboard, atom("UTF8_STRING")));
  EXPECT_FALSE(Gtk::clipboardWaitIsImageAvailable(clipboard));
}

TEST(Clipboard, ContentsComeAsSelectionDataOfTheirTarget) {
  const Gtk::Clipboard clipboard = Styling::ownClipboard();
  Gtk::clipboardSetText(clipboard, "payload", -1);
  const std::optional<Gtk::SelectionData> data = Gtk::clipboardWaitForContents(clipboard, atom("UTF8_STRING"));
  // A fatal check, since the lines below dereference the optional.
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(Gtk::selectionDataGetText(*data), "payload");
  // The length is in bytes, seven for "payload", and the format is the size of one unit in bits, 8
  // for text.
  EXPECT_EQ(Gtk::selectionDataGetLength(*data), 7);
  EXPECT_EQ(Gtk::selectionDataGetFormat(*data), 8);
  // Interning one name twice gives the same atom, so comparing the C values compares the names.
  EXPECT_EQ(cOf(Gtk::selectionDataGetTarget(*data)), cOf(atom("UTF8_STRING")));
  // A copy is a structure of its own, released once with its wrapper.
  const Gtk::SelectionData copy = Gtk::selectionDataCopy(*data);
  EXPECT_NE(cOf(copy), cOf(*data));
  EXPECT_EQ(Gtk::selectionDataGetText(copy), "payload");
}

TEST(Clipboard, AbsentContentsAreAbsent) {
  const Gtk::Clipboard clipboard = Styling::ownClipboard();
  // With plain text as the sole contents, a request for an image or for URIs has nothing to
  // convert from and must come back as nullopt, not as an empty value.
  Gtk::clipboardClear(clipboard);
  Gtk::clipboardSetText(clipboard, "x", -1);
  EXPECT_FALSE(Gtk::clipboardWaitForContents(clipboard, atom("image/png")).has_value());
  EXPECT_FALSE(Gtk::clipboardWaitForImage(clipboard).has_value());
  EXPECT_EQ(Gtk::clipboardWaitForUris(clipboard), std::nullopt);
}

TEST(SelectionData, WritersAndReadersAgree) {
  const Gtk::Clipboard clipboard = Styling::ownClipboard();
  Gtk::clipboardSetText(clipboard, "seed", -1);
  // The seed text just serves to obtain a selection data record. Its target stays UTF8_STRING
  // through the writes below, which is why text is accepted at the end and URIs are not.
  const Gtk::SelectionData data = *Gtk::clipboardWaitForContents(clipboard, atom("UTF8_STRING"));

  // The leading zero byte shows that the data travels by its length: a reader stopping at a zero
  // would return nothing.
  const std::vector<std::uint8_t> bytes{0, 1, 2, 255};
  Gtk::selectionDataSet(data, atom("application/x-lumo"), 8, bytes);
  EXPECT_EQ(Gtk::selectionDataGetData(data), bytes);
  EXPECT_EQ(cOf(Gtk::selectionDataGetDataType(data)), cOf(atom("application/x-lumo")));

  // An empty vector is a valid write of length zero and must replace the four bytes set before.
  Gtk::selectionDataSet(data, atom("application/x-lumo"), 8, {});
  EXPECT_TRUE(Gtk::selectionDataGetData(data).empty());

  EXPECT_TRUE(Gtk::selectionDataSetText(data, "text and more", 4));
  EXPECT_EQ(Gtk::selectionDataGetText(data), "text");

  // URIs go only into data whose target asks for a URI list.
  EXPECT_FALSE(Gtk::selectionDataSetUris(data, {"file:///tmp/a"}));
}

TEST(TargetList, EntriesAreCopiedInAndFoundByAtom) {
  const std::vector<Gtk::TargetEntry> entries{Gtk::targetEntryNew("text/x-one", 0, 1),
                                              Gtk::targetEntryNew("text/x-two", GTK_TARGET_SAME_APP, 2)};
  const Gtk::TargetList list = Gtk::targetListNew(entries);
  // The pair is whether the target was found and the info number it was registered with, here 2
  // from the second entry.
  EXPECT_EQ(Gtk::targetListFind(list, atom("text/x-two")), std::make_tuple(true, 2u));
  EXPECT_FALSE(std::get<0>(Gtk::targetListFind(list, atom("text/x-three"))));

  Gtk::targetListAdd(list, atom("text/x-three"), 0, 3);
  Gtk::targetListAddTable(list, {Gtk::targetEntryNew("text/x-four", 0, 4)});
  // An empty table adds nothing and must leave the list usable for the calls after it.
  Gtk::targetListAddTable(list, {});
  // Registers the usual text targets under one info number, so UTF8_STRING is found with 9 though
  // no entry names it.
  Gtk::targetListAddTextTargets(list, 9);
  EXPECT_EQ(Gtk::targetListFind(list, atom("text/x-four")), std::make_tuple(true, 4u));
  EXPECT_EQ(Gtk::targetListFind(list, atom("UTF8_STRING")), std::make_tuple(true, 9u));
  Gtk::targetListRemove(list, atom("text/x-one"));
  EXPECT_FALSE(std::get<0>(Gtk::targetListFind(list, atom("text/x-one"))));

  // The entries stay their wrappers' own: the list holds copies of the names.
  EXPECT_STREQ(cOf(entries[0])->target, "text/x-one");
}

TEST(TargetList, AbsentAndEmptyTablesMakeEmptyLists) {
  // The first table is an absent optional, the second a present but empty vector. Both must give a
  // list that can be searched.
  for (const auto& table : {std::optional<std::vector<Gtk::TargetEntry>>{}, std::optional(std::vector<Gtk::TargetEntry>{})}) {
    const Gtk::TargetList list = Gtk::targetListNew(table);
    EXPECT_FALSE(std::get<0>(Gtk::targetListFind(list, atom("UTF8_STRING"))));
  }
}

TEST(TargetList, RefSharesTheListAndUnrefHandsOneBack) {
  const Gtk::TargetList list = Gtk::targetListNew(std::nullopt);
  const Gtk::TargetList second = Gtk::targetListRef(list);
  // Equal C pointers show that the second wrapper took a reference and made no copy.
  EXPECT_EQ(cOf(second), cOf(list));
  Gtk::targetListUnref(second);
  // After the unref the wrapper has given its reference up, so using it throws before GTK sees the
  // pointer.
  EXPECT_THROW(Gtk::targetListAdd(second, atom("A"), 0, 0), Lumo::Base::ManagedPtrError);
  // The first wrapper still holds its own reference.
  Gtk::targetListAdd(list, atom("text/x-kept"), 0, 5);
  EXPECT_EQ(Gtk::targetListFind(list, atom("text/x-kept")), std::make_tuple(true, 5u));
}

TEST(TargetEntry, CopyIsDeepAndFreeHandsTheEntryBack) {
  const Gtk::TargetEntry entry = Gtk::targetEntryNew("text/x-entry", GTK_TARGET_OTHER_WIDGET, 7);
  const Gtk::TargetEntry copy = Gtk::targetEntryCopy(entry);
  // This compares the addresses of the two strings, and the next line their letters: the copy must
  // have a string of its own.
  EXPECT_NE(cOf(copy)->target, cOf(entry)->target);
  EXPECT_STREQ(cOf(copy)->target, "text/x-entry");
  EXPECT_EQ(cOf(copy)->flags, GTK_TARGET_OTHER_WIDGET);
  EXPECT_EQ(cOf(copy)->info, 7u);
  Gtk::targetEntryFree(copy);
  // The first free emptied the wrapper, so a second one throws where plain C would free the memory
  // twice.
  EXPECT_THROW(Gtk::targetEntryFree(copy), Lumo::Base::ManagedPtrError);
}

}  // namespace
