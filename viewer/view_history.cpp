// The view history's three operations, allocating one record at a time with
// the global allocation operators.
#include "view_history.h"

#include <new>

coord* windw = nullptr;
coord* thiss = nullptr;
bool first = true;

namespace {
// Storage for one record; raises rather than giving back null, so a failed
// allocation leaves before anything is linked.
coord* NewRecord() { return static_cast<coord*>(::operator new(sizeof(coord))); }
}  // namespace

void InitHistory() {
    coord* record = NewRecord();
    windw = record;
    record->xmin = kInitialXmin;
    record->xmax = kInitialXmax;
    record->ymin = kInitialYmin;
    record->ymax = kInitialYmax;
    record->next = nullptr;
    thiss = record;
}

void PushView(double xmin, double xmax, double ymin, double ymax) {
    coord* record = NewRecord();
    thiss->next = record;
    thiss = record;
    record->xmin = xmin;
    record->xmax = xmax;
    record->ymin = ymin;
    record->ymax = ymax;
    record->next = nullptr;
}

bool PopView() {
    if (windw->next == nullptr) {
        return false;
    }
    // No back links: the predecessor of the newest record is found by walking
    // from the oldest.
    coord* temp = windw;
    while (temp->next->next != nullptr) {
        temp = temp->next;
    }
    ::operator delete(thiss);
    thiss = temp;
    thiss->next = nullptr;
    return true;
}
