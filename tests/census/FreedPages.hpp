// A read of what GTK has freed, made to fault at once: once armed, every
// block the process allocates lies on pages of its own, which are never
// used again and are made unreadable when the block is freed. A program
// that uses it takes the place of malloc and its kin (FreedPages.cpp);
// unarmed, they are glibc's own. Filling freed blocks with a pattern finds
// a freed pointer followed, but not a freed field read and believed (a list
// node's link taken as the end of the list); this finds both.
#pragma once

namespace Census {

// From here on, in this process (a forked child of a census).
void armFreedPages();

// Blocks allocated from here on are glibc's again, until armed again; those
// handed out while armed still end unreadable when freed. A child that runs
// several calls arms around the part each asks about, and builds the rest
// at glibc's cost.
void disarmFreedPages();

}  // namespace Census
