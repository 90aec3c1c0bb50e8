#include "common/runtime_error.h"

namespace kelo {

std::string error_description(int number) {
  switch (number) {
    case 3: return "Return without GoSub";
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 58: return "File already exists";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 63: return "Bad record number";
    case 70: return "Permission denied";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    case 91: return "Object variable or With block variable not set";
    case 94: return "Invalid use of Null";
    case 380: return "Invalid property value";
    case 482: return "Printer error";
    case 3008: return "The table is exclusively locked by another user";
    case 3010: return "Table already exists";
    case 3021: return "No current record";
    case 3024: return "Could not find database file";
    case 3051: return "Could not open the file";
    case 3078: return "Could not find the table";
    case 3125: return "Not a valid table name";
    case 3163: return "The field is too small to accept the amount of data you attempted to add";
    case 3204: return "Database already exists";
    case 3265: return "Item not found in this collection";
    case 3343: return "Unrecognized database format";
    case 3356: return "The database is opened exclusively by another user";
    case 3421: return "Data type conversion error";
    default: return "Application-defined or object-defined error";
  }
}

}  // namespace kelo
