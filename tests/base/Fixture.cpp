/*
 * Registers the GObject types the tests run against and implements the storage behind their
 * properties. A type is registered on the first call of its lookup function; the class setup then
 * runs when the class is first needed, installing the property handlers, the properties and the
 * "poke" signal. Values written through g_object_set pass through one switch into the instance,
 * which keeps copies or references of its own, and a second switch reads them back. Finalizing
 * releases whatever the instance still holds. The property ids link the installation to both
 * switches, so a new property needs an entry in all three places.
 */
#include "Fixture.hpp"

namespace {

// Ids start at 1 because GObject reserves property id 0.
enum ThingProperty {
  PropFlag = 1,
  PropCount,
  PropSize,
  PropRatio,
  PropScale,
  PropLabel,
  PropNames,
  PropPeer,
  PropArea,
  PropOrientation,
  PropBindingFlags,
  PropData,
  PropAction,
  PropSerial,
  PropBig,
  PropUbig,
  PropWide,
  PropUwide,
  PropLetter,
  PropByte,
};

// Default handler of "poke". It notes its run in the instance's log, so a test can see when it ran
// relative to connected handlers. The signal has no accumulator, so the last handler to run
// supplies the emission's result: -7, unless a handler connected to run after the default one
// returns something else.
gint pokeDefault(TestThing* self, gint, gdouble, const gchar*) {
  self->log->push_back("default");
  return -7;
}

// The GValue belongs to the caller and may go right after the call, so strings, boxed values,
// objects and variants are duplicated or referenced. What the field held before is released first.
void thingSetProperty(::GObject* object, guint id, const ::GValue* value, ::GParamSpec*) {
  auto* self = reinterpret_cast<TestThing*>(object);
  switch (id) {
    case PropFlag: self->flag = g_value_get_boolean(value); break;
    case PropCount: self->count = g_value_get_int(value); break;
    case PropSize: self->size = g_value_get_uint(value); break;
    case PropRatio: self->ratio = g_value_get_float(value); break;
    case PropScale: self->scale = g_value_get_double(value); break;
    case PropLabel: g_free(self->label); self->label = g_value_dup_string(value); break;
    case PropNames: g_strfreev(self->names); self->names = static_cast<gchar**>(g_value_dup_boxed(value)); break;
    case PropPeer: g_clear_object(&self->peer); self->peer = static_cast<::GObject*>(g_value_dup_object(value)); break;
    case PropArea:
      // g_boxed_free does not accept null, so an area that was never set has to be skipped; the
      // other release calls used here cope with null.
      if (self->area) g_boxed_free(GDK_TYPE_RECTANGLE, self->area);
      self->area = static_cast<::GdkRectangle*>(g_value_dup_boxed(value));
      break;
    case PropOrientation: self->orientation = g_value_get_enum(value); break;
    case PropBindingFlags: self->bindingFlags = g_value_get_flags(value); break;
    case PropData: g_clear_pointer(&self->data, g_variant_unref); self->data = g_value_dup_variant(value); break;
    case PropAction:
      g_clear_pointer(&self->action, g_closure_unref);
      // Copying a boxed closure takes a reference to the same closure, which is why
      // g_closure_unref is its matching release.
      self->action = static_cast<::GClosure*>(g_value_dup_boxed(value));
      break;
    case PropSerial: self->serial = g_value_get_int(value); break;
    case PropBig: self->big = g_value_get_int64(value); break;
    case PropUbig: self->ubig = g_value_get_uint64(value); break;
    case PropWide: self->wide = g_value_get_long(value); break;
    case PropUwide: self->uwide = g_value_get_ulong(value); break;
    case PropLetter: self->letter = g_value_get_schar(value); break;
    case PropByte: self->byte = g_value_get_uchar(value); break;
  }
}

// The g_value_set calls for strings, boxed values, objects and variants store a copy or a
// reference of their own in the value, so what a caller reads stays valid after the property
// changes or the instance goes.
void thingGetProperty(::GObject* object, guint id, ::GValue* value, ::GParamSpec*) {
  auto* self = reinterpret_cast<TestThing*>(object);
  switch (id) {
    case PropFlag: g_value_set_boolean(value, self->flag); break;
    case PropCount: g_value_set_int(value, self->count); break;
    case PropSize: g_value_set_uint(value, self->size); break;
    case PropRatio: g_value_set_float(value, self->ratio); break;
    case PropScale: g_value_set_double(value, self->scale); break;
    case PropLabel: g_value_set_string(value, self->label); break;
    case PropNames: g_value_set_boxed(value, self->names); break;
    case PropPeer: g_value_set_object(value, self->peer); break;
    case PropArea: g_value_set_boxed(value, self->area); break;
    case PropOrientation: g_value_set_enum(value, self->orientation); break;
    case PropBindingFlags: g_value_set_flags(value, self->bindingFlags); break;
    case PropData: g_value_set_variant(value, self->data); break;
    case PropAction: g_value_set_boxed(value, self->action); break;
    case PropSerial: g_value_set_int(value, self->serial); break;
    case PropBig: g_value_set_int64(value, self->big); break;
    case PropUbig: g_value_set_uint64(value, self->ubig); break;
    case PropWide: g_value_set_long(value, self->wide); break;
    case PropUwide: g_value_set_ulong(value, self->uwide); break;
    // Plain char is signed on some platforms and unsigned on others; the cast gives the signed
    // eight-bit type the property is declared with.
    case PropLetter: g_value_set_schar(value, static_cast<gint8>(self->letter)); break;
    case PropByte: g_value_set_uchar(value, self->byte); break;
  }
}

// Runs once, when the last reference is dropped. GObject fills a new instance with zeros, so a
// field that was never set is null here. Every pointer field the setter can fill needs its release
// in this function.
void thingFinalize(::GObject* object) {
  auto* self = reinterpret_cast<TestThing*>(object);
  g_free(self->label);
  g_strfreev(self->names);
  g_clear_object(&self->peer);
  if (self->area) g_boxed_free(GDK_TYPE_RECTANGLE, self->area);
  g_clear_pointer(&self->data, g_variant_unref);
  g_clear_pointer(&self->action, g_closure_unref);
  // The log was made with new in thingInit, so it needs delete and not g_free.
  delete self->log;
  // The parent's finalize comes last, because it ends the GObject part that the instance is built
  // on.
  G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)))->finalize(object);
}

