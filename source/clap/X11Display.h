#pragma once

namespace quorvel::clap
{
// Makes sure JUCE has a usable X11 display before an editor is made. Returns false when
// there is no display (no DISPLAY, or the server cannot be reached).
//
// A server without a window manager (bare Xvfb) lacks atoms such as WM_PROTOCOLS; JUCE
// only looks them up, gets atom 0, and the resulting BadAtom error ends the whole host.
// So the atoms are created first, on a temporary connection that stays open until JUCE
// has its own (closing the server's last client would reset it and erase them).
bool prepareX11Display();
} // namespace quorvel::clap
