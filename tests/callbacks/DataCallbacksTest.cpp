// Callback types that carry data with a length: bytes kept exactly (zeros and
// all), arrays of records and of atoms, an argument vector read through its
// cells, and the GError-out callers.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "../support/StartGtk.hpp"
#include "Lumo/Base/GError.hpp"
#include "Lumo/Base/Runtime.hpp"
#include "Lumo/Gdk/Structs/Atom.hpp"
#include "Lumo/Gdk/Structs/Color.hpp"
#include "Lumo/Gtk/Callbacks.hpp"
#include "Lumo/Gtk/Objects/Clipboard.hpp"
#include "Lumo/Gtk/Objects/TextBuffer.hpp"
#include "Lumo/Gtk/Structs/TextIter.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using Lumo::Base::liveFunPtrCount;
using Lumo::Base::safeFreeFunPtr;

// Takes a function pointer of whatever callback type, since the cast to `void*` erases the
// signature before the free. Tests that call a made pointer themselves still own it, so each must
// hand it here once it has finished calling, and not call it afterwards.
template <class Fp>
void release(Fp fp) {
  safeFreeFunPtr(reinterpret_cast<void*>(fp));
}

// Leak check shared by the tests: the count of live function pointers is noted before each test
// and must be the same after it. A test that makes one pointer and forgets to release it ends one
// above its baseline and fails in TearDown.
class DataCallbacks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(LumoTest::startGtk()); }
  // A baseline rather than an expected zero, so pointers already alive in the process don't count
  // against this test.
  void SetUp() override { live_ = liveFunPtrCount(); }
  void TearDown() override { EXPECT_EQ(liveFunPtrCount(), live_); }

 private:
  std::size_t live_ = 0;
};

