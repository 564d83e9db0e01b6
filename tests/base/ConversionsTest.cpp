// Texts, lists and arrays between C++ and C.
#include <gtest/gtest.h>

#include "Fixture.hpp"
#include "Lumo/Base/BasicConversions.hpp"
#include "Lumo/Base/Utils.hpp"

using Lumo::Base::textToCString;
using Lumo::Base::cstringToText;
using Lumo::Base::cstringToString;
using Lumo::Base::cstringToTextOfCharacters;
using Lumo::Base::cstringToTextOfLength;
using Lumo::Base::packGList;
using Lumo::Base::packGSList;
using Lumo::Base::unpackGList;
using Lumo::Base::unpackGSList;
using Lumo::Base::packZeroTerminatedUTF8CArray;
using Lumo::Base::packZeroTerminatedFileNameArray;
using Lumo::Base::unpackZeroTerminatedFileNameArray;
using Lumo::Base::unpackZeroTerminatedUTF8CArray;
using Lumo::Base::unpackUTF8CArrayWithLength;
using Lumo::Base::mapZeroTerminatedCArray;
using Lumo::Base::mapCArrayWithLength;
using Lumo::Base::unpackPtrArrayWithLength;
using Lumo::Base::unpackStorableArrayWithLength;
using Lumo::Base::unpackByteStringWithLength;
using Lumo::Base::packZeroTerminatedStorableArray;
using Lumo::Base::unpackZeroTerminatedStorableArray;
using Lumo::Base::packStorableArray;
using Lumo::Base::packMapStorableArray;
using Lumo::Base::packBlockArray;
using Lumo::Base::unpackBlockArrayWithLength;
using Lumo::Base::unpackBoxedArrayWithLength;
using Lumo::Base::wrapBoxed;
using Lumo::Base::packPtrArray;
using Lumo::Base::unpackGPtrArray;
using Lumo::Base::unrefPtrArray;
using Lumo::Base::packByteString;
using Lumo::Base::freeMem;
using Lumo::Base::NullResultError;

