#!/bin/sh
# Counts the instructions of the plainest calls, through GTK's C API and
# through the binding, under callgrind: each row runs CALLS times and once
# with no calls, and the difference over CALLS is one call's count. Prints
# C's count per call, the binding's, and the binding's extra over C.
# Instruction counts do not depend on the machine's load, as times do.
# A row-text row counts a list box row's text read through its label (a
# chat's sort function reads two a call): C borrows the text, the binding
# makes the child's wrapper, casts it to a label and copies the text (+276
# over C's 293; +285 before a cast read its type once and moved a result's
# pointer, in a build whose parent row stood 9 higher too).
# A made-destroyed row counts one label's life: made, destroyed and let
# go (through the binding, its wrapper a fresh one, whose label the
# destruction marks in the library's own record as it is handed over),
# after a hundred lives in either run, so that what a program pays once
# (GTK's first label reads its theme; the binding's first use keeps its
# module loaded, 1.1 million instructions) is no life's; a packed-destroyed
# row, one label a C part makes, packs into a box and destroys there, in a
# program that has used the binding or never has. Before the walks' guard
# of a destruction, a life cost +540 over C's 25,365 (from the 2,001st life
# on); +2,113 to +2,211 over C's 25,360 to 25,487 (four salts, 2,000 calls)
# once the guard read the receiver as its first use, which met the fresh
# label (a weak reference and GLib's datum, which made GTK's dispose
# dearer); +453 to +613 over 25,251 to 25,840 now that it reads it as it
# is and the record takes no lock (one run).
# A packed life's row (packed-life, bench/count/WidgetCalls.hpp) counts a
# label made, packed into a box and destroyed there, and a box's row
# (boxed-labels-10, on request) a box made, ten labels made into it and let
# go, and the box destroyed; window-life (on request) a window made with a
# label in it, shown, destroyed and the main loop run till idle. Each after
# a hundred lives in either run. While a widget given to a container was
# met there, its first use (a weak reference and GLib's datum, which GTK's
# dispose paid for too), a packed life cost +1,892 to +2,659 over C's
# 45,800 to 46,344, and a box +26,572 to +26,921 over 508,915 to 509,698;
# with a fresh one lent to GTK unmet and watched by a weak reference alone,
# whose notice marks it as its dispose ends, +1,558 to +1,583 and +18,120
# to +19,019, where the meeting cost +2,013 to +2,865 and +25,548 to
# +26,663 in the same run (C 45,776 to 46,262 and 508,437 to 511,913; four
# salts, 2,000 and 300 lives; a label's life, made-destroyed, +496 to +733
# before and +509 to +629 then). The weak reference is some 950 of it: C
# pays as much for one on a packed label's life, and no cheaper notice
# tells a widget GTK destroyed from one a C part took out while hidden
# (LentWidgetsTwin.c). The rest of a box's is the wrappers' own (each
# label's text copied and checked, its wrapper's reference, the calls'
# frames) and the box's meeting as the receiver; a window's life
# moves by thousands between layouts (-290 to +7,070 now, +3,960 to +12,832
# before, C about 1,553,000; 200 lives), its GLib data lists' work the same
# in either.
#   LUMO_COUNT_CALLS=500 LUMO_COUNT_ROWS="packed-life boxed-labels-10"
#   LUMO_COUNT_CALLS=200 LUMO_COUNT_ROWS="window-life"
# A destroyed-alive-N row counts one of N labels made and held by their
# wrappers, then each destroyed through the binding and all let go, after
# a first round in either run. While the record of fresh widgets destroyed
# searched a slot's list, under a mutex, beyond the slot's two places, a
# label cost +559, +763 and +1,439 over C at 10, 1,000 and 100,000 alive;
# with one set of them by address under one lock spun on, +591, +697 and
# +1,123 (C 26,062 to 27,222; 100,000 calls, one run). The record's own
# work is some 90 instructions a label at 10 and 250 at 100,000 now. While
# a thread's cache of the runtime's control blocks kept 4,096, each round
# gave the rest of the 100,000 wrappers' blocks back to the heap and took
# them from it again (some 600 instructions a label, malloc's and free's):
# +732, +700 and +1,036 at 10, 1,000 and 100,000; with the cache keeping
# one more block for each it took from the heap, +599, +706 and +825 (C
# 26,035 to 27,191; 100,000 calls, one run). It then keeps the blocks of
# the 100,000 wrappers once they are let go, 3.1 MB (31 bytes a label,
# beside the 72.8 MB GLib's slices keep of the labels themselves, C alike),
# and a label of the next round's holds 128.0 bytes of the heap as in C,
# 158.7 before (98 to 101 at 10, either way). A lone
# label's life asks the record for some 90 instructions where it asked
# 110 (made-destroyed +495 to +568 over C's 25,362 to 25,555, four salts,
# 20,000 calls; +511 to +876 over 25,430 to 25,782 before, in one run).
#   LUMO_COUNT_CALLS=100000 LUMO_COUNT_ROWS="made-destroyed destroyed-alive-10 destroyed-alive-100000"
# A marked line's row (marked-line-N) counts one line prepended to a log
# of N lines a filter by its visible column shows in a tree view, whose
# "row-inserted" handler, connected before the filter, writes the new
# line's text before the filter has heard: the write is judged by the row
# the filter holds at the line's index, read from its record, and taken.
# At 100 lines, +9,159 to +10,486 over C's 47,198 to 47,963 while the
# judgement asked only whether the line went in last, +10,921 to +11,837
# over 47,594 to 48,333 now (four salts, 1,000 calls); at 10,000 lines
# +16,074 and +9,506 over C's 311,632 and 314,362 (2,000 calls), the
# layout moving it more than the reading does.
# A thread's count (thread-count-N) counts one message put under one of N
# threads of a tree store a tree view shows through a filter by a visible
# column, every thread expanded, whose "row-inserted" handler, connected
# before the filter, writes the new message's thread its count before the
# filter has heard (judged and taken); the messages go under threads spread
# over the store, the calls alone counted. While the judgement counted the
# new row's place, its level's path and the thread's place among the
# threads, each a walk of the threads before it, a message cost +14,477,
# +22,524 and +102,968 over C at 100, 1,000 and 10,000 threads; with the new
# row's path read from the running handler's argument, as GTK tells it, no
# path of a tree store's level asked, and the filter's row of the thread
# found at the place that path gives, +9,897, +10,372 and +10,752 (C 51,075
# to 186,807; 1,000 calls, one run; marked-line-100 +10,932, +11,197 before).
# The same handler hiding the new message (thread-hidden-N) or writing the
# message before it (thread-before-N), and a line appended to the top level
# of N rows hidden or the line before it written (line-hidden-N,
# line-before-N): while the judgement counted the written row's place among
# its siblings and found the filter's level of a thread's messages by the
# thread's path and a walk of the filter's rows before it, +16,885 and
# +403,476, +12,790 and +42,111, +11,363 and +70,883, +12,672 and +72,147
# at 100 and 10,000; with that level found from the told path, each
# ancestor's row looked up at its told index, and the written row placed
# beside the new one by the nodes' links (where the filter's last row
# before the told index stands that many rows before the new row), +11,946
# and +12,030, +12,756 and +12,706, +11,071 and +11,236, +11,507 and
# +11,245 (C 18,785 to 306,044; thread-count +10,588 and +10,599 before,
# +10,309 and +10,482 now; 1,000 calls; marked-line-100 +10,388 to +10,691
# before, +9,900 to +11,053 now, four layouts). A row after the new one
# costs the rows between them, a child of a row beside it its place among
# its siblings:
#   LUMO_COUNT_CALLS=1000 LUMO_COUNT_ROWS="thread-count-100 thread-count-10000 thread-hidden-100
#     thread-hidden-10000 thread-before-100 thread-before-10000 line-hidden-100 line-hidden-10000
#     line-before-100 line-before-10000"
# A walk's row counts one visited row of a walk of 1,000 rows; a shown
# append's, one row appended to a store two tree views of a window of 300
# labels show (with no handler of its "row-inserted", or one connected
# before or after the views that writes the new row). A trimmed history's,
# one line appended to a URL bar's history of 20 or 10,000 lines trimmed
# from a handler connected before its inline completion; a pinned row's, a
# message appended to a folder of 100 or 10,000 read messages, a row pinned
# on top from a handler connected before its unshown "Unread" filter. An
# append below's, one row appended or prepended under 100 or 10,000 parents
# in turn (a parent's first child, or a row beside its children).
#
#   scripts/count-instructions.sh [DIR]   (default DIR: build-bench)
#   LUMO_COUNT_CALLS=N                    calls per run (default 20000; a
#                                         multiple of 1000 for the walks)
#   LUMO_COUNT_ROWS="visible label ..."   the rows (default: all of them
#                                         but those of a given size below)
# The rows of a given size, for a judgement that must not grow with it,
# are named by it: sorted-separator-N (N rows), open-all-below-N (N
# folders; CALLS a multiple of N, one call a folder told),
# own-expansion-N (N folders expanded), held-view-N (a tree view of N
# rows in a box, holding its cursor and the row it is to scroll to, wrapped
# and let go), connect-inserted-N (a store's "row-inserted" handler
# connected and disconnected beside N stores holding one each),
# shown-closure-N (N accel labels showing a group's closure; a call gives
# one the group's other closure), added-accelerator-N (N buttons with an
# accelerator in a group; a call gives one a second) and
# group-let-go-beside-N (a group with a handler of the program's on its
# "accel-changed" given to a button by an accelerator, taken back and let
# go, beside N accel labels met, each given a button of its own as its
# accel widget; +8,072 over C at 1 and +7,041,360 at 10,000 while a
# group's release asked every label met, +8,811 and +9,899 once it asked
# the labels of its receivers' widgets alone, +8,694 and +8,940 now that
# their table is kept at a load of a quarter and the labels' making is
# not counted; 2,000 calls, the layout of the median extra of eight), e.g.
#   LUMO_COUNT_CALLS=6000 LUMO_COUNT_ROWS="open-all-below-100 open-all-below-3000"
# A container's walk of its children (bench/count/ContainerWalkCalls.hpp):
# container-foreach-N counts one child visited of a walk of a box of N
# labels through containerForeach with a lambda counting them, beside C's
# gtk_container_foreach with a function counting them, and
# container-forall-N the same through containerForall
# (gtk_container_forall); CALLS a multiple of N. While each step asked GTK
# for the child's parent and whether it is a container, to record the list
# holding it, a child cost 386.4 (C 28.3; 110.1 with the walk's judgement
# taken out, the function's trampoline and the wrapper it lends left); a
# step records the child alone now, its list found only as something is
# taken out or moved inside the walk: 115.4, foreach and forall alike
# (2,000 calls, one run), e.g.
#   LUMO_COUNT_CALLS=2000 LUMO_COUNT_ROWS="container-foreach-100 container-forall-100"
# destroying-walk-N counts one child of a box of N labels, each made and put
# in through the binding (labelNew, containerAdd), the box emptied by
# containerForeach calling widgetDestroy on each child (C:
# gtk_container_foreach with gtk_widget_destroy), and list-box-rebuild-N
# one row of a list box emptied so, its labels put in by listBoxInsert;
# CALLS a multiple of N. While the walk's next entry was found, at each
# child destroyed, by its position asked of GTK and a walk of every child
# (a box) or a walk of every child (a list box), a child cost +12,475,
# +13,937, +26,200 and +148,244 over C at 10, 100, 1,000 and 10,000
# children, a row +8,742, +15,705 and +84,299 at 10, 100 and 1,000; read
# from the box's own list and the list box's index, +4,145, +4,183, +4,276
# and +4,370, and +5,882, +5,960 and +6,339 (C 46,603 to 107,389 a child,
# 103,077 to 105,396 a row; 10,000 calls, one run; the label's first use
# as containerAdd's argument, which meets it, among it):
#   LUMO_COUNT_CALLS=10000 LUMO_COUNT_ROWS="destroying-walk-10 destroying-walk-10000
#     list-box-rebuild-10 list-box-rebuild-1000"
# The rows of what the binding holds for a widget (bench/count/HoldCalls.hpp):
# given-groups-N (a document of a window whose menu item was given N accel
# groups before, one a document, each given and taken back),
# left-accelerators-N (a document window destroyed with the accelerator
# the main window's menu item was given in its group left on, after N),
# c-kept-views-N (a store made and let go while C parts keep N views the
# program let go of) and bookmarks-N (a row reference made and let go with
# a tree view holding N as its proxy), e.g.
#   LUMO_COUNT_CALLS=2000 LUMO_COUNT_ROWS="given-groups-1000 given-groups-4000 bookmarks-1 bookmarks-1000"
#   LUMO_COUNT_CALLS=2000 LUMO_COUNT_ROWS="left-accelerators-100 left-accelerators-10000"
#   LUMO_COUNT_CALLS=2000 LUMO_COUNT_ROWS="c-kept-views-1 c-kept-views-1000"
# and, each at two sizes whose extras must stay within 1.15x and 200 of
# each other, held-turn-N (a main-loop turn with nothing to do while C
# parts keep N views the program let go of), bookmark-on-held-N (a
# bookmark made and let go on such a view beside N others) and
# view-release-beside-N (another wrapper of a loose view let go beside N
# bookmarks on it), closed-beside-N (a view a C part keeps after the
# program let go of it, closed by the C part's plain unref, then a wrapper
# let go, beside N views C parts keep; in C destroyed first) and
# left-parent-beside-N (a view made into a box of a realized window,
# realized and let go there, taken out by a C part, then a wrapper let go,
# beside N views let go in boxes of their own; in C finalized by the
# removal):
#   LUMO_COUNT_CALLS=2000 LUMO_COUNT_ROWS="held-turn-0 held-turn-10000
#     bookmark-on-held-1 bookmark-on-held-100000 view-release-beside-1
#     view-release-beside-100000 closed-beside-1 closed-beside-10000
#     left-parent-beside-1 left-parent-beside-10000"
# A wrapper's release beside N tree views let go in boxes of their own,
# which the library holds for their boxes (release-beside-held-N, a
# label's wrapper made and let go; in C a reference taken and given back)
# and a call returning a wrapper there (model-beside-held-N,
# treeViewGetModel's wrapper let go; in C the model asked for, a
# reference taken and given back), each within +220 of C and flat: a
# release asks the next held view in a container and a few loose ones, by
# their counts and the parent's word read inline, where it asked eight
# views through a call each (extras over C at 0, 1, 400 and 10,000 views
# held, 2,000 calls; C 105 to 113 instructions a release, 119 to 122 a
# call):
#   LUMO_COUNT_CALLS=2000 LUMO_COUNT_ROWS="release-beside-held-0 release-beside-held-1
#     release-beside-held-400 release-beside-held-10000 model-beside-held-0
#     model-beside-held-1 model-beside-held-400 model-beside-held-10000"
#                       0      1    400  10000
#   release, before   +77   +135   +427   +518
#   release           +81   +115   +120   +115
#   model, before    +160   +253   +544   +540
#   model            +164   +234   +234   +234
# What a C part's own widgets cost with the binding used elsewhere in the
# program (a label, and a store whose write from its "row-inserted" the
# judgement searched the listeners for), and never (the same label and
# store made in C, so that GLib's tables of instances are as full)
# (bench/count/CPartCalls.hpp), is named on request: c-part-expand-N (one
# folder expanded and collapsed beside N expanded), c-part-expand-all-N (N
# folders; CALLS a multiple of N, one call a folder), c-part-panel,
# c-part-show-hide, c-part-labels (a label made into a box of a shown
# window, shown, hidden and taken out: +4,373 over C's 174,472, 2.5%, while
# each such label was watched as GTK let go of it, +820 to +1,236 once
# nothing met a widget as GTK hid, unrealized or removed it, with the
# binding's label alone, and +3,000 to +3,200 beside the judged store, for
# the emission hooks of "add", "show" and "map" that took GLib off its fast
# path; with none, the tree views', icon views' and combo boxes' own
# functions of those signals and GtkBox's constructed watched instead,
# -538 to +548 over about 175,300, within 0.31% either way from run to run,
# as GLib finds a label's handlers among others by its address),
# c-part-builder (a builder read in C and its window destroyed: +14,015
# over C's 2,733,129 while the hooks of GTK's steps stood, +14,378 beside
# the judged store while those three stood, -4,093 to -6,978 now) and
# c-part-builder-expand-N (c-part-expand-N while the program's own view and
# store elsewhere have a builder's handler of each signal that tells a
# row), e.g.
#   LUMO_COUNT_CALLS=2000 LUMO_COUNT_ROWS="c-part-expand-100 c-part-expand-10000"
#   LUMO_COUNT_CALLS=2000 LUMO_COUNT_ROWS="c-part-expand-1 c-part-builder-expand-1"
# A C part's view told of a change of its property with nothing listening
# (c-part-notify-tree-view, -icon-view, -combo-box: g_object_notify), its
# headers or its sensitivity set (c-part-headers-visible, c-part-sensitive:
# one set a call), the program's own view's headers set through the binding
# (own-view-headers-visible), and a C part's status bar given its first
# message (c-part-first-push, one of 2,000 bars the fixture makes; CALLS at
# most 2,000), each beside the judged store or, with -unjudged, before any
# judgement, must stay within +100 of C: the script prints OVER where one
# passes it (a call of a few hundred instructions moves by dozens between
# runs of 2,000 calls: count 10,000 where one is near the bound). While the
# view classes' dispatch of changed properties told of a view given a
# parent, GLib took every such notification off its path for properties
# nothing listens to: +505 to +760 a notification after the first judgement
# (-65 before), +579 a header set, +607 a sensitivity set; with their walk of
# children watched instead, -8 to +91 a notification (-4 at 10,000 calls),
# +35 a header set, +43 a sensitivity set at 10,000 calls (+101 at 2,000)
# (C 337 to 470, 15,600, 9,650). A first push cost +908 beside the judged
# store and +888 before (C 8,080), for the hook on "text-pushed" that counted
# every bar's pushes and the count it kept with each bar (GLib's call of any
# emission hook costs more than 100 alone); with the library's own pushes
# reading GTK's record of their bar instead, -13 and -3.
#   LUMO_COUNT_CALLS=2000 LUMO_COUNT_ROWS="c-part-notify-tree-view c-part-notify-icon-view
#     c-part-notify-combo-box c-part-notify-tree-view-unjudged c-part-headers-visible
#     c-part-sensitive c-part-sensitive-unjudged own-view-headers-visible
#     c-part-first-push c-part-first-push-unjudged"
# The same bound holds GTK's walks of a C part's tree view, icon view and
# combo box, one of N views of its own in a shown window walked in turn,
# whose classes' walk of their children the judgement watches for views
# coming to windows: the walk itself (c-part-walk-KIND-N:
# gtk_container_forall, internal children included, as GTK draws a
# container or tells it of a change) and a style change passed down by it
# (c-part-style-KIND-N: gtk_widget_reset_style), KIND tree-view, icon-view
# or combo-box, at 10 and 1,000 views, beside the judged store or, with
# -unjudged, before any judgement (the calls alone counted: a window of a
# thousand views is laid out and drawn from the main loop's idles and its
# frame clock's timer as the fixture settles, by an amount that varies).
# A walk of a view the judgement has walked asked it once (C 290 to 3,130):
# +66 to +76 after the first judgement at both sizes, -6 to +8 before
# (20,000 calls: GLib's other threads' work moves 2,000 calls' counts by
# a hundred or more a call). With loose-KIND, the views are in a box of no
# window, never shown, which the judgement has not walked: each walk asked
# GTK for the view's toplevel and whether that is one, +215 to +261. Now a
# walk that cannot be GTK's telling a view of a new hierarchy (a function
# not GTK's, or no data, through the class's own walk) asks nothing: -8 to
# +39 walked, -16 to +36 loose (two runs). GTK's passing a sensitivity down a loose
# view (c-part-sensitive-loose: one call, made insensitive or sensitive)
# still asks, +190 to +231 over C's 5,595 to 5,627 at 10,000 calls.
#   LUMO_COUNT_CALLS=20000 LUMO_COUNT_ROWS="c-part-walk-tree-view-10 c-part-walk-tree-view-1000
#     c-part-walk-icon-view-10 c-part-walk-icon-view-1000 c-part-walk-combo-box-10
#     c-part-walk-combo-box-1000 c-part-style-tree-view-10 c-part-style-tree-view-1000
#     c-part-style-icon-view-10 c-part-style-icon-view-1000 c-part-style-combo-box-10
#     c-part-style-combo-box-1000 c-part-walk-tree-view-1000-unjudged
#     c-part-style-combo-box-1000-unjudged"
#   LUMO_COUNT_CALLS=20000 LUMO_COUNT_ROWS="c-part-walk-loose-tree-view-10 c-part-walk-loose-tree-view-1000
#     c-part-walk-loose-icon-view-10 c-part-walk-loose-icon-view-1000 c-part-walk-loose-combo-box-10
#     c-part-walk-loose-combo-box-1000 c-part-style-loose-tree-view-10 c-part-style-loose-tree-view-1000
#     c-part-style-loose-icon-view-10 c-part-style-loose-icon-view-1000 c-part-style-loose-combo-box-10
#     c-part-style-loose-combo-box-1000"
# The judgement's rows as the program grows (bench/count/ListenerCalls.hpp:
# packed-300, packed-3000 and so on) are named on request too, with a few
# hundred calls, as each call costs up to millions. Those of the record a
# store's judgement keeps, each at two sizes whose extras must stay within
# 1.15x and 200 of each other:
#   LUMO_COUNT_CALLS=100 LUMO_COUNT_ROWS="tab-beside-10 tab-beside-1000 tabs-open-1 tabs-open-1000"
# Each judged write reads GLib's count of handlers by a handler connected
# to an object of the library's own and let go at once, which GLib finds
# by the object's address in its one table of the instances with handlers:
# the object first given a handler at the first judgement, beside 1,000
# views, where the table stood near full, GLib walked dozens of entries to
# it at each connection and disconnection, +5,444 and +6,869 over C at 10
# and 1,000 stores (+4,704 and +5,410 in another run); with the object
# given its entry at the program's first use of the binding, which GLib
# places anew as the table grows, +4,838 and +5,266 (+4,587 and +3,926 in
# another). The layout moves either by hundreds (the main thread's extras
# over eight layouts: +4,404 to +4,684 at 10, +3,541 to +4,829 at 1,000 but
# one of +6,035, where the object's entry still landed far from its place).
#   LUMO_COUNT_CALLS=10 LUMO_COUNT_ROWS="views-come-and-go-1 views-come-and-go-100
#     filters-come-and-go-1 filters-come-and-go-100"
#   LUMO_COUNT_CALLS=200 LUMO_COUNT_ROWS="c-view-life-10 c-view-life-1000"
# A write judged inside a store's "row-changed" (emission-write-LISTENERS-ROWS:
# LISTENERS tree views over ROWS rows, none of them yet told) and its
# "row-deleted" (deletion-write-…), at 1 and 100 listeners and at 100 and
# 100,000 rows, whose extras must stay within 1.15x and 200 of each other
# (100 views of 100,000 rows each take minutes to make under callgrind, the
# same with and without the binding: each size is counted on its own):
#   LUMO_COUNT_CALLS=500 LUMO_COUNT_ROWS="emission-write-1-100 emission-write-100-100
#     emission-write-1-100000 deletion-write-1-100 deletion-write-100-100
#     deletion-write-1-100000"
# The same inside "row-inserted" (insertion-write-…), where the judgement
# has searched the views once before the calls counted:
#   LUMO_COUNT_CALLS=500 LUMO_COUNT_ROWS="insertion-write-1-100 insertion-write-100-100
#     insertion-write-1-100000"
# A move and a removal judged inside a store's "row-inserted" that every one
# of 1 or 100 tree views has heard (kept-views-VIEWS, a log of 100 lines;
# kept-short-views-VIEWS, of 10), whose extras must stay within 1.15x and
# 200 of each other: each view's own work of a move of 100 lines costs C
# thousands more or less as the heap's layout changes, which the log of 10
# leaves out:
#   LUMO_COUNT_CALLS=500 LUMO_COUNT_ROWS="kept-views-1 kept-views-100
#     kept-short-views-1 kept-short-views-100"
# A document opened beside 1 or 1,000 others, each a store shown on a page
# of a stack, its first judged append counted with its store's and view's
# making and letting go (first-judged-STORES) or alone (first-append-…):
# making and destroying a tree view costs GTK about a million instructions,
# which move between runs by tens of thousands with the heap's layout and
# the X server's answers, so that only the second row's extras must stay
# within 1.15x and 200 of each other:
#   LUMO_COUNT_CALLS=100 LUMO_COUNT_ROWS="first-judged-1 first-judged-1000
#     first-append-1 first-append-1000"
# How far a row moves with the heap's layout alone: LUMO_COUNT_HEAP_SALT=N
# takes N blocks of the heap before GTK starts, e.g. runs at 0, 1, 7 and 33.
# Under valgrind GLib hands its slices (the list nodes, handlers, iterators
# and row nodes GTK makes by the thousand) to malloc, where a program run
# outside it takes them from GLib's own magazines: with G_SLICE set and
# empty (G_SLICE= scripts/count-instructions.sh) they are counted as a
# program runs. A row whose C makes thousands of slices a call moves there
# with the state of malloc's bins, which any other block made among them
# shifts: kept-views-100 costs C 4.72 million instructions a call with
# malloc, the binding's extra +15,100 to +26,900 over four salts (+10,900
# to +13,400 at 1 view), and 3.37 million with the magazines, its extra
# +7,100 to +8,800 (+10,200 to +10,600 at 1 view).
# and that of the handler ids issued to others between two judged appends
# (handlers-between-HANDLERS-0: HANDLERS handlers connected to an object
# of the program's and disconnected between two appends), with fewer
# calls than the 4,096 spans of ids the record keeps, which a program's
# first readings fill:
#   LUMO_COUNT_CALLS=100 LUMO_COUNT_ROWS="handlers-between-1-0 handlers-between-1000-0"
# A tree view's expansion signals as the view's handlers grow
# (bench/count/ExpansionCalls.hpp), each at two sizes whose extras must stay
# within 1.15x and 200 of each other:
#   LUMO_COUNT_CALLS=2000 LUMO_COUNT_ROWS="connect-expanded-1 connect-expanded-10000
#     heard-expansion-100 heard-expansion-10000"
# and, the same, a cell written per row told while opening all beside 100
# and 30,000 folders expanded, and a judged write inside 1 and 100
# expansions under way; a folder of N folders opened, whose ratio to C must
# stay within 1.15x of that at 100, by the program's call or the user's
# order ("*"), in a store that keeps its rows in the order they were put in
# and in one sorted by a column, and shown through a sort model or a filter:
#   LUMO_COUNT_CALLS=20 LUMO_COUNT_ROWS="folder-icons-100 folder-icons-30000
#     folder-of-folders-100 folder-of-folders-1000
#     sorted-folder-of-folders-100 sorted-folder-of-folders-1000
#     ordered-folder-of-folders-100 ordered-folder-of-folders-1000
#     sorted-ordered-folder-of-folders-100 sorted-ordered-folder-of-folders-1000
#     sort-model-ordered-folder-of-folders-100 sort-model-ordered-folder-of-folders-3000
#     filter-ordered-folder-of-folders-100 filter-ordered-folder-of-folders-3000"
#   LUMO_COUNT_CALLS=2000 LUMO_COUNT_ROWS="nested-write-1 nested-write-100"
# (+2,831 and +54,084 over C while a write visited every walk listed on its
# store, the walks nested in one another's handlers that read nothing more
# among them; +2,406 and +2,574 now) and a write inside 1, 100 and 1,000
# walks of its own store, each from the function of the one before
# (bench/count/FunctionCalls.hpp; its first write, which finds the walks
# beneath it, uncounted), whose extras at 100 and 1,000 must stay within
# 1.15x and 200 of that at 1 (+1,003, +1,151, +1,151; a write visited each
# walk lending GTK's iterator, twice, where only a removal is told to them):
#   LUMO_COUNT_CALLS=2000 LUMO_COUNT_ROWS="nested-walk-write-1 nested-walk-write-100
#     nested-walk-write-1000"
# A handler of a view's expansion signal, whose run over C must cost no
# more than twice a "row-activated" handler's, and 100 instructions (the
# extra of one call over N, the handlers it runs), with one handler an
# emission, the usual program, and with a thousand; expansion-handlers-N
# are those of "row-expanded":
#   LUMO_COUNT_CALLS=100 LUMO_COUNT_ROWS="expansion-handlers-1000 activation-handlers-1000"
#   LUMO_COUNT_CALLS=2000 LUMO_COUNT_ROWS="test-expand-handlers-1 expansion-handlers-1
#     test-collapse-handlers-1 collapse-handlers-1 activation-handlers-1"
# A builder's handlers, connected by GTK itself (C) or by the binding, of a
# view's "row-expanded" and of a store's "row-deleted" (bench/count/
# BuilderCalls.hpp), as those above:
#   LUMO_COUNT_CALLS=100 LUMO_COUNT_ROWS="builder-expansion-1000 builder-deletion-1000"
# A window of five widgets read by a new builder and destroyed
# (builder-window): the binding's reading meets each widget the builder
# holds, so that one looked up once destroyed is refused, +23,345 over C's
# 2,727,271 (+7,860 with no meeting, the wrapper and the reading's call):
#   LUMO_COUNT_CALLS=500 LUMO_COUNT_ROWS="builder-window"
# A handler of a store's "row-changed", bound as those of the view
# (store-handlers-N: N handlers of a list store's one row, which a call
# writes in C; store-model-handlers-N: N taking the model, the path and the
# row, as a program's mostly do, each within 474 over C's):
#   LUMO_COUNT_CALLS=100 LUMO_COUNT_ROWS="store-handlers-1000 activation-handlers-1000"
#   LUMO_COUNT_CALLS=2000 LUMO_COUNT_ROWS="store-model-handlers-1 store-model-handlers-100"
# A handler of a notebook's "switch-page" (switch-page-handlers-N: N
# handlers of a notebook of two pages switched to the other through C), each
# run of the binding's putting the notebook's run on the stack: +300 over
# C's 8,554 with one (a "row-activated" handler's +188 over 1,837):
#   LUMO_COUNT_CALLS=2000 LUMO_COUNT_ROWS="switch-page-handlers-1 activation-handlers-1"
# The functions of rows a program gives GTK, each call a run of the
# library's (bench/count/FunctionCalls.hpp): a column's cell data function
# asked of each of N rows in turn (doing nothing, or writing a cell no sort
# reads, a judged call taken), a sort function of a sorted store of N rows
# a row is put in and taken out of, a filter's visible function under
# refilters of N rows; a call is one call of the function, and each row's
# extra must stay within 1.15x and 200 of its extra at 1,000 rows:
#   LUMO_COUNT_CALLS=100000 LUMO_COUNT_ROWS="cell-data-1000 cell-data-100000
#     cell-data-write-1000 cell-data-write-100000 sort-1000 sort-100000
#     visible-1000 visible-100000"
# and a selection's select function, which finds the row of the path it is
# asked of (treeModelGetIter; C's gtk_tree_model_get_iter) as a tree view's
# rows of a list store of N are selected one after the other. Over a store
# the run keeps the path, and finds its row only when a change inside
# needs it, where it found it at every call (C 4,797 instructions a call;
# extra +1,095 before, +471 then, most of it the handler's trampoline and
# the wrappers lent it; +524 over C's 4,754 once the trampoline keeps the
# row asked and whether it is selected on its frame, for a click's
# judgement, where the build before gave +497 over 4,812):
#   LUMO_COUNT_CALLS=20000 LUMO_COUNT_ROWS="select-1000"
# A store's row written through the binding or in C, the sort function of a
# sort model over the store of N rows comparing it once a write
# (sort-model-write-N): +917 over C at 100 and +361 at 10,000, of which the
# sort model's run on the rows it compares takes +41 at both (2,000 calls):
#   LUMO_COUNT_CALLS=2000 LUMO_COUNT_ROWS="sort-model-write-100 sort-model-write-10000"
# Whole programs, C's and the binding's in one run, are counted by
# scripts/count-programs.sh.
# A judged store write inside such a function called inside N walks of
# other stores beneath it, which the write concerns in nothing
# (cell-data-write-over-N, sort-write-over-N, visible-write-over-N), whose
# extras at 10 and 100 must stay within 1.15x and 200 of that at 0:
#   LUMO_COUNT_CALLS=10000 LUMO_COUNT_ROWS="cell-data-write-over-0 cell-data-write-over-10
#     cell-data-write-over-100 sort-write-over-0 sort-write-over-10 sort-write-over-100
#     visible-write-over-0 visible-write-over-10 visible-write-over-100"
# and the same at 1,000, and cell-data-write over N runs of other kinds on
# other views (cell-data-write-over-KIND-N: expanded, each view's walk of
# its expanded rows; selected, its selection's walk of its selected rows;
# functions, its column's cell data function), each from inside the one
# before, whose extras at 10, 100 and 1,000 must stay within 1.15x and 200
# of that at 0 (the same row as cell-data-write-over-0). A judged call
# visited every run beneath it, and asked each view's run of its models; it
# visits the runs on its own models now, listed once as a judged call first
# finds them ("lists": main's figures then, the fewest of four layouts),
# and the next call inside the same runs finds what is listed on its
# models at once (extras over C, 10,000 calls, the layout of the median
# extra of eight; "lists, again": the runs listed, each look asking the
# lists anew, counted so):
#                       0        10       100      1,000
#   stores, before   +1,099   +1,773   +7,795   +67,004
#   stores, lists    +1,187   +1,301   +1,278   +1,387
#   stores           +1,250   +1,177   +1,294   +1,385
#   expanded, before +1,101   +9,463  +75,625  +737,995
#   expanded, lists  +1,271   +1,639   +1,600   +1,683
#   expanded, lists, again
#                    +1,253   +1,736   +1,665   +1,853
#   expanded         +1,250   +1,570   +1,461   +1,746
#   selected, before +1,099   +1,755   +7,691   +66,829
#   selected, lists  +1,187   +1,252   +1,364   +1,472
#   selected         +1,250   +1,259   +1,292   +1,417
#   functions, before +1,099  +4,387  +34,398  +334,034
#   functions, lists +1,187   +1,287   +1,347   +1,605
#   functions        +1,250   +1,315   +1,240   +1,326
#   sort, before     +1,884   +2,512   +8,216   +68,094
#   sort, lists      +2,243   +2,919   +2,433   +2,496
#   sort, lists, again
#                    +2,146   +2,381   +2,189   +2,444
#   sort             +2,145   +2,128   +1,936   +2,191
#   LUMO_COUNT_CALLS=10000 LUMO_COUNT_ROWS="cell-data-write-over-1000 sort-write-over-1000
#     cell-data-write-over-expanded-10 cell-data-write-over-expanded-100
#     cell-data-write-over-expanded-1000 cell-data-write-over-selected-10
#     cell-data-write-over-selected-100 cell-data-write-over-selected-1000
#     cell-data-write-over-functions-10 cell-data-write-over-functions-100
#     cell-data-write-over-functions-1000"
# The walks of other views' expanded rows, runs whose records a judged call
# brings up to now, have the write's listeners' judgement and its told
# rows' finding ask the kinds of the runs on its store, some 70
# instructions each, where with no walk under way they pass at once; the
# first write inside them lists the runs, some 1,800 instructions a run
# once (181 a call at 1,000 over 10,000 calls). The rest moves with the
# layout: GLib's lookups in its tables keyed by addresses, in the write's
# emission and GTK's reading of the cells, cost some hundreds more or less
# in C as through the binding, each on its own: the expanded row at 1,000,
# +1,746, is 109 over the bound of this 0 (+1,637), those at 10 and 100
# within it.
set -eu
# GTK needs a display: a virtual one when there is none.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
here=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$here/build-bench}
calls=${LUMO_COUNT_CALLS:-20000}
rows=${LUMO_COUNT_ROWS-visible parent label row-text made-destroyed packed-life packed-destroyed store-text connect tree-insert tree-insert-values tree-prepend tree-append-below-100 tree-append-below-10000 list-remove list-remove-cleared mark-insert mark-remove walk walk-selected-icons walk-selected-rows walk-expanded push shown-append shown-append-first shown-append-last trim-history-20 trim-history-10000 pin-unread-100 pin-unread-10000 marked-line-100}

