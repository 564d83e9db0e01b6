// Text buffers filled, edited and read back through the binding, with their
// marks, tags, tag tables, child anchors and signals, and the references the
// buffer and its table keep on what they hold.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "TextFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using namespace Text;

// Each way of inserting is run against a fresh "abcd" and judged by the whole resulting text, so a
// case shows both where the new text landed and that the rest was left alone.
TEST(TextBuffer, TextGoesWhereTheInsertionAsks) {
  struct Case {
    const char* what;
    std::function<void(const Gtk::TextBuffer&)> insert;
    const char* text;
  };
  // Cases make their iterators through this at the moment they run: an iterator belongs to one
  // buffer and goes stale with an edit, so none could be prepared when the table is built.
  const auto at = [](const Gtk::TextBuffer& b, int offset) { return Gtk::textBufferGetIterAtOffset(b, offset); };
  // The number after the text is a length in bytes, with -1 for all of it: "XYZ" with 1 puts in
  // just "X". In the interactive cases the last argument says whether text without an editability
  // tag counts as editable, which decides between "aXbcd" and an untouched "abcd".
  const std::vector<Case> cases = {
      {"at an iterator", [&](const auto& b) { Gtk::textBufferInsert(b, at(b, 2), "XY", -1); }, "abXYcd"},
      {"a leading part only", [&](const auto& b) { Gtk::textBufferInsert(b, at(b, 0), "XYZ", 1); }, "Xabcd"},
      {"at the cursor", [](const auto& b) { Gtk::textBufferInsertAtCursor(b, "X", -1); }, "Xabcd"},
      {"as markup",
       [&](const auto& b) {
         // Held to the end of the lambda, so that it is in force while the markup is parsed and
         // its tags are made.
         const GtkLeaksIgnored markupTags{};
         Gtk::textBufferInsertMarkup(b, at(b, 4), "<b>X</b>", -1);
       },
       "abcdX"},
      {"interactively", [&](const auto& b) { EXPECT_TRUE(Gtk::textBufferInsertInteractive(b, at(b, 1), "X", -1, true)); },
       "aXbcd"},
      {"not where nothing is editable",
       [&](const auto& b) { EXPECT_FALSE(Gtk::textBufferInsertInteractive(b, at(b, 1), "X", -1, false)); }, "abcd"},
      {"a range of the buffer itself",
       [&](const auto& b) { Gtk::textBufferInsertRange(b, at(b, 4), at(b, 0), at(b, 2)); }, "abcdab"},
      {"replacing all of it", [](const auto& b) { Gtk::textBufferSetText(b, "zé", -1); }, "zé"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Gtk::TextBuffer buffer = bufferWith("abcd");
    // The case that inserts at the cursor expects "Xabcd", so the cursor must stand at 0 and not
    // wherever filling the buffer left it.
    Gtk::textBufferPlaceCursor(buffer, Gtk::textBufferGetStartIter(buffer));
    c.insert(buffer);
    EXPECT_EQ(allText(buffer), c.text);
  }
}

// The insertion moves the caller's iterator even though it is declared const: the binding writes
// through to the GTK iterator. Offsets count characters, not bytes, so from 1 the two "é" lead to
// 3, although they take four bytes in UTF-8.
TEST(TextBuffer, InsertLeavesTheIteratorAfterTheNewText) {
  const Gtk::TextBuffer buffer = bufferWith("ab");
  const Gtk::TextIter iter = Gtk::textBufferGetIterAtOffset(buffer, 1);
  Gtk::textBufferInsert(buffer, iter, "éé", -1);
  EXPECT_EQ(Gtk::textIterGetOffset(iter), 3);
  EXPECT_EQ(Gtk::textBufferGetCharCount(buffer), 4);
}

// The steps build on one another, each starting from the text the last one left: "hello world",
// "world", "wld", then "wd". A change to one step shifts the offsets that the later ones use.
TEST(TextBuffer, DeletingRangesAndSelections) {
  const Gtk::TextBuffer buffer = bufferWith("hello world");
  Gtk::textBufferDelete(buffer, Gtk::textBufferGetIterAtOffset(buffer, 0), Gtk::textBufferGetIterAtOffset(buffer, 6));
  EXPECT_EQ(allText(buffer), "world");

  // Offsets 1 to 3 of "world" cover "or", the end being exclusive, so deleting the selection
  // leaves "wld".
  Gtk::textBufferSelectRange(buffer, Gtk::textBufferGetIterAtOffset(buffer, 1),
                             Gtk::textBufferGetIterAtOffset(buffer, 3));
  // The bounds are read before the deletion below, since changing the text invalidates iterators
  // taken earlier.
  const auto [has, start, end] = Gtk::textBufferGetSelectionBounds(buffer);
  ASSERT_TRUE(has);
  EXPECT_EQ(Gtk::textIterGetOffset(start), 1);
  EXPECT_EQ(Gtk::textIterGetOffset(end), 3);
  EXPECT_TRUE(Gtk::textBufferDeleteSelection(buffer, true, true));
  EXPECT_EQ(allText(buffer), "wld");
  // With the selected text gone the two ends of the selection meet, so there are no bounds to
  // report and a second deletion finds nothing to do and answers false.
  EXPECT_FALSE(std::get<0>(Gtk::textBufferGetSelectionBounds(buffer)));
  EXPECT_FALSE(Gtk::textBufferDeleteSelection(buffer, true, true));

  // A new iterator is needed after the edit. Offset 2 in "wld" lies just after the "l", the
  // character that backspace removes.
  const Gtk::TextIter afterL = Gtk::textBufferGetIterAtOffset(buffer, 2);
  EXPECT_TRUE(Gtk::textBufferBackspace(buffer, afterL, false, true));
  EXPECT_EQ(allText(buffer), "wd");
  // At the start of the buffer there is no character before the iterator, so backspace answers
  // false.
  EXPECT_FALSE(Gtk::textBufferBackspace(buffer, Gtk::textBufferGetStartIter(buffer), false, true));
}

TEST(TextBuffer, IteratorsAtLinesAndPositions) {
  const Gtk::TextBuffer buffer = bufferWith("héllo\nworld\n");
  struct Case {
    const char* what;
    std::function<Gtk::TextIter()> iter;
    int offset;
  };
  const std::vector<Case> cases = {
      {"line 1", [&] { return Gtk::textBufferGetIterAtLine(buffer, 1); }, 6},
      {"past the last line", [&] { return Gtk::textBufferGetIterAtLine(buffer, 9); }, 12},
      {"line offset", [&] { return Gtk::textBufferGetIterAtLineOffset(buffer, 0, 2); }, 2},
      {"line offset past the line end", [&] { return Gtk::textBufferGetIterAtLineOffset(buffer, 0, 40); }, 5},
      {"byte index after a two-byte character", [&] { return Gtk::textBufferGetIterAtLineIndex(buffer, 0, 3); }, 2},
      {"negative offset", [&] { return Gtk::textBufferGetIterAtOffset(buffer, -1); }, 12},
      {"start", [&] { return Gtk::textBufferGetStartIter(buffer); }, 0},
      {"end", [&] { return Gtk::textBufferGetEndIter(buffer); }, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Gtk::textIterGetOffset(c.iter()), c.offset);
  }
  // The newline that ends the text opens a third, empty line, which is counted too.
  EXPECT_EQ(Gtk::textBufferGetLineCount(buffer), 3);
}

// GTK stops the process on a negative position within a line.
TEST(TextBuffer, NegativePositionsWithinALineAreRefused) {
  const Gtk::TextBuffer buffer = bufferWith("héllo\nworld");
  const Gtk::TextIter iter = Gtk::textBufferGetIterAtOffset(buffer, 8);
  // Each name must match the operation carried by the error exactly, so an entry also fails when
  // the right kind of error comes from another function.
  expectEachFails<Lumo::Base::Error>({
      {"textBufferGetIterAtLineOffset", [&] { Gtk::textBufferGetIterAtLineOffset(buffer, 0, -1); }},
      {"textBufferGetIterAtLineIndex", [&] { Gtk::textBufferGetIterAtLineIndex(buffer, 1, -3); }},
      {"textIterSetLineOffset", [&] { Gtk::textIterSetLineOffset(iter, -1); }},
      {"textIterSetLineIndex", [&] { Gtk::textIterSetLineIndex(iter, -2); }},
  });
  // The refused setters left the iterator where it was. The valid calls that follow then show it
  // still usable: column 0 of its line is 6, and byte 2 is 8 again, the line being plain ASCII.
  EXPECT_EQ(Gtk::textIterGetOffset(iter), 8);
  Gtk::textIterSetLineOffset(iter, 0);
  EXPECT_EQ(Gtk::textIterGetOffset(iter), 6);
  Gtk::textIterSetLineIndex(iter, 2);
  EXPECT_EQ(Gtk::textIterGetOffset(iter), 8);
}

// Two marks start at the same offset and differ in gravity alone, so whatever separates them after
// the insertion comes from gravity. The reference counts follow who holds a mark as it joins and
// leaves the buffer.
TEST(TextBuffer, MarksKeepTheirPlaceByGravity) {
  const Gtk::TextBuffer buffer = bufferWith("abcd");
  const Gtk::TextIter two = Gtk::textBufferGetIterAtOffset(buffer, 2);
  const Gtk::TextMark left = Gtk::textBufferCreateMark(buffer, "left", two, true);
  const Gtk::TextMark right = Gtk::textBufferCreateMark(buffer, std::nullopt, two, false);
  EXPECT_EQ(refCount(cOf(left)), 2u);  // the buffer's and ours
  // Text inserted exactly at the marks goes between them: the one with left gravity stays at 2,
  // the other is pushed past "XY" to 4.
  Gtk::textBufferInsert(buffer, Gtk::textBufferGetIterAtOffset(buffer, 2), "XY", -1);
  EXPECT_EQ(Gtk::textIterGetOffset(Gtk::textBufferGetIterAtMark(buffer, left)), 2);
  EXPECT_EQ(Gtk::textIterGetOffset(Gtk::textBufferGetIterAtMark(buffer, right)), 4);

  EXPECT_EQ(Gtk::textMarkGetName(left), "left");
  EXPECT_EQ(Gtk::textMarkGetName(right), std::nullopt);
  EXPECT_TRUE(Gtk::textMarkGetLeftGravity(left));
  EXPECT_EQ(Gtk::textBufferGetMark(buffer, "left"), left);
  EXPECT_EQ(Gtk::textBufferGetMark(buffer, "nowhere"), std::nullopt);
  EXPECT_EQ(Gtk::textMarkGetBuffer(left), buffer);

  // Moving by name acts on the same mark object, so the wrapper held here sees the new place
  // without being looked up again.
  Gtk::textBufferMoveMarkByName(buffer, "left", Gtk::textBufferGetEndIter(buffer));
  EXPECT_TRUE(Gtk::textIterIsEnd(Gtk::textBufferGetIterAtMark(buffer, left)));

  // Deleted, the mark lives on in our wrapper alone.
  Gtk::textBufferDeleteMarkByName(buffer, "left");
  EXPECT_TRUE(Gtk::textMarkGetDeleted(left));
  EXPECT_EQ(Gtk::textBufferGetMark(buffer, "left"), std::nullopt);
  EXPECT_EQ(refCount(cOf(left)), 1u);
  // A deleted mark belongs to no buffer. GTK answers NULL for it, which the binding reports as an
  // error naming the call.
  expectEachFails<Lumo::Base::NullResultError>({{"textMarkGetBuffer", [&] { Gtk::textMarkGetBuffer(left); }}});

  // A mark made apart joins the buffer with its own name.
  const Gtk::TextMark made = Gtk::textMarkNew("made", false);
  EXPECT_EQ(refCount(cOf(made)), 1u);
  // Adding the mark gives the buffer a reference of its own, so the count goes from 1 to 2, and
  // deleting the mark gives that one back.
  Gtk::textBufferAddMark(buffer, made, Gtk::textBufferGetStartIter(buffer));
  EXPECT_EQ(refCount(cOf(made)), 2u);
  EXPECT_FALSE(Gtk::textMarkGetDeleted(made));
  Gtk::textBufferDeleteMark(buffer, made);
  EXPECT_EQ(refCount(cOf(made)), 1u);
}

TEST(TextBuffer, TheCursorAndSelectionBoundAreMarks) {
  const Gtk::TextBuffer buffer = bufferWith("abcd");
  // Placing the cursor moves the insertion mark and the selection bound together, which is why no
  // selection is left between them. Moving the insertion mark alone would select the text in
  // between.
  Gtk::textBufferPlaceCursor(buffer, Gtk::textBufferGetIterAtOffset(buffer, 3));
  EXPECT_EQ(Gtk::textIterGetOffset(Gtk::textBufferGetIterAtMark(buffer, Gtk::textBufferGetInsert(buffer))), 3);
  EXPECT_EQ(Gtk::textBufferGetSelectionBound(buffer), *Gtk::textBufferGetMark(buffer, "selection_bound"));
  EXPECT_FALSE(Gtk::textBufferGetHasSelection(buffer));
  EXPECT_EQ(Gtk::getTextBufferCursorPosition(buffer), 3);
}

TEST(TextBuffer, TagsLiveInTheTableAndMarkRanges) {
  // The table is made first and handed to the buffer, so tags added to it directly can be applied
  // in the buffer, by wrapper or by name.
  const Gtk::TextTagTable table = Gtk::textTagTableNew();
  const Gtk::TextTag bold = Gtk::textTagNew("bold");
  EXPECT_TRUE(Gtk::textTagTableAdd(table, bold));
  EXPECT_EQ(refCount(cOf(bold)), 2u);  // the table's and ours
  EXPECT_EQ(Gtk::textTagTableGetSize(table), 1);
  EXPECT_EQ(Gtk::textTagTableLookup(table, "bold"), bold);
  EXPECT_EQ(Gtk::textTagTableLookup(table, "italic"), std::nullopt);

  const Gtk::TextBuffer buffer = Gtk::textBufferNew(table);
  EXPECT_EQ(Gtk::textBufferGetTagTable(buffer), table);
  Gtk::textBufferSetText(buffer, "one two three", -1);
  const auto at = [&](int offset) { return Gtk::textBufferGetIterAtOffset(buffer, offset); };
  // Offsets 4 to 7 cover "two". The end is exclusive: the tag ends at 7 and the character there
  // does not carry it.
  Gtk::textBufferApplyTag(buffer, bold, at(4), at(7));
  EXPECT_TRUE(Gtk::textIterHasTag(at(5), bold));
  EXPECT_FALSE(Gtk::textIterHasTag(at(8), bold));
  EXPECT_TRUE(Gtk::textIterStartsTag(at(4), bold));
  EXPECT_TRUE(Gtk::textIterEndsTag(at(7), bold));

  // The walk stops at places where a tag begins or ends. Given the tag it goes from 0 to 4; given
  // no tag it stops at the next toggle of whichever tag, here the same one's end at 7.
  const Gtk::TextIter walker = at(0);
  EXPECT_TRUE(Gtk::textIterForwardToTagToggle(walker, bold));
  EXPECT_EQ(Gtk::textIterGetOffset(walker), 4);
  EXPECT_TRUE(Gtk::textIterForwardToTagToggle(walker, std::nullopt));
  EXPECT_EQ(Gtk::textIterGetOffset(walker), 7);

  // Taking the tag off one character cuts the range from 4–7 down to 5–7, so 4 loses it and 5
  // keeps it.
  Gtk::textBufferRemoveTagByName(buffer, "bold", at(4), at(5));
  EXPECT_FALSE(Gtk::textIterHasTag(at(4), bold));
  EXPECT_TRUE(Gtk::textIterHasTag(at(5), bold));
  Gtk::textBufferApplyTagByName(buffer, "bold", at(0), at(1));
  Gtk::textBufferRemoveAllTags(buffer, at(0), Gtk::textBufferGetEndIter(buffer));
  EXPECT_TRUE(Gtk::textIterGetTags(at(5)).empty());

  // A second tag of the same name is turned away; a removed tag stays ours.
  EXPECT_FALSE(Gtk::textTagTableAdd(table, Gtk::textTagNew("bold")));
  // Removal drops the table's reference, leaving the wrapper's as the last one.
  Gtk::textTagTableRemove(table, bold);
  EXPECT_EQ(Gtk::textTagTableGetSize(table), 0);
  EXPECT_EQ(refCount(cOf(bold)), 1u);
}

// The handlers write each event as a short string: "+" for added, "-" for removed, "~" for
// changed, then the tag's name, and "!" if the change affects text size. A tag without a name is
// written "-", so "+-" is its addition and "--" its removal.
TEST(TextBuffer, TagTableWalksAndPriorities) {
  const Gtk::TextTagTable table = Gtk::textTagTableNew();
  std::vector<std::string> events;
  const auto nameOf = [](const Gtk::TextTag& tag) { return Gtk::getTextTagName(tag).value_or("-"); };
  Gtk::onTextTagTableTagAdded(table, [&](const Gtk::TextTag& tag) { events.push_back("+" + nameOf(tag)); });
  Gtk::onTextTagTableTagRemoved(table, [&](const Gtk::TextTag& tag) { events.push_back("-" + nameOf(tag)); });
  Gtk::onTextTagTableTagChanged(table, [&](const Gtk::TextTag& tag, bool sizeChanged) {
    events.push_back("~" + nameOf(tag) + (sizeChanged ? "!" : ""));
  });
  for (const char* name : {"a", "b", "c"}) Gtk::textTagTableAdd(table, Gtk::textTagNew(name));
  const Gtk::TextTag anonymous = Gtk::textTagNew(std::nullopt);
  Gtk::textTagTableAdd(table, anonymous);
  EXPECT_EQ(Gtk::getTextTagName(anonymous), std::nullopt);

  std::vector<Gtk::TextTag> seen;
  Gtk::textTagTableForeach(table, [&](const Gtk::TextTag& tag) { seen.push_back(tag); });
  EXPECT_EQ(seen.size(), 4u);
  // The tags kept from the walk stay usable after it.
  for (const Gtk::TextTag& tag : seen) EXPECT_GE(Gtk::textTagGetPriority(tag), 0);

  // A tag added to a table takes the highest priority, so after "a", "b" and "c" at 0 to 2 the
  // fourth gets 3. Priorities stay unique and without gaps: moving it to 0 pushes the others up by
  // one, and "a" goes from 0 to 1.
  EXPECT_EQ(Gtk::textTagGetPriority(anonymous), 3);
  Gtk::textTagSetPriority(anonymous, 0);
  EXPECT_EQ(Gtk::textTagGetPriority(anonymous), 0);
  EXPECT_EQ(Gtk::textTagGetPriority(*Gtk::textTagTableLookup(table, "a")), 1);

  // Scaling changes the size of the text and is reported with "!", while the underline colour
  // setting affects only its look and is reported without. Both are made while the tag is in the
  // table, as it is the table that announces them.
  Gtk::setTextTagScale(anonymous, 2.0);
  Gtk::setTextTagUnderlineRgbaSet(anonymous, false);
  Gtk::textTagTableRemove(table, anonymous);
  // The list is compared whole, so it also shows that the priority change above raised none of
  // these three signals.
  EXPECT_EQ(events, (std::vector<std::string>{"+a", "+b", "+c", "+-", "~-!", "~-", "--"}));
}

TEST(TextBuffer, SignalsReportEachEdit) {
  const Gtk::TextBuffer buffer = bufferWith("abc");
  int changed = 0;
  std::vector<std::pair<int, int>> deleted;
  std::vector<std::string> marksSet;
  Gtk::onTextBufferChanged(buffer, [&] { ++changed; });
  // The handler runs before GTK takes the text out, so the iterators still span the range, 1 to 3.
  // Once it was gone both would stand at 1.
  Gtk::onTextBufferDeleteRange(buffer, [&](const Gtk::TextIter& start, const Gtk::TextIter& end) {
    deleted.emplace_back(Gtk::textIterGetOffset(start), Gtk::textIterGetOffset(end));
  });
  Gtk::onTextBufferMarkSet(buffer, [&](const Gtk::TextIter&, const Gtk::TextMark& mark) {
    marksSet.push_back(Gtk::textMarkGetName(mark).value_or("-"));
  });
  int userActions = 0;
  Gtk::onTextBufferBeginUserAction(buffer, [&] { ++userActions; });

  Gtk::textBufferBeginUserAction(buffer);
  Gtk::textBufferInsertAtCursor(buffer, "x", -1);
  Gtk::textBufferDelete(buffer, Gtk::textBufferGetIterAtOffset(buffer, 1), Gtk::textBufferGetIterAtOffset(buffer, 3));
  Gtk::textBufferEndUserAction(buffer);
  // One change comes from the insertion and one from the deletion; grouping them in a user action
  // does not merge them. The handlers were connected after the buffer was filled, so the filling
  // is not counted.
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(deleted, (std::vector<std::pair<int, int>>{{1, 3}}));
  EXPECT_EQ(userActions, 1);
  Gtk::textBufferCreateMark(buffer, "m", Gtk::textBufferGetStartIter(buffer), true);
  // Just the last report is looked at, so marks set by the earlier edits do not matter.
  EXPECT_EQ(marksSet.back(), "m");
}

TEST(TextBuffer, TheModifiedFlagFollowsEditsAndSetting) {
  const Gtk::TextBuffer buffer = bufferWith("abc");
  int notified = 0;
  Gtk::onTextBufferModifiedChanged(buffer, [&] { ++notified; });
  Gtk::textBufferSetModified(buffer, false);
  EXPECT_FALSE(Gtk::textBufferGetModified(buffer));
  Gtk::textBufferInsertAtCursor(buffer, "d", -1);
  EXPECT_TRUE(Gtk::textBufferGetModified(buffer));
  Gtk::textBufferInsertAtCursor(buffer, "e", -1);
  // The signal comes when the flag flips, not with each edit. Clearing it is the first, as filling
  // the buffer had set it, and inserting "d" the second; "e" finds it already set and adds none.
  EXPECT_EQ(notified, 2);
}

TEST(TextBuffer, RichTextSurvivesSerializing) {
  const Gtk::TextBuffer source = bufferWith("plain bold");
  const Gtk::TextTag bold = Gtk::textTagNew("bold");
  // A tag has to be in the buffer's own table before it can be applied there.
  Gtk::textTagTableAdd(Gtk::textBufferGetTagTable(source), bold);
  Gtk::textBufferApplyTag(source, bold, Gtk::textBufferGetIterAtOffset(source, 6), Gtk::textBufferGetEndIter(source));
  const Lumo::Gdk::Atom out = Gtk::textBufferRegisterSerializeTagset(source, std::nullopt);
  const auto [start, end] = Gtk::textBufferGetBounds(source);
  const std::vector<std::uint8_t> data = Gtk::textBufferSerialize(source, source, out, start, end);
  EXPECT_FALSE(data.empty());

  const Gtk::TextBuffer target = Gtk::textBufferNew(std::nullopt);
  const Lumo::Gdk::Atom in = Gtk::textBufferRegisterDeserializeTagset(target, std::nullopt);
  // The target has a table of its own without "bold". Permission to create tags lets deserializing
  // make it there; GTK withholds that by default and would reject contents that need an unknown
  // tag.
  Gtk::textBufferDeserializeSetCanCreateTags(target, in, true);
  EXPECT_TRUE(Gtk::textBufferDeserializeGetCanCreateTags(target, in));
  {
    const GtkLeaksIgnored parserTables{};
    Gtk::textBufferDeserialize(target, target, in, Gtk::textBufferGetStartIter(target), data);
  }
  EXPECT_EQ(allText(target), "plain bold");
  // Offset 7 lies in "bold", which starts at 6, and offset 2 in "plain": the tag came back on its
  // own range and not on the whole text.
  EXPECT_EQ(Gtk::textIterGetTags(Gtk::textBufferGetIterAtOffset(target, 7)).size(), 1u);
  EXPECT_TRUE(Gtk::textIterGetTags(Gtk::textBufferGetIterAtOffset(target, 2)).empty());

  // Bytes that are no such contents are GTK's error, reported as a GError.
  EXPECT_THROW(Gtk::textBufferDeserialize(target, target, in, Gtk::textBufferGetStartIter(target), {1, 2, 3}),
               Lumo::Base::GError);
  EXPECT_EQ(allText(target), "plain bold");
  // GTK turns empty data away without saying why.
  expectEachFails<Lumo::Base::Error>({{"textBufferDeserialize", [&] {
    Gtk::textBufferDeserialize(target, target, in, Gtk::textBufferGetStartIter(target), {});
  }}});
}

TEST(TextBuffer, ARegisteredSerializerGivesTheBytes) {
  const Gtk::TextBuffer buffer = bufferWith("abcdef");
  std::vector<std::pair<int, int>> ranges;
  // The number of formats is taken before registering and compared relatively, so the test does
  // not depend on how many a buffer starts with.
  const std::size_t formats = Gtk::textBufferGetSerializeFormats(buffer).size();
  const Lumo::Gdk::Atom upper = Gtk::textBufferRegisterSerializeFormat(
      buffer, "text/x-upper",
      [&](const Gtk::TextBuffer&, const Gtk::TextBuffer& content, const Gtk::TextIter& start, const Gtk::TextIter& end)
          -> std::optional<std::vector<std::uint8_t>> {
        // Recording the range shows that the callback gets the bounds passed to serialize, and the
        // comparison below that it ran just once.
        ranges.emplace_back(Gtk::textIterGetOffset(start), Gtk::textIterGetOffset(end));
        std::vector<std::uint8_t> bytes;
        for (char c : Gtk::textBufferGetText(content, start, end, true)) bytes.push_back(std::toupper(c));
        bytes.push_back(0);  // a zero byte is data like any other
        return bytes;
      });
  EXPECT_EQ(Gtk::textBufferGetSerializeFormats(buffer).size(), formats + 1);
  const std::vector<std::uint8_t> data = Gtk::textBufferSerialize(
      buffer, buffer, upper, Gtk::textBufferGetIterAtOffset(buffer, 1), Gtk::textBufferGetIterAtOffset(buffer, 4));
  // Offsets 1 to 4 of "abcdef" are "bcd", so the callback gives "BCD" and its zero. All four bytes
  // must arrive, which they would not if the data were handled as a C string.
  EXPECT_EQ(data, (std::vector<std::uint8_t>{'B', 'C', 'D', 0}));
  EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{1, 4}}));
  Gtk::textBufferUnregisterSerializeFormat(buffer, upper);
  EXPECT_EQ(Gtk::textBufferGetSerializeFormats(buffer).size(), formats);
}

