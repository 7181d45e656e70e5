#pragma once

class QWindow;

// With VELKARAN_TRACE_FOCUS set, every change of the keyboard focus prints "[FOCUS] <objectName>", so
// a driver of the real binary can wait for the control its next key is meant for, and every key press
// the window receives prints "[KEY] 0x<key code>".
void traceFocusIfAsked(QWindow *window);
