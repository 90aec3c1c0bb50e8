#pragma once
// A file-size limit (ulimit -f, prlimit --fsize) met while a file is
// written: by default the kernel ends the process with SIGXFSZ, so a save
// that outgrows the limit would end the program without a word, its hidden
// file and lock files left and the results nowhere. With the signal
// ignored, the write fails with EFBIG instead, which every save says like a
// full disk ("a file too large"), keeping or naming what it may.

namespace kelo::platform {

// Ignores SIGXFSZ for the rest of the process's life (programs it starts
// inherit that). Called first in main, and again where a batch or a test
// command of the Excel dialog starts, so that one run without main (another
// host of the dialog) meets the limit as a failed save too.
void ignore_file_size_signal();

// The limit on each file this process writes, in bytes; 0 where none.
unsigned long long file_size_limit();

}  // namespace kelo::platform
