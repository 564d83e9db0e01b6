// A window of a box of a label, an entry and a button, as a form's: the
// document both a C part's builder and the binding's read in the counts.
#pragma once

inline constexpr const char formWindow[] =
    "<interface><object class='GtkWindow' id='window'><child><object class='GtkBox'>"
    "<property name='orientation'>vertical</property>"
    "<child><object class='GtkLabel'><property name='label'>Name</property></object></child>"
    "<child><object class='GtkEntry'/></child>"
    "<child><object class='GtkButton'><property name='label'>Save</property></object></child>"
    "</object></child></object></interface>";