"$here/scripts/build.sh" "$dir" --target=plain-calls -DLUMO_BUILD_BENCH=ON
program="$dir/bench/count/plain-calls"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The instructions of one run: callgrind's total.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/out" "$program" "$@" >/dev/null 2>"$work/log" ||
    { cat "$work/log" >&2; exit 1; }
  awk '/^(summary|totals):/ { print $2; exit }' "$work/out"
}

# Instructions of one call of ROW in FORM.
per_call_once() {
  with=$(instructions "$1" "$2" "$calls")
  without=$(instructions "$1" "$2" 0)
  awk -v a="$with" -v b="$without" -v n="$calls" 'BEGIN { printf "%.0f", (a - b) / n }'
}

# A handler's run costs a few hundred instructions over C, while GLib's
# lookup of a view's handlers, in its table keyed by the view's address,
# costs about a hundred more a call for some layouts of the heap than for
# others, in C as through the binding (and a write inside a handler's
# expansion, or a connection beside others, several hundred): the rows of
# a view's expansion signals' handlers (a row of N handlers, *-handlers-N,
# and nested-write-, connect-expanded- and heard-expansion-N) take the
# fewest of four layouts (LUMO_COUNT_HEAP_SALT 0 to 3) for either.
per_call() {
  case $1 in
    *-handlers-* | nested-write-* | connect-expanded-* | heard-expansion-*)
      for salt in 0 1 2 3; do LUMO_COUNT_HEAP_SALT=$salt per_call_once "$@"; echo; done | sort -n | head -n 1
      ;;
    *) per_call_once "$@" ;;
  esac
}