void thingClassInit(gpointer klass, gpointer) {
  auto* objectClass = G_OBJECT_CLASS(klass);
  // These handlers must be in place before the first property is installed: GObject refuses a
  // readable or writable property when the class has no matching handler.
  objectClass->set_property = thingSetProperty;
  objectClass->get_property = thingGetProperty;
  objectClass->finalize = thingFinalize;
  // The static-strings flag lets GObject keep the name pointers without copying them, which is
  // valid because they are literals.
  constexpr auto rw = static_cast<::GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS);
  g_object_class_install_property(objectClass, PropFlag, g_param_spec_boolean("flag", nullptr, nullptr, FALSE, rw));
  g_object_class_install_property(objectClass, PropCount,
                                  g_param_spec_int("count", nullptr, nullptr, G_MININT, G_MAXINT, 0, rw));
  g_object_class_install_property(objectClass, PropSize,
                                  g_param_spec_uint("size", nullptr, nullptr, 0, G_MAXUINT, 0, rw));
  // The lower bound is the negated maximum because G_MINFLOAT is the smallest positive float, not
  // the most negative one. The double property below follows the same rule.
  g_object_class_install_property(objectClass, PropRatio,
                                  g_param_spec_float("ratio", nullptr, nullptr, -G_MAXFLOAT, G_MAXFLOAT, 0, rw));
  g_object_class_install_property(objectClass, PropScale,
                                  g_param_spec_double("scale", nullptr, nullptr, -G_MAXDOUBLE, G_MAXDOUBLE, 0, rw));
  g_object_class_install_property(objectClass, PropLabel, g_param_spec_string("label", nullptr, nullptr, nullptr, rw));
  g_object_class_install_property(objectClass, PropNames,
                                  g_param_spec_boxed("names", nullptr, nullptr, G_TYPE_STRV, rw));
  // Calling the lookup here does not recurse: the class is set up only after registration has
  // returned, so the call just reads the stored type. The property accepts things and not
  // arbitrary objects.
  g_object_class_install_property(objectClass, PropPeer,
                                  g_param_spec_object("peer", nullptr, nullptr, testThingGetType(), rw));
  g_object_class_install_property(objectClass, PropArea,
                                  g_param_spec_boxed("area", nullptr, nullptr, GDK_TYPE_RECTANGLE, rw));
  // The default 0 has to be a member of the enumeration; here it is "horizontal".
  g_object_class_install_property(
      objectClass, PropOrientation,
      g_param_spec_enum("orientation", nullptr, nullptr, Orientation::gtypeLookup(), 0, rw));
  g_object_class_install_property(
      objectClass, PropBindingFlags,
      g_param_spec_flags("binding-flags", nullptr, nullptr, G_TYPE_BINDING_FLAGS, 0, rw));
  g_object_class_install_property(
      objectClass, PropData, g_param_spec_variant("data", nullptr, nullptr, G_VARIANT_TYPE_ANY, nullptr, rw));
  g_object_class_install_property(objectClass, PropAction,
                                  g_param_spec_boxed("action", nullptr, nullptr, G_TYPE_CLOSURE, rw));
  // This property can be given only while the object is being built. GObject also sets it when the
  // creator names no value, so the setter then runs with the default 0. Negative values are
  // outside its range.
  g_object_class_install_property(
      objectClass, PropSerial,
      g_param_spec_int("serial", nullptr, nullptr, 0, G_MAXINT, 0,
                       static_cast<::GParamFlags>(rw | G_PARAM_CONSTRUCT_ONLY)));
  g_object_class_install_property(objectClass, PropBig,
                                  g_param_spec_int64("big", nullptr, nullptr, G_MININT64, G_MAXINT64, 0, rw));
  g_object_class_install_property(objectClass, PropUbig,
                                  g_param_spec_uint64("ubig", nullptr, nullptr, 0, G_MAXUINT64, 0, rw));
  g_object_class_install_property(objectClass, PropWide,
                                  g_param_spec_long("wide", nullptr, nullptr, G_MINLONG, G_MAXLONG, 0, rw));
  g_object_class_install_property(objectClass, PropUwide,
                                  g_param_spec_ulong("uwide", nullptr, nullptr, 0, G_MAXULONG, 0, rw));
  g_object_class_install_property(objectClass, PropLetter,
                                  g_param_spec_char("letter", nullptr, nullptr, G_MININT8, G_MAXINT8, 0, rw));
  g_object_class_install_property(objectClass, PropByte,
                                  g_param_spec_uchar("byte", nullptr, nullptr, 0, G_MAXUINT8, 0, rw));
  // No class handler, accumulator or marshaller is given at creation. Run-last puts the default
  // handler after the ones connected normally, and the detailed flag allows names such as
  // "poke::detail".
  g_signal_new("poke", G_TYPE_FROM_CLASS(klass), static_cast<::GSignalFlags>(G_SIGNAL_RUN_LAST | G_SIGNAL_DETAILED),
               0, nullptr, nullptr, nullptr, G_TYPE_INT, 3, G_TYPE_INT, G_TYPE_DOUBLE, G_TYPE_STRING);
  // The signal is looked up by its name, so this must follow g_signal_new.
  g_signal_override_class_handler("poke", G_TYPE_FROM_CLASS(klass), G_CALLBACK(pokeDefault));
}

