#pragma once

// How a round is drawn. `Batched` is the game's way: each light in two draw
// calls (one additive, one tinting) and the wall layers rendered once per
// maze. `Straightforward` draws every light cell as its own rectangle and
// redraws the wall layers every frame; it gives the same pixels and is kept
// only so that tests and benchmarks can compare the two ways.
enum class DrawMode { Batched, Straightforward };

// Main thread only, like all drawing.
extern DrawMode drawMode;
