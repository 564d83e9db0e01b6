// Entries edited through the editable interface, entry buffers shared between
// entries, completions with their models and actions, spin buttons over their
// adjustments, and search bars with their entries; with the references each
// holder keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TextFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using namespace Text;

// Each test builds its own widgets and buffers, changes them through the binding and reads the
// outcome back with separate getter calls. Where holders matter, the tests read the object's
// reference count through cOf before and after one lets go, so a reference kept too long or
// dropped too early shows as a wrong number. Steps within a test build on one another: later ones
// start from the text or value the earlier ones left. Handlers are connected after the starting
// text or value is in place, so what they record covers just the changes under test.
Gtk::Entry entryWith(std::string_view text) {
  const Gtk::Entry entry = Gtk::entryNew();
  Gtk::entrySetText(entry, text);
  return entry;
}

TEST(Editable, EditsThroughTheInterface) {
  const Gtk::Entry entry = entryWith("hello");
  int changes = 0;
  Gtk::onEditableChanged(entry, [&] { ++changes; });
  // The length -1 takes the whole string. Seven characters go in at position 5, so the returned
  // position is 5 + 7 = 12.
  EXPECT_EQ(Gtk::editableInsertText(entry, ", world", -1, 5), 12);  // the position after the text
  EXPECT_EQ(Gtk::entryGetText(entry), "hello, world");
  EXPECT_EQ(Gtk::editableInsertText(entry, "X", -1, 99), 100);  // appended; GTK counts on from the position asked
  // The end position is exclusive: characters 5 and 6, the comma and the space, go and the "w"
  // stays.
  Gtk::editableDeleteText(entry, 5, 7);
  EXPECT_EQ(Gtk::entryGetText(entry), "helloworldX");
  Gtk::editableDeleteText(entry, 10, -1);  // to the end
  EXPECT_EQ(Gtk::entryGetText(entry), "helloworld");
  // Two insertions and two deletions make four signals; "hello" itself was set before the handler
  // was connected.
  EXPECT_EQ(changes, 4);

  EXPECT_EQ(Gtk::editableGetChars(entry, 0, 5), "hello");
  EXPECT_EQ(Gtk::editableGetChars(entry, 5, -1), "world");
  // Selects the two characters "ll" of "helloworld", so deleting the selection leaves "heoworld".
  // The first element of the bounds tuple tells whether anything is selected, which is why it
  // alone is checked after the deletion.
  Gtk::editableSelectRegion(entry, 2, 4);
  EXPECT_EQ(Gtk::editableGetSelectionBounds(entry), std::make_tuple(true, 2, 4));
  Gtk::editableDeleteSelection(entry);
  EXPECT_EQ(Gtk::entryGetText(entry), "heoworld");
  EXPECT_FALSE(std::get<0>(Gtk::editableGetSelectionBounds(entry)));
  Gtk::editableSetPosition(entry, 3);
  EXPECT_EQ(Gtk::editableGetPosition(entry), 3);

  Gtk::editableSetEditable(entry, false);
  EXPECT_FALSE(Gtk::editableGetEditable(entry));
}

TEST(Editable, TheInsertTextHandlerSeesTheTextAndPosition) {
  const Gtk::Entry entry = entryWith("ab");
  std::vector<int> positions;
  // The handler's return value is the position handed back to GTK. Returning it unchanged lets the
  // default insertion go on at 1, between "a" and "b"; another value would move the text.
  Gtk::onEditableInsertText(entry, [&](const std::string& text, std::int32_t, std::int32_t position) {
    EXPECT_EQ(text, "XY");
    positions.push_back(position);
    return position;
  });
  Gtk::editableInsertText(entry, "XY", -1, 1);
  // Also proves that the handler ran exactly once: had it never been called, the expectation
  // inside it would have passed unnoticed.
  EXPECT_EQ(positions, std::vector<int>{1});
  EXPECT_EQ(Gtk::entryGetText(entry), "aXYb");
}

TEST(EntryBuffer, ABufferSharedByTwoEntries) {
  const Gtk::EntryBuffer buffer = Gtk::entryBufferNew("abc", -1);
  const Gtk::Entry first = Gtk::entryNewWithBuffer(buffer);
  const Gtk::Entry second = Gtk::entryNewWithBuffer(buffer);
  EXPECT_EQ(refCount(cOf(buffer)), 3u);  // ours and each entry's
  EXPECT_EQ(Gtk::entryGetBuffer(first), buffer);

  // Text lives in the buffer and not in the entry, so a change made through the first entry shows
  // in the second and in the buffer itself.
  Gtk::entrySetText(first, "shared");
  EXPECT_EQ(Gtk::entryGetText(second), "shared");
  EXPECT_EQ(Gtk::entryBufferGetText(buffer), "shared");

  // Giving the second entry a new, empty buffer makes it drop its reference to the shared one,
  // which leaves ours and the first entry's.
  Gtk::entrySetBuffer(second, Gtk::entryBufferNew(std::nullopt, -1));
  EXPECT_EQ(refCount(cOf(buffer)), 2u);
  EXPECT_EQ(Gtk::entryGetText(second), "");
}

