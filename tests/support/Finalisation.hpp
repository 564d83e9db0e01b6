// Whether an object has been finalised, told by a weak reference.
#pragma once

#include <glib-object.h>

class Finalisation {
 public:
  explicit Finalisation(void* object) : object_(G_OBJECT(object)) { g_object_weak_ref(object_, note, this); }
  Finalisation(const Finalisation&) = delete;
  Finalisation& operator=(const Finalisation&) = delete;
  // Withdrawn only while the object lives, or note would later write into a destroyed
  // Finalisation. After note has run, the weak reference is spent and object_ must not be touched.
  ~Finalisation() {
    if (!finalised_) g_object_weak_unref(object_, note, this);
  }
  bool finalised() const { return finalised_; }

 private:
  static void note(gpointer self, GObject*) { static_cast<Finalisation*>(self)->finalised_ = true; }
  GObject* object_;
  bool finalised_ = false;
};
