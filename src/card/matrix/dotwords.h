// Packed dot data as the matrices produce it: 16-bit words in the order the
// card reads them. Word lists hold one word list per picture (page, frame,
// border side). An empty list writes nothing.
#pragma once

#include <QtGlobal>

#include <vector>

using TDotWords = std::vector<quint16>;
using TDotWordLists = std::vector<TDotWords>;
