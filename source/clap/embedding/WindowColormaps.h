#pragma once

namespace quorvel::clap::windowColormaps
{
// JUCE 7.0.5 makes an X colormap for every window it creates (editors and pop-up menus alike) and
// never frees it: a session that opens and closes the editor again and again would pile them up
// in the X server. Each window's colormap is noted while the window exists and freed once the
// window is gone. Main thread; call after anything that may have made or destroyed JUCE's windows.
void freeThoseOfClosedWindows();
} // namespace quorvel::clap::windowColormaps
