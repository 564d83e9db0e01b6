#pragma once
#include <glib-object.h>
/* as gst_byte_reader_dup_string_utf8: one text out, which the file describes as an array of texts */
gboolean mini_dup_string(gchar** str);
gboolean mini_dup_strings(gchar*** strs);
