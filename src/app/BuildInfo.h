#pragma once

// The day this copy of the game was built, as YYYY-MM-DD.
const char* buildDate();
// The release, as MAJOR.MINOR.PATCH; set once, in the project's CMakeLists.txt.
const char* gameVersion();
