// The view history: every view from the initial one to the current one, so
// that a zoom out goes back to exactly the bounds that were shown before.
// A singly linked list from `windw` (the initial view) to `thiss` (the
// current, newest view); `first` says whether the help text is still shown.
#pragma once

// One view of the complex plane and one record of the history.
struct coord {
    double xmin;  // real part at the left edge
    double xmax;  // real part at the right edge
    double ymin;  // imaginary part at the bottom edge
    double ymax;  // imaginary part at the top edge
    coord* next;  // the next newer view, or null for the newest
};

extern coord* windw;  // the initial view; set once, never freed
extern coord* thiss;  // the current view, always the newest record
extern bool first;    // true until the first zoom that changes the view

inline constexpr double kInitialXmin = -3.0;
inline constexpr double kInitialXmax = 1.0;
inline constexpr double kInitialYmin = -1.5;
inline constexpr double kInitialYmax = 1.5;

// Creates the history holding only the initial view.
void InitHistory();

// Appends a view after the current one and makes it current. The bounds are
// stored exactly as given. If the allocation raises, nothing has changed.
void PushView(double xmin, double xmax, double ymin, double ymax);

// Drops the newest view and makes the one before it current. Returns false,
// changing nothing, when only the initial view is left.
bool PopView();
