#pragma once

#include <QKeyEvent>

#include <cstdint>

namespace listgrid {

// The virtual-key code the stock KeyDown and KeyUp events carry: the code of the key
// pressed, not of the character it gave (Shift+1 is 49, ";" and ":" are 186, the
// keypad's keys their own codes). 0 only for a key that has no code.
int16_t virtualKeyCode(const QKeyEvent& key);

} // namespace listgrid
