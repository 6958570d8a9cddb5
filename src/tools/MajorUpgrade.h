#pragma once

#include <QStringView>

namespace quillmoss {

// Whether going from `installed` to `latest` crosses a major version, judged by their leading
// numbers. Numbers that look like years are not majors: a latest of 1000 or more, an installed
// of 50 or more, and a step of one onto this year's two digits (24 to 25 in 2025) all answer
// false. Either side without a leading number answers false.
bool isMajorUpgrade(QStringView installed, QStringView latest, int year);

// The current year of the user's calendar, the year callers pass above.
int currentCalendarYear();

} // namespace quillmoss
