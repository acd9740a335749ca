#pragma once

class QWidget;

// Where a window appears. Each time it is shown, a window placed this way is
// put by its frame, title bar and borders included, as the window manager draws it:
//  - centred over its owner (its transient parent: the window it was opened from)
//    while the owner is shown, otherwise over the screen's free area;
//  - wholly within that free area: a window larger than the area is made smaller
//    (a form whose content cannot shrink scrolls, Form::setScrollableContent), one
//    that would stand over an edge is moved in.
// The frame is known only once the window manager has framed the window (its frame
// extents). Until then the frame this window had when it was last shown is taken,
// else the last frame seen on a window of its kind (decorated or not), else none;
// once the window is mapped it is placed again if its own frame differs. Without a
// window manager (or offscreen) frames are empty and the client area is the frame.
namespace forms {

// Places `window` (a top-level widget) whenever it is shown from now on. Calling it
// again for the same window changes nothing.
void placeWhenShown(QWidget& window);

} // namespace forms
