// The game database "db.r": items and tools, characters and numbered info texts, read once at
// start-up into G().DATABASE. Every lookup returns the record or the "none" node (-1), also when
// the database failed to load.
#pragma once

#include <string>

#include "content/value.h"

namespace gloam {

// The database file, relative to the working directory.
inline constexpr const char* DATABASE_FILE = "db.r";

// Reads "db.r" into DATABASE; on failure DATABASE is -1 and DATABASE_loaded false (the reader
// has logged why). Returns DATABASE_loaded.
bool database_load();

// The character record with that name (case counting), or -1.
const Tree& Character(const std::string& name);
// The item or tool record with that id (its "id" as a number or as numeric text), or -1.
const Tree& database_item(double id);
// The info text record with that id, or -1.
const Tree& database_info(double id);

}  // namespace gloam
