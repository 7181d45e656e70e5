#pragma once

class QWindow;

// With VELKARAN_TRACE_FRAMES set, every frame the window puts on the screen prints "[FRAME] <ms>", the
// time it was swapped on a steady clock, so that a driver of the real binary can find the longest wait
// between two frames while something happens. With "continuous" the window never stops drawing, so
// every gap is the window being held. "[HELD] <ms>" says the interface thread was held that long.
void traceFramesIfAsked(QWindow *window);
