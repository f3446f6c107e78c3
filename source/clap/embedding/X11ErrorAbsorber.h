#pragma once

namespace quorvel::clap::x11ErrorAbsorber
{
// Xlib hands every protocol error of the process to one handler, and its default handler ends
// the process. The plug-in's own connection can see errors that are nobody's fault but the
// moment's: a parent window the host destroyed under the editor, a window-manager atom that does
// not exist. Those must never reach the host's handler, which may be that default. So while the
// plug-in's connection is open, its errors are absorbed (counted) and every other connection's
// errors go on to the handler that was there before. Main thread only.

// Starts absorbing the errors of `display` (an Xlib Display*).
void absorbErrorsOf (void* display);
// The plug-in's connection is about to close: errors of every connection go back to the handler
// that was there before.
void stop();

// Errors absorbed since the library was loaded.
unsigned long absorbedErrors() noexcept;
} // namespace quorvel::clap::x11ErrorAbsorber
