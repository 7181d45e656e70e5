#pragma once

class QWindow;

// With VELKARAN_TRACE_FOCUS set, every change of the keyboard focus prints "[FOCUS] <objectName>", so
// a driver of the real binary can wait for the control its next key is meant for.
void traceFocusIfAsked(QWindow *window);