TEST(EntryBuffer, CountsAreCharactersAndTheLimitHolds) {
  const Gtk::EntryBuffer buffer = Gtk::entryBufferNew("héllo", -1);
  // Length counts characters and bytes count UTF-8: "é" takes two bytes, so five characters make 1
  // + 2 + 3 = 6 bytes.
  EXPECT_EQ(Gtk::entryBufferGetLength(buffer), 5u);
  EXPECT_EQ(Gtk::entryBufferGetBytes(buffer), 6u);

  std::vector<std::pair<unsigned, unsigned>> deleted;
  Gtk::onEntryBufferDeletedText(buffer, [&](std::uint32_t position, std::uint32_t count) {
    deleted.emplace_back(position, count);
  });
  // Position and result are in characters too. Two go in after the "h"; a byte count would have
  // answered 4.
  EXPECT_EQ(Gtk::entryBufferInsertText(buffer, 1, "éé", -1), 2u);
  EXPECT_EQ(Gtk::entryBufferGetText(buffer), "héééllo");
  EXPECT_EQ(Gtk::entryBufferInsertText(buffer, 99, "!", -1), 1u);  // past the end: appended
  EXPECT_EQ(Gtk::entryBufferGetText(buffer), "héééllo!");
  EXPECT_EQ(Gtk::entryBufferDeleteText(buffer, 1, 3), 3u);
  // A count of -1 deletes to the end. From position 4 of "hllo!" that is the single "!", and the
  // handler is told the real count 1, not -1.
  EXPECT_EQ(Gtk::entryBufferDeleteText(buffer, 4, -1), 1u);
  EXPECT_EQ(Gtk::entryBufferGetText(buffer), "hllo");
  // Compared before the limit is set, because cutting the text down to a limit is itself a
  // deletion and would add another pair.
  EXPECT_EQ(deleted, (std::vector<std::pair<unsigned, unsigned>>{{1, 3}, {4, 1}}));

  Gtk::entryBufferSetMaxLength(buffer, 3);
  EXPECT_EQ(Gtk::entryBufferGetMaxLength(buffer), 3);
  EXPECT_EQ(Gtk::entryBufferGetText(buffer), "hll");  // cut to the limit
  // The buffer already holds its three characters, so nothing is inserted and the answer is 0.
  // Setting a whole new text replaces the old one first, so there the first three characters fit.
  EXPECT_EQ(Gtk::entryBufferInsertText(buffer, 0, "xyz", -1), 0u);
  Gtk::entryBufferSetText(buffer, "abcdef", -1);
  EXPECT_EQ(Gtk::entryBufferGetText(buffer), "abc");
}

// Makes a one-column model of strings. In the insert call the first -1 is the row position and
// appends, so the rows keep the order given; the last -1 ends the list of column and value pairs.
Gtk::ListStore words(std::initializer_list<const char*> rows) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  for (const char* row : rows) gtk_list_store_insert_with_values(cOf(store), nullptr, -1, 0, row, -1);
  return store;
}

TEST(EntryCompletion, CompletesFromItsModel) {
  const Gtk::EntryCompletion completion = Gtk::entryCompletionNew();
  const Gtk::ListStore model = words({"apple", "apricot", "banana"});
  Gtk::entryCompletionSetModel(completion, model);
  // Names the model's string column that completion reads; the prefix checks below depend on it.
  Gtk::entryCompletionSetTextColumn(completion, 0);
  EXPECT_EQ(Gtk::entryCompletionGetTextColumn(completion), 0);
  // The getter answers with the model interface, so the list store is converted before the two are
  // compared.
  EXPECT_EQ(Gtk::entryCompletionGetModel(completion), Gtk::TreeModel(model));

  const Gtk::Entry entry = entryWith("ap");
  Gtk::entrySetCompletion(entry, completion);
  EXPECT_EQ(refCount(cOf(completion)), 2u);  // ours and the entry's
  EXPECT_EQ(Gtk::entryGetCompletion(entry), completion);
  EXPECT_EQ(Gtk::entryCompletionGetEntry(completion), entry);

  Gtk::entryCompletionComplete(completion);
  // "apple" and "apricot" share no more than "ap", so the key comes back unextended. With "apr"
  // just one row is left and its whole text is the prefix; with "zz" no row is left and the answer
  // is empty.
  EXPECT_EQ(Gtk::entryCompletionComputePrefix(completion, "ap"), "ap");
  EXPECT_EQ(Gtk::entryCompletionComputePrefix(completion, "apr"), "apricot");
  EXPECT_EQ(Gtk::entryCompletionComputePrefix(completion, "zz"), std::nullopt);

  // Detaching makes the entry give up its reference, so the count falls from 2 to 1.
  Gtk::entrySetCompletion(entry, std::nullopt);
  EXPECT_EQ(refCount(cOf(completion)), 1u);
  Gtk::entryCompletionSetModel(completion, std::nullopt);
  EXPECT_EQ(Gtk::entryCompletionGetModel(completion), std::nullopt);
}

