#pragma once
// The key filter of the boxes where a new table's name is typed. It drops
// the characters the first versions could not take in a name (and, as they
// always did, the small k); pasted text passes it, so the database layer
// checks every name again when it creates the table.

namespace kelo::cases {

// True when a typed character is dropped (with a beep).
bool table_name_key_refused(char32_t character);
// The short-circuit dialogs' filter: the same characters, the small k allowed.
bool short_circuit_table_name_key_refused(char32_t character);

}  // namespace kelo::cases
