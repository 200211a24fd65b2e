// Window classes, looked up by name without regard to case, and the stock
// cursor and icon.
#include <strings.h>

#include "core.h"

namespace ws::core {

// Searches in order of registration and compares names with strcasecmp, so "Bench" finds a class
// registered as "bench". A null name finds nothing.
const WindowClass* FindClass(const char* name) {
    if (name == nullptr) return nullptr;
    for (const auto& entry : Core().classes) {
        if (strcasecmp(entry->name.c_str(), name) == 0) return entry.get();
    }
    return nullptr;
}

}  // namespace ws::core

namespace ws {

ATOM RegisterClassA(const WNDCLASSA* wc) {
    // Returns 0 and registers nothing when there is no procedure, the name is missing or empty, or
    // the name is already taken in any case.
    if (wc == nullptr || wc->lpfnWndProc == nullptr || wc->lpszClassName == nullptr || wc->lpszClassName[0] == '\0' ||
        core::FindClass(wc->lpszClassName) != nullptr) {
        return 0;
    }
    core::State& state = core::Core();
    auto entry = std::make_unique<core::WindowClass>();
    entry->name = wc->lpszClassName;
    entry->info = *wc;
    // The stored copy points at the record's own string, so the caller's name buffer may go away
    // after registration.
    entry->info.lpszClassName = entry->name.c_str();
    entry->atom = state.nextAtom++;
    const ATOM atom = entry->atom;
    state.classes.push_back(std::move(entry));
    return atom;
}

BOOL GetClassInfoA(const char* className, WNDCLASSA* wc) {
    const core::WindowClass* entry = core::FindClass(className);
    if (entry == nullptr || wc == nullptr) return FALSE;
    *wc = entry->info;
    return TRUE;
}

// Only the stock arrow cursor is known; any other id gives 0. LoadIconA below does the same for
// the application icon.
HCURSOR LoadCursorA(HCURSOR id) { return id == IDC_ARROW ? id : 0; }

HICON LoadIconA(HICON id) { return id == IDI_APPLICATION ? id : 0; }

}  // namespace ws