// Rich text is binary: the handler gets exactly `length` bytes, whatever
// they hold, and the length as GTK gave it.
TEST_F(DataCallbacks, RichTextKeepsItsBytesAndLength) {
  // The explicit 32 is needed: built from the literal alone, the string would end at the first
  // zero. It is 26 characters of text, three zeros, 0x05, 0xff and 0xfe.
  const std::string payload("GTKTEXTBUFFERCONTENTS-0001\0\0\0\x05\xff\xfe", 32);
  const auto clipboard = Lumo::Base::newObject<Gtk::Clipboard>(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  const auto format = Lumo::Base::newPtr<Lumo::Gdk::Atom>(gdk_atom_intern_static_string("text/x-lumo"));
  std::vector<std::optional<std::string>> texts;
  std::vector<std::size_t> lengths;
  // The handler captures the vectors by reference, so they are declared before it and must outlive
  // the last call through `fp`.
  auto fp = Gtk::mk_ClipboardRichTextReceivedFunc(Gtk::wrap_ClipboardRichTextReceivedFunc(
      nullptr, Gtk::drop_closures_ClipboardRichTextReceivedFunc(
                   [&](const Gtk::Clipboard&, const Lumo::Gdk::Atom& f, const std::optional<std::string>& text,
                       std::size_t length) {
                     // Atoms are interned, so comparing the raw pointers is enough to compare
                     // their values.
                     EXPECT_EQ(Lumo::Base::unsafeManagedPtrCastPtr(f), Lumo::Base::unsafeManagedPtrCastPtr(format));
                     texts.push_back(text);
                     lengths.push_back(length);
                   })));
  Gtk::dynamic_ClipboardRichTextReceivedFunc(fp, clipboard, format, payload, payload.size(), nullptr);
  // No text is a different case from empty text: the handler must see an empty optional, not an
  // empty string.
  Gtk::dynamic_ClipboardRichTextReceivedFunc(fp, clipboard, format, std::nullopt, 0, nullptr);
  release(fp);
  // Fatal, because the lines below index both calls' results.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], payload);
  EXPECT_EQ(lengths[0], payload.size());
  EXPECT_EQ(texts[1], std::nullopt);
}

// GTK's serializer calls the handler and takes its bytes with their count;
// a handler with nothing to give leaves GTK a NULL result and a zero count.
TEST_F(DataCallbacks, SerializedBytesReachGtkWithTheirLength) {
  GtkTextBuffer* buffer = gtk_text_buffer_new(nullptr);
  gtk_text_buffer_set_text(buffer, "some text", -1);
  // Captured by reference, so resetting it later changes what the same registered handler returns,
  // with no second registration.
  std::optional<std::vector<std::uint8_t>> give = std::vector<std::uint8_t>{'a', 0, 'b'};
  auto fp = Gtk::mk_TextBufferSerializeFunc(Gtk::wrap_TextBufferSerializeFunc(
      nullptr, Gtk::drop_closures_TextBufferSerializeFunc(
                   [&](const Gtk::TextBuffer&, const Gtk::TextBuffer&, const Gtk::TextIter& start,
                       const Gtk::TextIter& end) {
                     EXPECT_EQ(gtk_text_iter_get_offset(Lumo::Base::unsafeManagedPtrCastPtr(start)), 0);
                     // "some text" has nine characters, so the end iterator stands at offset 9.
                     EXPECT_EQ(gtk_text_iter_get_offset(Lumo::Base::unsafeManagedPtrCastPtr(end)), 9);
                     return give;
                   })));
  // The pointer is passed both as the function and as its user data: the destroy notify receives
  // only the user data, and so gets the very pointer it has to free. That is why this test doesn't
  // call `release`.
  GdkAtom format = gtk_text_buffer_register_serialize_format(buffer, "application/x-lumo", fp,
                                                             reinterpret_cast<gpointer>(fp),
                                                             Lumo::Base::safeFreeFunPtrPtr);
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  // Preset to a wrong value, so a length that is never written can't pass for the expected 3.
  gsize length = 99;
  guint8* bytes = gtk_text_buffer_serialize(buffer, buffer, format, &start, &end, &length);
  // Fatal, because the next line reads through the pointer.
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + length), *give);
  // The serialized bytes belong to the caller.
  g_free(bytes);

  give.reset();
  length = 99;
  // The iterators are still valid here, as the buffer's text hasn't changed since they were taken.
  EXPECT_EQ(gtk_text_buffer_serialize(buffer, buffer, format, &start, &end, &length), nullptr);
  EXPECT_EQ(length, 0u);
  g_object_unref(buffer);  // the format's destroy notify releases the pointer
}

