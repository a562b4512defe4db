// Vertical alignment of rich text and region texts.
#pragma once

#include <QtGlobal>

// Stored as a byte: every byte is a value of the type, so a stored value
// outside 0..2 stays a defined value that the renderer can refuse.
enum TVertAlignment : quint8 { vaTop = 0, vaCenter = 1, vaBottom = 2 };

// A stored value as an alignment; anything outside 0..2 is vaTop.
TVertAlignment VertAlignmentFromInt(int Value);