# Some rows' C itself moves with the layout by more than the bound on their
# extras: the writes inside a function over runs on other models
# (*-write-over-*), whose sort's insertions walk a sequence GLib balances by
# its nodes' addresses, and whose views' cells GTK reads through GLib's
# tables keyed by addresses (C moves by 1,000 over eight layouts), and a
# group's release beside 10,000 labels, whose handlers GLib finds in its
# table of 10,000 buttons, by the group's address (C moves by 5,000, the
# binding's by as much again, each on its own). The fewest of a few layouts
# for either then takes C's luckiest layout against the binding's: each of
# these rows is counted at eight layouts (0 to 7), C and the binding in
# each, and given as the layout whose extra is the median (the fourth
# fewest), which moves by a hundred where the fewest moved by several.
per_layout_median() {
  for salt in 0 1 2 3 4 5 6 7; do
    c=$(LUMO_COUNT_HEAP_SALT=$salt per_call_once "$1" c)
    binding=$(LUMO_COUNT_HEAP_SALT=$salt per_call_once "$1" binding)
    echo "$((binding - c)) $c $binding"
  done | sort -n | sed -n 4p
}

printf '%-18s %10s %10s %10s   (%s calls)\n' row C binding extra "$calls"
for row in $rows; do
  case $row in
    *-write-over-* | group-let-go-beside-*)
      layout=$(per_layout_median "$row")
      layout=${layout#* }
      c=${layout% *} binding=${layout#* }
      ;;
    *)
      c=$(per_call "$row" c)
      binding=$(per_call "$row" binding)
      ;;
  esac
  # The rows held at C's cost, within 100 instructions a call.
  over=""
  case $row in
    c-part-notify-* | c-part-headers-visible* | c-part-sensitive* | own-view-headers-visible | c-part-first-push* | \
      c-part-walk-* | c-part-style-*)
      [ $((binding - c)) -gt 100 ] && over="   OVER"
      ;;
  esac
  printf '%-18s %10s %10s %+10d%s\n' "$row" "$c" "$binding" $((binding - c)) "$over"
  # C's connection owns nothing, nor does the binding's handler that
  # captures nothing; one that owns its handler's data, as the binding's
  # capturing handler's cell does, pays for the block and GLib's destroy
  # notification too.
  if [ "$row" = connect ]; then
    owning=$(per_call connect c-owning)
    capturing=$(per_call connect binding-capturing)
    printf '%-18s %10s %10s %+10d   (C owning its data, a capturing handler)\n' connect-owning "$owning" \
      "$capturing" $((capturing - owning))
  fi