TEST(EntryCompletion, AMatchFunctionDecidesWhatMatches) {
  const Gtk::EntryCompletion completion = Gtk::entryCompletionNew();
  Gtk::entryCompletionSetModel(completion, words({"red", "green", "blue"}));
  Gtk::entryCompletionSetTextColumn(completion, 0);
  std::vector<std::string> keys;
  // Accepts every row and records the key it was asked about, so the number of keys shows how
  // often GTK consulted it.
  Gtk::entryCompletionSetMatchFunc(completion, [&](const Gtk::EntryCompletion&, const std::string& key,
                                                   const Gtk::TreeIter&) {
    keys.push_back(key);
    return true;
  });
  const Gtk::Entry entry = entryWith("e");
  Gtk::entrySetCompletion(entry, completion);
  Gtk::entryCompletionComplete(completion);
  EXPECT_GE(keys.size(), 3u);  // at least once per row
  // Every recorded key must be the entry's text. The cast matches the signed type that std::count
  // returns.
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "e"), static_cast<long>(keys.size()));
  // The accepting match function does not help here: none of "red", "green" and "blue" begins with
  // "e".
  EXPECT_EQ(Gtk::entryCompletionComputePrefix(completion, "e"), std::nullopt);  // no common prefix
}

TEST(EntryCompletion, SettingsAndActionItems) {
  const Gtk::EntryCompletion completion = Gtk::entryCompletionNew();
  Gtk::entryCompletionSetMinimumKeyLength(completion, 3);
  Gtk::entryCompletionSetInlineCompletion(completion, true);
  Gtk::entryCompletionSetPopupCompletion(completion, false);
  EXPECT_EQ(Gtk::entryCompletionGetMinimumKeyLength(completion), 3);
  EXPECT_TRUE(Gtk::entryCompletionGetInlineCompletion(completion));
  EXPECT_FALSE(Gtk::entryCompletionGetPopupCompletion(completion));

  Gtk::entryCompletionInsertActionText(completion, 0, "first");
  Gtk::entryCompletionInsertActionMarkup(completion, 1, "<b>second</b>");
  // Removes the item at index 0, the plain text one, and leaves the markup item.
  Gtk::entryCompletionDeleteAction(completion, 0);
  // No entry is attached: GTK answers NULL, reported naming the operation.
  expectEachFails<Lumo::Base::NullResultError>(
      {{"entryCompletionGetEntry", [&] { Gtk::entryCompletionGetEntry(completion); }}});
}

