/*
 * Holds the program's single drawing-mode setting, which starts out batched.
 */
#include "game/DrawMode.h"

DrawMode drawMode = DrawMode::Batched;
