#pragma once

// Makes every calendar group expose its shown days to screen readers: each day cell is an accessible child
// named by its date in words, with its marks in the description, selectable and focusable through the
// accessible actions. Installed once; the calendar's constructor calls it.
void InstallPlannerCalendarAccessible();
