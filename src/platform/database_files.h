#pragma once
// Database work that knows no table layout: finding the tables of one kind,
// and making a database file whole where none is.

#include <string>
#include <vector>

#include "platform/database.h"

namespace kelo::platform {

// The tables of db whose field names (in table order) pass the test, in the
// database's order.
std::vector<std::string> tables_where(Database& db,
                                      bool (*holds_cases)(const std::vector<std::string>&));

// When nothing is at path, builds a database beside it with the tables that
// make_tables creates and moves it into place whole (and makes the folder):
// a failure leaves no part of a database that would later pass for the
// user's. Whatever is at path is never touched, even when it appears
// meanwhile. True when it created the database.
bool create_missing_database(const std::string& path, void (*make_tables)(Database&));

}  // namespace kelo::platform
