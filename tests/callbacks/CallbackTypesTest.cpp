// Generated callback types against GTK's own callers: a handler made into a C
// pointer is called by GTK with converted arguments, its result reaches GTK,
// the pointer lives as long as its scope says, and dynamic_X calls C pointers.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <map>
#include <string>
#include <vector>

#include "../support/StartGtk.hpp"
#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/Runtime.hpp"
#include "Lumo/Gtk/Callbacks.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using Lumo::Base::liveFunPtrCount;
using Lumo::Base::safeFreeFunPtr;

class CallbackTypes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LumoTest::startGtk(); }
  void SetUp() override { live_ = liveFunPtrCount(); }
  // Pointers made during the test and not released.
  std::size_t madeAndKept() const { return liveFunPtrCount() - live_; }

 private:
  std::size_t live_ = 0;
};

// Call-scoped, with user data: GTK's search runs the predicate on each
// character; the binding releases the pointer right after the call.
TEST_F(CallbackTypes, CallScopedPredicateSeesEachCharacterAndStopsTheSearch) {
  GtkTextBuffer* buffer = gtk_text_buffer_new(nullptr);
  gtk_text_buffer_set_text(buffer, "ab\xc3\xa9z", -1);  // "abéz"
  GtkTextIter iter;
  gtk_text_buffer_get_start_iter(buffer, &iter);

  std::u32string seen;
  auto fp = Gtk::mk_TextCharPredicate(Gtk::wrap_TextCharPredicate(
      nullptr, Gtk::drop_closures_TextCharPredicate([&](char32_t c) {
        seen.push_back(c);
        return c == U'\u00e9';
      })));
  EXPECT_EQ(madeAndKept(), 1u);
  const gboolean found = gtk_text_iter_forward_find_char(&iter, fp, nullptr, nullptr);
  safeFreeFunPtr(reinterpret_cast<void*>(fp));

  EXPECT_TRUE(found);
  EXPECT_EQ(gtk_text_iter_get_offset(&iter), 2);
  EXPECT_EQ(seen, U"b\u00e9");  // the search starts after the iterator's character
  EXPECT_EQ(madeAndKept(), 0u);
  g_object_unref(buffer);
}

// Notified: GTK keeps the pointer and releases it through the destroy notify
// when the action group goes; the translated text reaches GTK.
TEST_F(CallbackTypes, NotifiedTranslatorLivesUntilGtkDropsIt) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkActionGroup* group = gtk_action_group_new("test");
  std::vector<std::string> asked;
  auto fp = Gtk::mk_TranslateFunc(Gtk::wrap_TranslateFunc(
      nullptr, Gtk::drop_closures_TranslateFunc([&](const std::string& text) {
        asked.push_back(text);
        return "[" + text + "]";
      })));
  gtk_action_group_set_translate_func(group, fp, reinterpret_cast<gpointer>(fp), Lumo::Base::safeFreeFunPtrPtr);
  EXPECT_STREQ(gtk_action_group_translate_string(group, "Open"), "[Open]");
  EXPECT_STREQ(gtk_action_group_translate_string(group, "Quit"), "[Quit]");
  EXPECT_EQ(madeAndKept(), 1u);
  g_object_unref(group);
  G_GNUC_END_IGNORE_DEPRECATIONS
  EXPECT_EQ(asked, (std::vector<std::string>{"Open", "Quit"}));
  EXPECT_EQ(madeAndKept(), 0u);
}

// Texts and a flag word on the way in: every accelerator GTK lists reaches
// the handler with its path and modifiers.
TEST_F(CallbackTypes, ForeachHandlersGetTextsAndFlagSets) {
  gtk_accel_map_add_entry("<CallbackTest>/File/Open", GDK_KEY_o,
                          static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK));
  std::map<std::string, std::vector<Lumo::Gdk::ModifierType>> mods;
  std::map<std::string, guint> keys;
  auto fp = Gtk::mk_AccelMapForeach(Gtk::wrap_AccelMapForeach(
      nullptr, [&](gpointer data, const std::string& path, std::uint32_t key,
                   const std::vector<Lumo::Gdk::ModifierType>& m, bool) {
        EXPECT_EQ(data, &mods);
        mods[path] = m;
        keys[path] = key;
      }));
  // Enumeration and flag arguments are carried as their C word in C_X.
  gtk_accel_map_foreach_unfiltered(&mods, reinterpret_cast<GtkAccelMapForeach>(fp));
  safeFreeFunPtr(reinterpret_cast<void*>(fp));
  ASSERT_EQ(mods.count("<CallbackTest>/File/Open"), 1u);
  EXPECT_EQ(keys["<CallbackTest>/File/Open"], static_cast<guint>(GDK_KEY_o));
  EXPECT_EQ(mods["<CallbackTest>/File/Open"],
            (std::vector<Lumo::Gdk::ModifierType>{Lumo::Gdk::ModifierTypeShiftMask, Lumo::Gdk::ModifierTypeControlMask}));

  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set(settings, "lumo-key", "lumo-value");
  std::map<std::string, std::string> pairs;
  auto each = Gtk::mk_PrintSettingsFunc(Gtk::wrap_PrintSettingsFunc(
      nullptr, Gtk::drop_closures_PrintSettingsFunc(
                   [&](const std::string& key, const std::string& value) { pairs[key] = value; })));
  gtk_print_settings_foreach(settings, each, nullptr);
  safeFreeFunPtr(reinterpret_cast<void*>(each));
  EXPECT_EQ(pairs["lumo-key"], "lumo-value");
  g_object_unref(settings);
  EXPECT_EQ(madeAndKept(), 0u);
}

