#pragma once
// Which thread is the interface thread. The host and the calculation context
// both answer differently there; both ask here.

namespace kelo {

// Makes the calling thread the interface thread. The first thread to ask
// becomes it when nobody called this before; a later call from another
// thread changes nothing and returns false.
bool bind_interface_thread();
bool is_interface_thread();

}  // namespace kelo
