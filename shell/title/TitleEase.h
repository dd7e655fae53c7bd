// The title tracks' easing curves: progress 0..1 in, eased value out.
#pragma once

using TitleEaseFunction = double (*)(double progress);

constexpr int kTitleEaseCount = 12;
extern const TitleEaseFunction g_TitleEaseTable[kTitleEaseCount];

// The curve of a track's index. An index outside the table comes from a
// damaged track file: it eases linearly, and the first use of each such
// index is logged.
TitleEaseFunction TitleEaseAt(int index);