namespace {

// An empty string must come back as an allocated C string holding just its NUL, because a null
// pointer stands for "no text" and is refused below. The last text is two accented letters around
// a "t", five bytes in all, so the round trip also covers characters longer than one byte.
TEST(Texts, RoundTripAndEmptyTextIsNotNull) {
  for (std::string text : {"", "plain", "\xc3\xa9t\xc3\xa9"}) {
    char* c = textToCString(text);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(cstringToText(c), text);
    freeMem(c);
  }
  EXPECT_THROW(cstringToText(nullptr), NullResultError);
  EXPECT_THROW(cstringToString(nullptr), NullResultError);
}

// Texts GTK hands beside a length: exactly that much, never past the NUL
// when counting characters, even through a broken sequence before it.
TEST(Texts, TextsWithALengthAreCutToIt) {
  // With characters false the length counts bytes, and -1 means up to the NUL; with characters
  // true it counts UTF-8 characters.
  struct Case {
    const char* cstring;
    std::int64_t length;
    bool characters;
    std::string expected;
  };
  // Two characters of "h\xc3\xa9llo" are three bytes, because the accented letter takes two. A
  // count of 99 stops at the NUL after five characters. In "a\xf0" the last byte announces a
  // four-byte character, so skipping ahead by that width would jump over the NUL.
  const Case cases[] = {
      {"hello world", 5, false, "hello"},   {"hello", -1, false, "hello"},
      {"hello", 0, false, ""},              {"h\xc3\xa9llo", 2, true, "h\xc3\xa9"},
      {"h\xc3\xa9llo", 99, true, "h\xc3\xa9llo"}, {"a\xf0", 5, true, "a\xf0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cstring);
    // Just one side of the conditional runs, so the -1 row never reaches the cast to an unsigned
    // count.
    EXPECT_EQ(c.characters ? cstringToTextOfCharacters(c.cstring, static_cast<std::uint64_t>(c.length))
                           : cstringToTextOfLength(c.cstring, c.length),
              c.expected);
  }
  EXPECT_THROW(cstringToTextOfLength(nullptr, 3), NullResultError);
  EXPECT_THROW(cstringToTextOfCharacters(nullptr, 3), NullResultError);
}

TEST(Lists, OrderIsKeptAndNullIsEmpty) {
  // The lists hold the addresses of these locals, not copies of them. Freeing a list therefore
  // releases its nodes alone, and the comparisons check pointer identity as well as order.
  int a = 1, b = 2, c = 3;
  ::GList* list = packGList(std::vector<int*>{&a, &b, &c});
  EXPECT_EQ(unpackGList<int>(list), (std::vector<int*>{&a, &b, &c}));
  g_list_free(list);
  ::GSList* slist = packGSList(std::vector<int*>{&c, &a});
  EXPECT_EQ(unpackGSList<int>(slist), (std::vector<int*>{&c, &a}));
  g_slist_free(slist);
  // GLib's empty list is the null pointer, so there is nothing to free here.
  EXPECT_EQ(packGList(std::vector<int*>{}), nullptr);
  EXPECT_TRUE(unpackGList(nullptr).empty());
  EXPECT_TRUE(unpackGSList(nullptr).empty());
}

// Even with no strings the result is a real block whose first slot is the null terminator, which
// lets g_strfreev walk and free it like any other array.
TEST(StringArrays, TerminatedByNullAlsoWhenEmpty) {
  char** none = packZeroTerminatedUTF8CArray({});
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none[0], nullptr);
  g_strfreev(none);

  // The empty string in the middle is an element and not the end: only a null pointer ends the
  // array, so the length is 3.
  char** names = packZeroTerminatedFileNameArray({"a.txt", "", "b"});
  EXPECT_EQ(g_strv_length(names), 3u);
  EXPECT_EQ(unpackZeroTerminatedFileNameArray(names), (std::vector<std::string>{"a.txt", "", "b"}));
  // Given a count, the reader takes exactly that many strings and leaves "b" unread.
  EXPECT_EQ(unpackUTF8CArrayWithLength(2, names), (std::vector<std::string>{"a.txt", ""}));
  int freed = 0;
  // The callback frees the strings one by one, and the block that held their pointers is freed
  // separately afterwards. A count of 3 shows that the terminator was not passed to the callback.
  mapZeroTerminatedCArray(
      [&](char* s) {
        ++freed;
        freeMem(s);
      },
      names);
  freeMem(names);
  EXPECT_EQ(freed, 3);
  EXPECT_TRUE(unpackZeroTerminatedUTF8CArray(nullptr).empty());
}

TEST(Arrays, CountsAtOrBelowZeroReadNothing) {
  // A NULL array with a count <= 0 must not be read at all.
  EXPECT_TRUE(unpackPtrArrayWithLength(0, static_cast<void**>(nullptr)).empty());
  EXPECT_TRUE(unpackPtrArrayWithLength(-1, static_cast<void**>(nullptr)).empty());
  EXPECT_TRUE(unpackUTF8CArrayWithLength(-1, nullptr).empty());
  // The count is unsigned here, so the zero check has to work for unsigned types as well as for
  // the signed counts above.
  EXPECT_TRUE(unpackStorableArrayWithLength(0u, static_cast<const int*>(nullptr)).empty());
  EXPECT_TRUE(unpackByteStringWithLength(0, nullptr).empty());
  int runs = 0;
  mapCArrayWithLength(-3, [&](void*) { ++runs; }, static_cast<void**>(nullptr));
  EXPECT_EQ(runs, 0);
  // A positive count promises elements, so a null array is then an error and not an empty result.
  EXPECT_THROW(unpackPtrArrayWithLength(2, static_cast<void**>(nullptr)), NullResultError);
}

TEST(Arrays, StorableValuesKeepTheirCWidth) {
  const std::vector<::GType> types{G_TYPE_OBJECT, testThingGetType()};
  ::GType* packed = packZeroTerminatedStorableArray(types);
  // Two types fill slots 0 and 1, so the terminating zero is in slot 2.
  EXPECT_EQ(packed[2], 0u);
  EXPECT_EQ(unpackZeroTerminatedStorableArray(packed), types);
  freeMem(packed);
  ::GType* none = packZeroTerminatedStorableArray(std::vector<::GType>{});
  EXPECT_EQ(none[0], 0u);
  freeMem(none);

  // The first value needs 40 bits. If an element were narrowed to 32 bits on the way, it would
  // come back as 0xFFFFFFFF and the comparison would fail.
  const std::vector<std::uint64_t> words{0xFFFFFFFFFFull, 1};
  std::uint64_t* array = packStorableArray(words);
  EXPECT_EQ(unpackStorableArrayWithLength(std::size_t{2}, array), words);
  freeMem(array);

  // The function is applied to each element before it is stored: {1, 2} becomes {2, 4}.
  int* doubled = packMapStorableArray([](int n) { return n * 2; }, std::vector<int>{1, 2});
  EXPECT_EQ(doubled[1], 4);
  freeMem(doubled);
}

TEST(Arrays, UnpackedRecordsAreCopiesThatOutliveTheBlock) {
  ::GdkRectangle a{1, 2, 3, 4}, b{5, 6, 7, 8};
  // The block holds the structures themselves side by side, not pointers to them, which is why the
  // element size is passed both when packing and when unpacking.
  void* block = packBlockArray(sizeof(::GdkRectangle), {&a, &b});
  std::vector<void*> copies = unpackBlockArrayWithLength(sizeof(::GdkRectangle), 2, block);
  // The block goes before the copies are read, so a result that still pointed into it would be
  // caught. Each copy is an allocation of its own and is freed singly below.
  freeMem(block);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(static_cast<::GdkRectangle*>(copies[1])->x, 5);
  for (void* copy : copies) freeMem(copy);

  ::GdkRectangle array[2] = {a, b};
  std::vector<::GdkRectangle*> boxed = unpackBoxedArrayWithLength<Rectangle>(sizeof(::GdkRectangle), 2, array);
  ASSERT_EQ(boxed.size(), 2u);
  EXPECT_NE(boxed[0], &array[0]);
  EXPECT_EQ(boxed[0]->width, 3);
  // The unpacked copies belong to the caller. Each one is handed to a wrapper that ends with its
  // loop step.
  for (::GdkRectangle* r : boxed) Rectangle adopted = wrapBoxed<Rectangle>(r);

  // With no records there is no block at all, unlike the zero-terminated arrays, which need room
  // for their terminator.
  EXPECT_EQ(packBlockArray(sizeof(::GdkRectangle), {}), nullptr);
}

TEST(Arrays, PointerArraysAndByteStrings) {
  int a = 0, b = 0;
  int** pointers = packPtrArray(std::vector<int*>{&a, &b});
  EXPECT_EQ(unpackPtrArrayWithLength(2, pointers), (std::vector<int*>{&a, &b}));
  freeMem(pointers);

  ::GPtrArray* array = g_ptr_array_new();
  // The pointers are added in the order b, a, so the expected result follows the order of
  // insertion and not that of declaration.
  g_ptr_array_add(array, &b);
  g_ptr_array_add(array, &a);
  EXPECT_EQ(unpackGPtrArray<int>(array), (std::vector<int*>{&b, &a}));
  unrefPtrArray(array);

  // The leading zero byte shows that the length alone decides where the bytes end, and 255 needs
  // an unsigned element to survive.
  const std::vector<std::uint8_t> bytes{0, 255, 7};
  std::uint8_t* packed = packByteString(bytes);
  EXPECT_EQ(unpackByteStringWithLength(3, packed), bytes);
  freeMem(packed);
}

}  // namespace

