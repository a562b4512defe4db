/*
 * Turns a stored integer into a vertical alignment, with unknown values becoming top.
 */
#include "render/richtext/vertalignment.h"

TVertAlignment VertAlignmentFromInt(int Value)
{
    // Example: 1 gives vaCenter; 5 and -1 both give vaTop.
    return Value == vaCenter || Value == vaBottom ? TVertAlignment(Value) : vaTop;
}