// dynamic_X(mk_X(h)) reaches h, with values at their edges and user data
// passed through unchanged.
TEST_F(CallbackTypes, CallersReachTheHandlerThroughItsPointer) {
  int marker = 0;
  auto page = Gtk::mk_AssistantPageFunc(Gtk::wrap_AssistantPageFunc(
      nullptr, [&](std::int32_t current, gpointer data) {
        EXPECT_EQ(data, &marker);
        return current == INT32_MIN ? -1 : current + 1;
      }));
  EXPECT_EQ(Gtk::dynamic_AssistantPageFunc(page, INT32_MIN, &marker), -1);
  EXPECT_EQ(Gtk::dynamic_AssistantPageFunc(page, 41, &marker), 42);

  auto translate = Gtk::mk_TranslateFunc(Gtk::wrap_TranslateFunc(
      nullptr, Gtk::drop_closures_TranslateFunc([](const std::string& s) { return s + "\u00e9"; })));
  EXPECT_EQ(Gtk::dynamic_TranslateFunc(translate, "caf", nullptr), "caf\u00e9");

  auto predicate = Gtk::mk_TextCharPredicate(
      Gtk::wrap_TextCharPredicate(nullptr, Gtk::drop_closures_TextCharPredicate([](char32_t c) { return c == U'\U0001F600'; })));
  EXPECT_TRUE(Gtk::dynamic_TextCharPredicate(predicate, U'\U0001F600', nullptr));
  EXPECT_FALSE(Gtk::dynamic_TextCharPredicate(predicate, U'a', nullptr));

  for (void* fp : {reinterpret_cast<void*>(page), reinterpret_cast<void*>(translate), reinterpret_cast<void*>(predicate)}) {
    safeFreeFunPtr(fp);
  }
  EXPECT_EQ(madeAndKept(), 0u);
}

// A C function that returns NULL where a text is due fails naming the type.
TEST_F(CallbackTypes, ANullTextFromATranslatorIsReported) {
  Gtk::C_TranslateFunc returnsNull = [](const gchar*, gpointer) -> gchar* { return nullptr; };
  try {
    Gtk::dynamic_TranslateFunc(returnsNull, "x", nullptr);
    FAIL() << "no exception";
  } catch (const Lumo::Base::NullResultError& e) {
    EXPECT_EQ(e.operation(), "translateFunc");
  }
}

// One-shot: the marshaller releases its own pointer and cell after its single
// run, while the run is still in progress.
TEST_F(CallbackTypes, OneShotPointerIsReleasedAfterItsRun) {
  auto* cell = g_new0(Gtk::C_AssistantPageFunc, 1);
  *cell = Gtk::mk_AssistantPageFunc(Gtk::wrap_AssistantPageFunc(cell, [](std::int32_t p, gpointer) { return p * 2; }));
  EXPECT_EQ(madeAndKept(), 1u);
  EXPECT_EQ((*cell)(21, nullptr), 42);
  EXPECT_EQ(madeAndKept(), 0u);
}

// A closure built from a handler runs it when invoked and releases its
// pointer when finalised.
TEST_F(CallbackTypes, GClosureRunsTheHandlerAndOwnsItsPointer) {
  std::vector<std::string> seen;
  GClosure* closure = Gtk::genClosure_PrintSettingsFunc(
      [&](const std::string& key, const std::string& value) { seen.push_back(key + "=" + value); });
  g_closure_ref(closure);
  g_closure_sink(closure);
  g_closure_set_marshal(closure, g_cclosure_marshal_generic);
  EXPECT_EQ(madeAndKept(), 1u);
  GValue args[2] = {G_VALUE_INIT, G_VALUE_INIT};
  g_value_init(&args[0], G_TYPE_STRING);
  g_value_set_static_string(&args[0], "k");
  g_value_init(&args[1], G_TYPE_STRING);
  g_value_set_static_string(&args[1], "v");
  g_closure_invoke(closure, nullptr, 2, args, nullptr);
  g_value_unset(&args[0]);
  g_value_unset(&args[1]);
  g_closure_unref(closure);
  EXPECT_EQ(seen, std::vector<std::string>{"k=v"});
  EXPECT_EQ(madeAndKept(), 0u);
}

// An exception inside a handler that GTK runs reaches the top-level handler,
// which names the entry point and ends the program; nothing unwinds into GTK.
TEST(CallbackTypesDeathTest, AnExceptionInAHandlerCalledByGtkEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        GtkPrintSettings* settings = gtk_print_settings_new();
        gtk_print_settings_set(settings, "k", "v");
        auto fp = Gtk::mk_PrintSettingsFunc(Gtk::wrap_PrintSettingsFunc(
            nullptr, [](const std::string&, const std::string&, gpointer) -> void {
              throw Lumo::Base::Error("printHandler", "refused");
            }));
        gtk_print_settings_foreach(settings, fp, nullptr);
      },
      "lumo_gtk_Lumo_Gtk_Callbacks_mk_PrintSettingsFunc: .*refused");
}

}  // namespace