// The text check reads whole words of ASCII before GLib's check takes over:
// an invalid byte at every place in and after the words is found, at its
// offset, and a NUL ends the text wherever it falls.
TEST(TextCheck, FindsAnInvalidByteAtEveryPlaceAndStopsAtANul) {
  // With eight-byte words, 19 characters make two whole words and three bytes over, so the loop
  // puts the bad byte in every position of both parts.
  const std::string ascii(19, 'a');
  for (std::size_t at = 0; at < ascii.size(); ++at) {
    SCOPED_TRACE(at);
    std::string text = ascii;
    // The byte 0xff never occurs in valid UTF-8, whatever stands around it.
    text[at] = '\xff';
    try {
      Lumo::Base::checkText("windowSetTitle", text);
      ADD_FAILURE() << "the text was accepted";
    } catch (const Lumo::Base::Error& e) {
      EXPECT_EQ(e.operation(), "windowSetTitle");
      // The space after the number keeps offset 1 from matching a message about offset 10 to 18.
      EXPECT_NE(e.message().find("offset " + std::to_string(at) + " "), std::string::npos) << e.message();
    }
    // The NUL now stands where the bad byte was, and a new bad byte sits at the very end, index
    // 18. The check must accept the text, because it ends at the NUL.
    text[at] = '\0';
    text[ascii.size() - 1] = '\xff';
    // At the last index both writes hit the same byte and the 0xff replaces the NUL, so that round
    // has no earlier end to test.
    if (at + 1 < ascii.size()) {
      EXPECT_NO_THROW(Lumo::Base::checkText("windowSetTitle", text));
    }
  }
  // Characters of two to four bytes after whole words of ASCII, and one cut
  // short by the end.
  const std::string words(16, 'w');
  EXPECT_NO_THROW(Lumo::Base::checkText("op", words + "\u00e9\u2713\U0001D11E" + words));
  // These are the first three bytes of a four-byte character, with valid text before them but
  // nothing after.
  EXPECT_THROW(Lumo::Base::checkText("op", words + "\xf0\x9d\x84"), Lumo::Base::Error);
  // A default string_view has a null data pointer and size 0, so it must pass without being read.
  EXPECT_NO_THROW(Lumo::Base::checkText("op", std::string_view()));
}

// A text argument's copy is kept in place or on the heap by its size: the C
// string is the text either way, at the sizes around the switch.
TEST(TextCheck, TextArgumentsKeepTheTextAtEverySize) {
  // The sizes 110 to 113 step across the switch one at a time; 0 and 1000 lie well to either side
  // of it.
  for (std::size_t size : {0, 1, 15, 110, 111, 112, 113, 1000}) {
    SCOPED_TRACE(size);
    const std::string text(size, 't');
    EXPECT_STREQ(Lumo::Base::textArgument("op", std::string_view(text)).c_str(), text.c_str());
    const std::optional<Lumo::Base::CText> optional = Lumo::Base::textArgument("op", std::optional<std::string_view>(text));
    ASSERT_TRUE(optional.has_value());
    EXPECT_STREQ(optional->c_str(), text.c_str());
  }
  // An absent text stays absent and does not turn into an empty string.
  EXPECT_FALSE(Lumo::Base::textArgument("op", std::optional<std::string_view>()).has_value());
}