// GObject allocates the instance as raw zeroed memory and runs no C++ constructors, so the vector
// is created here, before any handler can append to it.
void thingInit(GTypeInstance* instance, gpointer) {
  reinterpret_cast<TestThing*>(instance)->log = new std::vector<std::string>;
}

}  // namespace

::GType testThingGetType() {
  // The static local registers the type once, on the first call, and later calls return the same
  // id. A second registration under the same name would fail.
  static const ::GType type = g_type_register_static_simple(G_TYPE_OBJECT, "LumoTestThing", sizeof(TestThingClass),
                                                            thingClassInit, sizeof(TestThing), thingInit,
                                                            static_cast<::GTypeFlags>(0));
  return type;
}

::GType testFloatingGetType() {
  // Descending from GInitiallyUnowned makes each new instance start with a floating reference.
  // There is nothing to set up, so the class and instance initializers are null.
  static const ::GType type =
      g_type_register_static_simple(G_TYPE_INITIALLY_UNOWNED, "LumoTestFloating", sizeof(TestFloatingClass), nullptr,
                                    sizeof(TestFloating), nullptr, static_cast<::GTypeFlags>(0));
  return type;
}

::GType Orientation::gtypeLookup() {
  // GLib keeps a pointer to this table for as long as the type exists, hence the static storage.
  // The last row ends it by its null names, since its value 0 is also that of a real member.
  static const ::GEnumValue values[] = {
      {0, "LUMO_TEST_HORIZONTAL", "horizontal"}, {1, "LUMO_TEST_VERTICAL", "vertical"}, {0, nullptr, nullptr}};
  static const ::GType type = g_enum_register_static("LumoTestOrientation", values);
  return type;
}

// Returns an ordinary, non-floating reference that the caller must drop with g_object_unref.
TestThing* newTestThing() { return static_cast<TestThing*>(g_object_new(testThingGetType(), nullptr)); }
