// The model's links: every type the GIR writes, wherever it stands, leads to
// the entity it names, and classes lead to their parents and interfaces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Diagnostics.hpp"
#include "Fixture.hpp"
#include "GirReader.hpp"
#include "Model.hpp"
#include "Types.hpp"

using namespace LumoGen;

namespace {

// One type in each place the GIR writes one.
const char* linkedGir = R"(<?xml version="1.0"?>
<repository version="1.2">
  <namespace name="Mini" version="1.0">
    <alias name="Size"><type name="Length"/></alias>
    <alias name="Length"><type name="guint"/></alias>
    <constant name="LIMIT" value="1"><type name="Size"/></constant>
    <enumeration name="Mode">
      <member name="off" value="0"/>
      <function name="parse" c:identifier="mini_mode_parse"><return-value><type name="Mode"/></return-value></function>
    </enumeration>
    <callback name="Visit">
      <return-value><type name="none"/></return-value>
      <parameters><parameter name="widget"><type name="Widget"/></parameter></parameters>
    </callback>
    <interface name="Shape"><prerequisite name="Base"/></interface>
    <class name="Base"/>
    <class name="Widget" parent="Base">
      <implements name="Shape"/>
      <field name="parent_instance"><type name="Base"/></field>
      <property name="mode"><type name="Mode"/></property>
      <virtual-method name="visit">
        <return-value><type name="none"/></return-value>
        <parameters>
          <instance-parameter name="self"><type name="Widget"/></instance-parameter>
          <parameter name="func"><type name="Visit"/></parameter>
        </parameters>
      </virtual-method>
      <glib:signal name="moved">
        <return-value><type name="none"/></return-value>
        <parameters><parameter name="area"><type name="Rect"/></parameter></parameters>
      </glib:signal>
    </class>
    <record name="Rect">
      <field name="on_change">
        <callback name="on_change">
          <return-value><type name="none"/></return-value>
          <parameters><parameter name="mode"><type name="Mode"/></parameter></parameters>
        </callback>
      </field>
      <method name="widgets" c:identifier="mini_rect_widgets">
        <return-value><array><type name="Widget"/></array></return-value>
        <parameters><instance-parameter name="rect"><type name="Rect"/></instance-parameter></parameters>
      </method>
    </record>
  </namespace>
</repository>
)";

// Runs the full path from text to links: write the file, read it, index, then link. The tests
// compare entity addresses after the model has been returned, so the links must point at entities
// that keep their addresses when the model is handed to the caller. The GirDocument is local and
// gone by then.
Model linkedModel(const ScratchFolder& folder) {
  GirDocument doc(folder.write("Mini-1.0.gir", linkedGir));
  Model model;
  model.primary = "Mini";
  model.namespaces["Mini"] = readNamespace(doc);
  model.index();
  model.link();
  return model;
}

// The entity a qualified name stands for in the model.
const void* entityNamed(const Model& model, const std::string& name) {
  // A name the model lacks gives null, and the case table below uses that as the expected value
  // for fundamental types.
  auto entity = model.lookup(name);
  return entity ? entity->entity : nullptr;
}

// Goes from the type to its entity reference, and from there to the entity's address. The address
// is untyped because the cases mix aliases, records, classes and callbacks. A type with no link
// gives null.
const void* linked(const TypeRef& type) { return type.entity() ? type.entity()->entity : nullptr; }

}  // namespace

