# The generated headers say which operations may move an iterator in place,
# where the operation is declared, and the iterators' own headers show the
# copy that replaces C's copy of the structure; an operation that only reads
# its iterator says nothing.
#   cmake -DHEADERS=generated/include -P InPlaceNotes.cmake
# (A list holds no semicolon: the lines write it as <semicolon>, HeaderLines.cmake.)
set(moves "GTK may move `iter` in place: every copy of this wrapper sees the new place")
set(expected
    "Lumo/Gtk/Interfaces/TreeModel.hpp|// gtk_tree_model_iter_next\n// ${moves} (treeIterCopy(iter) makes one that keeps the old).\nbool treeModelIterNext("
    "Lumo/Gtk/Interfaces/TreeModel.hpp|// gtk_tree_model_get_value\nLumo::Base::GValue treeModelGetValue("
    "Lumo/Gtk/Objects/ListStore.hpp|// gtk_list_store_remove\n// ${moves} (treeIterCopy(iter) makes one that keeps the old).\n"
    "Lumo/Gtk/Objects/TextBuffer.hpp|// gtk_text_buffer_insert\n// ${moves} (textIterCopy(iter) makes one that keeps the old).\n"
    "Lumo/Gtk/Objects/TextBuffer.hpp|// gtk_text_buffer_get_text\nstd::string textBufferGetText("
    "Lumo/Gtk/Structs/TextIter.hpp|// structure (`GtkTextIter end = start<semicolon>`), make an independent one with\n// `const TextIter end = textIterCopy(start)<semicolon>`.\n"
    "Lumo/Gtk/Structs/TreeIter.hpp|// structure (`GtkTreeIter end = start<semicolon>`), make an independent one with\n// `const TreeIter end = treeIterCopy(start)<semicolon>`.\n")
include(${CMAKE_CURRENT_LIST_DIR}/HeaderLines.cmake)
expect_header_lines(${expected})
