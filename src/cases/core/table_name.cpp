/*
 * Decides which typed characters the table-name boxes drop. The fixed list holds punctuation, the
 * umlauts and ß. The general filter also drops the small k; the short-circuit filter lets it
 * through.
 */
#include "cases/core/table_name.h"

namespace kelo::cases {

bool short_circuit_table_name_key_refused(char32_t character) {
  static constexpr char32_t kRefused[] = {
      U'!', U'$', U'%', U'&', U'/',  U'(', U')', U'=', U'?', U'`', U'{', U'[', U']', U'}', U'\\',
      U'´', U'*', U'+', U'~', U'\'', U'#', U'ö', U'ä', U'ü', U'ß', U',', U';', U':', U'.', U'-'};
  for (char32_t c : kRefused) {
    if (c == character) return true;
  }
  return false;
}

bool table_name_key_refused(char32_t character) {
  // The capital K is in neither list, so both filters let it through.
  return character == U'k' || short_circuit_table_name_key_refused(character);
}

}  // namespace kelo::cases
