#pragma once

// The day this copy of the game was built, as YYYY-MM-DD.
const char* buildDate();
