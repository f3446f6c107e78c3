#pragma once

namespace quorvel::clap::x11ErrorAbsorber
{
// Xlib hands every protocol error of the process to one handler, and its default handler ends
// the process; the same goes for a lost connection (an I/O error). The plug-in's own connection
// can see errors that are nobody's fault but the moment's: a parent window the host destroyed
// under the editor, a window-manager atom that does not exist, the connection killed by a window
// manager or dropped. Those must never reach the host's handlers, which may be those defaults.
// So while the plug-in's connection is open its errors are absorbed (counted), its loss leaves
// the editor dead but the host running, and every other connection's errors and I/O errors go
// on to the handlers that were there before. Main thread only.

// Starts absorbing the errors of `display` (an Xlib Display*), at every editor's opening. A host
// may have set handlers of its own since the last time (over ours, or resetting Xlib's): ours are
// put back on top, passing on to whatever is there now.
void absorbErrorsOf (void* display);
// The plug-in's connection is about to close: errors of every connection go back to the handlers
// that were there before.
void stop();

// Errors absorbed since the library was loaded.
unsigned long absorbedErrors() noexcept;
// Whether the connection being absorbed was lost (since absorbErrorsOf).
bool connectionLost() noexcept;
} // namespace quorvel::clap::x11ErrorAbsorber