done

# The openings of all whose cost must not grow with the rows opened
# (bench/count/ExpansionCalls.hpp): a folder of N folders opened by the
# program's call or the user's order ("*"), a handler of "row-expanded"
# writing the name of each row told (the column the store and the sort
# model sort by), in an unsorted and a sorted store, shown directly,
# through a sort model or through a filter; each shape counted at two sizes
# beside C, its ratio to C at both, and "GROWS" where the larger's ratio
# passes 1.15 times the smaller's. The write-in- rows count one write of a
# row told inside such an opening (the middle row's icon, written again),
# whose extra over C must stay within 1.15x and 200 of that at the smaller
# size, and within a few hundred of nested-write-1's, a write inside the
# expansion of one row:
#   LUMO_COUNT_ROWS= LUMO_COUNT_OPENINGS=all scripts/count-instructions.sh
#   LUMO_COUNT_ROWS= LUMO_COUNT_OPENINGS="named-sorted-ordered- named-" LUMO_COUNT_OPENING_SIZES="100 3000"
# (an empty LUMO_COUNT_ROWS counts none of the other rows). A store write's
# refusal inside a first child's insertion, judging no run, forgot the
# opening's count of its rows, which each write counted again: the unsorted
# shapes cost 8.7 and 64.8 times C at 100 and 1,000 folders (the program's
# call; the user's order 7.9 and 53.6), the filter's 1.9 and 5.5; now the
# ratio at 3,000 is at most that at 100 in every shape (1.55, 1.29, 1.17
# for the program's call over the unsorted store at 100, 1,000 and 3,000;
# 1.39, 1.24, 1.18 through the filter; 0.95-1.10 through the sort model),
# and a write inside the opening costs +3,300 to +3,500 over C directly
# (+3,000 inside one row's expansion, nested-write-1), +5,400 to +7,200
# through a filter, flat with the size. Through a sort model C's own write
# costs 41,000 instructions at 1,000 folders and 104,000 at 3,000, moving by
# tens of thousands between runs with the heap's layout: the write-in rows
# there say nothing of a few hundred.
# The models over the store are a chain, from the store up, of the words
# sort-model- (sorting by the names), filter- (a visible column the form
# sets), plain-filter- (a filter given no rule) and function-filter- (a
# visible function showing every row, the form's), e.g.
# plain-filter-sort-model-ordered- (a sort model over a filter over the
# store). A filter but one by a visible column the library set had each
# write of an opening count the view's rows again: the user's order through
# a filter given no rule cost 1.78 and 10.58 times C at 100 and 3,000
# folders, by a visible function 1.78 and 10.59, over a sort model 1.53 and
# 4.74. Now, at 100 and 3,000:
#   plain-filter-ordered-                1.275  1.229
#   plain-filter-                        1.414  1.200
#   function-filter-ordered-             1.292  1.240
#   function-filter-                     1.440  1.223
#   sorted-plain-filter-ordered-         1.294  1.224
#   sort-model-plain-filter-ordered-     1.204  1.113
#   plain-filter-sort-model-ordered-     1.174  1.070
#   filter-ordered-                      1.326  1.225
#   LUMO_COUNT_ROWS= LUMO_COUNT_OPENINGS="plain-filter-ordered- plain-filter- function-filter-ordered-
#     function-filter- sorted-plain-filter-ordered- sort-model-plain-filter-ordered-
#     plain-filter-sort-model-ordered- filter-ordered-" LUMO_COUNT_OPENING_SIZES="100 3000"
#   LUMO_COUNT_OPENINGS=SHAPES            the shapes' words before
#                                         "folder-of-folders-N", or all
#   LUMO_COUNT_OPENING_SIZES="100 1000"   the two sizes
#   LUMO_COUNT_OPENING_CALLS=2            openings a run (writes: 100 times as many)
openings=${LUMO_COUNT_OPENINGS:-}
if [ "$openings" = all ]; then
  openings=""
  for store in "" sorted-; do
    for order in "" ordered-; do
      for through in "" sort-model- filter- plain-filter- function-filter-; do openings="$openings named-$store$order$through"; done
    done
  done
