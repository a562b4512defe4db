// Vertical alignment of rich text and region texts.
#pragma once

enum TVertAlignment { vaTop = 0, vaCenter = 1, vaBottom = 2 };

// A stored value as an alignment; anything outside 0..2 is vaTop.
TVertAlignment VertAlignmentFromInt(int Value);
