// Text iterators moved, compared, searched and read through the binding: the
// moves answer as GTK does, and each wrapper moves its own structure only.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TextFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using namespace Text;

// Iterators are placed at known character offsets in short texts, moved or queried, and read back
// as offsets, so every expected number can be counted off the literal. Moves change the iterator
// in place, so tests take a fresh one from the buffer or rely on where the last move left it. A
// wrapper copied in C++ shares its GTK structure, while textIterCopy makes a separate one.
// Searches answer with new iterators for the match and leave their origin alone, unlike the
// character scans, which move the iterator they are given.
TEST(TextIter, MovesLandWhereGtkPutsThem) {
  const Gtk::TextBuffer buffer = bufferWith("One two. Three four.\nSecond line");
  // A start offset, a move, the answer the move must give and the offset it must reach.
  struct Case {
    const char* what;
    int from;
    std::function<bool(const Gtk::TextIter&)> move;
    bool answer;
    int to;
  };
  // The first line fills offsets 0 to 19 with its newline at 20; the second starts at 21 and the
  // text ends at 32. From 9, the start of "Three", two word starts back are 4 and then 0. Forward
  // by a line from 25 finds no next line: it goes to the end at 32 and still answers false, so
  // answer and offset are checked separately.
  const std::vector<Case> cases = {
      {"a character", 0, [](const auto& i) { return Gtk::textIterForwardChar(i); }, true, 1},
      {"five characters back", 7, [](const auto& i) { return Gtk::textIterBackwardChars(i, 5); }, true, 2},
      {"back from the start", 0, [](const auto& i) { return Gtk::textIterBackwardChar(i); }, false, 0},
      {"a negative count goes back", 5, [](const auto& i) { return Gtk::textIterForwardChars(i, -2); }, true, 3},
      {"to the end of the word", 4, [](const auto& i) { return Gtk::textIterForwardWordEnd(i); }, true, 7},
      {"two word starts back", 9, [](const auto& i) { return Gtk::textIterBackwardWordStarts(i, 2); }, true, 0},
      {"to the sentence end", 0, [](const auto& i) { return Gtk::textIterForwardSentenceEnd(i); }, true, 8},
      {"a line", 3, [](const auto& i) { return Gtk::textIterForwardLine(i); }, true, 21},
      {"past the last line", 25, [](const auto& i) { return Gtk::textIterForwardLine(i); }, false, 32},
      {"to the line end", 2, [](const auto& i) { return Gtk::textIterForwardToLineEnd(i); }, true, 20},
      {"a cursor position", 0, [](const auto& i) { return Gtk::textIterForwardCursorPosition(i); }, true, 1},
      {"to the end", 3, [](const auto& i) { Gtk::textIterForwardToEnd(i); return true; }, true, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new iterator for each case, since the move changes it and the next case needs its own
    // start.
    const Gtk::TextIter iter = Gtk::textBufferGetIterAtOffset(buffer, c.from);
    EXPECT_EQ(c.move(iter), c.answer);
    EXPECT_EQ(Gtk::textIterGetOffset(iter), c.to);
  }
}

TEST(TextIter, PositionQueriesCountBytesAndCharacters) {
  const Gtk::TextBuffer buffer = bufferWith("aé€b\nxy");
  // Offset 3 is the "b", after characters of one, two and three bytes.
  const Gtk::TextIter iter = Gtk::textBufferGetIterAtOffset(buffer, 3);
  EXPECT_EQ(Gtk::textIterGetLine(iter), 0);
  EXPECT_EQ(Gtk::textIterGetLineOffset(iter), 3);
  EXPECT_EQ(Gtk::textIterGetLineIndex(iter), 6);  // 1 + 2 + 3 bytes
  // Line counts include the newline: five characters, and 1 + 2 + 3 + 1 + 1 = 8 bytes.
  EXPECT_EQ(Gtk::textIterGetCharsInLine(iter), 5);
  EXPECT_EQ(Gtk::textIterGetBytesInLine(iter), 8);
  EXPECT_EQ(Gtk::textIterGetChar(iter), static_cast<std::uint32_t>('b'));
  EXPECT_EQ(Gtk::textIterGetChar(Gtk::textBufferGetIterAtOffset(buffer, 2)), 0x20ACu);
  // No character follows the end of the buffer, and 0 stands for that.
  EXPECT_EQ(Gtk::textIterGetChar(Gtk::textBufferGetEndIter(buffer)), 0u);
  EXPECT_EQ(Gtk::textIterGetBuffer(iter), buffer);

  Gtk::textIterSetLine(iter, 1);
  EXPECT_TRUE(Gtk::textIterStartsLine(iter));
  Gtk::textIterSetOffset(iter, 4);
  EXPECT_TRUE(Gtk::textIterEndsLine(iter));
  Gtk::textIterSetVisibleLineOffset(iter, 1);
  EXPECT_EQ(Gtk::textIterGetOffset(iter), 1);
}

TEST(TextIter, CopiesAreIndependentAndComparisonsOrderPositions) {
  const Gtk::TextBuffer buffer = bufferWith("abcdef");
  const Gtk::TextIter first = Gtk::textBufferGetIterAtOffset(buffer, 4);
  const Gtk::TextIter second = Gtk::textIterCopy(first);
  // Copying the wrapper gives a second handle on the same iterator, not a second iterator.
  const Gtk::TextIter shared = first;
  // The operator compares which structure is held, textIterEqual compares positions; a fresh copy
  // differs in the first and agrees in the second.
  EXPECT_NE(first, second);
  EXPECT_TRUE(Gtk::textIterEqual(first, second));
  Gtk::textIterBackwardChars(shared, 3);  // moves first too, not the copy
  EXPECT_EQ(Gtk::textIterGetOffset(first), 1);
  EXPECT_EQ(Gtk::textIterGetOffset(second), 4);
  EXPECT_LT(Gtk::textIterCompare(first, second), 0);
  EXPECT_GT(Gtk::textIterCompare(second, first), 0);

  // Ordering swaps the positions when the first argument lies after the second. Here second was at
  // 4 and first at 1, so they trade places; a pair already in order would stay as it is.
  Gtk::textIterOrder(second, first);
  EXPECT_EQ(Gtk::textIterGetOffset(second), 1);
  EXPECT_EQ(Gtk::textIterGetOffset(first), 4);
  // The range is 1 up to but not including 4: offset 2 is inside, offset 4 is not.
  EXPECT_TRUE(Gtk::textIterInRange(Gtk::textBufferGetIterAtOffset(buffer, 2), second, first));
  EXPECT_FALSE(Gtk::textIterInRange(first, second, first));  // the end is outside

  // Assigning copies the position into second's own structure, which goes from 1 to 4.
  Gtk::textIterAssign(second, first);
  EXPECT_EQ(Gtk::textIterGetOffset(second), 4);
}

TEST(TextIter, SearchesFindMatchesWithinTheirLimits) {
  const Gtk::TextBuffer buffer = bufferWith("Find me, find ME");
  const Gtk::TextIter start = Gtk::textBufferGetStartIter(buffer);
  const Gtk::TextIter end = Gtk::textBufferGetEndIter(buffer);
  // The search gives a found flag and the two ends of the match; the end offset is one past its
  // last character.
  struct Case {
    const char* what;
    std::function<std::tuple<bool, Gtk::TextIter, Gtk::TextIter>()> search;
    bool found;
    int matchStart;
    int matchEnd;
  };
  // In the text "me" is at 5 to 7, "find" at 9 to 13 and "ME" at 14 to 16. A backward search from
  // the end takes the nearest match, so it stops at 9 and does not reach the "Find" at 0 even when
  // case is ignored. With the limit at 10, the "ME" that ends at 16 is out of reach.
  const std::vector<Case> cases = {
      {"forward", [&] { return Gtk::textIterForwardSearch(start, "me", {}, std::nullopt); }, true, 5, 7},
      {"backward", [&] { return Gtk::textIterBackwardSearch(end, "find", {}, std::nullopt); }, true, 9, 13},
      {"ignoring case",
       [&] { return Gtk::textIterBackwardSearch(end, "find", {Gtk::TextSearchFlagsCaseInsensitive}, std::nullopt); },
       true, 9, 13},
      {"case sensitive", [&] { return Gtk::textIterForwardSearch(start, "ME", {}, std::nullopt); }, true, 14, 16},
      {"beyond the limit",
       [&] { return Gtk::textIterForwardSearch(start, "ME", {}, Gtk::textBufferGetIterAtOffset(buffer, 10)); }, false,
       -1, -1},
      {"absent", [&] { return Gtk::textIterForwardSearch(start, "zz", {}, std::nullopt); }, false, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [found, matchStart, matchEnd] = c.search();
    EXPECT_EQ(found, c.found);
    // Without a match the iterators mark nothing, so the -1 offsets in the table are not compared.
    if (found) {
      EXPECT_EQ(Gtk::textIterGetOffset(matchStart), c.matchStart);
      EXPECT_EQ(Gtk::textIterGetOffset(matchEnd), c.matchEnd);
    }
  }
  EXPECT_EQ(Gtk::textIterGetOffset(start), 0);  // the origin does not move
}

TEST(TextIter, CharacterPredicatesDriveTheScan) {
  const Gtk::TextBuffer buffer = bufferWith("abc1def2");
  const Gtk::TextIter iter = Gtk::textBufferGetStartIter(buffer);
  std::vector<char32_t> asked;
  // Records each character it is asked about, to show where the scan starts and stops.
  const auto isDigit = [&](char32_t c) {
    asked.push_back(c);
    return c >= U'0' && c <= U'9';
  };
  EXPECT_TRUE(Gtk::textIterForwardFindChar(iter, isDigit, std::nullopt));
  EXPECT_EQ(Gtk::textIterGetOffset(iter), 3);
  // The scan steps before it asks, so the "a" under the starting iterator is never tested.
  EXPECT_EQ(asked, (std::vector<char32_t>{U'b', U'c', U'1'}));
  // Continues from the "1" at 3, which is skipped in the same way; "d", "e" and "f" follow and
  // none is a digit.
  EXPECT_FALSE(Gtk::textIterForwardFindChar(iter, isDigit, Gtk::textBufferGetIterAtOffset(buffer, 6)));
  EXPECT_EQ(Gtk::textIterGetOffset(iter), 6);  // stops at the limit
  Gtk::textIterForwardToEnd(iter);
  // Going backward, the first character tested is the one before the end, the "2" at offset 7.
  EXPECT_TRUE(Gtk::textIterBackwardFindChar(iter, isDigit, std::nullopt));
  EXPECT_EQ(Gtk::textIterGetOffset(iter), 7);
}

TEST(TextIter, TextBetweenPositionsWithAndWithoutHiddenParts) {
  const Gtk::TextBuffer buffer = bufferWith("shown hidden shown");
  const Gtk::TextTag hidden = Gtk::textTagNew("hidden");
  Gtk::setTextTagInvisible(hidden, true);
  // A tag must be in the buffer's tag table before it can be applied to its text.
  Gtk::textTagTableAdd(Gtk::textBufferGetTagTable(buffer), hidden);
  const auto at = [&](int offset) { return Gtk::textBufferGetIterAtOffset(buffer, offset); };
  // Covers offsets 6 to 12, "hidden" and the space after it, so the visible rest joins up with a
  // single space.
  Gtk::textBufferApplyTag(buffer, hidden, at(6), at(13));
  const Gtk::TextIter start = Gtk::textBufferGetStartIter(buffer);
  const Gtk::TextIter end = Gtk::textBufferGetEndIter(buffer);
  EXPECT_EQ(Gtk::textIterGetText(start, end), "shown hidden shown");
  EXPECT_EQ(Gtk::textIterGetVisibleText(start, end), "shown shown");
  // The last argument says whether hidden text is included.
  EXPECT_EQ(Gtk::textBufferGetText(buffer, start, end, false), "shown shown");
  EXPECT_EQ(Gtk::textIterGetSlice(at(2), at(4)), "ow");
  EXPECT_EQ(Gtk::textIterGetText(at(4), at(2)), "ow");  // GTK orders the pair

  // With true the tags that start at the position are listed, with false those that end there. The
  // tag starts at 6 and ends at 13, the first offset it no longer covers.
  EXPECT_EQ(Gtk::textIterGetToggledTags(at(6), true), std::vector<Gtk::TextTag>{hidden});
  EXPECT_EQ(Gtk::textIterGetToggledTags(at(13), false), std::vector<Gtk::TextTag>{hidden});
  EXPECT_TRUE(Gtk::textIterTogglesTag(at(13), hidden));

  // Positions in two buffers bound no text: GTK answers NULL.
  const Gtk::TextIter elsewhere = Gtk::textBufferGetEndIter(bufferWith("other"));
  expectEachFails<Lumo::Base::NullResultError>({
      {"textIterGetText", [&] { Gtk::textIterGetText(start, elsewhere); }},
      {"textIterGetSlice", [&] { Gtk::textIterGetSlice(start, elsewhere); }},
  });
}

TEST(TextIter, MarksAtAPositionComeBackAsTheBuffersOwn) {
  const Gtk::TextBuffer buffer = bufferWith("abc");
  const Gtk::TextMark mark = Gtk::textBufferCreateMark(buffer, "here", Gtk::textBufferGetIterAtOffset(buffer, 1), true);
  const std::vector<Gtk::TextMark> marks = Gtk::textIterGetMarks(Gtk::textBufferGetIterAtOffset(buffer, 1));
  // An assertion and not an expectation, because marks[0] must not be read from an empty list. The
  // buffer's own cursor marks sit elsewhere, so ours is the sole one at offset 1.
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0], mark);
  EXPECT_EQ(refCount(cOf(mark)), 3u);  // the buffer's, ours and the list's wrapper
}

}  // namespace
