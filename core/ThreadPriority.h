#pragma once
// Work beside the window (listing a folder, copying files) gives way to the window's own
// thread, so that a busy machine still serves the window first.

/// Lowers the calling thread's priority a little below the window's.
void GiveWayToTheWindow();
