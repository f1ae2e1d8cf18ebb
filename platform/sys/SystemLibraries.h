#pragma once
// Windows looks for a DLL loaded by name in the program's own folder before
// the system's. Anyone who can put a file beside the program (a downloads
// folder) could have a DLL of theirs loaded under a system DLL's name, with
// the user's rights. This limits every such load that follows, by the program
// or by the system's DLLs on its behalf, to the system folder. Elsewhere it
// does nothing.
//
// Call it first thing in main. The DLLs the program imports are mapped
// before main whatever this says: the program imports only those the loader
// takes from the system in any case (KnownDLLs; Common Controls, through the
// manifest).

namespace platform::sys {

void LoadLibrariesFromSystemFolderOnly();

} // namespace platform::sys