TEST(ModelLinks, EveryTypeLeadsToTheEntityItNames) {
  const ScratchFolder folder;
  const Model model = linkedModel(folder);
  const Namespace& ns = model.main();
  // Indexes follow the order of declaration in linkedGir: Base is class 0 and Widget class 1. A
  // class inserted before Widget shifts them.
  const ObjectType& widget = ns.classes.at(1);
  const Record& rect = ns.records.at(0);
  struct Case {
    const char* place;
    const TypeRef& type;
    const char* entity;  // qualified, or empty for a fundamental type
  };
  // A link leads to the entity named, not to what lies behind it: LIMIT is linked to the alias
  // Size, not to guint. Several names are used before their declaration, such as Length by Size
  // and Widget by Visit, so linking can't depend on file order. A field holding a callback has no
  // entity of its own, while the callback's parameters are linked.
  const Case cases[] = {
      {"alias target", ns.aliases.at(0).target, "Mini.Length"},
      {"fundamental alias target", ns.aliases.at(1).target, ""},
      {"constant", ns.constants.at(0).type, "Mini.Size"},
      {"function of an enumeration", ns.enumerations.at(0).functions.at(0).result.type, "Mini.Mode"},
      {"callback parameter", ns.callbacks.at(0).parameters.at(0).type, "Mini.Widget"},
      {"field of a class", widget.fields.at(0).type, "Mini.Base"},
      {"property", widget.properties.at(0).type, "Mini.Mode"},
      {"virtual method instance", widget.virtualMethods.at(0).instance->type, "Mini.Widget"},
      {"virtual method parameter", widget.virtualMethods.at(0).parameters.at(0).type, "Mini.Visit"},
      {"signal parameter", widget.signals.at(0).parameters.at(0).type, "Mini.Rect"},
      {"parameter of a field's callback", rect.fields.at(0).callback->parameters.at(0).type, "Mini.Mode"},
      {"field's own callback", rect.fields.at(0).type, ""},
      {"array element", rect.methods.at(0).result.type.element(), "Mini.Widget"},
      {"record method instance", rect.methods.at(0).instance->type, "Mini.Rect"},
  };
  for (const Case& c : cases) {
    // For a fundamental type both sides are null. The check doesn't stop the loop, so one run
    // reports each place that fails.
    EXPECT_EQ(linked(c.type), entityNamed(model, c.entity)) << c.place;
  }
  // Follows the whole chain: LIMIT is a Size, Size is a Length, and Length is a guint, so the
  // result is the target of Length, alias 1. Comparing addresses also requires a reference into
  // the model rather than a copy.
  EXPECT_EQ(&model.resolveAlias(ns.constants.at(0).type), &ns.aliases.at(1).target);
  // A type made from a bare name gets the same link as one read from the GIR, and a fundamental
  // name gets none.
  EXPECT_EQ(linked(model.typeNamed("Mini.Rect")), entityNamed(model, "Mini.Rect"));
  EXPECT_EQ(model.typeNamed("utf8").entity(), nullptr);
}

TEST(ModelLinks, ClassesLeadToTheirParentsInterfacesAndPrerequisites) {
  const ScratchFolder folder;
  const Model model = linkedModel(folder);
  const Namespace& ns = model.main();
  const ObjectType& base = ns.classes.at(0);
  const ObjectType& widget = ns.classes.at(1);
  const ObjectType& shape = ns.interfaces.at(0);
  EXPECT_EQ(widget.parentType, &base);
  EXPECT_EQ(base.parentType, nullptr);
  // Asserted rather than expected, since the next line reads element 0.
  ASSERT_EQ(widget.interfaceTypes.size(), 1u);
  EXPECT_EQ(widget.interfaceTypes[0], &shape);
  ASSERT_EQ(shape.prerequisiteTypes.size(), 1u);
  EXPECT_EQ(shape.prerequisiteTypes[0], &base);
  // The walk leaves out Widget itself and the interface Shape, which leaves the one parent. Its
  // name comes back qualified, although the GIR writes just "Base".
  const std::vector<ObjectLink> ancestors = model.ancestors(widget);
  ASSERT_EQ(ancestors.size(), 1u);
  EXPECT_EQ(ancestors[0].name, "Mini.Base");
  EXPECT_EQ(ancestors[0].type, &base);
}