// Arrays of records and of atoms arrive as lists of the same values, and an
// absent atom array stays absent.
TEST_F(DataCallbacks, RecordAndAtomArraysRoundTrip) {
  // The fields are pixel, red, green and blue, so reading `blue` alone gives 0 for the first
  // record and 0xffff for the second, which shows both the values and their order.
  GdkColor red{0, 0xffff, 0, 0}, blue{0, 0, 0, 0xffff};
  const std::vector<Lumo::Gdk::Color> colors{Lumo::Base::newBoxed<Lumo::Gdk::Color>(&red),
                                             Lumo::Base::newBoxed<Lumo::Gdk::Color>(&blue)};
  std::vector<guint16> seen;
  auto palette = Gtk::mk_ColorSelectionChangePaletteFunc(
      Gtk::wrap_ColorSelectionChangePaletteFunc(nullptr, [&](const std::vector<Lumo::Gdk::Color>& got) {
        for (const auto& c : got) seen.push_back(Lumo::Base::unsafeManagedPtrCastPtr(c)->blue);
      }));
  Gtk::dynamic_ColorSelectionChangePaletteFunc(palette, colors);
  release(palette);
  EXPECT_EQ(seen, (std::vector<guint16>{0, 0xffff}));

  const auto clipboard = Lumo::Base::newObject<Gtk::Clipboard>(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  const std::vector<Lumo::Gdk::Atom> atoms{Lumo::Base::newPtr<Lumo::Gdk::Atom>(gdk_atom_intern_static_string("A")),
                                           Lumo::Base::newPtr<Lumo::Gdk::Atom>(gdk_atom_intern_static_string("B"))};
  // One entry per call; the optional keeps an absent array apart from an empty one.
  std::vector<std::optional<std::vector<std::string>>> names;
  auto targets = Gtk::mk_ClipboardTargetsReceivedFunc(Gtk::wrap_ClipboardTargetsReceivedFunc(
      nullptr, Gtk::drop_closures_ClipboardTargetsReceivedFunc(
                   [&](const Gtk::Clipboard&, const std::optional<std::vector<Lumo::Gdk::Atom>>& got) {
                     if (!got) {
                       names.emplace_back();
                       return;
                     }
                     std::vector<std::string> n;
                     for (const auto& a : *got) {
                       // The name is a new string owned by the caller, hence the copy into `n`
                       // before it is freed.
                       gchar* name = gdk_atom_name(reinterpret_cast<GdkAtom>(Lumo::Base::unsafeManagedPtrCastPtr(a)));
                       n.emplace_back(name);
                       g_free(name);
                     }
                     names.emplace_back(n);
                   })));
  Gtk::dynamic_ClipboardTargetsReceivedFunc(targets, clipboard, atoms, nullptr);
  Gtk::dynamic_ClipboardTargetsReceivedFunc(targets, clipboard, std::nullopt, nullptr);
  release(targets);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(names[1], std::nullopt);
}

// A module's init function gets GTK's argument vector through its cells, or
// nothing when GTK passes none (as it does for modules).
TEST_F(DataCallbacks, ModuleInitReadsTheArgumentVectorThroughItsCells) {
  std::vector<std::optional<std::vector<std::string>>> seen;
  auto init = Gtk::mk_ModuleInitFunc(Gtk::wrap_ModuleInitFunc(
      nullptr, [&](const std::optional<std::vector<std::string>>& argv) { seen.push_back(argv); }));
  Gtk::dynamic_ModuleInitFunc(init, std::vector<std::string>{"program", "--lumo"});
  // Called directly as the C function, with neither a count cell nor a vector cell to read.
  init(nullptr, nullptr);
  release(init);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (std::vector<std::string>{"program", "--lumo"}));
  EXPECT_EQ(seen[1], std::nullopt);
}

// The GError-out callers raise the function's error; a FALSE result without
// an error is no failure.
TEST_F(DataCallbacks, GErrorCallersRaiseTheStoredError) {
  GtkTextBuffer* cBuffer = gtk_text_buffer_new(nullptr);
  const auto buffer = Lumo::Base::newObject<Gtk::TextBuffer>(cBuffer);
  GtkTextIter cIter;
  gtk_text_buffer_get_start_iter(cBuffer, &cIter);
  const auto iter = Lumo::Base::newBoxed<Gtk::TextIter>(&cIter);
  // A plain C function made from a lambda without captures, so there is nothing to release. It
  // returns FALSE both times but sets an error only for three bytes with a zero in the middle:
  // `{'o', 'k'}` fails the length test, while `{'a', 0, 'b'}` passes both. Bytes cut at the zero
  // would arrive with length 1, set no error and end in the `FAIL` below.
  Gtk::C_TextBufferDeserializeFunc fails = [](GtkTextBuffer*, GtkTextBuffer*, GtkTextIter*, const guint8* data,
                                               gsize length, gboolean, gpointer, GError** error) -> gboolean {
    if (length == 3 && data[1] == 0) g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_INVALID_DATA, "bad bytes");
    return FALSE;
  };
  EXPECT_NO_THROW(Gtk::dynamic_TextBufferDeserializeFunc(fails, buffer, buffer, iter, {'o', 'k'}, true, nullptr));
  try {
    Gtk::dynamic_TextBufferDeserializeFunc(fails, buffer, buffer, iter, {'a', 0, 'b'}, true, nullptr);
    FAIL() << "no exception";
  } catch (const Lumo::Base::GError& e) {
    // Looks for the message within the text, so whatever else `what()` may add doesn't matter.
    EXPECT_NE(std::string(e.what()).find("bad bytes"), std::string::npos);
  }
  g_object_unref(cBuffer);
}

}  // namespace
