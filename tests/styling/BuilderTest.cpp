// The builder loading descriptions, finding and exposing objects and parsing
// values, and size groups holding their widgets without owning them.
#include <functional>

#include "StylingFixture.hpp"

namespace Gtk = Lumo::Gtk;
using Styling::cOf;
using Styling::refCount;

namespace {

// Two top-level labels with different texts, so that a test can tell from the text which object a
// lookup returned. The tests that pass -1 with it as the length have GTK read up to the
// terminating nul.
constexpr const char* twoLabels =
    "<interface><object class='GtkLabel' id='first'><property name='label'>one</property></object>"
    "<object class='GtkLabel' id='second'><property name='label'>two</property></object></interface>";

// Reads the text through GTK's C function rather than a wrapper getter, so the check is on the GTK
// object itself. The object has to be a label: for another type GTK returns NULL, from which no
// std::string can be built.
std::string labelOf(const Lumo::GObject::Object& object) { return gtk_label_get_text(GTK_LABEL(cOf(object))); }

TEST(Builder, LoadsADescriptionAndFindsItsObjects) {
  const Gtk::Builder builder = Gtk::builderNew();
  // GTK promises a positive number on success, not a particular one, so the check asks for more
  // than 0.
  EXPECT_GT(Gtk::builderAddFromString(builder, twoLabels, -1), 0u);
  const std::optional<Lumo::GObject::Object> first = Gtk::builderGetObject(builder, "first");
  // Stops the test when the lookup finds nothing, because the lines below dereference the
  // optional.
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(labelOf(*first), "one");
  EXPECT_FALSE(Gtk::builderGetObject(builder, "third").has_value());
  // The returned list is a temporary, so its wrappers are gone before the reference count below is
  // read. Kept in a variable, they would still hold references and the count would exceed 2.
  EXPECT_EQ(Gtk::builderGetObjects(builder).size(), 2u);
  // The builder keeps its reference; the wrapper adds one of its own.
  EXPECT_EQ(refCount(cOf(*first)), 2u);
}

// A builder's objects carry their ids as names, and the builder the domain it
// is given; a widget made outside a builder has no name, and a builder given
// no domain has none: each getter then fails naming itself.
TEST(Builder, NamesAndDomainAreTheGivenOnesAndTheirLackFails) {
  const Gtk::Builder builder = Gtk::builderNewFromString(twoLabels, -1);
  std::string names;
  for (const char* id : {"first", "second"}) {
    // The lookup gives a plain Object, which has to be cast to Buildable before its name can be
    // asked for. The ids are joined in loop order, so one comparison covers both.
    names += Gtk::buildableGetName(Lumo::Base::unsafeCastTo<Gtk::Buildable>(*Gtk::builderGetObject(builder, id)));
  }
  EXPECT_EQ(names, "firstsecond");
  const Gtk::Label outside = Gtk::labelNew("outside");
  // These calls have to run before the setters below: once a name and a domain are set, the same
  // getters succeed. Each entry pairs the operation the error should name with the call that
  // should raise it.
  expectEachFails<Lumo::Base::NullResultError>({
      {"buildableGetName", [&] { Gtk::buildableGetName(outside); }},
      {"builderGetTranslationDomain", [&] { Gtk::builderGetTranslationDomain(builder); }},
  });
  Gtk::buildableSetName(outside, "named");
  Gtk::builderSetTranslationDomain(builder, "lumo");
  EXPECT_EQ(Gtk::buildableGetName(outside), "named");
  EXPECT_EQ(Gtk::builderGetTranslationDomain(builder), "lumo");
}

TEST(Builder, LoadsOnlyTheSelectedObjects) {
  const Gtk::Builder builder = Gtk::builderNew();
  const std::string text = twoLabels;
  // The length is the byte count here, where other tests pass -1. The list holds the ids to build,
  // so "first" is parsed over and a lookup of it answers absent.
  Gtk::builderAddObjectsFromString(builder, text, text.size(), {"second"});
  EXPECT_FALSE(Gtk::builderGetObject(builder, "first").has_value());
  EXPECT_EQ(labelOf(*Gtk::builderGetObject(builder, "second")), "two");
}

TEST(Builder, ConstructsFromAStringAndExposesObjects) {
  const Gtk::Builder builder = Gtk::builderNewFromString(twoLabels, -1);
  const Gtk::Label exposed = Gtk::labelNew("exposed");
  // Exposing comes before the load because the description below refers to "outside" by id. GTK
  // resolves such references while it finishes the load, and an id it does not know by then leaves
  // the property unset.
  Gtk::builderExposeObject(builder, "outside", exposed);
  Gtk::builderAddFromString(builder,
                            "<interface><object class='GtkBox' id='box'><child><object class='GtkLabel' "
                            "id='inner'><property name='mnemonic-widget'>outside</property></object></child>"
                            "</object></interface>",
                            -1);
  const auto inner = Gtk::builderGetObject(builder, "inner");
  ASSERT_TRUE(inner.has_value());
  // Comparing C pointers shows that the property leads to the very widget made outside the
  // builder, not to another label with the same text.
  EXPECT_EQ(gtk_label_get_mnemonic_widget(GTK_LABEL(cOf(*inner))), GTK_WIDGET(cOf(exposed)));
}

TEST(Builder, MalformedDescriptionsRaiseTheBuilderError) {
  // A code of -1 means that any GError will do. It marks the first text, which closes the
  // interface while its object is still open and so is broken XML rather than a mistake in a
  // builder description. GTK's own codes start at 0, so -1 cannot be mistaken for one.
  const struct {
    const char* text;
    int code;
  } cases[] = {{"<interface><object class='GtkLabel' id='a'></interface>", -1},
               {"<interface><object class='NoSuchClass' id='a'/></interface>", GTK_BUILDER_ERROR_INVALID_VALUE},
               {"<interface><object class='GtkLabel' id='a'><property name='nonsense'>1</property></object>"
                "</interface>",
                GTK_BUILDER_ERROR_INVALID_PROPERTY}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A new builder for each case keeps anything a failed load left behind out of the next one.
    const Gtk::Builder builder = Gtk::builderNew();
    try {
      Gtk::builderAddFromString(builder, c.text, -1);
      // Reached when the load returns normally; without this line a case that raised nothing would
      // pass unnoticed.
      ADD_FAILURE() << "no failure";
    } catch (const Lumo::Base::GError& e) {
      EXPECT_FALSE(e.gerrorMessage().empty());
      if (c.code >= 0) {
        EXPECT_EQ(e.domain(), GTK_BUILDER_ERROR);
        EXPECT_EQ(e.code(), c.code);
      }
    }
  }
}

// GTK ends the process when its constructors cannot read a description: the
// library raises the error GTK reports instead.
TEST(Builder, ConstructorsRaiseTheErrorOfADescriptionTheyCannotRead) {
  // The expected domain tells which layer refused: the builder for an unknown class, the markup
  // parser for text that is not XML, the file functions for a missing path and the resource
  // functions for a missing resource.
  const struct {
    const char* constructor;
    std::function<void()> make;
    GQuark domain;
  } cases[] = {
      {"builderNewFromString", [] { (void)Gtk::builderNewFromString("<interface><object class='NoSuchClass'/>", -1); },
       GTK_BUILDER_ERROR},
      {"builderNewFromString", [] { (void)Gtk::builderNewFromString("not a description", -1); }, G_MARKUP_ERROR},
      {"builderNewFromFile", [] { (void)Gtk::builderNewFromFile("/nonexistent/lumo.ui"); }, G_FILE_ERROR},
      {"builderNewFromResource", [] { (void)Gtk::builderNewFromResource("/org/lumo/none.ui"); }, G_RESOURCE_ERROR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.constructor);
    try {
      c.make();
      ADD_FAILURE() << "no failure";
    } catch (const Lumo::Base::GError& e) {
      // The message is printed on a mismatch because two cases share a constructor name, so the
      // trace alone does not tell them apart.
      EXPECT_EQ(e.domain(), c.domain) << e.gerrorMessage();
    }
  }
  // The same constructor still has to build from a good description. The builder is a temporary
  // that lives until the end of the statement, and labelOf returns its own string, so nothing
  // points into the builder afterwards.
  EXPECT_EQ(labelOf(*Gtk::builderGetObject(Gtk::builderNewFromString(twoLabels, -1), "second")), "two");
}

// A description the builder cannot read fails naming the call that read it,
// as the runtime's own errors do, followed by GTK's message.
TEST(Builder, TheErrorOfADescriptionNamesTheCallThatReadIt) {
  const char* unknownClass = "<interface><object class='NoSuchClass'/></interface>";
  const struct {
    const char* operation;
    std::function<void()> read;
  } cases[] = {
      {"builderAddFromString", [&] { Gtk::builderAddFromString(Gtk::builderNew(), unknownClass, -1); }},
      {"builderNewFromString", [&] { (void)Gtk::builderNewFromString(unknownClass, -1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    try {
      c.read();
      ADD_FAILURE() << "no failure";
    } catch (const Lumo::Base::GError& e) {
      EXPECT_EQ(e.operation(), c.operation);
      // The text is put together as operation, colon, space and GTK's message, so the first case
      // starts with "builderAddFromString: ".
      EXPECT_EQ(std::string(e.what()), std::string(c.operation) + ": " + e.gerrorMessage());
      // GTK's message quotes the class it did not know, so finding the name shows that the
      // original message came through.
      EXPECT_NE(e.gerrorMessage().find("NoSuchClass"), std::string::npos) << e.gerrorMessage();
    }
  }
}

TEST(Builder, ParsesValuesOfAType) {
  const Gtk::Builder builder = Gtk::builderNew();
  // The type decides how the text is read: "42" becomes an int value, which g_value_get_int
  // accepts because the value was initialised with that type.
  const Lumo::Base::GValue number = Gtk::builderValueFromStringType(builder, G_TYPE_INT, "42");
  EXPECT_EQ(g_value_get_int(cOf(number)), 42);
  const Lumo::Base::GValue flag = Gtk::builderValueFromStringType(builder, G_TYPE_BOOLEAN, "yes");
  EXPECT_TRUE(g_value_get_boolean(cOf(flag)));
  // Two different refusals: "many" is not a number, and the pointer type has no conversion from
  // text at all.
  EXPECT_THROW(Gtk::builderValueFromStringType(builder, G_TYPE_INT, "many"), Lumo::Base::GError);
  EXPECT_THROW(Gtk::builderValueFromStringType(builder, G_TYPE_POINTER, "1"), Lumo::Base::GError);
  EXPECT_EQ(Gtk::builderGetTypeFromName(builder, "GtkLabel"), GTK_TYPE_LABEL);
}

TEST(SizeGroup, HoldsItsWidgetsWithoutOwningThem) {
  const Gtk::SizeGroup group = Gtk::sizeGroupNew(Gtk::SizeGroupModeHorizontal);
  const Gtk::Label first = Gtk::labelNew("a");
  const Gtk::Label second = Gtk::labelNew("b");
  // Taken before the widget is added, so the later checks are relative and do not depend on how
  // many references a new label starts with.
  const unsigned before = refCount(cOf(first));
  Gtk::sizeGroupAddWidget(group, first);
  Gtk::sizeGroupAddWidget(group, second);
  EXPECT_EQ(refCount(cOf(first)), before);
  // This list lives until the end of the test, so its wrappers go on holding references to both
  // labels even after one leaves the group.
  const std::vector<Gtk::Widget> widgets = Gtk::sizeGroupGetWidgets(group);
  ASSERT_EQ(widgets.size(), 2u);
  EXPECT_EQ(refCount(cOf(first)), before + 1);  // the listed wrapper's own
  Gtk::sizeGroupRemoveWidget(group, first);
  EXPECT_EQ(Gtk::sizeGroupGetWidgets(group).size(), 1u);

  // The group was made horizontal, so reading back a different mode proves that the setter took
  // effect.
  Gtk::sizeGroupSetMode(group, Gtk::SizeGroupModeBoth);
  EXPECT_EQ(Gtk::sizeGroupGetMode(group), Gtk::SizeGroupModeBoth);
  Gtk::sizeGroupSetIgnoreHidden(group, true);
  EXPECT_TRUE(Gtk::sizeGroupGetIgnoreHidden(group));
}

}  // namespace