TEST(SpinButton, TheValueStaysWithinTheRange) {
  const Gtk::SpinButton spin = Gtk::spinButtonNewWithRange(0, 10, 0.5);
  EXPECT_EQ(Gtk::spinButtonGetDigits(spin), 1u);  // from the step
  EXPECT_EQ(Gtk::spinButtonGetRange(spin), std::make_tuple(0.0, 10.0));
  // The page increment is ten times the step: 10 * 0.5 = 5.
  EXPECT_EQ(Gtk::spinButtonGetIncrements(spin), std::make_tuple(0.5, 5.0));
  int changed = 0;
  Gtk::onSpinButtonValueChanged(spin, [&] { ++changed; });

  // One step of the sequence: a name for failure messages, the action, and the value the button
  // must hold afterwards.
  struct Case {
    const char* what;
    std::function<void()> act;
    double value;
  };
  // The cases share one spin button and must run in this order. 42 is clamped to 10, a step back
  // gives 9.5, and a page back gives 9.5 - 5 = 4.5. The increment 0 passed to spin leaves the
  // adjustment's own step or page in force.
  const std::vector<Case> cases = {
      {"set", [&] { Gtk::spinButtonSetValue(spin, 3.5); }, 3.5},
      {"above the range", [&] { Gtk::spinButtonSetValue(spin, 42); }, 10},
      {"a step back", [&] { Gtk::spinButtonSpin(spin, Gtk::SpinTypeStepBackward, 0); }, 9.5},
      {"a page back", [&] { Gtk::spinButtonSpin(spin, Gtk::SpinTypePageBackward, 0); }, 4.5},
      {"home", [&] { Gtk::spinButtonSpin(spin, Gtk::SpinTypeHome, 0); }, 0},
      {"narrowed range", [&] { Gtk::spinButtonSetValue(spin, 8); Gtk::spinButtonSetRange(spin, 1, 5); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    EXPECT_DOUBLE_EQ(Gtk::spinButtonGetValue(spin), c.value);
  }
  EXPECT_EQ(Gtk::spinButtonGetValueAsInt(spin), 5);
  // Six cases give seven changes, because the last one changes the value twice: to 8, then to 5
  // when the new range pulls it down.
  EXPECT_EQ(changed, 7);
}

TEST(SpinButton, AdjustmentsAndSettings) {
  // The arguments are value, lower, upper, step, page increment and page size.
  const Gtk::Adjustment adjustment = Gtk::adjustmentNew(2, 0, 100, 1, 10, 0);
  const Gtk::SpinButton spin = Gtk::spinButtonNew(adjustment, 1, 2);
  EXPECT_EQ(Gtk::spinButtonGetAdjustment(spin), adjustment);
  EXPECT_EQ(refCount(cOf(adjustment)), 2u);  // ours and the spin button's
  EXPECT_EQ(Gtk::spinButtonGetDigits(spin), 2u);
  // A spin button is also an entry; its text is the value 2 written with the two digits asked for.
  EXPECT_EQ(Gtk::entryGetText(spin), "2.00");

  // Configuring swaps in another adjustment, so the button drops its reference to the first and
  // takes the value 7 from the new one.
  Gtk::spinButtonConfigure(spin, Gtk::adjustmentNew(7, 0, 9, 1, 1, 0), 0, 0);
  EXPECT_EQ(refCount(cOf(adjustment)), 1u);
  EXPECT_DOUBLE_EQ(Gtk::spinButtonGetValue(spin), 7);

  Gtk::spinButtonSetWrap(spin, true);
  // 7 + 3 would pass the upper bound 9. Even with wrapping on, the value halts at 9, and just a
  // further step from exactly there goes round to 0.
  Gtk::spinButtonSpin(spin, Gtk::SpinTypeStepForward, 3);
  EXPECT_DOUBLE_EQ(Gtk::spinButtonGetValue(spin), 9);  // stops at the top first
  Gtk::spinButtonSpin(spin, Gtk::SpinTypeStepForward, 3);
  EXPECT_DOUBLE_EQ(Gtk::spinButtonGetValue(spin), 0);  // and wraps from there
  Gtk::spinButtonSetNumeric(spin, true);
  Gtk::spinButtonSetSnapToTicks(spin, true);
  Gtk::spinButtonSetUpdatePolicy(spin, Gtk::SpinButtonUpdatePolicyIfValid);
  EXPECT_TRUE(Gtk::spinButtonGetWrap(spin));
  EXPECT_TRUE(Gtk::spinButtonGetNumeric(spin));
  EXPECT_TRUE(Gtk::spinButtonGetSnapToTicks(spin));
  EXPECT_EQ(Gtk::spinButtonGetUpdatePolicy(spin), Gtk::SpinButtonUpdatePolicyIfValid);

  // GTK makes no spin button over a reversed range or without a step.
  expectEachFails<Lumo::Base::NullResultError>({
      {"spinButtonNewWithRange", [] { Gtk::spinButtonNewWithRange(5, 1, 1); }},
      {"spinButtonNewWithRange", [] { Gtk::spinButtonNewWithRange(1, 5, 0); }},
  });
}

TEST(SearchBar, ShowsItsEntryInSearchMode) {
  const Gtk::SearchBar bar = Gtk::searchBarNew();
  const Gtk::SearchEntry entry = Gtk::searchEntryNew();
  // Adding makes the entry a child of the bar; connecting tells the bar which entry belongs to its
  // search. The two calls are separate, and neither switches search mode on.
  Gtk::containerAdd(bar, entry);
  Gtk::searchBarConnectEntry(bar, entry);
  EXPECT_FALSE(Gtk::searchBarGetSearchMode(bar));
  Gtk::searchBarSetSearchMode(bar, true);
  EXPECT_TRUE(Gtk::searchBarGetSearchMode(bar));
  Gtk::searchBarSetShowCloseButton(bar, true);
  EXPECT_TRUE(Gtk::searchBarGetShowCloseButton(bar));
  Gtk::entrySetText(entry, "query");
  EXPECT_EQ(Gtk::entryGetText(entry), "query");
}

}  // namespace