TEST(TextBuffer, ChildAnchorsHoldAPlaceInTheText) {
  const Gtk::TextBuffer buffer = bufferWith("ab");
  const Gtk::TextChildAnchor anchor = Gtk::textBufferCreateChildAnchor(buffer, Gtk::textBufferGetIterAtOffset(buffer, 1));
  EXPECT_EQ(refCount(cOf(anchor)), 2u);  // the buffer's and ours
  EXPECT_FALSE(Gtk::textChildAnchorGetDeleted(anchor));
  EXPECT_EQ(Gtk::textIterGetOffset(Gtk::textBufferGetIterAtChildAnchor(buffer, anchor)), 1);
  EXPECT_EQ(Gtk::textIterGetChildAnchor(Gtk::textBufferGetIterAtOffset(buffer, 1)), anchor);
  // An anchor takes up one character of the text, so "ab" counts 3 and "b" has moved to offset 2.
  // The end is then 3, which is where the second anchor goes.
  EXPECT_EQ(Gtk::textBufferGetCharCount(buffer), 3);
  // A position without an anchor or a pixbuf has none.
  EXPECT_EQ(Gtk::textIterGetChildAnchor(Gtk::textBufferGetStartIter(buffer)), std::nullopt);
  EXPECT_EQ(Gtk::textIterGetPixbuf(Gtk::textBufferGetIterAtOffset(buffer, 1)), std::nullopt);

  const Gtk::TextChildAnchor made = Gtk::textChildAnchorNew();
  Gtk::textBufferInsertChildAnchor(buffer, Gtk::textBufferGetEndIter(buffer), made);
  EXPECT_EQ(Gtk::textIterGetOffset(Gtk::textBufferGetIterAtChildAnchor(buffer, made)), 3);

  // Replacing the text deletes the anchors in it. The buffer lets go of its reference, and the
  // wrapper keeps the anchor alive so that it can still be asked whether it was deleted.
  Gtk::textBufferSetText(buffer, "", -1);
  EXPECT_TRUE(Gtk::textChildAnchorGetDeleted(anchor));
  EXPECT_EQ(refCount(cOf(anchor)), 1u);
}

}  // namespace