TEST(ModelLinks, AReferenceOfTheWrongKindStopsWithItsPlace) {
  struct Case {
    const char* body;  // from line 3 of the file
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {"<bitfield name=\"B\"/>\n<class name=\"C\" parent=\"Mini.B\"/>", 4,
       "class 'C' names the parent 'Mini.B', which is a bitfield, not a class"},
      {"<class name=\"C\">\n<implements name=\"C\"/></class>", 4,
       "class 'C' implements 'C', which is a class, not an interface"},
      {"<interface name=\"I\"><prerequisite name=\"utf8\"/></interface>", 3,
       "interface 'I' names the prerequisite 'utf8', which is a fundamental type, not a class or an interface"},
  };
  for (const Case& c : cases) {
    const ScratchFolder folder;
    const std::string path = folder.write(
        "Mini-1.0.gir", std::string("<repository>\n<namespace name=\"Mini\">\n") + c.body + "</namespace></repository>");
    GirDocument doc(path);
    Model model;
    model.primary = "Mini";
    model.namespaces["Mini"] = readNamespace(doc);
    model.index();
    // Reading and indexing stay outside the try block: these files must pass both, and an error
    // there fails the test instead of counting as the refusal expected from link().
    try {
      model.link();
      ADD_FAILURE() << "accepted: " << c.body;
    } catch (const InputError& e) {
      EXPECT_EQ(e.line(), c.line) << e.what();
      // The reason is searched for within the message, so the message may carry more text around
      // it.
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

namespace {

// GObject's root class, and an interface and a class of another namespace.
const char* rootGir = R"(<?xml version="1.0"?>
<repository version="1.2">
  <namespace name="GObject" version="2.0">
    <class name="Object" c:type="GObject" glib:get-type="g_object_get_type"/>
  </namespace>
</repository>
)";

const char* shapeGir = R"(
    <interface name="Shape" c:type="MiniShape" glib:get-type="mini_shape_get_type"/>)";
const char* squareGir = R"(
    <class name="Square" c:type="MiniSquare" parent="GObject.Object" glib:get-type="mini_square_get_type">
      <implements name="Shape"/>
    </class>)";

// The interface alone, or with GObject's file loaded the class too.
Model shapesModel(const ScratchFolder& folder, bool withRoot) {
  // Square is added only with the root, because its parent GObject.Object stands in the other
  // file.
  const std::string mini = std::string("<repository version=\"1.2\">\n  <namespace name=\"Mini\" version=\"1.0\">") +
                           shapeGir + (withRoot ? squareGir : "") + "\n  </namespace>\n</repository>\n";
  Model model;
  model.primary = "Mini";
  model.namespaces["Mini"] = readNamespace(GirDocument(folder.write("Mini-1.0.gir", mini)));
  if (withRoot) model.namespaces["GObject"] = readNamespace(GirDocument(folder.write("GObject-2.0.gir", rootGir)));
  // Both namespaces are in place before indexing and linking, so that Square's parent can be found
  // across them. The primary namespace stays Mini either way.
  model.index();
  model.link();
  return model;
}

}  // namespace

TEST(ModelLinks, AnInterfaceOfGObjectsListsTheRootClassAsLinked) {
  const ScratchFolder folder;
  const Model model = shapesModel(folder, true);
  // Shape declares no prerequisite, yet the root class is listed as its parent.
  const std::vector<ObjectLink> parents = Types::parentTypes(model, *model.lookup("Mini.Shape"));
  ASSERT_EQ(parents.size(), 1u);
  EXPECT_EQ(parents[0].name, "GObject.Object");
  EXPECT_EQ(parents[0].type, entityNamed(model, "GObject.Object"));
  EXPECT_EQ(Types::holdingOf(parents[0]), Types::Holding::Object);

  // Without GObject's file the root is still listed, as a name the model lacks.
  const ScratchFolder alone;
  const Model without = shapesModel(alone, false);
  const std::vector<ObjectLink> unlinked = Types::parentTypes(without, *without.lookup("Mini.Shape"));
  ASSERT_EQ(unlinked.size(), 1u);
  // The null type is what marks a link without an entity. The calls below must accept it,
  // answering with Unbound and empty texts.
  EXPECT_EQ(unlinked[0].type, nullptr);
  EXPECT_EQ(Types::holdingOf(unlinked[0]), Types::Holding::Unbound);
  EXPECT_EQ(Types::headerOf(unlinked[0]), "");
  EXPECT_EQ(Types::cppForwardDeclaration(unlinked[0]), "");
}

TEST(ModelLinks, AClassMetOnAWalkIsPlacedAsItsEntityIs) {
  const ScratchFolder folder;
  const Model model = shapesModel(folder, true);
  // Each parent is reached in two ways, as a link from the walk and as an entity looked up by
  // name, and both must give the same header, wrapper header, forward declaration and holding.
  for (const ObjectLink& link : Types::parentTypes(model, *model.lookup("Mini.Square"))) {
    SCOPED_TRACE(link.name);
    const EntityRef entity = *model.lookup(link.name);
    EXPECT_EQ(Types::headerOf(link), Types::headerOf(entity));
    EXPECT_EQ(Types::wrapperHeaderOf(model, link), Types::wrapperHeaderOf(model, entity));
    EXPECT_EQ(Types::cppForwardDeclaration(link), Types::cppForwardDeclaration(entity));
    EXPECT_EQ(Types::holdingOf(link), Types::holdingOf(entity));
  }
  // The loop only compares answers with each other, so these lines pin actual paths. An interface
  // goes under Wrappers and a class under Objects, and the folder is named after the entity's own
  // namespace, GObject here, not after the primary one.
  EXPECT_EQ(Types::wrapperHeaderOf(model, *model.lookup("Mini.Shape")), "Lumo/Mini/Wrappers/Shape.hpp");
  EXPECT_EQ(Types::wrapperHeaderOf(model, *model.lookup("GObject.Object")), "Lumo/GObject/Objects/Object.hpp");
}
