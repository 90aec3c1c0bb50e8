#pragma once
// Cells of the ampacity case databases that outlive one dialog: the paths the
// data commands chose last and the case loader's missing-field mark. Each
// case dialog keeps its own connection, chosen table and record position.
// Interface thread only.

#include <cstdint>
#include <string>

namespace model {

struct CaseDbCells {
  std::string Db_path_open;           // the database the file menu's open chose
  std::string Standard_case_db_path;  // the database a case is saved into
  std::string Db_path_new;            // the database the new-database command creates
  // -1 when the case loader met a field that the table lacks; start-up clears it.
  int16_t Db_field_missing = 0;
};

CaseDbCells& case_db();

}  // namespace model
