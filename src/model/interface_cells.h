#pragma once
// The cells outside the calculation context (settings, titles, print control,
// the Excel state, the conductor take-over, the cells of the windows) belong
// to the interface thread; a worker gets what it needs copied into its
// context. Builds with assertions (debug, sanitizers) check every accessor of
// such a cell and abort, naming the cell, when another thread reaches it.

namespace model {

// True when this build checks the accessors.
bool interface_cells_checked();

// Aborts when the calling thread is not the interface thread (in builds
// that check). The first thread to reach a cell becomes the interface thread
// when nobody bound it before.
void check_interface_thread(const char* cell);

}  // namespace model