fi
if [ -n "$openings" ]; then
  set -- ${LUMO_COUNT_OPENING_SIZES:-100 1000}
  small=$1 large=$2
  opening_calls=${LUMO_COUNT_OPENING_CALLS:-2}
  # Rows of a size, each form's count a call at it.
  counted() {
    c=$(per_call_once "$1" c)
    binding=$(per_call_once "$1" binding)
    echo "$c $binding"
  }
  printf '\n%-38s %11s %11s %7s %11s %11s %7s   (sizes %s, %s)\n' opening "C-$small" "binding" ratio "C-$large" \
    binding ratio "$small" "$large"
  for shape in $openings; do
    set -- $(calls=$opening_calls; counted "${shape}folder-of-folders-$small") \
      $(calls=$opening_calls; counted "${shape}folder-of-folders-$large")
    awk -v row="${shape}folder-of-folders" -v c1="$1" -v b1="$2" -v c2="$3" -v b2="$4" 'BEGIN {
      r1 = b1 / c1; r2 = b2 / c2
      printf "%-38s %11.0f %11.0f %7.3f %11.0f %11.0f %7.3f%s\n", row, c1, b1, r1, c2, b2, r2, (r2 > 1.15 * r1 ? "   GROWS" : "")
    }'
    # The write counted is of the row's icon: a name written again in a
    # sorted shape moves the row, and the rows GTK goes on to tell with it.
    icon=${shape#named-}
    set -- $(calls=$((opening_calls * 100)); counted "write-in-${icon}folder-of-folders-$small") \
      $(calls=$((opening_calls * 100)); counted "write-in-${icon}folder-of-folders-$large")
    awk -v row="  write-in" -v c1="$1" -v b1="$2" -v c2="$3" -v b2="$4" 'BEGIN {
      e1 = b1 - c1; e2 = b2 - c2
      printf "%-38s %11.0f %11.0f %+7d %11.0f %11.0f %+7d%s\n", row, c1, b1, e1, c2, b2, e2,
        (e2 > 1.15 * e1 + 200 ? "   GROWS" : "")
    }'
  done
fi

# The first write of each stack of N runs of other models beneath
# (bench/count/FunctionCalls.hpp: a stack built and taken down a call, a
# walk at its innermost writing the row it stands at), by the kind of the
# runs beneath: stores (walks of other stores), expanded, selected and
# functions (other views' walks of their expanded and selected rows, and
# their columns' cell data functions). The write's extra over C is its
# stack's with the write less the stack's alone, and must stay within 1.15x
# and 200 of that at 0 ("GROWS" past it). The runs beneath were listed by
# what they stand on at the first judged write of each stack, some 1,550
# instructions a walk of another store and 2,450 a walk of another view's
# expanded rows (the write at 0, 10 and 100 walks of other stores +1,451,
# +16,830 and +157,927, at 100 of the views' +246,939). Each is listed now
# as a run on another object begins inside it, some 380 instructions a
# walk of a store and 530 of a view's rows, paid once by a run with runs
# inside whether a call inside is judged or not (the stack alone at 100,
# +83,280 and +174,965 before, +121,406 and +228,107 now), and the write
# costs what it costs inside one run:
#                 0        10       100
#   stores     +1,463   +1,219   +1,295
#   expanded   +1,463   +1,405   +1,357
#   selected   +1,463   +1,230     +773
#   functions  +1,463   +1,301   +1,365
#   LUMO_COUNT_ROWS= LUMO_COUNT_STACKS="stores expanded selected functions" LUMO_COUNT_CALLS=200
#   LUMO_COUNT_STACK_SIZES="0 10 100"     the stacks' sizes, the first the bound's
stacks=${LUMO_COUNT_STACKS:-}
if [ -n "$stacks" ]; then
  printf '\n%-28s %10s %10s %10s %10s   (%s calls)\n' stack C binding stack-extra write-extra "$calls"
  for kind in $stacks; do
    first=""
    for size in ${LUMO_COUNT_STACK_SIZES:-0 10 100}; do
      c=$(per_call_once "stack-write-over-$kind-$size" c)
      binding=$(per_call_once "stack-write-over-$kind-$size" binding)
      stack_c=$(per_call_once "stack-over-$kind-$size" c)
      stack_binding=$(per_call_once "stack-over-$kind-$size" binding)
      extra=$((binding - c - (stack_binding - stack_c)))
      [ -z "$first" ] && first=$extra
      grows=$(awk -v e="$extra" -v f="$first" 'BEGIN { if (e > 1.15 * f + 200) print "   GROWS" }')
      printf '%-28s %10s %10s %+10d %+10d%s\n' "$kind-$size" "$c" "$binding" $((stack_binding - stack_c)) \
        "$extra" "$grows"
    done
  done
fi
